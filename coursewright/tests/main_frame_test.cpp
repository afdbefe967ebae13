// The main frame over a temporary root on the staged install tree: its
// creation behind the splash screen, the menus from the language table, the
// panes and their commands, the chapter view's pages and history, full
// screen, the help and tool commands, the About box, and the close that takes the sibling programs along (the
// stand-in receiver under Stepwell's and Curvance's names). Screenshots:
// coursewright_frame.png, coursewright_fullscreen.png, coursewright_about.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "coursewright/app/about_dlg.h"
#include "coursewright/app/command_ids.h"
#include "coursewright/app/main_frame.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/tests/modal_steps.h"
#include "coursewright/tests/stage_root.h"
#include "coursewright/views/chapter_view.h"
#include "coursewright/views/content_view.h"
#include "platform/html/html_view.h"
#include "platform/html/page_setup.h"
#include "platform/ipc/ipc.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "shared/language.h"
#include "shared/print/print_html_view.h"
#include "shared/widgets/docking_pane_bar.h"
#include "testsupport/pdf_pages.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using platform::MessageAnswer;
using namespace std::chrono_literals;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

using test::waitFor;

void saveShot(QWidget& widget, const char* name)
{
    widget.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/") + name);
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetHives();
        root = std::make_unique<test::StageRoot>();
        test::StageRoot::LogIn("Математика", "Олена Коваль");
        ASSERT_TRUE(shared::LoadLanguageFile(root->path() + "kernel/data/lang/ua/coursewright.lng"));
        platform::setMessageRecorder(&messages);
        platform::shell::setRecorder(&shell);
        frame = std::make_unique<CCoursewrightMainFrame>(root->path());
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        platform::setMessageRecorder(nullptr);
        platform::shell::setRecorder(nullptr);
        root.reset();
        testsupport::resetHives();
    }
    QAction* action(int id) const { return frame->action(id); }

    std::unique_ptr<test::StageRoot> root;
    platform::MessageRecorder messages;
    platform::shell::Recorder shell;
    std::unique_ptr<CCoursewrightMainFrame> frame;
};

