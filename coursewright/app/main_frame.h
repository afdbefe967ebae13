#pragma once
// The lesson constructor's main window: the chapter view in the middle,
// docking panes for the library content, the lesson, the pupils and the
// pupils' tasks, the menus built from the language table, the library list,
// full screen, and a close that takes the sibling programs along. It listens
// on its endpoint "Coursewright_tessaly_WindowClassName" from its creation on.
#include <QMainWindow>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "coursewright/pages/notes_store.h"
#include "coursewright/views/lesson_host.h"
#include "coursewright/lessons/lesson_start.h"
#include "coursewright/model/lesson_choice.h"
#include "platform/html/page_setup.h"
#include "platform/message_box.h"

class QAction;
class QMenu;

namespace platform::ipc {
class Listener;
}
namespace platform::xml {
class Document;
}
namespace shared {
class CDockingPaneBar;
class CPrintHtmlView;
class CSplashScreen;
}  // namespace shared

namespace coursewright {

class CReturnedSetFiler;

class CCoursewrightApp;
class CCoursewrightChapterView;
class CContentFrame;
class CContentView;
class CLessonFrame;
class CLessonView;
class CPupilDlg;
class CTasksDlg;
struct PupilRow;
class CPupilNetListener;

class CCoursewrightMainFrame : public QMainWindow {
public:
    static constexpr int kMinimumWidth = 750;
    static constexpr int kMinimumHeight = 550;
    static constexpr int kContentBarId = 101;
    static constexpr int kLessonBarId = 101;
    static constexpr int kPupilDialogId = 147;
    static constexpr int kTasksDialogId = 137;
    static constexpr int kSplashBitmapId = 163;

    explicit CCoursewrightMainFrame(const CCoursewrightApp& app);
    // A frame over an install root of the caller's choice (tests).
    explicit CCoursewrightMainFrame(std::string installRoot);
    ~CCoursewrightMainFrame() override;

    // Builds the views, the panes and the menus behind the splash screen and
    // loads the libraries; -1 when the chapter view cannot be made.
    int OnCreate();

    platform::MessageAnswer DoMessageBox(const std::string& text,
                                         platform::MessageButtons buttons = platform::MessageButtons::Ok);

    // A text a sibling program delivered (the filing of received tasks
    // takes it from here).
    void OnCopyData(std::uint32_t code, std::string text);
    const std::string& LastCopyData() const { return m_copyData; }

    // The libraries (library_list.cpp): biblio.xml, biblio.xslt and
    // lesson.xslt in the temporary folder, then the views refreshed; a
    // failure says "erXmlDoc".
    void LoadLibraries();
    // Throws platform::xml::Error.
    void BuildLibraryList();
    void RefreshViews();
    std::string GetStartPageUrl() const;
    void CreateTempFolders();

    void SetLessonMode(int mode);
    int LessonMode() const { return m_lessonMode; }

    // ---- The lesson being built (lesson_cycle.cpp) and held (lesson_run.cpp) ----
    // Asks to save a changed lesson: false when the teacher cancels, or
    // answers Yes and the save does not end with OK.
    bool QuestionSaveLesson();
    // Opens a saved lesson into the lesson document and the lesson view once
    // QuestionSaveLesson agrees (still true when it refuses: nothing changes);
    // false when the file does not load or its root is not LESSON.
    bool OpenLesson(const std::string& path);
    // The lesson-changed flag ("lesson unsaved"): set by a new lesson and
    // every change, cleared by a save that ends with OK and by OpenLesson.
    void SetLessonChanged(bool changed) { m_lessonChanged = changed; }
    bool IsLessonChanged() const { return m_lessonChanged; }
    // The file the lesson's edits go to: its working file (curlesson.xml)
    // or, opened and not yet edited, its own file.
    const std::string& CurrentLessonPath() const { return m_currentLessonPath; }
    // Where the lesson was last saved or opened from.
    const std::string& SavedLessonPath() const { return m_savedLessonPath; }
    // The open lesson's file in the library: where it was saved or opened
    // from, else its working file.
    const std::string& LessonFile() const { return m_savedLessonPath.empty() ? m_currentLessonPath : m_savedLessonPath; }
    // That file was deleted: the lesson is saved anew; a working file stays.
    void ForgetLessonFile();
    // The lesson being built (curlesson.xml) or opened; null before the first.
    platform::xml::Document* LessonDocument() const { return m_lessonDocument.get(); }
    void OnNewLesson();
    void OnSaveLesson();
    void OnStartLesson();
    void OnEndLesson();
    // False when the teacher declines to end the lesson.
    bool EndLesson();
    // stopped true: start and the modes usable, end greyed; false the reverse.
    void EnableLessonCommands(bool stopped);
    // Sends a pupil its lesson's task files (command 3 each): the first at
    // once, the others kLessonFileSpacingMs apart from a timer of that
    // pupil's, so the window goes on meanwhile; dropped when the lesson ends.
    void SendLessonFiles(const std::string& address, std::vector<TaskFileSend> files);
    static constexpr int kLessonFileSpacingMs = 500;
    // Tasks from sibling programs (received_tasks.cpp): a received text filed
    // into its library, or written back to the file it came from.
    void OnTaskArrived();
    void AddTaskToLibrary(const std::string& folder, const std::string& text, const std::string& caption);

    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }

    // Command handlers (commands.cpp).
    void OnViewLesson();
    void OnViewContent();
    void OnViewPupils();
    void OnViewTasks();
    void OnBack();
    void OnForward();
    void OnRefresh();
    void OnPrintPreview();
    void OnFullScreen();
    void OnAbout();
    void OnLessonPlanning();
    void OnDictionary();
    void OnMethodicalNotes();
    void OnUserManual();
    void OnRunCurvance();
    void OnRunStepwell();
    void OnRunReckonry();
    void OnRunSumwright();
    // The ticks of the pane and full-screen items, as the menus show them.
    void UpdateCommandUI();

    // Enables or greys a menu item.
    void EnableCommand(int id, bool enable);
    // The command's action; null for an id the frame does not carry.
    QAction* action(int id) const;
    std::string GetCurrentUrl() const;

    const std::string& InstallRoot() const { return m_installRoot; }
    const std::string& TempFolder() const { return m_tempFolder; }
    CCoursewrightChapterView* chapterView() const { return m_chapterView; }
    CContentView* contentView() const;
    CLessonView* lessonView() const;
    shared::CDockingPaneBar* contentBar() const { return m_contentBar; }
    shared::CDockingPaneBar* lessonBar() const { return m_lessonBar; }
    shared::CDockingPaneBar* pupilBar() const { return m_pupilBar; }
    shared::CDockingPaneBar* tasksBar() const { return m_tasksBar; }
    // The print window, made at the first print or preview.
    shared::CPrintHtmlView* printView() const { return m_printView.get(); }
    const std::vector<QMenu*>& menus() const { return m_menus; }
    QMenu* modeMenu() const { return m_modeMenu; }
    // The splash screen's status texts, in the order shown.
    const std::vector<std::string>& splashStatuses() const { return m_splashStatuses; }

