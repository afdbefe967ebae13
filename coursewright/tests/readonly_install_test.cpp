// A school's install: a copy of the installed tree in a folder named with
// Cyrillic letters, blanks, a comma and the words the pages route on, owned
// by root and read-only for its users, the teachers' library alone writable
// for the teachers' group with setgid folders (as tools/school-setup.sh
// leaves it). Run as root, the case runs itself again as the unprivileged
// "nobody" (setpriv, its group standing for the teachers'); run as another
// user, it works over the copy made read-only directly. As that user:
// Coursewright logs a teacher in, shows the libraries and a task book page
// through the teacher's sheet, saves a lesson, sends a task to a simulated
// pupil and files the set it returns; a print preview opens. The installed
// programs, driven through Qt's VNC platform as a pupil's hands would:
// Stepwell opens a task, has the kernel check the pupil's own step and saves
// the work into the pupil's own folder; Reckonry's guide opens its animation
// window over the page it writes into the user's page folder; Rivodadi checks
// typed answers with the kernel and lights them. Afterwards the tree is byte
// for byte as installed but for the teachers' library, and the logs lie in
// the user's folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/content_view.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/launcher.h"
#include "shared/print/print_html_view.h"
#include "shared/programs.h"
#include "shared/settings.h"
#include "shared/widgets/xlist_ctrl.h"
#include "stepwell/model/received_task.h"
#include "stepwell/model/solution_xml.h"
#include "testsupport/remote_viewer.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using testsupport::countPixels;

namespace fs = std::filesystem;
namespace xml = platform::xml;
using namespace std::chrono_literals;
using test::answerNewLesson;
using test::saveIntoNewTheme;
using test::waitFor;

// Set in the run as the unprivileged user: the copy's root.
constexpr const char* kUserRunVariable = "TESSALY_READONLY_ROOT";
constexpr const char* kTeachers = "users/teachers";

// Every entry below `root` but the teachers' library: kind, mode and, for a
// file, its bytes; for a link, its target.
std::map<std::string, std::string> manifest(const std::string& root)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string relative = fs::path(it->path()).lexically_relative(root).string();
        if (relative == kTeachers) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":";
        if (it->is_symlink())
            text += fs::read_symlink(it->path(), error).string();
        else if (it->is_regular_file())
            text += testsupport::readFile(it->path().string());
        entries.emplace(relative, std::move(text));
    }
    return entries;
}

// The modes of `folder` and every entry below it (links left alone): `remove`
// taken away, `add` given, and `folderAdd` given to folders too.
void changeModes(const std::string& folder, mode_t remove, mode_t add, mode_t folderAdd)
{
    const auto apply = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            return;
        mode_t mode = (info.st_mode & 07777 & ~remove) | add;
        if (S_ISDIR(info.st_mode))
            mode |= folderAdd;
        ::chmod(path.c_str(), mode);
    };
    apply(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        apply(entry.path());
}

QVariant eval(platform::html::HtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.webView()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return result;
}

// Answers the next modal dialog of type T once it shows.
template <typename T>
void whenShown(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// An installed program as the user starts it (on Qt's VNC platform at
// `vncPort` when one is given); ended at the end.
class Program {
public:
    Program(const std::string& path, const QStringList& arguments, int vncPort = 0)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (vncPort) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:size=1024x768:port=%1").arg(vncPort));
            m_process.setProcessEnvironment(environment);
        }
        m_process.start(QString::fromStdString(path), arguments);
    }
    ~Program()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// Ends the processes of the program file `path` (the copy's own, so only
// this test's): one a program started by itself, as Stepwell starts the
// lesson player to hand a save to, outlives the test otherwise.
void endProcessesOf(const std::string& path)
{
    std::error_code error;
    const fs::path program = fs::canonical(path, error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) == program && !unreadable)
            ::kill(std::stoi(name), SIGKILL);
    }
}

bool dark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }
bool litGreen(QColor c) { return c.green() > 150 && c.red() < 100 && c.blue() < 120; }
bool litRed(QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }

// Waits, with events running, until at least `least` pixels of `part` of the
// screen pass `test`; false (and the screen left in /tmp as
// readonly_install_`name`.png, where any user may write) when they do not in time.
bool waitForScreen(testsupport::RemoteViewer& viewer, const std::string& name, const QRect& part,
                   const std::function<bool(QColor)>& test, int least, int milliseconds = 30000)
{
    QImage screen;
    if (waitFor([&] {
            screen = viewer.capture();
            return !screen.isNull() && countPixels(screen, part, test) >= least;
        }, milliseconds))
        return true;
    screen.save(QString::fromStdString("/tmp/readonly_install_" + name + ".png"));
    return false;
}

// What the user does, over the read-only copy at `root`.
void useTheSuite(const std::string& root)
{
    ::setenv("TESSALY_MACHINE_HIVE", (root + "kernel/data/machine.ini").c_str(), 1);
    const std::string messageLog = testsupport::sandboxPath() + "program_messages.log";
    ::setenv("TESSALY_MESSAGE_LOG", messageLog.c_str(), 1);
    const shared::CSettings& settings = shared::CSettings::Instance();
    ASSERT_EQ(settings.GetInstallPath(), root);
    ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng"));
    ASSERT_FALSE(platform::paths::folderWritable(root + "kernel/bin")) << "the copy is not read-only";

    // The teacher logs in: the teacher's folders in the writable library.
    CTeacherUsers users(root, "users\\teachers");
    users.Load();
    ASSERT_TRUE(users.Login("Алгебра", "Вчитель Тест").refusal.empty());
    endProcessesOf(root + "kernel/bin/Tutelary");
    settings.SetTeacher();
    const std::string teacher = root + "users/teachers/Алгебра/Вчитель Тест/";
    ASSERT_TRUE(fs::is_directory(teacher + "blessons/tessaly/libalgt/kr"));

    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
        const std::string dotted = platform::net::dottedAddress(address);
        name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
        return 0;
    });
    auto frame = std::make_unique<CCoursewrightMainFrame>(root);
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(frame->IsServerRunning());

    // The libraries, from the user's working folder.
    CContentView& content = *frame->contentView();
    EXPECT_TRUE(waitFor(
        [&] { return eval(content, QStringLiteral("document.querySelectorAll('details.library').length")).toInt() == 7; },
        30000));
    EXPECT_TRUE(fs::exists(WorkFolder() + "biblio.xml"));
    // A task book page through the teacher's sheet: each task can be given
    // to the pupils.
    const std::string page = root + "modules/tessaly/lang/ua/taskbook/doc/linear.xml";
    frame->chapterView()->Navigate2(page);
    EXPECT_TRUE(waitFor(
        [&] {
            return eval(*frame->chapterView(),
                        QStringLiteral("document.querySelectorAll('a[href*=\"sendTask,AddToPupils,\"]').length"))
                       .toInt() > 0;
        },
        30000));

    // A new lesson, saved into the teacher's library.
    answerNewLesson(QStringLiteral("1"), QStringLiteral("Лінійні рівняння"));
    frame->OnNewLesson();
    EXPECT_EQ(frame->CurrentLessonPath(), WorkFolder() + kCurrentLessonFile);
    EXPECT_TRUE(fs::exists(WorkFolder() + kCurrentLessonFile));
    saveIntoNewTheme(QStringLiteral("1"));
    frame->OnSaveLesson();
    EXPECT_EQ(frame->SavedLessonPath(), teacher + "blessons/tessaly/lesson_1.xml");
    EXPECT_TRUE(fs::exists(teacher + "blessons/tessaly/lesson_1.xml"));

    // A task sent to a simulated pupil, the set it returns filed.
    pupil_sim::PupilScript script;
    script.localAddress = "127.0.0.2";
    script.className = "7-А";
    script.name = "Учень 2";
    pupil_sim::CSimulatedPupil pupil(script);
    ASSERT_TRUE(pupil.Connect("127.0.0.1", 27005)) << pupil.LastError();
    CPupilDlg& list = *frame->pupilDlg();
    ASSERT_TRUE(waitFor([&] { return list.GetPupilCount() == 1 && list.GetPupilText(0, CPupilDlg::ColName) == "Учень 2"; }));
    list.SetPupilCheck(0, CPupilDlg::ColCheck, 1);
    pupil.SetSetHandler([&pupil](const pupil_sim::TaskSet& set) { pupil.SetAnswer(set.id, set.tasks); });
    const xml::Document book = xml::Document::loadFile(page);
    frame->AddTaskToTasksPane(xml::selectSingle(book.node(), "//TASK")->xml(), "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    ASSERT_NE(frame->tasksDlg(), nullptr);
    frame->tasksDlg()->list()->SetCheckbox(0, 0, 1);
    whenShown<CTaskNameDlg>([](CTaskNameDlg& dialog) {
        dialog.SetName("Контрольна");
        dialog.accept();
    });
    messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
    frame->SendTasksToPupils();
    messages.answers.clear();
    ASSERT_TRUE(waitFor([&] { return pupil.Received().size() == 2; }));
    // Nothing said but the sending's own question and its end.
    for (const platform::MessageRecord& record : messages.messages)
        EXPECT_TRUE(record.buttons != platform::MessageButtons::Ok || record.text == "Задачі відіслано.")
            << record.text;
    messages.messages.clear();
    whenShown<SelectThemeDLG>([](SelectThemeDLG& dialog) {
        dialog.list()->setCurrentRow(0);
        dialog.accept();
    });
    frame->OnGetSolution();
    const std::string kr = teacher + "blessons/tessaly/libalgt/kr/";
    EXPECT_TRUE(waitFor([&] {
        const std::string toc = testsupport::readFile(kr + "toc.xml");
        return toc.find("<TASK ") != std::string::npos;
    }));

    // A print preview of a module task.
    shared::CPrintHtmlView print;
    EXPECT_TRUE(print.ShowDocument(root + "modules/tessaly/libalgt/tasks/task_1.xml"));
    EXPECT_TRUE(print.View()->waitForLoad());
    EXPECT_TRUE(fs::exists(shared::CPrintHtmlView::TemporaryPagePath()));

    // The installed Stepwell, shown on Qt's VNC platform, opens a task sent
    // to it; the pupil begins it, right-clicks "=" of the equation, writes
    // their own step "x=2", has the kernel check it and saves with the tool
    // bar's buttons. No lesson player runs: the work is kept in the pupil's
    // own folder, which the program names. Rivodadi opens an exercise. Each
    // starts the kernel, whose log lies in the user's log folder of the program.
    // A pupil at this computer: a teacher's Stepwell would hand its save
    // back to the teacher's program.
    settings.SetUserPersonified(true);
    settings.SetPupil();
    const std::string kept = platform::paths::userDataFolder();
    std::string keptFile;
    {
        const int port = testsupport::freePort();
        ASSERT_GT(port, 0);
        const Program stepwell(root + "kernel/bin/Stepwell", {}, port);
        testsupport::RemoteViewer screen;
        ASSERT_TRUE(screen.connect(port, 30s));
        ASSERT_TRUE(waitFor([] { return platform::ipc::exists("Stepwell_tessaly_WindowClassName", 100ms); }, 30000));
        QWidget sender;
        const std::string task = xml::selectSingle(book.node(), "//TASK")->xml();
        ASSERT_NE(task.find("<mn>2</mn><mo>·</mo><mi>x</mi><mo>+</mo><mn>3</mn><mo>=</mo><mn>7</mn>"), std::string::npos)
            << task;
        EXPECT_TRUE(shared::CProgramLauncher::Instance().Launch(&sender, shared::ProgramKind::Stepwell,
                                                                shared::CopyDataCode::OpenTask, task));
        QTest::qWait(1000);
        // The maximised window on a 1024 x 768 screen: the tool bar's
        // buttons, and the first step's "=" below the task's statement.
        screen.click(163, 40);  // Почати розв'язування
        QTest::qWait(500);
        screen.click(481, 243, testsupport::RemoteViewer::kRight);
        screen.click(225, 40);  // Виконати крок самостійно
        for (const char c : std::string("x=2"))
            screen.key(static_cast<std::uint8_t>(c));
        screen.click(194, 40);  // Перевірити крок
        screen.click(27, 40);   // Зберегти й надіслати
        // Written whole before the program says where it is.
        EXPECT_TRUE(waitFor([&] { return !testsupport::readFile(messageLog).empty(); }, 30000));
        // The pupil's folder (beside the teacher's working folder).
        for (const fs::directory_entry& entry : fs::directory_iterator(kept))
            if (entry.is_regular_file())
                keptFile = entry.path().string();
        EXPECT_TRUE(waitFor(
            [&] { return fs::exists(platform::paths::userStateFolder() + "Stepwell/solution.txt"); }, 30000));
        EXPECT_TRUE(stepwell.running());
    }
    const std::string stepwellMessages = testsupport::readFile(messageLog);

    // Reckonry's guide, shown the same way: the group "Що зробити з умовою"
    // opened by its title, the bulb of its item "Розв'язати", then the
    // extended how-to-do of the box that shows: the animation window over the
    // page the program writes into the user's own page folder.
    {
        const int port = testsupport::freePort();
        ASSERT_GT(port, 0);
        const Program solver(root + "kernel/bin/Reckonry", {}, port);
        testsupport::RemoteViewer screen;
        ASSERT_TRUE(screen.connect(port, 30s));
        // Dark: text. Each region is empty page before the click that fills it.
        const QRect firstItem(395, 155, 170, 35), howToText(230, 185, 150, 50);
        // The guide drawn: its group's title light where the screen was black.
        ASSERT_TRUE(waitForScreen(screen, "reckonry", QRect(390, 130, 235, 20),
                                  [](QColor c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; }, 3000));
        ASSERT_EQ(countPixels(screen.capture(), firstItem, dark), 0);
        screen.click(506, 138);
        ASSERT_TRUE(waitForScreen(screen, "reckonry_group", firstItem, dark, 30));
        ASSERT_EQ(countPixels(screen.capture(), howToText, dark), 0);
        screen.click(579, 169);
        ASSERT_TRUE(waitForScreen(screen, "reckonry_how_to", howToText, dark, 100));
        screen.click(423, 366);  // Докладніше: ...
        // The window (850 x 650 from 87, 59) shows the page: its background
        // where the screen was black beside the main window, the equation.
        const QRect besideTheFrame(650, 520, 280, 180);
        EXPECT_TRUE(waitForScreen(screen, "reckonry_animation", besideTheFrame,
                                  [](QColor c) { return c == QColor(236, 233, 252); },
                                  besideTheFrame.width() * besideTheFrame.height()));
        EXPECT_TRUE(waitForScreen(screen, "reckonry_animation_formula", QRect(440, 222, 150, 40), dark, 50));
        const std::string anim = testsupport::readFile(platform::paths::userCacheFolder() + "Reckonry/anim.xml");
        EXPECT_NE(anim.find("<ANIM file=\"solve\"/>"), std::string::npos) << anim;
        EXPECT_TRUE(solver.running());
    }

    // Rivodadi's exercise 1, shown the same way: three rows drawn from its
    // pool. A wrong answer in each and "Перевірити": every row's red light;
    // then the first row's answer replaced by each solution of the pool in
    // turn, checked each time, until the row's green light is lit.
    {
        ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/exercise.lng"));
        const std::string checked = shared::GetLangString("checkComplete");
        const auto checks = [&] {
            const std::string log = testsupport::readFile(messageLog);
            int n = 0;
            for (std::size_t at = log.find(checked); at != std::string::npos; at = log.find(checked, at + 1))
                ++n;
            return n;
        };
        const int port = testsupport::freePort();
        ASSERT_GT(port, 0);
        const Program drill(root + "kernel/bin/Rivodadi", {"/t:1"}, port);
        testsupport::RemoteViewer screen;
        ASSERT_TRUE(screen.connect(port, 30s));
        // The window on 1024 x 768: row i's answer and its red and green
        // lights 100 pixels below row i - 1's; the example's green lit.
        const auto answer = [](int row) { return QPoint(700, 240 + 100 * row); };
        const auto redLight = [](int row) { return QRect(749, 199 + 100 * row, 12, 12); };
        const auto greenLight = [](int row) { return QRect(749, 251 + 100 * row, 12, 12); };
        ASSERT_TRUE(waitForScreen(screen, "rivodadi", QRect(749, 616, 12, 12), litGreen, 60));
        const auto check = [&] {
            const int before = checks();
            screen.click(489, 516);  // Перевірити
            EXPECT_TRUE(waitFor([&] { return checks() == before + 1; }, 30000)) << testsupport::readFile(messageLog);
        };
        for (int row = 0; row < 3; ++row) {
            screen.click(answer(row));
            screen.type("x=100");
        }
        check();
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(waitForScreen(screen, "rivodadi_wrong", redLight(row), litRed, 60)) << row;
            EXPECT_EQ(countPixels(screen.capture(), greenLight(row), litGreen), 0) << row;
        }
        std::vector<std::string> lit;
        for (const char* solution : {"x=7", "x=-5", "x=13", "x=4", "x=-4", "x=2,5"}) {
            screen.click(answer(0));
            for (int i = 0; i < 6; ++i)
                screen.key(testsupport::RemoteViewer::kBackspace);
            screen.type(solution);
            check();
            QImage shown;
            if (waitFor([&] {
                    shown = screen.capture();
                    return countPixels(shown, greenLight(0), litGreen) > 60;
                }, 3000)) {
                lit.push_back(solution);
                EXPECT_EQ(countPixels(shown, redLight(0), litRed), 0) << solution;
            }
        }
        EXPECT_EQ(lit.size(), 1u) << "the first row lit green for " << lit.size() << " of the pool's solutions";
        if (lit.empty())
            screen.capture().save("/tmp/readonly_install_rivodadi_right.png");
        EXPECT_TRUE(waitFor(
            [&] { return fs::exists(platform::paths::userStateFolder() + "Rivodadi/solution.txt"); }, 30000));
        EXPECT_TRUE(drill.running());
        ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng"));
    }
    endProcessesOf(root + "kernel/bin/Tutelary");
    settings.SetTeacher();
    // The saved work: the task begun, the pupil's step checked right (2).
    ASSERT_FALSE(keptFile.empty()) << testsupport::readFile(messageLog);
    const std::optional<stepwell::ReceivedTask> saved = stepwell::ReadReceivedTask(testsupport::readFile(keptFile));
    ASSERT_TRUE(saved.has_value());
    const std::vector<stepwell::StepRecord> steps = stepwell::ReadSolution(saved->solution);
    ASSERT_EQ(steps.size(), 2u) << saved->solution;
    EXPECT_EQ(steps[1].state, 2) << saved->solution;
    EXPECT_NE(steps[1].formula.find("<mi>x</mi><mo>=</mo><mn>2</mn>"), std::string::npos) << steps[1].formula;
    // The one message: the work not sent, kept in the pupil's folder.
    ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/stepwell.lng"));
    EXPECT_EQ(stepwellMessages,
              shared::GetLangString("messageTitle") + ": " +
                  QString::fromStdString(shared::GetLangString("erTaskNotSent"))
                      .arg(QString::fromStdString(keptFile))
                      .toStdString() +
                  "\n");
    ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng"));
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text;

    frame.reset();
    platform::net::setNameLookup({});
    platform::setMessageRecorder(nullptr);
    // The frame's network log, the user's too.
    EXPECT_TRUE(fs::exists(platform::paths::userLogFolder() + "netlog.log"));
}