TEST_F(Frame, CreationMenusPanesAndLibraries)
{
    EXPECT_EQ(frame->splashStatuses(), (std::vector<std::string>{"createMainFrame", "loadContent", "loadMenu"}));
    EXPECT_EQ(frame->objectName(), QStringLiteral("Coursewright_tessaly_WindowClassName"));
    EXPECT_EQ(frame->minimumSize(), QSize(750, 550));
    EXPECT_FALSE(frame->windowIcon().isNull());
    EXPECT_EQ(frame->windowTitle(), lang("appTitle"));
    EXPECT_TRUE(platform::ipc::exists("Coursewright_tessaly_WindowClassName"));

    // The popups by position, the mode popup, every item by its key; two
    // items keep the resource's texts.
    const char* popupKeys[] = {"fileMenu", "viewMenu", "navMenu", "LManagerMenu", "InstrumentMenu", "helpMenu"};
    const QList<QAction*> popups = frame->menuBar()->actions();
    ASSERT_EQ(popups.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(popups[i]->text(), lang(popupKeys[i])) << popupKeys[i];
        EXPECT_FALSE(popups[i]->text().isEmpty()) << popupKeys[i];
    }
    EXPECT_EQ(frame->menus()[3]->actions().first()->menu(), frame->modeMenu());
    EXPECT_EQ(frame->modeMenu()->title(), lang("ModeMenu"));
    const std::pair<int, const char*> items[] = {
        {kCmdNewLesson, "fileNewLesson"},   {kCmdSaveLesson, "fileSaveLesson"},    {kCmdPrintPreview, "versionPrint"},
        {kCmdExit, "fileMenuExit"},         {kCmdViewLesson, "viewLesson"},       {kCmdViewContent, "viewMenuCnt"},
        {kCmdViewPupils, "viewMenuPupil"},  {kCmdFullScreen, "viewFullScrean"},   {kCmdForward, "navMenuForw"},
        {kCmdBack, "navMenuBack"},          {kCmdRefresh, "navMenuRefresh"},      {kCmdModeGroup, "GroupMode"},
        {kCmdModeIndividual, "IndividualMode"}, {kCmdModeSelective, "SelectiveMode"},
        {kCmdStartLesson, "ctrlStartLesson"}, {kCmdEndLesson, "ctrlEndLesson"},   {kCmdRunCurvance, "curvance"},
        {kCmdRunStepwell, "stepwell"},      {kCmdRunReckonry, "reckonry"},        {kCmdRunSumwright, "calc"},
        {kCmdLessonPlanning, "helpLessonPlan"}, {kCmdDictionary, "helpLexivane"}, {kCmdMethodicalNotes, "helpMetodRec"},
        {kCmdUserManual, "helpUser"},       {kCmdAbout, "helpAboutAuthor"}};
    for (const auto& [id, key] : items) {
        ASSERT_NE(action(id), nullptr) << id;
        EXPECT_EQ(action(id)->text(), lang(key)) << key;
        EXPECT_FALSE(action(id)->text().isEmpty()) << key;
    }
    EXPECT_EQ(action(kCmdViewTasks)->text(), QStringLiteral("Задачі учням"));
    EXPECT_EQ(action(kCmdGetSolution)->text(), QStringLiteral("Отримати розв'язання"));
    EXPECT_EQ(frame->contentBar()->windowTitle(), lang("cntBar"));

    // Greyed and ticked at the start.
    EXPECT_FALSE(action(kCmdSaveLesson)->isEnabled());
    EXPECT_FALSE(action(kCmdEndLesson)->isEnabled());
    EXPECT_TRUE(action(kCmdStartLesson)->isEnabled());
    EXPECT_EQ(frame->LessonMode(), 3);
    EXPECT_TRUE(action(kCmdModeSelective)->isChecked());
    EXPECT_FALSE(action(kCmdModeGroup)->isChecked());
    EXPECT_FALSE(action(kCmdModeIndividual)->isChecked());

    // The content pane shows, the others wait hidden; the libraries listed.
    EXPECT_TRUE(frame->contentBar()->isVisible());
    EXPECT_FALSE(frame->lessonBar()->isVisible());
    EXPECT_FALSE(frame->pupilBar()->isVisible());
    EXPECT_FALSE(frame->tasksBar()->isVisible());
    EXPECT_EQ(frame->dockWidgetArea(frame->contentBar()), Qt::LeftDockWidgetArea);
    // The pupil list in its pane, in selective mode; the pupil server runs.
    EXPECT_EQ(frame->pupilBar()->child(), frame->pupilDlg());
    EXPECT_EQ(frame->pupilDlg()->GetMode(), 3);
    EXPECT_TRUE(frame->IsServerRunning());
    EXPECT_EQ(frame->centralWidget(), frame->chapterView());
    EXPECT_EQ(frame->chapterView()->Suffix(), ".xml");
    EXPECT_TRUE(std::filesystem::exists(WorkFolder() + "biblio.xml"));
    EXPECT_FALSE(std::filesystem::exists(root->path() + "kernel/temp/biblio.xml"));
    EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
    EXPECT_EQ(frame->printView(), nullptr);

    // The pane toggles and their ticks.
    const std::pair<int, shared::CDockingPaneBar*> bars[] = {{kCmdViewLesson, frame->lessonBar()},
                                                            {kCmdViewContent, frame->contentBar()},
                                                            {kCmdViewPupils, frame->pupilBar()},
                                                            {kCmdViewTasks, frame->tasksBar()}};
    for (const auto& [id, bar] : bars) {
        const bool shown = bar->isVisible();
        action(id)->trigger();
        EXPECT_EQ(bar->isVisible(), !shown) << id;
        EXPECT_EQ(action(id)->isChecked(), !shown) << id;
        action(id)->trigger();
        EXPECT_EQ(bar->isVisible(), shown) << id;
        EXPECT_EQ(action(id)->isChecked(), shown) << id;
    }
    frame->lessonBar()->show();
    frame->UpdateCommandUI();
    EXPECT_TRUE(action(kCmdViewLesson)->isChecked());
    frame->lessonBar()->hide();

}

