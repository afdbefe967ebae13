#pragma once
// Modal dialogs in tests: a step that runs on a dialog once it shows, found
// by its object name (the dialog's id); and a wait that keeps the events going.
#include <QApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QTimer>
#include <QTreeWidget>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "coursewright/app/new_lesson_dlg.h"
#include "coursewright/app/save_lesson_dlg.h"

namespace coursewright::test {

// Runs `step` on the modal dialog named `name` once it is the active modal
// window and visible; once. The watch itself: deleting it ends the watch.
inline QTimer* whenModal(const QString& name, std::function<void(QDialog&)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        step(*dialog);
    });
    timer->start();
    return timer;
}

// Runs the event loop until `done` answers true or `limitMs` have passed;
// its last answer. Asked once a round: a state that comes and goes (a page
// being reloaded) is reported as it was seen, not asked for again.
inline bool waitFor(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (done())
            return true;
        if (timer.elapsed() >= limitMs)
            return false;
        QTest::qWait(5);
    }
}

// Types a number (and a title) into the number question and presses OK;
// `next` runs just before (to watch for the next question).
inline void answerNumber(const QString& number, const QString& title = {}, std::function<void()> next = {})
{
    whenModal(QStringLiteral("1333"), [number, title, next](QDialog& dialog) {
        auto& ask = static_cast<CSNewLessonDlg&>(dialog);
        if (next)
            next();
        ask.numberEdit()->setText(number);
        if (!title.isNull())
            ask.titleEdit()->setText(title);
        QTest::mouseClick(static_cast<QPushButton*>(ask.control(CLessonNumberDlg::kOk)), Qt::LeftButton);
    });
}

// The new-lesson question answered with `number` and `title`, for a new
// lesson command about to run.
inline void answerNewLesson(const QString& number, const QString& title)
{
    whenModal(QStringLiteral("133"), [number, title](QDialog& dialog) {
        auto& ask = static_cast<CNewLessonDlg&>(dialog);
        ask.numberEdit()->setText(number);
        ask.titleEdit()->setText(title);
        ask.OnOK();
    });
}

// The save dialog, for a save command about to run: a new theme under the
// library's root, the lesson filed there as `number`.
inline void saveIntoNewTheme(const QString& number)
{
    whenModal(QStringLiteral("136"), [number](QDialog& dialog) {
        auto& save = static_cast<CSaveLessonDlg&>(dialog);
        save.tree()->setCurrentItem(save.tree()->topLevelItem(0));
        save.OnAddNode();
        answerNumber(number);
        save.OnSave();
    });
}

}  // namespace coursewright::test
