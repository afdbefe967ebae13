// The pupil list pane without a network: its columns and header, the mode
// rules (menu commands, a row's group box, the header's box), the context
// menu's enabling, the lesson assignment with the shared-entry mends; the
// lesson selection dialog's trees and OK rules; the model's reading of the
// tables of contents, the titles and a library page's file. Screenshots:
// coursewright_pupils_connected.png, coursewright_pupils_greyed.png,
// coursewright_pupils_group.png, coursewright_pupils_lesson.png,
// coursewright_select_lesson.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "coursewright/app/main_frame.h"
#include "coursewright/app/pupil_dlg.h"
#include "coursewright/app/select_lesson_dlg.h"
#include "shared/widgets/flat_spin_button.h"
#include "coursewright/model/lesson_choice.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/flat_tab_ctrl.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

using platform::xml::Document;

void saveShot(QWidget& widget, const char* name)
{
    widget.grab().save(QStringLiteral(COURSEWRIGHT_PNG_DIR "/") + name);
}

// A chooser that hands out the node of `file` with `title` and counts its calls.
struct FakeChooser {
    std::shared_ptr<Document> document;
    int calls = 0;
    bool cancel = false;
    std::string file = "users/l1.xml";
    std::string title = "Урок";

    std::optional<ChosenLesson> operator()()
    {
        ++calls;
        if (cancel)
            return std::nullopt;
        document = std::make_shared<Document>(Document::loadText(
            "<LESSON file=\"" + platform::xml::escape(file) + "\" title=\"" + platform::xml::escape(title) + "\"/>"));
        return ChosenLesson{document, *document->root()};
    }
};

class PupilList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
        platform::setMessageRecorder(&messages);
        frame = std::make_unique<CCoursewrightMainFrame>(std::string("/nonexistent/"));
        frame->CreatePupilPane();
        list = frame->pupilDlg();
        ASSERT_NE(list, nullptr);
        list->SetLessonChooser([this] { return chooser(); });
        list->resize(1000, 220);
    }
    void TearDown() override { platform::setMessageRecorder(nullptr); }

    // Rows named "Pc-1".., connected, with the given group boxes.
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int row = list->InsertPupil(list->GetPupilCount(), "");
            list->SetPupilData(row, -1);
            list->SetPupilText(row, CPupilDlg::ColComp, "Pc-" + std::to_string(i + 1));
        }
    }
    std::vector<int> groupBoxes() const
    {
        std::vector<int> boxes;
        for (int row = 0; row < list->GetPupilCount(); ++row)
            boxes.push_back(list->GetPupilCheck(row, CPupilDlg::ColGroup));
        return boxes;
    }
    std::vector<std::string> lessonsOfRows() const
    {
        std::vector<std::string> lessons;
        for (int row = 0; row < list->GetPupilCount(); ++row)
            lessons.push_back(list->GetLessonFile(list->GetPupilData(row)));
        return lessons;
    }
    // A click on the row's cell as the list reports it.
    void clickBox(int row, int column)
    {
        const QRect rect = list->list()->GetSubItemRect(row, column);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
        QApplication::processEvents();
    }
    void clickHeader(int column)
    {
        shared::CXHeaderCtrl* header = list->list()->GetHeaderCtrl();
        const int x = header->sectionViewportPosition(column) + 10;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    std::map<int, bool> menuStates()
    {
        std::unique_ptr<QMenu> menu = list->CreateContextMenu();
        std::map<int, bool> states;
        for (QAction* action : menu->actions())
            states[action->data().toInt()] = action->isEnabled();
        return states;
    }

    platform::MessageRecorder messages;
    std::unique_ptr<CCoursewrightMainFrame> frame;
    CPupilDlg* list = nullptr;
    FakeChooser chooser;
};

