// The print window with a temporary install of fixture stylesheets. Every
// case starts the browser engine (about 1.5 s and 0.8 GB), so the page checks
// are gathered into few cases.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/html/html_view.h"
#include "platform/html/page_setup.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "shared/settings.h"
#include "testsupport/pdf_pages.h"
#include "testsupport/temp_dir.h"

namespace shared {
namespace {

namespace fs = std::filesystem;

// Wraps template markup in an XSLT 1.0 stylesheet with HTML output. The optional first part goes
// before xsl:output and body goes after it, so an include lands ahead of the output element and
// the templates. For example, sheet(t, inc) yields the XML declaration, the stylesheet element,
// inc, the output element, t and the closing tag.
std::string sheet(const std::string& body, const std::string& first = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        + first + "<xsl:output method=\"html\" encoding=\"UTF-8\"/>" + body + "</xsl:stylesheet>";
}

// Root template for a document sheet. The heading becomes both the title and an h1, and
// apply-templates renders the document's own elements below it. A shown page therefore carries the
// heading the cases look for, such as Geometry, followed by the base-print text.
std::string page(const std::string& heading)
{
    return "<xsl:template match=\"/\"><html><head><title>" + heading + "</title></head><body><h1>" + heading
        + "</h1><xsl:apply-templates/></body></html></xsl:template>";
}

// Fixture for the print window. Each case gets fresh hives whose machine-level InstallPath points
// at a temporary folder of fixture stylesheets. The language keys the window reads are set to
// Ukrainian texts.
class PrintView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from cleared hives so that no value written by an earlier case is read here.
        testsupport::resetHives();
        // GetInstallPath reads this value before anything else, so every install-relative path the
        // window resolves lies under the temporary root. The 0 expected is the success result.
        ASSERT_EQ(platform::registry::writeString(platform::registry::Hive::Machine, kSuiteRegistryKey,
                                                  "InstallPath", root.path()),
                  0);
        // Message boxes are collected in messages, where the cases check their text, caption and
        // icon.
        platform::setMessageRecorder(&messages);
        // These keys feed the window title, the menu and its two entries, and the warning box. The
        // erPrintPage text is the first line of every failure message checked below, and
        // messageTitle is its caption.
        for (auto [key, text] : {std::pair{"versionPrint", "Версія для друку"}, {"MenuPrintPreView", "Друк"},
                                 {"fileMenuPrint", "Друкувати..."}, {"fileMenuPrintPreView", "Попередній перегляд"},
                                 {"messageTitle", "Повідомлення"},
                                 {"erPrintPage", "Не вдалося підготувати версію для друку."}})
            ProgramLanguageTable().Set(key, text);

        // Base-print sheets live in the language folder under the root. Each renders TEXT with its
        // own prefix, so the shown page tells which sheet was applied.
        const std::string data = "kernel/data/lang/ua/";
        root.write(data + "taskbaseprintLang.xslt",
                   sheet("<xsl:template match=\"TASK\"><p>Base print: <xsl:value-of select=\"TEXT\"/></p>"
                         "</xsl:template>"));
        root.write(data + "taskbaseprintLangZ.xslt",
                   sheet("<xsl:template match=\"TASK\"><p>Base print Z: <xsl:value-of select=\"TEXT\"/></p>"
                         "</xsl:template>"));
        root.write(data + "conspbaseprintLang.xslt",
                   sheet("<xsl:template match=\"CONSPECT\"><p>Conspect print: <xsl:value-of select=\"TEXT\"/>"
                         "</p></xsl:template>"));
        // The libraries' sheets name their base-print sheet where it is not.
        root.write(base + "libgeomt/tasks/task.xslt",
                   sheet(page("Geometry"), "<xsl:include href=\"../../../../kernel/data/taskbaseprintLang.xslt\"/>"));
        // Four ../ steps from libalgt/tasks end in the module folder, not the root, so this href
        // names no written file. The algebra case still expects the Z prefix, so the view maps the
        // include to the language-folder sheet.
        root.write(base + "libalgt/tasks/task.xslt",
                   sheet(page("Algebra"), "<xsl:include href=\"../../../../kernel/data/taskbaseprintLangZ.xslt\"/>"));
        // The import names a file the fixture never writes. The conspect case still expects the
        // text of conspbaseprintLang.xslt, so the import is resolved the same way.
        root.write(base + "libofsa/doc/consp.xslt",
                   "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                   "<xsl:import href=\"nowhere.xslt\"/><xsl:output method=\"html\" encoding=\"UTF-8\"/>"
                       + page("Conspect") + "</xsl:stylesheet>");
        // Each book sheet sits one folder above the chapter folders, where a page's href
        // ../book.xslt points. It renders each P element as a paragraph under a heading that names
        // the book.
        for (const char* book : {"TextBook", "TaskBook"})
            root.write(base + book + "/book.xslt",
                       sheet(page(std::string(book) + " page") + "<xsl:template match=\"P\"><p><xsl:value-of "
                                                                 "select=\".\"/></p></xsl:template>"));
    }
    // Clears hooks that point into this case. The recorder is a fixture member, and a printer
    // chooser lambda captures locals by reference, so leaving either set would reach destroyed
    // objects in a later case.
    void TearDown() override
    {
        platform::setMessageRecorder(nullptr);
        platform::html::setPrinterChooser({});
        testsupport::resetHives();
    }

