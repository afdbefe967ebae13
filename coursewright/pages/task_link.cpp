/*
 * Recognises a "sendTask," navigation, splits its argument into target and id, and builds a task
 * document from a page. LoadTaskPage stamps the page root with a location; FindPageTask and
 * OneJobTaskDocument look up TASK or JOB elements by numeric id. A job with checkType brings its
 * whole task; any other brings a trimmed task with the condition's head, its first FSTORAGE and
 * just that job.
 */
#include "coursewright/pages/task_link.h"

#include "platform/paths.h"

namespace coursewright {

namespace xml = platform::xml;

std::optional<std::string> TaskLinkArgument(std::string_view url)
{
    static constexpr std::string_view kPrefix = "sendTask,";
    const std::string text = platform::paths::toSlashes(url);
    const std::size_t comma = text.find(',');
    // Only the first comma is looked at, and "sendTask" must end right before it; the index check
    // keeps start from going below 0.
    if (comma == std::string::npos || comma < kPrefix.size() - 1)
        return std::nullopt;
    const std::size_t start = comma - (kPrefix.size() - 1);
    if (text.compare(start, kPrefix.size(), kPrefix) != 0)
        return std::nullopt;
    // Example: "javascript:sendTask,/r/t.xml,3" gives "/r/t.xml,3", with "\" already turned to
    // "/".
    return text.substr(start + kPrefix.size());
}

std::optional<TaskLinkTarget> SplitTaskLink(std::string_view argument)
{
    const std::size_t comma = argument.rfind(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The last comma splits, so "/r/a,b.xml,3" gives target "/r/a,b.xml" and id "3"; a trailing
    // comma gives an empty id.
    return TaskLinkTarget{std::string(argument.substr(0, comma)), std::string(argument.substr(comma + 1))};
}

xml::Document LoadTaskPage(const std::string& file, const std::string& pagePath)
{
    xml::Document page = xml::Document::loadFile(file);
    const auto root = page.root();
    if (!root)
        throw xml::Error(xml::ErrorKind::Malformed, file, 0, "no document element");
    root->setAttribute("location", pagePath);
    return page;
}

namespace {

// An id compares as a number, as the page's unquoted XPath literal did.
const char* const kJobById = "//JOB[@id = number($id)]";
// Through number(), id "03" finds id="3", and a non-numeric id matches nothing.
const char* const kTaskById = "//TASK[@id = number($id)]";

std::optional<xml::Node> FirstChild(const xml::Node& node)
{
    const auto children = node.children();
    if (children.empty())
        return std::nullopt;
    return children.front();
}

// A copy of the element and its attributes, without children, in `target`.
xml::Node ShallowCopy(const xml::Document& target, const xml::Node& element)
{
    xml::Node copy = target.createElement(element.name());
    for (const xml::Attribute& attribute : element.attributes())
        copy.setAttribute(attribute.name, attribute.value);
    return copy;
}

}  // namespace

std::optional<xml::Node> FindPageTask(const xml::Document& page, std::string_view id)
{
    const auto root = page.root();
    if (!root)
        return std::nullopt;
    return xml::selectSingle(page.node(), kTaskById, {{"id", std::string(id)}});
}

xml::Document OneJobTaskDocument(const xml::Document& page, std::string_view id)
{
    const auto root = page.root();
    if (!root)
        throw TaskLinkError("Сторінка не містить завдання.");
    const auto job = xml::selectSingle(page.node(), kJobById, {{"id", std::string(id)}});
    if (!job)
        throw TaskLinkError("На сторінці немає завдання " + std::string(id) + ".");
    const auto jobsList = job->parent();
    const auto condition = jobsList ? jobsList->parent() : std::nullopt;
    const auto task = condition ? condition->parent() : std::nullopt;
    // The job must sit three levels under an element: JOB, its list, the condition, then the task.
    if (!task || task->type() != xml::NodeType::Element)
        throw TaskLinkError("Завдання " + std::string(id) + " не належить до задачі.");

    xml::Document result;
    if (job->attribute("checkType")) {
        xml::Node copy = result.node().appendChild(result.importNode(*task));
        // When the task is the page root it carries the location LoadTaskPage set; it is removed
        // from each copy.
        copy.removeAttribute("location");
        return result;
    }

    const auto conditionHead = FirstChild(*condition);
    const auto jobHead = FirstChild(*job);
    if (!conditionHead || !jobHead)
        throw TaskLinkError("Завдання " + std::string(id) + " неповне.");

    xml::Node taskCopy = result.node().appendChild(ShallowCopy(result, *task));
    taskCopy.removeAttribute("location");
    xml::Node conditionCopy = taskCopy.appendChild(ShallowCopy(result, *condition));
    conditionCopy.appendChild(result.importNode(*conditionHead));
    for (const xml::Node& child : condition->children()) {
        if (child.name() == "FSTORAGE") {
            // Only the first FSTORAGE counts; it is skipped when it is the head, already copied.
            if (!(child == *conditionHead))
                conditionCopy.appendChild(result.importNode(child));
            break;
        }
    }
    xml::Node jobsListCopy = conditionCopy.appendChild(ShallowCopy(result, *jobsList));
    // The jobs list copy holds just this job, and the job just its first child.
    xml::Node jobCopy = jobsListCopy.appendChild(ShallowCopy(result, *job));
    jobCopy.appendChild(result.importNode(*jobHead));
    return result;
}

}  // namespace coursewright