TEST_F(PupilList, ColumnsHeaderAndRowOperations)
{
    shared::CXListCtrl& view = *list->list();
    ASSERT_EQ(view.GetColumns(), 7);
    const std::vector<std::pair<QString, int>> columns = {
        {"", 50}, {"Ім'я", 200}, {"Клас", 100}, {"Комп'ютер", 100}, {"Стан", 100}, {"Груповий режим", 100},
        {"Назва уроку", 350}};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(view.model()->headerData(column, Qt::Horizontal).toString(), columns[column].first) << column;
        // The group box's heading widens its column to show whole.
        if (column == 5) {
            EXPECT_GE(view.columnWidth(column), columns[column].second);
        } else {
            EXPECT_EQ(view.columnWidth(column), columns[column].second) << column;
        }
        EXPECT_EQ(view.GetColumnAlign(column), column == 0 || column == 5 ? shared::XListAlign::Left
                                                                          : shared::XListAlign::Center);
        EXPECT_EQ(view.GetHeaderCheckedState(column), column == 0 || column == 5 ? 1 : 0) << column;
    }
    EXPECT_EQ(view.GetExtendedStyle(), 45u);
    EXPECT_EQ(view.GetHeaderCtrl()->GetImageList()->GetImageCount(), 3);

    // An empty list.
    EXPECT_EQ(list->GetPupilCount(), 0);
    EXPECT_FALSE(list->AllPupilsHaveLesson());
    EXPECT_FALSE(list->AnyPupilChecked());
    EXPECT_EQ(list->FindGroupPupil(), -1);
    EXPECT_EQ(list->GetPupilData(0), 0);
    EXPECT_EQ(list->GetPupilCheck(0, 0), -1);
    EXPECT_EQ(list->GetLessonFile(0), "");

    addRows(2);
    EXPECT_EQ(list->GetPupilData(1), -1);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColCheck), 0);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColGroup), 0);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColName), -1);
    EXPECT_TRUE(list->IsPupilActive(1));
    list->SetPupilActive(1, false);
    EXPECT_FALSE(list->IsPupilActive(1));
    EXPECT_EQ(view.GetItemState(1, shared::LVIS_CUT), shared::LVIS_CUT);
    list->SetPupilActive(1, true);
    EXPECT_TRUE(list->IsPupilActive(1));
    list->SetPupilCheck(1, CPupilDlg::ColCheck, 1);
    EXPECT_TRUE(list->AnyPupilChecked());
    list->SetPupilText(0, CPupilDlg::ColLesson, "Урок 1");
    EXPECT_FALSE(list->AllPupilsHaveLesson());
    list->SetPupilText(1, CPupilDlg::ColLesson, "Урок 2");
    EXPECT_TRUE(list->AllPupilsHaveLesson());
    list->EnableList(false);
    EXPECT_FALSE(view.isEnabled());
}

