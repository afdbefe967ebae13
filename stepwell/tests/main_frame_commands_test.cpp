// The frame's menus, tool bar and command handlers, the guide's properties,
// the print window made at the first print, the formula controls' language,
// the panes and guide going with the frame, and a sibling program not
// installed.
#include "stepwell/tests/main_frame_fixture.h"

namespace stepwell::test {
namespace {

// The browser engine's views and pages under every window of the process.
int webEngineObjects()
{
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QList<QObject*> objects = window->findChildren<QObject*>();
        objects.append(window);
        for (const QObject* object : objects)
            count += object->inherits("QWebEngineView") || object->inherits("QWebEnginePage");
    }
    return count;
}

TEST_F(Frame, MenusToolBarGuideAndCommands)
{
    EXPECT_EQ(frame->minimumSize(), QSize(640, 480));
    EXPECT_EQ(frame->windowTitle().toStdString(), shared::GetLangString("appTitle"));
    EXPECT_TRUE(frame->listener().isListening());
    EXPECT_EQ(frame->listener().name(), kWindowClassName);

    // Popups by position, texts by key; 32814 has no menu item (its action
    // toggles the number-axis bar) and 32795 is not offered.
    const std::vector<const char*> popups = {"fileMenu", "viewMenu", "taskMenu", "solveMenu", "toolsMenu", "helpMenu"};
    const QList<QAction*> bar = frame->menuBar()->actions();
    ASSERT_EQ(bar.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar[i]->text().toStdString(), shared::GetLangString(popups[static_cast<std::size_t>(i)]));
    ASSERT_NE(frame->action(kCmdViewNumAxis), nullptr);
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>())
        EXPECT_FALSE(menu->actions().contains(frame->action(kCmdViewNumAxis)));
    EXPECT_EQ(frame->action(kCmdSolveContinue), nullptr);
    EXPECT_EQ(frame->action(kCmdSolveStepCheck)->text().toStdString(), shared::GetLangString("solveStepCheck"));

