// The panes: the checked answer whole in the answer pane, and every pane
// usable in small windows, with and without the number axis. Screenshots:
// stepwell_answer_pane*.png, stepwell_frame_*.png.
#include "stepwell/tests/workflow_fixture.h"

namespace stepwell::test {
namespace {

// The picture of a window that a pupil sees, under its name.
void shotOf(QWidget& widget, const char* name)
{
    QApplication::processEvents();
    widget.grab().save(QStringLiteral(STEPWELL_PNG_DIR "/stepwell_%1.png").arg(QLatin1String(name)));
}

// The answer step's formula and its light lie inside the answer pane.
void expectAnswerWhole(CStepwellMainFrame& frame)
{
    CSolutionStep* answer = frame.solution()->GetLastStep();
    ASSERT_EQ(answer->GetKind(), StepKind::Answer);
    CStepwellAnswerWnd& panel = *frame.answerWnd();
    EXPECT_EQ(panel.height(), frame.splitter()->GetPaneRect(2).height());
    EXPECT_GE(answer->control()->geometry().top(), AnswerStrip::kHeader);
    EXPECT_LE(answer->control()->geometry().bottom(), panel.height() - 1);
    EXPECT_GE(panel.height(), AnswerStrip::kHeader + 5 + 44);  // the light under the caption
    EXPECT_FALSE(panel.strip().Shown(panel.height()));
}

// The checked answer shows whole in the answer pane: with the steps, with the
// number axis open, and (beyond half the panes' room) scrolled to by the wheel.
TEST_F(Workflow, CheckedAnswerShowsWholeInTheAnswerPane)
{
    using platform::com::VARIANT_FALSE;
    auto answer = [&](int code) {
        frame->OnApplyingTransformationEx(code, 3, "Відповідь", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
        QApplication::processEvents();
    };
    begin(kLinear);
    drag("3", 0, "=", 0);
    answer(1372);
    ASSERT_EQ(steps(), (std::vector<std::string>{"2*x+3=7", "2*x=-3+7", "answer:2*x=-3+7"}));
    {
        SCOPED_TRACE("answer");
        expectAnswerWhole(*frame);
    }
    shotOf(*frame, "answer_pane");

    // With the number axis open below the panes.
    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>&gt;</mo><mn>7</mn>"), "inequality");
    rightClick(">", 0);
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    ASSERT_NE(frame->numberAxisBar(), nullptr);
    ASSERT_TRUE(frame->numberAxisBar()->isVisible());
    answer(1371);
    {
        SCOPED_TRACE("with the number axis");
        expectAnswerWhole(*frame);
    }
    shotOf(*frame, "answer_pane_number_axis");

    // A tall answer in the smallest window: half the room, then the wheel
    // brings its last line into the pane.
    frame->resize(640, 480);
    frame->StartSolution("@system$x=1$y=2$z=3$t=4$u=5#", "s", 2);
    answer(1371);
    CStepwellAnswerWnd& panel = *frame->answerWnd();
    int room = 0;
    for (int i = 0; i < 3; ++i)
        room += frame->splitter()->GetPaneRect(i).height();
    EXPECT_NEAR(panel.height(), room / 2, 1);
    ASSERT_TRUE(panel.strip().Shown(panel.height()));
    for (int i = 0; i < 20; ++i) {
        QWheelEvent down(QPointF(100, 50), panel.mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&panel, &down);
    }
    const QRect formula = frame->solution()->GetLastStep()->control()->geometry();
    EXPECT_LE(formula.bottom(), panel.height() - 1);
    EXPECT_GE(formula.bottom(), panel.height() - 1 - 20);
    shotOf(panel, "answer_pane_scrolled");
}

// The panes at the frame's least size and at 900 x 650, after a task came to
// a large window, with and without the number axis: the condition gets its
// height when there is room and scrolls otherwise, the steps and the answer
// keep theirs, the guide gives way, and the axis's tick labels lie inside it.
TEST_F(Workflow, SmallWindowsKeepEveryPaneUsable)
{
    using platform::com::VARIANT_FALSE;
    frame->resize(1280, 800);
    QApplication::processEvents();
    frame->SetTaskCondition(moduleTask("quadratic.xml", "2"));
    frame->OnBeginSolution();
    struct Size {
        int width, height;
        const char* name;
    };
    auto expectPanes = [&](const char* trace) {
        SCOPED_TRACE(trace);
        QApplication::processEvents();
        QApplication::processEvents();
        solvehost::CProportionalSplitterWnd& panes = *frame->splitter();
        EXPECT_GE(panes.width(), 360);
        const int condition = panes.GetPaneRect(0).height();
        const int stepsPane = panes.GetPaneRect(1).height();
        const int answerPane = panes.GetPaneRect(2).height();
        const int optimal = static_cast<int>(frame->conditionWnd()->GetOptimalHeight());
        EXPECT_GE(condition, std::min(optimal, 70));
        EXPECT_GE(stepsPane, 100);
        EXPECT_GE(answerPane, 70);
        // Room for the whole condition: it shows whole.
        if (optimal <= condition + stepsPane - 100) {
            EXPECT_EQ(condition, optimal);
        }
        EXPECT_EQ(frame->conditionWnd()->viewer().geometry(), frame->conditionWnd()->rect());
        // The first step below the steps' caption, inside the view.
        const QRect first = frame->solution()->StepAt(1)->control()->geometry();
        EXPECT_GE(first.top(), StepsGeometry::kTopMargin);
        EXPECT_LE(first.right(), frame->solveWnd()->width());
    };
    auto expectAxisLabelsInside = [&] {
        QWidget* axis = frame->numberAxisBar()->findChild<QWidget*>(QStringLiteral("numberAxis"));
        ASSERT_NE(axis, nullptr);
        QApplication::processEvents();
        const QImage image = axis->grab().toImage();
        // The labels' blue in the outermost columns: a label cut by the edge.
        int cut = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, 1, 2, image.width() - 3, image.width() - 2, image.width() - 1}) {
                const QColor c = image.pixelColor(x, y);
                cut += c.blue() > 200 && c.red() < 100 && c.green() < 100;
            }
        EXPECT_EQ(cut, 0);
    };
    for (const Size size : {Size{640, 480, "640x480"}, Size{900, 650, "900x650"}}) {
        frame->resize(size.width, size.height);
        expectPanes(size.name);
        shotOf(*frame, (std::string("frame_") + size.name).c_str());
    }

    frame->resize(1280, 800);
    QApplication::processEvents();
    begin(mathml("<mn>2</mn><mo>*</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>&gt;</mo><mn>7</mn>"), "inequality");
    rightClick(">", 0);
    frame->OnApplyingTransformationEx(1035, 2, "Ось", VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, 0, "");
    ASSERT_NE(frame->numberAxisBar(), nullptr);
    for (const Size size : {Size{640, 480, "640x480"}, Size{900, 650, "900x650"}, Size{1000, 700, "1000x700"}}) {
        frame->resize(size.width, size.height);
        expectPanes((std::string("axis ") + size.name).c_str());
        expectAxisLabelsInside();
        shotOf(*frame, (std::string("frame_axis_") + size.name).c_str());
    }
}

}  // namespace
}  // namespace stepwell::test
