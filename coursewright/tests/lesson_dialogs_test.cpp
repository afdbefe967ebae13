// The lesson dialogs: the new-lesson dialog (133), the number question (1333)
// in both modes and at a clash, and the save dialog (136) over toc.xml
// fixtures in a temporary install root. Screenshots in the build folder:
// coursewright_new_lesson.png, coursewright_number.png,
// coursewright_number_clash.png, coursewright_save_lesson.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"
#include "coursewright/lessons/tests/lessons_fixture.h"
#include "coursewright/tests/modal_steps.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/xml.h"
#include "shared/settings.h"
#include "shared/language.h"
#include "testsupport/temp_dir.h"
#include "testsupport/unprivileged.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;
namespace xml = platform::xml;
using test::readText;
using test::answerNumber;
using test::whenModal;
using test::writeText;

void saveShot(QWidget& widget, const char* name)
{
    ASSERT_TRUE(widget.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/") + name));
}

TEST(LessonDialogs, NewLessonDialogNeedsBothTextsTrimmed)
{
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    CNewLessonDlg dialog;
    // whenModal arranges for these steps to run once the dialog with id 133 is showing. It has to
    // come before exec, because exec blocks until the steps close the dialog with OnOK.
    whenModal(QStringLiteral("133"), [&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Новий урок"));
        EXPECT_EQ(dialog.numberLabel()->text(), QStringLiteral("Номер уроку"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.control(CLessonNumberDlg::kTitleLabel))->text(),
                  QStringLiteral("Введіть тему уроку"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(CLessonNumberDlg::kOk))->text(), QStringLiteral("Гаразд"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(CLessonNumberDlg::kCancel))->text(),
                  QStringLiteral("Скасувати"));
        // Typing "1a2-" key by key leaves "12". The number edit takes only digits as they are
        // typed, so letters and the minus sign never reach it.
        QTest::keyClicks(dialog.numberEdit(), QStringLiteral("1a2-"));
        EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("12"));
        // A title of spaces only counts as empty. OnOK refuses it and the dialog stays visible.
        dialog.titleEdit()->setText(QStringLiteral("   "));
        dialog.OnOK();  // an empty theme: nothing happens
        EXPECT_TRUE(dialog.isVisible());
        dialog.titleEdit()->setText(QStringLiteral("  Дроби і частки "));
        // The screenshot is taken while both fields hold valid text, before the number is cleared
        // again.
        saveShot(dialog, "coursewright_new_lesson.png");
        dialog.numberEdit()->clear();
        dialog.OnOK();  // an empty number: nothing happens
        EXPECT_TRUE(dialog.isVisible());
        dialog.numberEdit()->setText(QStringLiteral(" 12"));
        dialog.OnOK();
    });
    // Accepted comes only from the last OnOK. The two earlier calls left the dialog open.
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strNumber, "12");
    // The title is trimmed at both ends, and the result is held as a UTF-8 std::string.
    EXPECT_EQ(dialog.m_strTitle, "Дроби і частки");
}

