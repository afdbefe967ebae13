/*
 * Builds and drives the pupil list: seven columns, with check boxes in columns 0 and 5 and a
 * header image on each of those two columns. Each row's item data is an index into m_lessonFiles,
 * so rows holding one index share a lesson file, while column 6 holds the lesson title. Ticks in
 * column 5 and its header box move the list between modes 1, 2 and 3. The handlers record m_nMode
 * and pass the mode on through SetFrameLessonMode. The context menu's three commands choose a
 * lesson and write it into rows unless SetLessonLocked has locked them.
 */
#include "coursewright/app/pupil_dlg.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMetaObject>
#include <QResizeEvent>

#include <algorithm>
#include <map>

#include "coursewright/app/main_frame.h"
#include "platform/text.h"
#include "shared/language.h"
#include "shared/widgets/xheader_ctrl.h"
#include "shared/widgets/xlist_ctrl.h"

namespace coursewright {

namespace {

using shared::XListAlign;

// One column's heading key for the language table, its minimum width in pixels and its alignment.
struct ColumnLayout {
    const char* key;  // null: an empty header
    int width;
    XListAlign align;
};

// Indexed by Column value: entry 0 is the unheaded check column, entry 5 the group column, entry 6
// the lesson title.
constexpr ColumnLayout kColumns[CPupilDlg::ColumnCount] = {
    {nullptr, 50, XListAlign::Left},         {"Name", 200, XListAlign::Center},
    {"Class", 100, XListAlign::Center},      {"Comp", 100, XListAlign::Center},
    {"Status", 100, XListAlign::Center},     {"GroupMode", 100, XListAlign::Left},
    {"NameLesson", 350, XListAlign::Center},
};

// Full-row select, track-select, check boxes, grid lines.
constexpr unsigned kListStyles = shared::XListStyle::FullRowSelect | shared::XListStyle::TrackSelect |
                                 shared::XListStyle::CheckBoxes | shared::XListStyle::GridLines;

// Looks a heading or menu text up by key in the shared language table and converts it to a
// QString.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

}  // namespace

CPupilDlg::CPupilDlg(CCoursewrightMainFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("CPupilDlg"));
    m_list = new shared::CXListCtrl(this);
    m_list->setObjectName(QStringLiteral("pupilList"));
    m_list->setProperty("controlId", kListId);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // QMenu::exec takes a screen position, so the viewport-relative point is mapped to global
    // coordinates first.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { OnListRClick(m_list->viewport()->mapToGlobal(point)); });
    connect(m_list, &shared::CXListCtrl::checkboxClicked, this,
            [this](int row, int column) { OnCheckboxClicked(row, column); });
    // Every toggled box reaches the group handler, which ignores all columns but 5.
    connect(m_list, &shared::CXListCtrl::checkboxToggled, this,
            [this](int row, int column) { OnGroupCheckClicked(row, column); });
    // The list reports a header click before it ticks or clears the rows.
    // Every row ticked: the first group pupil is the one before the click,
    // so the handler runs now. Otherwise it runs once the rows are cleared.
    connect(m_list, &shared::CXListCtrl::headerCheckedStateChanged, this, [this](int column, int state) {
        // Header changes reported while ApplyGroupMode ticks rows are dropped, so the handler does
        // not re-enter the mode being applied.
        if (m_applying)
            return;
        // The queued lambda captures column and state by value, so the deferred call sees this
        // notification's values.
        if (state == 2)
            OnGroupHeaderChanged(column, state);
        else
            QMetaObject::invokeMethod(
                this, [this, column, state] { OnGroupHeaderChanged(column, state); }, Qt::QueuedConnection);
    });
    OnInitDialog();
}

CPupilDlg::~CPupilDlg() = default;

bool CPupilDlg::OnInitDialog()
{
    m_list->SetExtendedStyle(kListStyles);
    const QFontMetrics metrics(m_list->GetHeaderCtrl()->font());
    for (int column = 0; column < ColumnCount; ++column) {
        const ColumnLayout& layout = kColumns[column];
        const QString heading = layout.key ? lang(layout.key) : QString();
        // A heading longer than its column (the group box's) widens it, so
        // the box's image and the whole text show.
        const bool boxed = column == ColCheck || column == ColGroup;
        // Example: a 150-pixel heading in column 5 needs 150 + 16 padding + 20 for the box image =
        // 186, widening the column from 100. The same heading in column 1 needs 166, so its 200
        // stands.
        const int needed = metrics.horizontalAdvance(heading) + 16 + (boxed ? 20 : 0);
        m_list->InsertColumn(column, heading, layout.align, std::max(layout.width, needed));
    }
    const QImage strip(QStringLiteral(":/coursewright/bitmap/%1.png").arg(kHeaderBitmapId));
    // Cuts the strip into 16-pixel images with magenta (255, 0, 255) as the transparent colour;
    // image 1 goes on the two boxed columns, image 0 on the rest.
    m_headerImages.Create(strip, 16, QColor(255, 0, 255));
    shared::CXHeaderCtrl* header = m_list->GetHeaderCtrl();
    header->SetImageList(&m_headerImages);
    for (int column = 0; column < ColumnCount; ++column)
        header->SetItemImage(column, column == ColCheck || column == ColGroup ? 1 : 0);
    for (int column = 0; column < ColumnCount; ++column)
        m_list->SetColumnAlign(column, kColumns[column].align);
    return true;
}

void CPupilDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_list) {
        // Keeps the list covering the whole pane at its new size.
        m_list->setGeometry(0, 0, event->size().width(), event->size().height());
        m_list->show();
    }
}

// ---- rows ----

int CPupilDlg::InsertPupil(int row, const std::string& text)
{
    // The boxes are set on the index InsertItem returns, and that index is also what the caller
    // gets back.
    const int inserted = m_list->InsertItem(row, QString::fromStdString(text));
    // Check boxes in columns 0 and 5 only, both clear.
    m_list->SetCheckbox(inserted, ColCheck, 0);
    m_list->SetCheckbox(inserted, ColGroup, 0);
    return inserted;
}

// The row's index into m_lessonFiles, which GetLessonFile resolves to a file.
void CPupilDlg::SetPupilData(int row, int data) { m_list->SetItemData(row, static_cast<quint32>(data)); }

int CPupilDlg::GetPupilData(int row) const { return static_cast<int>(m_list->GetItemData(row)); }

void CPupilDlg::SetPupilText(int row, int column, const std::string& text)
{
    m_list->SetItemText(row, column, QString::fromStdString(text));
}

std::string CPupilDlg::GetPupilText(int row, int column) const
{
    return m_list->GetItemText(row, column).toStdString();
}

void CPupilDlg::SetPupilCheck(int row, int column, int state) { m_list->SetCheckbox(row, column, state); }

int CPupilDlg::GetPupilCheck(int row, int column) const { return m_list->GetCheckbox(row, column); }

void CPupilDlg::SetPupilActive(int row, bool active)
{
    // Inactive rows carry the LVIS_CUT bit; the mask limits the change to that bit, so selection
    // and other states stay as they were.
    m_list->SetItemState(row, active ? 0u : shared::LVIS_CUT, shared::LVIS_CUT);
}

bool CPupilDlg::IsPupilActive(int row) const { return (m_list->GetItemState(row, shared::LVIS_CUT) & shared::LVIS_CUT) == 0; }

int CPupilDlg::GetPupilCount() const { return m_list->GetItemCount(); }

int CPupilDlg::FindPupil(const std::string& peerName) const
{
    // A linear scan; when two rows match the name, the first wins.
    for (int row = 0; row < GetPupilCount(); ++row)
        if (platform::text::equalsIgnoreCase(GetPupilText(row, ColComp), peerName))
            return row;
    return -1;
}

void CPupilDlg::EnableList(bool enable) { m_list->setEnabled(enable); }

void CPupilDlg::SetLessonLocked(bool locked)
{
    m_lessonLocked = locked;
    // Only column 5 is locked here; column 0 stays editable, and each assignment command checks
    // m_lessonLocked itself.
    m_list->SetColumnLocked(ColGroup, locked);
}

bool CPupilDlg::AnyPupilChecked() const
{
    for (int row = 0; row < GetPupilCount(); ++row)
        if (GetPupilCheck(row, ColCheck) == 1)
            return true;
    return false;
}

int CPupilDlg::FindGroupPupil() const
{
    // Scans top to bottom, so the group's lesson is always that of the topmost row ticked in
    // column 5.
    for (int row = 0; row < GetPupilCount(); ++row)
        if (GetPupilCheck(row, ColGroup) == 1)
            return row;
    return -1;
}

bool CPupilDlg::AllPupilsHaveLesson() const
{
    // An empty list counts as not every pupil having a lesson.
    if (GetPupilCount() == 0)
        return false;
    for (int row = 0; row < GetPupilCount(); ++row)
        if (GetPupilText(row, ColLesson).empty())
            return false;
    return true;
}

std::string CPupilDlg::GetLessonFile(int index) const
{
    // Negative indices and those past the end both give an empty string.
    if (index < 0 || static_cast<std::size_t>(index) >= m_lessonFiles.size())
        return {};
    return m_lessonFiles[static_cast<std::size_t>(index)];
}

// ---- modes ----