    // The text of the page the view shows once its load has finished.
    static std::string text(CPrintHtmlView& window)
    {
        // The text is asked for only after the load finishes, so it belongs to the newly shown
        // page.
        EXPECT_TRUE(window.View()->waitForLoad());
        QString result;
        bool done = false;
        // toPlainText answers through a callback, so a local loop runs until it fires. The 30 s
        // single shot ends the loop if it never does, and result then stays empty.
        QEventLoop loop;
        window.View()->webView()->page()->toPlainText([&](const QString& t) {
            result = t;
            done = true;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // The callback may already have run. Calling exec after its quit would block until the
        // full timeout.
        if (!done)
            loop.exec();
        return result.toStdString();
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // The temporary install root. write returns the full path of the file it writes, while file
    // only builds a full path.
    testsupport::TempDir root;
    // The module's language folder relative to the root, where the library and book sheets are
    // written.
    const std::string base = "modules/tessaly/lang/ua/";
    platform::MessageRecorder messages;
};

// One window shows each kind of document in turn: library tasks and conspects, plain HTML,
// malformed input, a rewritten sheet, a removed sheet and book pages. It also checks how every
// failure is reported.
TEST_F(PrintView, ShowsEachKindOfDocumentThroughItsStylesheet)
{
    CPrintHtmlView window;
    const std::string geometry = root.write(base + "libgeomt/tasks/task1.xml",
                                            "<TASK><TEXT>Побудуйте трикутник</TEXT></TASK>");
    const std::string algebra = root.write(base + "libalgt/tasks/task2.xml",
                                           "<TASK><TEXT>Розв'яжіть рівняння</TEXT></TASK>");
    const std::string conspect = root.write(base + "libofsa/doc/c1.xml",
                                            "<CONSPECT><TEXT>Квадратні рівняння</TEXT></CONSPECT>");

    // The include now names the six-level href with the language folder.
    EXPECT_TRUE(window.PrintDocument("  " + geometry + "\n"));
    // The path above was padded with spaces and a newline, so the true result shows PrintDocument
    // trims them.
    std::string shown = text(window);
    EXPECT_TRUE(has(shown, "Geometry")) << shown;
    EXPECT_TRUE(has(shown, "Base print: Побудуйте трикутник")) << shown;
    // The transformed HTML is also left in the file at TemporaryPagePath, a fixed name in the
    // sandbox cache folder.
    EXPECT_TRUE(has(testsupport::readFile(CPrintHtmlView::TemporaryPagePath()), "Base print: Побудуйте"));
    EXPECT_EQ(CPrintHtmlView::TemporaryPagePath(),
              testsupport::sandboxPath() + "cache/Pelmarin/Tessaly/" + platform::paths::programName() +
                  "/navigateTempFile.htm");

    // The different prefix proves this include went to the Z variant of the base-print sheet.
    EXPECT_TRUE(window.PrintDocument(algebra));
    shown = text(window);
    EXPECT_TRUE(has(shown, "Algebra")) << shown;
    EXPECT_TRUE(has(shown, "Base print Z: Розв'яжіть рівняння")) << shown;

    EXPECT_TRUE(window.PrintDocument(conspect));  // through xsl:import
    shown = text(window);
    EXPECT_TRUE(has(shown, "Conspect print: Квадратні рівняння")) << shown;

    // Another root: false, and the page stays.
    EXPECT_FALSE(window.PrintDocument(root.write("lessons/l1.xml", "<LESSON/>")));
    // Equality with the conspect text shows that a refused document leaves the previous page in
    // the view.
    EXPECT_EQ(text(window), shown);

    // HTML is shown as it is; ".HTML" is not HTML and is read as XML.
    EXPECT_TRUE(window.PrintDocument(root.write("pages/plain.html", "<html><body>Plain page</body></html>")));
    EXPECT_TRUE(has(text(window), "Plain page"));
    // The unclosed br makes this malformed XML. Because the uppercase extension sends it down the
    // XML path, reading must fail.
    const std::string upper = root.write("pages/x.HTML", "<html><body>not XML<br></body></html>");
    // PrintDocument reports this failure by throwing CPrintError whose message names the file; it
    // does not return false.
    try {
        window.PrintDocument(upper);
        ADD_FAILURE() << "no error";
    } catch (const CPrintError& error) {
        EXPECT_EQ(std::string(error.what()), "File " + upper + " do not load");
    }
    // The pupil reads the program's text and the file, the reason goes to
    // the error stream.
    testing::internal::CaptureStderr();
    // ShowDocument catches the same error and returns false. The checks below pin the reason to
    // stderr, and the localised text with the path on a second line to the box.
    EXPECT_FALSE(window.ShowDocument(upper));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("File " + upper + " do not load"), std::string::npos) << errors;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Не вдалося підготувати версію для друку.\n" + upper);
    EXPECT_EQ(messages.messages[0].caption, "Повідомлення");
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Warning);

    // A sheet without include or import is used as it is.
    root.write(base + "libalgt/tasks/task.xslt",
               sheet(page("Plain algebra") + "<xsl:template match=\"TEXT\">Own: <xsl:value-of select=\".\"/>"
                                             "</xsl:template>"));
    // The sheet was rewritten after the first algebra print, and the Own: prefix proves it is read
    // afresh.
    EXPECT_TRUE(window.ShowDocument(algebra));
    shown = text(window);
    EXPECT_TRUE(has(shown, "Own: Розв'яжіть рівняння")) << shown;

    // A missing sheet is named in the error.
    fs::remove(root.file(base + "libofsa/doc/consp.xslt"));
    // The message names the missing sheet's path, not the document's.
    EXPECT_FALSE(window.ShowDocument(conspect));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].text,
              "Не вдалося підготувати версію для друку.\n" + root.file(base + "libofsa/doc/consp.xslt"));

    // Book pages are shown where they lie, through their xml-stylesheet;
    // nothing is written beside them.
    const std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<?xml-stylesheet type=\"text/xsl\" href=\"../book.xslt\"?><Book><P>Глава перша</P></Book>";
    // The page lies in TextBook/ch1, so ../book.xslt resolves to TextBook/book.xslt and its
    // TextBook page heading shows.
    const std::string textBook = root.write(base + "TextBook/ch1/page.xml", book);
    EXPECT_TRUE(window.ShowDocument(textBook));
    shown = text(window);
    EXPECT_TRUE(has(shown, "TextBook page")) << shown;
    EXPECT_TRUE(has(shown, "Глава перша")) << shown;
    const std::string taskBook = root.write(base + "TaskBook/t1/page.xml", book);
    EXPECT_TRUE(window.ShowDocument(taskBook));
    EXPECT_TRUE(has(text(window), "TaskBook page"));
    // No temp folder appears beside either book. The message count still stands at two, so neither
    // book page raised a warning.
    EXPECT_FALSE(fs::exists(root.file(base + "TextBook/temp")));
    EXPECT_FALSE(fs::exists(root.file(base + "TaskBook/temp")));
    EXPECT_EQ(messages.messages.size(), 2u);
}