// CSNewLessonDlg is checked in two modes. A second constructor argument of false shows the number
// row only; true also shows the title row.
TEST(LessonDialogs, NumberQuestionModes)
{
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    {
        // In number-only mode the test expects a fixed 200x120 window with Cancel on the left and
        // OK on the right. These exact pixel values fail on any layout change.
        CSNewLessonDlg dialog(nullptr, false);
        // A value put into m_strNumber before exec shows up pre-filled in the number edit.
        dialog.m_strNumber = "7";
        whenModal(QStringLiteral("1333"), [&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Номер задачі"));
            EXPECT_EQ(dialog.numberLabel()->text(), QStringLiteral("Номер задачі"));
            EXPECT_EQ(dialog.size(), QSize(200, 120));
            EXPECT_EQ(dialog.control(CLessonNumberDlg::kOk)->geometry(), QRect(110, 55, 70, 25));
            EXPECT_EQ(dialog.control(CLessonNumberDlg::kCancel)->geometry(), QRect(10, 55, 70, 25));
            EXPECT_FALSE(dialog.titleEdit()->isVisible());
            EXPECT_FALSE(dialog.control(CLessonNumberDlg::kTitleLabel)->isVisible());
            EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("7"));
            saveShot(dialog, "coursewright_number.png");
            // reject closes the dialog from inside the steps, so exec on the next line returns
            // Rejected.
            dialog.reject();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    {
        // A taken number in lesson mode: the prompt, title and number.
        CSNewLessonDlg dialog(nullptr, true);
        dialog.m_strNumber = "3";
        dialog.m_strTitle = "Дроби";
        // The prompt from the language key IsLESSON takes the place of the number label's text.
        // The pre-set number and title fill the edits.
        dialog.SetPrompt(shared::GetLangString("IsLESSON"));
        whenModal(QStringLiteral("1333"), [&](QDialog&) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Новий урок"));
            EXPECT_EQ(dialog.numberLabel()->text(),
                      QStringLiteral("Урок із таким номером уже є в бібліотеці. Введіть інший номер."));
            EXPECT_TRUE(dialog.titleEdit()->isVisible());
            EXPECT_EQ(dialog.titleEdit()->text(), QStringLiteral("Дроби"));
            // The wrapped prompt keeps clear of the title row.
            EXPECT_LE(dialog.numberLabel()->geometry().bottom(),
                      dialog.control(CLessonNumberDlg::kTitleLabel)->geometry().top());
            saveShot(dialog, "coursewright_number_clash.png");
            // In lesson mode an empty title also refuses OK.
            dialog.titleEdit()->clear();
            dialog.OnOK();
            EXPECT_TRUE(dialog.isVisible());
            dialog.titleEdit()->setText(QStringLiteral("Дроби 2"));
            // New values are entered and accepted. exec then returns, and the members hold what
            // was typed.
            dialog.numberEdit()->setText(QStringLiteral("4"));
            dialog.OnOK();
        });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_strNumber, "4");
        EXPECT_EQ(dialog.m_strTitle, "Дроби 2");
    }
}

// Save-dialog tests use a temporary install from LessonsRoot, which provides root, lessons,
// library, dir and lessonsValue(). Message boxes are recorded rather than shown.
class SaveDialog : public test::LessonsRoot {
protected:
    void SetUp() override
    {
        LessonsRoot::SetUp();
        // Writes root as the InstallPath value under the suite's machine registry key before any
        // dialog is built.
        platform::registry::writeString(platform::registry::Hive::Machine, shared::kSuiteRegistryKey, "InstallPath",
                                        root);
        // Message boxes go to the recorder. Its answers queue chooses the reply to each question.
        // TearDown detaches it so later code cannot reach the member after it is destroyed.
        platform::setMessageRecorder(&messages);
        // lesson_1.xml exists on disk so that a rename can rewrite it and a delete can remove it.
        writeText(lessons + "lesson_1.xml", "<LESSON title=\"Перший урок\" num=\"1\"><CONTENT/></LESSON>");
        // The root holds two themes. The first holds the sub-theme Лінійні and then the lesson,
        // which lists its file under the lessonsValue() prefix. tocText is kept to compare toc.xml
        // byte for byte and prove that nothing was written.
        tocText = "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?><TOC>"
                  "<THEME title=\"Рівняння\"><THEMES><THEME title=\"Лінійні\"><THEMES/></THEME><LESSON file=\"" +
                  lessonsValue() +
                  "lesson_1.xml\" title=\"Перший урок\" num=\"1\"/></THEMES></THEME>"
                  "<THEME title=\"Нерівності\"><THEMES/></THEME></TOC>";
        writeText(lessons + "toc.xml", tocText);
        lesson = xml::Document::loadText("<?xml version=\"1.0\"?><LESSON title=\"Новий\"><CONTENT/></LESSON>");
        // The tree is built from toc.xml when exec runs, not here. MalformedTocClosesAtOnce relies
        // on this by rewriting toc.xml after this call. Task cases below pass "tasks/task", "TASK"
        // and 1 instead of "lesson", "LESSON" and 0.
        dialog.Setup("Бібліотека уроків вчителя", lessons, lesson, "lesson", "LESSON", 0);
    }
    void TearDown() override { platform::setMessageRecorder(nullptr); }

