// The solver and the calculator end to end, offscreen: conditions typed
// with the keyboard into the real formula control, the stand-in kernel
// tarvik.so with the sample module's rule file and guide in a temporary
// install root, the solving started by pressing an item's apply button in
// the real guide control; pictures of both windows written to the build
// folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <utility>
#include <vector>

#include "formula/control/tests/palette_tips.h"
#include "platform/paths.h"
#include "platform/com/com.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "reckonry/app.h"
#include "reckonry/main_frame.h"
#include "platform/sys_colors.h"
#include "reckonry/task_wnd.h"
#include "reckonry/theme.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/docking_pane_bar.h"
#include "shared/widgets/flat_tab_ctrl.h"
#include "shared/widgets/splash_screen.h"
#include "solvehost/control_wrapper.h"
#include "testsupport/guide_pages.h"
#include "testsupport/temp_dir.h"

namespace reckonry::test {
namespace {

namespace fs = std::filesystem;

void saveShot(QWidget* widget, const char* name)
{
    ASSERT_NE(widget, nullptr);
    const QImage shot = widget->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QString::fromUtf8(SHOT_DIR) + "/" + name));
}

void onNextDialog(std::function<void(QDialog&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        shared::ProgramLanguageTable() = shared::CLanguageTable();
        platform::setMessageRecorder(&messages);
        const fs::path stage = TESSALY_STAGE_DIR;
        const fs::path base = root.path();
        fs::create_directories(base / "kernel/temp");
        fs::create_directory_symlink(stage / "kernel/data", base / "kernel/data");
        fs::create_directory_symlink(stage / "kernel/solvekernel", base / "kernel/solvekernel");
        fs::create_directory_symlink(stage / "modules", base / "modules");
        ASSERT_EQ(platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey,
                                                  "InstallPath", root.path()),
                  0);
        ASSERT_EQ(platform::com::registerLibrary(fs::absolute(PATHMENTOR_LIBRARY).string()), platform::S_OK);
        ASSERT_EQ(platform::com::registerLibrary(fs::absolute(FORMAVEL_LIBRARY).string()), platform::S_OK);
        ASSERT_TRUE(shared::LoadLanguageFile(root.path() + "kernel/data/lang/ua/reckonry.lng"));
        oldDir = fs::current_path();
        fs::current_path(workDir.path());
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shared::SetFlatTabStyleFlags(false, 0);
        fs::current_path(oldDir);
        platform::setMessageRecorder(nullptr);
        testsupport::resetHives();
    }

    CReckonryMainFrame& open(Program program)
    {
        frame = std::make_unique<CReckonryMainFrame>(program);
        EXPECT_TRUE(frame->Create());
        frame->resize(900, 600);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QTest::qWait(20);
        return *frame;
    }
    solvehost::CSymbrantCtrl& condition() { return frame->GetTaskTabs()->GetCurrentPage()->Condition(); }
    solvehost::CSymbrantCtrl& answer() { return frame->GetTaskTabs()->GetCurrentPage()->Answer(); }
    void type(const std::function<void(QWidget*)>& keys)
    {
        QWidget* window = condition().GetControlWindow();
        ASSERT_NE(window, nullptr);
        window->setFocus();
        keys(window);
    }
    // The guide's control window.
    QWidget* guideWindow()
    {
        solvehost::CPathmentorCtrl* guide = frame->GetGuide();
        return guide ? guide->GetControlWindow() : nullptr;
    }
    // The item page of the shown chapter whose title is `name`, its group
    // opened by a click on the group's title when it is closed.
    QWidget* itemPage(const QString& name) { return testsupport::guideItemPage(guideWindow(), name); }
    // Presses the apply button of the guide's item with this function code
    // with the mouse, as the pupil does.
    void pressGuideItem(std::uint32_t code)
    {
        static const std::map<std::uint32_t, QString> kItems = {
            {2001, QStringLiteral("Розв'язати")},
            {2002, QStringLiteral("Спростити")},
            {2003, QStringLiteral("Розкласти на множники")},
        };
        QWidget* page = itemPage(kItems.at(code));
        ASSERT_NE(page, nullptr) << code;
        ASSERT_TRUE(page->isVisible()) << code;
        auto* apply = page->findChild<QPushButton*>(QStringLiteral("1004"));
        ASSERT_NE(apply, nullptr);
        ASSERT_TRUE(apply->isVisible());
        QTest::mouseClick(apply, Qt::LeftButton);
        QApplication::processEvents();
    }
    void newTask()
    {
        onNextDialog([](QDialog& dialog) { dialog.accept(); });
        command(ID_NEW_TASK);
    }
    void approximate(const char* digits)
    {
        onNextDialog([digits](QDialog& dialog) {
            auto* upDown = dialog.findChild<QSpinBox*>();
            upDown->selectAll();
            QTest::keyClicks(upDown, digits);
            dialog.accept();
        });
        command(ID_APPROXIMATE_MODE);
    }
    // A command as the user gives it: once the frame's idle update has
    // enabled it, a click on its toolbar button, else on its menu item.
    void command(int id)
    {
        QAction* action = frame->GetAction(id);
        ASSERT_NE(action, nullptr);
        for (int i = 0; i < 100 && !action->isEnabled(); ++i)
            QTest::qWait(20);
        ASSERT_TRUE(action->isEnabled()) << id;
        if (QWidget* button = frame->GetToolBar()->widgetForAction(action))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            action->trigger();
    }
    std::vector<std::string> takeMessages()
    {
        std::vector<std::string> out;
        for (const auto& m : messages.messages)
            out.push_back(m.text);
        messages.messages.clear();
        return out;
    }

    testsupport::TempDir root;
    testsupport::TempDir workDir;
    fs::path oldDir;
    platform::MessageRecorder messages;
    std::unique_ptr<CReckonryMainFrame> frame;
};

