/*
 * These are tests for filing a pupil's returned task set. FileReturnedSet writes each TASK of the
 * payload to its own file below the kr folder, in folders for the set id, the class and the pupil.
 * It also lists each file in toc.xml, under a set theme titled from themes.xml, then a class theme
 * and a pupil theme. ReturnedSetsTest gives each test a fixture with themes.xml already written
 * and collects the log lines. The tests cover the numbering of repeated returns, how SafeNamePart
 * and ListedText cut names, path-like and malformed payloads, unreadable files, and a failure
 * partway through a set. They also cover CReturnedSetFiler holding toc.xml back until Flush,
 * KeepReturnedSet and IsTaskFileListed.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "coursewright/tasks/returned_sets.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "testsupport/temp_dir.h"
#include "tasks_fixture.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using testing::TasksFixture;

std::string ReturnedTask(const std::string& num, const std::string& title = "Рівняння")
{
    // Every task here has id 3, one JOB and two solution steps. Only title and num vary, and both
    // are escaped so the tests can pass quotes, slashes and very long texts.
    return "<TASK id=\"3\" type=\"linear\" title=\"" + xml::escape(title) + "\" num=\"" + xml::escape(num) +
           "\"><CONDITION><TEXT>t</TEXT><JOBSLIST><JOB id=\"3\">J</JOB></JOBSLIST></CONDITION>"
           "<SOLUTION><STEP type=\"single\" id=\"1\" result=\"-1\" executor=\"2\"><DESCRIPTION>Крок</DESCRIPTION><EXPR>a</EXPR></STEP>"
           "<STEP type=\"answer\" id=\"2\" result=\"2\" executor=\"1\"><DESCRIPTION>Відповідь</DESCRIPTION><EXPR>b</EXPR></STEP>"
           "</SOLUTION></TASK>";
}

std::string Payload(const std::string& id, const std::string& className, const std::string& name,
                    const std::string& tasks)
{
    // fromTeacher="1" is always set here. The NotASet case builds its TASKS element by hand
    // without it.
    return "<TASKS fromTeacher=\"1\" TasksID=\"" + xml::escape(id) + "\" ClassName=\"" + xml::escape(className) +
           "\" UserName=\"" + xml::escape(name) + "\">" + tasks + "</TASKS>";
}

struct ReturnedSetsTest : ::testing::Test {
    TasksFixture fixture;
    std::vector<std::string> logged;

    ReturnedSetsTest()
    {
        // Set 123's name holds double quotes. The toc lookup below passes it as a bound variable
        // for that reason.
        TasksFixture::write(fixture.places.ThemesPath(),
                            "<?xml version=\"1.0\"?><Themes><Task ID=\"123\" name=\"Лінійні &quot;рівняння&quot;\"/>"
                            "<Task ID=\"9\" name=\"Друга\"/></Themes>");
    }

    ReturnedSetFiling file(const std::string& payload)
    {
        // "pc-7" is the sender that shows up at the end of each logged line.
        return FileReturnedSet(payload, fixture.places, "pc-7",
                               [this](const std::string& line) { logged.push_back(line); });
    }

    xml::Document toc() const { return xml::Document::loadFile(fixture.places.TocPath()); }

    std::string krRelative(const std::string& rest) const
    {
        // The test expects the kr folder below the fixture's own class and teacher folders, not
        // below the class named in the payload.
        return "users/teachers/7-А/Коваль/blessons/tessaly/libalgt/kr/" + rest;
    }

    // Every file and folder below the temporary folder but the kr folder, with its contents.
    std::map<std::string, std::string> outsideKr() const
    {
        std::map<std::string, std::string> seen;
        // Paths are compared as text prefixes of the canonical kr path. Symbolic links are
        // skipped, so they are never read.
        const std::string kr = fs::weakly_canonical(fixture.places.KrFolder()).string();
        for (auto it = fs::recursive_directory_iterator(fixture.dir.path()); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string path = it->path().string();
            if (path.rfind(kr, 0) == 0 || it->is_symlink())
                continue;
            // Folders are recorded with a marker, so a folder created outside kr also changes the
            // map.
            seen[path] = it->is_regular_file() ? testsupport::readFile(path) : "<folder>";
        }
        return seen;
    }
};

TEST_F(ReturnedSetsTest, ASetIsFiledAsOneFilePerTaskUnderSetClassAndPupil)
{
    const ReturnedSetFiling result = file(Payload("123", "7-Б", "Петренко", ReturnedTask("1") + ReturnedTask("3")));
    ASSERT_EQ(result.outcome, FilingOutcome::Filed) << result.error;
    const std::string folder = krRelative("123/7-Б/Петренко/");
    EXPECT_EQ(result.files, (std::vector<std::string>{folder + "task1.xml", folder + "task3.xml"}));
    // The expected file is a declaration, then a stylesheet three folders up (past the set, class
    // and pupil folders), then the task exactly as sent.
    EXPECT_EQ(testsupport::readFile(fixture.root + folder + "task3.xml"),
              "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../../../task.xslt\"?>" +
                  ReturnedTask("3"));
    const xml::Document document = toc();
    const std::vector<xml::Node> entries = xml::selectList(
        document.node(),
        "/TOC/THEME[@title=$s]/THEMES/THEME[@title='7-Б']/THEMES/THEME[@title='Петренко']/THEMES/TASK",
        {{"s", "Лінійні \"рівняння\""}});
    // One entry is expected per returned task, in the order the tasks came.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].attribute("file"), folder + "task3.xml");
    EXPECT_EQ(entries[1].attribute("title"), "Рівняння");
    EXPECT_EQ(entries[1].attribute("num"), "3");
}

TEST_F(ReturnedSetsTest, ASecondReturnCountsOnAndClassmatesShareTheirClassTheme)
{
    file(Payload("123", "7-Б", "Петренко", ReturnedTask("3")));
    const ReturnedSetFiling second = file(Payload("123", "7-Б", "Петренко", ReturnedTask("3")));
    // The second return of task 3 finds task3.xml already there and gets task3.1.xml.
    EXPECT_EQ(second.files, (std::vector<std::string>{krRelative("123/7-Б/Петренко/task3.1.xml")}));
    file(Payload("123", "7-Б", "Сидоренко", ReturnedTask("3")));
    // An unknown set goes under an empty title.
    file(Payload("555", "7-Б", "Петренко", ReturnedTask("1")));

    const xml::Document document = toc();
    // Two top-level themes are expected: set 123's name, and the empty title of set 555.
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME").size(), 2u);
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME[1]/THEMES/THEME").size(), 1u);
    // Both pupils share the single class theme of set 123.
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME[1]/THEMES/THEME/THEMES/THEME").size(), 2u);
    // The toc entry's num gets the same ".1" suffix as the file name.
    EXPECT_EQ(xml::evaluateString(document.node(), "/TOC/THEME[1]/THEMES/THEME/THEMES/THEME[1]/THEMES/TASK[2]/@num"),
              "3.1");
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME[@title='']/THEMES/THEME/THEMES/THEME/THEMES/TASK").size(),
              1u);
    // Every created theme holds its THEMES.
    EXPECT_EQ(xml::evaluateNumber(document.node(), "count(//THEME[not(THEMES)])"), 0);
}

TEST_F(ReturnedSetsTest, ASetNamedLikeAClassOrPupilGetsATopLevelThemeOfItsOwn)
{
    // Here set names match a class title and a pupil title. This shows that a set theme is matched
    // only at the top level.
    TasksFixture::write(fixture.places.ThemesPath(),
                        "<?xml version=\"1.0\"?><Themes><Task ID=\"123\" name=\"Дроби\"/>"
                        "<Task ID=\"7\" name=\"7-Б\"/><Task ID=\"8\" name=\"Петренко\"/></Themes>");
    file(Payload("123", "7-Б", "Петренко", ReturnedTask("1")));
    file(Payload("7", "7-В", "Іваненко", ReturnedTask("2")));
    file(Payload("8", "7-Г", "Сидоренко", ReturnedTask("3")));
    file(Payload("7", "7-Д", "Коваленко", ReturnedTask("4")));

    const xml::Document document = toc();
    std::vector<std::string> sets;
    for (const xml::Node& theme : xml::selectList(document.node(), "/TOC/THEME"))
        sets.push_back(theme.attribute("title").value_or(""));
    // The two returns of set 7 share one top-level theme, so three set themes are expected for
    // four returns.
    EXPECT_EQ(sets, (std::vector<std::string>{"Дроби", "7-Б", "Петренко"}));
    // The first set's tree holds its own pupil only.
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME[1]//TASK").size(), 1u);
    // Set 123's tree holds only its own class theme and pupil theme.
    EXPECT_EQ(xml::selectList(document.node(), "/TOC/THEME[1]//THEME").size(), 2u);
    const std::pair<const char*, const char*> filed[] = {
        {"/TOC/THEME[@title='7-Б']/THEMES/THEME[@title='7-В']/THEMES/THEME[@title='Іваненко']/THEMES/TASK", "2"},
        {"/TOC/THEME[@title='7-Б']/THEMES/THEME[@title='7-Д']/THEMES/THEME[@title='Коваленко']/THEMES/TASK", "4"},
        {"/TOC/THEME[@title='Петренко']/THEMES/THEME[@title='7-Г']/THEMES/THEME[@title='Сидоренко']/THEMES/TASK",
         "3"},
    };
    for (const auto& [path, num] : filed) {
        const std::vector<xml::Node> tasks = xml::selectList(document.node(), path);
        ASSERT_EQ(tasks.size(), 1u) << path;
        EXPECT_EQ(tasks[0].attribute("num"), num);
    }
}

TEST_F(ReturnedSetsTest, NamesAreMadeSafeFolderNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"../../..", ".._.._.."}, {"/etc", "_etc"}, {"", "_"}, {".", "_"}, {"..", "_"}, {"a\\b", "a_b"},
        {"tab\there\n", "tab_here_"}, {"\"Клас\"", "\"Клас\""},
        {std::string(300, 'x'), std::string(64, 'x')},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeNamePart(in), out) << in;
    // Cut at 64 characters, never inside a character.
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "ї";
    // "ї" takes two bytes. 100 of them are cut to 64 characters, which is 128 bytes, and the
    // trailing "/" falls beyond the cut.
    EXPECT_EQ(SafeNamePart(cyrillic).size(), 128u);
    EXPECT_EQ(SafeNamePart(cyrillic + "/").size(), 128u);
    // Four-byte characters: cut at 200 bytes, so a file name stays under 255.
    std::string wide;
    for (int i = 0; i < 64; ++i)
        wide += "\xF0\x9F\x93\x98";
    // 64 four-byte characters are 256 bytes. The cut at 200 bytes keeps 50 whole characters.
    EXPECT_EQ(SafeNamePart(wide).size(), 200u);
    // Such names still file: the folder and file names they make fit the file system.
    EXPECT_EQ(file(Payload("123", wide, wide, ReturnedTask(wide))).outcome, FilingOutcome::Filed);

    // Texts listed in toc.xml: cut at 256 characters, never inside one.
    EXPECT_EQ(ListedText("7-Б"), "7-Б");
    // 300 two-byte characters are cut to kMaxListedTextLength characters, which is twice that many
    // bytes.
    EXPECT_EQ(ListedText(cyrillic + cyrillic + cyrillic).size(), 2 * kMaxListedTextLength);
    EXPECT_EQ(ListedText(std::string(300, 'k')), std::string(kMaxListedTextLength, 'k'));
}

TEST_F(ReturnedSetsTest, HostileReturnsStayInsideTheKrFolderAndTheNextSetStillFiles)
{
    fs::create_directories(fixture.places.KrFolder() + "123/7-Б/Петренко");
    // This existing file must survive, and a returned task 5 must take the next name.
    TasksFixture::write(fixture.places.KrFolder() + "123/7-Б/Петренко/task5.xml", "kept");
    const auto before = outsideKr();

    std::string big(3 * 1024 * 1024, 'x');
    std::string tasks256, tasks257;
    for (int i = 0; i < 256; ++i)
        tasks256 += ReturnedTask(std::to_string(i));
    tasks257 = tasks256 + ReturnedTask("257");
    // About 250,000 tiny tasks in 4 MiB.
    std::string tiny;
    while (tiny.size() < 4 * 1024 * 1024 - 200)
        tiny += "<TASK num=\"1\"/>";

    struct Case {
        std::string payload;
        FilingOutcome outcome;
    };
    const Case cases[] = {
        {Payload("123", "../../..", "../../../x", ReturnedTask("1")), FilingOutcome::Filed},
        {Payload("123", "/etc", "/etc/passwd", ReturnedTask("1")), FilingOutcome::Filed},
        {Payload("123", "", ".", ReturnedTask("1")), FilingOutcome::Filed},
        {Payload("123", "..", "", ReturnedTask("")), FilingOutcome::Filed},
        {Payload("123", std::string(300, 'k'), std::string(300, 'n'), ReturnedTask(std::string(300, '9'))),
         FilingOutcome::Filed},
        {Payload("1/../x", "7-Б", "Петренко", ReturnedTask("1")), FilingOutcome::Dropped},
        {Payload("123456", "7-Б", "Петренко", ReturnedTask("1")), FilingOutcome::Dropped},
        {Payload("", "7-Б", "Петренко", ReturnedTask("1")), FilingOutcome::Dropped},
        {Payload("123", "7-Б", "Петренко", ReturnedTask("../7") + ReturnedTask("/../../../../x")),
         FilingOutcome::Filed},
        {Payload("123", "7-Б\"<>'", "Пе\"тренко'", ReturnedTask("1", "\"'<>&")), FilingOutcome::Filed},
        {Payload("123", "7-Б", "Петренко", ReturnedTask("5")), FilingOutcome::Filed},
        {"not xml at all <<<", FilingOutcome::Unreadable},
        {Payload("123", "7-Б", "Петренко", "<TASK num=\"1\" title=\"a" + std::string(1, '\0') + "b\"/>"),
         FilingOutcome::Unreadable},
        {Payload("123", "7-Б", "Петренко", "<TASK num=\"1\" title=\"t\"></TAS>"), FilingOutcome::Unreadable},
        {"<TASKS TasksID=\"123\" ClassName=\"a\" UserName=\"b\">" + ReturnedTask("1") + "</TASKS>",
         FilingOutcome::NotASet},
        {Payload("123", "7-Б", "Петренко", ReturnedTask("big", big)), FilingOutcome::Filed},
        {Payload("9", "7-Б", "Петренко", tasks256), FilingOutcome::Filed},
        {Payload("9", "7-Б", "Петренко", tasks257), FilingOutcome::Refused},
        {Payload("9", "7-Б", "Петренко", tiny), FilingOutcome::Refused},
    };
    for (const Case& c : cases) {
        // Their speed is measured in bench/tasks_bench.cpp.
        const ReturnedSetFiling result = file(c.payload);
        EXPECT_EQ(result.outcome, c.outcome) << c.payload.substr(0, 120);
        for (const std::string& relative : result.files)
            EXPECT_EQ(fs::weakly_canonical(fixture.root + relative)
                          .string()
                          .rfind(fs::weakly_canonical(fixture.places.KrFolder()).string() + "/", 0),
                      0u)
                << relative;
    }
    // Nothing outside the kr folder is created or changed by any of the cases.
    EXPECT_EQ(outsideKr(), before);
    // The file that stood there is kept; the returned task 5 took the next name.
    EXPECT_EQ(testsupport::readFile(fixture.places.KrFolder() + "123/7-Б/Петренко/task5.xml"), "kept");
    EXPECT_TRUE(fs::exists(fixture.places.KrFolder() + "123/7-Б/Петренко/task5.1.xml"));
    // "../../.." becomes ".._.._..", and "../../../x" becomes ".._.._.._x", one folder deep.
    EXPECT_TRUE(fs::exists(fixture.places.KrFolder() + "123/.._.._../.._.._.._x/task1.xml"));
    // The task num "../7" becomes part of the file name as ".._7".
    EXPECT_TRUE(fs::exists(fixture.places.KrFolder() + "123/7-Б/Петренко/task.._7.xml"));
    // Only the three dropped ids and the two refused sets are logged. Filed, unreadable and
    // not-a-set payloads log nothing.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Task set dropped: TasksID is not a number of one to five digits, from pc-7\r\n",
                          "Task set dropped: TasksID is not a number of one to five digits, from pc-7\r\n",
                          "Task set dropped: TasksID is not a number of one to five digits, from pc-7\r\n",
                          "Task set refused: 257 tasks from pc-7\r\n",
                          "Task set refused: " + std::to_string(tiny.size() / 15) + " tasks from pc-7\r\n"}));
    // Titles and numbers in toc.xml keep the texts as sent.
    const xml::Document document = toc();
    EXPECT_TRUE(xml::selectSingle(document.node(), "//THEME[@title='../../..']/THEMES/THEME[@title='../../../x']"));
    EXPECT_TRUE(xml::selectSingle(document.node(), "//TASK[@num='../7']"));
    // The filed cases hold 5 + 2 + 1 + 1 + 1 = 10 tasks, plus the 256 of set 9.
    EXPECT_EQ(xml::selectList(document.node(), "//TASK").size(), 10u + 256u);
    // A title of megabytes is listed cut, so later sets do not rewrite it;
    // the task's own file keeps it whole.
    const std::optional<xml::Node> bigEntry = xml::selectSingle(document.node(), "//TASK[@num='big']");
    ASSERT_TRUE(bigEntry);
    EXPECT_EQ(bigEntry->attribute("title"), std::string(kMaxListedTextLength, 'x'));
    EXPECT_NE(testsupport::readFile(fixture.places.KrFolder() + "123/7-Б/Петренко/taskbig.xml").find(big),
              std::string::npos);

    // After all those payloads, an ordinary set still files one task.
    const ReturnedSetFiling next = file(Payload("123", "7-Б", "Нова", ReturnedTask("1")));
    EXPECT_EQ(next.outcome, FilingOutcome::Filed);
    EXPECT_EQ(next.files.size(), 1u);
}

TEST_F(ReturnedSetsTest, AnUnreadableTocStopsTheFilingAndAnUnreadableThemesFileGivesAnEmptyTitle)
{
    TasksFixture::write(fixture.places.ThemesPath(), "<broken");
    // An unreadable themes.xml does not stop the filing. The set theme just gets an empty title.
    EXPECT_EQ(file(Payload("123", "a", "b", ReturnedTask("1"))).outcome, FilingOutcome::Filed);
    EXPECT_TRUE(xml::selectSingle(toc().node(), "/TOC/THEME[@title='']"));

    // An empty file, an unclosed root and a declaration alone each fail with the same message. The
    // pupil folder is not created.
    for (const char* text : {"", "<TOC>", "<?xml version=\"1.0\"?>"}) {
        TasksFixture::write(fixture.places.TocPath(), text);
        const ReturnedSetFiling result = file(Payload("123", "a", "c", ReturnedTask("1")));
        EXPECT_EQ(result.outcome, FilingOutcome::Failed);
        EXPECT_EQ(result.error, "Не вдалося завантажити файл " + fixture.places.TocPath() + ".");
        EXPECT_FALSE(fs::exists(fixture.places.KrFolder() + "123/a/c"));
    }
}

TEST_F(ReturnedSetsTest, ASetFailingMidwayKeepsTheTasksFiledBeforeListed)
{
    // The second task's file is too big for the disk: the first stays filed
    // and listed, the second leaves nothing, the third is not filed.
    const std::string big = ReturnedTask("2", std::string(64 * 1024, 'x'));
    ReturnedSetFiling result;
    {
        // The limit holds only inside this block, so the checks below can read and write files
        // freely.
        const testing::FileSizeLimit disk(16 * 1024);
        result = file(Payload("123", "7-Б", "Петренко", ReturnedTask("1") + big + ReturnedTask("3")));
    }
    EXPECT_EQ(result.outcome, FilingOutcome::Failed);
    EXPECT_EQ(result.error, "Не вдалося завантажити файл " + fixture.places.TocPath() + ".");
    const std::string folder = krRelative("123/7-Б/Петренко/");
    // Only the first task is reported, listed and left on disk. The second leaves no partial file.
    EXPECT_EQ(result.files, (std::vector<std::string>{folder + "task1.xml"}));
    std::vector<std::string> listed;
    const xml::Document document = toc();
    for (const xml::Node& task : xml::selectList(document.node(), "//TASK"))
        listed.push_back(task.attribute("file").value_or(""));
    EXPECT_EQ(listed, (std::vector<std::string>{folder + "task1.xml"}));
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(fixture.root + folder))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, (std::vector<std::string>{"task1.xml"}));
    // No temporary toc.xml is left beside it.
    for (const auto& entry : fs::directory_iterator(fixture.places.KrFolder()))
        EXPECT_EQ(entry.path().filename().string().find("toc.xml."), std::string::npos) << entry.path();

    // Returned again, the set files the rest.
    const ReturnedSetFiling again = file(Payload("123", "7-Б", "Петренко", big + ReturnedTask("3")));
    EXPECT_EQ(again.files, (std::vector<std::string>{folder + "task2.xml", folder + "task3.xml"}));
}

// Every file below a folder with its contents, by its path below it.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    // Keys are paths relative to the folder, so the trees of two separate fixtures can be
    // compared.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = testsupport::readFile(entry.path().string());
    return files;
}

// A batch of sets filed with toc.xml kept loaded and written once gives the
// files and toc.xml that filing each set alone gives; until the batch is
// written every task file is on disk and toc.xml is as it was. Names outside
// Windows-1251 (the modifier apostrophe, guillemets) cross the wire as
// references and are filed under the names the pupil and teacher gave.
TEST(ReturnedSetFiler, ABatchFilesWhatSetBySetFilingGives)
{
    const auto wire = [](const std::string& payload) {
        // The payload goes to Windows-1251, with references for characters that code page lacks,
        // and back to UTF-8. The filer then has to resolve the references.
        return platform::text::utf8FromCp1251(platform::text::cp1251FromUtf8WithReferences(payload));
    };
    // The list holds repeated returns, a non-numeric TasksID, text that is not XML, and set 9,
    // whose name matches set 123's.
    const std::vector<std::string> payloads = {
        Payload("123", "7-Б", "Петренко", ReturnedTask("1") + ReturnedTask("3")),
        Payload("123", "7-Б", "Петренко", ReturnedTask("1") + ReturnedTask("3")),
        Payload("123", "7-Б", "Іваненко", ReturnedTask("1")),
        wire(Payload("77", "7-А", "Марʼяна Ґедзь", ReturnedTask("2", "«Рівняння» зі знаком ʼ"))),
        Payload("12x", "7-Б", "Петренко", ReturnedTask("1")),
        "<broken",
        Payload("123", "7-Б", "Петренко", ReturnedTask("1")),
        wire(Payload("77", "7-А", "Марʼяна Ґедзь", ReturnedTask("2", "«Рівняння» зі знаком ʼ"))),
        Payload("9", "7-Б", "Петренко", ReturnedTask("1")),
    };
    const auto prepare = [](TasksFixture& f) {
        TasksFixture::write(f.places.ThemesPath(),
                            "<?xml version=\"1.0\"?><Themes><Task ID=\"123\" name=\"Лінійні\"/>"
                            "<Task ID=\"77\" name=\"«Рівняння» Марʼяни\"/><Task ID=\"9\" name=\"Лінійні\"/></Themes>");
        // A theme already listed and a file on disk that toc.xml does not list.
        TasksFixture::write(f.places.TocPath(),
                            "<?xml version=\"1.0\"?><TOC><THEME title=\"Лінійні\"><THEMES><THEME title=\"7-Б\"><THEMES>"
                            "<THEME title=\"Петренко\"><THEMES><TASK file=\"x/task3.xml\" num=\"3\" title=\"t\"/>"
                            "</THEMES></THEME></THEMES></THEME></THEMES></THEME></TOC>");
        // This file is on disk but not in toc.xml, so numbering must skip it.
        TasksFixture::write(f.places.KrFolder() + "123/7-Б/Петренко/task1.1.xml", "stray");
    };
    TasksFixture one;
    prepare(one);
    std::vector<FilingOutcome> alone;
    for (const std::string& payload : payloads)
        alone.push_back(FileReturnedSet(payload, one.places, "pc-7", {}).outcome);

    TasksFixture batch;
    prepare(batch);
    const std::string tocBefore = testsupport::readFile(batch.places.TocPath());
    CReturnedSetFiler filer(batch.places);
    std::vector<FilingOutcome> together;
    for (const std::string& payload : payloads) {
        const ReturnedSetFiling filed = filer.File(payload, "pc-7", {});
        together.push_back(filed.outcome);
        // Each task file must exist as soon as File returns, before the flush.
        for (const std::string& file : filed.files)
            EXPECT_TRUE(fs::exists(batch.root + file)) << file;
    }
    EXPECT_TRUE(filer.Pending());
    EXPECT_EQ(testsupport::readFile(batch.places.TocPath()), tocBefore);
    // Flush gives no value on success, and afterwards nothing is pending.
    EXPECT_EQ(filer.Flush(), std::nullopt);
    EXPECT_FALSE(filer.Pending());

    EXPECT_EQ(together, alone);
    EXPECT_EQ(FilesBelow(batch.places.KrFolder()), FilesBelow(one.places.KrFolder()));
    const xml::Document toc = xml::Document::loadFile(batch.places.TocPath());
    // The count is 1 existing entry + 2 + 2 + 1 + 1 + 1 + 1 + 1 from the filed payloads. The ids
    // "12x" and "<broken" add none.
    EXPECT_EQ(xml::selectList(toc.node(), "//TASK").size(), 10u);
    // Names as given, the files under them.
    const std::optional<xml::Node> pupil = xml::selectSingle(
        toc.node(), "/TOC/THEME[@title='«Рівняння» Марʼяни']/THEMES/THEME[@title='7-А']/THEMES/THEME[@title='Марʼяна Ґедзь']");
    ASSERT_TRUE(pupil);
    const std::vector<xml::Node> tasks = xml::selectList(*pupil, ".//TASK");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].attribute("title"), "«Рівняння» зі знаком ʼ");
    // The second return of set 77's task 2 gets the suffix ".1".
    EXPECT_EQ(tasks[1].attribute("num"), "2.1");
    const std::string file = batch.root + *tasks[1].attribute("file");
    EXPECT_EQ(file, batch.places.KrFolder() + "77/7-А/Марʼяна Ґедзь/task2.1.xml");
    EXPECT_EQ(xml::selectSingle(xml::Document::loadFile(file).node(), "/TASK")->attribute("title"),
              "«Рівняння» зі знаком ʼ");
    // The set filed beside the stray file takes the next free number.
    EXPECT_TRUE(xml::selectSingle(toc.node(), "//TASK[@file='users/teachers/7-А/Коваль/blessons/tessaly/libalgt/kr/123/7-Б/Петренко/task1.2.xml']"));
}

// A set the kr folder cannot take is kept as the pupil sent it, in a file of
// its own named after the set, class and pupil, never replacing another.
TEST(ReturnedSetFiler, AnUnfiledSetIsKeptInAFileOfItsOwn)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "data/coursewright/Повернені задачі/";
    const std::string payload = Payload("123", "7-Б", "Марʼяна/..", ReturnedTask("1"));
    const std::time_t when = 1765540800;  // 12 December 2025, 12:00 UTC
    // Two calls with the same payload and time must give two different files. The second ends in "
    // (2).xml".
    const std::string first = KeepReturnedSet(payload, folder, when);
    const std::string second = KeepReturnedSet(payload, folder, when);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path().string() + "/", folder);
    // The "/" in the pupil name becomes "_" in the file name.
    EXPECT_EQ(fs::path(first).filename().string().rfind("Задачі учня 123 7-Б Марʼяна_.. ", 0), 0u) << first;
    EXPECT_EQ(fs::path(second).filename().string().find(" (2).xml"), fs::path(second).filename().string().size() - 8);
    for (const std::string& kept : {first, second})
        EXPECT_EQ(testsupport::readFile(kept), "<?xml version=\"1.0\"?>" + payload);
    // The folder KeepReturnedSet creates is expected to allow its owner only.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Not XML: kept all the same, under a plain name.
    const std::string broken = KeepReturnedSet("<TASKS", folder, when);
    // Unparsable text is still kept, under a name that starts with the date alone.
    EXPECT_EQ(fs::path(broken).filename().string().rfind("Задачі учня 2025-12-", 0), 0u) << broken;
    // A place that cannot take it: nothing.
    TasksFixture::write(dir.path() + "blocked", "");
    EXPECT_EQ(KeepReturnedSet(payload, dir.path() + "blocked/returned/", when), "");
}

TEST_F(ReturnedSetsTest, IsTaskFileListedLooksBelowTheNode)
{
    const xml::Document document = xml::Document::loadText(
        "<TOC><THEME><THEMES><TASK file=\"a&quot;b'c\"/></THEMES></THEME><TASK file=\"top\"/></TOC>");
    const xml::Node theme = *xml::selectSingle(document.node(), "//THEME");
    // The file text holds both kinds of quote and is matched exactly. A TASK outside the node does
    // not count, and a prefix ("a") is not a match.
    EXPECT_TRUE(IsTaskFileListed(theme, "a\"b'c"));
    EXPECT_FALSE(IsTaskFileListed(theme, "top"));
    EXPECT_FALSE(IsTaskFileListed(theme, "a"));
}

}  // namespace
}  // namespace coursewright
