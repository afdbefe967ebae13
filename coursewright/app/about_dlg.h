#pragma once
// The About box: a background picture with the version line, and over it a
// window in which the credits (the HTML text drawer's tags) scroll upwards
// without end, one pixel every 50 ms, repainted through memory pictures.
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>

#include "shared/html/html_drawer.h"

namespace coursewright {

class CAboutDlg : public QDialog {
public:
    static constexpr int kDialogId = 100;
    static constexpr int kFaceBitmapId = 163;
    static constexpr int kTimerId = 100;
    static constexpr int kTimerPeriodMs = 50;
    // Where the credits show on the face, and the credits text's place in
    // the credits picture at the start of each cycle.
    static constexpr QRect kCreditsWindow{QPoint(0, 170), QPoint(349, 499)};
    static constexpr QPoint kCreditsSourceOffset{0, 3};

    explicit CAboutDlg(QWidget* parent = nullptr);

    // One timer tick: the credits one pixel up (back to the start once gone),
    // then the face repainted at once.
    void OnTimer();
    // The face as it is painted now.
    QImage RenderFace();

    // (left, top, right, bottom) of the credits text in the credits picture.
    int textLeft() const { return m_textLeft; }
    int textTop() const { return m_textTop; }
    int textRight() const { return m_textRight; }
    int textBottom() const { return m_textBottom; }
    const QTimer& timer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetTextRect();

    QImage m_background;
    QFont m_font;
    QString m_credits;
    QString m_version;
    shared::CHtmlDrawer m_drawer;
    QTimer m_timer;
    int m_textLeft = 0;
    int m_textTop = 0;
    int m_textRight = 0;
    int m_textBottom = 0;
};

}  // namespace coursewright
