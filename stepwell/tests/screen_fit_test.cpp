// Stepwell's dialogs on a 1024 x 768 screen, shown as the program shows them
// (every window kept on the screen from the start), with the real formula
// control: each opens whole inside the available area, wide enough for its
// title to read whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/com/com.h"
#include "shared/language.h"
#include "shared/widgets/screen_fit.h"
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

}  // namespace
}  // namespace stepwell
