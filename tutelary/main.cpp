// Tutelary: the pupils' program, which joins the teacher's lesson.
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/html/html_view.h"
#include "tutelary/app/tutelary_app.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::html::prepareApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tutelary"));
    // The desktop session's end (SIGTERM, SIGHUP) ends the event loop
    // without closing the windows (a close would ask about unsent saves and
    // hold the logout): the saves are on disk already and are offered again
    // at the next start, and the pupil is recorded as logged out as at a
    // close.
    std::unique_ptr<QSocketNotifier> endNotifier;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        endNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(endNotifier.get(), &QSocketNotifier::activated, &application, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
            // A dialog's own loop (the login, a question) ends with the dialog.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    dialog->reject();
            QApplication::exit(0);
        });
        std::signal(SIGTERM, onEndSignal);
        std::signal(SIGHUP, onEndSignal);
    }
    tutelary::CTutelaryApp tutelary;
    if (const std::optional<int> code = tutelary.InitInstance())
        return *code;
    return QApplication::exec();
}
