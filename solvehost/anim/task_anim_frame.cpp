/*
 * Shows the animation file in a web view and keeps that file up to date. A name given through
 * SetAnimFile is only stored until Create has made the view, and Create then writes it.
 * WriteAnimFile saves anim.xml in the user's page folder. The file's stylesheet instruction points
 * at the install tree's sheet by file URL, and its ANIM element holds the name. The view then
 * reloads the page or navigates to it.
 */
#include "solvehost/anim/task_anim_frame.h"

#include <QFileInfo>
#include <QUrl>

#include <cassert>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace solvehost {

namespace {

constexpr int kFirstPaneId = 0xE900;

// A bare name is non-empty, has no slash, backslash or double quote, and is not "." or "..". Such
// a name stays inside kernel/temp and cannot close the href's quotes. It is used only by the
// assert, hence maybe_unused.
[[maybe_unused]] bool isBareFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\\"") == std::string::npos && name != "." && name != "..";
}

}  // namespace

CTaskAnimFrame::CTaskAnimFrame(std::string styleSheet) : m_styleSheet(std::move(styleSheet))
{
    assert(isBareFileName(m_styleSheet));
    // Closing the frame deletes it and never quits the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, true);
}

CTaskAnimFrame::~CTaskAnimFrame() = default;

std::string CTaskAnimFrame::AnimXmlPath() { return platform::paths::userPageFolder() + "anim.xml"; }

bool CTaskAnimFrame::Create()
{
    if (m_view)
        return false;
    m_view = new CTaskAnimView(this);
    m_view->setProperty("dlgCtrlId", kFirstPaneId);
    setCentralWidget(m_view);
    m_view->show();
    // This writes any name set before Create.
    WriteAnimFile();
    return true;
}

void CTaskAnimFrame::SetAnimFile(const std::string& animFile)
{
    m_animFile = animFile;
    WriteAnimFile();
}

void CTaskAnimFrame::WriteAnimFile()
{
    // An empty name leaves the existing file and the current page untouched.
    if (!m_view || m_animFile.empty())
        return;
    const std::string path = AnimXmlPath();
    // The sheet stays in the install tree; the page names it by its full URL.
    const std::string sheet = platform::paths::fileUrl(
        platform::paths::resolve(shared::CSettings::Instance().GetInstallPath() + "kernel/temp/" + m_styleSheet));
    try {
        // A folder that cannot be made is reported like a failed save.
        if (!platform::paths::makeUserFolder(platform::paths::userPageFolder()))
            throw std::runtime_error("no folder");
        // The name comes from guide and task texts: set as an attribute it is
        // escaped when saved, whatever quotes or ampersands it holds.
        platform::xml::Document document = platform::xml::Document::loadText(
            "<?xml version=\"1.0\"?><?xml-stylesheet type = \"text/xsl\" href = \"" + sheet +
            "\"?><ANIM file=\"\"></ANIM>");
        document.root()->setAttribute("file", m_animFile);
        document.save(path);
    } catch (const std::exception&) {
        platform::showMessage(shared::NoWriteAccessText(path), "", platform::MessageIcon::Warning,
                              platform::MessageButtons::Ok, this);
        return;
    }
    // The same absolute file URL means this page is already shown, so reload rereads the rewritten
    // file.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    if (m_view->url() == url)
        m_view->reload();
    else
        m_view->navigate(path);
}

}  // namespace solvehost
