// Curvance's window with the real graph and axis controls on a classroom's
// 1024 x 768 screen: the empty plane and the nine constructions added through
// the panel, a graph task page and a number-axis task page of the sample
// module opened by their copy-data codes, and the work handed back as code 8
// to Coursewright, to the pupils' program, or kept when nobody receives it.
// Screenshots: curvance_empty_plane.png, curvance_graph_task.png,
// curvance_axis_task.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "curvance/app/axis_panel.h"
#include "curvance/app/axis_view.h"
#include "curvance/app/main_frame.h"
#include "curvance/app/plane_panel.h"
#include "curvance/app/plane_view.h"
#include "curvance/tests/screen_points.h"
#include "platform/com/creation.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace curvance {
namespace {

namespace xml = platform::xml;
namespace registry = platform::registry;

std::string absolute(const char* path) { return std::filesystem::absolute(path).lexically_normal().string(); }

// A sample page as the chapter view sends it: `location` on its root.
std::string samplePage(const std::string& file)
{
    const std::string path = std::string(SAMPLE_MODULE) + "/lang/ua/" + file;
    xml::Document page = xml::Document::loadFile(path);
    page.root()->setAttribute("location", path);
    return page.xml();
}

// The COLORREF of the pupil's constructions as the picture holds it.
const QColor kPupilColour(0x10, 0x40, 0xB0);

bool colourNear(const QImage& image, QPoint at, const QColor& colour)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    return false;
}

class CurvanceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        ASSERT_EQ(platform::com::registerLibrary(absolute(PLOTWISE_LIBRARY)), platform::S_OK);
        ASSERT_EQ(platform::com::registerLibrary(absolute(TICKRULE_LIBRARY)), platform::S_OK);
        ASSERT_TRUE(shared::LoadLanguageFile(LANGUAGE_FILE));
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CCurvanceMainFrame>();
        ASSERT_TRUE(frame->OnCreate());
        frame->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        platform::setMessageRecorder(nullptr);
    }

    void shoot(const char* name) { frame->grab().save(QString(CURVANCE_PNG_DIR "/") + name); }

    // Adds a construction as the pupil does: the kind chosen, "Додати" pressed.
    void add(ConstructionKind kind)
    {
        CPlanePanel* panel = frame->PlanePanel();
        panel->KindBox()->setCurrentIndex(panel->KindBox()->findData(static_cast<int>(kind)));
        QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
    }
    void type(QDoubleSpinBox* field, double value)
    {
        field->selectAll();
        QTest::keyClicks(field, QString::number(value).replace('.', QLocale().decimalPoint()));
        QTest::keyClick(field, Qt::Key_Enter);
    }
    // A check box is toggled on its box, not anywhere in its cell.
    void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    std::string taskXml() { return frame->Plane()->TaskXml(); }
    QPoint clientOf(double x, double y)
    {
        // The plane is centred, 30 pixels a unit unless the page says otherwise.
        const xml::Document task = xml::Document::loadText(taskXml());
        const double scale = std::stod(task.root()->attribute("abscissScale").value_or("20"));
        const int ox = std::stoi(task.root()->attribute("clientOriginPointX").value_or("0"));
        const int oy = std::stoi(task.root()->attribute("clientOriginPointY").value_or("0"));
        return {ox + static_cast<int>(x * scale), oy - static_cast<int>(y * scale)};
    }

    platform::MessageRecorder messages;
    std::unique_ptr<CCurvanceMainFrame> frame;
};

