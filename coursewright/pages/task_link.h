#pragma once
// Task links of lesson pages: a navigation whose first comma ends the text
// "sendTask," carries a target and an id ("sendTask,Stepwell,17"); the
// chapter view answers it by handing the page's task to a program instead of
// navigating. This is the recognition and the page document work, without
// windows.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/xml.h"

namespace coursewright {

// The link argument (the text after "sendTask,") when the URL, with "\" made
// "/", is a task link: the 9 characters that end at its first comma are
// "sendTask,". nullopt for any other URL.
std::optional<std::string> TaskLinkArgument(std::string_view url);

struct TaskLinkTarget {
    std::string target;  // "Curvance", "NumAxis", "Stepwell", "Stepwell2", "Rivodadi", "AddToPupils"
    std::string id;      // as it stands
};
// The argument split at its last comma; nullopt without one.
std::optional<TaskLinkTarget> SplitTaskLink(std::string_view argument);

// A task document that cannot be made (a missing JOB or TASK, a JOB without
// a child): what() is the text the teacher reads.
class TaskLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page document of a link: the page file loaded, `location` (the page's
// path) set on its root. Throws platform::xml::Error when it does not load.
platform::xml::Document LoadTaskPage(const std::string& file, const std::string& pagePath);

// "Stepwell2"'s one-job task for the JOB whose id equals `id` as a number:
// the whole TASK when the JOB has `checkType`, otherwise the TASK's
// attributes, the CONDITION's first child, its FSTORAGE (the formulas the
// rest refers to), the JOBSLIST with that JOB and the JOB's first child. The
// copy never carries `location`: the receiving program would file its saved
// task over the page. Throws TaskLinkError.
platform::xml::Document OneJobTaskDocument(const platform::xml::Document& page, std::string_view id);

// The TASK whose id equals `id` as a number, or none.
std::optional<platform::xml::Node> FindPageTask(const platform::xml::Document& page, std::string_view id);

}  // namespace coursewright
