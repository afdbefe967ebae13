#pragma once
// The temporary install root of the lesson files' fuzz targets: three folders
// deep in a temporary folder under $TMPDIR, with a teacher's folder and the
// module's task library; and a look at everything outside those two.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/lessons/lesson_toc.h"
#include "testsupport/temp_dir.h"

namespace coursewright::fuzz {

namespace fs = std::filesystem;

inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "coursewright lessons fuzz: %s\n", what);
        std::abort();
    }
}

inline const testsupport::TempDir& outer()
{
    static const testsupport::TempDir folder;
    return folder;
}
inline std::string root() { return outer().path() + "a/b/root/"; }
inline std::string teacher() { return root() + "users/teachers/Клас/Вчитель/"; }
inline std::string lessons() { return teacher() + "blessons/tessaly/"; }
inline std::string module() { return root() + "modules/tessaly/"; }
inline std::string library() { return module() + "libalgt/"; }

inline void writeFile(const std::string& path, std::string_view text)
{
    fs::create_directories(fs::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file && std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fclose(file) == 0,
          "cannot write a fixture file");
}

// Every entry below the outer folder outside the teacher's and the module's
// folders, with its text.
inline std::map<std::string, std::string> outside()
{
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(outer().path()); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string() + (it->is_directory() ? "/" : "");
        if (path.starts_with(teacher()) || path.starts_with(module()))
            continue;
        entries[path] = it->is_directory() && !it->is_symlink() ? "/" : testsupport::readFile(it->path().string());
    }
    return entries;
}

// Input cut at NUL bytes into `count` parts (the last takes the rest).
inline std::vector<std::string_view> cut(std::string_view input, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

// Number questions answered from a script of bytes: a digit answers with
// itself, any other byte cancels; at the end everything cancels.
class ScriptedAnswers : public IFilingQuestions {
public:
    explicit ScriptedAnswers(std::string_view script) : m_script(script) {}
    bool AskNumber(NumberQuestion& question) override
    {
        if (m_script.empty() || m_script.front() < '0' || m_script.front() > '9')
            return false;
        question.number = std::string(1, m_script.front());
        m_script.remove_prefix(1);
        if (question.lessonMode)
            question.title = "Т";
        return true;
    }
    void Tell(const std::string&) override {}

private:
    std::string_view m_script;
};

}  // namespace coursewright::fuzz