TEST_F(PupilList, ModesFromTheMenuAndTheGroupBoxes)
{
    addRows(3);
    list->SetPupilText(1, CPupilDlg::ColLesson, "Урок Б");
    list->SetPupilData(1, 0);
    frame->SetLessonMode(2);
    EXPECT_EQ(list->GetMode(), 2);

    // Ticking one group box in individual mode: selective; the only group
    // pupil keeps its own lesson.
    clickBox(1, CPupilDlg::ColGroup);
    EXPECT_EQ(frame->LessonMode(), 3);
    EXPECT_EQ(list->GetMode(), 3);
    EXPECT_EQ(list->GetPupilText(1, CPupilDlg::ColLesson), "Урок Б");
    EXPECT_EQ(list->GetPupilData(1), 0);
    // A second one takes the first group pupil's lesson.
    clickBox(2, CPupilDlg::ColGroup);
    EXPECT_EQ(list->GetPupilText(2, CPupilDlg::ColLesson), "Урок Б");
    EXPECT_EQ(list->GetPupilData(2), 0);
    EXPECT_EQ(list->OnGroupCheckClicked(2, CPupilDlg::ColName), -1);
    EXPECT_EQ(list->OnCheckboxClicked(0, 0), 5);

    // The header's box ticking every row: group mode, the first group
    // pupil's lesson everywhere.
    clickHeader(CPupilDlg::ColGroup);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(frame->LessonMode(), 1);
    EXPECT_EQ(list->GetMode(), 1);
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColLesson), "Урок Б");
    EXPECT_EQ(list->GetPupilData(0), 0);

    // One row leaving the group: selective, the others stay in it.
    clickBox(0, CPupilDlg::ColGroup);
    QApplication::processEvents();
    EXPECT_EQ(groupBoxes(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(list->list()->GetHeaderCheckedState(CPupilDlg::ColGroup), 1);
    EXPECT_EQ(frame->LessonMode(), 3);
    EXPECT_EQ(list->GetMode(), 3);
    // Ticking it again ticks every row: group mode once more.
    clickBox(0, CPupilDlg::ColGroup);
    EXPECT_EQ(list->list()->GetHeaderCheckedState(CPupilDlg::ColGroup), 2);
    EXPECT_EQ(frame->LessonMode(), 1);
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColLesson), "Урок Б");

    // Clearing it: individual mode, every lesson kept.
    clickHeader(CPupilDlg::ColGroup);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(frame->LessonMode(), 2);
    EXPECT_EQ(list->GetMode(), 2);
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColLesson), "Урок Б");

    // Group mode from the menu with nobody in group mode: no title, data 0.
    list->SetPupilText(2, CPupilDlg::ColLesson, "Інший");
    list->SetPupilData(2, 7);
    frame->SetLessonMode(1);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 1, 1}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list->GetPupilText(row, CPupilDlg::ColLesson), "") << row;
        EXPECT_EQ(list->GetPupilData(row), 0) << row;
    }
    EXPECT_FALSE(list->AllPupilsHaveLesson());
    // The same mode again changes nothing; selective keeps the boxes.
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 0);
    frame->SetLessonMode(1);
    EXPECT_EQ(list->GetPupilCheck(0, CPupilDlg::ColGroup), 0);
    frame->SetLessonMode(3);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{0, 1, 1}));
    frame->SetLessonMode(2);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(list->OnGroupHeaderChanged(CPupilDlg::ColName, 2), 0);
}

TEST_F(PupilList, ContextMenuEnabling)
{
    using M = std::map<int, bool>;
    constexpr int sel = CPupilDlg::kCmdAddLesSelPupils;
    constexpr int chk = CPupilDlg::kCmdAddLesCheckPupils;
    constexpr int grp = CPupilDlg::kCmdAddLessonGroupPupil;
    frame->SetLessonMode(3);
    EXPECT_EQ(menuStates(), (M{{sel, false}, {chk, false}, {grp, false}}));  // empty list
    {
        std::unique_ptr<QMenu> menu = list->CreateContextMenu();
        ASSERT_EQ(menu->actions().size(), 3);
        EXPECT_EQ(menu->actions()[0]->text(), "Призначити урок виділеному учневі");
        EXPECT_EQ(menu->actions()[1]->text(), "Призначити урок позначеним учням");
        EXPECT_EQ(menu->actions()[2]->text(), "Призначити урок групі");
    }
    addRows(2);
    EXPECT_EQ(menuStates(), (M{{sel, false}, {chk, false}, {grp, false}}));
    list->list()->SetItemState(0, shared::LVIS_SELECTED, shared::LVIS_SELECTED);
    EXPECT_EQ(menuStates(), (M{{sel, true}, {chk, false}, {grp, false}}));
    list->SetPupilCheck(1, CPupilDlg::ColCheck, 1);
    EXPECT_EQ(menuStates(), (M{{sel, true}, {chk, true}, {grp, false}}));
    list->SetPupilCheck(1, CPupilDlg::ColGroup, 1);
    EXPECT_EQ(menuStates(), (M{{sel, true}, {chk, true}, {grp, true}}));
    frame->SetLessonMode(2);  // clears the group boxes
    EXPECT_EQ(menuStates(), (M{{sel, true}, {chk, true}, {grp, false}}));
    frame->SetLessonMode(1);
    EXPECT_EQ(menuStates(), (M{{sel, false}, {chk, false}, {grp, true}}));
}

