// The teacher login over users.xml fixtures in a temporary install root: what
// each typed category and name leaves in users.xml, in the teacher folders
// and in the settings.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "coursewright/model/teacher_login.h"
#include "coursewright/tests/login_fixture.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using testing::LoginRoot;
using testing::changes;
using Tree = std::map<std::string, std::string>;

// The XML declaration every users.xml fixture starts with; the texts the code saves put a newline
// after it and another at the end, as the expected texts below show.
constexpr const char* kDecl = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// A category "Алгебра" with one teacher, the last login hers.
const std::string kListed = std::string(kDecl) +
    R"(<users><last class="Алгебра"/><class name="Алгебра" last="Олена Коваль">)"
    R"(<user name="Олена Коваль" last=""/></class></users>)";

// Each test builds its own install root with LoginRoot and reads the outcome from the file tree,
// the LoginResult and the settings singleton.
class TeacherLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before each test, so the login that loggedIn and user report starts empty rather
        // than carrying over from an earlier test.
        testsupport::resetHives();
        shared::ProgramLanguageTable() = shared::CLanguageTable();
        // Only these two texts are given, so the runtime_error messages checked below can be
        // compared word for word, with %s replaced by a full path.
        shared::ProgramLanguageTable().Set("erLoadFile", "Файл %s не прочитано");
        shared::ProgramLanguageTable().Set("erCreateDirectory", "Не вдалося створити папку %s");
    }

    // True only after a Login that was neither refused nor failed; every refusal and failure case
    // below expects false.
    static bool loggedIn() { return shared::CSettings::Instance().IsUserPersonified(); }
    // Category and name joined by "|": a bare "|" means both are empty, as after a refusal or a
    // failure.
    static std::string user()
    {
        const shared::CSettings& settings = shared::CSettings::Instance();
        return settings.GetUserClass() + "|" + settings.GetUserName();
    }
};

// The files of a new teacher folder below users/teachers/<category>/<name>/,
// as the XML library saves the texts.
Tree teacherFiles(const std::string& folder)
{
    // The opening tag shared by the three stylesheets a new teacher folder gets.
    const std::string xslt = R"(<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">)";
    // Folders map to "/", files to their saved text. The includes climb to the install root: from
    // blessons five "../" pass name, category, teachers, users and the root's child, and from
    // blessons/tessaly/libalgt/kr eight are needed. This yields 13 entries.
    return {
        {folder, "/"},
        {folder + "/LessonPlaning.doc", testing::kTemplateBytes},
        {folder + "/tasksdata.xml", "<?xml version=\"1.0\"?>\n<TASKS/>\n"},
        {folder + "/themes.xml", "<?xml version=\"1.0\"?>\n<Themes/>\n"},
        {folder + "/blessons", "/"},
        {folder + "/blessons/lesson.xslt",
         "<?xml version=\"1.0\"?>\n" + xslt +
             R"(<xsl:include href="../../../../../kernel/data/lang/ua/lessonLang.xslt"/></xsl:stylesheet>)" "\n"},
        {folder + "/blessons/lestoc.xslt",
         "<?xml version=\"1.0\"?>\n" + xslt +
             R"(<xsl:include href="../../../../../kernel/data/common/topicbase.xslt"/></xsl:stylesheet>)" "\n"},
        {folder + "/blessons/tessaly", "/"},
        {folder + "/blessons/tessaly/toc.xml",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?>\n<TOC/>\n"},
        {folder + "/blessons/tessaly/libalgt", "/"},
        {folder + "/blessons/tessaly/libalgt/kr", "/"},
        {folder + "/blessons/tessaly/libalgt/kr/toc.xml", "<?xml version=\"1.0\"?>\n<TOC/>\n"},
        {folder + "/blessons/tessaly/libalgt/kr/task.xslt",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xslt +
             R"(<xsl:include href="../../../../../../../../kernel/data/common/taskbase.xslt"/>)"
             R"(<xsl:variable name="_steptitle">Крок</xsl:variable></xsl:stylesheet>)" "\n"},
    };
}

