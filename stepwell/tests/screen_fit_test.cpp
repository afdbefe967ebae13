// Stepwell's dialogs on a 1024 x 768 screen, shown as the program shows them
// (every window kept on the screen from the start), with the real formula
// control: each opens whole inside the available area, wide enough for its
// title to read whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/com/com.h"
#include "shared/language.h"
#include "shared/widgets/screen_fit.h"
#include "solvehost/symbrant_ctrl.h"
#include "stepwell/app/task_begin_dialog.h"
#include "stepwell/app/task_dialogs.h"
#include "testsupport/screen_fit_check.h"
#include "testsupport/temp_dir.h"

namespace stepwell {
namespace {

struct QuietHost : ITaskDialogHost {
    void RegisterTaskDialog(QDialog*) override {}
    platform::MessageAnswer ShowDialogMessage(const std::string&) override { return platform::MessageAnswer::Ok; }
    const QFont& frameFont() const override { return font; }
    QFont font = QApplication::font();
};

TEST(StepwellOnTheScreen, EveryDialogOpensWholeWithItsTitle)
{
    testsupport::resetHives();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
    ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(FORMAVEL_LIBRARY).string()), platform::S_OK);
    ASSERT_TRUE(shared::LoadLanguageFile(STEPWELL_LNG));
    shared::KeepWindowsOnScreen();
    QuietHost host;
    host.font.setPixelSize(15);
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"task description", [&] { return std::make_unique<CEditDescriptionDialog>(&host, nullptr, "a b"); }},
        {"new task", [&] { return std::make_unique<CNewTaskDialog>(&host, nullptr, "equation", "Розв'яжіть"); }},
        {"how to begin", [&] { return std::make_unique<CTaskBeginFormulaDlg>(&host, nullptr, 1, 2101, "x=2", ""); }},
        {"how to begin, with the animation",
         [&] { return std::make_unique<CTaskBeginFormulaDlg>(&host, nullptr, 1, 2101, "x=2", "anim.xml"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        EXPECT_TRUE(testsupport::OpensWholeOnScreen(*dialog));
    }
    testsupport::resetHives();
}

// The editor palette of a formula high in a maximized window: no place beside
// the window or under or over the formula holds the tall palette, so it goes
// where it covers least, flush with the bottom of the area; it opens whole
// there, with its frame, though the maximized owner's frame is smaller.
TEST(StepwellOnTheScreen, TheEditorPaletteOpensWholeOverAMaximizedWindow)
{
    testsupport::resetHives();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(FORMAVEL_LIBRARY).string()), platform::S_OK);
    shared::KeepWindowsOnScreen();
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Середовище перетворень"));
    solvehost::CSymbrantCtrl formula;
    ASSERT_TRUE(formula.Create(QString(), solvehost::WS_CHILD | solvehost::WS_VISIBLE, QRect(380, 240, 300, 40),
                               &window, 1001));
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    formula.ShowToolsDlg("");
    int palettes = 0;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->isVisible() && shown->windowType() == Qt::Tool) {
            ++palettes;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            EXPECT_TRUE(testsupport::WholeOnScreen(*shown));
            EXPECT_GT(shown->frameGeometry().bottom(), available.center().y());
        }
    }
    EXPECT_GE(palettes, 1);
    formula.HideToolsDlg("");
    testsupport::resetHives();
}

}  // namespace
}  // namespace stepwell