// While a lesson runs the teacher still ticks pupils in column 0 (for a task
// set or a request), but the group boxes, the header's group box and the
// lesson-assignment commands are locked and drawn greyed; the end unlocks
// them. Screenshot: coursewright_pupils_lesson.png.
TEST_F(PupilList, ALessonLocksTheGroupBoxesButNotTheTicks)
{
    using M = std::map<int, bool>;
    constexpr int sel = CPupilDlg::kCmdAddLesSelPupils;
    constexpr int chk = CPupilDlg::kCmdAddLesCheckPupils;
    constexpr int grp = CPupilDlg::kCmdAddLessonGroupPupil;
    addRows(3);
    for (int row = 0; row < 3; ++row) {
        list->SetPupilText(row, CPupilDlg::ColName, "Учень " + std::to_string(row + 1));
        list->SetPupilText(row, CPupilDlg::ColLesson, "Лінійне рівняння");
    }
    frame->SetLessonMode(3);
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    shared::CXListCtrl& view = *list->list();
    shared::CXHeaderCtrl& header = *view.GetHeaderCtrl();
    const QColor face = view.colours().face;
    const QColor window = view.colours().window;
    // The inside of row 2's empty group box, and the header's group box.
    const auto boxInside = [&] {
        return view.viewport()->grab().toImage().pixelColor(view.GetSubItemRect(2, CPupilDlg::ColGroup).center());
    };
    const auto headerBox = [&] {
        const QImage image = header.Render();
        const int left = header.sectionViewportPosition(CPupilDlg::ColGroup) + header.GetSpacing();
        const QSize size = header.GetImageSize();
        return image.copy(left, (image.height() - size.height()) / 2, size.width(), size.height());
    };
    ASSERT_EQ(boxInside(), window);
    const QImage headerBoxOpen = headerBox();

    frame->EnableLessonCommands(false);
    EXPECT_TRUE(list->IsLessonLocked());
    EXPECT_TRUE(view.isEnabled());
    EXPECT_TRUE(view.IsColumnLocked(CPupilDlg::ColGroup));
    EXPECT_FALSE(view.IsColumnLocked(CPupilDlg::ColCheck));
    // Column 0 answers the teacher's clicks, row by row and by its header.
    clickBox(1, CPupilDlg::ColCheck);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColCheck), 1);
    clickBox(1, CPupilDlg::ColCheck);
    EXPECT_EQ(list->GetPupilCheck(1, CPupilDlg::ColCheck), 0);
    clickHeader(CPupilDlg::ColCheck);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetPupilCheck(row, CPupilDlg::ColCheck), 1) << row;
    // The group boxes and the header's keep what the lesson started with.
    clickBox(0, CPupilDlg::ColGroup);
    clickBox(2, CPupilDlg::ColGroup);
    clickHeader(CPupilDlg::ColGroup);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(list->GetMode(), 3);
    // No assignment, though rows are ticked, selected and in the group.
    view.SetItemState(0, shared::LVIS_SELECTED, shared::LVIS_SELECTED);
    EXPECT_EQ(menuStates(), (M{{sel, false}, {chk, false}, {grp, false}}));
    const int calls = chooser.calls;
    list->OnAddLesCheckPupils();
    list->OnAddLessonGroupPupil();
    EXPECT_EQ(chooser.calls, calls);
    // Greyed: the box's inside is the face colour, the header's box faded.
    EXPECT_EQ(boxInside(), face);
    EXPECT_NE(headerBox(), headerBoxOpen);
    EXPECT_TRUE(header.IsItemGreyed(CPupilDlg::ColGroup));
    EXPECT_FALSE(header.IsItemGreyed(CPupilDlg::ColCheck));
    saveShot(*list, "coursewright_pupils_lesson.png");

    frame->EnableLessonCommands(true);
    EXPECT_FALSE(list->IsLessonLocked());
    EXPECT_EQ(boxInside(), window);
    EXPECT_EQ(headerBox(), headerBoxOpen);
    clickBox(2, CPupilDlg::ColGroup);
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(menuStates(), (M{{sel, true}, {chk, true}, {grp, true}}));
}

