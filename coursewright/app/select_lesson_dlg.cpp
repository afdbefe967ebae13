/*
 * Lets the teacher pick either a page from a library document or a lesson from a lessons document,
 * each shown as a tree on its own tab of a CColorTabCtrl. SetSources stores the documents. The
 * first exec runs OnInitDialog, which reads each document into a TocTreeItem record tree held in
 * the dialog and mirrors it into a QTreeWidget whose items carry raw pointers to those records.
 * OnOK checks the selected record on the visible tab and keeps its node together with the document
 * it came from, which GetSelectedNode hands out.
 */
#include "coursewright/app/select_lesson_dlg.h"

#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "coursewright/app/coursewright_app.h"
#include "shared/language.h"
#include "shared/settings.h"
#include "shared/widgets/flat_tab_ctrl.h"

namespace coursewright {

namespace {

// Holds the address of the item's TocTreeItem as a quintptr; the record must stay where it is
// while the tree shows it.
constexpr int kRecordRole = Qt::UserRole + 1;

QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

QColor themeColour(int index)
{
    const shared::Rgb rgb = shared::GetThemeColor(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QTreeWidget* makeTree(QWidget* parent, int id)
{
    auto* tree = new QTreeWidget(parent);
    // Only the library id gets the libraryTree name; any other id is named lessonTree.
    tree->setObjectName(id == CSelectLessonDlg::kLibraryTreeId ? QStringLiteral("libraryTree")
                                                               : QStringLiteral("lessonTree"));
    tree->setProperty("controlId", id);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);  // buttons and lines at the root
    tree->setIconSize(QSize(16, 16));
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, themeColour(0));
    tree->setPalette(palette);
    return tree;
}

// kTocImageTheme shows the theme icon; every other image shows the page icon.
QIcon treeIcon(int image)
{
    return QIcon(QStringLiteral(":/coursewright/icon/%1.png")
                     .arg(image == kTocImageTheme ? CSelectLessonDlg::kThemeIconId : CSelectLessonDlg::kPageIconId));
}

// Mirrors record's children depth first under parent. The stored pointers point into record
// itself, so the record tree must not be copied away or changed while the widget shows it;
// FillTree is called only with the member records.
void addItems(QTreeWidgetItem* parent, const TocTreeItem& record)
{
    for (const TocTreeItem& child : record.children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(child.text)));
        item->setIcon(0, treeIcon(child.image));
        item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(&child)));
        addItems(item, child);
    }
}

}  // namespace

CSelectLessonDlg::CSelectLessonDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSelectLessonDlg"));
    resize(420, 460);
    OnCreate();
}

CSelectLessonDlg::~CSelectLessonDlg() = default;

void CSelectLessonDlg::OnCreate()
{
    shared::SetFlatTabStyleFlags(true, 14);
    m_pTab = new shared::CColorTabCtrl(this);
    m_pTab->setObjectName(QStringLiteral("lessonTabs"));
    // The tab control fills the dialog except for a 10-pixel margin and a strip at the bottom for
    // the buttons; layoutChildren repeats this on each resize.
    m_pTab->Create(0x10000000 | 0x02000000, QRect(10, 10, width() - 20, height() - 50), this, kTabId);
    // Tab 0 is the library and tab 1 the lessons; OnSelChangeTab and OnOK rely on this order.
    m_pTab->InsertItem(0, lang("BOC"));
    m_pTab->InsertItem(1, lang("BUV"));
    m_pTab->SetDrawMode(2);
    m_pTab->SetBkColor(themeColour(1));
    connect(m_pTab, &shared::CFlatTabCtrl::selChange, this, [this](int tab) { OnSelChangeTab(tab); });

    m_libraryTree = makeTree(m_pTab, kLibraryTreeId);
    m_lessonTree = makeTree(m_pTab, kLessonTreeId);

    // The dialog's own background, theme colour 1.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, themeColour(1));
    setPalette(palette);
    setAutoFillBackground(true);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Wide enough for both tab captions, so neither library is hidden
    // behind the row's scroll arrows.
    const int needed = m_pTab->GetRowWidth() + 20;  // the tab control's margins
    // The dialog only grows here: a row width of 450 needs 470 pixels and widens the 420-pixel
    // dialog, while a narrower row leaves it at 420.
    if (needed > width())
        resize(needed, height());
    layoutChildren();
}

// Either document may be null; OnInitDialog then shows only a caption root for it.
void CSelectLessonDlg::SetSources(const std::string& lessonCaption, const std::string& lessonTag,
                                  std::shared_ptr<platform::xml::Document> lessons, const std::string& libraryCaption,
                                  const std::string& libraryTag, std::shared_ptr<platform::xml::Document> library)
{
    m_strLessonCaption = lessonCaption;
    m_strLessonTag = lessonTag;
    m_pLessonDoc = std::move(lessons);
    m_strLibraryCaption = libraryCaption;
    m_strLibraryTag = libraryTag;
    m_pLibraryDoc = std::move(library);
}

