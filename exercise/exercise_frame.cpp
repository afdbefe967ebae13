/*
 * The drill's main window. It owns the exercise model and the panel, connects the menu commands to
 * them and passes the panel's check requests to the solving kernel. Create must run once after
 * construction, and its order matters: the panel must exist before the menu's lambdas call it, the
 * kernel must start before the exercise loads, and the layout must be done before FitToScreen
 * measures it. ExecKernelRequest is the only path to the kernel; it copies each reply and hands
 * the kernel's buffer back at once.
 */
#include "exercise/exercise_frame.h"

#include <utility>

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "shared/language.h"

namespace exercise {

CExerciseFrame::CExerciseFrame(int exerciseNumber, std::string modulePath, std::string language)
    : solvehost::CKernelFuncMgr("exercise.clew"),
      m_exerciseNumber(exerciseNumber),
      m_model(std::move(modulePath), std::move(language))
{
    // FitToScreen never sizes the window below this minimum, and this width is also the lower
    // bound it passes to FittingSize.
    setMinimumSize(600, 450);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CExerciseFrame::~CExerciseFrame() = default;

void CExerciseFrame::Create()
{
    m_panel = new CExercisePanel(this, this);
    m_panel->setObjectName("panel");
    setCentralWidget(m_panel);
    setWindowTitle(QString::fromStdString(shared::GetLangString("appTitle")));
    setWindowIcon(QIcon(":/rivodadi/icon/128.png"));
    InitKernel();
    CreateMenu();
    // On failure the model has already shown its message. The panel is laid out either way and
    // stays empty when nothing is loaded.
    const bool loaded = m_model.LoadExercise(m_exerciseNumber, this);
    m_panel->LayoutExercise(m_model.GetWorkingExercise());
    // Without an exercise, checking and new tasks have nothing to act on.
    Command(kCommandCheck)->setEnabled(loaded);
    Command(kCommandRepeat)->setEnabled(loaded);
    // This runs after the layout so that FittingSize measures the rows that were just filled.
    FitToScreen();
    m_panel->setFocus();
}

void CExerciseFrame::FitToScreen()
{
    // Before the window is shown it may have no native handle yet, so the primary screen is
    // assumed.
    QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window system's frame around the client: known once the window is
    // shown, estimated before.
    QMargins frame;
    if (windowHandle() && isVisible()) {
        frame = windowHandle()->frameMargins();
    } else {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        frame = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    // Example: a 1920×1080 available area with an estimated frame of 4 pixels on the sides and
    // bottom and 24 + 4 on top leaves 1912×1048 for the client.
    const QSize room = available.size().shrunkBy(frame);
    const int menu = menuBar()->sizeHint().height();
    QSize client = m_panel->FittingSize(minimumWidth());
    client.rheight() += menu;
    // Taller than the screen: the panel scrolls, and its bar takes room.
    if (client.height() > room.height())
        client.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The size is capped to the room first and then raised to the minimum, so on a screen smaller
    // than 600×450 the minimum wins.
    client = client.boundedTo(room).expandedTo(minimumSize());
    resize(client);
    const QSize outer = client.grownBy(frame);
    // The outer frame is centred, not the client, in the available area, whose origin need not be
    // 0,0.
    move(available.x() + (available.width() - outer.width()) / 2,
         available.y() + (available.height() - outer.height()) / 2);
}

void CExerciseFrame::CreateMenu()
{
    const auto caption = [](const char* key) { return QString::fromStdString(shared::GetLangString(key)); };
    const auto add = [this](QMenu* menu, int id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        // Each action is kept by its id so that Command can enable or disable it later. A repeated
        // id would replace the earlier action in the map.
        m_commands[id] = action;
        return action;
    };
    QMenu* file = menuBar()->addMenu(caption("mnuFile"));
    connect(add(file, kCommandExit, caption("mnuFileExit")), &QAction::triggered, this, &QWidget::close);
    QMenu* drill = menuBar()->addMenu(caption("mnuExercise"));
    connect(add(drill, kCommandRepeat, caption("mnuExerciseRepeat")), &QAction::triggered, this,
            [this] { OnExerciseRepeat(); });
    connect(add(drill, kCommandCheck, caption("mnuExerciseCheck")), &QAction::triggered, this,
            [this] { m_panel->OnCheck(); });
    QMenu* help = menuBar()->addMenu(caption("mnuHelp"));
    add(help, kCommandAbout, caption("mnuHelpAbout"));  // the About command has no effect
}

QAction* CExerciseFrame::Command(int id) const
{
    const auto found = m_commands.find(id);
    // Null for an id the menu never added, so callers such as Create depend on CreateMenu having
    // run first.
    return found == m_commands.end() ? nullptr : found->second;
}

bool CExerciseFrame::ExecKernelRequest(int code, const std::string& text, std::string& result)
{
    // Without a kernel there is no answer, and the call counts as failed.
    if (!m_pSolveKernel)
        return false;
    char* reply = nullptr;
    try {
        // The kernel allocates the reply, and that buffer has to be handed back through
        // RemoveResult.
        const bool ok = m_pSolveKernel->GetResult(text.c_str(), code, &reply);
        if (!reply)
            return false;
        const std::string copy = reply;
        // Every reply goes back to the kernel, that of a failed call too.
        char* handedBack = std::exchange(reply, nullptr);
        m_pSolveKernel->RemoveResult(handedBack);
        if (!ok)
            return false;
        result = copy;
        // The kernel's no-result marker counts as failure even when the call itself succeeded.
        return result != solvehost::kNoResult;
    } catch (const std::exception&) {
        if (reply)
            m_pSolveKernel->RemoveResult(reply);
        return false;
    }
}

void CExerciseFrame::OnExerciseRepeat()
{
    // Without a loaded exercise there is no pool of tasks to draw from.
    if (!m_model.IsLoaded())
        return;
    m_model.createWorkingExercise(this);
    // FillRows leaves the panel's statement and example alone, so only the rows change.
    m_panel->FillRows(m_model.GetWorkingExercise());
}

}  // namespace exercise