// Checks the window's fixed title, icon and menu. It then shows a task from a sheet path plus XML
// text, hides on close, prints through the menu to a PDF and opens the preview dialog, all on one
// window.
TEST_F(PrintView, WindowMenusTextsAndPrinting)
{
    CPrintHtmlView window(QStringLiteral("PrintView"));
    EXPECT_EQ(window.windowTitle(), QString("Версія для друку"));
    EXPECT_FALSE(window.windowIcon().isNull());
    // With this attribute off, closing the print window does not end the application's event loop.
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
    ASSERT_EQ(window.menuBar()->actions().size(), 1);
    QMenu* menu = window.menuBar()->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString("Друк"));
    ASSERT_EQ(menu->actions().size(), 2);
    // The menu entries are the window's own command actions, looked up by number, in this order.
    EXPECT_EQ(menu->actions()[0], window.CommandAction(40002));
    EXPECT_EQ(menu->actions()[0]->text(), QString("Друкувати..."));
    EXPECT_EQ(menu->actions()[1], window.CommandAction(32859));
    EXPECT_EQ(menu->actions()[1]->text(), QString("Попередній перегляд"));
    EXPECT_TRUE(window.View()->waitForLoad());
    // Before any document is shown, the view holds about:blank.
    EXPECT_EQ(window.View()->webView()->url().toString(), QString("about:blank"));

    // Stepwell's print: the task text through the base-print sheet as it is.
    const std::string basePrint = root.file("kernel/data/lang/ua/taskbaseprintLang.xslt");
    const std::string task = "<TASK><TEXT>Спростіть вираз (a+b)(a-b)</TEXT></TASK>";
    // This overload takes a sheet path and the XML as text rather than a document file, and it
    // brings the window up visible and maximised.
    EXPECT_TRUE(window.ShowDocument(basePrint, task));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(has(text(window), "Base print: Спростіть вираз (a+b)(a-b)"));
    fs::create_directories(PRINT_VIEW_SHOT_DIR);
    // The page reaches the screen a little after its load: wait for ink
    // below the menu bar.
    QImage shot;
    // Polls the grabbed window for up to 20 s for any pixel darker than mid grey (qGray below
    // 128). It scans every second pixel from row 40 down, so the menu bar's text is not counted.
    const bool painted = QTest::qWaitFor(
        [&] {
            shot = window.grab().toImage();
            for (int y = 40; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (qGray(shot.pixel(x, y)) < 128)
                        return true;
            return false;
        },
        20000);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(shot.save(PRINT_VIEW_SHOT_DIR "/print_view_task.png"));

    // Closing hides; showing again brings the same window back maximised.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.ShowDocument(basePrint, task));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    // Malformed XML text gives the erPrintPage warning with no second line, while a missing sheet
    // adds its path.
    EXPECT_FALSE(window.ShowDocument(basePrint, "<TASK>"));
    EXPECT_FALSE(window.ShowDocument(root.file("missing.xslt"), task));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].text, "Не вдалося підготувати версію для друку.");
    EXPECT_EQ(messages.messages[1].text, "Не вдалося підготувати версію для друку.\n" + root.file("missing.xslt"));
    // Both failures leave the previously shown task in place.
    EXPECT_TRUE(has(text(window), "Base print: Спростіть"));

    // Print through the menu, with the printer chooser replaced.
    const std::string pdf = root.file("printed.pdf");
    int asked = 0;
    // Stands in for the printer dialog: it points the printer at a PDF file and accepts. asked
    // proves the dialog is consulted exactly once for one print.
    platform::html::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    // Opens the menu as a user would, then clicks the centre of the first action's rectangle once
    // the popup is visible.
    window.menuBar()->setActiveAction(window.menuBar()->actions()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    // The PDF is awaited until it exists and is non-empty, for up to 60 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 60000));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(testsupport::readFile(pdf).substr(0, 4), "%PDF");

    // The preview shows the printed pages; it is looked at, then closed.
    int previewPages = -1;
    // The preview dialog runs modally inside trigger, so this timer is set up first and fires
    // every 50 ms inside the dialog's loop.
    QTimer watcher;
    QElapsedTimer watched;
    watched.start();
    // Waits for the modal preview, then for it to lay out pages, for up to 60 s from the start. It
    // then records the count, saves a picture and rejects the dialog so that trigger returns.
    // After 60 s with no dialog it stops itself.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (watched.elapsed() > 60000)
                watcher.stop();
            return;
        }
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (preview && preview->pageCount() == 0 && watched.elapsed() < 60000)
            return;
        previewPages = preview ? preview->pageCount() : -1;
        dialog->grab().save(PRINT_VIEW_SHOT_DIR "/print_view_preview.png");
        dialog->reject();
        watcher.stop();
    });
    watcher.start(50);
    window.CommandAction(32859)->trigger();
    // The short task fills exactly one page, and -1 here would mean no dialog or no preview widget
    // was found.
    EXPECT_EQ(previewPages, 1);
}