void CPupilDlg::SetMode(int mode)
{
    // Repeating the current mode does nothing; mode 3 and any other value only record the mode and
    // leave the rows as they are.
    if (mode == m_nMode)
        return;
    m_nMode = mode;
    if (mode == 1)
        ApplyGroupMode(true);
    else if (mode == 2)
        ApplyGroupMode(false);
}

void CPupilDlg::ApplyGroupMode(bool on)
{
    std::string title;
    int data = 0;
    if (on) {
        // The source is read before the loop, because the loop overwrites every row's title and
        // data, the source's included.
        const int source = FindGroupPupil();
        if (source >= 0) {
            title = GetPupilText(source, ColLesson);
            data = GetPupilData(source);
        }
    }
    // Turning on gives every row the source's title and index; with no group pupil, every row gets
    // an empty title and index 0. Turning off only clears the ticks and keeps the titles and
    // indices.
    m_applying = true;
    for (int row = 0; row < GetPupilCount(); ++row) {
        SetPupilCheck(row, ColGroup, on ? 1 : 0);
        if (on) {
            SetPupilText(row, ColLesson, title);
            SetPupilData(row, data);
        }
    }
    m_applying = false;
}

void CPupilDlg::SetFrameLessonMode(int mode)
{
    // With a frame, only the frame is told; without one, SetMode applies the mode here.
    if (m_frame)
        m_frame->SetLessonMode(mode);
    else
        SetMode(mode);
}

int CPupilDlg::OnCheckboxClicked(int /*row*/, int /*column*/) { return 5; }

int CPupilDlg::OnGroupCheckClicked(int row, int column)
{
    if (column != ColGroup)
        return -1;
    // Any tick or untick in column 5 means mode 3. Example: with only row 3 ticked, ticking row 1
    // makes FindGroupPupil return 1 itself, so the copy is a no-op; ticking row 4 instead copies
    // row 3's lesson.
    m_nMode = 3;
    if (GetPupilCheck(row, ColGroup) == 1) {
        const int source = FindGroupPupil();
        if (source >= 0) {
            SetPupilText(row, ColLesson, GetPupilText(source, ColLesson));
            SetPupilData(row, GetPupilData(source));
        }
    }
    SetFrameLessonMode(3);
    return 3;
}

int CPupilDlg::OnGroupHeaderChanged(int column, int state)
{
    if (column != ColGroup)
        return 0;
    // State 2 is the header box fully ticked, which means group mode; the rows are rewritten only
    // when the list is not already in it.
    if (state == 2) {
        if (m_nMode != 1) {
            m_nMode = 1;
            ApplyGroupMode(true);
        }
        SetFrameLessonMode(1);
    } else if (FindGroupPupil() >= 0) {
        m_nMode = 3;
        SetFrameLessonMode(3);
    } else {
        if (m_nMode != 2) {
            m_nMode = 2;
            ApplyGroupMode(false);
        }
        SetFrameLessonMode(2);
    }
    return 1;
}

// ---- context menu ----

std::unique_ptr<QMenu> CPupilDlg::CreateContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("pupilMenu"));
    // Each command id is paired with its language key; the action carries the id as its data, and
    // the map lets the rules below disable actions by id.
    const std::pair<int, const char*> items[] = {{kCmdAddLesSelPupils, "addLesSelMarkPupil"},
                                                 {kCmdAddLesCheckPupils, "addLesCheckPupils"},
                                                 {kCmdAddLessonGroupPupil, "addLesGroupPupil"}};
    std::map<int, QAction*> actions;
    for (const auto& [id, key] : items) {
        QAction* action = menu->addAction(lang(key));
        action->setData(id);
        actions[id] = action;
    }
    connect(actions[kCmdAddLesSelPupils], &QAction::triggered, this, [this] { OnAddLesSelPupils(); });
    connect(actions[kCmdAddLesCheckPupils], &QAction::triggered, this, [this] { OnAddLesCheckPupils(); });
    connect(actions[kCmdAddLessonGroupPupil], &QAction::triggered, this, [this] { OnAddLessonGroupPupil(); });

    // An item once disabled stays so.
    const auto disable = [&actions](int id) { actions[id]->setEnabled(false); };
    // Example: in mode 1 with rows but none ticked in column 0 and none selected, only the group
    // command stays enabled, because mode 1 exempts it from the no-group-pupil rule.
    if (GetPupilCount() == 0)
        for (const auto& [id, key] : items)
            disable(id);
    if (m_nMode == 1) {
        disable(kCmdAddLesSelPupils);
        disable(kCmdAddLesCheckPupils);
    }
    if (m_nMode == 2)
        disable(kCmdAddLessonGroupPupil);
    if (!AnyPupilChecked())
        disable(kCmdAddLesCheckPupils);
    if (FindGroupPupil() < 0 && m_nMode != 1)
        disable(kCmdAddLessonGroupPupil);
    bool anySelected = false;
    // Stops at the first selected row.
    for (int row = 0; row < GetPupilCount() && !anySelected; ++row)
        anySelected = m_list->GetItemState(row, shared::LVIS_SELECTED) != 0;
    if (!anySelected)
        disable(kCmdAddLesSelPupils);
    // A lesson under way keeps the lessons it was started with.
    if (m_lessonLocked)
        for (const auto& [id, key] : items)
            disable(id);
    return menu;
}