TEST_F(TeacherLogin, NewCategoryMakesTheCategoryAndTheWholeTeacherTree)
{
    // No category at all, and an empty last class.
    LoginRoot root(std::string(kDecl) + R"(<users><last class=""/></users>)");
    const Tree before = root.tree();
    // The teachers folder is given with backslashes at both ends. UsersXmlPath still comes out as
    // root.teachers() plus "users.xml", while other tests pass "users\\teachers" and
    // "users/teachers" to the same effect.
    CTeacherUsers users(root.path(), "\\users\\teachers\\");
    EXPECT_EQ(users.UsersXmlPath(), root.teachers() + "users.xml");
    users.Load();
    // Spaces and the tab around both values are trimmed: the result and users.xml hold "Алгебра"
    // and "Іван Петренко".
    const LoginResult result = users.Login("  Алгебра ", "\tІван Петренко  ");
    EXPECT_EQ(result.refusal, "");
    EXPECT_TRUE(result.categoryAdded);
    EXPECT_TRUE(result.teacherAdded);
    EXPECT_EQ(result.category, "Алгебра");
    EXPECT_EQ(result.name, "Іван Петренко");

    // A new category adds its own folder entry next to the 13 of the teacher tree; users.xml gains
    // the class, with the teacher as its last login.
    Tree expected = teacherFiles("users/teachers/Алгебра/Іван Петренко");
    expected["users/teachers/Алгебра"] = "/";
    expected["users/teachers/users.xml"] =
        std::string(kDecl) + "\n" +
        R"(<users><last class="Алгебра"/><class name="Алгебра" last="Іван Петренко">)"
        R"(<user name="Іван Петренко" last=""/></class></users>)" "\n";
    // changes keeps only the entries that are new or whose content differs from before.
    EXPECT_EQ(changes(before, root.tree()), expected);
    EXPECT_TRUE(loggedIn());
    EXPECT_EQ(user(), "Алгебра|Іван Петренко");

    // The teacher's sheets reach the suite's sheets through their includes.
    const std::string folder = root.teachers() + "Алгебра/Іван Петренко/blessons/";
    // A minimal page to run each copied sheet on. The marker texts come from the suite's sheets,
    // reached only when the count of "../" in each include is right.
    const platform::xml::Document page = platform::xml::Document::loadText("<TOC/>");
    EXPECT_NE(platform::xml::transformToText(page, folder + "lesson.xslt").find("lesson sheet"), std::string::npos);
    EXPECT_NE(platform::xml::transformToText(page, folder + "lestoc.xslt").find("topic sheet"), std::string::npos);
    // The output carries "Крок", the _steptitle the teacher's task.xslt defines, so the included
    // sheet sees the copy's variable.
    EXPECT_EQ(platform::xml::transformToText(page, folder + "tessaly/libalgt/kr/task.xslt"), "task sheet: Крок 1");
}

// One login against users.xml: what it is refused with, or what it makes.
struct LoginRow {
    const char* label;
    std::string usersXml;
    const char* category;
    const char* name;
    // The refusal key Login is expected to return.
    const char* refusal;     // empty: logged in
    const char* madeFolder;  // the teacher folder made below users/teachers, or empty for none
    // Compared whole when set. The saved text differs from the fixture by its newlines, so this
    // entry counts as changed rather than new.
    std::string usersXmlAfter;  // empty: unchanged
    const char* categoryFolderMade = "";  // below users/teachers
};

