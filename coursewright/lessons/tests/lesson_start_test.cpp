// What a lesson's start sends, and which lesson the teacher's own view shows.
#include <gtest/gtest.h>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/lessons/lesson_start.h"
#include "coursewright/lessons/tests/lessons_fixture.h"
#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace coursewright {
namespace {

using test::LessonsRoot;
using test::writeText;

// lesson_1 links one conspect and three tasks: task_1 exists, gone.xml is never written, and
// TASK_2.xml under MODULES exists on disk only in lower case. files[3] names missing.xml, which is
// never created.
class LessonStart : public LessonsRoot {
protected:
    void SetUp() override
    {
        LessonsRoot::SetUp();
        const std::string v = lessonsValue();
        // Each value is relative to root, and the tests open it as root + files[i].
        files = {v + "lesson_1.xml", v + "lesson_2.xml", v + "consp.xml", v + "missing.xml"};
        writeText(root + files[0],
                  "<?xml version=\"1.0\"?><LESSON title=\"Перший\" act=\"old\"><CONTENT>"
                  "<CONSPECTLINK file=\"p.xml\"/><TASKLINK file=\"modules/tessaly/libalgt/tasks/task_1.xml\"/>"
                  "<TASKLINK file=\"modules/tessaly/libalgt/tasks/gone.xml\"/>"
                  "<TASKLINK file=\"MODULES/tessaly/libalgt/tasks/TASK_2.xml\"/></CONTENT></LESSON>");
        writeText(root + files[1], "<LESSON title=\"Другий\"><CONTENT/></LESSON>");
        writeText(root + files[2], "<CONSPECT title=\"Конспект\"/>");
        writeText(library + "tasks/task_1.xml", "<TASK num=\"1\"/>");
        writeText(library + "tasks/task_2.xml", "<TASK num=\"2\"/>");
    }
    std::vector<std::string> files;
};

TEST_F(LessonStart, TeacherLessonAndPupilsLessonModes)
{
    // With mode 1 and no row ticked, the teacher sees the first row's lesson. Once rows are
    // ticked, the teacher sees the first ticked row's lesson: index 1 in the all-ticked case. Mode
    // 3 with nothing ticked, and mode 2, give no teacher lesson. A ticked summary first yields the
    // work-folder copy plus summaryText. A summary ticked after a lesson does not.
    const struct {
        const char* name;
        int mode;
        std::vector<LessonRow> rows;
        int teacherFile;  // index into files; -1 none; 2 the summary copy
        bool summary;
    } cases[] = {
        {"group, no ticks: first row", 1, {{"127.0.0.2", false, "Т1", 0}, {"127.0.0.3", false, "Т2", 1}}, 0, false},
        {"group, all ticked", 1, {{"127.0.0.2", true, "Т1", 1}, {"127.0.0.3", true, "Т2", 0}}, 1, false},
        {"selective, second ticked", 3, {{"127.0.0.2", false, "Т1", 0}, {"127.0.0.3", true, "Т2", 1}}, 1, false},
        {"selective, none ticked", 3, {{"127.0.0.2", false, "Т1", 0}}, -1, false},
        {"individual", 2, {{"127.0.0.2", false, "Т1", 0}}, -1, false},
        {"summary ticked", 3, {{"127.0.0.2", true, "Конспект", 2}, {"127.0.0.3", true, "К2", 2}}, 2, true},
        {"summary after the chosen lesson", 3, {{"127.0.0.2", true, "Т1", 0}, {"127.0.0.3", true, "К", 2}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LessonStartPlan plan = PlanLessonStart(root, c.rows, files, c.mode);
        ASSERT_EQ(plan.error, LessonStartPlan::None);
        ASSERT_EQ(plan.pupils.size(), c.rows.size());
        // An empty string means no teacher lesson. The summary case points into the work folder,
        // not at the conspect file itself.
        if (c.teacherFile < 0)
            EXPECT_EQ(plan.teacherLesson, "");
        else if (c.summary)
            EXPECT_EQ(plan.teacherLesson, WorkFolder() + kLessonSummaryFile);
        else
            EXPECT_EQ(plan.teacherLesson, root + files[c.teacherFile]);
        EXPECT_EQ(plan.summaryText.has_value(), c.summary);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const LessonRow& row = c.rows[i];
            EXPECT_EQ(plan.pupils[i].address, row.address);
            const std::string& file = files[row.lessonIndex];
            // A conspect row gets a summary start message built from its tick, title and file
            // value, and no task files.
            if (row.lessonIndex == 2) {
                EXPECT_EQ(plan.pupils[i].startMessage, BuildSummaryLessonStartMessage(row.groupTicked, row.title, file));
                EXPECT_TRUE(plan.pupils[i].taskFiles.empty());
            } else {
                const platform::xml::Document lesson = platform::xml::Document::loadFile(root + file);
                EXPECT_EQ(plan.pupils[i].startMessage, BuildLessonStartMessage(lesson, row.groupTicked));
                // The lessonMode attribute in the start message mirrors the row's group tick: "1"
                // when ticked, "0" otherwise.
                const std::string mode = row.groupTicked ? "lessonMode=\"1\"" : "lessonMode=\"0\"";
                EXPECT_NE(plan.pupils[i].startMessage.find(mode), std::string::npos);
            }
        }
        if (c.summary) {
            // The summary is a LESSON with act start and lessonMode 1 under the lesson stylesheet.
            // It holds one CONSPECTLINK to the conspect's root-relative value, with the title
            // taken from the first ticked row.
            EXPECT_EQ(*plan.summaryText,
                      "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
                      "<LESSON act=\"start\" lessonMode=\"1\" title=\"Конспект\"><CONTENT><CONSPECTLINK file=\"" +
                          files[2] + "\"/></CONTENT></LESSON>");
        }
    }
}

TEST_F(LessonStart, TaskFilesInOrderSkippingThoseThatDoNotLoad)
{
    const LessonStartPlan plan = PlanLessonStart(root, {{"127.0.0.2", true, "Т1", 0}}, files, 3);
    ASSERT_EQ(plan.pupils.size(), 1u);
    const std::vector<TaskFileSend>& sent = plan.pupils[0].taskFiles;
    // Of three TASKLINKs, gone.xml does not load and is dropped, leaving two in document order.
    // The CONSPECTLINK never becomes a task file.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].file, "modules/tessaly/libalgt/tasks/task_1.xml");
    // The message carries the file value plus the file as re-serialised: a declaration, the
    // element and a trailing newline.
    EXPECT_EQ(sent[0].message, BuildTaskFileMessage(sent[0].file, "<?xml version=\"1.0\"?>\n<TASK num=\"1\"/>\n"));
    // A value lower- or upper-cased still opens the file.
    EXPECT_EQ(sent[1].file, "MODULES/tessaly/libalgt/tasks/TASK_2.xml");
    EXPECT_NE(sent[1].message.find("<TASK num=\"2\"/>"), std::string::npos);
}

TEST_F(LessonStart, AnyRowThatCannotStartStopsEverything)
{
    // A single bad row, even one after a good row, leaves the whole plan empty.
    const struct {
        const char* name;
        std::vector<LessonRow> rows;
        LessonStartPlan::Error error;
        std::string path;
    } cases[] = {
        {"index outside", {{"a", true, "Т", 0}, {"b", true, "Т", 4}}, LessonStartPlan::IndexOutside, ""},
        {"negative index", {{"a", true, "Т", -1}}, LessonStartPlan::IndexOutside, ""},
        {"missing lesson", {{"a", true, "Т", 0}, {"b", true, "Т", 3}}, LessonStartPlan::NotLoaded, root + files[3]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LessonStartPlan plan = PlanLessonStart(root, c.rows, files, 1);
        EXPECT_EQ(plan.error, c.error);
        EXPECT_EQ(plan.errorPath, c.path);
        EXPECT_TRUE(plan.pupils.empty());
        EXPECT_EQ(plan.teacherLesson, "");
    }
}

}  // namespace
}  // namespace coursewright
