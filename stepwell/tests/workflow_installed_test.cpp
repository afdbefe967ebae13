// The walk-through on the installed tree with its real components, and
// tasks of the module's kinds solved to the end there with the pupil's own
// steps. Screenshots: stepwell_workflow_*.png.
#include "stepwell/tests/workflow_fixture.h"
#include "testsupport/guide_pages.h"

namespace stepwell::test {
namespace {

// The walk-through on the installed tree with its real components: tasks
// from another process, the pupil's gestures, the guide's requests, the own
// step, the answers, saving to a receiver process and back, then an
// inequality on the number axis. Screenshots of each stage.
class InstalledWorkflow : public Workflow {
protected:
    bool installed() const override { return true; }

    // The item page titled `title` in the guide's shown chapter, its group
    // opened when it is closed.
    QWidget* guideItemPage(const QString& title)
    {
        return testsupport::guideItemPage(frame->guide() ? frame->guide()->GetControlWindow() : nullptr, title);
    }
};

TEST_F(InstalledWorkflow, WalkThrough)
{
    using platform::com::VARIANT_FALSE;
    auto answer = [&](int code) {
        frame->OnApplyingTransformationEx(code, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    };

    ASSERT_TRUE(sendFromAnotherProcess(1, task(kLinear)));
    ASSERT_TRUE(waitFor([&] { return frame->solution() != nullptr; }));
    frame->action(kCmdSolveBegin)->trigger();
    ASSERT_EQ(steps(), std::vector<std::string>{"2*x+3=7"});
    EXPECT_EQ(active()->executor, 2);
    shot("walk_1_begin");

    drag("3", 0, "=", 0);
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7"}));
    EXPECT_EQ(checkState(), 2);
    // The "+" picked: the guide's recommended chapter offers its items; the pupil presses the apply
    // button of "Звести подібні доданки" (function 102) and the guide's own event carries it.
    rightClick("+", 0);
    kernelLog();
    QWidget* collect = guideItemPage(QStringLiteral("Звести подібні доданки"));
    ASSERT_NE(collect, nullptr);
    ASSERT_TRUE(collect->isVisible());
    auto* apply = collect->findChild<QPushButton*>(QStringLiteral("1004"));
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isVisible());
    QTest::mouseClick(apply, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"102 ((-3)+!7) -> 4"});
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4"}));
    EXPECT_EQ(checkState(), 2);
    shot("walk_2_collected");
    answer(1372);
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4", "answer:2*x=4"}));
    EXPECT_EQ(checkState(), 1);
    shot("walk_3_answer_yellow");

    rightClick("=", 0);
    messages.answers = {MessageAnswer::Yes};
    frame->action(kCmdSolveStepExecute)->trigger();
    QTest::keyClicks(activeWindow(), "x=3");
    // The editor grows with what is typed.
    std::int32_t typedWidth = 0;
    std::int32_t typedHeight = 0;
    active()->control()->GetOptimalSize(&typedWidth, &typedHeight);
    EXPECT_GE(active()->control()->width(), typedWidth);
    frame->action(kCmdSolveStepCheck)->trigger();
    EXPECT_EQ(checkState(), 0);
    EXPECT_FALSE(frame->action(kCmdSolveStepCheck)->isEnabled());
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4", "x=3"}));
    shot("walk_4_own_step_red");