// The pupil list opens as a low strip under the views, not over half the
// window, so the page the teacher shows stays readable.
TEST_F(Frame, PupilListOpensLowUnderTheViews)
{
    frame->action(kCmdViewPupils)->trigger();
    ASSERT_TRUE(waitFor([&] { return frame->pupilBar()->isVisible(); }));
    QTest::qWait(50);
    EXPECT_LE(frame->pupilBar()->height(), frame->height() / 3);
    EXPECT_GE(frame->pupilDlg()->height(), 120);
    EXPECT_GE(frame->chapterView()->height(), frame->height() / 2);
}

QString pageText(platform::html::HtmlView& view);

TEST_F(Frame, FullScreenOnOffMinimisedRestored)
{
    action(kCmdFullScreen)->trigger();
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(action(kCmdFullScreen)->isChecked());
    ASSERT_TRUE(waitFor([&] { return frame->windowState() & Qt::WindowFullScreen; }));
    // The picture shows the libraries and the start page, not panes still loading.
    EXPECT_TRUE(waitFor([&] { return pageText(*frame->contentView()).contains(lang("BTX")); }, 20000));
    EXPECT_TRUE(waitFor([&] { return !pageText(*frame->chapterView()).isEmpty(); }, 20000));
    QTest::qWait(300);
    saveShot(*frame, "coursewright_fullscreen.png");

    // Restore and maximise return to full screen while it is on.
    frame->showMaximized();
    EXPECT_TRUE(waitFor([&] { return bool(frame->windowState() & Qt::WindowFullScreen); }));
    frame->showNormal();
    EXPECT_TRUE(waitFor([&] { return bool(frame->windowState() & Qt::WindowFullScreen); }));
    // Minimised and restored: full screen again.
    frame->showMinimized();
    QTest::qWait(100);
    EXPECT_TRUE(frame->windowState() & Qt::WindowMinimized);
    frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(waitFor([&] { return frame->windowState() == Qt::WindowFullScreen; }));
    EXPECT_TRUE(frame->IsFullScreen());

    action(kCmdFullScreen)->trigger();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_FALSE(action(kCmdFullScreen)->isChecked());
    EXPECT_TRUE(waitFor([&] { return frame->windowState() == Qt::WindowMaximized; }));
    QTest::qWait(100);
    EXPECT_EQ(frame->windowState(), Qt::WindowMaximized);
}

// A working folder that cannot be made (a plain file stands where it goes)
// is named with what to ask the administrator; a library list that cannot
// be written in it says "erXmlDoc". Either way what stands is left as it was.
TEST_F(Frame, UnwritableLibraryListSaysSo)
{
    namespace fs = std::filesystem;
    const std::string work = WorkFolder().substr(0, WorkFolder().size() - 1);
    fs::rename(work, work + ".aside");
    std::ofstream(work) << "not a folder";
    messages.messages.clear();
    frame->LoadLibraries();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::NoWriteAccessText(WorkFolder()));
    EXPECT_EQ(testsupport::readFile(work), "not a folder");
    fs::remove(work);
    fs::rename(work + ".aside", work);

    fs::remove(WorkFolder() + "biblio.xml");
    fs::create_directory(WorkFolder() + "biblio.xml");
    messages.messages.clear();
    frame->LoadLibraries();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("erXmlDoc"));
    EXPECT_TRUE(fs::is_directory(WorkFolder() + "biblio.xml"));
    fs::remove(WorkFolder() + "biblio.xml");
}

