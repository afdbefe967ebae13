#pragma once

#include <QDoubleSpinBox>

namespace curvance {

// A number field that writes a negative number with the real minus sign "−",
// as the list of constructions does, and reads both "−" and the typed "-".
class CNumberField : public QDoubleSpinBox {
public:
    explicit CNumberField(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace curvance
