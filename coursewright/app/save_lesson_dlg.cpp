/*
 * Shows a folder's table of contents as an editable tree and files the caller's document into it.
 * Setup stores the inputs, and exec runs OnInitDialog, which builds a CLessonToc, loads it and
 * mirrors its TocItem tree into QTreeWidgetItems. Each item carries an index into m_elements so
 * its XML node can be found again. Context-menu adds and deletes, inline renames and the Yes
 * button all go through m_toc, and each changes the tree only after m_toc reports success. The
 * m_filling flag is raised whenever the code itself changes item texts, so itemChanged does not
 * run OnEndLabelEdit for them.
 */
#include "coursewright/app/save_lesson_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/teacher_login.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace xml = platform::xml;

namespace {

// Looks a key up in the language table and converts it for Qt widgets.
QString lang(std::string_view key) { return QString::fromStdString(shared::GetLangString(key)); }

QColor themeColor(int index)
{
    const shared::Rgb rgb = shared::GetThemeColor(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// kElementRole holds the item's index into m_elements; kLabelRole holds the last label m_toc
// accepted, which a refused rename restores.
constexpr int kElementRole = Qt::UserRole + 1;
constexpr int kLabelRole = Qt::UserRole + 2;

}  // namespace

// The number questions and messages of a filing, asked over the dialog.
class CSaveLessonDlg::Questions : public IFilingQuestions {
public:
    explicit Questions(CSaveLessonDlg& dialog) : m_dialog(dialog) {}
    // Shows the new-lesson dialog prefilled with the proposed number and title. When the number
    // clashes, the prompt comes from the language key "Is" plus the entry name, e.g. "IsLESSON".
    // Returns false if the teacher cancels, leaving question untouched. Otherwise the number is
    // copied back, and the title only in lesson mode; in task mode the title stays as it was.
    bool AskNumber(NumberQuestion& question) override
    {
        CSNewLessonDlg ask(&m_dialog, question.lessonMode);
        ask.m_strNumber = question.number;
        ask.m_strTitle = question.title;
        if (question.clash)
            ask.SetPrompt(shared::GetLangString("Is" + m_dialog.m_strEntryName));
        if (ask.exec() != QDialog::Accepted)
            return false;
        question.number = ask.m_strNumber;
        if (question.lessonMode)
            question.title = ask.m_strTitle;
        return true;
    }
    // Filing messages go to the same warning box as the dialog's own messages.
    void Tell(const std::string& text) override { m_dialog.Message(text); }

private:
    CSaveLessonDlg& m_dialog;
};

// Builds the widgets in code; each control's object name is its numeric id, which control(id)
// looks up with findChild.
CSaveLessonDlg::CSaveLessonDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(platform::fonts::defaultGuiFont());
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kTree));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    // Labels are edited with the platform edit key or a click on an already selected item; the
    // result arrives through itemChanged below.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_yes = new QPushButton(this);
    m_yes->setObjectName(QString::number(kYes));
    m_no = new QPushButton(this);
    m_no->setObjectName(QString::number(kNo));
    // Enter presses neither: the dialog ignores Enter and Esc.
    for (QPushButton* button : {m_yes, m_no}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_yes, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_no, &QPushButton::clicked, this, [this] { OnNo(); });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowContextMenu(m_tree->itemAt(at), m_tree->viewport()->mapToGlobal(at));
    });
    // Any text change emits itemChanged, including those the code makes itself; m_filling screens
    // those out so only the teacher's edits reach OnEndLabelEdit.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_filling)
            OnEndLabelEdit(item, item->text(0));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(380, 420);

    // Background: palette colour 1 around the tree, 0 inside it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, themeColor(1));
    setPalette(palette);
    setAutoFillBackground(true);
}

CSaveLessonDlg::~CSaveLessonDlg() = default;

// Only stores its arguments, and nothing is loaded until exec, so Setup must come first. The
// document must outlive the dialog, because m_document keeps its address.
void CSaveLessonDlg::Setup(const std::string& rootLabel, const std::string& folder, xml::Document& document,
                           const std::string& stem, const std::string& entryName, int mode)
{
    m_strRootLabel = rootLabel;
    m_strFolder = folder;
    m_document = &document;
    m_strStem = stem;
    m_strEntryName = entryName;
    m_mode = mode;
}

// Returns null when no child has that id as its object name.
QWidget* CSaveLessonDlg::control(int id) const { return findChild<QWidget*>(QString::number(id)); }

// A failed load shows its message inside OnInitDialog, and Rejected is returned without the dialog
// ever appearing.
int CSaveLessonDlg::exec()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