TEST_F(PupilList, AssignmentsKeepEveryRowsLessonItsOwn)
{
    addRows(3);
    // The selection mark's row in selective mode; cancelled: nothing.
    frame->SetLessonMode(3);
    list->list()->SetItemState(0, shared::LVIS_SELECTED, shared::LVIS_SELECTED);
    list->list()->SetSelectionMark(0);
    chooser.cancel = true;
    list->OnAddLesSelPupils();
    EXPECT_EQ(list->GetPupilData(0), -1);
    chooser.cancel = false;
    chooser.file = "a.xml";
    list->OnAddLesSelPupils();
    EXPECT_EQ(list->GetPupilText(0, CPupilDlg::ColLesson), "Урок");
    EXPECT_EQ(list->LessonFiles(), (std::vector<std::string>{"a.xml"}));
    EXPECT_EQ(list->GetPupilData(0), 0);
    // Its own entry is replaced.
    chooser.file = "b.xml";
    list->OnAddLesSelPupils();
    EXPECT_EQ(list->LessonFiles(), (std::vector<std::string>{"b.xml"}));

    // Group mode on with row 0 the first group pupil: all share entry 0;
    // group mode off leaves them sharing it. Assigning to the ticked row 2
    // gives it an entry of its own: the others keep b.xml.
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    frame->SetLessonMode(1);
    EXPECT_EQ(lessonsOfRows(), (std::vector<std::string>{"b.xml", "b.xml", "b.xml"}));
    frame->SetLessonMode(2);
    list->SetPupilCheck(2, CPupilDlg::ColCheck, 1);
    chooser.file = "c.xml";
    chooser.title = "Урок В";
    list->OnAddLesCheckPupils();
    EXPECT_EQ(lessonsOfRows(), (std::vector<std::string>{"b.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(list->GetPupilText(2, CPupilDlg::ColLesson), "Урок В");
    EXPECT_EQ(list->GetPupilText(1, CPupilDlg::ColLesson), "Урок");

    // A ticked pupil in group mode leaves the group with its own entry.
    frame->SetLessonMode(3);
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 1);
    list->SetPupilCheck(1, CPupilDlg::ColGroup, 1);
    list->SetPupilCheck(2, CPupilDlg::ColCheck, 0);
    list->SetPupilCheck(1, CPupilDlg::ColCheck, 1);
    chooser.file = "d.xml";
    list->OnAddLesCheckPupils();
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(lessonsOfRows(), (std::vector<std::string>{"b.xml", "d.xml", "c.xml"}));

    // Assigning to the group twice: a new entry each time, earlier ones kept.
    const std::size_t before = list->LessonFiles().size();
    chooser.file = "e.xml";
    list->OnAddLessonGroupPupil();
    chooser.file = "f.xml";
    list->OnAddLessonGroupPupil();
    EXPECT_EQ(list->LessonFiles().size(), before + 2);
    EXPECT_EQ(list->LessonFiles()[before], "e.xml");
    EXPECT_EQ(lessonsOfRows(), (std::vector<std::string>{"f.xml", "d.xml", "c.xml"}));
    EXPECT_EQ(groupBoxes(), (std::vector<int>{1, 0, 0}));
}

TEST_F(PupilList, DataZeroWithAnEmptyLessonFileListAppends)
{
    addRows(2);
    frame->SetLessonMode(1);  // nobody was in group mode: data 0, no files yet
    EXPECT_TRUE(list->LessonFiles().empty());
    frame->SetLessonMode(3);
    list->SetPupilCheck(0, CPupilDlg::ColGroup, 0);
    list->list()->SetItemState(0, shared::LVIS_SELECTED, shared::LVIS_SELECTED);
    list->list()->SetSelectionMark(0);
    chooser.file = "x.xml";
    list->OnAddLesSelPupils();
    EXPECT_EQ(list->LessonFiles(), (std::vector<std::string>{"x.xml"}));
    EXPECT_EQ(list->GetPupilData(0), 0);
    // Row 1 holds data 0 too (shared): its assignment appends.
    list->list()->SetItemState(0, 0, shared::LVIS_SELECTED);
    list->list()->SetItemState(1, shared::LVIS_SELECTED, shared::LVIS_SELECTED);
    list->list()->SetSelectionMark(1);
    chooser.file = "y.xml";
    list->OnAddLesSelPupils();
    EXPECT_EQ(lessonsOfRows(), (std::vector<std::string>{"x.xml", "y.xml"}));

    // Nothing happens without a selection, a mark or rows.
    list->list()->SetItemState(1, 0, shared::LVIS_SELECTED);
    const int calls = chooser.calls;
    list->OnAddLesSelPupils();
    EXPECT_EQ(chooser.calls, calls);
}

TEST_F(PupilList, Screenshots)
{
#if defined(__SANITIZE_THREAD__)
    // Qt converts a picture for PNG on its own thread pool, whose handover
    // the thread sanitizer cannot see (Qt is not instrumented): it reports
    // races inside Qt. The pictures come from the ordinary build.
    GTEST_SKIP() << "no pictures under the thread sanitizer";
#endif
    addRows(4);
    const char* names[] = {"Олена Бойко", "Тарас Шевчук", "Ірина Мельник", "Андрій Коваленко"};
    for (int row = 0; row < 4; ++row) {
        list->SetPupilText(row, CPupilDlg::ColName, names[row]);
        list->SetPupilText(row, CPupilDlg::ColClass, "7-А");
        list->SetPupilText(row, CPupilDlg::ColStatus, "Учень приєднався");
        list->SetPupilText(row, CPupilDlg::ColLesson, row % 2 ? "Лінійне рівняння" : "Формули скороченого множення");
    }
    list->SetPupilCheck(1, CPupilDlg::ColCheck, 1);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    saveShot(*list, "coursewright_pupils_connected.png");
    list->SetPupilText(2, CPupilDlg::ColStatus, "Учень від'єднався");
    list->SetPupilActive(2, false);
    saveShot(*list, "coursewright_pupils_greyed.png");
    frame->SetLessonMode(1);
    list->SetPupilText(0, CPupilDlg::ColLesson, "Урок групи");
    saveShot(*list, "coursewright_pupils_group.png");
}

// ---- the tables of contents and the selection dialog ----

const char* kLessonToc =
    "<TOC><THEME title=\"Алгебра\"><THEMES><THEME title=\"Рівняння\"><THEMES><LESSON file=\"u/l3.xml\" "
    "title=\"Третій\"/></THEMES></THEME><LESSON file=\"u/l2.xml\" title=\"Другий\"/></THEMES></THEME>"
    "<LESSON file=\"u/l1.xml\" title=\"Перший\"><TITLE>Заголовок &amp; більше</TITLE></LESSON>"
    "<THEME title=\"Порожня\"/></TOC>";
const char* kLibraryToc =
    "<TOC><CONSPECT file=\"ch1\"><TITLE>Вирази &amp; формули</TITLE><CONSPECT file=\"p1\"><TITLE>Перша</TITLE>"
    "</CONSPECT><CONSPECT file=\"p2\"><TITLE>Друга</TITLE></CONSPECT></CONSPECT><CONSPECT><TITLE>Без файлу"
    "</TITLE><CONSPECT file=\"p3\"><TITLE>Третя</TITLE></CONSPECT></CONSPECT></TOC>";

std::vector<std::string> flatten(const TocTreeItem& item, const std::string& indent = "")
{
    std::vector<std::string> lines{indent + item.text + " [" + std::to_string(item.image) + "]"};
    for (const TocTreeItem& child : item.children)
        for (std::string& line : flatten(child, indent + "  "))
            lines.push_back(std::move(line));
    return lines;
}

TEST(LessonChoice, TreesTitlesAndLibraryFiles)
{
    const Document lessons = Document::loadText(kLessonToc);
    EXPECT_EQ(flatten(ReadLessonTree(lessons, "Уроки")),
              (std::vector<std::string>{"Уроки [0]", "  Алгебра [0]", "    Рівняння [0]", "      Третій [1]",
                                        "    Другий [1]", "  Порожня [0]", "  Перший [1]"}));
    const Document library = Document::loadText(kLibraryToc);
    EXPECT_EQ(flatten(ReadLibraryTree(library, "Бібліотека")),
              (std::vector<std::string>{"Бібліотека [0]", "  Вирази & формули [0]", "    Перша [1]",
                                        "    Друга [1]", "  Без файлу [0]", "    Третя [1]"}));
    EXPECT_EQ(flatten(ReadLibraryTree(Document::loadText("<TOC/>"), "Б")), (std::vector<std::string>{"Б [1]"}));

    // Titles: the TITLE child before the attribute.
    const TocTreeItem tree = ReadLessonTree(lessons, "Уроки");
    EXPECT_EQ(GetLessonTitle(*tree.children[2].node), "Заголовок & більше");
    EXPECT_EQ(GetLessonTitle(*tree.children[0].children[1].node), "Другий");

    // A page's file under the library folder; one whose chapter has no file
    // is refused and left as it is.
    const TocTreeItem pages = ReadLibraryTree(library, "Б");
    const platform::xml::Node page = *pages.children[0].children[1].node;
    EXPECT_TRUE(RewriteLibraryPageFile(page, "modules/tessaly/lang/ua/libofsa/"));
    EXPECT_EQ(page.attribute("file"), "modules/tessaly/lang/ua/libofsa/doc/ch1_data/p2.xml");
    const platform::xml::Node orphan = *pages.children[1].children[0].node;
    EXPECT_FALSE(RewriteLibraryPageFile(orphan, "lib/"));
    EXPECT_EQ(orphan.attribute("file"), "p3");
    const platform::xml::Node top = *pages.children[0].node;
    EXPECT_FALSE(RewriteLibraryPageFile(top, "lib/"));  // the document element has no file
}

class SelectLesson : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
        platform::setMessageRecorder(&messages);
    }
    void TearDown() override { platform::setMessageRecorder(nullptr); }

    std::unique_ptr<CSelectLessonDlg> dialog(const char* library = kLibraryToc)
    {
        auto dlg = std::make_unique<CSelectLessonDlg>();
        dlg->SetSources("Уроки вчителя", "LESSON", std::make_shared<Document>(Document::loadText(kLessonToc)),
                        "Бібліотека", "CONSPECT", std::make_shared<Document>(Document::loadText(library)));
        dlg->OnInitDialog();
        return dlg;
    }
    // Selects the item at the path of child indexes under the root.
    static void select(QTreeWidget* tree, std::vector<int> path)
    {
        QTreeWidgetItem* item = tree->topLevelItem(0);
        for (int index : path)
            item = item->child(index);
        tree->setCurrentItem(item);
    }

    platform::MessageRecorder messages;
};

