// Two teachers of one school, one after the other, as two unprivileged
// accounts of the teachers' group (as tools/school-setup.sh leaves an
// install: the teachers' library and the module's task libraries the
// group's, setgid, group-writable). Each logs in (one category: users.xml
// and its folder shared), saves a lesson, files a task into the same theme
// of the algebraic tasks library, renames and deletes themes the other made
// there, and files the work a pupil returned; nothing is refused, and what
// each makes stays writable for the group. Run as root, the case runs
// itself again for each teacher through setpriv (the group "nogroup"
// standing for the teachers'); as another user it is skipped, for two
// accounts are needed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "coursewright/lessons/lesson_toc.h"
#include "coursewright/model/teacher_login.h"
#include "coursewright/tasks/returned_sets.h"
#include "platform/paths.h"
#include "platform/xml.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;

constexpr const char* kRootVariable = "TESSALY_TEACHERS_GROUP_ROOT";
constexpr const char* kTurnVariable = "TESSALY_TEACHERS_GROUP_TURN";
constexpr gid_t kGroup = 65534;  // nogroup, standing for the teachers' group
constexpr const char* kShared = "Спільна тема";

struct Teacher {
    uid_t uid;
    const char* name;
    const char* ownTheme;  // a theme this teacher adds to the library
    const char* renames;   // the other's theme this teacher renames, and to what
    const char* renamedTo;
    const char* deletes;   // the other's theme this teacher deletes
};

// In turn: the first makes the shared theme and two of her own; the second
// files beside her, renames one of hers and deletes the other with its task;
// the first, back again, renames the second's.
const Teacher kTurns[] = {
    {65534, "Олена Коваль", "Тема Олени", nullptr, nullptr, nullptr},
    {65533, "Петро Бойко", "Тема Петра", "Тема Олени", "Тема Олени й Петра", "На вилучення"},
    {65534, "Олена Коваль", nullptr, "Тема Петра", "Тема Петра й Олени", nullptr},
};

