// Curvance's window on a 1024 x 768 screen, shown as the program shows it
// (every window kept on the screen from the start): maximized and restored,
// empty and over a graph task and a number-axis task of the sample module,
// it lies whole inside the available area with its title whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "curvance/app/main_frame.h"
#include "platform/com/com.h"
#include "platform/message_box.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/widgets/screen_fit.h"
#include "testsupport/screen_fit_check.h"
#include "testsupport/temp_dir.h"

namespace curvance {
namespace {

std::string page(const std::string& file)
{
    const std::string path = std::string(SAMPLE_MODULE) + "/lang/ua/" + file;
    platform::xml::Document document = platform::xml::Document::loadFile(path);
    document.root()->setAttribute("location", path);
    return document.xml();
}

TEST(CurvanceOnTheScreen, TheWindowOpensWholeWithEveryKindOfPage)
{
    testsupport::resetHives();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
    const auto absolute = [](const char* path) { return std::filesystem::absolute(path).lexically_normal().string(); };
    ASSERT_EQ(platform::com::registerLibrary(absolute(PLOTWISE_LIBRARY)), platform::S_OK);
    ASSERT_EQ(platform::com::registerLibrary(absolute(TICKRULE_LIBRARY)), platform::S_OK);
    ASSERT_TRUE(shared::LoadLanguageFile(LANGUAGE_FILE));
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    shared::KeepWindowsOnScreen();
    const struct {
        const char* name;
        int code;
        const char* file;
    } pages[] = {
        {"empty plane", 0, nullptr},
        {"graph task", 4, "textbook/tasks/graph_task_quadratic.xml"},
        {"number-axis task", 5, "taskbook/tasks/axis_task_linear.xml"},
    };
    for (const auto& p : pages) {
        for (const bool maximized : {true, false}) {
            SCOPED_TRACE(std::string(p.name) + (maximized ? ", maximized" : ", restored"));
            CCurvanceMainFrame frame;
            ASSERT_TRUE(frame.OnCreate());
            if (p.file)
                frame.OpenTask(p.code, page(p.file));
            if (maximized)
                frame.showMaximized();
            else
                frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::WholeOnScreen(frame));
        }
    }
    EXPECT_TRUE(messages.messages.empty());
    platform::setMessageRecorder(nullptr);
    testsupport::resetHives();
}

}  // namespace
}  // namespace curvance