TEST_F(SelectLesson, OkChoosesPagesAndLessonsOnly)
{
    struct Case {
        int tab;
        std::vector<int> path;
        bool selectNothing;
        int result;            // -1: the dialog stays
        const char* node;      // the chosen node's title or file, "" for none
        bool themeMessage;
    };
    const Case cases[] = {
        {0, {}, true, -1, "", false},                      // nothing selected: nothing happens
        {0, {0}, false, -1, "", true},                     // a chapter with pages
        {0, {0, 1}, false, QDialog::Accepted, "p2", false},  // a page
        {1, {}, true, -1, "", false},
        {1, {}, false, QDialog::Rejected, "", false},      // the lessons root: as cancelled
        {1, {0}, false, -1, "", true},                     // a theme
        {1, {0, 0, 0}, false, QDialog::Accepted, "u/l3.xml", false},
        {1, {2}, false, QDialog::Accepted, "u/l1.xml", false},  // directly under the root, after the themes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " depth " << c.path.size());
        messages.messages.clear();
        std::unique_ptr<CSelectLessonDlg> dlg = dialog();
        dlg->tab()->SetCurSel(c.tab);
        dlg->OnSelChangeTab(c.tab);
        QTreeWidget* tree = c.tab == 0 ? dlg->libraryTree() : dlg->lessonTree();
        EXPECT_EQ(dlg->lessonTree()->isVisibleTo(dlg.get()), c.tab == 1);
        if (!c.selectNothing)
            select(tree, c.path);
        dlg->setResult(-1);
        dlg->OnOK();
        EXPECT_EQ(dlg->result(), c.result);
        ASSERT_EQ(messages.messages.size(), c.themeMessage ? 1u : 0u);
        if (c.themeMessage) {
            EXPECT_EQ(messages.messages[0].text, shared::GetLangString("erSelectTheme"));
        }
        const std::optional<ChosenLesson> chosen = dlg->GetSelectedNode();
        EXPECT_EQ(chosen ? chosen->node.attribute("file").value_or("") : "", c.node);
    }

    // An empty library: its root is a page and gives OK without a node.
    std::unique_ptr<CSelectLessonDlg> dlg = dialog("<TOC/>");
    select(dlg->libraryTree(), {});
    dlg->OnOK();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->GetSelectedNode());
}