bool CSelectLessonDlg::OnInitDialog()
{
    setWindowTitle(lang("selectDlgTitle"));
    m_cancel->setText(lang("buttonNo"));
    m_ok->setText(lang("buttonYes"));
    m_lessonTree->hide();
    m_libraryTree->show();
    // Without a lessons document the root is a lone theme record with no node; without a library
    // document it is a page record, also with no node.
    m_lessonRecords = m_pLessonDoc ? ReadLessonTree(*m_pLessonDoc, m_strLessonCaption, m_strLessonTag)
                                   : TocTreeItem{m_strLessonCaption, kTocImageTheme, std::nullopt, {}};
    // FillTree clears the old items first, whose pointers referred to the records that were just
    // replaced.
    FillTree(m_lessonTree, m_lessonRecords);
    m_libraryRecords = m_pLibraryDoc ? ReadLibraryTree(*m_pLibraryDoc, m_strLibraryCaption, m_strLibraryTag)
                                     : TocTreeItem{m_strLibraryCaption, kTocImagePage, std::nullopt, {}};
    FillTree(m_libraryTree, m_libraryRecords);
    m_initialised = true;
    return true;
}

void CSelectLessonDlg::FillTree(QTreeWidget* tree, const TocTreeItem& root)
{
    tree->clear();
    auto* item = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(root.text)));
    item->setIcon(0, treeIcon(root.image));
    item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(&root)));
    addItems(item, root);
    item->setExpanded(true);
}

int CSelectLessonDlg::exec()
{
    // The trees are built only on the first exec; later calls reuse them along with whatever
    // selection remains.
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

void CSelectLessonDlg::OnSelChangeTab(int tab)
{
    // Tab 1 shows the lessons; any other index shows the library.
    m_lessonTree->setVisible(tab == 1);
    m_libraryTree->setVisible(tab != 1);
}

void CSelectLessonDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutChildren();
}

// Guards against being called before OnCreate has made the tab. Example at 420 by 460: the tab
// spans 400 by 410 from (10,10); the buttons are 90 by 26 at y 427, with Cancel at x 320 and OK at
// x 220.
void CSelectLessonDlg::layoutChildren()
{
    if (!m_pTab)
        return;
    const int cx = width();
    const int cy = height();
    m_pTab->setGeometry(10, 10, cx - 20, cy - 50);
    const QRect page = m_pTab->GetPageRect();
    m_libraryTree->setGeometry(page);
    m_lessonTree->setGeometry(page);
    const int buttonWidth = 90;
    const int buttonHeight = 26;
    const int top = cy - 40 + (40 - buttonHeight) / 2;
    m_cancel->setGeometry(cx - 10 - buttonWidth, top, buttonWidth, buttonHeight);
    m_ok->setGeometry(cx - 20 - 2 * buttonWidth, top, buttonWidth, buttonHeight);
}

// Turns the stored quintptr back into the record pointer; a null item gives null.
const TocTreeItem* CSelectLessonDlg::itemRecord(QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<const TocTreeItem*>(item->data(0, kRecordRole).value<quintptr>()) : nullptr;
}

void CSelectLessonDlg::OnOK()
{
    const int tab = m_pTab->GetCurSel();
    // With no tab selected, or an unknown one, the dialog is accepted with no node.
    if (tab != 0 && tab != 1) {
        accept();
        return;
    }
    QTreeWidget* tree = tab == 0 ? m_libraryTree : m_lessonTree;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // With nothing selected, the dialog stays open.
    if (selected.isEmpty())
        return;
    const TocTreeItem* record = itemRecord(selected.front());
    if (!record)
        return;
    if (tab == 0) {
        // A library record with children is refused. A leaf is accepted even when it has no node,
        // in which case GetSelectedNode stays empty.
        if (!record->children.empty()) {
            ShowProgramMessage(shared::GetLangString("erSelectTheme"), platform::MessageButtons::Ok, this);
            return;
        }
        // A library without pages: its root ends the dialog with no node.
        m_pSelectedNode = record->node;
        m_selectedDoc = m_pLibraryDoc;
        accept();
        return;
    }
    if (!record->node) {
        // The lessons root has no node to read.
        reject();
        return;
    }
    // Only elements named with the lesson tag count as lessons; any other element, such as a
    // theme, is refused.
    if (record->node->name() != m_strLessonTag) {
        ShowProgramMessage(shared::GetLangString("erSelectTheme"), platform::MessageButtons::Ok, this);
        return;
    }
    m_pSelectedNode = record->node;
    m_selectedDoc = m_pLessonDoc;
    accept();
}

// Empty unless OnOK accepted a record with a node.
std::optional<ChosenLesson> CSelectLessonDlg::GetSelectedNode() const
{
    if (!m_pSelectedNode)
        return std::nullopt;
    return ChosenLesson{m_selectedDoc, *m_pSelectedNode};
}

}  // namespace coursewright
