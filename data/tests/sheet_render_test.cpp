// The sheets drawn by the browser engine of the suite (Qt WebEngine, offscreen):
// a page of every formula construct through the MathML sheet, an animation
// page as the animation window shows it (AnimXml with its stylesheet
// instruction, transformed by the engine itself), and a printed task. The
// pictures are written to render/ in the build folder to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "formula/model/chars.h"
#include "formula/model/parse_context.h"
#include "formula/model/templates/multi_row.h"
#include "formula/notation/mathml_names.h"
#include "formula/notation/mathml_writer.h"
#include "formula/tests/formula_test_util.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/library_list.h"
#include "coursewright/model/start_steps.h"
#include "coursewright/tasks/returned_sets.h"
#include "coursewright/model/teacher_login.h"
#include "mathml_constructs.h"
#include "platform/html/html_view.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"

namespace moduledata {
namespace {

namespace xml = platform::xml;

std::string stage(const std::string& relative) { return std::string(TESSALY_STAGE_DIR) + "/" + relative; }

std::string mathmlOf(const std::string& lexemText)
{
    auto root = formula::test::Read(lexemText);
    formula::ParseContext context;
    root->Normalize(context);
    return formula::MathMLDocument(*root);
}

// Shows the page in the suite's web view, waits for it and its layout, and
// returns the picture.
QImage render(const std::string& path, const QSize& size)
{
    platform::html::HtmlView view;
    view.resize(size);
    view.show();
    view.navigate(path);
    EXPECT_TRUE(view.waitForLoad()) << path;
    // Time for the engine to lay out and paint the frame.
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    return view.grab().toImage();
}

// Dark pixels (text) in the picture, and how many.
// The value of a script run on the page the view shows.
QVariant evaluate(platform::html::HtmlView& view, const QString& script)
{
    QVariant value;
    QEventLoop loop;
    view.webView()->page()->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return value;
}

// Shows the page and lets it lay out.
void show(platform::html::HtmlView& view, const std::string& path)
{
    view.navigate(path);
    EXPECT_TRUE(view.waitForLoad()) << path;
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
}

int darkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    return dark;
}

std::string outputFolder()
{
    const std::string folder = std::string(TESSALY_RENDER_DIR) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(SheetRendering, EveryConstructOnOnePage)
{
    // A page through the MathML sheet of the stage: each construct's lexeme
    // text beside its formula.
    testsupport::TempDir dir;
    std::string input = "<constructs>";
    for (const auto& [text, expected] : mathmlConstructs()) {
        std::string escaped;
        for (char c : text)
            escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        input += "<c text=\"" + escaped + "\">" + mathmlOf(text) + "</c>";
    }
    // Every sign and atom of the control's extension, six to a row.
    std::vector<std::string> rows(1);
    for (const auto& row : formula::mathml::kSignTypes) {
        if (std::count(rows.back().begin(), rows.back().end(), ';') == 6)
            rows.emplace_back();
        rows.back() += "a" + formula::CRelationSign(row.code).LexemText() + "b;";
    }
    rows.emplace_back();
    for (const auto& row : formula::mathml::kAtomTypes)
        rows.back() += formula::CSpecAtom(row.code).LexemText() + ";";
    for (const std::string& row : rows) {
        std::string escaped;
        for (char c : row)
            escaped += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        input += "<c text=\"" + escaped.substr(0, 40) + "...\">" + mathmlOf(row) + "</c>";
    }
    input += "</constructs>";
    const std::string wrapper =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"" + QUrl::fromLocalFile(QString::fromStdString(stage("kernel/data/common/mathml.xslt")))
                                     .toString().toStdString() + "\"/>"
        "<xsl:output method=\"html\" encoding=\"UTF-8\"/>"
        "<xsl:template match=\"/\"><html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/>"
        "<xsl:call-template name=\"mathml-css\"/><style>body{background:white;font-size:15pt;margin:10px}"
        "table{border-collapse:collapse}td{border-bottom:1px solid #ccc;padding:3px 10px}"
        "td.t{font:10pt monospace;color:#555}</style></head><body><table>"
        "<xsl:for-each select=\"constructs/c\"><tr><td class=\"t\"><xsl:value-of select=\"@text\"/></td>"
        "<td><xsl:apply-templates select=\"*\"/></td></tr></xsl:for-each></table></body></html></xsl:template>"
        "</xsl:stylesheet>";
    const std::string sheetPath = dir.write("constructs.xslt", wrapper);
    const std::string html = xml::transformToText(xml::Document::loadText(input), sheetPath);
    const std::string page = dir.write("constructs.html", html);
    const QImage image = render(page, QSize(900, 1400));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(darkPixels(image), 3000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "mathml_constructs.png")));
}

