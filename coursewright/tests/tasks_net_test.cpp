// The pupils' task sets end to end: the frame's pupil server on port 27005
// with simulated pupils on loopback (127.0.0.N, named "Pc-N"), the tasks
// pane over the sample task books, sending a set, requesting its solutions,
// filing the returned sets into the kr folder, hostile returns and sixty
// pupils returning at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/pupil_sim/pupil_sim.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/net/net_log.h"
#include "shared/settings.h"
#include "shared/widgets/xlist_ctrl.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using pupil_sim::CSimulatedPupil;
using pupil_sim::PupilScript;

using test::waitFor;

constexpr std::size_t kLogLimit = 64 * 1024;

// The network log of this binary, in its own temporary folder.
const std::string& netLogPath()
{
    static testsupport::TempDir* folder = new testsupport::TempDir;
    static const std::string path = [] {
        const std::string file = folder->file("netlog.log");
        shared::SetNetLogFileName(file);
        // Small, so a flood of received texts rotates it.
        shared::SetNetLogSizeLimit(kLogLimit);
        return file;
    }();
    return path;
}

PupilScript script(int n, const std::string& className = "7-А")
{
    PupilScript s;
    s.localAddress = "127.0.0." + std::to_string(n);
    s.className = className;
    s.name = "Учень " + std::to_string(n);
    return s;
}

// The set as Stepwell's task document holds it: each task with a two-step
// solution before its "</TASK>".
std::string withSolution(const std::string& tasks)
{
    const std::string solution =
        "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\"><DESCRIPTION></DESCRIPTION><EXPR>"
        "<math><mi>x</mi></math></EXPR></STEP><STEP type=\"answer\" id=\"2\" result=\"2\" executor=\"1\">"
        "<DESCRIPTION>Відповідь<BR/>x = 2</DESCRIPTION><EXPR><math><mn>2</mn></math></EXPR></STEP></SOLUTION>";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = tasks.find("</TASK>"); at != std::string::npos; at = tasks.find("</TASK>", from)) {
        out += tasks.substr(from, at - from) + solution + "</TASK>";
        from = at + 7;
    }
    return out + tasks.substr(from);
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

// The time one thread has waited for the disk to take its files (fsync),
// in ns: the calls of the whole process come through here.
std::atomic<std::thread::id> g_diskWaitThread{};
std::atomic<qint64> g_diskWaitNs{0};

template <typename Call>
int timedDiskWait(const char* name, int fd)
{
    static const auto real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
    const auto start = std::chrono::steady_clock::now();
    const int result = real(fd);
    if (std::this_thread::get_id() == g_diskWaitThread.load())
        g_diskWaitNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace
}  // namespace coursewright