class Answers : public IFilingQuestions {
public:
    explicit Answers(std::string number) : m_number(std::move(number)) {}
    bool AskNumber(NumberQuestion& question) override
    {
        // A taken number is asked again: the next one.
        question.number = question.clash ? question.number + "1" : m_number;
        question.title = "Урок";
        return true;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
    std::vector<std::string> told;

private:
    std::string m_number;
};

std::optional<xml::Node> ThemeTitled(const CLessonToc& toc, const std::string& title)
{
    return xml::selectSingle(toc.Document().node(), "/TOC/THEME[@title = $t]", {{"t", title}});
}

// One teacher's turn, in this process, as that teacher.
void TakeTurn(const std::string& root, int turn)
{
    const Teacher& teacher = kTurns[turn];
    KeepTeachersGroupWrite();
    CTeacherUsers users(root, "users/teachers");
    const LoginResult login = users.Login("Алгебра", teacher.name);
    ASSERT_EQ(login.refusal, "");
    const std::string userFolder = users.TeacherFolder("Алгебра", teacher.name) + "/";
    ASSERT_TRUE(fs::is_directory(userFolder + "blessons/tessaly/libalgt/kr"));

    // A lesson saved into the teacher's own lessons.
    CLessonToc lessons(root, userFolder + "blessons/tessaly/", "lesson", "LESSON", FilingMode::Lesson);
    lessons.Load();
    std::optional<xml::Node> lessonTheme;
    ASSERT_EQ(lessons.AddTheme(lessons.Root(), &lessonTheme), AddThemeResult::Added);
    xml::Document lesson = xml::Document::loadText("<LESSON title=\"Урок\"><CONTENT/></LESSON>");
    Answers lessonAnswers(std::to_string(turn + 1));
    const FilingResult savedLesson = lessons.File(lesson, lessonTheme, lessonAnswers);
    EXPECT_EQ(savedLesson.outcome, FilingResult::Saved) << savedLesson.message;
    EXPECT_TRUE(lessonAnswers.told.empty()) << lessonAnswers.told.front();

    // The algebraic tasks library, shared by the school.
    CLessonToc library(root, root + "modules/tessaly/libalgt/", "tasks/task", "TASK", FilingMode::Task);
    library.Load();
    EXPECT_EQ(library.WriteRefusal(), "");
    std::optional<xml::Node> shared = ThemeTitled(library, kShared);
    if (!shared) {
        // The first teacher makes the shared theme and one to be deleted.
        for (const char* title : {kShared, "На вилучення"}) {
            std::optional<xml::Node> added;
            ASSERT_EQ(library.AddTheme(library.Root(), &added), AddThemeResult::Added);
            ASSERT_TRUE(library.Rename(*added, title)) << title;
        }
        shared = ThemeTitled(library, kShared);
        xml::Document doomed = xml::Document::loadText("<TASK id=\"9\" title=\"Зайва\"/>");
        Answers doomedAnswers("90");
        EXPECT_EQ(library.File(doomed, ThemeTitled(library, "На вилучення"), doomedAnswers).outcome,
                  FilingResult::Saved);
    }
    ASSERT_TRUE(shared);
    xml::Document task = xml::Document::loadText("<TASK id=\"1\" title=\"Рівняння\"/>");
    Answers taskAnswers(std::to_string(10 + turn));
    const FilingResult filedTask = library.File(task, shared, taskAnswers);
    EXPECT_EQ(filedTask.outcome, FilingResult::Saved) << filedTask.message;
    EXPECT_TRUE(taskAnswers.told.empty()) << taskAnswers.told.front();
    if (teacher.ownTheme) {
        std::optional<xml::Node> own;
        ASSERT_EQ(library.AddTheme(library.Root(), &own), AddThemeResult::Added);
        EXPECT_TRUE(library.Rename(*own, teacher.ownTheme));
    }
    if (teacher.renames) {
        const std::optional<xml::Node> other = ThemeTitled(library, teacher.renames);
        ASSERT_TRUE(other) << teacher.renames;
        EXPECT_EQ(library.WriteRefusal(other), "");
        EXPECT_TRUE(library.Rename(*other, teacher.renamedTo));
    }
    if (teacher.deletes) {
        const std::optional<xml::Node> other = ThemeTitled(library, teacher.deletes);
        ASSERT_TRUE(other) << teacher.deletes;
        EXPECT_EQ(library.WriteRefusal(other), "");
        std::vector<std::string> deleted;
        EXPECT_EQ(library.Delete(*other, &deleted), DeleteResult::Deleted);
        EXPECT_EQ(deleted.size(), 1u);
        for (const std::string& file : deleted)
            EXPECT_FALSE(fs::exists(file)) << file;
    }

    // Work a pupil returned, filed into the teacher's thematic tests.
    const ReturnedSetPlaces places{root, userFolder, "tessaly"};
    const ReturnedSetFiling returned = FileReturnedSet(
        "<TASKS fromTeacher=\"1\" TasksID=\"12\" ClassName=\"7-А\" UserName=\"Учень\"><TASK num=\"1\" title=\"t\"/></TASKS>",
        places, "pc-2", {});
    EXPECT_EQ(returned.outcome, FilingOutcome::Filed) << returned.error;
}

// Every file and folder below `folder` with its mode, group and owner.
void ExpectGroupWritable(const std::string& folder)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        if (S_ISLNK(info.st_mode))
            continue;
        EXPECT_EQ(info.st_gid, kGroup) << entry.path();
        EXPECT_TRUE(info.st_mode & S_IWGRP) << entry.path() << " " << std::oct << (info.st_mode & 07777);
        if (S_ISDIR(info.st_mode))
            EXPECT_TRUE(info.st_mode & S_ISGID) << entry.path();
    }
}