    // The tool bar: the menu's own actions, in order, with their tips.
    std::vector<int> buttons;
    for (QAction* button : frame->toolBar()->actions())
        buttons.push_back(button->isSeparator() ? 0 : button->data().toInt());
    EXPECT_EQ(buttons, (std::vector<int>{32787, 0, 32822, 32823, 32824, 0, 32794, 32797, 32798, 0, 32828}));
    EXPECT_EQ(frame->action(kCmdSolveBegin)->toolTip().toStdString(), shared::GetLangString("tlBegin"));
    EXPECT_FALSE(frame->action(kCmdHelp)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdFileSave)->isEnabled());
    EXPECT_TRUE(frame->action(kCmdSmodeMixed)->isChecked());
    frame->action(kCmdSmodeAuto)->trigger();
    EXPECT_EQ(frame->solvingMode(), 1);
    EXPECT_FALSE(frame->action(kCmdSmodeMixed)->isChecked());

    // The guide: document, colours, language file, flags, then initialised.
    const std::string log = guideLog(*frame->guide());
    const std::string module = shared::CSettings::Instance().GetModulePath();
    for (const std::string& call :
         {"P 12 String \"" + module + "lang/ua/guide/stepwell.xml\"", std::string("P -513 UI4 16574956"),
          std::string("P -501 UI4 15916237"), std::string("P 19 UI4 8421504"),
          "M 20 String \"" + kStage + "kernel/data/lang/ua/guide.lng\"", std::string("P 16 UI1 1"),
          std::string("P 15 UI1 1"), std::string("P 18 UI1 255"), std::string("M 7")})
        EXPECT_NE(log.find(call), std::string::npos) << call << "\n" << log;
    EXPECT_LT(log.find("M 20 "), log.rfind("M 7"));
    EXPECT_EQ(frame->guideBar()->windowTitle().toStdString(), shared::GetLangString("guideBar"));
    EXPECT_EQ(frame->dockWidgetArea(frame->guideBar()), Qt::LeftDockWidgetArea);

    // The new-task menu of the sample configuration.
    EXPECT_EQ(frame->newTaskMenu()->actions().size(), 3);
    ASSERT_NE(frame->action(32756), nullptr);
    EXPECT_EQ(frame->action(32757), nullptr);
    frame->OnNewTask(32757);
    EXPECT_EQ(texts(messages), (std::vector<std::string>{shared::GetLangString("erUnknNewTask")}));
    EXPECT_EQ(messages.messages[0].caption, shared::GetLangString("messageTitle"));
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(messages.messages[0].parent, frame.get());
    messages.messages.clear();

    // Handlers.
    frame->action(kCmdViewEditor)->trigger();  // no active step: nothing
    EXPECT_FALSE(frame->action(kCmdViewEditor)->isChecked());
    frame->action(kCmdViewGuide)->trigger();
    EXPECT_TRUE(frame->guideBar()->isHidden());
    EXPECT_FALSE(frame->action(kCmdViewGuide)->isChecked());
    frame->action(kCmdViewToolbar)->trigger();
    EXPECT_TRUE(frame->toolBar()->isHidden());
    frame->action(kCmdViewStepScroll)->trigger();
    EXPECT_FALSE(frame->solveWnd()->GetStepMode());
    frame->action(kCmdViewAutoScroll)->trigger();
    EXPECT_FALSE(frame->solveWnd()->GetAutoScroll());
    guideLog(*frame->guide());
    frame->action(kCmdViewExGuide)->trigger();
    EXPECT_NE(guideLog(*frame->guide()).find("P 16 UI1 "), std::string::npos);
    frame->action(kCmdToolsCurvance)->trigger();
    frame->action(kCmdToolsReckonry)->trigger();
    frame->action(kCmdToolsCalc)->trigger();
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[0].target, kStage + "kernel/bin/Curvance");
    EXPECT_EQ(shell.calls[2].target, kStage + "kernel/bin/Sumwright");
    // The module's dictionary is compiled with the build and staged.
    frame->action(kCmdHelpLexivane)->trigger();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(shell.calls.size(), 4u);
    EXPECT_EQ(shell.calls[3].target, module + "doc/Lexivane.chm");

    // The guide asks to show how a transformation is done: one animation
    // window, with the first web page of the program.
    EXPECT_EQ(webEngineObjects(), 0);
    platform::com::DispatchDriver guideDriver{
        platform::com::ComPtr<platform::com::IDispatch>(frame->guide()->GetControl())};
    guideDriver.invoke(solvehost::test::kDispFire, std::int32_t{solvehost::pathmentor::event::ShowExtendedHowTodo},
                       std::string("<ANIM/>"));
    solvehost::CTaskAnimFrame* anim = frame->animFrame();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->windowTitle().toStdString(), shared::GetLangString("guideHowtodoExt"));
    EXPECT_EQ(anim->size(), QSize(850, 650));
    EXPECT_EQ(anim->GetAnimFile(), "<ANIM/>");
    EXPECT_GE(webEngineObjects(), 1);
    guideDriver.invoke(solvehost::test::kDispFire, std::int32_t{solvehost::pathmentor::event::ShowExtendedHowTodo},
                       std::string("<ANIM n=\"2\"/>"));
    EXPECT_EQ(frame->animFrame(), anim);
    EXPECT_EQ(anim->GetAnimFile(), "<ANIM n=\"2\"/>");
}