extern "C" int fsync(int fd)
{
    return coursewright::timedDiskWait<int (*)(int)>("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return coursewright::timedDiskWait<int (*)(int)>("fdatasync", fd);
}

namespace coursewright {
namespace {

// A 10 ms timer of the window, and how long the window kept it waiting by
// its own work: between two ticks, the time less what the machine took, that
// is what the window's thread spent waiting for a processor while other work
// had them (its run-queue wait, /proc/thread-self/schedstat) and waiting for
// a disk shared with other builds to take a file it wrote (fsync), and less
// its idle sleeps between rounds of events, however late the machine woke it
// from them. What remains is the window running, or blocked in what it
// called: a write to a pupil, a lock, a thread it joined. Where the system
// keeps no run-queue times, those are not taken off.
class WindowLateness {
public:
    WindowLateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        g_diskWaitThread = std::this_thread::get_id();
        m_clock.start();
        m_knowsWaits = readRunQueueWait().has_value();
        m_last = now();
        m_timer.start();
    }
    // The stretch since the last tick counts too.
    void stop()
    {
        tick();
        m_timer.stop();
        g_diskWaitThread = std::thread::id();
    }
    // Runs the window's events until `done` holds (true) or the limit
    // passes (false), sleeping 2 ms between rounds.
    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        QElapsedTimer limit;
        limit.start();
        for (;;) {
            if (done())
                return true;
            if (limit.elapsed() >= limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const Times before = now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const Times after = now();
            m_idle += (after.clock - before.clock) - (after.waited - before.waited);
        }
    }
    // The longest the window kept its timer waiting by its own work, and
    // the largest lateness of a tick by the clock, in milliseconds.
    qint64 own() const { return m_own / 1000000; }
    qint64 byTheClock() const { return m_byClock / 1000000; }
    bool knowsRunQueueWaits() const { return m_knowsWaits; }

private:
    static constexpr int kIntervalMs = 10;
    struct Times {
        qint64 clock = 0;   // ns
        qint64 waited = 0;  // ns ready to run but not running, or waiting for the disk
    };
    static std::optional<qint64> readRunQueueWait()
    {
        // Time on a processor, time waiting for one, time slices.
        std::ifstream stat("/proc/thread-self/schedstat");
        qint64 running = 0;
        qint64 waiting = 0;
        if (!(stat >> running >> waiting))
            return std::nullopt;
        return waiting;
    }
    // The clock and the waits as of one moment: a wait for a processor
    // between the two readings would be counted in the waits but not yet in
    // the clock, so the pair is read again until no wait came between.
    Times now() const
    {
        if (!m_knowsWaits)
            return {m_clock.nsecsElapsed(), g_diskWaitNs.load()};
        for (;;) {
            const qint64 waitedBefore = readRunQueueWait().value_or(0);
            const qint64 clock = m_clock.nsecsElapsed();
            const qint64 waitedAfter = readRunQueueWait().value_or(0);
            if (waitedAfter == waitedBefore)
                return {clock, waitedAfter + g_diskWaitNs.load()};
        }
    }
    void tick()
    {
        const Times t = now();
        const qint64 gap = t.clock - m_last.clock;
        m_byClock = std::max(m_byClock, gap - qint64{kIntervalMs} * 1000000);
        m_own = std::max(m_own, gap - (t.waited - m_last.waited) - m_idle);
        m_idle = 0;
        m_last = t;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_knowsWaits = false;
    Times m_last;
    qint64 m_idle = 0;  // ns idle since the last tick
    qint64 m_own = 0;
    qint64 m_byClock = 0;
};

class TasksNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        netLogPath();
        ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
        platform::setMessageRecorder(&messages);
        platform::net::setNameLookup([](std::uint32_t address, std::string& name) {
            const std::string dotted = platform::net::dottedAddress(address);
            name = "Pc-" + dotted.substr(dotted.rfind('.') + 1);
            return 0;
        });
        fs::create_directory_symlink(std::string(STAGE_DIR) + "/modules", root.path() + "modules");
        const shared::CSettings& settings = shared::CSettings::Instance();
        settings.SetUser("7-А", "Коваль");
        settings.SetTeacher();
        userFolder = root.path() + "users/teachers/7-А/Коваль/";
        places = {root.path(), userFolder, settings.GetModule()};
        fs::create_directories(places.KrFolder());
        root.write("users/teachers/7-А/Коваль/themes.xml", "<?xml version=\"1.0\"?><Themes></Themes>");
        root.write("users/teachers/7-А/Коваль/tasksdata.xml", "<?xml version=\"1.0\"?><TASKS></TASKS>");
        writeToc("<?xml version=\"1.0\"?><TOC></TOC>");

        frame = std::make_unique<CCoursewrightMainFrame>(root.path());
        frame->CreatePupilPane();
        tasks = frame->CreateTasksPane();
        frame->SetTaskSeed(20261211);
        frame->StartPupilServer();
        ASSERT_TRUE(frame->IsServerRunning());
    }
    void TearDown() override
    {
        pupils.clear();
        frame.reset();
        platform::net::setNameLookup({});
        platform::setMessageRecorder(nullptr);
    }

    void writeToc(const std::string& text) const
    {
        root.write(fs::path(places.TocPath()).lexically_relative(root.path()).string(), text);
    }
    CSimulatedPupil& connect(PupilScript s)
    {
        pupils.push_back(std::make_unique<CSimulatedPupil>(std::move(s)));
        EXPECT_TRUE(pupils.back()->Connect("127.0.0.1", 27005)) << pupils.back()->LastError();
        return *pupils.back();
    }
    int rowOf(const std::string& comp) const
    {
        CPupilDlg* list = frame->pupilDlg();
        for (int row = 0; row < list->GetPupilCount(); ++row)
            if (list->GetPupilText(row, CPupilDlg::ColComp) == comp)
                return row;
        return -1;
    }
    bool identified(int n) const
    {
        const int row = rowOf("Pc-" + std::to_string(n));
        return row >= 0 && frame->pupilDlg()->GetPupilText(row, CPupilDlg::ColName) == "Учень " + std::to_string(n);
    }
    void tick(int n, bool on = true) const
    {
        frame->pupilDlg()->SetPupilCheck(rowOf("Pc-" + std::to_string(n)), CPupilDlg::ColCheck, on ? 1 : 0);
    }
    // A task of the sample task book, as a lesson page hands it over.
    std::string bookTask(const std::string& file, const std::string& id) const
    {
        const xml::Document book =
            xml::Document::loadFile(root.path() + "modules/tessaly/lang/ua/taskbook/doc/" + file);
        return xml::selectSingle(book.node(), "//TASK[@id=$id]", {{"id", id}})->xml();
    }
    // Sends the ticked tasks under the name, answering every question Yes.
    void sendAs(const std::string& name)
    {
        whenShown<CTaskNameDlg>([name](CTaskNameDlg& dialog) {
            dialog.SetName(name);
            dialog.accept();
        });
        messages.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Yes};
        frame->SendTasksToPupils();
        messages.answers.clear();
    }
    void requestSolutions(const std::string& name)
    {
        whenShown<SelectThemeDLG>([name](SelectThemeDLG& dialog) {
            const QList<QListWidgetItem*> items =
                dialog.list()->findItems(QString::fromStdString(name), Qt::MatchExactly);
            if (!items.isEmpty())
                dialog.list()->setCurrentItem(items.front());
            dialog.accept();
        });
        frame->OnGetSolution();
    }
    std::vector<platform::MessageRecord> texts() const { return messages.messages; }
    xml::Document toc() const { return xml::Document::loadFile(places.TocPath()); }
    std::size_t count(const std::string& path) const
    {
        try {
            return xml::selectList(toc().node(), path).size();
        } catch (const xml::Error&) {
            return 0;
        }
    }

    testsupport::TempDir root;
    std::string userFolder;
    ReturnedSetPlaces places;
    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CTasksDlg* tasks = nullptr;
    std::vector<std::unique_ptr<CSimulatedPupil>> pupils;
};

