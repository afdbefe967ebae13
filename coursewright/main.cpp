// Coursewright: the teacher's lesson constructor, the main program of the suite.
#include <QApplication>

#include "coursewright/app/coursewright_app.h"
#include "coursewright/model/teacher_login.h"
#include "platform/html/html_view.h"

int main(int argc, char** argv)
{
    // Set before anything creates files, so files the teacher makes keep group write.
    coursewright::KeepTeachersGroupWrite();
    platform::html::prepareApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Coursewright"));
    coursewright::CCoursewrightApp coursewright;
    coursewright::EndOnSessionSignals();
    // A value from InitInstance ends the program with that code before the event loop runs; no
    // value means start the loop.
    if (const std::optional<int> code = coursewright.InitInstance())
        return *code;
    return QApplication::exec();
}