// Each program as it starts on a 1024 x 768 screen: its window and its name
// and precision dialogs open whole inside the available area, the dialogs'
// titles with room to read whole. Pictures reckonry_start_*.png.
TEST_F(EndToEnd, EachProgramsWindowAndDialogsOpenWholeOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1024, 768));
    for (const Program program : {Program::Reckonry, Program::Sumwright}) {
        const bool solver = program == Program::Reckonry;
        SCOPED_TRACE(solver ? "Reckonry" : "Sumwright");
        CReckonryApp app(program);
        ASSERT_TRUE(app.InitInstance());
        CReckonryMainFrame* shown = app.GetMainFrame();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QTest::qWait(50);
        const QRect outer = shown->frameGeometry();
        EXPECT_TRUE(available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                               << outer.height();
        shown->grab().save(QStringLiteral(SHOT_DIR "/reckonry_start_%1.png").arg(solver ? "solver" : "calculator"));
        for (const int id : {ID_NEW_TASK, ID_APPROXIMATE_MODE}) {
            SCOPED_TRACE(id);
            QAction* action = shown->GetAction(id);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, 5000));
            QRect dialogFrame;
            QString title;
            int width = 0;
            onNextDialog([&](QDialog& dialog) {
                dialogFrame = dialog.frameGeometry();
                title = dialog.windowTitle();
                width = dialog.width();
                dialog.reject();
            });
            action->trigger();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogFrame.isNull(); }, 5000));
            EXPECT_TRUE(available.contains(dialogFrame)) << title.toStdString();
            EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100) << title.toStdString();
        }
    }
}

TEST_F(EndToEnd, SolverSolvesSimplifiesAndFactors)
{
    CReckonryMainFrame& f = open(Program::Reckonry);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(fs::exists(platform::paths::userLogFolder() + "solution.txt"));

    // An equation.
    type([](QWidget* w) { QTest::keyClicks(w, "2*x+3=7"); });
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x=2");

    // A system: two rows of the system template.
    newTask();
    type([](QWidget* w) {
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        QTest::keyClicks(w, "x+y=5");
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClicks(w, "x-y=1");
    });
    EXPECT_EQ(condition().GetLexemText(), "@system$x+y=5$x-y=1#");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "@system$x=3$y=2#");

    // An inequality.
    newTask();
    QApplication::clipboard()->setText(QStringLiteral("3*x-5<7"));
    command(ID_PASTE_CONDITION);
    EXPECT_EQ(condition().GetLexemText(), "3*x-5<7");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x<4");

    // An expression simplified, and one factored.
    newTask();
    type([](QWidget* w) { QTest::keyClicks(w, "2*x+3*x-x"); });
    pressGuideItem(2002);
    EXPECT_EQ(answer().GetLexemText(), "4*x");
    newTask();
    type([](QWidget* w) {
        QTest::keyClicks(w, "^x");
        QTest::keyClick(w, Qt::Key_Up);
        QTest::keyClicks(w, "2");
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClicks(w, "-9");
    });
    EXPECT_EQ(condition().GetLexemText(), "@index_up$x$2#-9");
    pressGuideItem(2003);
    EXPECT_EQ(answer().GetLexemText(), "(x+3)*(x-3)");
    EXPECT_TRUE(takeMessages().empty());
    saveShot(&f, "reckonry_answers.png");

    // Approximately, with three digits after the comma.
    approximate("3");
    newTask();
    type([](QWidget* w) { QTest::keyClicks(w, "3*x=1"); });
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x=0,333");
    EXPECT_TRUE(takeMessages().empty());
    saveShot(&f, "reckonry_approximate.png");
}

