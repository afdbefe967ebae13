// The pupil's own steps: a refused one checked again after an edit, one
// typed in a line as on paper, one typed at once, drawn whole and
// transformed further, and an absolute-value inequality from the new-task
// editor solved to the end with them. Screenshots:
// stepwell_workflow_own_step_*.png, stepwell_workflow_absolute_*.png.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// A refused own step: once the pupil edits its result, "Перевірити крок"
// is offered again and the corrected result is checked.
TEST_F(Workflow, RefusedOwnStepCanBeCheckedAgainAfterAnEdit)
{
    frame->SetTaskCondition(task(kLinear));
    frame->StartSolution("2*x=4", "s", 2);
    texts();
    checkOwnStep("x=3");
    EXPECT_EQ(checkState(), 0);
    ASSERT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    kernelLog();

    QTest::keyClick(activeWindow(), Qt::Key_Backspace);
    EXPECT_TRUE(frame->action(kCmdSolveStepCheck)->isEnabled());
    QTest::keyClicks(activeWindow(), "2");
    frame->action(kCmdSolveStepCheck)->trigger();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (2*!x=!4),(x=!2) -> x=2"});
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x=4", "x=2"}));
    EXPECT_EQ(active()->state, 2);
    // Checked: the result is no longer typed into, the check is not offered.
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    QTest::keyClicks(activeWindow(), "5");
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    EXPECT_EQ(texts(), std::vector<std::string>{});
}

// Own steps typed in a line as on paper on the module's task x/2+x/3=5: a
// product typed after a denominator multiplies the whole fraction, so both
// sides multiplied by 6 is right (green), and a side left unmultiplied is
// not (red).
TEST_F(Workflow, OwnStepTypedInALineIsCheckedAsWritten)
{
    frame->SetTaskCondition(task(mathml("<mfrac><mi>x</mi><mn>2</mn></mfrac><mo>+</mo><mfrac><mi>x</mi><mn>3</mn></mfrac>"
                                        "<mo>=</mo><mn>5</mn>"),
                                 "fractional"));
    const struct {
        const char* keys;
        const char* typed;
        const char* request;
        int state;
    } rows[] = {
        {"x/2*6+x/3*6=5*6", "@hor_frac$x$2#*6+@hor_frac$x$3#*6=5*6",
         "5351 ((x/!2)+!(x/!3)=!5),((x/!2)*!6+!(x/!3)*!6=!5*!6) -> ", 2},
        {"x/2*6+x/3*6=5", "@hor_frac$x$2#*6+@hor_frac$x$3#*6=5", "5351 ((x/!2)+!(x/!3)=!5),((x/!2)*!6+!(x/!3)*!6=!5) -> ",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        frame->StartSolution("@hor_frac$x$2#+@hor_frac$x$3#=5", "s", 2);
        texts();
        kernelLog();
        rightClick("=", 0);
        frame->action(kCmdSolveStepExecute)->trigger();
        QTest::keyClicks(activeWindow(), row.keys);
        EXPECT_EQ(active()->control()->GetLexemText(), row.typed);
        frame->action(kCmdSolveStepCheck)->trigger();
        const std::vector<std::string> log = kernelLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].substr(0, std::string(row.request).size()), row.request);
        EXPECT_EQ(checkState(), row.state);
        EXPECT_EQ(active()->state, row.state);
        EXPECT_EQ(texts(), std::vector<std::string>{});
    }
}

// Dark ink of a control's window within a few pixels of a point of its own.
bool inkNear(QWidget* window, const QPoint& at)
{
    const QImage image = window->grab().toImage();
    for (int y = at.y() - 4; y <= at.y() + 4; ++y)
        for (int x = at.x() - 2; x <= at.x() + 2; ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 110)
                return true;
    return false;
}

// Ink at the first and at the last lexeme of a formula, where the formula
// control lays them out unscrolled: the whole formula shows.
void expectDrawnWhole(QWidget* window, const std::string& text, std::string_view first, std::string_view last,
                      int lastNth = 0)
{
    EXPECT_TRUE(inkNear(window, formula::control::test::pointOf(text, first, 0))) << text << ": " << first;
    EXPECT_TRUE(inkNear(window, formula::control::test::pointOf(text, last, lastNth))) << text << ": " << last;
}