TEST_F(TasksNet, SendRequestAndFileTheReturnedSets)
{
    for (int n = 2; n <= 6; ++n)
        connect(script(n));
    ASSERT_TRUE(waitFor([&] { return identified(2) && identified(3) && identified(4) && identified(5) && identified(6); }));
    for (int n : {2, 3, 4, 6})
        tick(n);
    pupils[4]->Close();
    ASSERT_TRUE(waitFor([&] { return !frame->pupilDlg()->IsPupilActive(rowOf("Pc-6")); }));
    for (const auto& pupil : pupils)
        pupil->SetSetHandler({});
    // Every pupil answers a request with what it got, solved.
    for (int i = 0; i < 3; ++i) {
        CSimulatedPupil* pupil = pupils[static_cast<std::size_t>(i)].get();
        pupil->SetSetHandler(
            [pupil](const pupil_sim::TaskSet& set) { pupil->SetAnswer(set.id, withSolution(set.tasks)); });
    }

    frame->AddTaskToTasksPane(bookTask("linear.xml", "1"), "modules\\tessaly\\lang\\ua\\taskbook\\doc\\linear.xml");
    frame->AddTaskToTasksPane(bookTask("linear.xml", "3"), "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    frame->AddTaskToTasksPane("", "linear.xml");
    ASSERT_EQ(tasks->list()->GetItemCount(), 2);
    EXPECT_EQ(tasks->list()->GetItemText(1, 1), "3");
    EXPECT_EQ(texts().back().text, shared::GetLangString("errorSendingTask"));
    tasks->list()->SetCheckbox(0, 0, 1);
    tasks->list()->SetCheckbox(1, 0, 1);
    messages.messages.clear();

    sendAs("Рівняння \"лінійні\"");
    const std::vector<TaskSetRecord> records = ReadTaskSetRecords(places.ThemesPath());
    ASSERT_EQ(records.size(), 1u);
    const std::string id = records[0].id;
    EXPECT_EQ(records[0].name, "Рівняння \"лінійні\"");
    ASSERT_TRUE(waitFor([&] { return pupils[0]->Received().size() == 2 && pupils[1]->Received().size() == 2 &&
                                     pupils[2]->Received().size() == 2; }));
    std::vector<std::string> drawn;
    for (int i = 0; i < 3; ++i) {
        const std::string message = pupils[static_cast<std::size_t>(i)]->Received()[1];
        EXPECT_EQ(message.rfind("<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"Рівняння &quot;лінійні&quot;\" "
                                "TasksID=\"" + id + "\"><TASK  teacherName=\"Коваль\" id=\"1\" type=\"linear\"",
                                0),
                  0u)
            << message.substr(0, 200);
        EXPECT_EQ(message.substr(message.size() - 22), "</TASK></TASKS></data>");
        const std::size_t num = message.find("num=\"3.");
        ASSERT_NE(num, std::string::npos);
        std::size_t jobs = 0;
        for (std::size_t at = message.find("<JOB "); at != std::string::npos; at = message.find("<JOB ", at + 1))
            ++jobs;
        EXPECT_EQ(jobs, 2u);  // task 1's and the one drawn of task 3
        drawn.push_back(message.substr(message.rfind("<JOB id=\"") + 9, 2));
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_EQ(pupils[3]->Received().size(), 1u);  // unticked: the greeting only
    std::vector<std::string> shown;
    for (const platform::MessageRecord& record : texts())
        shown.push_back(record.text);
    EXPECT_EQ(shown.back(), "Задачі відіслано.");

    messages.messages.clear();
    requestSolutions("Рівняння \"лінійні\"");
    ASSERT_TRUE(waitFor([&] {
        return count("/TOC/THEME/THEMES/THEME/THEMES/THEME") == 3 && count("//TASK") == 6;
    }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pupils[static_cast<std::size_t>(i)]->Received()[2], "<cmdID>6</cmdID><data>" + id + "</data>");
    EXPECT_EQ(pupils[3]->Received().size(), 1u);
    EXPECT_TRUE(texts().empty());

    const xml::Document filed = toc();
    EXPECT_EQ(xml::evaluateString(filed.node(), "/TOC/THEME/@title"), "Рівняння \"лінійні\"");
    EXPECT_EQ(xml::evaluateString(filed.node(), "/TOC/THEME/THEMES/THEME/@title"), "7-А");
    for (const xml::Node& entry : xml::selectList(filed.node(), "//TASK")) {
        const std::string file = *entry.attribute("file");
        EXPECT_EQ(file.rfind("users/teachers/7-А/Коваль/blessons/tessaly/libalgt/kr/" + id + "/7-А/Учень ", 0), 0u);
        const std::string text = testsupport::readFile(root.path() + file);
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../../../task.xslt\"?>"
                             "<TASK teacherName=\"Коваль\"",
                             0),
                  0u)
            << text.substr(0, 200);
        EXPECT_NE(text.find("<STEP type=\"answer\" id=\"2\" result=\"2\" executor=\"1\">"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(places.KrFolder() + id + "/7-А/Учень 2/task1.xml"));

    // A second return: the next name; an unknown set under an empty title.
    ASSERT_TRUE(pupils[0]->ReturnSet(id));
    pupils[1]->Send(pupil_sim::ReturnedSetMessage("31999", "7-А", "Учень 3", withSolution(bookTask("linear.xml", "2"))));
    ASSERT_TRUE(waitFor([&] { return count("//TASK") == 9; }));
    EXPECT_TRUE(fs::exists(places.KrFolder() + id + "/7-А/Учень 2/task1.1.xml"));
    EXPECT_EQ(count("/TOC/THEME[@title='']/THEMES/THEME[@title='7-А']/THEMES/THEME[@title='Учень 3']/THEMES/TASK"), 1u);

    // Two sets of one name: the first one's number is requested.
    sendAs("Рівняння \"лінійні\"");
    const std::vector<TaskSetRecord> both = ReadTaskSetRecords(places.ThemesPath());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[1].id, both[0].id);
    ASSERT_TRUE(waitFor([&] { return pupils[2]->Received().size() == 4; }));
    requestSolutions("Рівняння \"лінійні\"");
    ASSERT_TRUE(waitFor([&] { return pupils[2]->Received().size() == 5; }));
    EXPECT_EQ(pupils[2]->Received()[4], "<cmdID>6</cmdID><data>" + id + "</data>");
}

TEST_F(TasksNet, ARequestWithoutANameOrWithAVanishedSetSendsNothing)
{
    connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified(2); }));
    tick(2);
    root.write("users/teachers/7-А/Коваль/themes.xml",
               "<?xml version=\"1.0\"?><Themes><Task ID=\"5\" name=\"Перша\"/></Themes>");
    // Nothing chosen: no message, nothing sent.
    requestSolutions("");
    // The set vanished from themes.xml while the list was open.
    whenShown<SelectThemeDLG>([this](SelectThemeDLG& dialog) {
        dialog.list()->setCurrentRow(0);
        root.write("users/teachers/7-А/Коваль/themes.xml", "<?xml version=\"1.0\"?><Themes></Themes>");
        dialog.accept();
    });
    frame->OnGetSolution();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "Не вдалося завантажити файл " + places.ThemesPath() + ".");
    QTest::qWait(200);
    EXPECT_EQ(pupils[0]->Received().size(), 1u);
}

