#pragma once
// Text helpers the guide's readers share (not part of the model's interface).
#include <string>
#include <string_view>

namespace pathmentor::detail {

// An integer as atoi reads it (leading blanks, the longest numeric prefix, 0
// without one), held to the range of int.
int readInt(std::string_view text);

// The text folded for comparing without regard to case.
std::string foldCase(std::string_view text);

// The guide's messages to the user by their key in the guide's language file
// (guide.lng): the file's text once a control has read it, else the guide's
// own Ukrainian words; "%1" stands for `argument`. The developer's English
// words of the same faults go to the error stream beside them.
std::string messageText(std::string_view key, std::string_view argument = {});
// Takes a message's text from the language file a control has read.
void setMessageText(std::string_view key, std::string text);

}  // namespace pathmentor::detail
