// What the program's start and its library list do without windows: the
// icons of the program's message boxes, the teacher's task-book sheet, and
// biblio.xml with its two sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "coursewright/model/library_list.h"
#include "coursewright/model/start_steps.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using platform::registry::Hive;
namespace fs = std::filesystem;

TEST(ProgramMessage, QuestionForYesNoAndRetryCancelElseExclamation)
{
    const std::pair<platform::MessageButtons, platform::MessageIcon> cases[] = {
        {platform::MessageButtons::Ok, platform::MessageIcon::Warning},
        {platform::MessageButtons::YesNo, platform::MessageIcon::Question},
        {platform::MessageButtons::RetryCancel, platform::MessageIcon::Question},
        {platform::MessageButtons::YesNoCancel, platform::MessageIcon::Warning},
        {platform::MessageButtons::OkCancel, platform::MessageIcon::Warning},
    };
    for (const auto& [buttons, icon] : cases)
        EXPECT_EQ(ProgramMessageIcon(buttons), icon) << static_cast<int>(buttons);
}

TEST(TaskBookSheet, TeacherVariantOrPupilsSheetKept)
{
    struct Case {
        bool variant;
        bool sheet;
        bool swapped;
        std::string after;
    };
    const Case cases[] = {
        {true, true, true, "teacher"},
        {true, false, true, "teacher"},
        {false, true, false, "pupils"},
        {false, false, false, ""},
    };
    for (const Case& c : cases) {
        testsupport::TempDir root;
        const std::string folder = root.path() + "kernel/data/common/taskbook/";
        fs::create_directories(folder);
        if (c.variant)
            root.write("kernel/data/common/taskbook/taskbook.v1_teacher.xslt", "teacher");
        if (c.sheet)
            root.write("kernel/data/common/taskbook/taskbook.v1.xslt", "pupils");
        EXPECT_EQ(SwapTaskBookSheet(root.path()), c.swapped);
        EXPECT_EQ(testsupport::readFile(folder + "taskbook.v1.xslt"), c.after);
        if (c.variant) {
            EXPECT_EQ(testsupport::readFile(folder + "taskbook.v1_teacher.xslt"), "teacher");
        }
        // Nothing half-made stays behind.
        EXPECT_EQ(testsupport::filesIn(folder).size(), (c.variant ? 1u : 0u) + (c.after.empty() ? 0u : 1u))
            << c.variant << c.sheet;
    }
}

class LibraryList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_EQ(platform::registry::writeString(Hive::Machine, shared::kSuiteRegistryKey, "InstallPath", root.path()),
                  0);
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"BTX", "Підручник алгебри"}, {"BTA", "Задачник з алгебри"}, {"BOC", "Опорні конспекти"},
                 {"BAZ", "Алгебраїчні задачі"}, {"BGP", "Графічні побудови"}, {"BUV", "Мої уроки"}})
            shared::ProgramLanguageTable().Set(key, text);
        setUser("userClass", "Математики");
        setUser("userName", "Олена Коваль");
        ASSERT_EQ(shared::CSettings::Instance().SetTeacher(), 0);
    }
    void TearDown() override { testsupport::resetHives(); }
    static void setUser(const char* name, const std::string& value)
    {
        ASSERT_EQ(platform::registry::writeString(Hive::User, shared::kSuiteRegistryKey, name, value), 0);
    }
    std::vector<std::vector<std::string>> libraries() const
    {
        const platform::xml::Document list = platform::xml::Document::loadFile(root.path() + "kernel/temp/biblio.xml");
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
    BuildLibraryList(r);
    EXPECT_EQ(libraries(), expected);
    for (const char* folder : {"kernel/temp", "kernel/temp/blesson", "kernel/temp/curlesson"})
        EXPECT_TRUE(fs::is_directory(r + folder)) << folder;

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
    const std::string temp = root.path() + "kernel/temp/";
    const std::string biblio = testsupport::readFile(temp + "biblio.xml");
    EXPECT_EQ(biblio.rfind("<?xml version=\"1.0\"?>\n<?xml-stylesheet type = \"text/xsl\" href = \"biblio.xslt\"?>\n"
                           "<LIBRARIES>",
                           0),
              0u)
        << biblio;

    const std::string biblioSheet = testsupport::readFile(temp + "biblio.xslt");
    const std::string lessonSheet = testsupport::readFile(temp + "lesson.xslt");
    EXPECT_EQ(biblioSheet.rfind("<?xml version=\"1.0\"?>\n", 0), 0u) << biblioSheet;
    EXPECT_EQ(lessonSheet.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << lessonSheet;
    for (const auto& [text, included] : {std::pair{biblioSheet, "../data/lang/ua/bibliobaseLang.xslt"},
                                         std::pair{lessonSheet, "../data/lang/ua/lessonLang.xslt"}}) {
        const platform::xml::Document sheet = platform::xml::Document::loadText(text);
        EXPECT_EQ(sheet.root()->localName(), "stylesheet");
        EXPECT_EQ(sheet.root()->attribute("version"), "1.0");
        EXPECT_EQ(sheet.root()->namespaceUri(), "http://www.w3.org/1999/XSL/Transform");
        const std::vector<platform::xml::Node> includes = sheet.root()->children();
        ASSERT_EQ(includes.size(), 1u);
        EXPECT_EQ(includes[0].name(), "xsl:include");
        EXPECT_EQ(includes[0].attribute("href"), included);
    }
}

TEST_F(LibraryList, StartPageIsTheSummariesDefaultPage)
{
    EXPECT_EQ(StartPageUrl("/srv/tessaly/"), "file:///srv/tessaly/modules/tessaly/lang/ua/libofsa/default.htm");
    setUser("Module", "algebra");
    EXPECT_EQ(StartPageUrl("/srv/a b/"), "file:///srv/a%20b/modules/algebra/lang/ua/libofsa/default.htm");
}

}  // namespace
}  // namespace coursewright
