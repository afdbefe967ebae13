// The graph and number-axis task pages of the textbook and the task book:
// each one TASK whose GRAPH or AXIS holds the control's own text, read as
// Curvance reads it, and shown through its sheet with the one link that
// opens it in Curvance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "curvance/model/task_page.h"
#include "module_data.h"
#include "platform/xml.h"

namespace moduledata {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool hasCyrillic(const std::string& text) { return text.find("\xD0") != std::string::npos || text.find("\xD1") != std::string::npos; }

struct GraphPage {
    const char* file;           // below lang/ua/
    curvance::TaskKind kind;
    const char* conditionStart; // the condition's first words
    int given;                  // constructions or marks the page gives
};

const GraphPage kPages[] = {
    {"textbook/tasks/graph_task_quadratic.xml", curvance::TaskKind::Graph,
     "Побудуйте графік функції y = x² − 4x + 3 і позначте його вершину", 2},
    {"taskbook/tasks/graph_task_line.xml", curvance::TaskKind::Graph, "Проведіть пряму через точки", 2},
    {"taskbook/tasks/graph_task_absolute.xml", curvance::TaskKind::Graph, "Побудуйте графік функції y = |x − 2|", 0},
    {"taskbook/tasks/graph_task_root.xml", curvance::TaskKind::Graph, "Побудуйте графік функції y = √x", 0},
    {"taskbook/tasks/axis_task_linear.xml", curvance::TaskKind::Axis, "Розв'яжіть нерівність 2x − 4 ≥ 0", 0},
    {"taskbook/tasks/axis_task_quadratic.xml", curvance::TaskKind::Axis, "Розв'яжіть нерівність x² − 1 < 0", 0},
};

TEST(GraphTaskPages, ReadAsCurvanceReadsThemAndLinkToIt)
{
    const xml::Stylesheet sheet = xml::Stylesheet::loadFile(stagePath("kernel/data/common/graphtask.xslt"));
    const xml::Stylesheet teacherSheet =
        xml::Stylesheet::loadFile(stagePath("kernel/data/common/graphtask_teacher.xslt"));
    std::size_t listed = 0;
    for (const char* book : {"textbook", "taskbook"})
        for (const auto& entry : fs::directory_iterator(modulePath(std::string("lang/ua/") + book + "/tasks")))
            listed += entry.path().extension() == ".xml" ? 1 : 0;
    EXPECT_EQ(listed, std::size(kPages));
    for (const GraphPage& page : kPages) {
        SCOPED_TRACE(page.file);
        const std::string path = modulePath(std::string("lang/ua/") + page.file);
        const std::string text = readText(path);
        // The page opens in the chapter view through its own sheet.
        EXPECT_NE(text.find("href=\"../../../../../../kernel/data/common/graphtask.xslt\""), std::string::npos);
        const std::optional<curvance::CTaskPage> read = curvance::CTaskPage::Read(text, page.kind);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Condition().rfind(page.conditionStart, 0), 0u) << read->Condition();
        EXPECT_TRUE(hasCyrillic(read->Title()));
        // Not the other kind's task.
        EXPECT_FALSE(curvance::CTaskPage::Read(
            text, page.kind == curvance::TaskKind::Graph ? curvance::TaskKind::Axis : curvance::TaskKind::Graph));
        const std::string head = page.kind == curvance::TaskKind::Graph ? "<gr:task " : "<na:task ";
        EXPECT_EQ(read->ControlText().rfind(head, 0), 0u) << read->ControlText();
        const xml::Document control = xml::Document::loadText(read->ControlText());
        EXPECT_EQ(control.root()->children().size(), static_cast<std::size_t>(page.given));

        const xml::Document document = xml::Document::loadFile(path);
        const std::string id = document.root()->attribute("id").value_or("");
        const xml::Document html = sheet.transformToDocument(document);
        const auto links = xml::selectList(*html.root(), "//a[starts-with(@href, 'sendTask,')]");
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(*links[0].attribute("href"),
                  std::string(page.kind == curvance::TaskKind::Graph ? "sendTask,Curvance," : "sendTask,NumAxis,") + id);
        EXPECT_TRUE(hasCyrillic(links[0].text()));
        EXPECT_NE(html.root()->text().find(page.conditionStart), std::string::npos);
        // The teacher's view also gives the task to the pupils' task list.
        const xml::Document teacherHtml = teacherSheet.transformToDocument(document);
        const auto teacherLinks = xml::selectList(*teacherHtml.root(), "//a[starts-with(@href, 'sendTask,')]");
        ASSERT_EQ(teacherLinks.size(), 2u);
        EXPECT_EQ(*teacherLinks[0].attribute("href"), *links[0].attribute("href"));
        EXPECT_EQ(*teacherLinks[1].attribute("href"), "sendTask,AddToPupils," + id);
        EXPECT_EQ(teacherLinks[1].text(), "Задати учням");
    }
}

// A saved graph task filed into the library of graphic tasks shows there
// through the library's sheet, with its link.
TEST(GraphTaskPages, LibraryOfGraphicTasksShowsThem)
{
    const xml::Stylesheet sheet = xml::Stylesheet::loadFile(stagePath("modules/tessaly/libgeomt/tasks/task.xslt"));
    const xml::Document document = xml::Document::loadFile(modulePath("lang/ua/taskbook/tasks/graph_task_line.xml"));
    const xml::Document html = sheet.transformToDocument(document);
    EXPECT_TRUE(xml::selectSingle(*html.root(), "//a[@href='sendTask,Curvance,201']"));
    // A filed task is no task book's: it is not given to pupils from here.
    EXPECT_FALSE(xml::selectSingle(*html.root(), "//a[starts-with(@href, 'sendTask,AddToPupils')]"));
}

