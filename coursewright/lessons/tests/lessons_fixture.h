#pragma once
// A temporary install root for the lesson files' tests: a teacher's lessons
// folder (users/teachers/<class>/<name>/blessons/<word>/) with a toc.xml of
// the test's choosing, a module task library, and the language table loaded.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "coursewright/lessons/lesson_toc.h"
#include "shared/language.h"
#include "testsupport/temp_dir.h"

namespace coursewright::test {

inline std::string readText(const std::string& path) { return testsupport::readFile(path); }

inline void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class LessonsRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
        root = dir.path() + "Tessaly Root/";
        lessons = root + "users/teachers/Алгебра/Вчитель Тест/blessons/tessaly/";
        library = root + "modules/tessaly/libalgt/";
        std::filesystem::create_directories(lessons);
        std::filesystem::create_directories(library + "tasks");
    }

    // The lessons folder's table of contents (LESSON entries).
    CLessonToc lessonToc(const std::string& tocText)
    {
        writeText(lessons + "toc.xml", tocText);
        CLessonToc toc(root, lessons, "lesson", "LESSON", FilingMode::Lesson);
        toc.Load();
        return toc;
    }
    CLessonToc taskToc(const std::string& tocText)
    {
        writeText(library + "toc.xml", tocText);
        CLessonToc toc(root, library, "tasks/task", "TASK", FilingMode::Task);
        toc.Load();
        return toc;
    }
    std::string lessonsValue() const { return lessons.substr(root.size()); }

    testsupport::TempDir dir;
    std::string root;
    std::string lessons;
    std::string library;
};

// The number dialog and the message boxes from a script: each question takes
// the next answer (none: cancel); every question and message is kept.
class ScriptedQuestions : public IFilingQuestions {
public:
    struct Answer {
        std::string number;
        std::string title;
    };
    std::deque<std::optional<Answer>> answers;
    std::vector<NumberQuestion> asked;
    std::vector<std::string> told;

    bool AskNumber(NumberQuestion& question) override
    {
        asked.push_back(question);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        question.number = answers.front()->number;
        if (!answers.front()->title.empty())
            question.title = answers.front()->title;
        answers.pop_front();
        return true;
    }
    void Tell(const std::string& text) override { told.push_back(text); }
};

}  // namespace coursewright::test