TEST_F(TasksNet, HostileReturnsChangeNothingOutsideTheKrFolder)
{
    connect(script(2, "../../.."));
    connect(script(3, "7-Б"));
    ASSERT_TRUE(waitFor([&] { return identified(2) && identified(3); }));
    root.write("users/teachers/7-А/Коваль/themes.xml",
               "<?xml version=\"1.0\"?><Themes><Task ID=\"77\" name=\"Самостійна\"/></Themes>");
    const auto walk = [&] {
        std::map<std::string, std::string> seen;
        const std::string kr = fs::weakly_canonical(places.KrFolder()).string();
        // The install root and the binary's own temporary folder (its hives, the log).
        for (const std::string& top : {root.path(), testsupport::sandboxPath()}) {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, error);
                 it != fs::recursive_directory_iterator(); it.increment(error)) {
                const std::string path = it->path().string();
                if (path.rfind(kr, 0) == 0 || path.find("netlog.log") != std::string::npos || it->is_symlink()) {
                    if (it->is_directory() && it->is_symlink())
                        it.disable_recursion_pending();
                    continue;
                }
                seen[path] = it->is_regular_file() ? std::to_string(it->file_size()) : "<folder>";
            }
        }
        return seen;
    };
    const auto before = walk();
    std::string tasks257;
    for (int i = 0; i < 257; ++i)
        tasks257 += "<TASK num=\"" + std::to_string(i) + "\" title=\"t\"/>";
    std::string tiny;
    while (tiny.size() < 4 * 1024 * 1024 - 2048)
        tiny += "<TASK num=\"1\"/>";
    const std::string task = "<TASK id=\"1\" num=\"../7\" title=\"x\"><CONDITION/></TASK>";
    CSimulatedPupil& hostile = *pupils[0];
    hostile.Send(pupil_sim::ReturnedSetMessage("77", "../../..", "/etc", task));
    hostile.Send(pupil_sim::ReturnedSetMessage("77", ".", "..", task));
    hostile.Send(pupil_sim::ReturnedSetMessage("1/../x", "a", "b", task));
    hostile.Send(pupil_sim::ReturnedSetMessage("77", std::string(300, 'c'), "\"'\"", task));
    hostile.Send("<cmdID>5</cmdID><data>not xml &&& <<</data>");
    hostile.Send("<cmdID>5</cmdID><data><TASKS TasksID=\"77\" ClassName=\"a\" UserName=\"b\">" + task +
                 "</TASKS></data>");
    hostile.Send(pupil_sim::ReturnedSetMessage("77", "a", "b", tasks257));
    // Read before the flood below rotates them out of the log.
    const auto wholeLog = [] { return testsupport::readFile(netLogPath() + ".1") + testsupport::readFile(netLogPath()); };
    ASSERT_TRUE(waitFor([&] { return wholeLog().find("Task set refused: 257 tasks from Pc-2\r\n") != std::string::npos; }));
    EXPECT_NE(wholeLog().find("Task set dropped: TasksID is not a number of one to five digits, from Pc-2\r\n"),
              std::string::npos);
    hostile.Send(pupil_sim::ReturnedSetMessage("77", "a", "b", tiny));
    pupils[1]->Send(pupil_sim::ReturnedSetMessage("77", "7-Б", "Учень 3", task));
    // The connections are read side by side: wait for the last of each. The
    // flood rotates the log: both files are read.
    const std::string tinyRefused = "Task set refused: " + std::to_string(tiny.size() / 15) + " tasks from Pc-2\r\n";
    ASSERT_TRUE(waitFor([&] {
        return count("//THEME[@title='Учень 3']/THEMES/TASK") == 1 && wholeLog().find(tinyRefused) != std::string::npos;
    }));
    // Three hostile sets filed, inside the kr folder, and the next pupil's.
    EXPECT_EQ(count("//TASK"), 3u + 1u);
    EXPECT_EQ(walk(), before);
    // The set that is not XML is the one the teacher is told of.
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, FormatLangText("erTaskSetUnreadable", "Учень 2 (Pc-2)"));
    const std::string log = wholeLog();
    // Two files at most, each beginning with the header line, each text
    // followed by its rule of 76 "=".
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(netLogPath()).parent_path()))
        files += entry.path().filename().string().rfind("netlog.log", 0) == 0;
    EXPECT_EQ(files, 2u);
    for (const std::string& name : {netLogPath(), netLogPath() + ".1"}) {
        const std::string text = testsupport::readFile(name);
        EXPECT_EQ(text.rfind("DATE: ", 0), 0u) << name;
    }
    const std::string rule(76, '=');
    EXPECT_NE(log.find("</TASKS></data>" + rule), std::string::npos);
}