TEST_F(CurvanceWindow, EmptyPlaneTakesTheNineConstructions)
{
    EXPECT_TRUE(frame->ConditionLabel()->isHidden());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Графіки й побудови — Побудова на координатній площині"));
    shoot("curvance_empty_plane.png");
    // The plane fills the room the panel leaves, and is centred.
    EXPECT_GT(frame->Plane()->ControlWindow()->width(), 600);
    const QPoint origin = clientOf(0, 0);
    EXPECT_NEAR(origin.x(), frame->Plane()->width() / 2, 1);

    CPlanePanel* panel = frame->PlanePanel();
    ASSERT_EQ(panel->KindBox()->count(), 9);
    for (int i = 0; i < 9; ++i) {
        panel->KindBox()->setCurrentIndex(i);
        QTest::mouseClick(panel->AddButton(), Qt::LeftButton);
    }
    ASSERT_EQ(panel->List()->count(), 9);
    const std::string all = taskXml();
    for (const char* element : {"pointConstr", "lineConstr", "segmentConstr", "circleConstr", "inverslyConstr",
                                "quadricConstr", "squareRootConstr", "absoluteConstr", "arbitraryConstr"})
        EXPECT_NE(all.find(std::string("<gr:") + element + " "), std::string::npos) << element;
    EXPECT_NE(all.find(">x^2-4*x+3</gr:arbitraryConstr>"), std::string::npos);

    // The quadratic edited in its fields: y = x² − 4x + 3, drawn through its vertex (2; −1).
    panel->List()->setCurrentRow(5);
    EXPECT_EQ(panel->Field(0)->value(), 1.0);
    EXPECT_TRUE(panel->Field(2)->isVisible());
    EXPECT_FALSE(panel->Field(3)->isVisible());
    type(panel->Field(1), -4);
    type(panel->Field(2), 3);
    EXPECT_EQ(panel->List()->item(5)->text(), QStringLiteral("Квадратична функція: a = 1; b = −4; c = 3"));
    EXPECT_NE(taskXml().find("<gr:quadricConstr color=\"11550736\" lineWidth=\"2\" name=\"\" showName=\"1\" "
                             "visible=\"1\" useInterval=\"0\" A=\"1.000000\" B=\"-4.000000\" C=\"3.000000\"/>"),
              std::string::npos)
        << taskXml();
    // Everything else off the plane, the parabola's vertex shows in the pupil's colour.
    for (int row = 8; row >= 0; --row)
        if (row != 5) {
            panel->List()->setCurrentRow(row);
            QTest::mouseClick(panel->RemoveButton(), Qt::LeftButton);
        }
    ASSERT_EQ(panel->List()->count(), 1);
    QApplication::processEvents();
    const QImage picture = frame->Plane()->ControlWindow()->grab().toImage();
    EXPECT_TRUE(colourNear(picture, clientOf(2, -1), kPupilColour));
    EXPECT_TRUE(colourNear(picture, clientOf(0, 3), kPupilColour));
    EXPECT_FALSE(colourNear(picture, clientOf(2, 2), kPupilColour));

    // An expression outside the language is refused with a message and not given to the control.
    add(ConstructionKind::Expression);
    panel->ExpressionField()->setText(QStringLiteral("x<2"));
    QTest::keyClick(panel->ExpressionField(), Qt::Key_Enter);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("erExpression"));
    EXPECT_NE(taskXml().find(">x^2-4*x+3</gr:arbitraryConstr>"), std::string::npos);
    panel->ExpressionField()->setText(QStringLiteral("ABS(x-2)"));
    QTest::keyClick(panel->ExpressionField(), Qt::Key_Enter);
    EXPECT_NE(taskXml().find(">ABS(x-2)</gr:arbitraryConstr>"), std::string::npos);
    EXPECT_EQ(messages.messages.size(), 1u);
}