// A book page in the lesson pages' frame: the printed sheet holds the page's
// text, not the notes column or its palette of note marks (their lavender
// and their pictures).
TEST_F(PrintView, PrintsTheBookPageWithoutTheNotesFurniture)
{
    // The notes stylesheet and its two note pictures are copied from the locations the build
    // passes in, into the common folder the notes sheet includes.
    fs::create_directories(root.file("kernel/data/common"));
    fs::copy_file(TESSALY_PAGENOTES, root.file("kernel/data/common/pagenotes.xslt"));
    for (const char* picture : {"note_exlam.gif", "note_quest.gif"})
        fs::copy_file(std::string(TESSALY_COMMON_DIR "/") + picture, root.file(std::string("kernel/data/common/") + picture));
    // Five ../ steps from TextBook go through ua, lang, the module folder and modules to the root.
    // The href therefore names kernel/data/common/pagenotes.xslt under the root.
    root.write(base + "TextBook/notes.xslt",
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:include href=\"../../../../../kernel/data/common/pagenotes.xslt\"/>"
               "<xsl:output method=\"html\" encoding=\"UTF-8\"/>"
               "<xsl:template match=\"/\"><html><head><title>Сторінка</title><xsl:call-template name=\"page-head\"/>"
               "</head><body><xsl:call-template name=\"notes-page\"><xsl:with-param name=\"content\">"
               "<p notes=\"true\">Рівняння з однією змінною</p></xsl:with-param></xsl:call-template></body></html>"
               "</xsl:template></xsl:stylesheet>");
    const std::string page = root.write(base + "TextBook/ch1/page.xml",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<?xml-stylesheet type=\"text/xsl\" href=\"../notes.xslt\"?><Book/>");
    CPrintHtmlView window(QStringLiteral("PrintView"));
    ASSERT_TRUE(window.ShowDocument(page));
    ASSERT_TRUE(has(text(window), "Рівняння з однією змінною"));
    // On screen the notes column and its palette stand beside the text.
    QImage screen;
    // Counts pixels of exactly 236,233,252, the colour GetThemeColor gives for indexes 0 and 2.
    const auto lavender = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(0xEC, 0xE9, 0xFC))
                    ++count;
        return count;
    };
    // More than 500 such pixels proves the notes furniture is painted on screen. Its absence on
    // paper then comes from printing, not from a page that never drew it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lavender(screen = window.View()->grab().toImage()) > 500; }, 20000));

    // A header of &w and a footer of &p switch printing to the custom margins. &w puts the page's
    // title into the PDF's text.
    ASSERT_EQ(platform::html::writePageSetup({std::string("&w"), std::string("&p")}), 0);
    const std::string pdf = root.file("notes.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(window.View()->print(printer));
    // Renders each PDF page to an image together with its text layer.
    const std::vector<testsupport::PdfPage> pages = testsupport::readPdfPages(pdf, 100);
    ASSERT_EQ(pages.size(), 1u);
    pages[0].image.save(PRINT_VIEW_SHOT_DIR "/print_view_notes_page.png");
    EXPECT_TRUE(has(pages[0].text.toStdString(), "Сторінка"));
    // Some ink must exist, so the colour checks below cannot pass on a blank sheet.
    EXPECT_FALSE(testsupport::inkIn(pages[0].image, pages[0].image.rect()).isNull());
    // Nothing lavender (the column, the palette), nothing coloured (the
    // note pictures): the page is black on white.
    EXPECT_EQ(lavender(pages[0].image), 0);
    int coloured = 0;
    for (int y = 0; y < pages[0].image.height(); ++y)
        for (int x = 0; x < pages[0].image.width(); ++x) {
            const QColor c = pages[0].image.pixelColor(x, y);
            // A pixel counts as coloured when its channels spread by more than 40. Greys spread 0
            // and the lavender 236,233,252 only 19, which is why lavender is checked exactly
            // above.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                ++coloured;
        }
    EXPECT_EQ(coloured, 0);
}

