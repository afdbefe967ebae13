/*
 * Shows pages for printing in a main window that holds an HTML view, with menu actions for
 * printing and preview tagged by command ids. A path ending in .htm or .html is navigated
 * directly. An XML file whose root is Book is navigated where it lies. Any other XML file is
 * transformed with a stylesheet chosen from its root name, and the page is written whole to a
 * temporary file and then navigated. CPrintError thrown along the way is caught in ShowDocument,
 * reported in a warning box and turned into false. Closing only hides the window, so it is reused.
 */
#include "shared/print/print_html_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/html/html_view.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"

namespace shared {

namespace fs = std::filesystem;
namespace xml = platform::xml;

namespace {

// The length is passed, so the bytes need not end in a zero and embedded zeros are kept.
QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string trim(const std::string& text)
{
    // For example, "  a.xml\n" becomes "a.xml"; a text of only blanks becomes empty.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool endsWith(const std::string& text, std::string_view tail)
{
    // The comparison is case-sensitive: "page.HTM" does not end with ".htm".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes `bytes` to `path` through a temporary file renamed into place, so a
// reader never sees half a file; the folder is made when missing.
void writeWhole(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec)
        throw CPrintError("Cannot create the folder " + fs::path(path).parent_path().string() + ": " + ec.message(),
                          fs::path(path).parent_path().string());
    // The process id in the name keeps two processes writing the same page from sharing a
    // temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so checking the stream afterwards also catches a write that
        // failed on flush.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            throw CPrintError("Cannot write " + path, path);
        }
    }
    // Rename replaces an existing page in one step. On failure the temporary file is removed
    // before throwing.
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw CPrintError("Cannot write " + path + ": " + ec.message(), path);
    }
}

}  // namespace

CPrintHtmlView::CPrintHtmlView(const QString& title, QWidget* parent)
    : QMainWindow(parent), m_view(new platform::html::HtmlView(this))
{
    setWindowTitle(title);
    // Closing this window does not end the application, even when it is the last one open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(qt(GetLangString("versionPrint")));
    setWindowIcon(QIcon(QStringLiteral(":/printview/icon/202.png")));

    QMenu* menu = menuBar()->addMenu(qt(GetLangString("MenuPrintPreView")));
    QAction* print = menu->addAction(qt(GetLangString("fileMenuPrint")));
    // CommandAction finds the action again by this id.
    print->setData(kCommandPrint);
    connect(print, &QAction::triggered, this, [this] { m_view->printWithDialog(); });
    QAction* preview = menu->addAction(qt(GetLangString("fileMenuPrintPreView")));
    preview->setData(kCommandPrintPreview);
    connect(preview, &QAction::triggered, this, [this] { m_view->printPreview(); });

    setCentralWidget(m_view);
    m_view->navigate("about:blank");
}

CPrintHtmlView::~CPrintHtmlView() = default;

QAction* CPrintHtmlView::CommandAction(int id) const
{
    // The action that stands for a menu is skipped, so only command items match. The first match
    // wins, and nullptr means none.
    for (QAction* action : findChildren<QAction*>())
        if (action->data().toInt() == id && !action->menu())
            return action;
    return nullptr;
}

std::string CPrintHtmlView::TemporaryPagePath()
{
    // The file name is fixed, so each page shown replaces the previous one.
    return platform::paths::userPageFolder() + "navigateTempFile.htm";
}

void CPrintHtmlView::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window and its view alive for the next ShowDocument.
    hide();
    event->ignore();
}

bool CPrintHtmlView::ShowFailure(const CPrintError& error)
{
    // The pupil reads the program's text and the file; why it failed goes
    // to the error stream.
    std::fprintf(stderr, "%s\n", error.what());
    // The error's file is appended on its own line when the error names one. The result is always
    // false, so callers can return it directly.
    std::string text = GetLangString("erPrintPage");
    if (!error.file().empty())
        text += "\n" + error.file();
    platform::showMessage(text, GetLangString("messageTitle"), platform::MessageIcon::Warning,
                          platform::MessageButtons::Ok, this);
    return false;
}

bool CPrintHtmlView::ShowDocument(const std::string& path)
{
    showMaximized();
    try {
        return PrintDocument(path);
    } catch (const CPrintError& error) {
        return ShowFailure(error);
    }
}

bool CPrintHtmlView::ShowDocument(const std::string& styleSheet, const std::string& xmlText)
{
    showMaximized();
    try {
        ShowPage(BuildPrintPage(styleSheet, xmlText));
        return true;
    } catch (const CPrintError& error) {
        return ShowFailure(error);
    }
}

bool CPrintHtmlView::PrintDocument(const std::string& givenPath)
{
    const std::string path = trim(givenPath);
    // An HTML path is navigated as given, without resolving it and without writing a temporary
    // copy.
    if (endsWith(path, ".htm") || endsWith(path, ".html")) {
        m_view->navigate(path);
        return true;
    }
    const xml::Document document = LoadPrintFile(path, false);
    const std::optional<xml::Node> root = document.root();
    // The thrown error reaches ShowDocument, which reports it.
    if (!root)
        throw PrintFileNotLoaded(path);
    const std::string name = root->name();

    if (name == "Book") {
        // A book page is shown where it lies, through its own xml-stylesheet:
        // nothing is written into the book's folders.
        m_view->navigate(platform::paths::resolve(path));
        return true;
    }
    const std::optional<PrintStylesheet> sheet = LoadPrintStylesheet(name, path);
    // When no stylesheet is found, the result is false without a message from this method.
    if (!sheet)
        return false;
    return TransformAndShow(&document, &sheet->sheet, sheet->path);
}

bool CPrintHtmlView::TransformAndShow(const xml::Document* document, const xml::Document* stylesheet,
                                      const std::string& stylesheetPath)
{
    // A null document or stylesheet gives false and leaves the view unchanged.
    if (!document || !stylesheet)
        return false;
    ShowPage(BuildPrintPage(*document, *stylesheet, stylesheetPath));
    return true;
}

void CPrintHtmlView::ShowPage(const std::string& page)
{
    const std::string target = TemporaryPagePath();
    writeWhole(target, page);
    m_view->navigate(target);
}

}  // namespace shared
