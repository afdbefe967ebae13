#pragma once
// The guide's item pages as a pupil reaches them, for the programs' tests
// that drive the real guide.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// The item page titled `title` in the shown chapter of the guide's control
// window `guide`, its group opened by a click on the group's title when it
// is closed; null when there is none (or no guide).
inline QWidget* guideItemPage(QWidget* guide, const QString& title)
{
    if (!guide)
        return nullptr;
    for (QWidget* chapter : guide->findChildren<QWidget*>(QStringLiteral("chapter"))) {
        if (!chapter->isVisible())
            continue;
        for (QLabel* label : chapter->findChildren<QLabel*>(QStringLiteral("1001"))) {
            if (label->text() != title)
                continue;
            QWidget* page = label->parentWidget();
            QWidget* group = page->parentWidget();
            if (!page->isVisible())
                for (QPushButton* button : chapter->findChildren<QPushButton*>(QStringLiteral("rollupTitle")))
                    if (button->text() == group->windowTitle())
                        QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return page;
        }
    }
    return nullptr;
}

}  // namespace testsupport
