/*
 * When the picture variable names a file, starts a repeating 250 ms timer whose handler drives the
 * run. Once a window is in front, the handler types the configured keys a single time; after the
 * delay it grabs the window in front to a PNG and ends the process. The handler shares the start
 * clock and the keys through captured pointers, so a tick sees keys cleared by an earlier one. The
 * process ends through _Exit: 0 on success, 3 when no window appears, 4 when the picture cannot be
 * written.
 */
#include "platform/window_picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

constexpr int kDefaultDelayMs = 3000;
constexpr int kPollMs = 250;
// A program that shows no window within this time after the delay gives up.
constexpr int kGiveUpAfterMs = 30000;

int delayFromEnvironment()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("TESSALY_WINDOW_PICTURE_DELAY", &ok);
    // An unset, non-numeric or negative value falls back to 3000 ms.
    return ok && delay >= 0 ? delay : kDefaultDelayMs;
}

bool isCandidate(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return false;
    const Qt::WindowType type = widget->windowType();
    // Requiring width and height above 1 also drops windows of zero or one pixel across.
    return type != Qt::SplashScreen && type != Qt::ToolTip && type != Qt::Popup && widget->width() > 1 &&
           widget->height() > 1;
}

QWidget* windowInFront()
{
    if (QWidget* modal = QApplication::activeModalWidget(); isCandidate(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); isCandidate(active))
        return active;
    // Without a modal or active candidate, the visible window with the largest area wins; on equal
    // areas the first one listed stays.
    QWidget* largest = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isCandidate(widget) &&
            (!largest || widget->width() * widget->height() > largest->width() * largest->height()))
            largest = widget;
    }
    return largest;
}

// Types text into the focused widget as key presses and releases.
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // Focus is read again for each character, because a Tab or Enter may move it or open a
        // dialog.
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = windowInFront();
        if (!target)
            return;
        // Tab and newline go as Key_Tab and Key_Return with no text; any other character goes as
        // key 0 carrying the character as its text.
        const int key = c == u'\t' ? Qt::Key_Tab : c == u'\n' ? Qt::Key_Return : 0;
        const QString typed = key ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        if (QWidget* still = QApplication::focusWidget())
            QCoreApplication::sendEvent(still, &release);
    }
}

}  // namespace

void offerWindowPicture()
{
    const QString file = qEnvironmentVariable("TESSALY_WINDOW_PICTURE");
    if (file.isEmpty() || !QApplication::instance())
        return;
    const int delay = delayFromEnvironment();
    auto keys = std::make_shared<QString>(qEnvironmentVariable("TESSALY_WINDOW_PICTURE_KEYS"));
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* poll = new QTimer(QApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [file, delay, clock, keys] {
        // The keys are cleared before typing so no later tick types them again, and this tick
        // returns, so the picture comes a tick later at the earliest. While keys are pending and a
        // window exists, no picture is taken, even after the delay.
        if (!keys->isEmpty() && clock->elapsed() >= delay / 2 && windowInFront()) {
            const QString text = *keys;
            keys->clear();
            typeKeys(text);
            return;
        }
        if (clock->elapsed() < delay)
            return;
        QWidget* window = windowInFront();
        if (!window) {
            // With the default delay, the run gives up after 33000 ms.
            if (clock->elapsed() > delay + kGiveUpAfterMs) {
                std::fprintf(stderr, "No window to picture within %d ms\n", delay + kGiveUpAfterMs);
                std::_Exit(3);
            }
            return;
        }
        const QImage image = window->grab().toImage();
        if (image.isNull() || !image.save(file, "PNG")) {
            std::fprintf(stderr, "The window's picture cannot be written to %s\n", qPrintable(file));
            std::_Exit(4);
        }
        // The picture is all this run is for: end at once, whatever loop
        // (a modal dialog's, the main one) is running.
        std::fflush(nullptr);
        // _Exit skips destructors and does not flush stdio buffers, hence the flush just before
        // it.
        std::_Exit(0);
    });
    poll->start(kPollMs);
}

}  // namespace platform