// Conditions typed as a pupil types them: an inequality in the solver's
// school class, a product without its sign; the palette offers less or
// equal and greater or equal.
TEST_F(EndToEnd, SolverSolvesWhatAPupilTypes)
{
    open(Program::Reckonry);
    type([](QWidget* w) { QTest::keyClicks(w, "3*x-5<7"); });
    EXPECT_EQ(condition().GetLexemText(), "3*x-5<7");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x<4");

    newTask();
    type([](QWidget* w) { QTest::keyClicks(w, "2x+3=7"); });
    EXPECT_EQ(condition().GetLexemText(), "2*x+3=7");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x=2");
    EXPECT_TRUE(takeMessages().empty());

    // The exponent ends at the sign typed after it, no Right arrow.
    newTask();
    type([](QWidget* w) { QTest::keyClicks(w, "x^2-2=0"); });
    EXPECT_EQ(condition().GetLexemText(), "@index_up$x$2#-2=0");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "@union$x=-@sqrroot$2#$x=@sqrroot$2##");
    EXPECT_TRUE(takeMessages().empty());

    // The denominator ends at the product sign: x/2 times 3.
    newTask();
    type([](QWidget* w) { QTest::keyClicks(w, "x/2*3=6"); });
    EXPECT_EQ(condition().GetLexemText(), "@hor_frac$x$2#*3=6");
    pressGuideItem(2001);
    EXPECT_EQ(answer().GetLexemText(), "x=4");
    EXPECT_TRUE(takeMessages().empty());

    command(ID_TOOLS_PANEL);
    QWidget* palette = formula::control::test::shownPalette();
    ASSERT_NE(palette, nullptr);
    for (const char* tool : {"tool_227", "tool_229"}) {
        auto* button = palette->findChild<QWidget*>(tool);
        ASSERT_NE(button, nullptr) << tool;
        EXPECT_TRUE(button->isVisible()) << tool;
    }
    command(ID_TOOLS_PANEL);
}