TEST_F(Frame, HelpToolsAndAbout)
{
    const std::string bin = root->path() + "kernel/bin/";
    for (const int id : {kCmdRunCurvance, kCmdRunStepwell, kCmdRunReckonry, kCmdRunSumwright, kCmdRunStepwell})
        action(id)->trigger();
    ASSERT_EQ(shell.calls.size(), 5u);
    const char* programs[] = {"Curvance", "Stepwell", "Reckonry", "Sumwright", "Stepwell"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(shell.calls[i].kind, platform::shell::Call::Kind::StartProgram);
        EXPECT_EQ(shell.calls[i].target, bin + programs[i]);
        EXPECT_TRUE(shell.calls[i].arguments.empty());
    }
    shell.calls.clear();

    // The help documents: none is installed, each is named in a message.
    const std::string teacher = root->path() + "users/teachers/Математика/Олена Коваль/";
    std::filesystem::create_directories(teacher);
    testsupport::TempDir unused;
    {
        std::ofstream(teacher + "LessonPlaning.doc") << "plan";
    }
    action(kCmdLessonPlanning)->trigger();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].kind, platform::shell::Call::Kind::OpenDocument);
    EXPECT_EQ(shell.calls[0].target, teacher + "LessonPlaning.doc");
    std::filesystem::remove(teacher + "LessonPlaning.doc");
    action(kCmdLessonPlanning)->trigger();
    action(kCmdDictionary)->trigger();
    action(kCmdMethodicalNotes)->trigger();
    action(kCmdUserManual)->trigger();
    // The module's dictionary is compiled with the build and staged; the
    // help documents are written by the install, which this root lacks.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].target, root->path() + "modules/tessaly/doc/Lexivane.chm");
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[0].text, "Файл довідки не знайдено:\n" + teacher + "LessonPlaning.doc");
    EXPECT_EQ(messages.messages[0].parent, frame.get());
    EXPECT_EQ(messages.messages[1].text.rfind("Файл довідки не знайдено:\n" + root->path() + "kernel/doc/", 0), 0u);
    EXPECT_EQ(messages.messages[2].text.rfind("Файл довідки не знайдено:\n" + root->path() + "kernel/doc/", 0), 0u);

    // About: a modal box over the frame.
    bool shown = false;
    QTimer::singleShot(300, [&] {
        auto* about = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
        shown = about != nullptr;
        if (about) {
            EXPECT_EQ(about->windowTitle(), lang("aboutTitle"));
            about->RenderFace().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_about.png"));
            about->reject();
        }
    });
    action(kCmdAbout)->trigger();
    EXPECT_TRUE(shown);
}

QString pageText(platform::html::HtmlView& view)
{
    QString text;
    bool done = false;
    view.webView()->page()->toPlainText([&](const QString& plain) {
        text = plain;
        done = true;
    });
    waitFor([&] { return done; });
    return text;
}

// The chapter view's page path, its refusal of the page it shows, the
// history items, refresh and preview; the library pane drawn by the
// language's sheet.
TEST_F(Frame, ChapterViewHistoryRefreshPreviewAndLibraries)
{
    CCoursewrightChapterView* chapter = frame->chapterView();
    const std::string start = root->path() + "modules/tessaly/lang/ua/libofsa/default.htm";
    ASSERT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == start; }, 30000)) << chapter->CurrentPagePath();
    EXPECT_EQ(frame->GetStartPageUrl(), QUrl::fromLocalFile(QString::fromStdString(start)).toEncoded().toStdString());
    EXPECT_FALSE(action(kCmdBack)->isEnabled());
    EXPECT_FALSE(action(kCmdForward)->isEnabled());

    const std::string page = root->path() + "kernel/temp/page one.htm";
    std::ofstream(page) << "<html><body><p>Перша сторінка</p></body></html>";
    chapter->Navigate2(page);
    ASSERT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == page; }, 20000)) << chapter->CurrentPagePath();
    EXPECT_TRUE(waitFor([&] { return action(kCmdBack)->isEnabled(); }));
    EXPECT_FALSE(action(kCmdForward)->isEnabled());
    EXPECT_EQ(pageText(*chapter), QStringLiteral("Перша сторінка"));

    // The page shown asked for again: refused, nothing reloads.
    std::ofstream(page) << "<html><body><p>Змінена сторінка</p></body></html>";
    const int entries = chapter->webView()->history()->count();
    chapter->Navigate2(page);
    QTest::qWait(1000);
    EXPECT_EQ(chapter->CurrentPagePath(), page);
    EXPECT_EQ(chapter->webView()->history()->count(), entries);
    EXPECT_EQ(pageText(*chapter), QStringLiteral("Перша сторінка"));

    // Refresh loads it again.
    action(kCmdRefresh)->trigger();
    EXPECT_TRUE(waitFor([&] { return pageText(*chapter) == QStringLiteral("Змінена сторінка"); }, 20000));
    EXPECT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == page; }));

    // Back and forward follow the history, and so do their items.
    action(kCmdBack)->trigger();
    EXPECT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == start; }, 20000)) << chapter->CurrentPagePath();
    EXPECT_TRUE(waitFor([&] { return action(kCmdForward)->isEnabled() && !action(kCmdBack)->isEnabled(); }));
    action(kCmdForward)->trigger();
    EXPECT_TRUE(waitFor([&] { return chapter->CurrentPagePath() == page; }, 20000)) << chapter->CurrentPagePath();
    EXPECT_TRUE(waitFor([&] { return !action(kCmdForward)->isEnabled() && action(kCmdBack)->isEnabled(); }));

    // The preview shows the page.
    action(kCmdPrintPreview)->trigger();
    ASSERT_NE(frame->printView(), nullptr);
    EXPECT_TRUE(frame->printView()->isVisible());
    EXPECT_TRUE(waitFor([&] { return pageText(*frame->printView()->View()) == QStringLiteral("Змінена сторінка"); },
                        20000));
    frame->printView()->close();
    // Print, in no menu, shows the same window again.
    for (QMenu* menu : frame->findChildren<QMenu*>())
        EXPECT_FALSE(menu->actions().contains(action(kCmdPrint))) << menu->title().toStdString();
    ASSERT_NE(action(kCmdPrint), nullptr);
    EXPECT_EQ(action(kCmdPrint)->text(), lang("fileMenuPrint"));
    action(kCmdPrint)->trigger();
    ASSERT_NE(frame->printView(), nullptr);
    EXPECT_TRUE(frame->printView()->isVisible());
    EXPECT_TRUE(waitFor([&] { return pageText(*frame->printView()->View()) == QStringLiteral("Змінена сторінка"); },
                        20000));
    frame->printView()->close();

    // The library pane: biblio.xml through the language's sheet.
    CContentView* content = frame->contentView();
    EXPECT_TRUE(waitFor([&] { return pageText(*content).contains(lang("BTX")); }, 20000)) << pageText(*content).toStdString();
    QTest::qWait(300);
    saveShot(*frame, "coursewright_frame.png");
}

