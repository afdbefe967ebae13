#pragma once
// Steps of the program's start that need no window: the icon of the
// program's message boxes and the files the teacher's views show in place of
// installed ones.
#include <map>
#include <string>

#include "platform/message_box.h"

namespace coursewright {

// A question mark for Yes/No and Retry/Cancel, else an exclamation mark
// (which an error box gets too).
platform::MessageIcon ProgramMessageIcon(platform::MessageButtons buttons);

// What the teacher's views load in place of installed files (a key's
// requests load its value; HtmlView::setFileMap): the task book's pupils'
// sheet and the graph task pages' sheet as their teacher variants, when
// those are installed, and the install
// tree's kernel/temp/biblio.xml, which the installed lesson and contents
// sheets read to find the root, as the working folder's library list. No
// installed file is ever changed, so every other program and user still sees
// the pupils' sheet.
std::map<std::string, std::string> TeacherViewFileMap(const std::string& installRoot);
// The task book's teacher variant of the install root, or "" when missing.
std::string TeacherTaskBookSheet(const std::string& installRoot);

}  // namespace coursewright