// AnimXml in a folder of the user's, naming the stage's sheet by its file URL
// as the animation window writes it, opened by the engine: the engine applies
// the stylesheet of the install tree.
TEST(SheetRendering, AnimationFrame)
{
    testsupport::TempDir pages;
    const std::string anim = pages.write(
        "anim.xml", "<?xml version=\"1.0\"?>\n<?xml-stylesheet type = \"text/xsl\" href = \"" +
                        platform::paths::fileUrl(stage("kernel/temp/guideanim.xslt")) +
                        "\"?>\n<ANIM file=\"quadratic\"></ANIM>\n");
    const QImage image = render(anim, QSize(850, 650));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(darkPixels(image), 2000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "animation_frame.png")));
}

TEST(SheetRendering, PrintedTask)
{
    const xml::Document task =
        xml::Document::loadFile(stage("modules/tessaly/libalgt/tasks/task_2.xml"));
    testsupport::TempDir dir;
    const std::string html = xml::transformToText(task, stage("kernel/data/lang/ua/taskbaseprintLang.xslt"));
    const std::string page = dir.write("task.html", html);
    const QImage image = render(page, QSize(900, 800));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(darkPixels(image), 3000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "printed_task.png")));
}

// A copy of the stage in a folder whose name holds blanks, Cyrillic letters,
// a comma and the words the views route on (and "ї", "ʼ", "é" and "’" in the
// teacher's folders, which the pages' document() paths percent-encode), set
// up as the lesson constructor's start sets it: the teacher logged in and
// given folders by the lesson constructor's own code. Pages are shown as the
// teacher's views show them (TeacherViewFileMap); no installed file changes.
struct TeacherStage {
    testsupport::TempDir dir;
    std::string root = dir.path() + "Тесалі школа, task chapter consp/";
    std::string userClass = "Алгебра";
    std::string userName = "Марʼяна Їжак-Ledé’";
    std::string teacher = root + "users/teachers/" + userClass + "/" + userName + "/";

    void make()
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"kernel/data", "kernel/temp", "kernel/templates", "modules"}) {
            fs::create_directories(root + folder);
            fs::copy(stage(folder), root + folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
        // (A list other cases left on the stage: the views must find theirs.)
        fs::remove(coursewright::InstalledLibraryListPath(root));
        ASSERT_EQ(platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey,
                                                  "InstallPath", root),
                  0);
        const shared::CSettings& settings = shared::CSettings::Instance();
        ASSERT_EQ(settings.SetUser(userClass, userName), 0);
        ASSERT_EQ(settings.SetTeacher(), 0);
        ASSERT_TRUE(shared::LoadLanguageFile(root + "kernel/data/lang/ua/coursewright.lng"));
        fs::create_directories(root + "users/teachers");
        coursewright::CTeacherUsers(root, "users/teachers/").CreateTeacherFolders(true, userClass, userName);
    }
};