// Pages print with their title on top and "page(count)" centred below while
// the frame runs; the user's own header and footer come back at its close.
TEST_F(Frame, PrintedPagesCarryTitleAndPageNumbersWhileItRuns)
{
    using namespace platform::registry;
    const std::string key = platform::html::kPageSetupKey;
    // The frame started again over values of the user's own.
    frame.reset();
    ASSERT_EQ(writeString(Hive::User, key, "header", "Мій &w"), 0);
    ASSERT_EQ(deleteValue(Hive::User, key, "footer"), 0);
    frame = std::make_unique<CCoursewrightMainFrame>(root->path());
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(readString(Hive::User, key, "header"), "&w");
    EXPECT_EQ(readString(Hive::User, key, "footer"), "&b&p(&P)");

    // A lesson page of two printed pages, shown in the print window.
    const std::string page = root->path() + "kernel/temp/lesson page.htm";
    std::ofstream(page) << "<html><head><title>Лінійні рівняння</title></head><body>"
                           "<p style=\"page-break-after: always\">Перша частина</p><p>Друга частина</p>"
                           "</body></html>";
    frame->chapterView()->Navigate2(page);
    ASSERT_TRUE(waitFor([&] { return frame->chapterView()->CurrentPagePath() == page; }, 20000));
    action(kCmdPrintPreview)->trigger();
    ASSERT_NE(frame->printView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return pageText(*frame->printView()->View()).contains(QStringLiteral("Друга")); },
                        20000));

    // Printed to PDF: the title at the top left, "1(2)" and "2(2)" centred
    // in the bottom margin.
    const std::string pdf = root->path() + "kernel/temp/printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(frame->printView()->View()->print(printer));
    const std::vector<testsupport::PdfPage> pages = testsupport::readPdfPages(pdf, 100);
    ASSERT_EQ(pages.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const QString number = QStringLiteral("%1(2)").arg(i + 1);
        EXPECT_TRUE(pages[i].text.contains(QStringLiteral("Лінійні рівняння"))) << pages[i].text.toStdString();
        EXPECT_TRUE(pages[i].text.contains(number)) << pages[i].text.toStdString();
        const QImage& image = pages[i].image;
        const int band = 12 * 100 * 10 / 254;  // 12 mm at 100 dpi
        const QRect top = testsupport::inkIn(image, QRect(0, 0, image.width(), band));
        const QRect bottom = testsupport::inkIn(image, QRect(0, image.height() - band, image.width(), band));
        EXPECT_FALSE(top.isNull());
        EXPECT_LT(top.right(), image.width() / 2);
        ASSERT_FALSE(bottom.isNull());
        EXPECT_LT(std::abs(bottom.center().x() - image.width() / 2), image.width() / 40);
    }

    // The preview shows both pages so; it is looked at, then closed.
    int previewPages = -1;
    QTimer watcher;
    QElapsedTimer watched;
    watched.start();
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!preview || (preview->pageCount() == 0 && watched.elapsed() < 60000)) {
            if (watched.elapsed() > 60000)
                watcher.stop();
            return;
        }
        previewPages = preview->pageCount();
        dialog->resize(1000, 760);
        preview->setViewMode(QPrintPreviewWidget::AllPagesView);
        preview->fitInView();
        QApplication::processEvents();
        dialog->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_print_preview.png"));
        dialog->reject();
        watcher.stop();
    });
    watcher.start(50);
    frame->printView()->CommandAction(shared::CPrintHtmlView::kCommandPrintPreview)->trigger();
    EXPECT_EQ(previewPages, 2);

    // Closed, the frame leaves the user's values as they were.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(readString(Hive::User, key, "header"), "Мій &w");
    EXPECT_EQ(readString(Hive::User, key, "footer"), std::nullopt);
}