TEST(ReadOnlyInstall, EveryProgramWorksForAnUnprivilegedUserAndTheTreeStaysAsInstalled)
{
    if (const char* root = std::getenv(kUserRunVariable)) {
        useTheSuite(root);
        return;
    }
    testsupport::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string root = dir.path() + "Тесалі школа, task chapter consp/";
    fs::copy(TESSALY_INSTALL_ROOT, root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::string hive = root + "kernel/data/machine.ini";
    std::string registered = testsupport::readFile(hive);
    const std::string installed = std::string(TESSALY_INSTALL_ROOT) + "/";
    for (std::size_t at = registered.find(installed); at != std::string::npos;
         at = registered.find(installed, at + root.size()))
        registered.replace(at, installed.size(), root);
    std::ofstream(hive) << registered;

    const bool asRoot = ::geteuid() == 0;
    const bool setpriv = fs::exists("/usr/bin/setpriv") || fs::exists("/bin/setpriv");
    if (asRoot && !setpriv)
        GTEST_SKIP() << "run as root without setpriv: no unprivileged user to run the programs as";
    // The web engine of an unprivileged user keeps its shared memory in
    // /dev/shm, which a machine gives every user (a bare chroot may not).
    struct stat shm {};
    if (asRoot && (::stat("/dev/shm", &shm) != 0 || (shm.st_mode & S_IWOTH) == 0 || (shm.st_mode & S_IXOTH) == 0))
        GTEST_SKIP() << "/dev/shm is not open to every user here: no web page can be shown to an unprivileged user";
    // The unprivileged user runs this test's own program, so every folder
    // above it must be open to others (a clone inside a private folder is not).
    if (asRoot)
        for (fs::path folder = fs::read_symlink("/proc/self/exe").parent_path(); folder != folder.root_path();
             folder = folder.parent_path())
            if (struct stat info {}; ::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
                GTEST_SKIP() << folder << " is not open to other users: the tests cannot be run as an unprivileged user";
    // Read-only for everyone; the teachers' library the group's (nogroup
    // standing for it when run as root), setgid.
    changeModes(root, 0222, 0, 0);
    changeModes(root + kTeachers, 0, 0660, 02070);
    if (asRoot) {
        const std::string teachers = root + kTeachers;
        ASSERT_EQ(::chown(teachers.c_str(), 0, 65534), 0);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(teachers))
            ASSERT_EQ(::lchown(entry.path().c_str(), 0, 65534), 0);
    }
    const std::map<std::string, std::string> before = manifest(root);
    ASSERT_GT(before.count("kernel/bin/Coursewright") + before.count("kernel/data/machine.ini"), 1u);

    if (asRoot) {
        // The same case again as "nobody", in a home of its own.
        const std::string home = dir.path() + "home/";
        fs::create_directories(home + "tmp");
        for (const std::string& folder : {home, home + "tmp"})
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kUserRunVariable, QString::fromStdString(root));
        environment.insert("HOME", QString::fromStdString(home));
        environment.insert("TMPDIR", QString::fromStdString(home + "tmp"));
        // The parent holds the machine's locks for the child.
        environment.remove("TESSALY_TEST_MACHINE_LOCK");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                QString::fromStdString(platform::paths::programFolder() + platform::paths::programName()),
                                "--gtest_filter=ReadOnlyInstall.*"});
        ASSERT_TRUE(child.waitForStarted(10000));
        if (!child.waitForFinished(240000)) {
            child.kill();
            child.waitForFinished(5000);
            ADD_FAILURE() << "still running after 4 minutes:\n" << child.readAll().toStdString();
        }
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    } else {
        useTheSuite(root);
    }

    const std::map<std::string, std::string> after = manifest(root);
    for (const auto& [path, entry] : after)
        EXPECT_TRUE(before.count(path) && before.at(path) == entry) << "changed or new: " << path;
    for (const auto& [path, entry] : before)
        EXPECT_TRUE(after.count(path)) << "gone: " << path;
    EXPECT_TRUE(fs::is_directory(root + "users/teachers/Алгебра/Вчитель Тест/blessons"));
    // Leave the copy removable.
    changeModes(root, 0, 0200, 0);
}

}  // namespace
}  // namespace coursewright