// The lesson constructor's pages as the engine makes them from their XML and
// stylesheet instructions, on the teacher's copy of the stage: the library
// page of a teacher with one saved lesson from the teacher's working folder,
// a textbook page through the teacher's task book sheet, a summary page and
// that lesson. The installed sheets and kernel/temp stay as they were.
TEST(SheetRendering, LessonConstructorPages)
{
    namespace fs = std::filesystem;
    TeacherStage stageCopy;
    ASSERT_NO_FATAL_FAILURE(stageCopy.make());
    const std::string& root = stageCopy.root;
    const std::string& userClass = stageCopy.userClass;
    const std::string& userName = stageCopy.userName;
    const std::string& teacher = stageCopy.teacher;
    const std::string books = root + "kernel/data/common/taskbook/";
    const std::string pupilsSheet = testsupport::readFile(books + "taskbook.v1.xslt");
    // One saved lesson in the table of lessons.
    const std::string lessonFile = "users/teachers/" + userClass + "/" + userName + "/blessons/tessaly/lesson_1.xml";
    std::ofstream(root + lessonFile)
        << "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
           "<LESSON title=\"Квадратні рівняння\" num=\"1\"><CONTENT>"
           "<CHAPTERLINK file=\"modules/tessaly/lang/ua/textbook/doc/chapter2.xml\"/>"
           "<CONSPECTLINK file=\"modules/tessaly/lang/ua/libofsa/doc/consp_equations_data/consp_quadratic.xml\"/>"
           "<TASKLINK file=\"modules/tessaly/libalgt/tasks/task_2.xml\"/></CONTENT></LESSON>";
    std::ofstream(teacher + "blessons/tessaly/toc.xml")
        << "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?><TOC>"
           "<THEME title=\"Рівняння\"><THEMES><LESSON file=\"" + lessonFile +
               "\" title=\"Квадратні рівняння\" num=\"1\"/></THEMES></THEME></TOC>";
    coursewright::BuildLibraryList(root);

    platform::html::HtmlView view;
    view.setFileMap(coursewright::TeacherViewFileMap(root));
    view.resize(QSize(420, 1100));
    view.show();
    show(view, coursewright::WorkFolder() + "biblio.xml");
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('details.library').length").toInt(), 7);
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('summary[cttype=book]').length >= 7").toBool(), true);
    const QString lessons = evaluate(view, "document.getElementById('iblio4').innerText").toString();
    EXPECT_TRUE(lessons.contains(QString::fromUtf8("Квадратні рівняння"))) << lessons.toStdString();
    // Five chapters and a graph task page, seven task book pages and five graph and axis task pages,
    // six summaries, two saved tasks, one lesson.
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('a[itemtype=treeLeaf]').length").toInt(), 27);
    EXPECT_EQ(evaluate(view, "document.querySelector('#iblio4 a').getAttribute('meHref')").toString().toStdString(),
              root + lessonFile);
    QImage image = view.grab().toImage();
    EXPECT_GT(darkPixels(image), 3000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "library_page.png")));

    view.resize(QSize(900, 1100));
    show(view, root + "modules/tessaly/lang/ua/textbook/doc/chapter2.xml");
    EXPECT_GT(evaluate(view, "document.querySelectorAll('a[href*=\"sendTask,AddToPupils,\"]').length").toInt(), 0);
    EXPECT_EQ(evaluate(view, "document.getElementById('note_exlam').src.indexOf('kernel/data/common/note_exlam.gif') > 0")
                  .toBool(),
              true);
    // The next step of the first example opens as the chapter view's
    // right-arrow key opens it: the last visible step link, clicked.
    const QString openNext =
        "var links = Array.prototype.filter.call(document.querySelectorAll('a'), function (a) {"
        "  var href = a.href.toLowerCase();"
        "  return href.indexOf('javascript:showhide(') >= 0 && href.indexOf('step') >= 0 && a.offsetHeight != 0; });"
        "links[links.length - 1].click(); links.length";
    EXPECT_EQ(evaluate(view, openNext).toInt(), 3);  // one per example
    EXPECT_EQ(evaluate(view, "document.getElementById('example3_step2').style.display").toString(), "");
    image = view.grab().toImage();
    EXPECT_GT(darkPixels(image), 5000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "book_page_teacher.png")));

    // A graph task page of the task book: opened in Curvance or given to the
    // pupils' task list; the pupils' sheet stays as installed.
    show(view, root + "modules/tessaly/lang/ua/taskbook/tasks/graph_task_line.xml");
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('a[href=\"sendTask,Curvance,201\"]').length").toInt(), 1);
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('a[href=\"sendTask,AddToPupils,201\"]').length").toInt(), 1);
    EXPECT_EQ(testsupport::readFile(root + "kernel/data/common/graphtask.xslt").find("true()"), std::string::npos);

    view.resize(QSize(900, 700));
    show(view, root + "modules/tessaly/lang/ua/libofsa/doc/consp_equations_data/consp_quadratic.xml");
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('[notes=true]').length > 3").toBool(), true);
    image = view.grab().toImage();
    EXPECT_GT(darkPixels(image), 3000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "summary_page.png")));

    view.resize(QSize(420, 400));
    show(view, root + lessonFile);
    EXPECT_EQ(evaluate(view, "document.querySelectorAll('a[itemtype=treeLeaf]').length").toInt(), 3);
    const QString items = evaluate(view, "document.body.innerText").toString();
    for (const char* title : {"Розділ 2. Рівняння з однією змінною", "Квадратне рівняння"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(title))) << items.toStdString();
    image = view.grab().toImage();
    EXPECT_GT(darkPixels(image), 1000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "lesson_page.png")));

    // The installed task book sheet is still the pupils', and the install
    // tree's kernel/temp holds no library list.
    EXPECT_EQ(testsupport::readFile(books + "taskbook.v1.xslt"), pupilsSheet);
    EXPECT_FALSE(fs::exists(coursewright::InstalledLibraryListPath(root)));
}

