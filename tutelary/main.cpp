// Tutelary: the pupils' program, which joins the teacher's lesson.
#include <QApplication>

#include "platform/html/html_view.h"
#include "tutelary/app/tutelary_app.h"

int main(int argc, char** argv)
{
    platform::html::prepareApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tutelary"));
    tutelary::CTutelaryApp tutelary;
    if (const std::optional<int> code = tutelary.InitInstance())
        return *code;
    return QApplication::exec();
}
