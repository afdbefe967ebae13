// What the program's start and its library list do without windows: the
// icons of the program's message boxes, the files the teacher's views show in
// place of installed ones, and biblio.xml with its two sheets in the
// teacher's working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/start_steps.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using platform::registry::Hive;
namespace fs = std::filesystem;

// Only YesNo and RetryCancel expect the Question icon; Ok, YesNoCancel and OkCancel all expect
// Warning.
TEST(ProgramMessage, QuestionForYesNoAndRetryCancelElseExclamation)
{
    const std::pair<platform::MessageButtons, platform::MessageIcon> cases[] = {
        {platform::MessageButtons::Ok, platform::MessageIcon::Warning},
        {platform::MessageButtons::YesNo, platform::MessageIcon::Question},
        {platform::MessageButtons::RetryCancel, platform::MessageIcon::Question},
        {platform::MessageButtons::YesNoCancel, platform::MessageIcon::Warning},
        {platform::MessageButtons::OkCancel, platform::MessageIcon::Warning},
    };
    // The button value is streamed as an int so that a failing check names which of the five
    // entries broke.
    for (const auto& [buttons, icon] : cases)
        EXPECT_EQ(ProgramMessageIcon(buttons), icon) << static_cast<int>(buttons);
}

TEST(TaskBookSheet, TheViewsMapThePupilsSheetToTheTeacherVariantAndTouchNoFile)
{
    // Each pass builds a fresh install root: with the teacher sheets written next to the pupils'
    // ones (true), or without them (false).
    for (const bool variant : {true, false}) {
        SCOPED_TRACE(variant);
        testsupport::TempDir scratch;
        // The root holds non-ASCII letters, a comma and a blank, so every path built from it must
        // carry them through unchanged.
        const std::string root = scratch.path() + "Тесалі школа, task/";
        const std::string folder = root + "kernel/data/common/taskbook/";
        fs::create_directories(folder);
        const std::string common = root + "kernel/data/common/";
        scratch.write("Тесалі школа, task/kernel/data/common/taskbook/taskbook.v1.xslt", "pupils");
        scratch.write("Тесалі школа, task/kernel/data/common/graphtask.xslt", "pupils");
        if (variant) {
            scratch.write("Тесалі школа, task/kernel/data/common/taskbook/taskbook.v1_teacher.xslt", "teacher");
            scratch.write("Тесалі школа, task/kernel/data/common/graphtask_teacher.xslt", "teacher");
        }
        // kernel/temp/biblio.xml maps to the working folder's copy in both passes; a sheet is
        // added to the map only when its _teacher file exists beside it.
        std::map<std::string, std::string> expected = {
            {root + "kernel/temp/biblio.xml", WorkFolder() + "biblio.xml"}};
        if (variant) {
            expected.emplace(folder + "taskbook.v1.xslt", folder + "taskbook.v1_teacher.xslt");
            expected.emplace(common + "graphtask.xslt", common + "graphtask_teacher.xslt");
        }
        EXPECT_EQ(TeacherViewFileMap(root), expected);
        // The result is the full path of the teacher variant of the task book sheet, or an empty
        // string when there is none.
        EXPECT_EQ(TeacherTaskBookSheet(root), variant ? folder + "taskbook.v1_teacher.xslt" : "");
        // The installed sheets stay as they are.
        EXPECT_EQ(testsupport::readFile(folder + "taskbook.v1.xslt"), "pupils");
        EXPECT_EQ(testsupport::readFile(common + "graphtask.xslt"), "pupils");
        // The folder holds the installed sheet, plus the variant if one was written: 2 files with
        // it, 1 without. Neither call adds a file.
        EXPECT_EQ(testsupport::filesIn(folder).size(), variant ? 2u : 1u);
    }
}