    QTreeWidgetItem* item(const QString& label)
    {
        // Matches the exact label anywhere in the tree. The first match is returned, or nullptr
        // when there is none.
        const QList<QTreeWidgetItem*> found = dialog.tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Runs the dialog with `steps` once it shows; its result.
    int run(std::function<void()> steps)
    {
        // steps is captured by value because the callback runs later, inside exec, once dialog 136
        // is showing.
        whenModal(QStringLiteral("136"), [steps](QDialog&) { steps(); });
        return dialog.exec();
    }

    platform::MessageRecorder messages;
    std::string tocText;
    xml::Document lesson;
    CSaveLessonDlg dialog;
};

TEST_F(SaveDialog, TreeMenusKeysAndCancel)
{
    const int result = run([&] {
        // The window title ends with the element name passed to Setup.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Збереження до бібліотеки: LESSON"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(CSaveLessonDlg::kYes))->text(), QStringLiteral("Гаразд"));
        EXPECT_EQ(static_cast<QPushButton*>(dialog.control(CSaveLessonDlg::kNo))->text(), QStringLiteral("Скасувати"));
        QTreeWidgetItem* top = dialog.tree()->topLevelItem(0);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->text(0), QStringLiteral("Бібліотека уроків вчителя"));
        // The root row cannot be edited but lesson rows can, which is what makes the rename
        // further down possible.
        EXPECT_FALSE(top->flags() & Qt::ItemIsEditable);
        // Two children means the two top-level themes. Inside the first theme the sub-theme comes
        // before the lesson, in toc.xml order.
        ASSERT_EQ(top->childCount(), 2);
        EXPECT_EQ(top->child(0)->text(0), QStringLiteral("Рівняння"));
        EXPECT_EQ(top->child(0)->child(0)->text(0), QStringLiteral("Лінійні"));
        EXPECT_EQ(top->child(0)->child(1)->text(0), QStringLiteral("Перший урок"));
        EXPECT_TRUE(top->child(0)->child(1)->flags() & Qt::ItemIsEditable);
        dialog.tree()->setCurrentItem(item(QStringLiteral("Перший урок")));
        saveShot(dialog, "coursewright_save_lesson.png");

        // The menu: two items with their texts.
        QTimer::singleShot(50, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            ASSERT_EQ(menu->actions().size(), 2);
            EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Додати тему"));
            // Each action's data carries its command id, which is compared with the dialog's
            // constants.
            EXPECT_EQ(menu->actions()[0]->data().toInt(), CSaveLessonDlg::kCmdAddNode);
            EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Видалити"));
            EXPECT_EQ(menu->actions()[1]->data().toInt(), CSaveLessonDlg::kCmdDeleteNode);
            menu->close();
        });
        dialog.ShowContextMenu(item(QStringLiteral("Нерівності")), dialog.mapToGlobal(QPoint(40, 40)));
        // Opening the menu on an item also makes it the current item.
        EXPECT_EQ(dialog.tree()->currentItem(), item(QStringLiteral("Нерівності")));

        // Enter and Esc leave it open.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(dialog.tree(), Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(static_cast<QPushButton*>(dialog.control(CSaveLessonDlg::kNo)), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Nothing was edited, so IsChanged is false and toc.xml is unchanged byte for byte.
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_EQ(readText(lessons + "toc.xml"), tocText);
}

// The window's close button cancels as 1019 does: nothing written.
TEST_F(SaveDialog, CloseButtonCancels)
{
    // The file list taken before the run shows that closing creates no file.
    const std::vector<std::string> before = testsupport::filesIn(lessons);
    const int result = run([&] {
        dialog.tree()->setCurrentItem(item(QStringLiteral("Нерівності")));
        // Closing the window with a theme selected still yields Rejected and no result path.
        dialog.close();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.GetResultPath().empty());
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_EQ(readText(lessons + "toc.xml"), tocText);
    EXPECT_EQ(testsupport::filesIn(lessons), before);
}

TEST_F(SaveDialog, AddRenameDeleteThroughTheTree)
{
    const int result = run([&] {
        // A theme under the root, then under a theme two levels down.
        dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0));
        // With the root current, OnAddNode adds "Нова тема" as its child and makes the new row
        // current.
        dialog.OnAddNode();
        ASSERT_TRUE(dialog.tree()->currentItem());
        EXPECT_EQ(dialog.tree()->currentItem()->text(0), QStringLiteral("Нова тема"));
        EXPECT_EQ(dialog.tree()->currentItem()->parent(), dialog.tree()->topLevelItem(0));
        dialog.tree()->setCurrentItem(item(QStringLiteral("Перший урок")));
        // Adding under a lesson is refused with exactly one message, and no row is added.
        dialog.OnAddNode();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "Нову тему можна додати лише до теми, а не до уроку чи задачі.");

        // A rename: the entry and its file; the root refuses.
        item(QStringLiteral("Перший урок"))->setText(0, QStringLiteral("Урок про рівняння"));
        EXPECT_EQ(xml::Document::loadFile(lessons + "lesson_1.xml").root()->attribute("title"), "Урок про рівняння");
        // OnEndLabelEdit returns false for the root, so the root's label is kept.
        EXPECT_FALSE(dialog.OnEndLabelEdit(dialog.tree()->topLevelItem(0), QStringLiteral("Корінь")));
        // An empty label is not taken, and the row can still be found by its old text.
        item(QStringLiteral("Лінійні"))->setText(0, QString());
        EXPECT_TRUE(item(QStringLiteral("Лінійні")));

        // Delete: the root refuses; Cancel keeps; OK removes entry and file.
        dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0));
        // Deleting the root is refused before any question is asked.
        dialog.OnDeleteNode();
        EXPECT_EQ(messages.messages.back().text, "Корінь дерева видалити не можна.");
        dialog.tree()->setCurrentItem(item(QStringLiteral("Урок про рівняння")));
        // The queued Cancel answers the confirmation, so the entry and its file stay.
        messages.answers = {platform::MessageAnswer::Cancel};
        dialog.OnDeleteNode();
        EXPECT_EQ(messages.messages.back().text, "Видалити цей запис разом із його файлом?");
        EXPECT_EQ(messages.messages.back().icon, platform::MessageIcon::Question);
        EXPECT_EQ(messages.messages.back().buttons, platform::MessageButtons::OkCancel);
        EXPECT_TRUE(fs::exists(lessons + "lesson_1.xml"));
        messages.answers = {platform::MessageAnswer::Ok};
        // Answered OK, both the row and lesson_1.xml are gone.
        dialog.OnDeleteNode();
        EXPECT_FALSE(item(QStringLiteral("Урок про рівняння")));
        EXPECT_FALSE(fs::exists(lessons + "lesson_1.xml"));
        dialog.tree()->setCurrentItem(item(QStringLiteral("Нерівності")));
        messages.answers = {platform::MessageAnswer::Ok};
        // A theme gets its own question. Answered OK, Нерівності is removed along with its
        // contents.
        dialog.OnDeleteNode();
        EXPECT_EQ(messages.messages.back().text, "Видалити тему разом із її вмістом?");
        // OnNo returns Rejected, yet the tree edits are already in toc.xml. IsChanged and
        // DeletedFiles still report them.
        dialog.OnNo();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(dialog.DeletedFiles(), std::vector<std::string>{lessons + "lesson_1.xml"});
    // The rewritten toc puts a newline after the declaration, the stylesheet line and the root.
    // The lesson and Нерівності are gone, and the new theme comes last under the root.
    EXPECT_EQ(readText(lessons + "toc.xml"),
              "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"../lestoc.xslt\"?>\n<TOC><THEME "
              "title=\"Рівняння\"><THEMES><THEME title=\"Лінійні\"><THEMES/></THEME></THEMES></THEME><THEME "
              "title=\"Нова тема\"><THEMES/></THEME></TOC>\n");
}

