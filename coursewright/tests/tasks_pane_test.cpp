// The tasks pane over a teacher's tasksdata.xml and the two task-set
// dialogs, without the frame; screenshots coursewright_tasks_pane.png,
// coursewright_task_name.png and coursewright_select_theme.png in the build
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <filesystem>

#include "coursewright/app/task_dialogs.h"
#include "coursewright/app/tasks_dlg.h"
#include "platform/message_box.h"
#include "shared/language.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;

struct TasksPaneTest : ::testing::Test {
    testsupport::TempDir dir;
    platform::MessageRecorder recorder;
    // dir is declared before path so the TempDir exists when path is built from dir.path(); the
    // two are joined with no separator, and the pane, given dir.path() alone, must reach this same
    // string through GetTasksDataPath.
    std::string path = dir.path() + "tasksdata.xml";

    TasksPaneTest()
    {
        // The language file is loaded before any pane or dialog is built, so headings, menu items
        // and messages come out in the language these tests compare against.
        shared::LoadLanguageFile(COURSEWRIGHT_LNG);
        // Message boxes go to the recorder, which logs each one and answers from recorder.answers,
        // so a test never blocks on a dialog; the destructor unhooks it because the recorder dies
        // with the fixture.
        platform::setMessageRecorder(&recorder);
        // Tasks 3 and 2 are written out of id order so the tests can tell file order from sorting;
        // task 2's jobsCount is the text "01", not "1".
        dir.write("tasksdata.xml",
                  "<?xml version=\"1.0\"?><TASKS><TASK id=\"1\" file=\"linear.xml\" taskNum=\"1\" jobsCount=\"1\"/>"
                  "<TASK id=\"3\" file=\"linear.xml\" taskNum=\"3\" jobsCount=\"4\"/>"
                  "<TASK id=\"2\" file=\"quadratic.xml\" taskNum=\"2\" jobsCount=\"01\"/></TASKS>");
    }
    ~TasksPaneTest() override { platform::setMessageRecorder(nullptr); }

    // Reads the column-0 check box of each row, top to bottom, so a whole check state compares as
    // one vector.
    static std::vector<int> checks(const CTasksDlg& pane)
    {
        std::vector<int> out;
        for (int row = 0; row < pane.list()->GetItemCount(); ++row)
            out.push_back(pane.list()->GetCheckbox(row, 0));
        return out;
    }
    // Takes ids from the pane's own rows; set beside fileIds, it shows whether the list and the
    // file on disk agree.
    static std::vector<std::string> ids(const CTasksDlg& pane)
    {
        std::vector<std::string> out;
        for (const TaskListRow& row : pane.Rows())
            out.push_back(row.id);
        return out;
    }
    // A fresh document loads the file again, so this sees what was written to disk rather than
    // what the pane holds in memory.
    std::vector<std::string> fileIds() const
    {
        CTasksDocument document;
        document.Load(path);
        std::vector<std::string> out;
        for (const TaskListRow& row : document.Rows())
            out.push_back(row.id);
        return out;
    }
    // Fires the context-menu action whose data is the command id, as a user choosing it would; if
    // none matches, FAIL ends the test with the id.
    static void trigger(CTasksDlg& pane, int id)
    {
        for (QAction* action : pane.contextMenu()->actions())
            if (action->data().toInt() == id)
                return action->trigger();
        FAIL() << "no command " << id;
    }
};

// With no task yet, each heading reads whole: its column opens as wide as the
// heading's text in the header's font (the first beside its check box).
TEST_F(TasksPaneTest, HeadingsReadWholeWithoutAnyTask)
{
    // Rewritten before the pane is built, so the pane opens on a file with no TASK elements.
    dir.write("tasksdata.xml", "<?xml version=\"1.0\"?><TASKS/>");
    CTasksDlg pane(dir.path());
    pane.resize(420, 180);
    pane.show();
    const shared::CXListCtrl& list = *pane.list();
    ASSERT_EQ(list.GetItemCount(), 0);
    const QFontMetrics header(list.GetHeaderCtrl()->font());
    for (int column = 0; column < list.GetColumns(); ++column) {
        const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
        // The margin is 28 pixels for column 0, where the check box sits, and 8 for the rest: a
        // heading 100 pixels wide needs column 0 at 128 or more, any other column at 108.
        EXPECT_GE(list.columnWidth(column), header.horizontalAdvance(heading) + (column ? 8 : 28))
            << heading.toStdString();
    }
    pane.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/tasks_pane_empty.png"));

    // A column the user narrows: its heading reads whole in a tool tip; a
    // heading shown whole has none.
    shared::CXHeaderCtrl* headings = list.GetHeaderCtrl();
    // Hides any earlier tip, sends a tool-tip event 4 pixels inside the section's left edge at
    // half the header's height, and returns the text shown or an empty string.
    const auto tipAt = [&](int column) {
        QToolTip::hideText();
        const QPoint at(headings->sectionViewportPosition(column) + 4, headings->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, headings->viewport()->mapToGlobal(at));
        QApplication::sendEvent(headings->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1), QString());
    // 30 pixels is narrower than this heading's text, so the heading no longer reads whole.
    headings->resizeSection(1, 30);
    EXPECT_EQ(tipAt(1), QStringLiteral("Кількість підзадач"));
    // Hidden so the tip cannot carry over into a later test.
    QToolTip::hideText();
}

