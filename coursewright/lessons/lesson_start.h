#pragma once
// What starting a lesson sends, read without windows or sockets: for every
// pupil row its lesson as command 4 and the lesson's task files as command 3,
// the lesson the teacher's own view shows and the summary page written for
// it. Every row's lesson is read before anything is sent.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

// One row of the pupil list as the start reads it.
struct LessonRow {
    std::string address;       // column 3
    bool groupTicked = false;  // column 5
    std::string title;         // column 6
    int lessonIndex = -1;      // the row data: an index into the lesson files
};

// A task file of a lesson: its `file` value and command 3 carrying it.
struct TaskFileSend {
    std::string file;
    std::string message;
};

struct PupilLessonSend {
    std::string address;
    std::string startMessage;  // command 4
    std::vector<TaskFileSend> taskFiles;
};

struct LessonStartPlan {
    enum Error {
        None,
        IndexOutside,  // a row's lesson index is outside the list: "Error send Lesson"
        NotLoaded,     // a row's lesson does not load: "erLoadFile" with errorPath
    } error = None;
    std::string errorPath;
    std::vector<PupilLessonSend> pupils;  // in row order
    // The page the teacher's lesson view shows; empty when none was chosen.
    std::string teacherLesson;
    // The summary page's text (UTF-8) for lessonConsp.xml, when the chosen
    // lesson is one.
    std::optional<std::string> summaryText;
};

// The start over the rows: the teacher's lesson is the first ticked row's
// (mode 1: the first row's); a pupil's `lessonMode` is its tick.
LessonStartPlan PlanLessonStart(std::string_view installRoot, const std::vector<LessonRow>& rows,
                                const std::vector<std::string>& lessonFiles, int lessonMode);

// Every TASKLINK of a lesson that has a CONTENT, in document order, whose
// file loads (the others are passed over).
std::vector<TaskFileSend> LessonTaskFiles(std::string_view installRoot, const platform::xml::Document& lesson);

}  // namespace coursewright
