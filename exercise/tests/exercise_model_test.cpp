/*
 * Checks how the drill's command line yields an exercise number, and how CExerciseModel turns a
 * number into files, a kernel code and a working set of tasks. The fixture builds a small module
 * root in a temporary folder: a configuration mapping numbers to a statement file and a level
 * file, ten statements, and two level files with pools of seven and two tasks. Each test makes its
 * own model over that root with the language "ua". A message recorder installed in SetUp and
 * removed in TearDown collects what the model would show the pupil, so tests can count those
 * messages.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include <QDir>
#include <QTemporaryDir>

#include "exercise/exercise_command_line.h"
#include "exercise/exercise_model.h"
#include "platform/message_box.h"

namespace exercise {
namespace {

namespace xml = platform::xml;

TEST(ExerciseCommandLine, FindsTheNumberAfterABlankAndSlashT)
{
    // Only a blank followed by lowercase "/t:" starts the number. Once it is found, a missing or
    // unreadable number gives 0 and one sign is accepted. Reading stops at the first non-digit, so
    // "/t:7x" gives 7 and "/t:+-4" gives 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"/opt/t/kernel/bin/Rivodadi /t:12", 12},
        {"Rivodadi /t:3 extra", 3},
        {"Rivodadi /t:ab", 0},
        {"Rivodadi /t:", 0},
        {"Rivodadi /t:7x", 7},
        {"Rivodadi /t:-4", -4},
        {"Rivodadi /t:+4", 4},
        {"Rivodadi /t:+-4", 0},
        {"x/t:12", std::nullopt},
        {"Rivodadi /T:12", std::nullopt},
        {"Rivodadi", std::nullopt},
    };
    for (const auto& [line, number] : cases)
        EXPECT_EQ(ExerciseNumberFromCommandLine(line), number) << line;
    // The arguments are joined with one blank, giving back a line the parser above accepts.
    const char* argv[] = {"/root/kernel/bin/Rivodadi", "/t:12"};
    EXPECT_EQ(CommandLineOf(2, argv), "/root/kernel/bin/Rivodadi /t:12");
}

class ExerciseModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMessageRecorder(&recorder);
        QDir(dir.path()).mkpath("exercise");
        QDir(dir.path()).mkpath("lang/ua/exercise");
        // One NUMS sits inside a GROUP and one at the top level; the lookup test below expects
        // both to be searched in document order.
        write("exercise/exercise.cfg",
              "<CONFIG><GROUP><NUMS end=\"5\" task=\"t.xml\" level1=\"five.xml\" level2=\"x.xml\"/></GROUP>"
              "<NUMS end=\"10\" task=\"t.xml\" level1=\"ten.xml\" level2=\"x.xml\"/></CONFIG>");
        std::string tests = "<TESTS>";
        for (int id = 1; id <= 10; ++id)
            tests += "<TEST id=\"" + std::to_string(id) + "\"><TESTTASK>Statement " + std::to_string(id) +
                     "</TESTTASK></TEST>";
        write("lang/ua/exercise/t.xml", tests + "</TESTS>");
        std::string five = "<LEVEL>";
        for (int id = 1; id <= 5; ++id) {
            // The applan attribute becomes the kernel code, so task set 4 gets "504".
            five += "<TASKS id=\"" + std::to_string(id) + "\" applan=\"50" + std::to_string(id) + "\">";
            for (int t = 1; t <= 7; ++t)
                five += "<TASK>t" + std::to_string(t) + "</TASK>";
            five += "<EXAMPLE><EXAMPLETASK>x+1=2</EXAMPLETASK><EXAMPLEANSWER>x=1</EXAMPLEANSWER></EXAMPLE></TASKS>";
        }
        write("exercise/five.xml", five + "</LEVEL>");
        std::string ten = "<LEVEL>";
        // Sets 6 to 10 hold only two tasks each, fewer than the three a working exercise takes.
        for (int id = 6; id <= 10; ++id)
            ten += "<TASKS id=\"" + std::to_string(id) + "\" applan=\"77\"><TASK>a</TASK><TASK>b</TASK></TASKS>";
        write("exercise/ten.xml", ten + "</LEVEL>");
    }
    void TearDown() override { platform::setMessageRecorder(nullptr); }

    // The stream truncates, so rewriting a file replaces it whole.
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir.filePath(QString::fromStdString(name)).toStdString()) << text;
    }
    // Ends in a slash because the model appends "exercise/" and "lang/" straight onto it.
    std::string module() const { return dir.path().toStdString() + "/"; }
    // Needs a loaded model: the working exercise is dereferenced without a check.
    static std::vector<std::string> tasks(const CExerciseModel& model)
    {
        std::vector<std::string> out;
        for (const xml::Node& task : xml::selectList(*model.GetWorkingExercise(), "TASKS/TASK"))
            out.push_back(task.text());
        return out;
    }

    QTemporaryDir dir;
    platform::MessageRecorder recorder;
};

TEST_F(ExerciseModelTest, TheFirstNumsWhoseEndIsAtLeastTheNumberChoosesTheFiles)
{
    // Numbers 0 to 5 reach the first NUMS (end 5) and 6 to 10 the second (end 10). 11 is past both
    // ends and is not found.
    for (int number = 0; number <= 11; ++number) {
        CExerciseModel model(module(), "ua");
        const bool found = model.LoadExerciseConfig(number);
        EXPECT_EQ(found, number <= 10) << number;
        if (found) {
            EXPECT_EQ(model.GetLevelPath(), module() + "exercise/" + (number <= 5 ? "five.xml" : "ten.xml")) << number;
            EXPECT_EQ(model.GetTaskPath(), module() + "lang/ua/exercise/t.xml");
        }
    }
    // Searching says nothing; loading a number the configuration does not
    // know tells the pupil the exercise cannot be loaded.
    EXPECT_TRUE(recorder.messages.empty());
    CExerciseModel none(module(), "ua");
    EXPECT_FALSE(none.LoadExercise(11));
    EXPECT_FALSE(none.IsLoaded());
    // With no exercise loaded, no working set can be made.
    EXPECT_FALSE(none.createWorkingExercise());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Помилка завантаження вправ.");
}

TEST_F(ExerciseModelTest, TheExerciseCarriesItsPoolAndKeepsThreeTasksInOrder)
{
    CExerciseModel seven(module(), "ua");
    ASSERT_TRUE(seven.LoadExercise(4));
    EXPECT_EQ(seven.GetKernelCode(), 504);
    EXPECT_EQ(xml::evaluateString(*seven.GetExerciseNode(), "TESTTASK"), "Statement 4");
    EXPECT_EQ(xml::selectList(*seven.GetExerciseNode(), "TASKS/TASK").size(), 7u);
    // Five fresh draws; each must keep document order and carry the example with it.
    for (int round = 0; round < 5; ++round) {
        const auto chosen = tasks(seven);
        ASSERT_EQ(chosen.size(), 3u);
        EXPECT_LT(chosen[0], chosen[1]);  // "t1" ... "t7": document order
        EXPECT_LT(chosen[1], chosen[2]);
        EXPECT_EQ(xml::evaluateString(*seven.GetWorkingExercise(), "TASKS/EXAMPLE/EXAMPLEANSWER"), "x=1");
        seven.createWorkingExercise();
    }
    CExerciseModel two(module(), "ua");
    // Exercise 9 has only two tasks, and both are kept in order.
    ASSERT_TRUE(two.LoadExercise(9));
    EXPECT_EQ(two.GetKernelCode(), 77);
    EXPECT_EQ(tasks(two), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ExerciseModelTest, TwoDrawsInTheSameSecondChooseTheSameTasks)
{
    CExerciseModel model(module(), "ua");
    ASSERT_TRUE(model.LoadExercise(1));
    // Up to five tries, because a pair of draws counts only if the clock's second did not change
    // between them.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        model.createWorkingExercise();
        const auto first = tasks(model);
        model.createWorkingExercise();
        const auto second = tasks(model);
        if (std::time(nullptr) != before)
            continue;  // the second turned over between the draws
        EXPECT_EQ(first, second);
        return;
    }
    FAIL() << "no two draws within one second";
}

TEST_F(ExerciseModelTest, AFileThatFailsLeavesNoExercise)
{
    struct Case {
        const char* what;
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"damaged task file", "lang/ua/exercise/t.xml", "<TESTS><TEST"},
        {"damaged level file", "exercise/five.xml", "<LEVEL>"},
        {"no such TEST", "lang/ua/exercise/t.xml", "<TESTS/>"},
        {"no such TASKS", "exercise/five.xml", "<LEVEL/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp rewrites every file intact before the case damages one, so each case breaks
        // exactly one thing. It also reinstalls the same recorder.
        SetUp();
        write(c.file, c.text);
        recorder.messages.clear();
        CExerciseModel model(module(), "ua");
        EXPECT_FALSE(model.LoadExercise(2));
        EXPECT_FALSE(model.IsLoaded());
        EXPECT_FALSE(model.GetWorkingExercise().has_value());
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, "Помилка завантаження вправ.");
    }
    // The last case left five.xml as "<LEVEL/>". Now it is removed altogether, and a missing file
    // must fail the same way, with one message.
    QFile::remove(dir.filePath("exercise/five.xml"));
    recorder.messages.clear();
    CExerciseModel missing(module(), "ua");
    EXPECT_FALSE(missing.LoadExercise(2));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Помилка завантаження вправ.");
}

}  // namespace
}  // namespace exercise
