// The frame and the program started without their controls, language file,
// login or kernel: what the pupil reads and what goes to the error stream.
#include "stepwell/tests/main_frame_fixture.h"

namespace stepwell::test {
namespace {

// A control that is not installed: the pupil reads the program's text, the
// developer's goes to the error stream. Without the condition viewer the
// frame is not made; without the guide it is.
TEST(StepwellFrame, MissingControlsAreToldInThePupilsLanguage)
{
    struct Case {
        std::vector<const char*> libraries;
        const char* text;
        const char* error;
        int created;
    };
    const Case cases[] = {
        {{FORMAVEL_LIBRARY}, "Не встановлено переглядач умови задачі: перевірте встановлення.",
         "Condition Viewer not installed", -1},
        {{FORMAVEL_LIBRARY, PREMISCOPE_LIBRARY}, "Не встановлено довідник перетворень: перевірте встановлення.",
         "Guide control not installed", 0},
    };
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::resetHives();
        ASSERT_NO_FATAL_FAILURE(useInstallTree(kStage, {c.libraries.begin(), c.libraries.end()}));
        messages.messages.clear();
        testing::internal::CaptureStderr();
        {
            CStepwellMainFrame frame;
            EXPECT_EQ(frame.OnCreate(), c.created);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(texts(messages), std::vector<std::string>{c.text});
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::setMessageRecorder(nullptr);
    testsupport::resetHives();
}

TEST(StepwellApp, StartWithoutLanguageFileLoginOrConditionViewer)
{
    testsupport::resetHives();
    testsupport::TempDir root;  // an install root without language files or components
    ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", root.path()), 0);
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    const std::filesystem::path folder = std::filesystem::current_path();
    {
        CStepwellApp app;
        EXPECT_EQ(app.InitInstance(), 0);  // no login: the message, then the end
    }
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, "Не вдалося завантажити мовний файл " + root.path() +
                                             "kernel/data/lang/ua/stepwell.lng. Перевірте встановлення програми.");
    EXPECT_EQ(messages.messages[0].caption, "Stepwell");
    EXPECT_EQ(messages.messages[0].parent, nullptr);
    EXPECT_EQ(messages.messages[1].text, shared::GetLangString("needPerson"));
    EXPECT_EQ(messages.messages[1].icon, platform::MessageIcon::Warning);
    // The start put Qt's own texts into Ukrainian: the standard buttons of
    // the program's boxes read so.
    EXPECT_THAT(platform::test::shownButtonTexts(platform::MessageButtons::YesNoCancel),
                testing::UnorderedElementsAre("Так", "Ні", "Скасувати"));
    // The box the pupil meets first, "needPerson", has one button: not Qt's "OK".
    EXPECT_EQ(platform::test::shownButtonTexts(platform::MessageButtons::Ok), std::vector<std::string>{"Гаразд"});

    // Logged in, but no condition viewer: its message in the words held in
    // code (no language file), and the program ends.
    messages.messages.clear();
    ASSERT_EQ(shared::CSettings::Instance().SetUserPersonified(true), 0);
    std::filesystem::create_directories(root.path() + "kernel/bin");
    {
        CStepwellApp app;
        EXPECT_EQ(app.InitInstance(), 1);
        EXPECT_EQ(app.frame(), nullptr);
    }
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root.path() + "kernel/bin"));
    std::filesystem::current_path(folder);
    ASSERT_GE(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages.back().text, "Не встановлено переглядач умови задачі: перевірте встановлення.");

    // With its controls but no kernel: the pupil reads the program's text,
    // the developer's goes to the error stream, and the window opens.
    messages.messages.clear();
    ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(FORMAVEL_LIBRARY).string()), platform::S_OK);
    ASSERT_EQ(platform::com::registerLibrary(std::filesystem::absolute(PREMISCOPE_LIBRARY).string()), platform::S_OK);
    std::filesystem::create_directories(root.path() + "kernel/data/lang/ua");
    std::filesystem::copy_file(kStage + "kernel/data/lang/ua/stepwell.lng", root.path() + "kernel/data/lang/ua/stepwell.lng");
    {
        CStepwellApp app;
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.InitInstance(), std::nullopt);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(app.frame(), nullptr);
        EXPECT_THAT(texts(messages), testing::Contains("Сервер обчислень не запущено: перевірте встановлення."));
        EXPECT_NE(errors.find("CKernelFuncMgr::m_pSolveKernel->initClew error"), std::string::npos) << errors;
    }
    std::filesystem::current_path(folder);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::setMessageRecorder(nullptr);
    testsupport::resetHives();
}

}  // namespace
}  // namespace stepwell::test
