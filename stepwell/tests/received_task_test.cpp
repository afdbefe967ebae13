/*
 * Checks the received-task model against tables of inputs: CutReceivedText splitting received text
 * into the task and an optional solution, ReadTaskType and ParseDecimal, and ReadReceivedTask
 * collecting a task's formulas or refusing the whole text. Each table is walked with SCOPED_TRACE
 * so a failure names its row. Every text that reads must also cut, with the same task and
 * solution, so reading is checked to agree with cutting. A last case runs every task of the sample
 * module through the reader.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "stepwell/model/received_task.h"

namespace stepwell {
namespace {

// One row: `text` is the input, `cut` says whether a result is expected, and `task` and `solution`
// are what it must hold when there is one.
struct CutCase {
    const char* name;
    std::string text;
    bool cut;
    std::string task;
    std::string solution;
};

TEST(ReceivedTask, CutTable)
{
    // The expected cut of most rows; rows with a solution drop this text's last 7 characters,
    // "</TASK>", and put the solution before a new closing tag.
    const std::string task = "<TASK id=\"1\" type=\"linear\"><CONDITION><TEXT>Розв'яжіть</TEXT></CONDITION></TASK>";
    const std::string solution = "<SOLUTION><STEP type=\"single\"/></SOLUTION>";
    // Cutting keeps from "<TASK" to the first "</CONDITION>" and closes the task, and takes a
    // solution only after the condition and only when it is closed. Removed bytes are CR, LF, tab
    // and the pair C2 AC, repeated as pairs meet: "\xC2\xC2\xAC\xAC\xC2\n\xAC" loses its middle
    // pair to leave C2 AC C2 LF AC, then that pair to leave C2 LF AC, then LF to leave C2 AC, then
    // that, so the attribute ends empty.
    const CutCase cases[] = {
        {"as sent", task, true, task, ""},
        {"declaration before the task", "<?xml version='1.0'?>\n" + task, true, task, ""},
        {"line breaks and tabs inside formulas",
         "<TASK id=\"1\" type=\"linear\">\r\n\t<CONDITION><TEXT>Розв'яжіть</TEXT>\r\n</CONDITION>\n</TASK>", true, task,
         ""},
        {"U+00AC removed, the byte AC of Ь kept",
         "<TASK id=\"1\" type=\"linear\"><CONDITION><TEXT>Розв\xC2\xAC'яжіть</TEXT></CONDITION></TASK>", true, task, ""},
        {"U+00AC brought together by a removal goes too",
         "<TASK a=\"\xC2\xC2\xAC\xAC\xC2\n\xAC\"><CONDITION></CONDITION></TASK>", true,
         "<TASK a=\"\"><CONDITION></CONDITION></TASK>", ""},
        {"Ь stays", "<TASK a=\"Ь\"><CONDITION></CONDITION></TASK>", true,
         "<TASK a=\"Ь\"><CONDITION></CONDITION></TASK>", ""},
        {"two conditions: the first up to its end",
         "<TASK id=\"1\"><CONDITION>a</CONDITION><CONDITION>b</CONDITION></TASK>", true,
         "<TASK id=\"1\"><CONDITION>a</CONDITION></TASK>", ""},
        {"anything between the condition and the task's end dropped",
         "<TASK id=\"1\"><CONDITION>a</CONDITION><EXTRA/></TASK>", true, "<TASK id=\"1\"><CONDITION>a</CONDITION></TASK>",
         ""},
        {"with a solution", task.substr(0, task.size() - 7) + solution + "</TASK>", true, task, solution},
        {"solution broken over lines", task.substr(0, task.size() - 7) + "<SOLUTION>\r\n<STEP type=\"single\"/>\r\n</SOLUTION></TASK>",
         true, task, solution},
        {"solution not closed", task.substr(0, task.size() - 7) + "<SOLUTION><STEP/></TASK>", true, task, ""},
        {"solution inside the condition is not one",
         "<TASK id=\"1\"><CONDITION><SOLUTION></SOLUTION></CONDITION></TASK>", true,
         "<TASK id=\"1\"><CONDITION><SOLUTION></SOLUTION></CONDITION></TASK>", ""},
        {"no task element", "<TAS id=\"1\"><CONDITION></CONDITION>", false, "", ""},
        {"no condition end", "<TASK id=\"1\"><CONDITION></TASK>", false, "", ""},
        {"condition end before the task", "</CONDITION><TASK id=\"1\"><CONDITION>", false, "", ""},
        {"empty", "", false, "", ""},
    };
    // ASSERT_EQ stops the whole test at the first row whose presence is wrong, and `continue`
    // skips the content checks for rows that must not cut.
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReceivedTask> result = CutReceivedText(c.text);
        ASSERT_EQ(result.has_value(), c.cut);
        if (!result)
            continue;
        EXPECT_EQ(result->task, c.task);
        EXPECT_EQ(result->solution, c.solution);
    }
}

// The type is the first whole `type` attribute of the tag ("tasktype" does not count); no
// attribute or an unclosed value gives nullopt, while an empty value gives "".
TEST(ReceivedTask, TaskTypeAndDecimalTables)
{
    const std::pair<const char*, std::optional<std::string>> types[] = {
        {"<TASK id=\"1\" type=\"linear\" title=\"x\">", "linear"},
        {"<TASK type=\"\">", ""},
        {"<TASK id=\"1\" type=\"a\"><JOB type=\"b\">", "a"},
        {"<TASK tasktype=\"a\" type=\"b\">", "b"},
        {"<TASK id=\"1\">", std::nullopt},
        {"<TASK type=\"open", std::nullopt},
    };
    for (const auto& [text, type] : types)
        EXPECT_EQ(ReadTaskType(text), type) << text;

    // Leading blanks are skipped and a sign taken, digits are read up to the first non-digit, no
    // digits give 0 (so "- 3" is 0), and values past the int range stop at INT_MAX or INT_MIN.
    const std::pair<const char*, int> numbers[] = {
        {"2101", 2101},   {" \t12x", 12},  {"-5", -5},         {"+7", 7},
        {"abc", 0},       {"", 0},         {"1.5", 1},         {"- 3", 0},
        {"99999999999", INT_MAX},          {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(ParseDecimal(text), value) << text;
}

// `reads` defaults to true, so a row that must fail sets it false and leaves `formulas` empty.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> formulas;  // none: the text does not read
    bool reads = true;
};

// The whole text read before the open task is given up: the formulas in the
// order they show, or no task at all.
TEST(ReceivedTask, ReadingTheWholeTaskTable)
{
    const std::string x = "<math><mi>x</mi></math>";
    const std::string y = "<math><mi>y</mi></math>";
    const std::string mathml = "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mn>1</mn></math>";
    // Stored formulas by id: 1 is x, 2 is y, and 3 holds text without math, the target of the
    // failing links below.
    const std::string store = "<FSTORAGE><FORMULA id=\"1\">" + x + "</FORMULA><FORMULA id=\"2\">" + y +
                              "</FORMULA><FORMULA id=\"3\">text</FORMULA></FSTORAGE>";
    auto task = [](const std::string& condition, const std::string& solution = "") {
        return "<TASK id=\"1\" type=\"linear\" title=\"t\"><CONDITION>" + condition + "</CONDITION>" + solution +
               "</TASK>";
    };
    auto step = [](const std::string& type, const std::string& content) {
        return "<STEP type=\"" + type + "\" id=\"1\" result=\"2\" executor=\"1\"><DESCRIPTION>d</DESCRIPTION>" +
               content + "</STEP>";
    };
    // Formulas come in document order: the statement's, then the task's job's, then each step's
    // with the transformation before the expression. Links resolve through the store, so the links
    // row gives y (link 2), x (START 1), y (HIDDENFORMULA 2), x (ANSWER 1). A job without
    // asTask="yes" is skipped; any malformed XML, unknown entity, formula without math or
    // unresolved id rejects the whole text.
    const ReadCase cases[] = {
        {"words only", task("<TEXT>Розв'яжіть</TEXT>"), {}},
        {"statement, then the job",
         task("<TEXT>a " + mathml + " b <FORMULA>" + x + "</FORMULA></TEXT><JOBSLIST><JOB id=\"1\" asTask=\"yes\">"
              "<FORMULA>" + y + "</FORMULA></JOB></JOBSLIST>"),
         {mathml, x, y}},
        {"links and the job's formulas by id",
         task("<TEXT><FORMULALINK id=\"2\"/></TEXT>" + store + "<JOBSLIST><JOB id=\"1\" asTask=\"yes\">"
              "<START id=\"1\"/><HIDDENFORMULA id=\"2\"/><ANSWER id=\"1\"/></JOB></JOBSLIST>"),
         {y, x, y, x}},
        {"a link without an id shows nothing", task("<TEXT><FORMULALINK/></TEXT>"), {}},
        {"a job that is not the task's is not read",
         task("<TEXT>a</TEXT><JOBSLIST><JOB id=\"1\"><FORMULALINK id=\"9\"/></JOB></JOBSLIST>"), {}},
        {"steps' formulas, the transformation first",
         task("<TEXT>a</TEXT>", "<SOLUTION>" + step("single", "<EXPR>" + x + "</EXPR>") +
                                    step("double", "<USERTR>" + y + "</USERTR><RECEIVE>r</RECEIVE><EXPR>" + x +
                                                       "</EXPR>") + "</SOLUTION>"),
         {x, y, x}},
        {"a formula that is not XML", task("<TEXT><FORMULA><math><mi>x</mo></math></FORMULA></TEXT>"), {}, false},
        {"a character that is not escaped", task("<TEXT><FORMULA><math><mo><</mo></math></FORMULA></TEXT>"), {}, false},
        {"a FORMULA without math", task("<TEXT><FORMULA>x</FORMULA></TEXT>"), {}, false},
        {"a link to a missing formula", task("<TEXT><FORMULALINK id=\"9\"/></TEXT>" + store), {}, false},
        {"a link to a stored formula without math", task("<TEXT><FORMULALINK id=\"3\"/></TEXT>" + store), {}, false},
        {"a job's broken link",
         task("<TEXT>a</TEXT>" + store + "<JOBSLIST><JOB id=\"1\" asTask=\"yes\"><FORMULALINK id=\"7\"/></JOB>"
              "</JOBSLIST>"),
         {}, false},
        {"a start formula that is not stored",
         task("<TEXT>a</TEXT>" + store + "<JOBSLIST><JOB id=\"1\" asTask=\"yes\"><START id=\"8\"/></JOB></JOBSLIST>"),
         {}, false},
        {"a step without its formula", task("<TEXT>a</TEXT>", "<SOLUTION>" + step("single", "") + "</SOLUTION>"), {},
         false},
        {"a solution that is not XML", task("<TEXT>a</TEXT>", "<SOLUTION><STEP></SOLUTION>"), {}, false},
        {"an entity XML does not know", task("<TEXT>a&nbsp;b</TEXT>"), {}, false},
        {"a condition cut off", task("<TEXT>a</TEXT>").substr(0, 40), {}, false},
        {"empty", "", {}, false},
        {"binary", std::string("\x00\xFF\x01<TASK \xC3\x28</CONDITION>", 23), {}, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReceivedTask> read = ReadReceivedTask(c.text);
        ASSERT_EQ(read.has_value(), c.reads);
        if (!read)
            continue;
        EXPECT_EQ(read->formulas, c.formulas);
        // A successful read implies a successful cut, and both must agree on task and solution.
        const std::optional<ReceivedTask> cut = CutReceivedText(c.text);
        ASSERT_TRUE(cut.has_value());
        EXPECT_EQ(read->task, cut->task);
        EXPECT_EQ(read->solution, cut->solution);
    }
}

// Every algebra task of the sample module, as its task book and library hold it, reads
// (the libraries' tables of contents name tasks by file only).
TEST(ReceivedTask, EveryTaskOfTheSampleModuleReads)
{
    int tasks = 0;
    // toc.xml is skipped since the tables of contents name tasks by file and hold no task text.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SAMPLE_MODULE)) {
        if (entry.path().extension() != ".xml" || entry.path().filename() == "toc.xml")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each "<TASK " opening is cut up to its first "</TASK>", 7 characters long, and the next
        // search starts one past the current opening.
        for (std::size_t at = file.find("<TASK "); at != std::string::npos; at = file.find("<TASK ", at + 1)) {
            const std::size_t end = file.find("</TASK>", at);
            ASSERT_NE(end, std::string::npos) << entry.path();
            const std::string text = file.substr(at, end + 7 - at);
            // Graph and number-axis tasks are the graph program's, not Stepwell's.
            if (text.find("<GRAPH") != std::string::npos || text.find("<AXIS") != std::string::npos)
                continue;
            const std::optional<ReceivedTask> read = ReadReceivedTask(text);
            // EXPECT rather than ASSERT, so every failing task of every file is reported in one
            // run.
            EXPECT_TRUE(read.has_value()) << entry.path() << " at " << at;
            if (read) {
                EXPECT_FALSE(read->formulas.empty()) << entry.path() << " at " << at;
            }
            ++tasks;
        }
    }
    // Counted whether or not they read, so a wrong or empty folder, where every loop passes with
    // nothing checked, fails here.
    EXPECT_GT(tasks, 20);
}

}  // namespace
}  // namespace stepwell