// The real guide shows the solver's guide file from the module; being made,
// it sets the process-wide flat-tab style word, which the task tabs take up:
// owner-drawn, their page frame and tab faces are no longer the style's.
TEST_F(EndToEnd, SolverShowsItsGuideAndItsTabsTakeTheGuideStyle)
{
    ASSERT_EQ(shared::GetFlatTabStyleFlags(), 0u);
    CReckonryMainFrame& f = open(Program::Reckonry);
    EXPECT_TRUE(takeMessages().empty());
    ASSERT_NE(f.GetGuide(), nullptr);
    EXPECT_EQ(f.GetGuide()->GetGuideDocFile(), root.path() + "modules/tessaly/lang/ua/reckonry/reckonry.xml");
    QWidget* guide = guideWindow();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    auto* chapters = guide->findChild<shared::CFlatTabCtrl*>(QStringLiteral("101"));
    ASSERT_NE(chapters, nullptr);
    ASSERT_EQ(chapters->GetItemCount(), 1);
    EXPECT_EQ(chapters->GetItemText(0), "Дії");
    for (const char* name : {"Розв'язати", "Спростити", "Розкласти на множники"}) {
        QWidget* page = itemPage(QString::fromUtf8(name));
        ASSERT_NE(page, nullptr) << name;
        EXPECT_TRUE(page->isVisible()) << name;
    }

    EXPECT_EQ(shared::GetFlatTabStyleFlags(), 14u);
    CTaskTabCtrl* tabs = f.GetTaskTabs();
    EXPECT_TRUE(tabs->IsOwnerDrawn());
    // Drawn by themselves, the tabs still show which task is shown: the
    // selected one in the page's colour, the other in the button face, both
    // framed in grey.
    newTask();
    ASSERT_EQ(tabs->GetItemCount(), 2);
    ASSERT_EQ(tabs->GetCurSel(), 1);
    const QImage picture = tabs->grab().toImage();
    const QRect selected = tabs->GetItemRect(1);
    const QRect other = tabs->GetItemRect(0);
    EXPECT_EQ(picture.pixelColor(selected.left() + 3, selected.center().y()), ThemeQColor(0));
    EXPECT_EQ(picture.pixelColor(other.left() + 3, other.center().y()), platform::sysColor(platform::COLOR_BTNFACE));
    EXPECT_EQ(picture.pixelColor(other.left(), other.center().y()), ThemeQColor(4));
    EXPECT_EQ(ThemeQColor(0), QColor(236, 233, 252));
    EXPECT_EQ(ThemeQColor(4), QColor(128, 128, 128));
    saveShot(&f, "reckonry_guide.png");

    // The solve item's how-to-do dialog offers the extended how-to-do: its
    // button opens the animation window with the item's text, a second
    // request reuses the window.
    std::vector<std::pair<QWidget*, std::string>> shown;
    CReckonryMainFrame::SetHowTodoPresenter([&shown](QWidget* parent, QWidget* existing, const std::string& text) {
        shown.emplace_back(existing, text);
        return existing ? existing : new QWidget(parent, Qt::Window);
    });
    for (int round = 0; round < 2; ++round) {
        QWidget* page = itemPage(QStringLiteral("Розв'язати"));
        ASSERT_NE(page, nullptr);
        auto* howTo = page->findChild<QPushButton*>(QStringLiteral("1002"));
        ASSERT_NE(howTo, nullptr);
        bool pressed = false;
        onNextDialog([&pressed](QDialog& dialog) {
            auto* extended = dialog.findChild<QPushButton*>(QStringLiteral("203"));
            auto* close = dialog.findChild<QPushButton*>(QStringLiteral("1006"));
            if (extended && extended->isVisible() && close) {
                QTest::mouseClick(extended, Qt::LeftButton);
                pressed = true;
                QTest::mouseClick(close, Qt::LeftButton);
            } else {
                dialog.reject();
            }
        });
        QTest::mouseClick(howTo, Qt::LeftButton);
        EXPECT_TRUE(pressed);
    }
    CReckonryMainFrame::SetHowTodoPresenter(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, nullptr);
    EXPECT_EQ(shown[0].second, "solve");
    EXPECT_NE(shown[1].first, nullptr);
    EXPECT_EQ(shown[1].first, f.GetAnimWindow());
    EXPECT_EQ(shown[1].second, "solve");
    EXPECT_TRUE(takeMessages().empty());

    // With no task left the guide stays, and its solve item says so.
    command(ID_REMOVE_TASK);
    command(ID_REMOVE_TASK);
    ASSERT_EQ(tabs->GetItemCount(), 0);
    pressGuideItem(2001);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{CReckonryMainFrame::Lang("ErINVALID")});
}

