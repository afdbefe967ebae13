// Coursewright: the teacher's lesson constructor, the main program of the suite.
#include <QApplication>

#include <sys/stat.h>

#include "coursewright/app/coursewright_app.h"
#include "platform/html/html_view.h"

int main(int argc, char** argv)
{
    // What a teacher makes in the teachers' library stays writable for the
    // school's teachers' group, whose folders pass the group on (setgid):
    // another teacher of the class adds a folder beside this one.
    ::umask(::umask(0) & ~mode_t{S_IWGRP});
    platform::html::prepareApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Coursewright"));
    coursewright::CCoursewrightApp coursewright;
    if (const std::optional<int> code = coursewright.InitInstance())
        return *code;
    return QApplication::exec();
}