    messages.answers = {MessageAnswer::Yes};
    clickStep(3);
    ASSERT_EQ(frame->solution()->Count(), 3);
    checkOwnStep("x=2");
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4", "x=2"}));
    answer(1372);
    EXPECT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "2*x=4", "x=2", "answer:x=2"}));
    EXPECT_EQ(checkState(), 2);
    shot("walk_5_answer_green");

    // Saved to a receiver process, sent back, saved again: the same bytes.
    testsupport::TempDir receiverDir;
    const std::string receiverLog = receiverDir.path() + "receiver.log";
    QProcess receiver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TESSALY_RECEIVER_LOG", QString::fromStdString(receiverLog));
    environment.insert("TESSALY_RECEIVER_NAME", "Tutelary_tessaly_WindowClassName");
    receiver.setProcessEnvironment(environment);
    receiver.start(IPC_RECEIVER, {});
    ASSERT_TRUE(receiver.waitForStarted(5000));
    auto received = [&] {
        std::ifstream in(receiverLog);
        std::vector<std::string> texts;
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("text 6 ", 0) == 0) {
                std::string bytes;
                for (std::size_t i = 7; i + 1 < line.size(); i += 2)
                    bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
                texts.push_back(bytes);
            }
        return texts;
    };
    ASSERT_TRUE(waitFor([&] {
        std::ifstream in(receiverLog);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).find("listening") !=
               std::string::npos;
    }));
    std::string document;
    ASSERT_TRUE(frame->solution()->GetTaskDocument(document));
    frame->action(kCmdFileSave)->trigger();
    ASSERT_TRUE(waitFor([&] { return received().size() == 1; }));
    EXPECT_EQ(received()[0], document);
    // The old solution's formula goes with it (the new one may take its address).
    const QPointer<QWidget> gone = frame->solution()->StepAt(1)->control();
    ASSERT_FALSE(gone.isNull());
    ASSERT_TRUE(sendFromAnotherProcess(3, received()[0]));
    ASSERT_TRUE(waitFor([&] { return gone.isNull() && frame->solution() && frame->solution()->Count() == 5; }));
    frame->action(kCmdFileSave)->trigger();
    ASSERT_TRUE(waitFor([&] { return received().size() == 2; }));
    EXPECT_EQ(received()[1], received()[0]);
    receiver.kill();
    receiver.waitForFinished(5000);
    shot("walk_6_reloaded");

    // An inequality: its interval on the number axis.
    ASSERT_TRUE(sendFromAnotherProcess(
        1, task(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>&gt;</mo><mn>7</mn>"), "inequality")));
    ASSERT_TRUE(waitFor([&] { return frame->solution()->Count() == 0; }));
    frame->action(kCmdSolveBegin)->trigger();
    rightClick(">", 0);
    kernelLog();
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1035 (2*!x+!3>!7) -> left ={0} right ={0} xr ={2} yr ={PlusInfSet}"});
    ASSERT_NE(frame->numberAxisBar(), nullptr);
    EXPECT_TRUE(frame->numberAxisBar()->isVisible());
    shot("walk_7_number_axis");
}

// Tasks of the module's kinds solved to the end with the pupil's own steps
// on the installed tree: a system without solutions (both lines picked, "x",
// the belongs sign and the empty set typed), and an equation with fractions
// inside fractions. Each answer is green. Screenshots:
// stepwell_workflow_{empty_system,fraction_in_fraction}_answer.png.
TEST_F(InstalledWorkflow, SystemWithoutSolutionsAndFractionsInsideFractionsAreFinished)
{
    using platform::com::VARIANT_FALSE;
    auto ownStep = [&](const std::function<void(QWidget*)>& keys) {
        frame->action(kCmdSolveStepExecute)->trigger();
        QApplication::processEvents();
        keys(frame->focusWidget());
        frame->action(kCmdSolveStepCheck)->trigger();
        QApplication::processEvents();
    };
    auto answer = [&] {
        frame->OnApplyingTransformationEx(1372, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    };

    begin(mathml("<mrow><mo>{</mo><mtable><mtr><mtd><mrow><mi>x</mi><mo>+</mo><mi>y</mi><mo>=</mo><mn>3</mn></mrow>"
                 "</mtd></mtr><mtr><mtd><mrow><mi>x</mi><mo>+</mo><mi>y</mi><mo>=</mo><mn>5</mn></mrow></mtd></mtr>"
                 "</mtable></mrow>"),
          "system");
    ASSERT_EQ(steps(), std::vector<std::string>{"@system$x+y=3$x+y=5#"});
    for (int line : {0, 1})
        QTest::mouseClick(activeWindow(), Qt::LeftButton, Qt::ShiftModifier, at("=", line));
    rightClick("=", 1);
    EXPECT_EQ(frame->selection(), "System(x+!y=!3 &! x+!y=!5)");
    texts();
    ownStep([](QWidget* w) {
        QTest::keyClicks(w, "x");
        QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_J, Qt::AltModifier);
    });
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (System(x+!y=!3 &! x+!y=!5)),(x ||  Sets(EmptySet) ) -> "
                                                    "spec_equ(blng,x,EmptySet)"});
    EXPECT_EQ(checkState(), 2);
    // Both lines were picked: the system keeps the pupil's one line.
    EXPECT_EQ(steps(), (std::vector<std::string>{"@system$x+y=3$x+y=5#", "@system$x@spec$blng#@spec_atom$eset##"}));
    answer();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (System((x ||  Sets(EmptySet) ))),"
                                                    "(System((x+!y=!3) &! (x+!y=!5))) -> 2"});
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 2);
    EXPECT_EQ(checkState(), 2);
    EXPECT_EQ(texts(), std::vector<std::string>{});
    shot("empty_system_answer");

    // (1 + 2/x)/(1 - 2/x) = 3: x = 2, which a denominator excludes, is red;
    // multiplied out, then x = 4.
    begin(mathml("<mfrac><mrow><mn>1</mn><mo>+</mo><mfrac><mn>2</mn><mi>x</mi></mfrac></mrow><mrow><mn>1</mn>"
                 "<mo>-</mo><mfrac><mn>2</mn><mi>x</mi></mfrac></mrow></mfrac><mo>=</mo><mn>3</mn>"),
          "fractional");
    const std::string start = "@hor_frac$1+@hor_frac$2$x#$1-@hor_frac$2$x##=3";
    ASSERT_EQ(steps(), std::vector<std::string>{start});
    const std::string task = "((1+!(2/!x))/!(1+!(-1)*!(2/!x)))=!3";
    rightClick("=", 0);
    EXPECT_EQ(frame->selection(), task);
    ownStep([](QWidget* w) { QTest::keyClicks(w, "x=2"); });
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (" + task + "),(x=!2) -> \"NORES\""});
    EXPECT_EQ(checkState(), 0);
    messages.answers = {MessageAnswer::Yes};
    clickStep(1);
    ASSERT_EQ(frame->solution()->Count(), 1);
    rightClick("=", 0);
    ownStep([](QWidget* w) { QTest::keyClicks(w, "x+2=3(x-2)"); });
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (" + task + "),(x+!2=!3*!(x+!(-2))) -> x+2=3*(x-2)"});
    EXPECT_EQ(checkState(), 2);
    rightClick("=", 0);
    ownStep([](QWidget* w) { QTest::keyClicks(w, "x=4"); });
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"5351 (x+!2=!3*!(x+!(-2))),(x=!4) -> x=4"});
    EXPECT_EQ(steps(), (std::vector<std::string>{start, "x+2=3*@br_row_round$x-2#", "x=4"}));
    answer();
    EXPECT_EQ(kernelLog(), std::vector<std::string>{"1372 (x=!4),(" + task + ") -> 2"});
    EXPECT_EQ(frame->solution()->GetLastStep()->state, 2);
    EXPECT_EQ(checkState(), 2);
    shot("fraction_in_fraction_answer");
}

}  // namespace
}  // namespace stepwell::test