TEST_F(SaveDialog, SaveIntoATheme)
{
    // The root refuses; a theme takes the lesson under a free number.
    const int result = run([&] {
        dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0));
        // Saving into the root is refused before a number is asked, and the dialog stays open.
        dialog.OnSave();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, "У корінь дерева зберегти не можна. Виберіть тему.");
        dialog.tree()->setCurrentItem(item(QStringLiteral("Лінійні")));
        // 1 is taken: asked again with title and number.
        answerNumber(QStringLiteral("1"), {}, [] {
            whenModal(QStringLiteral("1333"), [](QDialog& dialog) {
                auto& ask = static_cast<CSNewLessonDlg&>(dialog);
                EXPECT_TRUE(ask.titleEdit()->isVisible());
                EXPECT_EQ(ask.numberLabel()->text(),
                          QStringLiteral("Урок із таким номером уже є в бібліотеці. Введіть інший номер."));
                // Number 2 is free, so the lesson is saved under it with the new title.
                ask.numberEdit()->setText(QStringLiteral("2"));
                ask.titleEdit()->setText(QStringLiteral("Лінійні рівняння"));
                ask.OnOK();
            });
        });
        // The answers are arranged first because clicking Yes runs the number questions modally
        // inside this click.
        QTest::mouseClick(static_cast<QPushButton*>(dialog.control(CSaveLessonDlg::kYes)), Qt::LeftButton);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    // The result path is the prefix "lesson", then the number 2, then ".xml", inside the lessons
    // folder.
    EXPECT_EQ(dialog.GetResultPath(), lessons + "lesson_2.xml");
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(xml::Document::loadFile(lessons + "lesson_2.xml").root()->attribute("title"), "Лінійні рівняння");
    // The new entry goes into the THEMES of the chosen theme, with the lessonsValue() prefix in
    // its file attribute.
    EXPECT_NE(readText(lessons + "toc.xml")
                  .find("<THEME title=\"Лінійні\"><THEMES><LESSON file=\"" + lessonsValue() +
                        "lesson_2.xml\" title=\"Лінійні рівняння\" num=\"2\"/></THEMES>"),
              std::string::npos);
}