// Each kind added alone through the panel leaves the pupil's ink on the
// plane; the arbitrary function is drawn as it starts and after each edit,
// and 1/(x-2) in two branches that no ink joins across its asymptote.
TEST_F(CurvanceWindow, EveryConstructionAddedThroughThePanelIsDrawn)
{
    CPlanePanel* panel = frame->PlanePanel();
    const auto ink = [&](const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == kPupilColour ? 1 : 0;
        return count;
    };
    const auto picture = [&] {
        QApplication::processEvents();
        return frame->Plane()->ControlWindow()->grab().toImage();
    };
    ASSERT_EQ(ink(picture()), 0);
    for (int i = 0; i < panel->KindBox()->count(); ++i) {
        const auto kind = static_cast<ConstructionKind>(panel->KindBox()->itemData(i).toInt());
        add(kind);
        ASSERT_EQ(panel->List()->count(), 1);
        EXPECT_GT(ink(picture()), 20) << panel->KindBox()->itemText(i).toStdString();
        panel->List()->setCurrentRow(0);
        QTest::mouseClick(panel->RemoveButton(), Qt::LeftButton);
        ASSERT_EQ(panel->List()->count(), 0);
        EXPECT_EQ(ink(picture()), 0);
    }

    add(ConstructionKind::Expression);
    struct Case {
        const char* expression;
        std::vector<std::pair<double, double>> onGraph;
    };
    const Case cases[] = {
        {"x^2-4*x+3", {{2, -1}, {0, 3}, {1, 0}}},
        {"2*x+1", {{0, 1}, {1, 3}, {-2, -3}}},
        {"1/(x-2)", {{1, -1}, {3, 1}, {0, -0.5}, {4, 0.5}}},
    };
    for (const Case& c : cases) {
        if (panel->ExpressionField()->text() != QString::fromLatin1(c.expression)) {
            panel->ExpressionField()->setText(QString::fromLatin1(c.expression));
            QTest::keyClick(panel->ExpressionField(), Qt::Key_Enter);
        }
        EXPECT_NE(taskXml().find(std::string(">") + c.expression + "</gr:arbitraryConstr>"), std::string::npos);
        const QImage drawn = picture();
        EXPECT_GT(ink(drawn), 100) << c.expression;
        for (const auto& [x, y] : c.onGraph)
            EXPECT_TRUE(colourNear(drawn, clientOf(x, y), kPupilColour)) << c.expression << " at " << x;
    }
    shoot("curvance_arbitrary_function.png");

    // The hyperbola's left branch, followed through touching ink, never
    // reaches the right of x = 2.
    const QImage hyperbola = picture();
    const int asymptote = clientOf(2, 0).x();
    QPoint seed = clientOf(1, -1);
    for (int dy = -3; dy <= 3 && hyperbola.pixelColor(seed) != kPupilColour; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (hyperbola.rect().contains(clientOf(1, -1) + QPoint(dx, dy)) &&
                hyperbola.pixelColor(clientOf(1, -1) + QPoint(dx, dy)) == kPupilColour) {
                seed = clientOf(1, -1) + QPoint(dx, dy);
                break;
            }
    ASSERT_EQ(hyperbola.pixelColor(seed), kPupilColour);
    std::vector<QPoint> todo{seed};
    std::vector<bool> seen(static_cast<std::size_t>(hyperbola.width() * hyperbola.height()), false);
    int rightmost = seed.x();
    int reached = 0;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        const std::size_t at = static_cast<std::size_t>(p.y() * hyperbola.width() + p.x());
        if (seen[at])
            continue;
        seen[at] = true;
        ++reached;
        rightmost = std::max(rightmost, p.x());
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (hyperbola.rect().contains(q) && hyperbola.pixelColor(q) == kPupilColour)
                    todo.push_back(q);
            }
    }
    EXPECT_GT(reached, 100);
    EXPECT_LT(rightmost, asymptote + 2);
    // The right branch is drawn all the same.
    EXPECT_TRUE(colourNear(hyperbola, clientOf(3, 1), kPupilColour));
}