TEST_F(TasksPaneTest, ShowsTheFileWithItsColumnsAndMenu)
{
    CTasksDlg pane(dir.path());
    pane.resize(420, 180);
    pane.show();
    const shared::CXListCtrl& list = *pane.list();
    ASSERT_EQ(list.GetColumns(), 4);
    const char* headings[] = {"Номер задачі", "Кількість підзадач", "Файл", "Ідентіфікатор"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString().toStdString(), headings[column]);
        // 50 pixels at first, then as wide as the heading and the texts need.
        EXPECT_GE(list.columnWidth(column), 50);
        EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(QString::fromUtf8(headings[column])));
        EXPECT_EQ(list.GetColumnAlign(column), shared::XListAlign::Left);
    }
    EXPECT_EQ(list.GetExtendedStyle(),
              shared::XListStyle::GridLines | shared::XListStyle::CheckBoxes | shared::XListStyle::FullRowSelect);
    EXPECT_EQ(list.objectName(), "1013");
    // The list fills the whole pane with no border.
    EXPECT_EQ(list.geometry(), pane.rect());
    ASSERT_EQ(list.GetItemCount(), 3);
    // Row 1 holds task 3 because rows keep the file's order; column 3 repeats the id.
    EXPECT_EQ(list.GetItemText(1, 0), "3");
    EXPECT_EQ(list.GetItemText(1, 1), "4");
    EXPECT_EQ(list.GetItemText(1, 2), "linear.xml");
    EXPECT_EQ(list.GetItemText(1, 3), "3");
    // Only row 0, whose jobsCount reads "1", gets 1; rows with "4" and "01" both get 2, so "01" is
    // not taken as one job.
    EXPECT_EQ(list.GetItemData(0), 1u);
    EXPECT_EQ(list.GetItemData(1), 2u);
    EXPECT_EQ(list.GetItemData(2), 2u);
    // Every row starts unchecked, whatever the file holds.
    EXPECT_EQ(checks(pane), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pane.GetTasksDataPath(), path);

    // Separators become "-" and every other item reads as its text plus its command id, so the
    // order and the grouping are checked together.
    std::vector<std::string> menu;
    for (QAction* action : pane.contextMenu()->actions())
        menu.push_back(action->isSeparator() ? "-" : action->text().toStdString() + " " +
                                                         std::to_string(action->data().toInt()));
    EXPECT_EQ(menu, (std::vector<std::string>{"Інвертувати виділення 32877", "Виділити всі 32878",
                                              "Зняти виділення 32879", "-", "Видалити виділенні 32884",
                                              "Видалити всі 32885", "-", "Відіслати задачі учням 32876"}));

    // Rows 0 and 2 are ticked only so the screenshot shows checked boxes.
    pane.list()->SetCheckbox(0, 0, 1);
    pane.list()->SetCheckbox(2, 0, 1);
    ASSERT_TRUE(pane.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_tasks_pane.png")));
    ASSERT_TRUE(pane.contextMenu()->grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_tasks_menu.png")));
}

TEST_F(TasksPaneTest, InvertTickAllClearAndTheCountsReadTheRowData)
{
    CTasksDlg pane(dir.path());
    pane.list()->SetCheckbox(0, 0, 1);
    pane.list()->SetCheckbox(2, 0, 1);
    EXPECT_EQ(pane.CountCheckedTasks(), 2);
    // "01" is not a single-job task: only row 0 counts.
    EXPECT_EQ(pane.CountCheckedSingleJobTasks(), 1);
    // Inverting {1, 0, 1} gives {0, 1, 0}.
    trigger(pane, CTasksDlg::kCmdInvertSelection);
    EXPECT_EQ(checks(pane), (std::vector<int>{0, 1, 0}));
    trigger(pane, CTasksDlg::kCmdSelectAll);
    EXPECT_EQ(checks(pane), (std::vector<int>{1, 1, 1}));
    trigger(pane, CTasksDlg::kCmdClearSelection);
    EXPECT_EQ(checks(pane), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pane.CountCheckedTasks(), 0);
    int sent = 0;
    // The send command only calls the handler set here; with no tasks checked it still runs once
    // and shows no message.
    pane.SetSendHandler([&] { ++sent; });
    trigger(pane, CTasksDlg::kCmdSendTasks);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(TasksPaneTest, DeletingAsksAndKeepsListAndFileInStep)
{
    CTasksDlg pane(dir.path());
    // The added task is appended after the three loaded ones, in both the file and the list.
    pane.AddTask("9", "systems.xml", "9", 2);
    EXPECT_EQ(fileIds(), (std::vector<std::string>{"1", "3", "2", "9"}));
    EXPECT_EQ(ids(pane), fileIds());

    pane.list()->SetCheckbox(0, 0, 1);
    pane.list()->SetCheckbox(1, 0, 1);
    pane.list()->SetCheckbox(3, 0, 1);
    // The first answer is No: the question is still recorded as messages[0], but all four rows
    // stay.
    recorder.answers = {platform::MessageAnswer::No};
    trigger(pane, CTasksDlg::kCmdDeleteSelected);
    EXPECT_EQ(ids(pane).size(), 4u);
    recorder.answers = {platform::MessageAnswer::Yes};
    // Rows 0, 1 and 3 hold ids 1, 3 and 9, so only task 2 is left.
    trigger(pane, CTasksDlg::kCmdDeleteSelected);
    EXPECT_EQ(ids(pane), (std::vector<std::string>{"2"}));
    EXPECT_EQ(fileIds(), ids(pane));
    // One question per delete attempt, and no other message.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].text, "Видалити виділенні задачі?");
    EXPECT_EQ(recorder.messages[1].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(recorder.messages[1].icon, platform::MessageIcon::Question);

    recorder.answers = {platform::MessageAnswer::Yes};
    trigger(pane, CTasksDlg::kCmdDeleteAll);
    EXPECT_EQ(recorder.messages.back().text, "Видалити всі задачі?");
    EXPECT_EQ(pane.list()->GetItemCount(), 0);
    // After deleting all, the file is rewritten to exactly these bytes, tabs included, with an
    // empty TASKS element.
    EXPECT_EQ(testsupport::readFile(path), "<?xml version=\"1.0\"?>\t\t\t\t\t\t\t\t\t\t  <TASKS></TASKS>");

    // The same task twice: two rows, two elements.
    pane.AddTask("5", "linear.xml", "5", 1);
    pane.AddTask("5", "linear.xml", "5", 1);
    EXPECT_EQ(fileIds(), (std::vector<std::string>{"5", "5"}));
    EXPECT_EQ(ids(pane), fileIds());
}

TEST_F(TasksPaneTest, AFileThatCannotBeWrittenSaysDeletingFailed)
{
    CTasksDlg pane(dir.path());
    // A folder stands where the file was: it cannot be replaced.
    fs::remove(path);
    fs::create_directory(path);
    // Answers are given in order: Yes to the delete-selected question, Ok to its error, Yes to the
    // delete-all question; the fourth message is the second error.
    recorder.answers = {platform::MessageAnswer::Yes, platform::MessageAnswer::Ok, platform::MessageAnswer::Yes};
    pane.list()->SetCheckbox(0, 0, 1);
    trigger(pane, CTasksDlg::kCmdDeleteSelected);
    trigger(pane, CTasksDlg::kCmdDeleteAll);
    ASSERT_EQ(recorder.messages.size(), 4u);
    EXPECT_EQ(recorder.messages[1].text, "Помилка видалення");
    EXPECT_EQ(recorder.messages[3].text, "Помилка видалення");
    // Deleting all failed: the rows stay.
    EXPECT_EQ(pane.list()->GetItemCount(), 2);
    // Neither delete replaced the folder with a file.
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(TasksPaneTest, AMissingOrBrokenFileLeavesTheListEmptyWithoutAMessage)
{
    // A truncated document that does not parse.
    dir.write("tasksdata.xml", "<TASKS><TASK");
    CTasksDlg broken(dir.path());
    EXPECT_EQ(broken.list()->GetItemCount(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    // A file that cannot be read is never replaced: adding says so.
    broken.AddTask("1", "a.xml", "1", 1);
    EXPECT_EQ(broken.list()->GetItemCount(), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Не вдалося завантажити файл " + path + ".");
    // The broken bytes are left exactly as they were.
    EXPECT_EQ(testsupport::readFile(path), "<TASKS><TASK");

    // With no file at all, AddTask creates one holding just the new task and shows no further
    // message.
    fs::remove(path);
    CTasksDlg missing(dir.path());
    EXPECT_EQ(missing.list()->GetItemCount(), 0);
    missing.AddTask("1", "a.xml", "1", 1);
    EXPECT_EQ(missing.list()->GetItemCount(), 1);
    EXPECT_EQ(fileIds(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(TasksPaneTest, ATaskLackingAColumnIsListedEmptyAndTheFillingErrorShown)
{
    // The middle task has no file attribute.
    dir.write("tasksdata.xml",
              "<?xml version=\"1.0\"?><TASKS><TASK id=\"1\" file=\"linear.xml\" taskNum=\"1\" jobsCount=\"1\"/>"
              "<TASK id=\"4\" taskNum=\"4\" jobsCount=\"2\"/>"
              "<TASK id=\"2\" file=\"quadratic.xml\" taskNum=\"2\" jobsCount=\"3\"/></TASKS>");
    CTasksDlg pane(dir.path());
    // One message covers the whole filling, not one per broken row.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Помилка при заповненні списку задач");
    ASSERT_EQ(pane.list()->GetItemCount(), 3);
    EXPECT_EQ(pane.list()->GetItemText(1, 0), "4");
    EXPECT_EQ(pane.list()->GetItemText(1, 2), "");
    EXPECT_EQ(pane.list()->GetItemText(2, 3), "2");
    // The rows keep their places: deleting the one below it deletes task 2.
    pane.list()->SetCheckbox(2, 0, 1);
    recorder.answers = {platform::MessageAnswer::Yes};
    trigger(pane, CTasksDlg::kCmdDeleteSelected);
    EXPECT_EQ(fileIds(), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(ids(pane), fileIds());
}

TEST_F(TasksPaneTest, TheNameDialogShowsAndReturnsTheName)
{
    CTaskNameDlg dialog;
    // SetName fills the edit; GetName reads the edit's current text, so a change the user types
    // after SetName is what comes back.
    dialog.SetName("Нова тема");
    EXPECT_EQ(dialog.windowTitle(), "Задачі учням");
    EXPECT_EQ(dialog.edit()->objectName(), "1022");
    EXPECT_EQ(dialog.edit()->text(), "Нова тема");
    dialog.edit()->setText(QStringLiteral("Дроби, 7-Б"));
    EXPECT_EQ(dialog.GetName(), "Дроби, 7-Б");
    std::vector<std::string> buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons.push_back(button->text().toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Так", "Ні"}));
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Введіть назву:");
    dialog.show();
    ASSERT_TRUE(dialog.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_task_name.png")));
}

TEST_F(TasksPaneTest, TheThemeDialogListsTheSetNamesSorted)
{
    // The themes file has a name given twice and quotes written as entities.
    dir.write("themes.xml", "<?xml version=\"1.0\"?><Themes><Task ID=\"5\" name=\"Рівняння\"/>"
                            "<Task ID=\"6\" name=\"Дроби &quot;прості&quot;\"/><Task ID=\"7\" name=\"Рівняння\"/></Themes>");
    SelectThemeDLG dialog(dir.path() + "themes.xml");
    EXPECT_EQ(dialog.windowTitle(), "Виберіть тему для отримання");
    EXPECT_EQ(dialog.list()->objectName(), "1023");
    std::vector<std::string> names;
    for (int i = 0; i < dialog.list()->count(); ++i)
        names.push_back(dialog.list()->item(i)->text().toStdString());
    // Names are sorted, duplicates are kept, and the entities are decoded to plain quotes.
    EXPECT_EQ(names, (std::vector<std::string>{"Дроби \"прості\"", "Рівняння", "Рівняння"}));
    dialog.show();
    // A row is made current before accept, because selected() returns the current row's text.
    dialog.list()->setCurrentRow(0);
    ASSERT_TRUE(dialog.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/coursewright_select_theme.png")));
    dialog.accept();
    EXPECT_EQ(dialog.selected(), "Дроби \"прості\"");

    SelectThemeDLG none(dir.path() + "themes.xml");
    // Accepted with no current row, the selection is empty.
    none.accept();
    EXPECT_EQ(none.selected(), "");
    // A file that does not exist leaves the list empty.
    SelectThemeDLG missing(dir.path() + "nothing.xml");
    EXPECT_EQ(missing.list()->count(), 0);
}

}  // namespace
}  // namespace coursewright