// A set a pupil returned, filed by the lesson constructor's own code into
// the teacher's library of thematic tests: its task's page shows beside each
// checked step and the answer the check the kernel gave it (a right step, a
// wrong own step, an answer right but not final; the start formula was
// never checked), as the teacher opens each step in turn.
TEST(SheetRendering, ReturnedTaskShowsEachCheck)
{
    TeacherStage stageCopy;
    ASSERT_NO_FATAL_FAILURE(stageCopy.make());
    auto step = [](const std::string& type, int id, int result, const std::string& description,
                   const std::string& expr, const std::string& transformation = "") {
        std::string text = "<STEP type=\"" + type + "\" id=\"" + std::to_string(id) + "\" result=\"" +
                           std::to_string(result) + "\" executor=\"1\"><DESCRIPTION>" + description +
                           "</DESCRIPTION>";
        if (type == "double")
            text += "<USERTR>" + mathmlOf(transformation) + "</USERTR><RECEIVE></RECEIVE>";
        return text + "<EXPR>" + mathmlOf(expr) + "</EXPR></STEP>";
    };
    const std::string task =
        "<TASK id=\"1\" type=\"linear\" title=\"Лінійне рівняння\" num=\"1\"><CONDITION><TEXT>Розв'яжіть "
        "рівняння.</TEXT><JOBSLIST><JOB id=\"1\" asTask=\"yes\" number=\"yes\"><FORMULA>" +
        mathmlOf("2*x+3=7") + "</FORMULA></JOB></JOBSLIST></CONDITION><SOLUTION>" +
        step("single", 1, -1, "Запишемо умову", "2*x+3=7") +
        step("single", 2, 2, "Переносимо доданок в іншу частину", "2*x=-3+7") +
        step("double", 3, 0, "Виконуємо перетворення самостійно", "x=3", "2*x=-3+7@spec$dbarrow#x=3") +
        step("answer", 4, 1, "Відповідь", "x=-3+7") + "</SOLUTION></TASK>";
    const coursewright::ReturnedSetPlaces places{stageCopy.root, stageCopy.teacher, "tessaly"};
    const coursewright::ReturnedSetFiling filed = coursewright::FileReturnedSet(
        "<TASKS fromTeacher=\"1\" TasksID=\"12\" ClassName=\"7-А\" UserName=\"Петро Коваль\">" + task + "</TASKS>",
        places, "pc-7", [](const std::string&) {});
    ASSERT_EQ(filed.outcome, coursewright::FilingOutcome::Filed) << filed.error;
    ASSERT_EQ(filed.files.size(), 1u);

    platform::html::HtmlView view;
    view.setFileMap(coursewright::TeacherViewFileMap(stageCopy.root));
    view.resize(QSize(900, 700));
    view.show();
    show(view, stageCopy.root + filed.files[0]);
    // Each step opened in turn by its link, as the teacher opens them (the
    // link's script runs once the click's own script has ended).
    int opened = 0;
    for (int i = 0; i < 10; ++i) {
        const QString link = evaluate(view, "var a = Array.prototype.find.call(document.querySelectorAll('a.step-link'),"
                                            "  function (l) { return l.offsetHeight != 0; });"
                                            "a ? (a.click(), a.id) : ''")
                                 .toString();
        if (link.isEmpty())
            break;
        ++opened;
        const QString hidden = "document.getElementById('" + link + "').offsetHeight == 0";
        for (int wait = 0; wait < 100 && !evaluate(view, hidden).toBool(); ++wait) {
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(evaluate(view, "Array.prototype.map.call(document.querySelectorAll('.step'), function (s) {"
                             "  var c = s.querySelector('.step-check');"
                             "  return (s.offsetHeight != 0 ? '' : 'hidden ') + (c ? c.innerText : '-'); }).join('|')")
                  .toString()
                  .toStdString(),
              "-|✔ правильно|✖ неправильно|● правильно, але не остаточно");
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    const QImage image = view.grab().toImage();
    // The three checks in their colours: green, red and amber ink.
    auto inkOf = [&](QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
                             std::abs(qBlue(pixel) - qBlue(colour)) <
                         60;
            }
        return count;
    };
    EXPECT_GT(inkOf(qRgb(0x1a, 0x7f, 0x1a)), 30);
    EXPECT_GT(inkOf(qRgb(0xb0, 0x00, 0x00)), 30);
    EXPECT_GT(inkOf(qRgb(0xa0, 0x70, 0x00)), 30);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "returned_task.png")));
}