TEST_F(CurvanceWindow, GraphTaskOpensAndGoesBackAsCodeEight)
{
    const std::string received = samplePage("textbook/tasks/graph_task_quadratic.xml");
    frame->OnCopyData(4, received);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->Page().Title() == "Графік квадратичної функції"; }));
    EXPECT_TRUE(frame->ConditionLabel()->isVisible());
    EXPECT_TRUE(frame->ConditionLabel()->text().startsWith(
        QStringLiteral("Побудуйте графік функції y = x² − 4x + 3 і позначте його вершину.")));
    // The given points, drawn and kept from the pupil's hands.
    CPlanePanel* panel = frame->PlanePanel();
    ASSERT_EQ(panel->List()->count(), 2);
    EXPECT_EQ(panel->List()->item(0)->text(), QStringLiteral("Дано: Точка: x = 1; y = 0"));
    panel->List()->setCurrentRow(0);
    EXPECT_FALSE(panel->RemoveButton()->isEnabled());
    EXPECT_FALSE(panel->Field(0)->isEnabled());

    add(ConstructionKind::Quadratic);
    type(panel->Field(1), -4);
    type(panel->Field(2), 3);
    add(ConstructionKind::Point);
    type(panel->Field(0), 2);
    type(panel->Field(1), -1);
    ASSERT_EQ(panel->List()->count(), 4);
    QApplication::processEvents();
    shoot("curvance_graph_task.png");

    QWidget receiverWindow;
    std::vector<std::pair<std::uint32_t, std::string>> teacher;
    std::vector<std::pair<std::uint32_t, std::string>> pupil;
    {
        platform::ipc::Listener coursewright(&receiverWindow, "Coursewright_tessaly_WindowClassName",
                                             [&](std::uint32_t code, std::string text) { teacher.emplace_back(code, text); });
        platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                         [&](std::uint32_t code, std::string text) { pupil.emplace_back(code, text); });
        // A pupil's save goes to the pupils' program.
        QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
        ASSERT_EQ(pupil.size(), 1u);
        EXPECT_TRUE(teacher.empty());
        ASSERT_EQ(registry::writeBinary(registry::Hive::User, shared::kSuiteRegistryKey, "IAmTeacher",
                                        std::string(1, '\1')),
                  0);
        frame->SaveAction()->trigger();
        ASSERT_EQ(teacher.size(), 1u);
        EXPECT_EQ(pupil.size(), 1u);
    }
    EXPECT_EQ(teacher[0].first, 8u);
    EXPECT_EQ(pupil[0].first, 8u);
    const xml::Document saved = xml::Document::loadText(teacher[0].second);
    const xml::Node root = *saved.root();
    // The pupil's page records the task's two points as given; the teacher
    // works on the library's task itself: no record, everything given.
    EXPECT_FALSE(root.attribute("given"));
    xml::Document pupils = xml::Document::loadText(pupil[0].second);
    EXPECT_EQ(pupils.root()->attribute("given"), "2");
    pupils.root()->removeAttribute("given");
    EXPECT_EQ(pupils.xml(), saved.xml());
    EXPECT_EQ(root.attribute("location"), std::string(SAMPLE_MODULE) + "/lang/ua/textbook/tasks/graph_task_quadratic.xml");
    EXPECT_EQ(root.attribute("id"), "101");
    EXPECT_EQ(xml::evaluateString(root, "CONDITION/TEXT").rfind("Побудуйте графік", 0), 0u);
    // The GRAPH holds the given points, the parabola and the marked vertex, read back as Curvance reads them.
    const std::optional<CTaskPage> again = CTaskPage::Read(teacher[0].second, TaskKind::Graph);
    ASSERT_TRUE(again);
    const std::string graph = again->ControlText();
    EXPECT_NE(graph.find("A=\"1.000000\" B=\"-4.000000\" C=\"3.000000\""), std::string::npos) << graph;
    EXPECT_NE(graph.find("name=\"A\" showName=\"1\" visible=\"1\" useInterval=\"0\" X=\"1.000000\" Y=\"0.000000\""),
              std::string::npos);
    EXPECT_NE(graph.find("X=\"2.000000\" Y=\"-1.000000\""), std::string::npos);
    EXPECT_TRUE(messages.messages.empty());

    // Nobody receives it: the user's folder keeps it, and the user reads where.
    std::filesystem::remove_all(platform::paths::userDataFolder());
    EXPECT_TRUE(frame->SaveAndSend());
    const std::vector<std::string> kept = testsupport::filesIn(platform::paths::userDataFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testsupport::readFile(kept[0]), teacher[0].second);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(kept[0]), std::string::npos);
    EXPECT_EQ(messages.messages[0].caption, "Графіки й побудови");
}

