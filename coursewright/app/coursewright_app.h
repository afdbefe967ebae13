#pragma once
// The application object of the lesson constructor: one copy per user, never
// beside the lesson player; the language table, the teacher's login, the
// teacher's task-book sheet, then the main frame. While it runs the user is a
// teacher; at its end a pupil who is not logged in.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_box.h"

class QWidget;

namespace platform::ipc {
class NamedMutex;
}

namespace coursewright {

class CCoursewrightMainFrame;

// A message box captioned "messageTitle": a question mark for Yes/No and
// Retry/Cancel, else an exclamation mark (an error box too), modal to `owner`.
platform::MessageAnswer ShowProgramMessage(const std::string& text, platform::MessageButtons buttons,
                                           QWidget* owner);

inline constexpr const char* kInstanceMutexName = "APP_COURSEWRIGHT_KVT_V1";
inline constexpr const char* kPlayerMutexName = "APP_TUTELARY_KVT_V1";
inline constexpr const char* kWindowClassName = "Coursewright_tessaly_WindowClassName";
inline constexpr const char* kTeachersFolder = "users/teachers";
inline constexpr const char* kClassPrefix = "class_";
inline constexpr const char* kLanguageNotLoadedText = "Error loading language library.\nApplication will be terminated.";
inline constexpr const char* kSeriousErrorText = "Serious error.\nApplication will be terminated.";

// The desktop session's end (SIGTERM, SIGHUP: a logout, a shutdown) ends
// the program through the event loop as a close would end it: open dialogs
// are rejected, the loop quits, and the frame's end gives the user's own
// page setup back and lists the sets still being filed. Called once, in
// main, after the QApplication is made.
void EndOnSessionSignals();

class CCoursewrightApp {
public:
    CCoursewrightApp();
    // Records the user as a pupil who is not logged in, unless start-up was
    // refused before the login (the running copy's user stays).
    virtual ~CCoursewrightApp();
    CCoursewrightApp(const CCoursewrightApp&) = delete;
    CCoursewrightApp& operator=(const CCoursewrightApp&) = delete;

    // The one application object, while it exists.
    static CCoursewrightApp* Instance();

    // None while the frame runs; the exit status when start-up ends the program.
    std::optional<int> InitInstance();

    // Every message box of the program: caption "messageTitle", a question
    // mark for Yes/No and Retry/Cancel, else an exclamation mark; owned by
    // the main frame when there is one, else the language table is loaded
    // again for the caption.
    platform::MessageAnswer DoMessageBox(const std::string& text,
                                         platform::MessageButtons buttons = platform::MessageButtons::Ok);

    // The install root ("/" at the end) and the teacher's working folder
    // (WorkFolder(), never in the install tree).
    const std::string& InstallRoot() const { return m_installRoot; }
    const std::string& TempFolder() const { return m_tempFolder; }
    CCoursewrightMainFrame* Frame() const { return m_frame.get(); }

protected:
    // The start after the one-copy check; InitInstance reports what it
    // throws. Virtual so that a test can make it fail.
    virtual std::optional<int> StartUp();

private:

    std::unique_ptr<platform::ipc::NamedMutex> m_instanceMutex;
    std::unique_ptr<CCoursewrightMainFrame> m_frame;
    std::string m_installRoot;
    std::string m_tempFolder;
    bool m_resetAtExit = false;
};

}  // namespace coursewright