// The close: siblings found by their endpoints, asked once, closed by
// request; the frame stays when one stays.
class FrameClose : public Frame {
protected:
    void TearDown() override
    {
        for (QProcess* sibling : siblings) {
            if (sibling->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(sibling->processId()), SIGCONT);
                sibling->kill();
                sibling->waitForFinished(5000);
            }
            delete sibling;
        }
        Frame::TearDown();
    }
    QProcess* startSibling(const char* name, const char* mode, int askMs = 0)
    {
        auto* sibling = new QProcess;
        siblings.push_back(sibling);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESSALY_RECEIVER_NAME", QString::fromLatin1(name));
        environment.insert("TESSALY_RECEIVER_MODE", QString::fromLatin1(mode));
        if (askMs)
            environment.insert("TESSALY_RECEIVER_ASK_MS", QString::number(askMs));
        sibling->setProcessEnvironment(environment);
        sibling->start(QStringLiteral(IPC_RECEIVER), {});
        EXPECT_TRUE(sibling->waitForStarted(5000));
        EXPECT_TRUE(waitFor([name] { return platform::ipc::exists(name, 100ms); }));
        return sibling;
    }
    // The sibling ended (waitForFinished answers false for one that already has).
    static bool ended(QProcess* sibling)
    {
        return waitFor([sibling] { return sibling->state() == QProcess::NotRunning; }, 5000);
    }
    // Closes the frame as its close button does; whether it went.
    bool closeFrame()
    {
        frame->show();
        return frame->close();
    }

    std::vector<QProcess*> siblings;
};

constexpr const char* kStepwell = "Stepwell_tessaly_WindowClassName";
constexpr const char* kCurvance = "Curvance_tessaly_WindowClassName";

