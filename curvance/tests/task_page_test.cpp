// The task page as Curvance reads it and the document it hands back.
#include <gtest/gtest.h>

#include <QDateTime>

#include <limits>

#include "curvance/model/task_page.h"
#include "platform/xml.h"

namespace curvance {
namespace {

namespace xml = platform::xml;

// A graph control's text with one point A at (1; 0), in the form the control writes it; the tests
// compare control text against it byte for byte, so its namespace prefix and attribute order must
// stay as they are.
constexpr const char* kGraph =
    "<gr:task xmlns:gr=\"urn:pelmarin:tessaly:graph\" abscissName=\"x\" ordinateName=\"y\" abscissScale=\"30.000000\" "
    "ordinateScale=\"30.000000\" gridColor=\"0\" clientOriginPointX=\"0\" clientOriginPointY=\"0\" gridWidth=\"1\" "
    "showGrid=\"1\"><gr:pointConstr color=\"255\" lineWidth=\"3\" name=\"A\" showName=\"1\" visible=\"1\" "
    "useInterval=\"0\" X=\"1.000000\" Y=\"0.000000\" showProjection=\"0\"/></gr:task>";

// Builds a whole TASK page with an XML declaration and a stylesheet instruction before the root,
// so reading has to skip both. Callers that pass their own `rootAttributes` replace the default
// `location` as well.
std::string page(const std::string& body, const std::string& rootAttributes = " location=\"/r/p/task.xml\"")
{
    // The root's id, type and title are what the checks of Title() and of the saved document's
    // attributes expect.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"s.xslt\"?>\n"
           "<TASK id=\"7\" type=\"graph\" title=\"Парабола\" num=\"1\"" +
           rootAttributes + ">" + body + "</TASK>";
}

TEST(TaskPage, ReadsWhatThePageGives)
{
    // One reading: the page text, the kind it is opened as, whether it reads at all, and, if it
    // reads, the condition and whether control text comes out.
    struct Case {
        const char* what;
        std::string text;
        TaskKind kind;
        bool reads;
        const char* condition;
        bool givesControlText;
    };
    // Leading spaces, a line break and a nested FORMULA are all in the condition, and the expected
    // condition "Побудуйте графік y тут." shows them flattened to plain text with the whitespace
    // collapsed.
    const std::string condition = "<CONDITION><TEXT>  Побудуйте\n графік <FORMULA>y</FORMULA> тут.</TEXT></CONDITION>";
    // The cases that fail show what Read demands: the GRAPH or AXIS must be a direct child of a
    // TASK root and must match the kind asked for. Text that is not well-formed XML, and empty
    // text, give no page.
    const Case cases[] = {
        {"graph page", page(condition + "<GRAPH>" + kGraph + "</GRAPH>"), TaskKind::Graph, true,
         "Побудуйте графік y тут.", true},
        {"empty GRAPH: an empty plane", page(condition + "<GRAPH/>"), TaskKind::Graph, true, "Побудуйте графік y тут.",
         false},
        {"no condition", page("<GRAPH>" + std::string(kGraph) + "</GRAPH>"), TaskKind::Graph, true, "", true},
        {"axis page", page(condition + "<AXIS><na:task xmlns:na=\"u\" abscissName=\"x\"></na:task></AXIS>"),
         TaskKind::Axis, true, "Побудуйте графік y тут.", true},
        {"graph page opened as an axis task", page(condition + "<GRAPH/>"), TaskKind::Axis, false, "", false},
        {"GRAPH deeper than the TASK", page("<CONDITION><GRAPH/></CONDITION>"), TaskKind::Graph, false, "", false},
        {"a book page", "<Book><SECTION><TASK id=\"1\"><GRAPH/></TASK></SECTION></Book>", TaskKind::Graph, false, "",
         false},
        {"not XML", "<TASK><GRAPH>", TaskKind::Graph, false, "", false},
        {"empty text", "", TaskKind::Graph, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<CTaskPage> read = CTaskPage::Read(c.text, c.kind);
        // A wrong answer on whether the page reads ends that case, because the checks below would
        // otherwise dereference an empty optional.
        ASSERT_EQ(read.has_value(), c.reads);
        if (!read)
            continue;
        EXPECT_EQ(read->Kind(), c.kind);
        EXPECT_EQ(read->Condition(), c.condition);
        // An empty `<GRAPH/>` reads as an empty control text, which the control takes as an empty
        // plane.
        EXPECT_EQ(read->ControlText().empty(), !c.givesControlText);
        EXPECT_EQ(read->Title(), "Парабола");
        EXPECT_EQ(read->Location(), "/r/p/task.xml");
    }
}

TEST(TaskPage, ControlTextComesOutAsTheControlWroteIt)
{
    const std::optional<CTaskPage> read = CTaskPage::Read(page("<GRAPH>" + std::string(kGraph) + "</GRAPH>"),
                                                          TaskKind::Graph);
    ASSERT_TRUE(read);
    // The GRAPH's child comes back unchanged, prefix and namespace declaration included, so it can
    // go to the control as it is.
    EXPECT_EQ(read->ControlText(), kGraph);
}

TEST(TaskPage, SavedDocumentKeepsThePageAndHoldsWhatWasBuilt)
{
    // The NOTE after the GRAPH checks that parts on either side of the graph survive saving.
    const std::string received =
        page("<CONDITION><TEXT>Умова</TEXT></CONDITION><GRAPH>" + std::string(kGraph) + "</GRAPH><NOTE>n</NOTE>");
    const std::optional<CTaskPage> read = CTaskPage::Read(received, TaskKind::Graph);
    ASSERT_TRUE(read);
    const std::string built =
        "<gr:task xmlns:gr=\"urn:pelmarin:tessaly:graph\" abscissName=\"x\"><gr:quadricConstr color=\"1\" A=\"1.000000\" "
        "B=\"-4.000000\" C=\"3.000000\"/></gr:task>";
    // DocumentWith puts the built text in place of the GRAPH's content and leaves the rest of the
    // received page as it was.
    const std::optional<std::string> saved = read->DocumentWith(built);
    ASSERT_TRUE(saved);
    const xml::Document document = xml::Document::loadText(*saved);
    const xml::Node root = *document.root();
    EXPECT_EQ(root.name(), "TASK");
    // Every attribute kept, `location` included, and the parts around the graph.
    EXPECT_EQ(root.attribute("location"), "/r/p/task.xml");
    EXPECT_EQ(root.attribute("id"), "7");
    EXPECT_EQ(root.attribute("title"), "Парабола");
    EXPECT_EQ(xml::evaluateString(root, "CONDITION/TEXT"), "Умова");
    EXPECT_EQ(xml::evaluateString(root, "NOTE"), "n");
    // The GRAPH holds the built text alone; the given point is gone with the old text.
    const std::vector<xml::Node> graph = xml::selectList(root, "GRAPH/*");
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph[0].xml(), built);
    // The page as received is not changed by saving.
    EXPECT_EQ(read->ControlText(), kGraph);

    // Empty text, text that is not XML, and two roots each give no document.
    for (const char* bad : {"", "not xml", "<a/><b/>"})
        EXPECT_FALSE(read->DocumentWith(bad)) << bad;
}

TEST(TaskPage, NewPageOfAConstructionBegunWithoutATask)
{
    // The quotes in the title check that the title is escaped in the attribute and reads back
    // exactly.
    const CTaskPage made = CTaskPage::New(TaskKind::Graph, "Побудова \"на\" площині");
    EXPECT_EQ(made.Condition(), "");
    EXPECT_EQ(made.ControlText(), "");
    EXPECT_EQ(made.Location(), "");
    const std::optional<std::string> saved = made.DocumentWith("<gr:task xmlns:gr=\"g\" a=\"1\"/>");
    ASSERT_TRUE(saved);
    const xml::Document document = xml::Document::loadText(*saved);
    EXPECT_EQ(document.root()->name(), "TASK");
    // A new page has no file, so it gets no `location` attribute, not even an empty one.
    EXPECT_FALSE(document.root()->attribute("location"));
    EXPECT_EQ(document.root()->attribute("title"), "Побудова \"на\" площині");
    EXPECT_EQ(document.root()->attribute("type"), "graph");
    // It reads back as a graph page holding what was built.
    const std::optional<CTaskPage> again = CTaskPage::Read(*saved, TaskKind::Graph);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ControlText(), "<gr:task xmlns:gr=\"g\" a=\"1\"/>");
}

// The control's text with the given point and `more` of the pupil's points.
std::string graphWith(int more)
{
    // Each pass inserts one point B before the closing tag, so graphWith(1) holds A and one B.
    std::string text = kGraph;
    for (int i = 0; i < more; ++i)
        text.insert(text.find("</gr:task>"),
                    "<gr:pointConstr color=\"11550736\" name=\"B\" X=\"2.000000\" Y=\"1.000000\"/>");
    return text;
}

TEST(TaskPage, SavedPageTellsTheGivenConstructionsFromThePupils)
{
    // A library task gives its two points and records nothing: all given.
    const std::string twoGiven = graphWith(1);
    const std::optional<CTaskPage> received =
        CTaskPage::Read(page("<GRAPH>" + twoGiven + "</GRAPH>"), TaskKind::Graph);
    ASSERT_TRUE(received);
    // A page with no `given` attribute has no record; GivenAmong then counts every construction as
    // given, here 2 of 2.
    EXPECT_FALSE(received->GivenRecord());
    EXPECT_EQ(GivenAmong(received->GivenRecord(), 2), 2u);

    // The pupil adds a point and saves: two given, one her own.
    const std::optional<std::string> saved =
        received->DocumentWith(graphWith(2), GivenAmong(received->GivenRecord(), 2));
    ASSERT_TRUE(saved);
    EXPECT_EQ(xml::Document::loadText(*saved).root()->attribute("given"), "2");
    const std::optional<CTaskPage> reopened = CTaskPage::Read(*saved, TaskKind::Graph);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GivenRecord(), 2u);
    // A record of 2 among 3 constructions gives 2: the first two are given and the third is the
    // pupil's.
    EXPECT_EQ(GivenAmong(reopened->GivenRecord(), 3), 2u);
    EXPECT_EQ(reopened->Location(), "/r/p/task.xml");