// The own step: after "Виконати крок самостійно" the keys typed where the
// focus is go into the new box; the box while typed and the checked result
// show the whole formula (ink at its first and last character); a guide
// item on the checked result makes its step as on any step (before the
// check it says why it cannot act yet); an inequality
// picked whole is joined to the pupil's one by the equivalence sign.
// Screenshots: stepwell_workflow_own_step_{typed,checked,inequality}.png.
TEST_F(Workflow, OwnStepTypedAtOnceDrawnWholeAndTransformedFurther)
{
    using platform::com::VARIANT_FALSE;
    frame->SetTaskCondition(task(kLinear));
    frame->StartSolution("x+x=-3+7", "s", 2);
    texts();
    kernelLog();
    rightClick("=", 0);
    frame->action(kCmdSolveStepExecute)->trigger();
    QApplication::processEvents();
    auto* own = dynamic_cast<CTransformationStep*>(active());
    ASSERT_NE(own, nullptr);
    QWidget* box = own->control()->GetControlWindow();
    EXPECT_EQ(frame->focusWidget(), box);
    QTest::keyClicks(frame->focusWidget(), "x+x=4");
    QApplication::processEvents();
    ASSERT_EQ(own->control()->GetLexemText(), "x+x=4");
    shot("own_step_typed");
    expectDrawnWhole(box, "x+x=4", "x", "4");
    // A guide item before the check says why it cannot act yet.
    for (const std::uint8_t kind : {1, 3}) {
        frame->OnApplyingTransformationEx(kind == 1 ? 102 : 1371, kind, "act", VARIANT_FALSE, VARIANT_FALSE,
                                          VARIANT_FALSE, 0, "");
        EXPECT_EQ(texts(), std::vector<std::string>{shared::GetLangString("erOwnStepUnchecked")});
        EXPECT_EQ(frame->solution()->Count(), 2);
    }
    EXPECT_EQ(kernelLog(), std::vector<std::string>{});

    frame->action(kCmdSolveStepCheck)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(kernelLog().size(), 1u);
    ASSERT_EQ(own->state, 2);
    ASSERT_EQ(own->control()->GetLexemText(), "x+x=4");
    shot("own_step_checked");
    expectDrawnWhole(box, "x+x=4", "x", "4");

    // A guide item on the result: collecting like terms, a new step.
    rightClick("+", 0);
    EXPECT_EQ(frame->selection(), "x+!x");
    frame->OnApplyingTransformationEx(102, 1, "Зводимо подібні", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"102 (x+!x) -> 2*x"});
    EXPECT_EQ(steps(), (std::vector<std::string>{"x+x=-3+7", "x+x=4", "2*x=4"}));
    EXPECT_EQ(texts(), std::vector<std::string>{});

    // An inequality picked whole: "-2x>=6 <=> x<=-3".
    frame->StartSolution("-2*x@spec$>=#6", "s", 2);
    texts();
    rightClick("@spec$>=#", 0);
    frame->action(kCmdSolveStepExecute)->trigger();
    own = dynamic_cast<CTransformationStep*>(active());
    ASSERT_NE(own, nullptr);
    QTest::keyClicks(frame->focusWidget(), "x<=-3");
    frame->action(kCmdSolveStepCheck)->trigger();
    QApplication::processEvents();
    const std::string written = own->transformation().GetControl()->GetLexemText();
    EXPECT_EQ(written, "-2*x@spec$>=#6@spec$dbarrow#x@spec$<=#-3");
    shot("own_step_inequality");
}

