#include "curvance/app/number_field.h"

namespace curvance {

namespace {

constexpr QChar kMinus(0x2212);

// The spin box's own parsing knows only the locale's sign, a hyphen here.
QString withHyphen(QString text) { return text.replace(kMinus, QLatin1Char('-')); }

}  // namespace

CNumberField::CNumberField(QWidget* parent) : QDoubleSpinBox(parent) {}

QString CNumberField::textFromValue(double value) const
{
    return QDoubleSpinBox::textFromValue(value).replace(QLatin1Char('-'), kMinus);
}

double CNumberField::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(withHyphen(text));
}

QValidator::State CNumberField::validate(QString& input, int& pos) const
{
    // One character stands for one, so the cursor position holds.
    QString hyphenated = withHyphen(input);
    return QDoubleSpinBox::validate(hyphenated, pos);
}

void CNumberField::fixup(QString& input) const
{
    QString hyphenated = withHyphen(input);
    QDoubleSpinBox::fixup(hyphenated);
    input = hyphenated.replace(QLatin1Char('-'), kMinus);
}

}  // namespace curvance