TEST_F(TasksNet, AnUnreadableTocIsShownOnceAndTheNextSetStillFiles)
{
    connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified(2); }));
    writeToc("<TOC>");
    pupils[0]->Send(pupil_sim::ReturnedSetMessage("5", "7-А", "Учень 2", "<TASK num=\"1\" title=\"t\"/>"));
    ASSERT_TRUE(waitFor([&] { return !texts().empty(); }));
    ASSERT_EQ(texts().size(), 1u);
    // The set is kept in the teacher's own data folder, named in the box.
    const std::string prefix = "Не вдалося завантажити файл " + places.TocPath() + ".\n" +
                               "Роботу, яку повернув учень, збережено тут, щоб її не втратити:\n";
    ASSERT_EQ(texts()[0].text.rfind(prefix, 0), 0u) << texts()[0].text;
    const std::string kept = texts()[0].text.substr(prefix.size());
    EXPECT_EQ(kept.rfind(ReturnedSetsKeptFolder() + "Задачі учня 5 7-А Учень 2 ", 0), 0u) << kept;
    EXPECT_EQ(testsupport::readFile(kept),
              "<?xml version=\"1.0\"?><TASKS fromTeacher=\"1\" TasksID=\"5\" ClassName=\"7-А\" UserName=\"Учень 2\">"
              "<TASK num=\"1\" title=\"t\"/></TASKS>");
    EXPECT_EQ(testsupport::readFile(places.TocPath()), "<TOC>");
    writeToc("<?xml version=\"1.0\"?><TOC></TOC>");
    pupils[0]->Send(pupil_sim::ReturnedSetMessage("5", "7-А", "Учень 2", "<TASK num=\"1\" title=\"t\"/>"));
    ASSERT_TRUE(waitFor([&] { return count("//TASK") == 1; }));
}

