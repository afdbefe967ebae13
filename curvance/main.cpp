// Curvance: graph and number-axis tasks a pupil builds, saves and hands in.
#include <QApplication>

#include "curvance/app/curvance_app.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Curvance"));
    curvance::CCurvanceApp curvance;
    if (const std::optional<int> code = curvance.InitInstance())
        return *code;
    return QApplication::exec();
}