bool CSaveLessonDlg::OnInitDialog()
{
    m_strInstallRoot = shared::CSettings::Instance().GetInstallPath();
    // Reset on each opening so an earlier result path does not survive into a later, cancelled
    // one.
    m_strResultPath.clear();
    setWindowTitle(lang("titleWndSaveDlg") + QString::fromStdString(m_strEntryName));
    m_no->setText(lang("buttonNo"));
    m_yes->setText(lang("buttonYes"));
    // The teacher may leave without saving: 1019 and the close button cancel.
    m_bCancelAllowed = true;

    // m_filling stays raised while the tree is rebuilt and is lowered on every exit path,
    // including both catch blocks, so later teacher edits are not ignored.
    m_filling = true;
    m_tree->clear();
    m_elements.clear();
    // Mode 1 files a task; any other value, e.g. 0, files a lesson.
    m_toc = std::make_unique<CLessonToc>(m_strInstallRoot, m_strFolder, m_strStem, m_strEntryName,
                                         m_mode == 1 ? FilingMode::Task : FilingMode::Lesson);
    try {
        m_toc->Load();
        TocItem top = m_toc->Tree();
        // The root shows the caller's label instead of the title read from toc.xml.
        top.title = m_strRootLabel;
        m_root = AddItem(nullptr, top);
        // The root cannot be renamed; OnEndLabelEdit and OnDeleteNode refuse it as well.
        m_root->setFlags(m_root->flags() & ~Qt::ItemIsEditable);
        m_tree->expandAll();
    } catch (const xml::Error&) {
        m_filling = false;
        Message(FormatLangText("erLoadFile", m_toc->TocPath()));
        return false;
    } catch (const std::exception&) {
        m_filling = false;
        Message(shared::GetLangString("erXmlDoc"));
        return false;
    }
    m_filling = false;
    // The tree's own background is set only once the load has succeeded.
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, themeColor(0));
    m_tree->setPalette(palette);
    return true;
}

// Adds item and its children depth first. Each tree item stores the position its element takes in
// m_elements, so the first item added gets 0, its first child 1, and so on. m_elements is cleared
// only in OnInitDialog and never shrinks otherwise, so the indices of the remaining items stay
// valid after deletes.
QTreeWidgetItem* CSaveLessonDlg::AddItem(QTreeWidgetItem* parent, const TocItem& item)
{
    auto* treeItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    treeItem->setText(0, QString::fromStdString(item.title));
    treeItem->setData(0, kLabelRole, QString::fromStdString(item.title));
    // Themes get one icon and entries the other.
    treeItem->setIcon(0, QIcon(item.theme ? QStringLiteral(":/coursewright/icon/162.png")
                                          : QStringLiteral(":/coursewright/icon/161.png")));
    treeItem->setFlags(treeItem->flags() | Qt::ItemIsEditable);
    treeItem->setData(0, kElementRole, static_cast<int>(m_elements.size()));
    m_elements.push_back(item.element);
    for (const TocItem& child : item.children)
        AddItem(treeItem, child);
    return treeItem;
}

// Maps an item back to its XML node; a null item or an index outside m_elements gives no node.
std::optional<xml::Node> CSaveLessonDlg::ElementOf(QTreeWidgetItem* item) const
{
    if (!item)
        return std::nullopt;
    const int index = item->data(0, kElementRole).toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= m_elements.size())
        return std::nullopt;
    return m_elements[static_cast<std::size_t>(index)];
}

void CSaveLessonDlg::Message(const std::string& text)
{
    platform::showMessage(text, shared::GetLangString("messageTitle"), platform::MessageIcon::Warning,
                          platform::MessageButtons::Ok, this);
}

// Right-clicking an item makes it current first, because both commands act on the current item;
// over empty space the previous current item is used.
void CSaveLessonDlg::ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos)
{
    if (item)
        m_tree->setCurrentItem(item);
    QMenu menu(this);
    menu.setObjectName(QString::number(kMenuId));
    QAction* add = menu.addAction(lang("mnAddNode"));
    add->setData(kCmdAddNode);
    QAction* remove = menu.addAction(lang("mnDeleteNode"));
    remove->setData(kCmdDeleteNode);
    // exec blocks until the menu closes; dismissing the menu returns null and runs neither
    // command.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == add)
        OnAddNode();
    else if (chosen == remove)
        OnDeleteNode();
}

