/*
 * Two small task-set dialogs. CTaskNameDlg is a single edit field with Так and Ні buttons, read
 * through GetName after exec. SelectThemeDLG lists the names that ReadTaskSetRecords reads from
 * the given path and records the highlighted one when OK is pressed.
 */
#include "coursewright/app/task_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "coursewright/tasks/tasks_data.h"

namespace coursewright {

CTaskNameDlg::CTaskNameDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CTaskNameDlg"));
    setWindowTitle(QStringLiteral("Задачі учням"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введіть назву:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditId));
    m_edit->setMinimumWidth(260);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* yes = new QPushButton(QStringLiteral("Так"), this);
    yes->setObjectName(QStringLiteral("IDOK"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("Ні"), this);
    no->setObjectName(QStringLiteral("IDCANCEL"));
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    // Both buttons only close the dialog; the caller reads the text afterwards, whichever button
    // ended it.
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the field's text.
void CTaskNameDlg::SetName(const std::string& name)
{
    m_edit->setText(QString::fromStdString(name));
}

std::string CTaskNameDlg::GetName() const
{
    return m_edit->text().toStdString();
}

SelectThemeDLG::SelectThemeDLG(std::string themesPath, QWidget* parent)
    : QDialog(parent), m_themesPath(std::move(themesPath))
{
    setObjectName(QStringLiteral("SelectThemeDLG"));
    setWindowTitle(QStringLiteral("Виберіть тему для отримання"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListId));
    // Sorting is on, so the list is shown in sorted order rather than file order.
    m_list->setSortingEnabled(true);
    m_list->setMinimumSize(280, 200);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Гаразд"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The list is filled once, in the constructor, so it reflects the file as it was then.
    OnInitDialog();
}

void SelectThemeDLG::OnInitDialog()
{
    m_list->clear();
    for (const TaskSetRecord& record : ReadTaskSetRecords(m_themesPath))
        m_list->addItem(QString::fromStdString(record.name));
}

// The current item must also be selected, since a current item can remain after the selection is
// cleared; otherwise the result is empty. Closing any other way never calls this, so m_selected
// stays empty.
void SelectThemeDLG::accept()
{
    const QListWidgetItem* item = m_list->currentItem();
    m_selected = item && item->isSelected() ? item->text().toStdString() : std::string();
    QDialog::accept();
}

}  // namespace coursewright