// The header and footer codes on their own.
TEST(PageSetupCodes, ExpandIntoTheThreeParts)
{
    using platform::html::MarginLine;
    // Each row gives a format and the left, centre and right texts expected for title Задача 7,
    // page 2 and page count 3.
    const struct {
        const char* format;
        MarginLine line;
    } cases[] = {
        {"&w", {"Задача 7", "", ""}},
        {"&b&p(&P)", {"", "2(3)", ""}},
        {"Стор. &p з &P", {"Стор. 2 з 3", "", ""}},
        {"Ліво&bЦентр&bПраво", {"Ліво", "Центр", "Право"}},
        {"&b&b&w", {"", "", "Задача 7"}},
        {"a&bb&bc&bd", {"a", "b", "cd"}},  // no fourth part: the rest stays right
        {"A&&B", {"A&B", "", ""}},
        {"&x &d &", {"&x &d &", "", ""}},  // other codes as they stand
        {"&&w", {"&w", "", ""}},
        {"", {"", "", ""}},
    };
    // &w gives the title, &p the page 2 and &P the count 3, &b moves to the next part, and &&
    // gives one &. &x, &d and a lone & are kept unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(platform::html::expandPageSetupCodes(c.format, QStringLiteral("Задача 7"), 2, 3), c.line)
            << c.format;
}

