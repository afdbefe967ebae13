// Curvance's number fields: a negative number shown with the real minus sign,
// both signs typed, and the decimal comma kept.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>

#include "curvance/app/number_field.h"

namespace curvance {
namespace {

// Types text key by key as a keyboard does, the minus sign included.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

TEST(NumberField, ShowsTheMinusSignAndReadsBothSigns)
{
    CNumberField field;
    field.setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    field.setRange(-1000.0, 1000.0);
    field.setDecimals(2);
    field.setSingleStep(0.5);

    field.setValue(-1.0);
    EXPECT_EQ(field.text(), QStringLiteral("\u22121,00"));
    field.setValue(2.5);
    EXPECT_EQ(field.text(), QStringLiteral("2,50"));

    struct Typed {
        const char* text;
        double value;
    };
    for (const Typed t : {Typed{"\u22122,5", -2.5}, Typed{"-3,25", -3.25}, Typed{"4,75", 4.75}}) {
        SCOPED_TRACE(t.text);
        field.selectAll();
        typeText(&field, QString::fromUtf8(t.text));
        QTest::keyClick(&field, Qt::Key_Enter);
        EXPECT_DOUBLE_EQ(field.value(), t.value);
        EXPECT_FALSE(field.text().contains(QLatin1Char('-'))) << field.text().toStdString();
    }

    // Stepping down through zero writes the minus sign too.
    field.setValue(0.0);
    field.stepDown();
    EXPECT_EQ(field.text(), QStringLiteral("\u22120,50"));

    // Neither sign alone nor a sign past the number's start makes a number.
    int pos = 1;
    QString lone = QStringLiteral("\u2212");
    EXPECT_EQ(field.validate(lone, pos), QValidator::Intermediate);
    pos = 2;
    QString late = QStringLiteral("1\u2212");
    EXPECT_EQ(field.validate(late, pos), QValidator::Invalid);
}

}  // namespace
}  // namespace curvance