TEST_F(SelectLesson, FaceAndScreenshot)
{
    std::unique_ptr<CSelectLessonDlg> dlg = dialog();
    EXPECT_EQ(dlg->windowTitle(), "Вибір уроку");
    EXPECT_EQ(dlg->okButton()->text(), "Гаразд");
    EXPECT_EQ(dlg->cancelButton()->text(), "Скасувати");
    EXPECT_EQ(dlg->tab()->GetItemText(0), "Бібліотека опорних конспектів");
    EXPECT_EQ(dlg->tab()->GetItemText(1), "Бібліотека уроків вчителя");
    EXPECT_EQ(dlg->tab()->GetDrawMode(), 2);
    EXPECT_EQ(shared::GetFlatTabStyleFlags(), 14u);
    {
        // At its first size both libraries' captions show, without scroll arrows.
        std::unique_ptr<CSelectLessonDlg> first = dialog();
        first->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
        EXPECT_TRUE(first->tab()->spinButton()->isHidden());
    }
    dlg->resize(500, 400);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_EQ(dlg->tab()->geometry(), QRect(10, 10, 480, 350));
    EXPECT_EQ(dlg->libraryTree()->geometry(), dlg->tab()->GetPageRect());
    dlg->libraryTree()->expandAll();
    saveShot(*dlg, "coursewright_select_lesson.png");
    dlg->tab()->SetCurSel(1);
    dlg->OnSelChangeTab(1);
    dlg->lessonTree()->expandAll();
    saveShot(*dlg, "coursewright_select_lessons_tab.png");
}