// The tools panel shows one palette (the solver's class has no functions to
// offer), covering neither the condition nor the guide: level with the
// condition beside the window where the screen has room there; with the
// window maximised, in the condition's column below it. The command hides it
// again. Screenshots reckonry_palette.png and reckonry_palette_maximised.png:
// the screen with the window and the palette where they stand.
TEST_F(EndToEnd, SolverShowsOnePaletteBesideTheCondition)
{
    CReckonryMainFrame& f = open(Program::Reckonry);
    QScreen* screen = f.screen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1024, 768));
    const auto shownPalettes = [] {
        std::vector<QWidget*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName().endsWith(QStringLiteral("Palette")))
                shown.push_back(top);
        return shown;
    };
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "900 x 600");
        if (maximised) {
            f.showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.frameGeometry() == available; }));
            QTest::qWait(20);
        }
        command(ID_TOOLS_PANEL);
        QApplication::processEvents();
        const std::vector<QWidget*> palettes = shownPalettes();
        ASSERT_EQ(palettes.size(), 1u);
        QWidget* palette = palettes[0];
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
        EXPECT_EQ(palette->objectName(), QStringLiteral("templatesPalette"));
        EXPECT_GT(palette->height(), 100);

        const QRect shown = palette->frameGeometry();
        const QRect conditionArea(condition().mapToGlobal(QPoint(0, 0)), condition().size());
        QWidget* guide = f.GetGuideBar();
        ASSERT_NE(guide, nullptr);
        const QRect guideArea(guide->mapToGlobal(QPoint(0, 0)), guide->size());
        EXPECT_FALSE(shown.intersects(conditionArea)) << shown.x() << "," << shown.y();
        EXPECT_FALSE(shown.intersects(guideArea)) << shown.x() << "," << shown.y();
        EXPECT_TRUE(available.contains(shown));
        if (maximised) {
            // Under the condition's right end, within its column.
            EXPECT_EQ(shown.top(), conditionArea.bottom() + 1 + 4);
            EXPECT_GE(shown.left(), conditionArea.left());
            EXPECT_LE(shown.right(), conditionArea.right());
            EXPECT_LT(conditionArea.right() - shown.right(), 16);
        } else {
            EXPECT_FALSE(shown.intersects(f.frameGeometry()));
            EXPECT_EQ(shown.top(), conditionArea.top());
        }

        QImage picture(available.size(), QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        {
            QPainter painter(&picture);
            painter.drawPixmap(f.geometry().topLeft(), f.grab());
            painter.drawPixmap(palette->geometry().topLeft(), palette->grab());
        }
        EXPECT_TRUE(picture.save(QString::fromUtf8(SHOT_DIR) +
                                 (maximised ? "/reckonry_palette_maximised.png" : "/reckonry_palette.png")));

        command(ID_TOOLS_PANEL);
        QApplication::processEvents();
        EXPECT_TRUE(shownPalettes().empty());
    }
}

// A changed condition empties the answer the guide gave the last one.
TEST_F(EndToEnd, TypingIntoTheConditionEmptiesTheSolversAnswer)
{
    open(Program::Reckonry);
    type([](QWidget* w) { QTest::keyClicks(w, "2*x+3=7"); });
    pressGuideItem(2001);
    ASSERT_EQ(answer().GetLexemText(), "x=2");
    type([](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); });
    EXPECT_EQ(answer().GetLexemText(), "");
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(EndToEnd, CalculatorGivesAFractionExactlyAndADecimalApproximately)
{
    CReckonryMainFrame& f = open(Program::Sumwright);
    EXPECT_TRUE(takeMessages().empty());
    type([](QWidget* w) {
        QTest::keyClicks(w, "/1");
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClicks(w, "3");
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClicks(w, "+/1");
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClicks(w, "6");
    });
    EXPECT_EQ(condition().GetLexemText(), "@hor_frac$1$3#+@hor_frac$1$6#");
    command(ID_CALCULATE);
    EXPECT_EQ(answer().GetLexemText(), "@hor_frac$1$2#");
    EXPECT_TRUE(takeMessages().empty());
    saveShot(&f, "sumwright_exact.png");

    approximate("3");
    command(ID_CALCULATE);
    EXPECT_EQ(answer().GetLexemText(), "0,5");
    // A value with more digits than the precision keeps three of them.
    newTask();
    type([](QWidget* w) {
        QTest::keyClicks(w, "/2");
        QTest::keyClick(w, Qt::Key_Down);
        QTest::keyClicks(w, "3");
    });
    command(ID_CALCULATE);
    EXPECT_EQ(answer().GetLexemText(), "0,667");
    EXPECT_TRUE(takeMessages().empty());
    saveShot(&f, "sumwright_approximate.png");
}

