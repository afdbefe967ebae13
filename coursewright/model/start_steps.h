#pragma once
// Steps of the program's start that need no window: the icon of the
// program's message boxes and the teacher's task-book sheet.
#include <string>

#include "platform/message_box.h"

namespace coursewright {

// A question mark for Yes/No and Retry/Cancel, else an exclamation mark
// (which an error box gets too).
platform::MessageIcon ProgramMessageIcon(platform::MessageButtons buttons);

// Replaces the task book's sheet by its teacher variant: the variant is
// copied to a temporary file beside the sheet and renamed over it, so the
// pupils' sheet stays whole when the copy cannot be made. False then.
bool SwapTaskBookSheet(const std::string& installRoot);

}  // namespace coursewright
