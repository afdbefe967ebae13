/*
 * Shows the About dialog and animates it. The constructor loads the face picture, the font, the
 * credits and the version text, puts the credits rectangle at its starting place and starts a 50
 * ms timer. Each tick moves that rectangle up one pixel and repaints. paintEvent draws what
 * RenderFace builds: the version line painted on a copy of the background, with a window of a
 * separately drawn credits picture copied over it.
 */
#include "coursewright/app/about_dlg.h"

#include <QPainter>

#include "platform/fonts.h"
#include "shared/language.h"
#include "shared/settings.h"

namespace coursewright {

namespace {

// Looks a key up in the loaded language table and turns the result into a QString.
QString lang(const char* key) { return QString::fromStdString(shared::GetLangString(key)); }

// Where the version line stands on the face: in the frame drawn for a title.
constexpr QRect kVersionRect{QPoint(250, 20), QPoint(400, 150)};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(lang("aboutTitle"));
    m_background = QImage(QStringLiteral(":/coursewright/bitmap/%1.png").arg(kFaceBitmapId))
                       .convertToFormat(QImage::Format_RGB32);
    // If the bitmap fails to load, the dialog is 450 by 500 and RenderFace paints a plain white
    // face of that size.
    setFixedSize(m_background.isNull() ? QSize(450, 500) : m_background.size());
    m_font = platform::fonts::gdiFont("Times New Roman", 18, 0, 400);
    m_font.setStyleStrategy(QFont::PreferAntialias);
    m_credits = lang("strabout");
    m_version = lang("version");
    m_drawer.SetResourceModule(QStringLiteral("coursewright"));
    ResetTextRect();
    m_timer.setInterval(kTimerPeriodMs);
    m_timer.setObjectName(QString::number(kTimerId));
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer.start();
    setCursor(Qt::ArrowCursor);
}

// This is where each scroll cycle starts: top 70 and bottom 550, so the credits text is 480 pixels
// tall.
void CAboutDlg::ResetTextRect()
{
    m_textLeft = 5;
    m_textTop = 70;
    m_textRight = 340;
    m_textBottom = 550;
}

void CAboutDlg::OnTimer()
{
    --m_textTop;
    --m_textBottom;
    // The bottom starts at 550, so after 551 ticks (about 27.5 s at 50 ms) it reaches -1 and the
    // cycle starts again.
    if (m_textBottom < 0)
        ResetTextRect();
    // repaint paints at once instead of queuing an update, so every tick draws a frame.
    repaint();
}

QImage CAboutDlg::RenderFace()
{
    QImage face = m_background.isNull() ? QImage(size(), QImage::Format_RGB32) : m_background.copy();
    if (m_background.isNull())
        face.fill(Qt::white);
    QPainter painter(&face);
    const shared::Rgb colour = shared::GetThemeColor(1);
    painter.setPen(QColor(colour.red, colour.green, colour.blue));
    painter.setFont(m_font);
    painter.drawText(kVersionRect, Qt::AlignCenter | Qt::TextWordWrap, m_version);

    // The credits picture has the window's size, 350 by 330, because a QRect made from two points
    // includes both corners.
    QImage credits(kCreditsWindow.size(), QImage::Format_RGB32);
    credits.fill(QColor(204, 214, 224));
    {
        QPainter creditsPainter(&credits);
        m_drawer.DrawHtmlOnBitmap(creditsPainter, m_credits);
        // The -1 turns m_textRight and m_textBottom into exclusive bounds; at the start the text
        // rect runs from (5,70) to (339,549).
        m_drawer.DrawHtml(creditsPainter, m_credits,
                          QRect(QPoint(m_textLeft, m_textTop), QPoint(m_textRight - 1, m_textBottom - 1)));
    }
    // The copy starts 3 pixels down in the credits picture, so its top 3 rows never reach the
    // face.
    painter.drawImage(kCreditsWindow.topLeft(), credits,
                      QRect(kCreditsSourceOffset, kCreditsWindow.size()));
    return face;
}

void CAboutDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), RenderFace());
}

}  // namespace coursewright