TEST_F(FrameClose, SiblingsAskedAndClosedOrKept)
{
    // No sibling: no question.
    EXPECT_TRUE(closeFrame());
    EXPECT_TRUE(messages.messages.empty());

    // "No" keeps everything.
    QProcess* stepwell = startSibling(kStepwell, "refuse");
    messages.answers = {MessageAnswer::No};
    EXPECT_FALSE(closeFrame());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, shared::GetLangString("ConfirmCloseAll"));
    EXPECT_EQ(messages.messages[0].caption, shared::GetLangString("messageTitle"));
    EXPECT_EQ(messages.messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(messages.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(stepwell->state(), QProcess::Running);

    // A sibling that refuses keeps the frame, and the other one too.
    QProcess* curvance = startSibling(kCurvance, "listen");
    messages.answers = {MessageAnswer::Yes};
    EXPECT_FALSE(closeFrame());
    EXPECT_TRUE(ended(curvance));
    EXPECT_EQ(stepwell->state(), QProcess::Running);
    stepwell->kill();
    stepwell->waitForFinished(5000);

    // A sibling with a modal window open stays (at once).
    QProcess* modal = startSibling(kStepwell, "modal");
    messages.answers = {MessageAnswer::Yes};
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(closeFrame());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(modal->state(), QProcess::Running);
    modal->kill();
    modal->waitForFinished(5000);

    // A stopped sibling: given up after 5 s of silence; the frame stays.
    QProcess* stopped = startSibling(kStepwell, "listen");
    ::kill(static_cast<pid_t>(stopped->processId()), SIGSTOP);
    messages.answers = {MessageAnswer::Yes};
    timer.restart();
    EXPECT_FALSE(closeFrame());
    EXPECT_GE(timer.elapsed(), 4500);
    EXPECT_LT(timer.elapsed(), 20000);
    ::kill(static_cast<pid_t>(stopped->processId()), SIGCONT);
    stopped->kill();
    stopped->waitForFinished(5000);

    // A sibling that asks its own question for 15 s: the frame waits, then goes.
    QProcess* asking = startSibling(kStepwell, "ask", 15000);
    messages.answers = {MessageAnswer::Yes};
    timer.restart();
    EXPECT_TRUE(closeFrame());
    EXPECT_GE(timer.elapsed(), 14000);
    EXPECT_TRUE(ended(asking));

    // Both siblings closing: the frame closes; 57665 closes as the button does.
    QProcess* first = startSibling(kStepwell, "listen");
    QProcess* second = startSibling(kCurvance, "listen");
    messages.messages.clear();
    messages.answers = {MessageAnswer::Yes};
    frame->show();
    frame->action(kCmdExit)->trigger();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(ended(first));
    EXPECT_TRUE(ended(second));
}

// The mode menu's tick follows the lesson mode, whichever way it is set:
// the menu (the ticked item clicked again stays ticked), the frame's own
// call, and the pupil list's group header box. Numbers outside 1-3 change
// nothing.
TEST_F(Frame, LessonModeMovesTheMenuTick)
{
    const int modeIds[] = {kCmdModeGroup, kCmdModeIndividual, kCmdModeSelective};
    for (const int id : modeIds)
        ASSERT_NE(action(id), nullptr) << id;
    const auto ticked = [&] {
        std::vector<int> ids;
        for (const int id : modeIds)
            if (action(id)->isChecked())
                ids.push_back(id);
        return ids;
    };
    const auto expectMode = [&](int mode) {
        EXPECT_EQ(frame->LessonMode(), mode);
        EXPECT_EQ(frame->pupilDlg()->GetMode(), mode);
        EXPECT_EQ(ticked(), std::vector<int>{modeIds[mode - 1]});
    };
    expectMode(3);

    for (const auto& [id, mode] : {std::pair{kCmdModeSelective, 3}, std::pair{kCmdModeGroup, 1},
                                   std::pair{kCmdModeIndividual, 2}, std::pair{kCmdModeGroup, 1},
                                   std::pair{kCmdModeGroup, 1}, std::pair{kCmdModeSelective, 3}}) {
        SCOPED_TRACE("menu item " + std::to_string(id));
        action(id)->trigger();
        expectMode(mode);
    }
    for (const int mode : {2, 1, 3, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        frame->SetLessonMode(mode);
        expectMode(mode);
    }
    for (const int bad : {0, 4, -1, 1000}) {
        SCOPED_TRACE("mode " + std::to_string(bad));
        frame->SetLessonMode(bad);
        expectMode(2);
    }

    // The pupil list's header box: ticked, every row in the group (group
    // mode); cleared with nobody in the group (individual mode).
    CPupilDlg* list = frame->pupilDlg();
    frame->OnPupilConnection("Pc-1", true);
    frame->OnPupilConnection("Pc-2", true);
    ASSERT_EQ(list->GetPupilCount(), 2);
    list->OnGroupHeaderChanged(CPupilDlg::ColGroup, 2);
    expectMode(1);
    EXPECT_EQ(list->GetPupilCheck(0, CPupilDlg::ColGroup), 1);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColGroup), 1);
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 0);
    list->SetPupilCheck(1, CPupilDlg::ColGroup, 0);
    list->OnGroupHeaderChanged(CPupilDlg::ColGroup, 0);
    expectMode(2);
}

}  // namespace
}  // namespace coursewright