// A header or footer never draws beside its band: not a glyph's overhang,
// not a line taller than a narrow margin, not a text wider than the page.
TEST(PageSetupCodes, DrawnTextStaysInItsBand)
{
    // A white 400 by 200 image. The top band is 320 by 30 pixels and the bottom band only 6 high.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRectF top(40, 20, 320, 30);
    const QRectF bottom(40, 150, 320, 6);  // lower than a line of text
    {
        QPainter painter(&image);
        // jjj descends and may overhang, &b splits the text into three parts, &w adds the title,
        // and the run of over 200 W is far wider than 320 pixels.
        const std::string text = "jjj&bjyjy&w&bWWW" + std::string(200, 'W');
        platform::html::drawPageMargins(painter, top, bottom, {text, text}, QStringLiteral("Задача 7"), 1, 2);
    }
    int inkInside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = image.pixel(x, y) != qRgb(255, 255, 255);
            // toAlignedRect rounds each band out to whole pixels. The first non-white pixel
            // outside both fails at its coordinates.
            if (top.toAlignedRect().contains(x, y) || bottom.toAlignedRect().contains(x, y))
                inkInside += ink;
            else
                ASSERT_FALSE(ink) << x << "," << y;
        }
    // Guards against passing by drawing nothing at all.
    EXPECT_GT(inkInside, 0);
    image.save(PRINT_VIEW_SHOT_DIR "/print_view_margin_bands.png");
}

