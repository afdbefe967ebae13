#include "coursewright/model/teacher_login.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/paths.h"
#include "platform/text.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace xml = platform::xml;

namespace {

// The teacher's initial files, as texts the XML library reads and saves.
constexpr std::string_view kTasksData = R"(<?xml version="1.0"?><TASKS></TASKS>)";
constexpr std::string_view kThemes = R"(<?xml version="1.0"?><Themes></Themes>)";
constexpr std::string_view kLessonSheet =
    R"(<?xml version="1.0"?><xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:include href="../../../../../kernel/data/lang/ua/lessonLang.xslt"/></xsl:stylesheet>)";
constexpr std::string_view kLessonTocSheet =
    R"(<?xml version="1.0"?><xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:include href="../../../../../kernel/data/common/topicbase.xslt"/></xsl:stylesheet>)";
constexpr std::string_view kLessonsToc =
    R"(<?xml version="1.0"?><?xml-stylesheet type="text/xsl" href="../lestoc.xslt"?><TOC></TOC>)";
constexpr std::string_view kTaskLibraryToc = R"(<?xml version="1.0"?><TOC></TOC>)";
constexpr std::string_view kTaskSheet =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
    R"(<xsl:include href="../../../../../../../../kernel/data/common/taskbase.xslt"/>)"
    R"(<xsl:variable name="_steptitle">Крок</xsl:variable></xsl:stylesheet>)";

enum class Made { Folder, File, Copy };

struct TreeItem {
    Made kind;
    std::string_view path;  // below the teacher folder; empty: the folder itself
    std::string_view text;  // a file's text; a copy's source below the install root
};

// The teacher's tree in the order it is made. "tessaly" is the course
// folder, the product's own word.
constexpr TreeItem kTeacherTree[] = {
    {Made::Folder, "", ""},
    {Made::Folder, "blessons", ""},
    {Made::Copy, "LessonPlaning.doc", "kernel/templates/TLessonPlaning.doc"},
    {Made::File, "blessons/lesson.xslt", kLessonSheet},
    {Made::File, "blessons/lestoc.xslt", kLessonTocSheet},
    {Made::Folder, "blessons/tessaly", ""},
    {Made::File, "blessons/tessaly/toc.xml", kLessonsToc},
    {Made::Folder, "blessons/tessaly/libalgt", ""},
    {Made::Folder, "blessons/tessaly/libalgt/kr", ""},
    {Made::File, "tasksdata.xml", kTasksData},
    {Made::File, "blessons/tessaly/libalgt/kr/toc.xml", kTaskLibraryToc},
    {Made::File, "blessons/tessaly/libalgt/kr/task.xslt", kTaskSheet},
    {Made::File, "themes.xml", kThemes},
};

bool pathTaken(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The folder above `path` ("/" kept at its end).
std::string parentFolder(const std::string& path)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.substr(0, folder.rfind('/') + 1);
}

// A folder the user may not write into is named with what to ask the
// administrator (a school's install is root's, the teachers' library its
// teachers' group's).
[[noreturn]] void throwNoWriteAccess(const std::string& folder)
{
    throw std::runtime_error(shared::NoWriteAccessText(folder));
}

// A folder that stands already counts as made; anything else in its place,
// or a folder the system refuses, ends the login.
void makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return;
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return;
    if (error == EACCES || error == EPERM || error == EROFS)
        throwNoWriteAccess(parentFolder(path));
    throw std::runtime_error(FormatLangText("erCreateDirectory", path));
}

// The text read and saved by the XML library; an existing file is kept.
void makeFile(const std::string& path, std::string_view text)
{
    if (pathTaken(path))
        return;
    try {
        xml::Document::loadText(text).save(path);
    } catch (const xml::Error&) {
        if (!platform::paths::folderWritable(parentFolder(path)))
            throwNoWriteAccess(parentFolder(path));
        throw std::runtime_error(FormatFirst("Do not create file %s", path));
    }
}

// The mode a new file gets from the process's umask, read without changing
// it: Coursewright's keeps the teachers' group write (0664).
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

// Copies a template beside `to` and links it into place, so the copy never
// replaces a file and never stands half-written. A missing template, a taken
// name or a failed copy are passed over in silence.
void copyTemplate(const std::string& from, const std::string& to)
{
    struct stat info {};
    if (pathTaken(to) || ::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return;
    std::string temporary = to + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return;
    bool written = ::fchmod(fd, NewFileMode()) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<std::size_t>(n);
    }
    written = ::close(fd) == 0 && written;
    // A file system without hard links takes a rename, the name checked once more.
    if (written && ::link(temporary.c_str(), to.c_str()) != 0 && errno != EEXIST && !pathTaken(to))
        ::rename(temporary.c_str(), to.c_str());
    ::unlink(temporary.c_str());
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Characters a name may not hold: those the login always refused, and the
// folder separators.
constexpr std::string_view kForbidden = "<'\"@?/|>\\";

}  // namespace