TEST_F(TeacherLogin, TableOfLogins)
{
    const std::string noLast = std::string(kDecl) +
        R"(<users><class name="Алгебра" last=""><user name="Олена Коваль" last=""/></class></users>)";
    // Only "Геометрія" lacks last, yet a login into the well-formed "Алгебра" is refused: the
    // whole list is checked, not just the chosen class.
    const std::string classWithoutLast = std::string(kDecl) +
        R"(<users><last class=""/><class name="Геометрія"/><class name="Алгебра" last=""/></users>)";
    // Refused rows expect no folder and no change to users.xml. The namespace row shows that the
    // new class is written with xmlns="", outside the document element's namespace.
    const LoginRow rows[] = {
        {"new teacher in a known category", kListed, "Алгебра", "Іван Петренко", "", "Алгебра/Іван Петренко",
         std::string(kDecl) + "\n" +
             R"(<users><last class="Алгебра"/><class name="Алгебра" last="Іван Петренко">)"
             R"(<user name="Олена Коваль" last=""/><user name="Іван Петренко" last=""/></class></users>)" "\n"},
        {"returning teacher, another category last", std::string(kDecl) +
             R"(<users><last class="Геометрія"/><class name="Алгебра" last="">)"
             R"(<user name="Олена Коваль" last=""/></class></users>)",
         "Алгебра", "Олена Коваль", "", "",
         std::string(kDecl) + "\n" +
             R"(<users><last class="Алгебра"/><class name="Алгебра" last="Олена Коваль">)"
             R"(<user name="Олена Коваль" last=""/></class></users>)" "\n"},
        {"no last element: nothing recorded as last", noLast, "Алгебра", "Іван", "", "Алгебра/Іван",
         std::string(kDecl) + "\n" +
             R"(<users><class name="Алгебра" last=""><user name="Олена Коваль" last=""/>)"
             R"(<user name="Іван" last=""/></class></users>)" "\n"},
        {"new teacher in a listed category whose folder is gone",
         std::string(kDecl) + R"(<users><last class=""/><class name="Геометрія" last=""/></users>)", "Геометрія",
         "Іван", "", "Геометрія/Іван",
         std::string(kDecl) + "\n" +
             R"(<users><last class="Геометрія"/><class name="Геометрія" last="Іван"><user name="Іван" last=""/>)"
             R"(</class></users>)" "\n",
         "Геометрія"},
        {"document element in a namespace: the new category stays out of it",
         std::string(kDecl) + R"(<users xmlns="urn:u"/>)", "Геометрія", "Іван", "", "Геометрія/Іван",
         std::string(kDecl) + "\n" +
             R"(<users xmlns="urn:u"><class xmlns="" name="Геометрія" last=""><user name="Іван" last=""/>)"
             R"(</class></users>)" "\n",
         "Геометрія"},
        {"empty category", kListed, "   ", "Іван", "erEmptyPerson", "", ""},
        {"empty name", kListed, "Алгебра", "", "erEmptyPerson", "", ""},
        {"slash", kListed, "Алгебра", "a/b", "erValidXmlStr", "", ""},
        {"backslash", kListed, "Алгебра", "a\\b", "erValidXmlStr", "", ""},
        {"parent folder", kListed, "..", "Іван", "erValidXmlStr", "", ""},
        {"this folder", kListed, "Алгебра", ".", "erValidXmlStr", "", ""},
        {"two points inside", kListed, "Алгебра", "a..b", "erValidXmlStr", "", ""},
        {"control character", kListed, "Алгебра", "Іван\x01", "erValidXmlStr", "", ""},
        {"line break inside", kListed, "Алгебра", "Іван\nПетренко", "erValidXmlStr", "", ""},
        {"C1 control", kListed, "Алгебра", "Іван\xC2\x85", "erValidXmlStr", "", ""},
        {"not UTF-8", kListed, "Алгебра", "\xD0", "erValidXmlStr", "", ""},
        {"markup", kListed, "<b>", "Іван", "erValidXmlStr", "", ""},
        {"quote", kListed, "Алгебра", "O'Brien", "erValidXmlStr", "", ""},
        {"question mark", kListed, "Алгебра?", "Іван", "erValidXmlStr", "", ""},
        {"class without last", classWithoutLast, "Алгебра", "Іван", "erXmlDoc", "", ""},
        {"last without class", std::string(kDecl) + "<users><last/></users>", "Алгебра", "Іван", "erXmlDoc", "", ""},
        {"class without name", std::string(kDecl) + R"(<users><last class=""/><class last=""/></users>)", "Алгебра",
         "Іван", "erXmlDoc", "", ""},
        {"user without name", std::string(kDecl) + R"(<users><class name="Б" last=""><user/></class></users>)",
         "Алгебра", "Іван", "erXmlDoc", "", ""},
    };
    for (const LoginRow& row : rows) {
        SCOPED_TRACE(row.label);
        // Reset per row, so one row's successful login cannot show up in the next row's user().
        testsupport::resetHives();
        LoginRoot root(row.usersXml);
        // A listed teacher's folder, with a file of hers.
        root.root.write("users/teachers/Алгебра/Олена Коваль/tasksdata.xml", "her tasks");
        const Tree before = root.tree();
        // Given with no separator at either end, unlike the first test.
        CTeacherUsers users(root.path(), "users\\teachers");
        const LoginResult result = users.Login(row.category, row.name);
        EXPECT_EQ(result.refusal, row.refusal);
        Tree expected;
        if (*row.madeFolder)
            expected = teacherFiles(std::string("users/teachers/") + row.madeFolder);
        if (!row.usersXmlAfter.empty())
            expected["users/teachers/users.xml"] = row.usersXmlAfter;
        if (*row.categoryFolderMade)
            expected[std::string("users/teachers/") + row.categoryFolderMade] = "/";
        EXPECT_EQ(changes(before, root.tree()), expected);
        // New entries grow the tree, while a rewritten users.xml only replaces one. For a new
        // teacher in a known category: 13 teacher entries plus users.xml make 14 expected, and the
        // tree grows by 13. This also shows nothing was removed.
        EXPECT_EQ(root.tree().size(), before.size() + expected.size() - (row.usersXmlAfter.empty() ? 0 : 1));
        EXPECT_EQ(loggedIn(), *row.refusal == '\0');
        // After a refusal both settings stay empty, and after a login they hold the trimmed values
        // from the result.
        EXPECT_EQ(user(), *row.refusal ? std::string("|") : result.category + "|" + result.name);
        // teacherAdded tracks the folder exactly: the returning teacher gets no folder and reports
        // false.
        EXPECT_EQ(result.teacherAdded, *row.madeFolder != '\0');
    }
}

