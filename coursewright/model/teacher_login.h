#pragma once
// The teacher's login without windows: the list of categories and teachers in
// users/teachers/users.xml, the checks of a typed category and name, and the
// folders and files made for a teacher who logs in for the first time.
//
// users.xml: any document element; the first "last" element anywhere names
// the category of the last login in "class"; "class" elements anywhere, in
// document order, carry "name" and "last" (the last teacher of the category);
// their "user" children carry "name" and "last" (written empty).
//
// Failures that end the login (users.xml not read or not written, a folder or
// file that cannot be made) are thrown as std::runtime_error carrying the text
// the user reads. Refusals the dialog shows while it stays open come back as
// the language key of their message.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

// Keys of the refusals a login may meet.
inline constexpr std::string_view kErEmptyPerson = "erEmptyPerson";
inline constexpr std::string_view kErValidXmlStr = "erValidXmlStr";
inline constexpr std::string_view kErXmlDoc = "erXmlDoc";

// `text` with its first "%s" replaced by `value` (never through printf, so a
// "%" in either stays as it is); unchanged when it holds no "%s".
std::string FormatFirst(std::string_view text, std::string_view value);
// The language text under `key` formatted with `value`.
std::string FormatLangText(std::string_view key, std::string_view value);

// What a teacher makes in the teachers' library stays writable for the
// school's teachers' group, whose folders pass the group on (setgid):
// another teacher of the class adds a folder beside this one and rewrites
// the shared lists. Clears group write from the process's umask; called at
// the program's start.
void KeepTeachersGroupWrite();

// Blanks (space, tab, line breaks) removed from both ends.
std::string TrimBlanks(std::string_view text);
// The key of the message that refuses a category or teacher name (already
// trimmed), or empty when it may be used. An empty name is "erEmptyPerson";
// "erValidXmlStr" refuses < ' " @ ? / | > and "\", the names "." and "..",
// any "..", control characters and text that is not UTF-8: a name becomes a
// folder under the teachers' folder and a registry value.
std::string_view NameRefusal(std::string_view name);

// The teachers of one category, for the name list.
struct CategoryTeachers {
    std::vector<std::string> names;  // the "user" children, in document order
    std::string last;                // the category's "last"
};

// What a login did: when `refusal` is set the dialog shows its message and
// stays open, nothing having been written.
struct LoginResult {
    std::string refusal;
    std::string category;  // trimmed
    std::string name;      // trimmed
    bool categoryAdded = false;
    bool teacherAdded = false;
};

// users.xml read broken while filling the lists (a "class" without "name" or
// "last", a "user" without "name", a "last" without "class"): "erXmlDoc".
class BrokenUsersXml : public std::exception {
public:
    const char* what() const noexcept override { return "users.xml is broken"; }
};

class CTeacherUsers {
public:
    // `root`: the install root; `usersFolder`: the teachers' folder below it
    // ("users\\teachers"), kept with "/" and one final "/".
    CTeacherUsers(std::string_view root, std::string_view usersFolder);

    const std::string& Root() const { return m_root; }
    const std::string& UsersFolder() const { return m_usersFolder; }
    std::string UsersXmlPath() const;
    // root + users folder + category (+ "/" + name).
    std::string CategoryFolder(std::string_view category) const;
    std::string TeacherFolder(std::string_view category, std::string_view name) const;

    // Reads users.xml; a file that does not read throws std::runtime_error
    // with "erLoadFile" formatted with its path.
    void Load();
    bool IsLoaded() const { return m_doc.has_value(); }

    // The "class" of the first "last" element; empty when there is none.
    // Throws BrokenUsersXml.
    std::string LastCategory() const;
    // The "name" of every "class" element in document order: an entry's
    // position is its index. Throws BrokenUsersXml.
    std::vector<std::string> Categories() const;
    // The teachers of the category at `position`; none when no "class"
    // element stands there (a typed category that matches no entry).
    // Throws BrokenUsersXml.
    std::optional<CategoryTeachers> TeachersOf(int position) const;

    // The login with a typed category and name: checks both, adds what is
    // new to the list, makes a new teacher's folders, records the login in
    // users.xml (saved once, after the folders stand) and in the settings
    // (logged in, the user's class and name).
    LoginResult Login(std::string_view typedCategory, std::string_view typedName);

    // The steps of a login, in its order. Each throws as Login does.
    // A "class" named `category` appended to the document element unless one
    // exists; whether one was added.
    bool AddClass(std::string_view category);
    // A "user" named `name` appended to the class named `category` unless it
    // has one; whether one was added (false without that class).
    bool AddUser(std::string_view category, std::string_view name);
    // The "last" element's "class" and the category's "last"; nothing when
    // there is no "last" element.
    void SaveLastLogin(std::string_view category, std::string_view name);
    // The teacher's tree (the category folder too when asked, or when it is
    // missing). Folders that stand count as made; no existing file is replaced.
    void CreateTeacherFolders(bool withCategoryFolder, std::string_view category, std::string_view name) const;
    // Writes users.xml whole or not at all; "erLoadFile" with its path when
    // it cannot be written.
    void Save() const;

private:
    // The refusal key of a document the login cannot read, or empty.
    std::string BrokenDocumentRefusal() const;
    std::optional<platform::xml::Node> FindClass(std::string_view category) const;
    const platform::xml::Document& Doc() const;

    std::string m_root;
    std::string m_usersFolder;
    std::optional<platform::xml::Document> m_doc;
};

}  // namespace coursewright