void CPupilDlg::OnListRClick(const QPoint& globalPosition)
{
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    // A null position falls back to the cursor's. exec blocks until the menu closes, and the
    // unique_ptr frees the menu on return.
    menu->exec(globalPosition.isNull() ? QCursor::pos() : globalPosition);
}

// ---- assigning lessons ----

std::optional<ChosenLesson> CPupilDlg::ChooseLesson()
{
    // A chooser set through SetLessonChooser takes precedence over the frame's dialog; with
    // neither, nothing is chosen.
    if (m_chooser)
        return m_chooser();
    if (m_frame)
        return m_frame->ChooseLesson();
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> CPupilDlg::ChooseTitleAndFile()
{
    const std::optional<ChosenLesson> lesson = ChooseLesson();
    if (!lesson)
        return std::nullopt;
    // A lesson node without a file attribute yields an empty file name.
    return std::make_pair(GetLessonTitle(lesson->node), lesson->node.attribute("file").value_or(""));
}

int CPupilDlg::AppendLessonFile(const std::string& file)
{
    // Entries are only ever appended, so an index already handed to a row stays valid.
    m_lessonFiles.push_back(file);
    return static_cast<int>(m_lessonFiles.size()) - 1;
}

void CPupilDlg::AssignOwnLesson(int row, const std::string& title, const std::string& file)
{
    // A pupil in group mode leaves the group.
    const bool leavingGroup = GetPupilCheck(row, ColGroup) == 1;
    if (leavingGroup)
        SetPupilCheck(row, ColGroup, 0);
    SetPupilText(row, ColLesson, title);
    const int data = GetPupilData(row);
    // The row's entry is replaced only when it is in the list and no other
    // row holds it: rows put in a group together, or given data 0 by group
    // mode, share one entry, and replacing it would change their lessons.
    bool own = !leavingGroup && data >= 0 && static_cast<std::size_t>(data) < m_lessonFiles.size();
    for (int other = 0; own && other < GetPupilCount(); ++other)
        own = other == row || GetPupilData(other) != data;
    if (own)
        m_lessonFiles[static_cast<std::size_t>(data)] = file;
    else
        SetPupilData(row, AppendLessonFile(file));
}

void CPupilDlg::OnAddLesSelPupils()
{
    if (m_lessonLocked)
        return;
    // Only the selection-mark row is assigned, and only if it is also selected; any other selected
    // rows are left alone.
    const int row = m_list->GetSelectionMark();
    if (GetPupilCount() == 0 || row < 0 || row >= GetPupilCount() ||
        m_list->GetItemState(row, shared::LVIS_SELECTED) == 0)
        return;
    const auto lesson = ChooseTitleAndFile();
    if (!lesson)
        return;
    AssignOwnLesson(row, lesson->first, lesson->second);
}

void CPupilDlg::OnAddLesCheckPupils()
{
    if (m_lessonLocked)
        return;
    if (GetPupilCount() == 0)
        return;
    const auto lesson = ChooseTitleAndFile();
    if (!lesson)
        return;
    const auto& [title, file] = *lesson;
    // Each ticked row goes through AssignOwnLesson in turn, so a ticked group member also leaves
    // the group.
    for (int row = 0; row < GetPupilCount(); ++row) {
        if (GetPupilCheck(row, ColCheck) == 1)
            AssignOwnLesson(row, title, file);
    }
}

void CPupilDlg::OnAddLessonGroupPupil()
{
    if (m_lessonLocked)
        return;
    if (GetPupilCount() == 0)
        return;
    const auto lesson = ChooseTitleAndFile();
    if (!lesson)
        return;
    const auto& [title, file] = *lesson;
    // Group rows keep their ticks but each gets a freshly appended entry: three group rows add
    // three entries holding the same file.
    for (int row = 0; row < GetPupilCount(); ++row) {
        if (GetPupilCheck(row, ColGroup) != 1)
            continue;
        SetPupilText(row, ColLesson, title);
        SetPupilData(row, AppendLessonFile(file));
    }
}

}  // namespace coursewright
