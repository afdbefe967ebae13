/*
 * Reads every pupil row's lesson and builds what starting it sends, without sending anything.
 * PlanLessonStart walks the rows in order and stops at the first row whose lesson index is out of
 * range or whose lesson does not load; LessonTaskFiles collects the task files that go with an
 * ordinary lesson.
 */
#include "coursewright/lessons/lesson_start.h"

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/net/pupil_messages.h"

namespace coursewright {

namespace xml = platform::xml;

std::vector<TaskFileSend> LessonTaskFiles(std::string_view installRoot, const xml::Document& lesson)
{
    std::vector<TaskFileSend> files;
    const std::optional<xml::Node> root = lesson.root();
    if (!root)
        return files;
    // A lesson with no CONTENT element has no task files to send.
    const std::optional<xml::Node> content = xml::selectSingle(*root, "CONTENT");
    if (!content)
        return files;
    for (const xml::Node& link : xml::selectList(*content, "//TASKLINK")) {
        const std::string file = link.attribute("file").value_or("");
        // A TASKLINK with no `file` value, or an empty one, is passed over.
        if (file.empty())
            continue;
        // A task file that fails to load is left out, and the rest of the lesson still goes out.
        try {
            const xml::Document task = xml::Document::loadFile(OpenPathOf(installRoot, file));
            files.push_back({file, BuildTaskFileMessage(file, task.xml())});
        } catch (const xml::Error&) {
        }
    }
    return files;
}

LessonStartPlan PlanLessonStart(std::string_view installRoot, const std::vector<LessonRow>& rows,
                                const std::vector<std::string>& lessonFiles, int lessonMode)
{
    LessonStartPlan plan;
    bool chosen = false;
    for (const LessonRow& row : rows) {
        // A bad index discards the pupils planned so far. The returned plan then holds only the
        // error, so nothing partial can be sent.
        if (row.lessonIndex < 0 || static_cast<std::size_t>(row.lessonIndex) >= lessonFiles.size()) {
            plan = {};
            plan.error = LessonStartPlan::IndexOutside;
            return plan;
        }
        const std::string& file = lessonFiles[static_cast<std::size_t>(row.lessonIndex)];
        const std::string path = OpenPathOf(installRoot, file);
        xml::Document lesson;
        try {
            lesson = xml::Document::loadFile(path);
        } catch (const xml::Error&) {
        }
        // A failed load leaves `lesson` without a root, so load errors end up in this same
        // NotLoaded branch.
        if (!lesson.root()) {
            plan = {};
            plan.error = LessonStartPlan::NotLoaded;
            plan.errorPath = path;
            return plan;
        }
        // Only one row can be chosen. For example, with rows [unticked, ticked, ticked] and mode 0
        // the second row is chosen; in mode 1 the first row is chosen whatever its tick.
        const bool choosing = !chosen && (row.groupTicked || lessonMode == 1);
        if (choosing) {
            plan.teacherLesson = path;
            chosen = true;
        }
        PupilLessonSend send{row.address, {}, {}};
        if (lesson.root()->name() == "CONSPECT") {
            send.startMessage = BuildSummaryLessonStartMessage(row.groupTicked, row.title, file);
            // The teacher sees the chosen summary page through a copy of its
            // lesson text.
            if (choosing) {
                plan.summaryText = SummaryLessonText(row.groupTicked, row.title, file);
                // This replaces the lesson path set above, so the teacher sees the written summary
                // page instead.
                plan.teacherLesson = WorkFolder() + kLessonSummaryFile;
            }
        } else {
            send.startMessage = BuildLessonStartMessage(lesson, row.groupTicked);
            send.taskFiles = LessonTaskFiles(installRoot, lesson);
        }
        plan.pupils.push_back(std::move(send));
    }
    return plan;
}

}  // namespace coursewright