// The frame starts without a web page; the first print makes the print
// window with its page, later prints show it again.
TEST_F(Frame, TheFirstPrintMakesThePrintWindow)
{
    EXPECT_EQ(webEngineObjects(), 0);
    EXPECT_EQ(frame->printView(), nullptr);

    ASSERT_TRUE(send(1, task("linear")));
    ASSERT_TRUE(waitFor([&] { return frame->solution() != nullptr; }));
    EXPECT_EQ(webEngineObjects(), 0);
    const std::string page = shared::CPrintHtmlView::TemporaryPagePath();
    std::filesystem::remove(page);
    frame->action(kCmdFilePrintVersion)->trigger();
    shared::CPrintHtmlView* view = frame->printView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->View()->waitForLoad());
    EXPECT_NE(testsupport::readFile(page).find("Розв'яжіть рівняння"), std::string::npos);
    const int made = webEngineObjects();
    EXPECT_GE(made, 1);

    view->close();
    EXPECT_FALSE(view->isVisible());
    frame->action(kCmdFilePrintVersion)->trigger();
    EXPECT_EQ(frame->printView(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(webEngineObjects(), made);
    EXPECT_EQ(texts(messages), std::vector<std::string>{});
}

// The formula controls speak the pupil's language from the start: the
// palette's tool tips and the box of a right double click on a step.
TEST_F(Frame, FormulaControlsSpeakUkrainian)
{
    const std::string withStep = task("linear").substr(0, task("linear").size() - 7) +
                                 "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\">"
                                 "<DESCRIPTION>Початок</DESCRIPTION><EXPR>" +
                                 kEquation + "</EXPR></STEP></SOLUTION></TASK>";
    ASSERT_TRUE(send(1, withStep));
    ASSERT_TRUE(waitFor([&] { return frame->solution() && frame->solution()->GetActiveStep(); }));
    solvehost::CSymbrantCtrl* step = frame->solution()->GetActiveStep()->control();
    ASSERT_NE(step, nullptr);
    messages.messages.clear();

    QWidget* window = step->GetControlWindow();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::RightButton, {}, window->rect().center());
    EXPECT_EQ(texts(messages), std::vector<std::string>{"Формулу скопійовано до буферу обміну"});

    frame->action(kCmdViewEditor)->trigger();
    ASSERT_TRUE(frame->action(kCmdViewEditor)->isChecked());
    EXPECT_THAT(formula::control::test::shownPaletteToolTips(), testing::Contains("Знак системи (Alt+S)"));
    frame->action(kCmdViewEditor)->trigger();
}

// The panes are not the splitter's, nor the guide the bar's: the frame
// takes them with it, with a task open.
TEST_F(Frame, ClosingTheFrameTakesItsPanesAndGuide)
{
    ASSERT_TRUE(send(1, task("linear")));
    ASSERT_NE(frame->solution(), nullptr);
    const QPointer<QWidget> parts[] = {frame->conditionWnd(), frame->solveWnd(), frame->answerWnd(), frame->guide()};
    for (const QPointer<QWidget>& part : parts)
        ASSERT_FALSE(part.isNull());
    frame.reset();
    for (const QPointer<QWidget>& part : parts)
        EXPECT_TRUE(part.isNull());
}

// A sibling program that is not installed is named: "Програма … не
// встановлена." with its menu name; one that starts says nothing.
TEST_F(Frame, AnAbsentSiblingProgramIsNamed)
{
    const std::pair<int, std::string> rows[] = {
        {kCmdToolsCurvance, "Програма «Середовище графіків» не встановлена."},
        {kCmdToolsReckonry, "Програма «Розв'язувач рівнянь» не встановлена."},
        {kCmdToolsCalc, "Програма «Калькулятор» не встановлена."},
    };
    for (const auto& [command, text] : rows) {
        SCOPED_TRACE(text);
        messages.messages.clear();
        shell.result = false;
        frame->action(command)->trigger();
        EXPECT_EQ(texts(messages), std::vector<std::string>{text});
        EXPECT_EQ(messages.messages.front().caption, shared::GetLangString("messageTitle"));
        messages.messages.clear();
        shell.result = true;
        frame->action(command)->trigger();
        EXPECT_TRUE(messages.messages.empty());
    }
    EXPECT_EQ(shell.calls.size(), 6u);
    EXPECT_EQ(shell.calls[1].target, kStage + "kernel/bin/Curvance");
}

}  // namespace
}  // namespace stepwell::test