// Each test starts with reset hives and an install path in the machine hive that points at a fresh
// temporary folder. It also sets six language strings for library names and logs in a teacher
// under a class and a name.
class LibraryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_EQ(platform::registry::writeString(Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", root.path()),
                  0);
        // These keys give the names of six of the seven libraries. The seventh's name is not set
        // here, yet the test expects fixed text for it.
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"BTX", "Підручник алгебри"}, {"BTA", "Задачник з алгебри"}, {"BOC", "Опорні конспекти"},
                 {"BAZ", "Алгебраїчні задачі"}, {"BGP", "Графічні побудови"}, {"BUV", "Мої уроки"}})
            shared::ProgramLanguageTable().Set(key, text);
        setUser("userClass", "Математики");
        setUser("userName", "Олена Коваль");
        ASSERT_EQ(shared::CSettings::Instance().SetTeacher(), 0);
    }
    // The hives are reset again so that values written by setUser do not carry into other tests.
    void TearDown() override { testsupport::resetHives(); }
    static void setUser(const char* name, const std::string& value)
    {
        ASSERT_EQ(platform::registry::writeString(Hive::User, shared::kSuiteRegistryKey, name, value), 0);
    }
    // Each child of the list's root becomes one row: the element name, then name=value for each
    // attribute in document order. Comparing rows therefore checks the attribute order as well.
    std::vector<std::vector<std::string>> libraries() const
    {
        const platform::xml::Document list = platform::xml::Document::loadFile(WorkFolder() + "biblio.xml");
        std::vector<std::vector<std::string>> rows;
        for (const platform::xml::Node& library : list.root()->children()) {
            std::vector<std::string> row{library.name()};
            for (const platform::xml::Attribute& attribute : library.attributes())
                row.push_back(attribute.name + "=" + attribute.value);
            rows.push_back(row);
        }
        return rows;
    }

    testsupport::TempDir root;
};

TEST_F(LibraryList, SevenLibrariesInOrderWithSlashPaths)
{
    const std::string r = root.path();
    const std::string module = r + "modules/tessaly/";
    const std::string teacher = r + "users/teachers/Математики/Олена Коваль/";
    // Five libraries lie under the module folder, and the last two under the teacher's folder,
    // built from userClass and userName. The rows follow the listing order, not the order of their
    // ids.
    const std::vector<std::vector<std::string>> expected = {
        {"LIBRARY", "path=" + module + "lang/ua/TextBook/toc.xml", "name=Підручник алгебри", "id=biblio4",
         "alt=Підручник"},
        {"LIBRARY", "path=" + module + "lang/ua/TaskBook/toc.xml", "name=Задачник з алгебри", "id=biblio5",
         "alt=Задачник"},
        {"LIBRARY", "path=" + module + "lang/ua/libofsa/toc.xml", "name=Опорні конспекти", "id=biblio1",
         "alt=Бібліотека опорних конспектів"},
        {"LIBRARY", "path=" + module + "libalgt/toc.xml", "name=Алгебраїчні задачі", "id=biblio2",
         "alt=Бібліотека алгебраїчних задач"},
        {"LIBRARY", "path=" + module + "libgeomt/toc.xml", "name=Графічні побудови", "id=biblio3",
         "alt=Бібліотека графічних побудувань"},
        {"LIBRARY", "path=" + teacher + "blessons/tessaly/toc.xml", "name=Мої уроки", "id=iblio4",
         "alt=Бібліотека уроків вчителя"},
        {"LIBRARY", "path=" + teacher + "blessons/tessaly/libalgt/kr/toc.xml", "name=Тематичні атестації",
         "id=biblio6", "alt=Бібліотека тематичних атестацій"},
    };
    // Built twice: the list is made anew, never added to.
    BuildLibraryList(r);
    // If the second build appended to the list, the seven rows would become fourteen.
    BuildLibraryList(r);
    EXPECT_EQ(libraries(), expected);
    // In the user's own working folder, never the install tree.
    for (const char* folder : {"", "blesson", "curlesson"})
        EXPECT_TRUE(fs::is_directory(WorkFolder() + folder)) << folder;
    // The install root gains no kernel folder: everything is written to WorkFolder.
    EXPECT_FALSE(fs::exists(r + "kernel"));

    // A module path from the registry with a final "\": still one "/" each.
    setUser("ModulePath", r + "modules\\tessaly\\");
    BuildLibraryList(r);
    const std::vector<std::vector<std::string>> rows = libraries();
    ASSERT_EQ(rows.size(), 7u);
    for (const std::vector<std::string>& row : rows) {
        EXPECT_EQ(row[1].find("//"), std::string::npos) << row[1];
        EXPECT_EQ(row[1].find('\\'), std::string::npos) << row[1];
    }
    EXPECT_EQ(rows[3][1], "path=" + module + "libalgt/toc.xml");
}