std::string FormatFirst(std::string_view text, std::string_view value)
{
    std::string out(text);
    if (const std::size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

void KeepTeachersGroupWrite() { ::umask(::umask(0) & ~mode_t{S_IWGRP}); }

std::string FormatLangText(std::string_view key, std::string_view value)
{
    return FormatFirst(shared::GetLangString(key), value);
}

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string_view NameRefusal(std::string_view name)
{
    if (name.empty())
        return kErEmptyPerson;
    // ".." anywhere, not only as the whole name: the settings keep no user
    // name holding it.
    if (name == "." || name.find("..") != std::string_view::npos ||
        name.find_first_of(kForbidden) != std::string_view::npos)
        return kErValidXmlStr;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::optional<char32_t> c = platform::text::decodeUtf8(name, pos);
        // Control characters of both ranges, and the two that XML never holds.
        if (!c || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || *c == 0xFFFE || *c == 0xFFFF)
            return kErValidXmlStr;
    }
    return {};
}

CTeacherUsers::CTeacherUsers(std::string_view root, std::string_view usersFolder)
    : m_root(platform::paths::withFinalSlash(platform::paths::toSlashes(root)))
{
    // Leading and trailing separators dropped, one "/" put back.
    std::string folder = platform::paths::toSlashes(usersFolder);
    const std::size_t begin = folder.find_first_not_of('/');
    const std::size_t end = folder.find_last_not_of('/');
    m_usersFolder = begin == std::string::npos ? std::string() : folder.substr(begin, end - begin + 1) + "/";
}

std::string CTeacherUsers::UsersXmlPath() const { return m_root + m_usersFolder + "users.xml"; }

std::string CTeacherUsers::CategoryFolder(std::string_view category) const
{
    return m_root + m_usersFolder + std::string(category);
}

std::string CTeacherUsers::TeacherFolder(std::string_view category, std::string_view name) const
{
    return CategoryFolder(category) + "/" + std::string(name);
}

void CTeacherUsers::Load()
{
    const std::string path = UsersXmlPath();
    if (shared::IsFileTooLarge(path)) {
        m_doc.reset();
        throw std::runtime_error(shared::FileTooLargeText(path));
    }
    try {
        m_doc = xml::Document::loadFile(path, xml::LoadOptions{.preserveWhiteSpace = true});
    } catch (const xml::Error&) {
        m_doc.reset();
        throw std::runtime_error(FormatLangText("erLoadFile", path));
    }
}

const xml::Document& CTeacherUsers::Doc() const
{
    if (!m_doc)
        throw std::logic_error("users.xml is not loaded");
    return *m_doc;
}

std::string CTeacherUsers::LastCategory() const
{
    const std::optional<xml::Node> last = xml::selectSingle(Doc().node(), "//last");
    if (!last)
        return {};
    std::optional<std::string> category = last->attribute("class");
    if (!category)
        throw BrokenUsersXml();
    return *category;
}

std::vector<std::string> CTeacherUsers::Categories() const
{
    std::vector<std::string> names;
    for (const xml::Node& element : xml::selectList(Doc().node(), "//class")) {
        std::optional<std::string> name = element.attribute("name");
        if (!name)
            throw BrokenUsersXml();
        names.push_back(std::move(*name));
    }
    return names;
}

std::optional<CategoryTeachers> CTeacherUsers::TeachersOf(int position) const
{
    const std::vector<xml::Node> classes = xml::selectList(Doc().node(), "//class");
    if (position < 0 || static_cast<std::size_t>(position) >= classes.size())
        return std::nullopt;
    const xml::Node& element = classes[static_cast<std::size_t>(position)];
    CategoryTeachers teachers;
    for (const xml::Node& child : element.children()) {
        if (child.name() != "user")
            continue;
        std::optional<std::string> name = child.attribute("name");
        if (!name)
            throw BrokenUsersXml();
        teachers.names.push_back(std::move(*name));
    }
    std::optional<std::string> last = element.attribute("last");
    if (!last)
        throw BrokenUsersXml();
    teachers.last = std::move(*last);
    return teachers;
}

std::string CTeacherUsers::BrokenDocumentRefusal() const
{
    try {
        LastCategory();
        const std::size_t count = Categories().size();
        for (std::size_t position = 0; position < count; ++position)
            TeachersOf(static_cast<int>(position));
    } catch (const BrokenUsersXml&) {
        return std::string(kErXmlDoc);
    }
    return {};
}

std::optional<xml::Node> CTeacherUsers::FindClass(std::string_view category) const
{
    return xml::selectSingle(Doc().node(), "//class[@name = $name]", {{"name", std::string(category)}});
}

bool CTeacherUsers::AddClass(std::string_view category)
{
    if (FindClass(category))
        return false;
    const std::optional<xml::Node> root = Doc().root();
    if (!root)
        throw std::logic_error("users.xml has no document element");
    const xml::Node element = Doc().createElement("class");
    // Under a document element in a namespace the new element says it is in
    // none, or read back it would fall into the default one and be lost.
    if (!root->namespaceUri().empty())
        element.setAttribute("xmlns", "");
    element.setAttribute("name", category);
    element.setAttribute("last", "");
    root->appendChild(element);
    return true;
}

bool CTeacherUsers::AddUser(std::string_view category, std::string_view name)
{
    const std::optional<xml::Node> element = FindClass(category);
    if (!element)
        return false;
    for (const xml::Node& child : element->children()) {
        if (child.name() == "user" && child.attribute("name") == name)
            return false;
    }
    const xml::Node user = Doc().createElement("user");
    user.setAttribute("name", name);
    user.setAttribute("last", "");
    element->appendChild(user);
    return true;
}

void CTeacherUsers::SaveLastLogin(std::string_view category, std::string_view name)
{
    const std::optional<xml::Node> last = xml::selectSingle(Doc().node(), "//last");
    if (!last)
        return;
    last->setAttribute("class", category);
    if (const std::optional<xml::Node> element = FindClass(category))
        element->setAttribute("last", name);
}

void CTeacherUsers::CreateTeacherFolders(bool withCategoryFolder, std::string_view category,
                                         std::string_view name) const
{
    // A listed category whose folder is gone gets it again: without it no
    // new teacher of the category could ever log in.
    if (withCategoryFolder || !platform::paths::folderExists(CategoryFolder(category)))
        makeFolder(CategoryFolder(category));
    const std::string teacher = TeacherFolder(category, name);
    for (const TreeItem& item : kTeacherTree) {
        const std::string path = item.path.empty() ? teacher : teacher + "/" + std::string(item.path);
        switch (item.kind) {
        case Made::Folder: makeFolder(path); break;
        case Made::File: makeFile(path, item.text); break;
        case Made::Copy: copyTemplate(m_root + std::string(item.text), path); break;
        }
    }
}

void CTeacherUsers::Save() const
{
    try {
        Doc().save(UsersXmlPath());
    } catch (const xml::Error&) {
        // users.xml is replaced by a file written beside it: the folder too
        // must be the teachers' to write.
        if (::access(UsersXmlPath().c_str(), W_OK) != 0 || !platform::paths::folderWritable(parentFolder(UsersXmlPath())))
            throwNoWriteAccess(::access(UsersXmlPath().c_str(), W_OK) != 0 && platform::paths::fileExists(UsersXmlPath())
                                   ? UsersXmlPath()
                                   : parentFolder(UsersXmlPath()));
        throw std::runtime_error(FormatLangText("erLoadFile", UsersXmlPath()));
    }
}

LoginResult CTeacherUsers::Login(std::string_view typedCategory, std::string_view typedName)
{
    LoginResult result;
    result.category = TrimBlanks(typedCategory);
    result.name = TrimBlanks(typedName);
    if (result.category.empty() || result.name.empty()) {
        result.refusal = kErEmptyPerson;
        return result;
    }
    for (const std::string* typed : {&result.category, &result.name}) {
        if (const std::string_view refusal = NameRefusal(*typed); !refusal.empty()) {
            result.refusal = refusal;
            return result;
        }
    }
    if (!m_doc)
        Load();
    result.refusal = BrokenDocumentRefusal();
    if (!result.refusal.empty())
        return result;

    try {
        result.categoryAdded = AddClass(result.category);
        result.teacherAdded = AddUser(result.category, result.name);
        // A listed teacher's folders are left as they are.
        if (result.categoryAdded || result.teacherAdded)
            CreateTeacherFolders(result.categoryAdded, result.category, result.name);
        SaveLastLogin(result.category, result.name);
        // Saved once, when the folders stand: a failure above leaves the list
        // without a teacher who has no folders.
        Save();
    } catch (...) {
        m_doc.reset();  // what is in memory is no longer what is on disk
        throw;
    }
    // The login is recorded once users.xml holds it; a user hive that takes
    // no write is named (the programs the teacher starts read the login there).
    const shared::CSettings& settings = shared::CSettings::Instance();
    if (settings.SetUserPersonified(true) != 0 || settings.SetUser(result.category, result.name) != 0)
        throw std::runtime_error(shared::UserHiveFaultText("erUserHive"));
    return result;
}

}  // namespace coursewright