    // Saved again, her point stays hers; a record left out is dropped.
    const std::optional<std::string> again =
        reopened->DocumentWith(graphWith(2), GivenAmong(reopened->GivenRecord(), 3));
    ASSERT_TRUE(again);
    EXPECT_EQ(CTaskPage::Read(*again, TaskKind::Graph)->GivenRecord(), 2u);
    // Saving without a count drops the record the reopened page carried.
    const std::optional<std::string> unrecorded = reopened->DocumentWith(graphWith(2));
    ASSERT_TRUE(unrecorded);
    EXPECT_FALSE(xml::Document::loadText(*unrecorded).root()->attribute("given"));
}

TEST(TaskPage, HostileGivenRecordsReadSafely)
{
    struct Case {
        const char* given;             // the TASK's attribute as written
        std::optional<std::size_t> record;
        std::size_t givenOfThree;      // given among three constructions
    };
    // Only plain decimal digits, with spaces around them allowed, make a record; a sign, a decimal
    // point, an exponent or hex give none. A number too large for size_t saturates to its maximum.
    // GivenAmong caps the record at the number of constructions: "7" among 3 gives 3, no record
    // gives all 3, and among 0 every case gives 0.
    const Case cases[] = {
        {"0", 0u, 0},
        {"2", 2u, 2},
        {" 1 ", 1u, 1},
        {"3", 3u, 3},
        {"7", 7u, 3},
        {"99999999999999999999999999", std::numeric_limits<std::size_t>::max(), 3},
        {"-1", std::nullopt, 3},
        {"", std::nullopt, 3},
        {"two", std::nullopt, 3},
        {"1.5", std::nullopt, 3},
        {"+1", std::nullopt, 3},
        {"1e2", std::nullopt, 3},
        {"0x2", std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("given=\"") + c.given + "\"");
        const std::optional<CTaskPage> read = CTaskPage::Read(
            page("<GRAPH>" + graphWith(2) + "</GRAPH>", std::string(" given=\"") + c.given + "\""), TaskKind::Graph);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GivenRecord(), c.record);
        EXPECT_EQ(GivenAmong(read->GivenRecord(), 3), c.givenOfThree);
        EXPECT_EQ(GivenAmong(read->GivenRecord(), 0), 0u);
    }
}

TEST(TaskPage, CodesAndKeptFileNames)
{
    // Only code 4 (graph) and code 5 (axis) name a kind; every other code gives no kind.
    EXPECT_EQ(KindForCode(4), TaskKind::Graph);
    EXPECT_EQ(KindForCode(5), TaskKind::Axis);
    for (const std::uint32_t code : {0u, 3u, 6u, 8u})
        EXPECT_FALSE(KindForCode(code)) << code;
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7));
    // A kept file's name is the title, a space, then the time as year-month-day
    // hour-minute-second, then ".xml". Slashes and colons become underscores, and an empty title
    // leaves no leading space.
    EXPECT_EQ(KeptTaskFileName("Побудова", when), "Побудова 2026-03-04 09-05-07.xml");
    EXPECT_EQ(KeptTaskFileName("a/b:c", when), "a_b_c 2026-03-04 09-05-07.xml");
    EXPECT_EQ(KeptTaskFileName("", when), "2026-03-04 09-05-07.xml");
}

}  // namespace
}  // namespace curvance