TEST(TeachersGroup, TwoTeachersShareTheLibraryAndNothingIsRefused)
{
    if (const char* root = std::getenv(kRootVariable)) {
        TakeTurn(root, std::atoi(std::getenv(kTurnVariable)));
        return;
    }
    const bool setpriv = fs::exists("/usr/bin/setpriv") || fs::exists("/bin/setpriv");
    if (::geteuid() != 0 || !setpriv)
        GTEST_SKIP() << "two unprivileged accounts are needed: run as root with setpriv";
    // Each teacher runs this test's own program, so every folder above it
    // must be open to others.
    for (fs::path folder = fs::read_symlink("/proc/self/exe").parent_path(); folder != folder.root_path();
         folder = folder.parent_path())
        if (struct stat info {}; ::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << folder << " is not open to other users: the tests cannot be run as an unprivileged user";

    testsupport::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string root = dir.path() + "Школа/";
    const std::string teachers = root + "users/teachers/";
    const std::string library = root + "modules/tessaly/libalgt/";
    fs::create_directories(teachers);
    fs::create_directories(library + "tasks");
    fs::create_directories(root + "kernel/templates");
    fs::copy_file(std::string(TESSALY_SOURCE_DIR) + "/data/users/teachers/users.xml", teachers + "users.xml");
    std::ofstream(library + "toc.xml") << "<?xml version=\"1.0\"?><TOC></TOC>";
    std::ofstream(root + "kernel/templates/TLessonPlaning.doc") << "{\\rtf1 plan}";
    // As the school's set-up leaves them: the group's, setgid, group-writable.
    for (const std::string& shared : {teachers, library}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(shared)) {
            ASSERT_EQ(::chown(entry.path().c_str(), 0, kGroup), 0);
            ::chmod(entry.path().c_str(), entry.is_directory() ? 02775 : 0664);
        }
        ASSERT_EQ(::chown(shared.c_str(), 0, kGroup), 0);
        ::chmod(shared.c_str(), 02775);
    }
    for (fs::path folder = root; folder != fs::path(dir.path()).parent_path(); folder = folder.parent_path())
        ::chmod(folder.c_str(), 0755);

    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(kTurns[turn].name);
        const uid_t uid = kTurns[turn].uid;
        // A home of the teacher's own: hives, data, logs.
        const std::string home = dir.path() + "home-" + std::to_string(uid) + "/";
        fs::create_directories(home + "tmp");
        for (const std::string& folder : {home, home + "tmp"})
            ASSERT_EQ(::chown(folder.c_str(), uid, kGroup), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(kRootVariable, root.c_str(), 1);
            ::setenv(kTurnVariable, std::to_string(turn).c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("TMPDIR", (home + "tmp").c_str(), 1);
            ::unsetenv("TESSALY_TEST_MACHINE_LOCK");
            const std::string self = platform::paths::programFolder() + platform::paths::programName();
            const std::string user = "--reuid=" + std::to_string(uid);
            const std::string group = "--regid=" + std::to_string(kGroup);
            ::execlp("setpriv", "setpriv", user.c_str(), group.c_str(), "--clear-groups", "--", self.c_str(),
                     "--gtest_filter=TeachersGroup.*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the turn of " << kTurns[turn].name << " failed (its output above)";
    }

    // One list of teachers, one shared theme with the three tasks filed in
    // it, the themes renamed and the deleted one gone with its task.
    const xml::Document users = xml::Document::loadFile(teachers + "users.xml");
    EXPECT_EQ(xml::selectList(users.node(), "//class[@name='Алгебра']/user").size(), 2u);
    const xml::Document toc = xml::Document::loadFile(library + "toc.xml");
    EXPECT_EQ(xml::selectList(toc.node(), std::string("/TOC/THEME[@title='") + kShared + "']//TASK").size(), 3u);
    EXPECT_TRUE(xml::selectSingle(toc.node(), "/TOC/THEME[@title='Тема Олени й Петра']"));
    EXPECT_TRUE(xml::selectSingle(toc.node(), "/TOC/THEME[@title='Тема Петра й Олени']"));
    EXPECT_FALSE(xml::selectSingle(toc.node(), "/TOC/THEME[@title='На вилучення']"));
    EXPECT_FALSE(fs::exists(library + "tasks/task_90.xml"));
    for (const char* number : {"10", "11", "12"})
        EXPECT_TRUE(fs::exists(library + "tasks/task_" + number + ".xml")) << number;
    ExpectGroupWritable(teachers);
    ExpectGroupWritable(library);
    // Leave the copy removable.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path()))
        ::lchown(entry.path().c_str(), 0, 0);
}

}  // namespace
}  // namespace coursewright
