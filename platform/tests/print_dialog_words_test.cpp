// Qt's print dialog in the suite's language: with the catalogue and the
// words it lacks installed, every caption of the dialog and of its printer
// properties reads in Ukrainian, and the margins are written with a decimal
// comma while the dialog is open (the default locale back afterwards).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include "platform/qt_translation.h"

namespace {

// The captions of a dialog that are English words: buttons, labels, group
// and tab titles (printer and paper names are names, not captions).
QStringList englishCaptions(QWidget* root)
{
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    auto check = [&](const QWidget* widget, const QString& text) {
        if (widget->isVisibleTo(root) && text.contains(latin) && !text.contains(cyrillic))
            found << text;
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            check(widget, button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            check(widget, label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            check(widget, group->title());
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(widget, tabs->tabText(i));
        }
    }
    return found;
}

TEST(PrintDialogWords, CaptionsAreUkrainianAndMarginsTakeTheDecimalComma)
{
    ASSERT_TRUE(platform::installQtTranslation());
    const QLocale before;
    QPrinter printer;
    QStringList english;
    QStringList margins;
    {
        const platform::UkrainianNumbers numbers;
        QPrintDialog dialog(&printer);
        dialog.show();
        QApplication::processEvents();
        english = englishCaptions(&dialog);
        auto* properties = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        // The properties dialog is modal: look at it from inside its loop.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window == &dialog || !window->isVisible() || !qobject_cast<QDialog*>(window))
                    continue;
                english += englishCaptions(window);
                for (const QDoubleSpinBox* box : window->findChildren<QDoubleSpinBox*>())
                    margins << box->text();
                static_cast<QDialog*>(window)->reject();
            }
        });
        properties->click();
        dialog.reject();
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(margins.isEmpty());
    for (const QString& margin : margins) {
        EXPECT_TRUE(margin.contains(u',')) << margin.toStdString();
        EXPECT_FALSE(margin.contains(u'.')) << margin.toStdString();
    }
    EXPECT_EQ(QLocale().name(), before.name());
}

}  // namespace
