// Coursewright's dialogs on a 1024 x 768 screen, shown as the program shows
// them (every window kept on the screen from the start): each opens whole
// inside the available area, wide enough for its title to read whole.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

#include "coursewright/app/about_dlg.h"
#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/app/personification.h"
#include "coursewright/app/task_dialogs.h"
#include "shared/language.h"
#include "shared/widgets/screen_fit.h"
#include "testsupport/screen_fit_check.h"

namespace coursewright {
namespace {

TEST(CoursewrightOnTheScreen, EveryDialogOpensWholeWithItsTitle)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    shared::KeepWindowsOnScreen();
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        bool modal;
    } cases[] = {
        {"new lesson (133)", [] { return std::make_unique<CNewLessonDlg>(); }, true},
        {"lesson number of the save (1333)", [] { return std::make_unique<CSNewLessonDlg>(nullptr, true); }, true},
        {"task number of the save (1333)", [] { return std::make_unique<CSNewLessonDlg>(nullptr, false); }, true},
        {"tasks to the pupils (159)", [] { return std::make_unique<CTaskNameDlg>(); }, true},
        {"a set to receive (166)", [] { return std::make_unique<SelectThemeDLG>("/nonexistent/themes.xml"); }, true},
        {"about", [] { return std::make_unique<CAboutDlg>(); }, true},
        {"teacher's login (135)", [] { return std::make_unique<CPersonification>(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        EXPECT_TRUE(testsupport::OpensWholeOnScreen(*dialog, c.modal));
    }
}

}  // namespace
}  // namespace coursewright
