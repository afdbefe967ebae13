/*
 * Start-up steps that need no window: the icon chosen for a message box, and the map of installed
 * files the teacher's views load in place of others. Each map entry is added only when its teacher
 * file exists, except the library list, which is always redirected to the working folder.
 */
#include "coursewright/model/start_steps.h"

#include "coursewright/lessons/lesson_files.h"
#include "coursewright/model/library_list.h"
#include "platform/paths.h"

namespace coursewright {

// Only the two question button sets get a question icon; every other set gets a warning.
platform::MessageIcon ProgramMessageIcon(platform::MessageButtons buttons)
{
    return buttons == platform::MessageButtons::YesNo || buttons == platform::MessageButtons::RetryCancel
               ? platform::MessageIcon::Question
               : platform::MessageIcon::Warning;
}

std::string TeacherTaskBookSheet(const std::string& installRoot)
{
    const std::string variant = installRoot + "kernel/data/common/taskbook/taskbook.v1_teacher.xslt";
    return platform::paths::fileExists(variant) ? variant : std::string();
}

std::map<std::string, std::string> TeacherViewFileMap(const std::string& installRoot)
{
    std::map<std::string, std::string> map;
    // The task book's pupils' sheet is redirected only when its teacher variant exists, so a
    // missing variant leaves the pupils' sheet in use.
    if (const std::string variant = TeacherTaskBookSheet(installRoot); !variant.empty())
        map.emplace(installRoot + "kernel/data/common/taskbook/taskbook.v1.xslt", variant);
    // The graph and number-axis task pages, with their link to the pupils' task list.
    if (const std::string variant = installRoot + "kernel/data/common/graphtask_teacher.xslt";
        platform::paths::fileExists(variant))
        map.emplace(installRoot + "kernel/data/common/graphtask.xslt", variant);
    // Always present, so the views read the list that BuildLibraryList writes rather than
    // kernel/temp/biblio.xml.
    map.emplace(InstalledLibraryListPath(installRoot), WorkFolder() + "biblio.xml");
    return map;
}

}  // namespace coursewright