TEST_F(TasksNet, SixtyPupilsReturnTheirSetsAtOnce)
{
    for (int n = 2; n < 62; ++n)
        connect(script(n, n % 2 ? "7-А" : "7-Б"));
    ASSERT_TRUE(waitFor([&] {
        for (int n = 2; n < 62; ++n)
            if (!identified(n))
                return false;
        return true;
    }));
    std::vector<std::thread> senders;
    for (int i = 0; i < 60; ++i)
        senders.emplace_back([this, i] {
            std::string set;
            for (int t = 1; t <= 5; ++t)
                set += "<TASK id=\"" + std::to_string(t) + "\" num=\"" + std::to_string(t) + "\" title=\"t\"><CONDITION/></TASK>";
            pupils[static_cast<std::size_t>(i)]->Send(
                pupil_sim::ReturnedSetMessage("12", i % 2 ? "7-Б" : "7-А", "Учень " + std::to_string(i + 2), set));
        });
    for (std::thread& sender : senders)
        sender.join();
    ASSERT_TRUE(waitFor([&] { return count("//TASK") == 300; }, 60000));
    EXPECT_EQ(count("/TOC/THEME/THEMES/THEME"), 2u);
    EXPECT_EQ(count("/TOC/THEME/THEMES/THEME/THEMES/THEME"), 60u);
    const xml::Document filed = toc();
    for (const xml::Node& entry : xml::selectList(filed.node(), "//TASK"))
        EXPECT_TRUE(fs::exists(root.path() + *entry.attribute("file")));
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(places.KrFolder() + "12"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 300u);
}