TEST_F(CurvanceWindow, AxisTaskTakesMarksOnTheNumberAxis)
{
    frame->OpenTask(5, samplePage("taskbook/tasks/axis_task_linear.xml"));
    ASSERT_TRUE(frame->Axis());
    QApplication::processEvents();
    EXPECT_TRUE(frame->Axis()->isVisible());
    EXPECT_FALSE(frame->Plane()->isVisible());
    EXPECT_TRUE(frame->ConditionLabel()->text().startsWith(QStringLiteral("Розв'яжіть нерівність 2x − 4 ≥ 0")));
    CAxisPanel* panel = frame->AxisPanel();
    EXPECT_EQ(panel->List()->count(), 0);

    // A left end past the right one is refused.
    type(panel->LeftField(), 3);
    type(panel->RightField(), 1);
    QTest::mouseClick(panel->MarkButton(), Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("erMarkReversed"));
    EXPECT_EQ(panel->List()->count(), 0);

    // [2; +∞)
    type(panel->LeftField(), 2);
    tick(panel->LeftIncluded());
    tick(panel->RightInfinite());
    EXPECT_FALSE(panel->RightField()->isEnabled());
    QTest::mouseClick(panel->MarkButton(), Qt::LeftButton);
    ASSERT_EQ(panel->List()->count(), 1);
    EXPECT_EQ(panel->List()->item(0)->text(), QStringLiteral("[2; +∞)"));
    // A point: {5}; then removed again.
    tick(panel->RightInfinite());
    type(panel->LeftField(), 5);
    type(panel->RightField(), 5);
    tick(panel->RightIncluded());
    QTest::mouseClick(panel->MarkButton(), Qt::LeftButton);
    ASSERT_EQ(panel->List()->count(), 2);
    EXPECT_EQ(panel->List()->item(1)->text(), QStringLiteral("{5}"));
    QTest::mouseClick(panel->RemoveButton(), Qt::LeftButton);
    ASSERT_EQ(panel->List()->count(), 1);
    QApplication::processEvents();
    shoot("curvance_axis_task.png");

    QWidget receiverWindow;
    std::vector<std::pair<std::uint32_t, std::string>> pupil;
    {
        platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                         [&](std::uint32_t code, std::string text) { pupil.emplace_back(code, text); });
        QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    }
    ASSERT_EQ(pupil.size(), 1u);
    EXPECT_EQ(pupil[0].first, 8u);
    const std::optional<CTaskPage> saved = CTaskPage::Read(pupil[0].second, TaskKind::Axis);
    ASSERT_TRUE(saved);
    const std::string axis = saved->ControlText();
    const auto interval = axis.find("<na:intervalConstr ");
    ASSERT_NE(interval, std::string::npos) << axis;
    EXPECT_EQ(axis.find("<na:intervalConstr ", interval + 1), std::string::npos);
    EXPECT_NE(axis.find("coord=\"2.000000\" formulaTip=\"\" included=\"1\" infinity=\"0\""), std::string::npos) << axis;
    EXPECT_NE(axis.find("included=\"0\" infinity=\"1\""), std::string::npos) << axis;
    EXPECT_EQ(messages.messages.size(), 1u);
}

