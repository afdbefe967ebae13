/*
 * Runs the main window. On the left are the condition label and a stack of views (the plane, and
 * the axis made on first need); on the right are a matching stack of panels and the save button.
 * Task pages arrive through the IPC listener and are queued to the event loop. CTaskPage reads
 * them, and showPage loads the right control and switches both stacks together. Panels set
 * m_unsaved through their change listeners, and while it is set, opening another page or closing
 * asks first. SaveAndSend builds the document from the control's text and given count, sends it to
 * another program, and keeps it in the user's folder when that fails.
 */
#include "curvance/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "curvance/app/axis_panel.h"
#include "curvance/app/axis_view.h"
#include "curvance/app/plane_panel.h"
#include "curvance/app/plane_view.h"
#include "platform/com/error_info.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shared/language.h"
#include "shared/launcher.h"
#include "shared/programs.h"
#include "shared/settings.h"

namespace curvance {

namespace {

// The panels' stack is fixed to this width, so the views take the remaining room.
constexpr int kPanelWidth = 280;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// Fills the %1 of the language text with `argument`.
std::string withArgument(const char* key, const std::string& argument)
{
    return lang(key).arg(QString::fromStdString(argument)).toStdString();
}

void tell(const std::string& text, platform::MessageIcon icon)
{
    platform::showMessage(text, shared::GetLangString("messageTitle"), icon);
}

}  // namespace

CCurvanceMainFrame::CCurvanceMainFrame()
{
    setObjectName(QString::fromLatin1(kWindowClassName));
    setWindowIcon(QIcon(QStringLiteral(":/curvance/icon/128.png")));
    setMinimumSize(640, 480);
    // Other programs find this window by its endpoint from its creation on.
    m_listener = std::make_unique<platform::ipc::Listener>(
        this, kWindowClassName, [this](std::uint32_t code, std::string text) { OnCopyData(code, std::move(text)); });
}

// The listener, whose callback calls into this window, is ended first.
CCurvanceMainFrame::~CCurvanceMainFrame() { m_listener.reset(); }

bool CCurvanceMainFrame::OnCreate()
{
    QMenu* file = menuBar()->addMenu(lang("fileMenu"));
    m_saveAction = file->addAction(lang("fileSave"));
    m_saveAction->setShortcut(QKeySequence::Save);
    // The menu item and the save button both go through SaveAndSend.
    connect(m_saveAction, &QAction::triggered, this, [this] { SaveAndSend(); });
    file->addSeparator();
    connect(file->addAction(lang("fileExit")), &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(lang("helpMenu"));
    connect(help->addAction(lang("helpMethods")), &QAction::triggered, this,
            [] { shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::Curvance); });
    connect(help->addAction(lang("helpManual")), &QAction::triggered, this,
            [] { shared::CSettings::Instance().OpenHelpDocument(shared::HelpDocument::CurvanceManual); });

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    m_condition = new QLabel(central);
    m_condition->setObjectName(QStringLiteral("condition"));
    m_condition->setWordWrap(true);
    QFont font = m_condition->font();
    // The condition is shown at 1.25 times the default size and stays hidden until a page has one.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    m_condition->setFont(font);
    m_condition->hide();
    left->addWidget(m_condition);
    m_views = new QStackedWidget(central);
    left->addWidget(m_views, 1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_panels = new QStackedWidget(central);
    m_panels->setFixedWidth(kPanelWidth);
    right->addWidget(m_panels, 1);
    m_saveButton = new QPushButton(lang("fileSave"), central);
    m_saveButton->setObjectName(QStringLiteral("save"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SaveAndSend(); });
    right->addWidget(m_saveButton);
    columns->addLayout(right);
    setCentralWidget(central);

    // The plane is made at once; the axis is made only by ensureAxis when an axis page is first
    // shown.
    m_plane = new CPlaneView(m_views);
    m_views->addWidget(m_plane);
    try {
        m_plane->Create();
    } catch (const platform::com::Error& error) {
        tell(withArgument("erControl", error.what()), platform::MessageIcon::Error);
        // False here makes InitInstance exit with 1.
        return false;
    }
    m_planePanel = new CPlanePanel(m_plane, m_panels);
    m_planePanel->SetChangeListener([this] { m_unsaved = true; });
    m_panels->addWidget(m_planePanel);
    showPage(CTaskPage::New(TaskKind::Graph, shared::GetLangString("newTaskTitle")));
    return true;
}

// On failure the view is deleted and m_axis stays null, so the next axis page tries again.
bool CCurvanceMainFrame::ensureAxis()
{
    if (m_axis)
        return true;
    auto* axis = new CAxisView(m_views);
    m_views->addWidget(axis);
    try {
        axis->Create();
    } catch (const platform::com::Error& error) {
        delete axis;
        tell(withArgument("erControl", error.what()), platform::MessageIcon::Error);
        return false;
    }
    m_axis = axis;
    m_axisPanel = new CAxisPanel(m_axis, m_panels);
    m_axisPanel->SetChangeListener([this] { m_unsaved = true; });
    m_panels->addWidget(m_axisPanel);
    return true;
}

void CCurvanceMainFrame::OnCopyData(std::uint32_t code, std::string text)
{
    QMetaObject::invokeMethod(
        this, [this, code, text = std::move(text)] { OpenTask(code, text); }, Qt::QueuedConnection);
}

void CCurvanceMainFrame::OpenTask(std::uint32_t code, const std::string& text)
{
    // Codes that KindForCode does not know are ignored without a message.
    const std::optional<TaskKind> kind = KindForCode(code);
    if (!kind)
        return;
    std::optional<CTaskPage> page = CTaskPage::Read(text, *kind);
    if (!page) {
        tell(shared::GetLangString("erTaskNotRead"), platform::MessageIcon::Warning);
        return;
    }
    // The open work is given up only when the pupil agrees.
    if (m_unsaved && platform::showMessage(shared::GetLangString("msgCloseTask"), shared::GetLangString("messageTitle"),
                                           platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                           this) != platform::MessageAnswer::Yes)
        return;
    showPage(std::move(*page));
}

void CCurvanceMainFrame::showPage(CTaskPage page)
{
    const bool graph = page.Kind() == TaskKind::Graph;
    // An axis page whose control cannot be made leaves the previous page shown.
    if (!graph && !ensureAxis())
        return;
    // The control loads before m_page changes, so a failed load keeps the old page and unsaved
    // flag.
    try {
        if (graph)
            m_plane->Load(page.ControlText(), page.GivenRecord());
        else
            m_axis->Load(page.ControlText(), page.GivenRecord());
    } catch (const platform::com::Error& error) {
        tell(withArgument("erControl", error.what()), platform::MessageIcon::Error);
        return;
    }
    m_page = std::move(page);
    m_unsaved = false;
    if (graph) {
        m_views->setCurrentWidget(m_plane);
        m_panels->setCurrentWidget(m_planePanel);
        // Refreshed after the load so the list reads the new items.
        m_planePanel->Refresh();
    } else {
        m_views->setCurrentWidget(m_axis);
        m_panels->setCurrentWidget(m_axisPanel);
        m_axisPanel->Refresh();
    }
    m_condition->setText(QString::fromStdString(m_page->Condition()));
    // An empty condition hides the label, giving its room to the views.
    m_condition->setVisible(!m_page->Condition().empty());
    // The controls show their pictures at once (repaint) while the new
    // layout still settles, which left pieces of the condition drawn beside
    // the axis: the whole window is painted again once it has settled.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    QString title = lang("appTitle");
    // For example, "appTitle — page title" when the page has a title.
    if (!m_page->Title().empty())
        title += QStringLiteral(" — ") + QString::fromStdString(m_page->Title());
    setWindowTitle(title);
}

bool CCurvanceMainFrame::SaveAndSend()
{
    // Nothing to save before any page has been shown.
    if (!m_page)
        return false;
    const bool teacher = shared::CSettings::Instance().IsTeacher();
    std::optional<std::string> document;
    try {
        const bool graph = m_page->Kind() == TaskKind::Graph;
        const std::string built = graph ? m_plane->TaskXml() : m_axis->TaskXml();
        // The page records how many constructions the task gave, so that the
        // pupil's own come back hers. A teacher working on a task that
        // records nothing (a library's task) makes the task: all of it given.
        std::optional<std::size_t> given;
        // A pupil's document always records the given count; a teacher's records it only when the
        // page already does. With no record, everything counts as given.
        if (!teacher || m_page->GivenRecord())
            given = graph ? m_plane->GivenCount() : m_axis->GivenCount();
        document = m_page->DocumentWith(built, given);
    } catch (const platform::com::Error& error) {
        // The document stays empty and is reported just below.
        std::fprintf(stderr, "Curvance: the control gives no text: %s\n", error.what());
    }
    if (!document) {
        tell(shared::GetLangString("erTaskNotBuilt"), platform::MessageIcon::Error);
        return false;
    }
    // The receiving program depends on whether the settings mark a teacher.
    const int kind = teacher ? shared::ProgramKind::Coursewright : shared::ProgramKind::Tutelary;
    if (shared::CProgramLauncher::Instance().Launch(this, kind, shared::CopyDataCode::SavedGraphicTask, *document)) {
        // Once delivered, the work no longer counts as unsaved.
        m_unsaved = false;
        return true;
    }
    // Nobody received it: the user's own folder keeps the work.
    const std::string kept = keepDocument(*document);
    // An empty path means the folder or the file could not be made.
    if (kept.empty()) {
        tell(withArgument("erTaskNotKept", platform::paths::userDataFolder()), platform::MessageIcon::Error);
        return false;
    }
    tell(withArgument("erTaskNotSent", kept), platform::MessageIcon::Warning);
    // Kept locally also clears the flag, so closing does not ask again.
    m_unsaved = false;
    return true;
}

void CCurvanceMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_unsaved && platform::showMessage(shared::GetLangString("msgUnsavedWork"), shared::GetLangString("messageTitle"),
                                           platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                           this) != platform::MessageAnswer::Yes) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    event->accept();
}

std::string CCurvanceMainFrame::keepDocument(const std::string& document)
{
    const QString folder = QString::fromStdString(platform::paths::userDataFolder());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {};
    const QString name = QString::fromStdString(
        KeptTaskFileName(shared::GetLangString("savedTaskName"), QDateTime::currentDateTime()));
    // A second copy within the same second gets a number.
    QString path = folder + name;
    // For example, if "X.xml" exists it tries "X (2).xml", then "X (3).xml"; chopped(4) drops the
    // four-character extension that the new name puts back.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + name.chopped(4) + QStringLiteral(" (%1).xml").arg(n);
    // Written through a temporary file: an interrupted write leaves no half document.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The file counts as written only when every byte is written and commit succeeds.
    const auto size = static_cast<qint64>(document.size());
    if (file.write(document.data(), size) != size || !file.commit())
        return {};
    // The path is returned for the warning that names where the work was kept.
    return path.toStdString();
}

}  // namespace curvance
