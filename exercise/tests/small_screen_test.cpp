// The drill's first window on a screen lower than the exercise: the window
// takes the screen's room and no more, and the task area scrolls, its bar
// beside the rows rather than over them. Screenshots rivodadi_small_t*.png
// in this build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

#include "exercise/exercise_app.h"
#include "exercise/exercise_task_wnd.h"
#include "exercise/tests/drill_fixture.h"
#include "shared/language.h"

namespace exercise {
namespace {

TEST(DrillWindowOnASmallScreen, TheFirstWindowFitsTheScreenAndItsTasksScroll)
{
    testing::DrillRoot root;
    ASSERT_TRUE(shared::LoadLanguageFile(root.path() + "kernel/data/lang/ua/exercise.lng"));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(available.size(), QSize(800, 600));
    for (int number : {1, 2, 3}) {
        SCOPED_TRACE(number);
        root.recorder.messages.clear();
        CExerciseApp app;
        auto shown = app.InitInstance("Rivodadi /t:" + std::to_string(number));
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        QApplication::processEvents();
        EXPECT_TRUE(root.recorder.messages.empty());

        // The window is as high as the screen lets it be, whole on it (less
        // the window system's frame as estimated before the window shows).
        const QRect outer = shown->frameGeometry();
        EXPECT_TRUE(available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                               << outer.height();
        EXPECT_GE(outer.height(), available.height() - 40);
        EXPECT_LE((outer.center() - available.center()).manhattanLength(), 40);

        // The tasks scroll: the bar shows, and the rows, the example and the
        // buttons keep clear of it.
        CExercisePanel& panel = *shown->Panel();
        QScrollBar* bar = panel.ScrollBar();
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->geometry().right(), panel.rect().right());
        std::vector<CExerciseTaskWnd*> rows = panel.Rows();
        ASSERT_EQ(rows.size(), 3u);
        rows.push_back(panel.ExampleRow());
        for (CExerciseTaskWnd* row : rows) {
            const std::string task = row->Statement().GetLexemText();
            EXPECT_LT(row->geometry().right(), bar->x()) << task;
            // The formulas stay whole beside the bar.
            for (solvehost::CSymbrantCtrl* control : {&row->Statement(), &row->Answer()}) {
                std::int32_t width = 0;
                std::int32_t height = 0;
                control->GetOptimalSize(&width, &height);
                EXPECT_GE(control->width(), width) << task;
            }
        }
        EXPECT_LT(panel.CheckButton()->geometry().right(), bar->x());
        EXPECT_LT(panel.EditorPanelButton()->geometry().right(), bar->x());
        // The wheel scrolls the tasks to their end, where the example is
        // whole in view.
        if (number == 3) {
            EXPECT_TRUE(shown->grab().save(QStringLiteral(RIVODADI_PNG_DIR "/rivodadi_small_t3.png")));
        }
        QWidget* formula = rows[0]->Statement().GetControlWindow();
        ASSERT_NE(formula, nullptr);
        testing::turnWheel(formula, -120);
        EXPECT_EQ(panel.GetScrollPos(), std::min(CExercisePanel::kWheelStep, bar->maximum()));
        for (int i = 0; i < 30 && panel.GetScrollPos() < bar->maximum(); ++i)
            testing::turnWheel(&panel, -120);
        EXPECT_EQ(panel.GetScrollPos(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_LE(panel.ExampleRow()->geometry().bottom(), panel.rect().bottom());
        EXPECT_GE(panel.ExampleRow()->geometry().top(), 0);
        if (number == 3) {
            EXPECT_TRUE(shown->grab().save(QStringLiteral(RIVODADI_PNG_DIR "/rivodadi_small_t3_scrolled.png")));
        }
    }
}

}  // namespace
}  // namespace exercise