// A pupil's task |2x+1|<5 typed key by key into the new-task editor (the
// second "|" closes the absolute value), begun and solved to the end with own
// steps: the pair of inequalities, then line by line each side less by 1 and
// halved (the bound 3 first: red; mended to 2: green), and the last step
// accepted as the final answer. Screenshots: stepwell_workflow_absolute_{wrong,answer}.png.
TEST_F(Workflow, AbsoluteValueInequalityFromTheNewTaskEditorSolvedWithOwnSteps)
{
    using platform::com::VARIANT_FALSE;
    const int command = newTaskCommand(*frame, "inequality");
    ASSERT_NE(command, 0);
    std::string typed;
    QTimer::singleShot(0, [&typed] {
        auto* dialog = dynamic_cast<CNewTaskDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QWidget* start = dialog->startControl()->GetControlWindow();
        start->setFocus();
        for (const char key : std::string("|2x+1|<5"))
            QTest::keyClick(start, key);
        typed = dialog->startControl()->GetLexemText();
        clickId(*dialog, CNewTaskDialog::kOk);
    });
    frame->OnNewTask(command);
    EXPECT_EQ(typed, "@br_row_abs$2*x+1#<5");
    ASSERT_NE(frame->solution(), nullptr);
    EXPECT_NE(frame->solution()->GetTaskText().find("type=\"inequality\""), std::string::npos);
    frame->OnBeginSolution();
    QApplication::processEvents();
    ASSERT_EQ(steps(), std::vector<std::string>{"@br_row_abs$2*x+1#<5"});
    texts();
    kernelLog();

    // A relation sign of the last step right-clicked (the whole step, or the
    // one line of a system), then the pupil's line typed: a system by its
    // shortcut, its second line after Down.
    auto ownStep = [&](std::string_view sign, const std::vector<const char*>& lines) {
        rightClick(sign, 0);
        frame->action(kCmdSolveStepExecute)->trigger();
        QApplication::processEvents();
        QWidget* box = frame->focusWidget();
        if (lines.size() > 1)
            QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(box, Qt::Key_Down);
            for (const char key : std::string(lines[i]))
                QTest::keyClick(box, key);
        }
        frame->action(kCmdSolveStepCheck)->trigger();
        QApplication::processEvents();
    };
    const struct {
        std::string_view sign;
        std::vector<const char*> lines;
        const char* step;
        const char* log;
        int state;
    } rows[] = {
        {"<", {"2x+1>-5", "2x+1<5"}, "@system$2*x+1>-5$2*x+1<5#",
         "5351 (_abs(2*!x+!1)<!5),(System((2*!x+!1>!(-5)) &! (2*!x+!1<!5))) -> system(2*x+1>-5,2*x+1<5)", 2},
        {">", {"2x>-6"}, "@system$2*x>-6$2*x+1<5#", "5351 (2*!x+!1>!(-5)),(2*!x>!(-6)) -> 2*x>-6", 2},
        {"<", {"2x<4"}, "@system$2*x>-6$2*x<4#", "5351 (2*!x+!1<!5),(2*!x<!4) -> 2*x<4", 2},
        {">", {"x>-3"}, "@system$x>-3$2*x<4#", "5351 (2*!x>!(-6)),(x>!(-3)) -> x>-3", 2},
        // Halved with the wrong bound: red, the refused line alone in its step.
        {"<", {"x<3"}, "x<3", "5351 (2*!x<!4),(x<!3) -> \"NORES\"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        ownStep(row.sign, row.lines);
        const std::vector<std::string> log = kernelLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], row.log);
        EXPECT_EQ(steps().back(), row.step);
        EXPECT_EQ(checkState(), row.state);
        EXPECT_EQ(active()->state, row.state);
    }
    shot("absolute_wrong");
    // The wrong bound mended and checked again: green.
    QTest::keyClick(activeWindow(), Qt::Key_Backspace);
    QTest::keyClick(activeWindow(), '2');
    frame->action(kCmdSolveStepCheck)->trigger();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (2*!x<!4),(x<!2) -> x<2"});
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(steps(), (std::vector<std::string>{"@br_row_abs$2*x+1#<5", "@system$2*x+1>-5$2*x+1<5#",
                                                 "@system$2*x>-6$2*x+1<5#", "@system$2*x>-6$2*x<4#",
                                                 "@system$x>-3$2*x<4#", "@system$x>-3$x<2#"}));

    // The answer: the last step, final (green).
    frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (System((x>!(-3)) &! (x<!2))),(_abs(2*!x+!1)<!5) -> 2"});
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 2);
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    shot("absolute_answer");
}

}  // namespace
}  // namespace stepwell::test