// Stepwell's print window prints the header and footer as the user's values
// stand at each print, and nothing in the margins without them.
TEST_F(PrintView, HeaderAndFooterFollowTheUserPageSetup)
{
    // The title Задача 7 is what &w prints in the margins below.
    root.write("kernel/data/lang/ua/titled.xslt",
               sheet("<xsl:template match=\"/\"><html><head><title>Задача 7</title></head><body>"
                     "<xsl:apply-templates/></body></html></xsl:template>"
                     "<xsl:template match=\"TASK\"><p>Base print: <xsl:value-of select=\"TEXT\"/></p>"
                     "</xsl:template>"));
    CPrintHtmlView window(QStringLiteral("PrintView"));
    ASSERT_TRUE(window.ShowDocument(root.file("kernel/data/lang/ua/titled.xslt"),
                                    "<TASK><TEXT>Спростіть вираз</TEXT></TASK>"));
    ASSERT_TRUE(window.View()->waitForLoad());

    // Where a band's ink lies across the sheet width.
    enum class Ink { None, Left, Centre, Right, Across };
    // Only a row with both parts nullopt takes the engine's own printing below. An empty string,
    // or one part nullopt, still uses the custom margins, leaving that band blank.
    const struct {
        std::optional<std::string> header, footer;
        std::vector<std::string> texts;
        Ink top, bottom;
    } cases[] = {
        {"&w", "&b&p(&P)", {"Задача 7", "1(1)"}, Ink::Left, Ink::Centre},
        {"&b&bСтор. &p з &P", std::nullopt, {"Стор. 1 з 1"}, Ink::Right, Ink::None},
        {std::nullopt, "A&&B &x &", {"A&B &x &"}, Ink::None, Ink::Left},
        {"Ліво&bЦентр&bПраво", "&w", {"Ліво", "Центр", "Право", "Задача 7"}, Ink::Across, Ink::Left},
        {"", "", {}, Ink::None, Ink::None},
        {std::nullopt, std::nullopt, {}, Ink::None, Ink::None},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row);
        ASSERT_EQ(platform::html::writePageSetup({c.header, c.footer}), 0);
        // row is incremented here, so inside the body the first case has row 1, and that case's
        // image is the one saved below.
        const std::string pdf = root.file("row" + std::to_string(row++) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        ASSERT_TRUE(window.View()->print(printer));
        const std::vector<testsupport::PdfPage> pages = testsupport::readPdfPages(pdf, 100);
        ASSERT_EQ(pages.size(), 1u);
        // The page is printed as a picture; the header and footer as text.
        const std::string text = pages[0].text.toStdString();
        for (const std::string& part : c.texts)
            EXPECT_TRUE(has(text, part)) << part << " in " << text;
        if (c.texts.empty())
            EXPECT_EQ(text.find_first_not_of(" \r\n"), std::string::npos) << text;

        // Where the ink lies in the top and bottom 12 mm of the sheet.
        const QImage& image = pages[0].image;
        // 12 mm at 100 pixels per inch is 12 * 1000 / 254, which is 47 in integer division: the
        // band height in pixels.
        const int band = 12 * 100 * 10 / 254;
        const int width = image.width();
        // Classifies a band's ink box. With width 850, ink from x 100 to 760 is Across, ink ending
        // before 425 is Left and ink starting after 425 is Right. Otherwise it is Centre only when
        // its middle lies within 42 of 425.
        const auto placed = [&](const QRect& ink) {
            if (ink.isNull())
                return Ink::None;
            if (ink.left() < width / 5 && ink.right() > width * 4 / 5)
                return Ink::Across;
            if (ink.right() < width / 2)
                return Ink::Left;
            if (ink.left() > width / 2)
                return Ink::Right;
            return std::abs(ink.center().x() - width / 2) < width / 20 ? Ink::Centre : Ink::Across;
        };
        if (!c.header && !c.footer) {
            // The engine's own printing, within the printer's margins.
            EXPECT_FALSE(testsupport::inkIn(image, image.rect()).isNull());
            continue;
        }
        // With custom margins, the page content still prints between the two bands.
        EXPECT_FALSE(testsupport::inkIn(image, QRect(0, band, width, image.height() - 2 * band)).isNull());
        EXPECT_EQ(placed(testsupport::inkIn(image, QRect(0, 0, width, band))), c.top);
        EXPECT_EQ(placed(testsupport::inkIn(image, QRect(0, image.height() - band, width, band))), c.bottom);
        if (row == 1)
            image.save(PRINT_VIEW_SHOT_DIR "/print_view_header_footer.png");
    }
}

}  // namespace
}  // namespace shared