// One connection returning 3,000 sets nobody asked for: the first
// kPerMinute are filed, the rest dropped and logged with the address, and
// the window keeps its timer within 100 ms of its own work meanwhile.
TEST_F(TasksNet, AFloodOfReturnedSetsFromOneConnectionNeverHoldsTheWindow)
{
    connect(script(2));
    ASSERT_TRUE(waitFor([&] { return identified(2); }));
    std::string flood;
    for (int k = 0; k < 3000; ++k)
        flood += pupil_sim::ReturnedSetMessage(std::to_string(k % 100), "7-А", "Учень 2",
                                               "<TASK num=\"1\" title=\"t\"><CONDITION/></TASK>");
    // After the flood, a new identity: once it shows, the flood was read.
    flood += pupil_sim::IdentityMessage("7-А", "Учень Другий");
    const auto renamed = [&] {
        return frame->pupilDlg()->GetPupilText(rowOf("Pc-2"), CPupilDlg::ColName) == "Учень Другий";
    };
    WindowLateness window;
    window.start();
    std::thread sender([&] { pupils[0]->Send(flood); });
    const bool read = window.runUntil(renamed, 60000);
    sender.join();
    // The last batch listed in toc.xml.
    const bool listed = window.runUntil([&] { return count("//TASK") == CReturnedSetLimit::kPerMinute; }, 30000);
    window.runUntil([] { return false; }, 300);
    window.stop();
    ASSERT_TRUE(read);
    ASSERT_TRUE(listed);
    std::printf("The window kept its timer waiting at most %lld ms by its own work; ticks came up to %lld ms "
                "late by the clock%s\n",
                static_cast<long long>(window.own()), static_cast<long long>(window.byTheClock()),
                window.knowsRunQueueWaits() ? "" : " (no run-queue times here)");
    EXPECT_LT(window.own(), 100) << "the window was held up";
    EXPECT_EQ(count("//TASK"), CReturnedSetLimit::kPerMinute);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(places.KrFolder()))
        files += entry.is_regular_file() && entry.path().filename() != "toc.xml";
    EXPECT_EQ(files, CReturnedSetLimit::kPerMinute);
    // The log may have turned over meanwhile (the received texts go there
    // too): both files. The run of drops is summed up at the next message.
    const std::string log = testsupport::readFile(netLogPath() + ".1") + testsupport::readFile(netLogPath());
    EXPECT_NE(log.find(std::to_string(3000 - CReturnedSetLimit::kPerMinute) + " task sets from Pc-2 were dropped"),
              std::string::npos);
    EXPECT_TRUE(texts().empty());
}