// A task a pupil handed in is filed under the thematic tests' sheet, which
// includes taskbase.xslt: a graph or number-axis task shows there as a
// graph task page does, with the link that opens it in Curvance; an algebra
// task keeps its Stepwell link.
TEST(GraphTaskPages, HandedInGraphTasksShowAsGraphTasksUnderTheTaskSheet)
{
    const fs::path folder = fs::temp_directory_path() / ("tessaly_kr_sheet_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string sheetPath = (folder / "task.xslt").string();
    {
        std::ofstream sheet(sheetPath);
        sheet << R"(<?xml version="1.0" encoding="utf-8"?>)"
                 R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                 R"(<xsl:include href="file://)"
              << stagePath("kernel/data/common/taskbase.xslt")
              << R"("/><xsl:variable name="_steptitle">Крок</xsl:variable></xsl:stylesheet>)";
    }
    const xml::Stylesheet sheet = xml::Stylesheet::loadFile(sheetPath);
    const std::string built =
        R"(<gr:lineConstr xmlns:gr="urn:pelmarin:tessaly:graph" color="11550736" lineWidth="2" name="" )"
        R"(showName="1" visible="1" useInterval="0" K="2.000000" B="1.000000"/>)";
    struct Case {
        const char* page;    // the task book's page the pupil was sent
        const char* link;    // the one task link the filed page shows
        const char* heading; // what the page shows first
    };
    const Case cases[] = {
        {"taskbook/tasks/graph_task_line.xml", "sendTask,Curvance,201", "Завдання 1. Пряма через дві точки"},
        {"taskbook/tasks/axis_task_linear.xml", "sendTask,NumAxis,204", "Завдання 4. Розв'язки лінійної нерівності"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        xml::Document task = xml::Document::loadFile(modulePath(std::string("lang/ua/") + c.page));
        std::string text = task.root()->xml();
        // The pupil's line drawn into the plane, as Curvance hands it in.
        if (const std::size_t end = text.find("</gr:task>"); end != std::string::npos)
            text.insert(end, built);
        const xml::Document filed = xml::Document::loadText(
            R"(<?xml version="1.0"?><?xml-stylesheet type="text/xsl" href="../../../task.xslt"?>)" + text);
        const xml::Document html = sheet.transformToDocument(filed);
        const auto links = xml::selectList(*html.root(), "//a[starts-with(@href, 'sendTask,')]");
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(*links[0].attribute("href"), c.link);
        EXPECT_TRUE(hasCyrillic(links[0].text()));
        const auto heading = xml::selectSingle(*html.root(), "//h1");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->text(), c.heading);
        EXPECT_EQ(html.root()->text().find("Розв'язання"), std::string::npos);
    }
    // The line task's plane now holds three constructions: the two given
    // points and the pupil's line. Curvance's `given` record counts the
    // given ones; a page without it, or with a record that is no whole
    // number, gives them all; a record past them counts them all.
    const xml::Stylesheet library =
        xml::Stylesheet::loadFile(stagePath("modules/tessaly/libgeomt/tasks/task.xslt"));
    const std::pair<const char*, const char*> records[] = {
        {"", "3"}, {" given=\"2\"", "2"}, {" given=\" 1 \"", "1"}, {" given=\"9\"", "3"},
        {" given=\"-1\"", "3"}, {" given=\"два\"", "3"}, {" given=\"1.5\"", "3"}, {" given=\"\"", "3"},
    };
    for (const auto& [record, count] : records) {
        SCOPED_TRACE(record);
        xml::Document task = xml::Document::loadFile(modulePath("lang/ua/taskbook/tasks/graph_task_line.xml"));
        std::string text = task.root()->xml();
        text.insert(text.find("</gr:task>"), built);
        text.insert(text.find("<TASK") + 5, record);
        const std::string said = std::string("Дано побудов на площині: ") + count + ".";
        for (const xml::Stylesheet* shown : {&sheet, &library}) {
            const xml::Document html = shown->transformToDocument(xml::Document::loadText(text));
            EXPECT_NE(html.root()->text().find(said), std::string::npos) << html.root()->text();
        }
    }
    {
        // Nothing given: the count is left out.
        xml::Document task = xml::Document::loadFile(modulePath("lang/ua/taskbook/tasks/graph_task_line.xml"));
        std::string text = task.root()->xml();
        text.insert(text.find("<TASK") + 5, " given=\"0\"");
        const xml::Document html = sheet.transformToDocument(xml::Document::loadText(text));
        EXPECT_EQ(html.root()->text().find("Дано побудов"), std::string::npos);
    }
    // An algebra task keeps its own page.
    const xml::Document algebra = xml::Document::loadText(
        R"(<TASK id="7" title="Рівняння" num="3"><CONDITION><TEXT>Розв'яжіть рівняння</TEXT></CONDITION>)"
        R"(<SOLUTION><STEP><DESCRIPTION>Переносимо</DESCRIPTION></STEP></SOLUTION></TASK>)");
    const xml::Document algebraHtml = sheet.transformToDocument(algebra);
    const auto algebraLinks = xml::selectList(*algebraHtml.root(), "//a[starts-with(@href, 'sendTask,')]");
    ASSERT_EQ(algebraLinks.size(), 1u);
    EXPECT_EQ(*algebraLinks[0].attribute("href"), "sendTask,Stepwell,7");
    EXPECT_NE(algebraHtml.root()->text().find("Крок 1"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace moduledata