// A place that takes no entry (a lesson or task, the root, nothing chosen)
// is refused before any number is asked: nothing written, toc.xml as it was,
// the dialog open for another choice.
TEST_F(SaveDialog, RefusedPlacesWriteNothingAndStayOpen)
{
    // A task library with one task, for the three cases in task mode.
    writeText(library + "tasks/task_1.xml", "<TASK title=\"Задача 1\" num=\"1\"/>");
    writeText(library + "toc.xml", "<?xml version=\"1.0\"?><TOC><THEME title=\"Задачі\"><THEMES><TASK "
                                   "file=\"modules/tessaly/libalgt/tasks/task_1.xml\" title=\"Задача 1\" "
                                   "num=\"1\"/></THEMES></THEME></TOC>");
    const std::string inEntry = "Зберегти можна лише в тему, а не в урок чи задачу. Виберіть тему.";
    const std::string inRoot = "У корінь дерева зберегти не можна. Виберіть тему.";
    const std::string none =
        "Виберіть у дереві потрібний пункт: тему, щоб зберегти в неї, або урок чи сторінку, щоб призначити їх учням.";
    // Each case gives a mode, the row to select and the one refusal the test expects.
    const struct {
        const char* what;
        bool taskMode;
        const char* selected;  // a label, "/" the root, "" nothing
        std::string told;
    } cases[] = {
        {"a lesson", false, "Перший урок", inEntry},   {"a task", true, "Задача 1", inEntry},
        {"the lessons' root", false, "/", inRoot},     {"the tasks' root", true, "/", inRoot},
        {"nothing in the lessons", false, "", none},   {"nothing in the tasks", true, "", none},
    };
    // Maps each regular file's path to its content. Comparing the map before and after catches any
    // file that was added, removed or changed.
    const auto files = [](const std::string& folder) {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                found[entry.path().string()] = readText(entry.path().string());
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Task cases work on the library folder, lesson cases on the lessons folder.
        const std::string folder = c.taskMode ? library : lessons;
        const auto before = files(folder);
        xml::Document document = xml::Document::loadText(c.taskMode ? "<TASK title=\"Задача\"><CONDITION/></TASK>"
                                                                    : "<LESSON title=\"Новий\"><CONTENT/></LESSON>");
        // Each case gets a fresh dialog, so no state carries over from the case before.
        CSaveLessonDlg save;
        save.Setup("Бібліотека", folder, document, c.taskMode ? "tasks/task" : "lesson", c.taskMode ? "TASK" : "LESSON",
                   c.taskMode ? 1 : 0);
        // The messages are cleared so that each case expects exactly one message.
        messages.messages.clear();
        // A number question would mean the place was taken: answered, so
        // the failure shows instead of waiting.
        bool asked = false;
        QTimer* number = whenModal(QStringLiteral("1333"), [&asked](QDialog& dialog) {
            asked = true;
            auto& ask = static_cast<CSNewLessonDlg&>(dialog);
            ask.numberEdit()->setText(QStringLiteral("9"));
            ask.titleEdit()->setText(QStringLiteral("Дев'ятий"));
            QTest::mouseClick(static_cast<QPushButton*>(ask.control(CLessonNumberDlg::kOk)), Qt::LeftButton);
        });
        bool openAfter = false;
        whenModal(QStringLiteral("136"), [&](QDialog&) {
            const std::string selected = c.selected;
            QTreeWidgetItem* chosen = nullptr;
            // "/" selects the root row. An empty label clears the current item and the selection,
            // so nothing is chosen.
            if (selected == "/") {
                chosen = save.tree()->topLevelItem(0);
            } else if (!selected.empty()) {
                const QList<QTreeWidgetItem*> found = save.tree()->findItems(
                    QString::fromStdString(selected), Qt::MatchExactly | Qt::MatchRecursive);
                chosen = found.isEmpty() ? nullptr : found.front();
                ASSERT_TRUE(chosen);
            }
            save.tree()->setCurrentItem(chosen);
            if (!chosen)
                save.tree()->clearSelection();
            QTest::mouseClick(static_cast<QPushButton*>(save.control(CSaveLessonDlg::kYes)), Qt::LeftButton);
            // The dialog is still visible after Yes, which shows the refusal kept it open. It is
            // then closed so that exec returns.
            openAfter = save.isVisible();
            if (save.isVisible())
                save.close();
        });
        EXPECT_EQ(save.exec(), QDialog::Rejected);
        if (!asked)
            delete number;
        EXPECT_TRUE(openAfter);
        EXPECT_FALSE(asked);
        EXPECT_TRUE(save.GetResultPath().empty());
        EXPECT_FALSE(save.IsChanged());
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, c.told);
        EXPECT_EQ(files(folder), before);
    }
}