// A pupil's saved work reopened (by her, or by the teacher it was handed
// to): the task's constructions stay given, hers stay hers to edit and
// remove, and saving again keeps them apart.
TEST_F(CurvanceWindow, PupilsOwnConstructionsStayHersAfterSaving)
{
    QWidget receiverWindow;
    std::vector<std::string> saves;
    platform::ipc::Listener tutelary(&receiverWindow, "Tutelary_tessaly_WindowClassName",
                                     [&](std::uint32_t, std::string text) { saves.push_back(std::move(text)); });
    frame->OpenTask(4, samplePage("textbook/tasks/graph_task_quadratic.xml"));
    CPlanePanel* panel = frame->PlanePanel();
    ASSERT_EQ(panel->List()->count(), 2);
    add(ConstructionKind::Line);
    type(panel->Field(0), 2);
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(xml::Document::loadText(saves[0]).root()->attribute("given"), "2");

    frame->OpenTask(4, saves[0]);
    ASSERT_EQ(panel->List()->count(), 3);
    for (int row : {0, 1}) {
        EXPECT_TRUE(panel->List()->item(row)->text().startsWith(QStringLiteral("Дано: "))) << row;
        panel->List()->setCurrentRow(row);
        EXPECT_FALSE(panel->RemoveButton()->isEnabled());
        EXPECT_FALSE(panel->Field(0)->isEnabled());
    }
    EXPECT_FALSE(panel->List()->item(2)->text().contains(QStringLiteral("Дано")))
        << panel->List()->item(2)->text().toStdString();
    EXPECT_FALSE(frame->Plane()->Items()[2].given);
    panel->List()->setCurrentRow(2);
    EXPECT_TRUE(panel->RemoveButton()->isEnabled());
    ASSERT_TRUE(panel->Field(0)->isEnabled());
    type(panel->Field(0), 3);
    QApplication::processEvents();
    shoot("curvance_reopened_work.png");
    // The line's first point, now at x = 3 (the given B has no projections).
    EXPECT_NE(taskXml().find("X=\"3.000000\" Y=\"0.000000\" showProjection=\"1\""), std::string::npos) << taskXml();

    // Saved again: still two given; reopened, her line is removed.
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(xml::Document::loadText(saves[1]).root()->attribute("given"), "2");
    frame->OpenTask(4, saves[1]);
    ASSERT_EQ(panel->List()->count(), 3);
    panel->List()->setCurrentRow(2);
    QTest::mouseClick(panel->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(panel->List()->count(), 2);
    EXPECT_EQ(frame->Plane()->Items().size(), 2u);
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(xml::Document::loadText(saves[2]).root()->attribute("given"), "2");

    // The number axis: the pupil's mark comes back hers, removable.
    frame->OpenTask(5, samplePage("taskbook/tasks/axis_task_linear.xml"));
    CAxisPanel* axisPanel = frame->AxisPanel();
    type(axisPanel->LeftField(), 1);
    type(axisPanel->RightField(), 4);
    QTest::mouseClick(axisPanel->MarkButton(), Qt::LeftButton);
    ASSERT_EQ(axisPanel->List()->count(), 1);
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 4u);
    EXPECT_EQ(xml::Document::loadText(saves[3]).root()->attribute("given"), "0");
    frame->OpenTask(5, saves[3]);
    ASSERT_EQ(axisPanel->List()->count(), 1);
    EXPECT_FALSE(axisPanel->List()->item(0)->text().contains(QStringLiteral("Дано")));
    axisPanel->List()->setCurrentRow(0);
    EXPECT_TRUE(axisPanel->RemoveButton()->isEnabled());
    QTest::mouseClick(axisPanel->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(axisPanel->List()->count(), 0);
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(saves.size(), 5u);

    // The teacher opens the returned graph work: the pupil's line is hers,
    // and the teacher's save keeps the record.
    ASSERT_EQ(registry::writeBinary(registry::Hive::User, shared::kSuiteRegistryKey, "IAmTeacher",
                                    std::string(1, '\1')),
              0);
    std::vector<std::string> teacher;
    platform::ipc::Listener coursewright(&receiverWindow, "Coursewright_tessaly_WindowClassName",
                                         [&](std::uint32_t, std::string text) { teacher.push_back(std::move(text)); });
    frame->OpenTask(4, saves[0]);
    ASSERT_EQ(panel->List()->count(), 3);
    EXPECT_FALSE(frame->Plane()->Items()[2].given);
    QTest::mouseClick(frame->SaveButton(), Qt::LeftButton);
    ASSERT_EQ(teacher.size(), 1u);
    EXPECT_EQ(xml::Document::loadText(teacher[0]).root()->attribute("given"), "2");
}

TEST_F(CurvanceWindow, PagesThatDoNotReadLeaveTheWorkOpen)
{
    add(ConstructionKind::Circle);
    for (const auto& [code, text] : std::vector<std::pair<std::uint32_t, std::string>>{
             {4, "not a page"},
             {4, samplePage("taskbook/tasks/axis_task_linear.xml")},
             {5, samplePage("taskbook/tasks/graph_task_line.xml")}}) {
        messages.messages.clear();
        frame->OpenTask(code, text);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, shared::GetLangString("erTaskNotRead"));
        EXPECT_EQ(frame->PlanePanel()->List()->count(), 1);
    }
    // Codes other than 4 and 5 are not Curvance's.
    messages.messages.clear();
    frame->OpenTask(6, samplePage("taskbook/tasks/graph_task_line.xml"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(frame->PlanePanel()->List()->count(), 1);

    // A page that reads replaces unsent work only when the pupil agrees.
    EXPECT_TRUE(frame->HasUnsavedWork());
    messages.answers = {platform::MessageAnswer::No};
    frame->OpenTask(4, samplePage("taskbook/tasks/graph_task_line.xml"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("msgCloseTask"));
    EXPECT_EQ(frame->PlanePanel()->List()->count(), 1);
    messages.answers = {platform::MessageAnswer::Yes};
    frame->OpenTask(4, samplePage("taskbook/tasks/graph_task_line.xml"));
    EXPECT_EQ(frame->PlanePanel()->List()->count(), 2);
    EXPECT_FALSE(frame->HasUnsavedWork());
    // Closing asks about unsent work, and stays open on No.
    add(ConstructionKind::Line);
    messages.messages.clear();
    messages.answers = {platform::MessageAnswer::No};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("msgUnsavedWork"));
    EXPECT_TRUE(frame->isVisible());
}

// The points the tests of the installed program click through its screen
// land on their widgets in the maximised window (the check boxes on their
// boxes), before and after a task is opened.
TEST_F(CurvanceWindow, ScreenPointsOfThePanels)
{
    const auto where = [&](QWidget* widget, bool box) {
        const QPoint centre = box ? QPoint(6, widget->height() / 2) : widget->rect().center();
        return widget->mapTo(frame.get(), centre);
    };
    const auto lands = [&](QPoint point, QWidget* widget, bool box) {
        QWidget* hit = frame->childAt(point);
        EXPECT_TRUE(hit == widget || widget->isAncestorOf(hit)) << point.x() << "," << point.y() << " is "
                                                                << where(widget, box).x() << ","
                                                                << where(widget, box).y();
        if (box)
            EXPECT_LE(widget->mapFrom(frame.get(), point).x(), 12);
    };
    // The window fills the screen (less a frame the test platform draws).
    EXPECT_GE(frame->width(), 1020);
    EXPECT_GE(frame->height(), 764);
    lands(test::kKindBox, frame->PlanePanel()->KindBox(), false);
    lands(test::kAddButton, frame->PlanePanel()->AddButton(), false);
    lands(test::kSaveButton, frame->SaveButton(), false);
    frame->OpenTask(4, samplePage("textbook/tasks/graph_task_quadratic.xml"));
    QApplication::processEvents();
    lands(test::kKindBox, frame->PlanePanel()->KindBox(), false);
    lands(test::kAddButton, frame->PlanePanel()->AddButton(), false);
    frame->OpenTask(5, samplePage("taskbook/tasks/axis_task_linear.xml"));
    QApplication::processEvents();
    lands(test::kLeftField, frame->AxisPanel()->LeftField(), false);
    lands(test::kSaveButton, frame->SaveButton(), false);
    // From the left end's field Tab runs through the ends' boxes to the button.
    CAxisPanel* panel = frame->AxisPanel();
    QWidget* chain = panel->LeftField();
    std::vector<QWidget*> order;
    for (int i = 0; i < 6; ++i)
        order.push_back(chain = chain->nextInFocusChain());
    // (a spin box's line edit is its focus proxy, reached first)
    std::erase_if(order, [&](QWidget* w) { return w->parentWidget() != panel; });
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], panel->LeftInfinite());
    EXPECT_EQ(order[1], panel->LeftIncluded());
    EXPECT_EQ(order[2], panel->RightField());
    EXPECT_EQ(order[3], panel->RightInfinite());
}

}  // namespace
}  // namespace curvance
