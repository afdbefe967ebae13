// libFuzzer target over the teacher login. The input is cut at NUL bytes into
// users.xml, the typed category, the typed name and, optionally, a path below
// users/teachers where a plain file stands before the login (segments split at
// "/"; empty, "." and ".." segments dropped). The install root lies three
// folders deep in a temporary folder under $TMPDIR (point it at /dev/shm).
//
// Whatever the input: no crash; nothing is made or changed outside
// users/teachers (the root's other files and the folders above it stay as
// they were); a refused login writes nothing; a failed one leaves users.xml
// as it was; a login that succeeds leaves the teacher's folder with its
// files, users.xml listing the category and the teacher, and the settings
// holding them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "coursewright/model/teacher_login.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "coursewright_login_fuzz: %s\n", what);
        std::abort();
    }
}

const testsupport::TempDir& outer()
{
    static const testsupport::TempDir folder;
    return folder;
}

std::string root() { return outer().path() + "a/b/root/"; }
std::string teachers() { return root() + "users/teachers/"; }

// Every entry below the outer folder that is not below users/teachers.
std::map<std::string, std::string> outside()
{
    std::map<std::string, std::string> entries;
    const std::string prefix = teachers();
    for (auto it = fs::recursive_directory_iterator(outer().path()); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string() + (it->is_directory() ? "/" : "");
        if (path.starts_with(prefix))
            continue;
        entries[path] = it->is_directory() ? "/" : testsupport::readFile(it->path().string());
    }
    return entries;
}

std::vector<std::string_view> cut(std::string_view input)
{
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    parts.push_back(input);
    parts.resize(4);
    return parts;
}

// The plain file's place, made of safe segments only; empty for none.
std::string plainFilePath(std::string_view place)
{
    std::string path;
    std::size_t from = 0;
    while (from <= place.size()) {
        const std::size_t end = std::min(place.find('/', from), place.size());
        const std::string_view segment = place.substr(from, end - from);
        if (!segment.empty() && segment != "." && segment != "..")
            path += (path.empty() ? "" : "/") + std::string(segment);
        from = end + 1;
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testsupport::enterSandbox();  // the settings' hives in a temporary folder
    shared::ProgramLanguageTable().Set("erLoadFile", "Файл %s");
    shared::ProgramLanguageTable().Set("erCreateDirectory", "Папка %s");
    fs::create_directories(root() + "kernel/templates");
    const std::string plan = root() + "kernel/templates/TLessonPlaning.doc";
    FILE* file = std::fopen(plan.c_str(), "wb");
    check(file && std::fputs("plan", file) >= 0 && std::fclose(file) == 0, "cannot write the template");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string_view> parts = cut(std::string_view(reinterpret_cast<const char*>(data), size));
    std::error_code ec;
    fs::remove_all(root() + "users", ec);
    fs::create_directories(teachers());
    {
        FILE* file = std::fopen((teachers() + "users.xml").c_str(), "wb");
        check(file && std::fwrite(parts[0].data(), 1, parts[0].size(), file) == parts[0].size() &&
                  std::fclose(file) == 0,
              "cannot write users.xml");
    }
    if (const std::string plain = plainFilePath(parts[3]); !plain.empty() && plain != "users.xml") {
        fs::create_directories(fs::path(teachers() + plain).parent_path(), ec);
        if (FILE* file = std::fopen((teachers() + plain).c_str(), "wb"))
            std::fclose(file);
    }
    const std::map<std::string, std::string> before = outside();
    const std::string usersXml = testsupport::readFile(teachers() + "users.xml");
    shared::CSettings::Instance().SetUserPersonified(false);

    coursewright::CTeacherUsers users(root(), "users\\teachers");
    bool loaded = true;
    try {
        users.Load();
    } catch (const std::runtime_error&) {
        loaded = false;
    }
    if (loaded) {
        // The lists as the dialog fills them.
        try {
            users.LastCategory();
        } catch (const coursewright::BrokenUsersXml&) {
        }
        try {
            const std::size_t count = users.Categories().size();
            for (std::size_t position = 0; position <= count; ++position) {
                try {
                    const auto teachers = users.TeachersOf(static_cast<int>(position));
                    check(teachers.has_value() == (position < count), "a category's teachers at the wrong place");
                } catch (const coursewright::BrokenUsersXml&) {
                }
            }
        } catch (const coursewright::BrokenUsersXml&) {
        }
    }

    std::string category(parts[1]);
    std::string name(parts[2]);
    bool failed = false;
    coursewright::LoginResult result;
    try {
        result = users.Login(category, name);
    } catch (const std::runtime_error&) {
        failed = true;
    }
    check(outside() == before, "something outside users/teachers was made or changed");
    const std::string after = testsupport::readFile(teachers() + "users.xml");
    if (failed || !result.refusal.empty()) {
        check(after == usersXml, "a refused or failed login changed users.xml");
        check(!shared::CSettings::Instance().IsUserPersonified(), "a refused or failed login logged in");
        return 0;
    }
    const shared::CSettings& settings = shared::CSettings::Instance();
    check(settings.IsUserPersonified() && settings.GetUserClass() == result.category &&
              settings.GetUserName() == result.name,
          "the settings do not hold the login");
    const std::string folder = users.TeacherFolder(result.category, result.name);
    if (result.teacherAdded) {
        for (const char* made : {"", "/blessons", "/blessons/tessaly", "/blessons/tessaly/libalgt/kr"})
            check(fs::is_directory(folder + made), "a folder of the new teacher is missing");
        for (const char* made : {"/tasksdata.xml", "/themes.xml", "/blessons/lesson.xslt", "/blessons/lestoc.xslt",
                                 "/blessons/tessaly/toc.xml", "/blessons/tessaly/libalgt/kr/toc.xml",
                                 "/blessons/tessaly/libalgt/kr/task.xslt"})
            check(fs::exists(folder + made), "a file of the new teacher is missing");
    }
    coursewright::CTeacherUsers reread(root(), "users/teachers");
    reread.Load();
    const std::vector<std::string> categories = reread.Categories();
    bool listed = false;
    for (std::size_t position = 0; position < categories.size() && !listed; ++position) {
        if (categories[position] != result.category)
            continue;
        const std::optional<coursewright::CategoryTeachers> listedTeachers =
            reread.TeachersOf(static_cast<int>(position));
        for (const std::string& teacher : listedTeachers->names)
            listed = listed || teacher == result.name;
    }
    check(listed, "users.xml does not list the teacher who logged in");
    return 0;
}
