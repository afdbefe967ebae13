// The pupil's program on a 1024 x 768 screen, its windows shown as the
// program shows them (every window kept on the screen from the start): the
// login dialog and the window, maximized and restored, open whole inside the
// available area with their titles whole.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <string>

#include "shared/language.h"
#include "shared/widgets/screen_fit.h"
#include "testsupport/screen_fit_check.h"
#include "testsupport/temp_dir.h"
#include "tutelary/app/login_dlg.h"
#include "tutelary/app/main_wnd.h"
#include "tutelary/model/pupil_session.h"
#include "tutelary/model/pupil_store.h"

namespace tutelary {
namespace {

using namespace std::chrono_literals;

TEST(TutelaryOnTheScreen, TheLoginAndTheWindowOpenWhole)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
    ASSERT_TRUE(shared::LoadLanguageFile(TUTELARY_LNG));
    shared::KeepWindowsOnScreen();
    {
        CPupilLoginDlg login;
        EXPECT_TRUE(testsupport::OpensWholeOnScreen(login));
    }
    testsupport::TempDir dir;
    CPupilStore store(dir.path() + "pupil/");
    CPupilSession session(store, "7-А", "Мар'яна Коваль", SessionOptions{"127.0.0.1", 1, "127.0.0.2", 100ms, 2000ms});
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "restored");
        CTutelaryMainWnd window(dir.path() + "root/", store, session);
        if (maximized)
            window.showMaximized();
        else
            window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(testsupport::WholeOnScreen(window));
    }
}

}  // namespace
}  // namespace tutelary