// Asks m_toc to add a theme under the selected element; m_toc may decline silently (Nothing) or
// with the addNotToItem message.
void CSaveLessonDlg::OnAddNode()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected || !m_toc)
        return;
    std::optional<xml::Node> added;
    switch (m_toc->AddTheme(ElementOf(selected), &added)) {
    case AddThemeResult::Nothing:
        return;
    case AddThemeResult::NotToItem:
        Message(shared::GetLangString("addNotToItem"));
        return;
    case AddThemeResult::Added:
        break;
    }
    // The new item's texts are set under m_filling so its creation is not taken for a rename.
    m_filling = true;
    // The tree item is created only after m_toc reports Added, so it always has a node; it is
    // shown with kNewThemeTitle and the theme icon.
    QTreeWidgetItem* item = AddItem(selected, TocItem{*added, kNewThemeTitle, true, {}});
    m_filling = false;
    selected->setExpanded(true);
    m_tree->setCurrentItem(item);
    m_bChanged = true;
}

void CSaveLessonDlg::OnDeleteNode()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    const std::optional<xml::Node> element = ElementOf(selected);
    if (!element || !m_toc)
        return;
    // The root has an element but is never deleted.
    if (selected == m_root) {
        Message(shared::GetLangString("DoNotDeleteItem"));
        return;
    }
    // Themes and entries get different confirmation texts.
    const std::string question =
        shared::GetLangString(m_toc->IsTheme(*element) ? "textDeleteAsk" : "textDeleteLessonAsk");
    if (platform::showMessage(question, shared::GetLangString("messageTitle"), platform::MessageIcon::Question,
                              platform::MessageButtons::OkCancel, this) != platform::MessageAnswer::Ok)
        return;
    // Removed files are appended to m_deletedFiles for the caller. On a refusal, the text from
    // WriteRefusal is shown when it has one and the generic XML error otherwise, and the tree
    // stays as it was.
    if (m_toc->Delete(*element, &m_deletedFiles) != DeleteResult::Deleted) {
        const std::string refusal = m_toc->WriteRefusal(element);
        Message(refusal.empty() ? shared::GetLangString("erXmlDoc") : refusal);
        return;
    }
    // Deleting the tree item removes its whole subtree from the widget; the subtree's entries in
    // m_elements stay but are no longer reachable.
    delete selected;
    m_bChanged = true;
}

// A rename is attempted only for a non-root item with a node, a non-empty text and a text that
// differs from the stored label. Everything else counts as refused and restores the old label; for
// example, clearing a label to empty puts the previous one back.
bool CSaveLessonDlg::OnEndLabelEdit(QTreeWidgetItem* item, const QString& label)
{
    const std::optional<xml::Node> element = ElementOf(item);
    const QString old = item->data(0, kLabelRole).toString();
    const std::string text = label.toStdString();
    bool accepted = false;
    std::string refusal;
    if (element && item != m_root && !text.empty() && label != old) {
        accepted = m_toc->Rename(*element, text);
        // A rename refused for want of the right to write is said so.
        if (!accepted)
            refusal = m_toc->WriteRefusal(element);
    }
    // Both the accept and the restore change item data, which would emit itemChanged again and
    // re-enter this method; m_filling stops that.
    m_filling = true;
    if (accepted) {
        item->setData(0, kLabelRole, label);
        m_bChanged = true;
    } else {
        item->setText(0, old);
    }
    m_filling = false;
    // An empty refusal text means the label is restored without a message.
    if (!refusal.empty())
        Message(refusal);
    return accepted;
}

// Files m_document under the selected element through m_toc, which asks for numbers through a
// Questions object bound to this dialog.
void CSaveLessonDlg::OnSave()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    // The root itself cannot take an entry, and the dialog stays open for another choice. With
    // nothing selected, ElementOf gives no node and m_toc decides.
    if (selected && selected == m_root) {
        Message(shared::GetLangString("erAddLessonToHeadTree"));
        return;
    }
    // Without Setup or a loaded toc there is nothing to file, so the dialog closes as rejected.
    if (!m_document || !m_toc) {
        reject();
        return;
    }
    try {
        Questions questions(*this);
        const FilingResult result = m_toc->File(*m_document, ElementOf(selected), questions);
        switch (result.outcome) {
        // Only a saved filing sets the result path.
        case FilingResult::Saved:
            m_strResultPath = result.resultPath;
            m_bChanged = true;
            accept();
            return;
        case FilingResult::Cancelled:
            reject();
            return;
        case FilingResult::Refused:
            // Open for another choice.
            Message(result.message);
            return;
        // Unlike Refused, a failure both reports and closes the dialog.
        case FilingResult::Failed:
            Message(result.message);
            reject();
            return;
        }
    } catch (const std::exception&) {
        Message(shared::GetLangString("erXmlDoc"));
        reject();
    }
}

// m_bCancelAllowed is false until OnInitDialog has run, so before that No does nothing.
void CSaveLessonDlg::OnNo()
{
    if (m_bCancelAllowed)
        reject();
}

// Swallowing these keys stops QDialog from acting on Enter or rejecting on Escape, so only the
// buttons and the title-bar close end the dialog.
void CSaveLessonDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace coursewright