// Sums, products and quotients typed as on a calculator: decimals with the
// point, fractions whose denominator ends at the sign after it, powers whose
// exponent is typed on.
TEST_F(EndToEnd, CalculatorAddsWhatIsTypedAsOnACalculator)
{
    open(Program::Sumwright);
    const struct {
        const char* keys;
        const char* condition;
        const char* answer;
    } sums[] = {
        {"0.1+0.2", "0,1+0,2", "0,3"},
        {"1/2+1/3", "@hor_frac$1$2#+@hor_frac$1$3#", "@hor_frac$5$6#"},
        // A product or a division after a denominator multiplies or divides
        // the whole fraction, as on paper.
        {"2/3*3/4", "@hor_frac$2$3#*@hor_frac$3$4#", "@hor_frac$1$2#"},
        {"6/2*3", "@hor_frac$6$2#*3", "9"},
        {"1/2:3", "@hor_frac$1$2#:3", "@hor_frac$1$6#"},
        // A power tower as drawn, 2^(3^2); a power of a bracketed power.
        {"2^3^2", "@index_up$2$@index_up$3$2##", "512"},
        {"(2^3)^2", "@index_up$@index_up$2$3#$2#", "64"},
    };
    for (const auto& sum : sums) {
        SCOPED_TRACE(sum.keys);
        newTask();
        type([&sum](QWidget* w) { QTest::keyClicks(w, sum.keys); });
        EXPECT_EQ(condition().GetLexemText(), sum.condition);
        command(ID_CALCULATE);
        EXPECT_EQ(answer().GetLexemText(), sum.answer);
        EXPECT_TRUE(takeMessages().empty());
    }
}

// An absolute value by Alt+D and a square root by its shortcut "&": the
// kernel solves them as sets over the reals and the answer reads back.
TEST_F(EndToEnd, SolverSolvesAbsoluteValuesAndRoots)
{
    CReckonryMainFrame& f = open(Program::Reckonry);
    const struct {
        std::function<void(QWidget*)> keys;
        const char* condition;
        const char* answer;
    } rows[] = {
        // Typed in a line as on paper, key by key: the second "|" closes.
        {[](QWidget* w) {
             for (const char key : std::string("|x-1|=3"))
                 QTest::keyClick(w, key);
         },
         "@br_row_abs$x-1#=3", "@union$x=-2$x=4#"},
        {[](QWidget* w) {
             for (const char key : std::string("|2x+1|<5"))
                 QTest::keyClick(w, key);
         },
         "@br_row_abs$2*x+1#<5", "x@spec$blng#@interval$0$0$-3$2#"},
        // The absolute value inserted by its shortcut and left by an arrow.
        {[](QWidget* w) {
             QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
             QTest::keyClicks(w, "x-1");
             QTest::keyClick(w, Qt::Key_Right);
             QTest::keyClicks(w, "=3");
         },
         "@br_row_abs$x-1#=3", "@union$x=-2$x=4#"},
        {[](QWidget* w) {
             QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
             QTest::keyClicks(w, "2x+1");
             QTest::keyClick(w, Qt::Key_Right);
             QTest::keyClicks(w, "<5");
         },
         "@br_row_abs$2*x+1#<5", "x@spec$blng#@interval$0$0$-3$2#"},
        {[](QWidget* w) {
             QTest::keyClicks(w, "&x+2");
             QTest::keyClick(w, Qt::Key_Right);
             QTest::keyClicks(w, "=x");
         },
         "@sqrroot$x+2#=x", "x=2"},
        {[](QWidget* w) {
             QTest::keyClicks(w, "&x");
             QTest::keyClick(w, Qt::Key_Right);
             QTest::keyClicks(w, "=-4");
         },
         "@sqrroot$x#=-4", "x@spec$blng#@spec_atom$eset#"},
    };
    bool first = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.condition);
        if (!first)
            newTask();
        first = false;
        type(row.keys);
        EXPECT_EQ(condition().GetLexemText(), row.condition);
        pressGuideItem(2001);
        EXPECT_EQ(answer().GetLexemText(), row.answer);
        EXPECT_TRUE(takeMessages().empty());
        if (std::string(row.condition) == "@sqrroot$x+2#=x")
            saveShot(&f, "reckonry_root.png");
        if (std::string(row.condition) == "@br_row_abs$x-1#=3")
            saveShot(&f, "reckonry_absolute.png");
    }
}

TEST_F(EndToEnd, SplashScreens)
{
    for (Program program : {Program::Reckonry, Program::Sumwright}) {
        shared::CSplashScreen splash;
        CReckonryMainFrame::SetUpSplash(program, splash, nullptr);
        ASSERT_NE(splash.window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.window()));
        saveShot(splash.window(), program == Program::Reckonry ? "reckonry_splash.png" : "sumwright_splash.png");
    }
}

}  // namespace
}  // namespace reckonry::test