// Five pupils who stopped reading hold up neither the window nor the others:
// a group lesson and a set go to sixty pupils while a timer of the window
// keeps its time; the five are greyed once their messages miss the limit.
TEST_F(TasksNet, PupilsWhoStopReadingNeverHoldTheWindow)
{
    constexpr int kSilent = 5;
    const std::string lessonFile = "users/teachers/7-А/Коваль/blessons/tessaly/lesson_7.xml";
    root.write(lessonFile, "<LESSON title=\"Сьомий\"><CONTENT/></LESSON>");
    pupils.resize(60);
    for (int i = 0; i < 60; ++i) {
        PupilScript s = script(i + 2);
        s.stopReading = i < kSilent;
        pupils[static_cast<std::size_t>(i)] = std::make_unique<CSimulatedPupil>(s);
    }
    std::vector<std::thread> starts;
    for (auto& pupil : pupils)
        starts.emplace_back([&pupil] { EXPECT_TRUE(pupil->Connect("127.0.0.1", 27005)); });
    for (std::thread& start : starts)
        start.join();
    ASSERT_TRUE(waitFor([&] {
        for (int n = 2; n < 62; ++n)
            if (!identified(n))
                return false;
        return true;
    }, 60000));
    CPupilDlg* list = frame->pupilDlg();
    const auto silentGreyed = [&] {
        for (int n = 2; n < 2 + kSilent; ++n)
            if (list->IsPupilActive(rowOf("Pc-" + std::to_string(n))))
                return false;
        return true;
    };

    // A group lesson and a set of one task for all sixty, made ready.
    list->SetLessonChooser([&]() -> std::optional<ChosenLesson> {
        auto document = std::make_shared<xml::Document>(
            xml::Document::loadText("<LESSON file=\"" + lessonFile + "\" title=\"Сьомий\"/>"));
        return ChosenLesson{document, *document->root()};
    });
    frame->SetLessonMode(1);
    list->OnAddLessonGroupPupil();
    ASSERT_TRUE(list->AllPupilsHaveLesson());
    frame->AddTaskToTasksPane(bookTask("linear.xml", "1"), "modules/tessaly/lang/ua/taskbook/doc/linear.xml");
    tasks->list()->SetCheckbox(0, 0, 1);
    for (int n = 2; n < 62; ++n)
        tick(n);

    // The window's timer from here on. Sixteen lesson documents of 1 MiB,
    // more than a connection's buffers hold, go to each silent pupil, one
    // pupil's in each round of the window's events (made beforehand and
    // handed over: their copying is not what is timed); then the lesson
    // starts and the set goes.
    const std::string big =
        "<cmdID>4</cmdID><data><LESSON act=\"start\">" + std::string(1 << 20, 'x') + "</LESSON></data>";
    std::vector<std::string> documents(16 * kSilent, big);
    WindowLateness window;
    QElapsedTimer clock;
    clock.start();
    window.start();
    for (int n = 2; n < 2 + kSilent; ++n) {
        for (int k = 0; k < 16; ++k)
            frame->SendToPupil("Pc-" + std::to_string(n), std::move(documents[(n - 2) * 16 + k]));
        QCoreApplication::processEvents();
    }
    frame->OnStartLesson();
    ASSERT_TRUE(frame->IsLessonRunning());
    sendAs("Урок");

    const auto served = [&] {
        for (std::size_t i = kSilent; i < pupils.size(); ++i)
            if (pupils[i]->Received().size() < 3)
                return false;
        return true;
    };
    ASSERT_TRUE(window.runUntil(served, 30000));
    ASSERT_TRUE(window.runUntil(silentGreyed, 30000));
    const qint64 greyedAt = clock.elapsed();
    window.stop();
    // A silent pupil once held the window 5 s each. Its own work (sixty
    // lessons and sets dealt, themes.xml written, five connections given
    // up) stays far below 100 ms.
    std::printf("The window kept its timer waiting at most %lld ms by its own work; ticks came up to %lld ms "
                "late by the clock%s\n",
                static_cast<long long>(window.own()), static_cast<long long>(window.byTheClock()),
                window.knowsRunQueueWaits() ? "" : " (no run-queue times here)");
    EXPECT_LT(window.own(), 100) << "the window was held up";
    // Each waited its limit, no more: the five side by side.
    EXPECT_GE(greyedAt, 4900);
    EXPECT_LT(greyedAt, 15000);

    for (std::size_t i = kSilent; i < pupils.size(); ++i) {
        const std::vector<std::string> received = pupils[i]->Received();
        ASSERT_EQ(received.size(), 3u);
        EXPECT_EQ(received[1].rfind("<cmdID>4</cmdID><data>", 0), 0u);
        EXPECT_NE(received[1].find("act=\"start\""), std::string::npos);
        EXPECT_EQ(received[2].rfind("<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"Урок\"", 0), 0u);
        EXPECT_TRUE(list->IsPupilActive(rowOf("Pc-" + std::to_string(i + 2))));
    }
    for (int n = 2; n < 2 + kSilent; ++n)
        EXPECT_EQ(list->GetPupilText(rowOf("Pc-" + std::to_string(n)), CPupilDlg::ColStatus), "Учень від'єднався");
}

}  // namespace
}  // namespace coursewright
