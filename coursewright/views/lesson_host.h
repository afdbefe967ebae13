#pragma once
// What the lesson and library panes need of the lesson being built, which
// the main frame holds: its document (curlesson.xml), its changed flag and
// file path, and opening another lesson. The frame fills it in; a pane
// without it offers no lesson item.
#include <functional>
#include <string>

#include "coursewright/lessons/lesson_files.h"
#include "platform/xml.h"

namespace coursewright {

struct LessonHost {
    // The lesson document; null, or one without a root element: no lesson.
    std::function<platform::xml::Document*()> document;
    std::function<void()> markChanged;
    // False when the lesson could not be opened.
    std::function<bool(const std::string& path)> openLesson;
    // The open lesson's file in the teacher's library (where it was saved
    // or opened from; before its first save, its working file), and
    // forgetting it when that file is deleted, so the lesson is saved anew.
    std::function<std::string()> lessonFile;
    std::function<void()> forgetLessonFile;

    // The lesson document when a lesson is open, else null.
    platform::xml::Document* OpenDocument() const
    {
        platform::xml::Document* lesson = document ? document() : nullptr;
        return lesson && lesson->root() ? lesson : nullptr;
    }
};

// The lesson as the lesson pane shows it, in the teacher's working folder.
inline std::string CurrentLessonFile() { return WorkFolder() + kCurrentLessonFile; }

// True for a page the panes send to the chapter view: its path below the
// install root (or the working folder) holds "consp", "task", "Task" or
// "chapter" (IsChapterPagePath).
bool IsChapterPage(const std::string& url, const std::string& installRoot);

}  // namespace coursewright
