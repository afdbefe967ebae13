// The graph and number-axis task pages of the textbook and the task book:
// each one TASK whose GRAPH or AXIS holds the control's own text, read as
// Curvance reads it, and shown through its sheet with the one link that
// opens it in Curvance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
}  // namespace moduledata