    // The lesson and library panes' item commands (frame_pages.cpp): what
    // they reach of the lesson being built.
    void SetLessonHost(const LessonHost& host);
    // The frame's own lesson: its document, changed flag and path.
    LessonHost OwnLessonHost();
    // The teacher's notes on pages (frame_pages.cpp): the teacher folder's
    // notes.xml, loaded with the frame and saved at each change; a store
    // that cannot be written says so and keeps the note for this session.
    void LoadNotes();
    bool AddPageNote(const std::string& pagePath, const std::string& anchorTag, int anchorIndex, int kind,
                     const std::string& description);
    bool RemovePageNote(const std::string& pagePath, const std::string& anchorTag, int anchorIndex);
    std::vector<PageNote> GetPageNotes(const std::string& pagePath) const;
    bool HasNote(const std::string& pagePath, const std::string& anchorTag, int anchorIndex) const;
    const CNotesStore& Notes() const { return m_notes; }
    // ---- the pupil network (main_frame_net.cpp) ----
    // The pupil server: one listening socket on port "27005" whose accepted
    // connections report to the frame. Watcher threads only cut messages
    // and queue them with the connection events to this thread, in order.
    bool InitNetwork();
    bool StartServer();
    // Closes the server and every pupil connection (the frame's close).
    void CloseNetwork();
    bool IsServerRunning() const;
    // The pupil connections the server still holds (closed ones until dropped).
    std::size_t ServerConnectionCount() const;
    // The pupil connections whose incoming messages are being put together.
    std::size_t ServerStreamCount() const;
    // Writes a message to the open connection of that peer name (letter
    // case ignored), off the window's thread: queued, the text moved in when
    // the caller is done with it. One that does not go out within 5 s is
    // closed and its row greyed. Nothing for a pupil who is not connected.
    void SendToPupil(const std::string& peerName, std::string message);
    void OnPupilConnection(const std::string& peerName, bool connected);
    // A whole message from a pupil (UTF-8): the command switch.
    void ParseNetMessage(const std::string& peerName, const std::string& message);
    // Lesson navigation mirrored to the pupils (the chapter view queues it
    // with PostLessonAction); only while a lesson runs, never in mode 2.
    void OnLessonAction(const std::string& target, bool scriptLink);
    void PostLessonAction(std::string target, bool scriptLink);
    // A returned task set's payload (command 5), filed (main_frame_tasks.cpp).
    void OnPupilTasks(const std::string& text);
    void SetLessonRunning(bool running) { m_lessonRunning = running; }
    bool IsLessonRunning() const { return m_lessonRunning; }
    int GetPupilCount() const;
    CPupilDlg* pupilDlg() const { return m_pupilDlg; }
    // The pupil list (creation makes it for its pane; tests without panes).
    void CreatePupilPane();
    // Creation's step 4: InitNetwork and StartServer, a failure told by
    // "netInitFailed" or "netSrvFailed"; the program runs on without them.
    void StartPupilServer();
    // The lesson selection (choose_lesson.cpp): the chosen lesson or page.
    std::optional<ChosenLesson> ChooseLesson();

    // ---- the pupils' task sets (main_frame_tasks.cpp) ----
    // The tasks pane (creation makes it for its bar; tests without panes).
    CTasksDlg* CreateTasksPane();
    CTasksDlg* tasksDlg() const { return m_tasksDlg; }
    // A task of a lesson page (its element's XML and the page's task-book
    // file path) added to the tasks pane; "errorSendingTask" when the text
    // holds no element.
    void AddTaskToTasksPane(const std::string& taskXml, const std::string& file);
    // The tasks pane's command 32876: the ticked tasks to the ticked,
    // connected pupils as one named set, recorded in themes.xml.
    void SendTasksToPupils();
    // Command 32889: command 6 with the chosen set's ID to the ticked,
    // connected pupils.
    void OnGetSolution();
    // Hands a task to the sibling program of `programKind` with `code`
    // (starting it when it does not run), for a page's task link. A user
    // hive that cannot be read or written is named to the teacher with what
    // to do and nothing is started (the program would refuse it); a program
    // that does not take the task is told once. While one start waits, a
    // second is not begun: nothing starts programs in a loop.
    bool LaunchTaskProgram(int programKind, int code, const std::string& text);
    // Files a pupil's returned set under the frame's lock, one set at a
    // time; a failure shows "erLoadFile" (one network box at a time) with
    // the file in the teacher's data folder that keeps the set; the views
    // are refreshed. `peerName` names the pupil in netlog.log.
    void OnPupilTasks(const std::string& text, const std::string& peerName);
    // Tests fix the random generator's seed of the sendings.
    void SetTaskSeed(std::optional<unsigned> seed) { m_taskSeed = seed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Close steps: false keeps the frame open.
    bool OnClose();
    void BuildMenuBar();
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, int id, const char* key, const QString& text = {});
    void CreatePanes();
    void SetSplashStatus(shared::CSplashScreen& splash, const char* key);
    void ToggleBar(shared::CDockingPaneBar* bar);
    void StartTool(const char* program);