// ChooseLesson over a teacher's folder: a table of contents that does not
// load says "erLoadFile" with its path; a page's file comes back relative to
// the install root.
TEST(ChooseLesson, TablesOfContentsAndThePageRewrite)
{
    ASSERT_TRUE(shared::LoadLanguageFile(COURSEWRIGHT_LNG));
    platform::MessageRecorder messages;
    platform::setMessageRecorder(&messages);
    testsupport::TempDir root;
    const shared::CSettings& settings = shared::CSettings::Instance();
    settings.SetUser("Математика", "Олена");
    const LessonSources sources = LessonSourcePaths(root.path());
    CCoursewrightMainFrame frame(root.path());
    EXPECT_FALSE(frame.ChooseLesson());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(sources.lessonToc), std::string::npos);
    EXPECT_NE(messages.messages[0].text.find("Не вдалося завантажити файл"), std::string::npos);

    std::filesystem::create_directories(std::filesystem::path(sources.lessonToc).parent_path());
    std::ofstream(sources.lessonToc) << kLessonToc;
    EXPECT_FALSE(frame.ChooseLesson());
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[1].text.find(sources.libraryToc), std::string::npos);

    std::filesystem::create_directories(std::filesystem::path(sources.libraryToc).parent_path());
    std::ofstream(sources.libraryToc) << kLibraryToc;
    // The dialog answered by a timer: a page, then the orphan page.
    for (const auto& [path, expected] : std::vector<std::pair<std::vector<int>, std::string>>{
             {{0, 0}, sources.libraryFolder + "doc/ch1_data/p1.xml"}, {{1, 0}, ""}}) {
        QTimer::singleShot(0, [path = path] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            auto* tree = dlg->findChild<QTreeWidget*>(QStringLiteral("libraryTree"));
            QTreeWidgetItem* item = tree->topLevelItem(0);
            for (int index : path)
                item = item->child(index);
            tree->setCurrentItem(item);
            dlg->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        const std::optional<ChosenLesson> chosen = frame.ChooseLesson();
        EXPECT_EQ(chosen ? chosen->node.attribute("file").value_or("") : "", expected);
        if (chosen) {
            EXPECT_EQ(GetLessonTitle(chosen->node), "Перша");
        }
    }
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_NE(messages.messages[2].text.find(sources.libraryToc), std::string::npos);
    platform::setMessageRecorder(nullptr);
}

}  // namespace
}  // namespace coursewright