// A graph task a pupil returned with her own line drawn beside the task's
// two points, filed as the lesson constructor files it: the teacher's page
// counts the given constructions alone and links to Curvance.
TEST(SheetRendering, ReturnedGraphTaskCountsTheGivenConstructions)
{
    TeacherStage stageCopy;
    ASSERT_NO_FATAL_FAILURE(stageCopy.make());
    std::string task =
        xml::Document::loadFile(stage("modules/tessaly/lang/ua/taskbook/tasks/graph_task_line.xml")).root()->xml();
    task.insert(task.find("</gr:task>"),
                R"(<gr:lineConstr xmlns:gr="urn:pelmarin:tessaly:graph" color="11550736" lineWidth="2" name="" )"
                R"(showName="1" visible="1" useInterval="0" K="2.000000" B="1.000000"/>)");
    task.insert(task.find("<TASK") + 5, " given=\"2\"");
    const coursewright::ReturnedSetPlaces places{stageCopy.root, stageCopy.teacher, "tessaly"};
    const coursewright::ReturnedSetFiling filed = coursewright::FileReturnedSet(
        "<TASKS fromTeacher=\"1\" TasksID=\"13\" ClassName=\"7-А\" UserName=\"Петро Коваль\">" + task + "</TASKS>",
        places, "pc-7", [](const std::string&) {});
    ASSERT_EQ(filed.outcome, coursewright::FilingOutcome::Filed) << filed.error;
    ASSERT_EQ(filed.files.size(), 1u);

    platform::html::HtmlView view;
    view.setFileMap(coursewright::TeacherViewFileMap(stageCopy.root));
    view.resize(QSize(900, 500));
    view.show();
    show(view, stageCopy.root + filed.files[0]);
    const std::string text = evaluate(view, "document.body.innerText").toString().toStdString();
    EXPECT_NE(text.find("Дано побудов на площині: 2."), std::string::npos) << text;
    EXPECT_EQ(evaluate(view, "document.querySelector('a[href^=\"sendTask,Curvance,\"]') != null").toBool(), true);
    const QImage image = view.grab().toImage();
    EXPECT_GT(darkPixels(image), 1000);
    EXPECT_TRUE(image.save(QString::fromStdString(outputFolder() + "returned_graph_task.png")));
}

}  // namespace
}  // namespace moduledata