    std::string m_installRoot;
    std::string m_tempFolder;
    CCoursewrightChapterView* m_chapterView = nullptr;
    CContentFrame* m_contentFrame = nullptr;
    CLessonFrame* m_lessonFrame = nullptr;
    shared::CDockingPaneBar* m_contentBar = nullptr;
    shared::CDockingPaneBar* m_lessonBar = nullptr;
    shared::CDockingPaneBar* m_pupilBar = nullptr;
    shared::CDockingPaneBar* m_tasksBar = nullptr;
    std::unique_ptr<shared::CPrintHtmlView> m_printView;
    // The user's printed header and footer found at start, written back when
    // the frame closes (the frame prints its own while it runs).
    std::optional<platform::html::PageSetup> m_savedPageSetup;
    void SetOwnPageSetup();
    void RestorePageSetup();
    std::string m_copyData;
    bool m_fullScreen = false;
    int m_lessonMode = 3;
    std::map<int, QAction*> m_actions;
    std::vector<QMenu*> m_menus;
    QMenu* m_modeMenu = nullptr;
    std::vector<std::string> m_splashStatuses;
    std::unique_ptr<platform::ipc::Listener> m_listener;
    CNotesStore m_notes;

    // The pupils' task sets.
    std::vector<PupilRow> PupilRowsForTasks() const;
    CTasksDlg* m_tasksDlg = nullptr;
    std::mutex m_tasksMutex;
    std::optional<unsigned> m_taskSeed;
    bool m_refreshPending = false;
    bool m_launching = false;  // a task link's program is being started
    // Returned sets are filed in batches: toc.xml stays loaded while sets
    // arrive and is written once the window's events come round
    // (FlushReturnedSets); the sets filed since are kept until then, so a
    // toc.xml that cannot be written loses none of them.
    void FlushReturnedSets();
    // Keeps the sets in the teacher's data folder and tells the teacher
    // `error` with where they are (one network box at a time).
    void KeepUnfiledSets(const std::string& error, const std::vector<std::pair<std::string, std::string>>& sets);
    std::unique_ptr<CReturnedSetFiler> m_setFiler;
    std::string m_setFilerToc;  // the toc.xml the filer files into
    std::vector<std::pair<std::string, std::string>> m_unflushedSets;  // peer, payload
    bool m_setFlushPending = false;

    // The pupil network and the pupil list.
    void OnNetworkMessageBox(const std::string& peerName, long long command);
    // Shows a pupil's network fault unless a box is open or that connection's
    // fault was shown already: false when it was not shown.
    bool TellNetworkFault(const std::string& peerName, const std::string& text);
    friend class CPupilNetListener;
    CPupilDlg* m_pupilDlg = nullptr;
    std::unique_ptr<CPupilNetListener> m_net;
    bool m_lessonRunning = false;
    // The last page reference mirrored to the pupils in this lesson: the
    // same page reported again before another navigation (a load still
    // under way when the lesson's own navigation to it began) goes once.
    std::string m_lastLessonHref;
    // What the pupils' computers were sent in this lesson, for a pupil who
    // comes back: each row's start (command 4 and the command 3 files) by
    // its address in lower case, and the group's last page reference with
    // the script links followed on it since.
    std::map<std::string, PupilLessonSend> m_lessonStarts;
    std::vector<std::string> m_lessonNavigation;
    // A pupil who reconnects while a lesson runs is sent its row's start
    // again and, in the group, the navigation.
    void ResumeLesson(int row, const std::string& peerName);
    bool m_netBoxOpen = false;
    // Connections (peer names in lower case) whose network fault was shown.
    std::set<std::string> m_netReported;

    // The lesson being built and its life cycle.
    std::string m_currentLessonPath;
    std::string m_savedLessonPath;
    bool m_lessonChanged = false;
    std::unique_ptr<platform::xml::Document> m_lessonDocument;
    // Shows the save dialog over the lesson; true when it ended with OK.
    bool SaveLesson();
    // Received tasks waiting to be filed, one at a time.
    std::deque<std::pair<std::uint32_t, std::string>> m_arrivedTasks;
    bool m_filingTask = false;
    // The lesson held with the pupils (lesson_run.cpp): each pupil's task
    // files still to go, and what the teacher's screen showed before.
    struct LessonFileQueue;
    std::vector<std::shared_ptr<LessonFileQueue>> m_lessonFileQueues;
    // Drops what is still queued for that pupil (letter case ignored).
    void DropLessonFiles(const std::string& address);
    std::string m_lessonViewBefore;
    std::string m_chapterViewBefore;
    bool m_contentBarBefore = false;
    bool m_lessonBarBefore = false;
};

}  // namespace coursewright