TEST_F(TeacherLogin, ListsForTheCombosAndWhatBreaksThem)
{
    // A class nested in another element still counts. The last class "Геом" matches no class, yet
    // LastCategory returns it as stored.
    LoginRoot root(std::string(kDecl) +
                   R"(<users><group><class name="Алгебра" last="Б"><user name="А" last=""/><user name="Б" last=""/>)"
                   R"(</class></group><last class="Геом"/><class name="Геометрія" last=""/></users>)");
    CTeacherUsers users(root.path(), "users/teachers");
    users.Load();
    EXPECT_EQ(users.LastCategory(), "Геом");
    // Categories keep document order, and TeachersOf takes a position in this list.
    EXPECT_EQ(users.Categories(), (std::vector<std::string>{"Алгебра", "Геометрія"}));
    const std::optional<CategoryTeachers> first = users.TeachersOf(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->names, (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(first->last, "Б");
    ASSERT_TRUE(users.TeachersOf(1));
    // A class with no users yields an entry with an empty list, not nullopt.
    EXPECT_TRUE(users.TeachersOf(1)->names.empty());
    // A typed category that matches no entry has no position: no names.
    EXPECT_FALSE(users.TeachersOf(-1));
    // Positions outside the list, -1 or past the end, give nullopt.
    EXPECT_FALSE(users.TeachersOf(2));

    // Broken three ways: last without class, a class without last, and a class without name.
    LoginRoot broken(std::string(kDecl) + R"(<users><last/><class name="А"/><class last=""/></users>)");
    CTeacherUsers brokenUsers(broken.path(), "users/teachers");
    brokenUsers.Load();
    EXPECT_THROW(brokenUsers.LastCategory(), BrokenUsersXml);
    EXPECT_THROW(brokenUsers.Categories(), BrokenUsersXml);
    // TeachersOf checks only the class asked for. Position 0 lacks last and throws; position 1 has
    // last, so it passes despite lacking a name.
    EXPECT_THROW(brokenUsers.TeachersOf(0), BrokenUsersXml);
    EXPECT_NO_THROW(brokenUsers.TeachersOf(1));
}

TEST_F(TeacherLogin, AFolderThatStandsKeepsItsFiles)
{
    // The teacher's folder is there but users.xml lost her: her work stays,
    // what is missing is made.
    LoginRoot root(kListed);
    // His files sit where the new tree would put its own, so a copy would overwrite them.
    root.root.write("users/teachers/Алгебра/Іван/tasksdata.xml", "his tasks");
    root.root.write("users/teachers/Алгебра/Іван/blessons/tessaly/toc.xml", "his lessons");
    root.root.write("users/teachers/Алгебра/Іван/LessonPlaning.doc", "his plan");
    const Tree before = root.tree();
    CTeacherUsers users(root.path(), "users/teachers");
    ASSERT_EQ(users.Login("Алгебра", "Іван").refusal, "");
    const Tree after = root.tree();
    Tree expected = teacherFiles("users/teachers/Алгебра/Іван");
    // Each entry that stood before must keep its content and is struck from what is expected as
    // made. users.xml is excluded because it gains Іван.
    for (const auto& [path, content] : before) {
        expected.erase(path);
        if (path != "users/teachers/users.xml") {
            EXPECT_EQ(after.at(path), content) << path;
        }
    }
    Tree made = changes(before, after);
    made.erase("users/teachers/users.xml");
    EXPECT_EQ(made, expected);
}

TEST_F(TeacherLogin, AFolderThatCannotBeMadeEndsTheLoginWithUsersXmlUnchanged)
{
    struct Row {
        const char* label;
        // A plain file where a folder must be made, so making that folder fails.
        const char* plainFile;  // below users/teachers
        const char* category;
        const char* failingFolder;
    } rows[] = {
        {"the new category's folder", "Геометрія", "Геометрія", "Геометрія"},
        {"the teacher folder", "Алгебра/Іван", "Алгебра", "Алгебра/Іван"},
        {"a folder inside the tree", "Алгебра/Іван/blessons/tessaly", "Алгебра", "Алгебра/Іван/blessons/tessaly"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        testsupport::resetHives();
        LoginRoot root(kListed);
        root.root.write(std::string("users/teachers/") + row.plainFile, "a plain file");
        const std::string usersXml = root.usersXml();
        CTeacherUsers users(root.path(), "users/teachers");
        try {
            // Expected to throw a runtime_error carrying the erCreateDirectory text and the full
            // failing path.
            users.Login(row.category, "Іван");
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "Не вдалося створити папку " + root.teachers() + row.failingFolder);
        }
        // Unchanged in every row, even when the failure comes deep in the tree, after the category
        // and teacher folders were already made.
        EXPECT_EQ(root.usersXml(), usersXml);
        EXPECT_FALSE(loggedIn());
        EXPECT_EQ(user(), "|");
        // Tried again, the list is read afresh: the teacher is still new.
        EXPECT_THROW(users.Login(row.category, "Іван"), std::runtime_error);
        EXPECT_EQ(root.usersXml(), usersXml);
    }
}

TEST_F(TeacherLogin, UsersXmlThatDoesNotReadOrCannotBeWritten)
{
    LoginRoot missing(kListed);
    // A missing users.xml makes Load throw the erLoadFile text with the file's full path.
    std::filesystem::remove(missing.teachers() + "users.xml");
    CTeacherUsers users(missing.path(), "users/teachers");
    try {
        users.Load();
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "Файл " + missing.teachers() + "users.xml не прочитано");
    }
    // Text that does not parse as XML also fails to load.
    missing.root.write("users/teachers/users.xml", "<users><class");
    EXPECT_THROW(users.Load(), std::runtime_error);

    // Read, then its place taken by a folder: the save fails.
    LoginRoot root(kListed);
    CTeacherUsers returning(root.path(), "users/teachers");
    returning.Load();
    std::filesystem::remove(root.teachers() + "users.xml");
    // A folder in the file's place makes the write fail. Even a returning teacher's login writes
    // users.xml, for the last attributes.
    std::filesystem::create_directory(root.teachers() + "users.xml");
    try {
        returning.Login("Алгебра", "Олена Коваль");
        ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& failure) {
        // The failed save reports with the same erLoadFile text as a failed read.
        EXPECT_EQ(std::string(failure.what()), "Файл " + root.teachers() + "users.xml не прочитано");
    }
    EXPECT_FALSE(loggedIn());
}

TEST(TeacherLoginTexts, FirstPlaceholderOnlyAndNoPrintf)
{
    // Only the first %s is replaced, and the argument goes in as it stands: its own "%s%d" is not
    // expanded, and the second %s, the %d and %% remain.
    EXPECT_EQ(FormatFirst("Папка %s: %s, %d%%", "/a%s%d"), "Папка /a%s%d: %s, %d%%");
    // With no placeholder the text comes back unchanged and the argument is dropped.
    EXPECT_EQ(FormatFirst("без місця", "/a"), "без місця");
    // Spaces, tabs, CR and LF go from both ends; inner blanks stay.
    EXPECT_EQ(TrimBlanks(" \t a b \r\n"), "a b");
    EXPECT_EQ(NameRefusal("Іван Петренко-Сидоренко 5-А"), "");
    // A trailing point is allowed in a name, while "." alone and "a..b" are refused in the table
    // above.
    EXPECT_EQ(NameRefusal("Петро I."), "");
}

}  // namespace
}  // namespace coursewright