// A library the teacher may not write (a school's install where the
// administrator gave the teachers' group no right to it): the save, a rename
// and a delete are each refused with the folder named and what to ask the
// administrator; no number is asked, nothing is written, toc.xml stays.
TEST_F(SaveDialog, AnUnwritableLibraryIsNamedAndNothingIsWritten)
{
    // The same task library as in the case before, set up for the locked-folder cases.
    writeText(library + "tasks/task_1.xml", "<TASK title=\"Задача 1\" num=\"1\"/>");
    writeText(library + "toc.xml", "<?xml version=\"1.0\"?><TOC><THEME title=\"Задачі\"><THEMES><TASK "
                                   "file=\"modules/tessaly/libalgt/tasks/task_1.xml\" title=\"Задача 1\" "
                                   "num=\"1\"/></THEMES></THEME></TOC>");
    // Writable for every user (as a school's teachers' group has it) but for
    // the folder each case locks.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    ::chmod(dir.path().c_str(), 0755);
    // Unlike the map in the test above, folders are listed too, with empty content, so a new
    // folder would also show up.
    const auto files = [](const std::string& folder) {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            found[entry.path().string()] = entry.is_regular_file() ? readText(entry.path().string()) : "";
        return found;
    };
    const struct {
        const char* what;
        bool taskMode;
        std::string locked;  // the folder made read-only
        const char* theme;
        const char* entry;
    } cases[] = {
        {"the teacher's lessons", false, lessons, "Лінійні", "Перший урок"},
        {"a task library's tasks", true, library + "tasks/", "Задачі", "Задача 1"},
        {"a task library's list", true, library, "Задачі", "Задача 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.taskMode ? library : lessons;
        ::chmod(c.locked.c_str(), 0555);
        // The expected refusal is built from the locked folder. It has to name that folder and
        // mention the administrator.
        const std::string refusal = shared::NoWriteAccessText(c.locked);
        EXPECT_NE(refusal.find("адміністратора"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.locked), std::string::npos) << refusal;
        // The snapshot is taken after the lock, so only changes made by the dialog can show up.
        const auto before = files(folder);
        xml::Document document = xml::Document::loadText(c.taskMode ? "<TASK title=\"Задача\"><CONDITION/></TASK>"
                                                                    : "<LESSON title=\"Новий\"><CONTENT/></LESSON>");
        CSaveLessonDlg save;
        save.Setup("Бібліотека", folder, document, c.taskMode ? "tasks/task" : "lesson", c.taskMode ? "TASK" : "LESSON",
                   c.taskMode ? 1 : 0);
        messages.messages.clear();
        bool asked = false;
        QTimer* number = whenModal(QStringLiteral("1333"), [&asked](QDialog& dialog) {
            asked = true;
            auto& ask = static_cast<CSNewLessonDlg&>(dialog);
            ask.numberEdit()->setText(QStringLiteral("9"));
            ask.titleEdit()->setText(QStringLiteral("Дев'ятий"));
            QTest::mouseClick(static_cast<QPushButton*>(ask.control(CLessonNumberDlg::kOk)), Qt::LeftButton);
        });
        std::vector<std::string> told;
        whenModal(QStringLiteral("136"), [&](QDialog&) {
            const auto find = [&](const char* label) {
                const QList<QTreeWidgetItem*> found =
                    save.tree()->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive);
                return found.isEmpty() ? nullptr : found.front();
            };
            // The rename, the delete and the save below all run while this AsUnprivilegedUser
            // object is alive, up to the end of the lambda.
            testsupport::AsUnprivilegedUser teacher;
            // A rename: the old label back, the refusal said.
            QTreeWidgetItem* entry = find(c.entry);
            ASSERT_TRUE(entry);
            // The rename is refused, and the row's label goes back to the old text. An empty
            // string is recorded when no message came, so a missing refusal shows as a mismatch.
            entry->setText(0, QStringLiteral("Інша назва"));
            EXPECT_EQ(entry->text(0), QString::fromUtf8(c.entry));
            told.push_back(messages.messages.empty() ? "" : messages.messages.back().text);
            // A delete, answered OK: the entry stays.
            save.tree()->setCurrentItem(entry);
            messages.answers = {platform::MessageAnswer::Ok};
            // Answered OK, the delete still leaves the entry in the tree.
            save.OnDeleteNode();
            EXPECT_TRUE(find(c.entry));
            told.push_back(messages.messages.empty() ? "" : messages.messages.back().text);
            // The save into a theme.
            save.tree()->setCurrentItem(find(c.theme));
            // The save into a theme is refused before any number question, so asked stays false.
            QTest::mouseClick(static_cast<QPushButton*>(save.control(CSaveLessonDlg::kYes)), Qt::LeftButton);
            told.push_back(messages.messages.empty() ? "" : messages.messages.back().text);
            if (save.isVisible())
                save.close();
        });
        EXPECT_EQ(save.exec(), QDialog::Rejected);
        if (!asked)
            delete number;
        EXPECT_FALSE(asked);
        EXPECT_TRUE(save.GetResultPath().empty());
        EXPECT_FALSE(save.IsChanged());
        // All three actions report the same refusal text.
        EXPECT_EQ(told, (std::vector<std::string>{refusal, refusal, refusal}));
        EXPECT_EQ(files(folder), before);
        ::chmod(c.locked.c_str(), 0777);
    }
}

TEST_F(SaveDialog, MalformedTocClosesAtOnce)
{
    // The toc has an unclosed element. No steps are arranged, because exec returns Rejected at
    // once after a single message that names the file, and the bad file is left as it was.
    writeText(lessons + "toc.xml", "<TOC><THEME>");
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Не вдалося завантажити файл " + lessons + "toc.xml.");
    EXPECT_EQ(readText(lessons + "toc.xml"), "<TOC><THEME>");
}

}  // namespace
}  // namespace coursewright