TEST_F(LibraryList, ProloguesAndLanguageSheets)
{
    BuildLibraryList(root.path());
    const std::string temp = WorkFolder();
    const std::string biblio = testsupport::readFile(temp + "biblio.xml");
    // rfind(prefix, 0) == 0 is a starts-with check. biblio.xml must open with the declaration,
    // then the instruction naming biblio.xslt, then the LIBRARIES root.
    EXPECT_EQ(biblio.rfind("<?xml version=\"1.0\"?>\n<?xml-stylesheet type = \"text/xsl\" href = \"biblio.xslt\"?>\n"
                           "<LIBRARIES>",
                           0),
              0u)
        << biblio;

    const std::string biblioSheet = testsupport::readFile(temp + "biblio.xslt");
    const std::string lessonSheet = testsupport::readFile(temp + "lesson.xslt");
    EXPECT_EQ(biblioSheet.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << biblioSheet;
    // The lesson sheet's declaration names utf-8; the library sheet's declaration has no encoding.
    EXPECT_EQ(lessonSheet.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << lessonSheet;
    // The language's own sheets are named by their file URLs in the install
    // tree; the lesson sheet gives the install root itself.
    const std::string language = platform::paths::fileUrl(root.path() + "kernel/data/lang/ua/");
    // Each tuple gives a sheet's text, the element expected as its first child, and that element's
    // href. The library sheet includes its language sheet and the lesson sheet imports its own,
    // both from the file URL of kernel/data/lang/ua/.
    for (const auto& [text, element, included] :
         {std::tuple{biblioSheet, "xsl:include", language + "bibliobaseLang.xslt"},
          std::tuple{lessonSheet, "xsl:import", language + "lessonLang.xslt"}}) {
        const platform::xml::Document sheet = platform::xml::Document::loadText(text);
        EXPECT_EQ(sheet.root()->localName(), "stylesheet");
        EXPECT_EQ(sheet.root()->attribute("version"), "1.0");
        // The root is matched by local name and namespace URI, so any prefix passes as long as it
        // is XSLT.
        EXPECT_EQ(sheet.root()->namespaceUri(), "http://www.w3.org/1999/XSL/Transform");
        const std::vector<platform::xml::Node> children = sheet.root()->children();
        ASSERT_GE(children.size(), 1u);
        EXPECT_EQ(children[0].name(), element);
        EXPECT_EQ(children[0].attribute("href"), included);
    }
    const platform::xml::Document lesson = platform::xml::Document::loadText(lessonSheet);
    const std::vector<platform::xml::Node> children = lesson.root()->children();
    // The lesson sheet has exactly two children: the import, then the variable "root", whose text
    // must equal root.path().
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].name(), "xsl:variable");
    EXPECT_EQ(children[1].attribute("name"), "root");
    EXPECT_EQ(children[1].text(), root.path());
}

// A working folder the teacher may not write into is named, with what to
// ask the administrator; nothing is written elsewhere.
TEST_F(LibraryList, AnUnwritableWorkingFolderIsNamed)
{
    // data is WorkFolder with its last segment "coursewright/" cut off, that is, its parent
    // folder.
    const std::string data = WorkFolder().substr(0, WorkFolder().size() - std::string("coursewright/").size());
    fs::create_directories(data);
    fs::remove_all(WorkFolder());
    // Without the final slash the path names the folder itself. A plain file written there means
    // the folder cannot be created.
    std::ofstream(WorkFolder().substr(0, WorkFolder().size() - 1)) << "a file where the folder belongs";
    try {
        BuildLibraryList(root.path());
        // This line is reached only if BuildLibraryList returns. The expected outcome is a
        // LessonText whose text is NoWriteAccessText for the working folder.
        ADD_FAILURE() << "no error";
    } catch (const LessonText& error) {
        EXPECT_EQ(error.what(), shared::NoWriteAccessText(WorkFolder()));
    }
    // The blocking file is removed so that later tests can create the working folder.
    fs::remove(WorkFolder().substr(0, WorkFolder().size() - 1));
    EXPECT_FALSE(fs::exists(root.path() + "kernel"));
}

TEST_F(LibraryList, StartPageIsTheSummariesDefaultPage)
{
    // The module name defaults to tessaly when the user hive has no Module value. Once Module is
    // "algebra" it is used instead, and the blank in "a b" is encoded as %20.
    EXPECT_EQ(StartPageUrl("/srv/tessaly/"), "file:///srv/tessaly/modules/tessaly/lang/ua/libofsa/default.htm");
    setUser("Module", "algebra");
    EXPECT_EQ(StartPageUrl("/srv/a b/"), "file:///srv/a%20b/modules/algebra/lang/ua/libofsa/default.htm");
}

}  // namespace
}  // namespace coursewright
