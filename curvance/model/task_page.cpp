/*
 * Reads a TASK page into a CTaskPage, builds a fresh page for a construction begun without a task,
 * and writes a pupil's construction back into the stored page. Read parses the text once and keeps
 * the raw text in m_page. It also pulls out the title, location, `given` count, folded condition
 * text and the control element's first child. DocumentWith parses m_page again, swaps the control
 * element's content for the imported root of the built text, and sets or drops `given`. Read and
 * DocumentWith reach GRAPH or AXIS through the same controlElement lookup, so a page lacking that
 * element fails both.
 */
#include "curvance/model/task_page.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

#include "platform/xml.h"
#include "shared/programs.h"

namespace curvance {

namespace xml = platform::xml;

namespace {

// Each run of space, tab, newline or carriage return becomes one blank, and leading and trailing
// runs vanish. `blank` turns true only once something is written, and the blank is added only
// before the next visible character, so "  a \n b  " gives "a b".
std::string foldWhiteSpace(std::string_view text)
{
    std::string folded;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !folded.empty();
            continue;
        }
        if (blank)
            folded += ' ';
        blank = false;
        folded += c;
    }
    return folded;
}

// The `given` record: ASCII digits alone, blanks around them allowed; a
// number too large to hold reads as the largest (more than any list has).
std::optional<std::size_t> readCount(std::string_view text)
{
    // After the blanks are trimmed, an empty text and any non-digit (a sign included) both give
    // none.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::size_t>(c - '0');
        // value > (max - digit) / 10 is exactly the case where value * 10 + digit would pass the
        // maximum. The value is then clamped, and it stays clamped for every later digit.
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    }
    return value;
}

// Turns a parse failure raised as xml::Error into none, so callers test the result instead of
// catching.
std::optional<xml::Document> load(std::string_view text)
{
    try {
        return xml::Document::loadText(text);
    } catch (const xml::Error&) {
        return std::nullopt;
    }
}

// The GRAPH or AXIS element right below the page's TASK.
std::optional<xml::Node> controlElement(const xml::Document& page, TaskKind kind)
{
    // Only a direct child of a TASK document element counts, and the first one with the kind's
    // name wins.
    const std::optional<xml::Node> root = page.root();
    if (!root || root->name() != "TASK")
        return std::nullopt;
    for (const xml::Node& child : root->children())
        if (child.name() == ControlElementName(kind))
            return child;
    return std::nullopt;
}

}  // namespace

// Any code other than the two task codes yields none.
std::optional<TaskKind> KindForCode(std::uint32_t code)
{
    if (code == static_cast<std::uint32_t>(shared::CopyDataCode::CurvanceGraphTask))
        return TaskKind::Graph;
    if (code == static_cast<std::uint32_t>(shared::CopyDataCode::CurvanceAxisTask))
        return TaskKind::Axis;
    return std::nullopt;
}

const char* ControlElementName(TaskKind kind) { return kind == TaskKind::Graph ? "GRAPH" : "AXIS"; }

std::optional<CTaskPage> CTaskPage::Read(std::string_view text, TaskKind kind)
{
    const std::optional<xml::Document> page = load(text);
    if (!page)
        return std::nullopt;
    const std::optional<xml::Node> control = controlElement(*page, kind);
    if (!control)
        return std::nullopt;
    CTaskPage read;
    read.m_kind = kind;
    // The raw text is kept so that DocumentWith can rebuild the page with every attribute intact.
    read.m_page = std::string(text);
    const xml::Node root = *page->root();
    read.m_title = root.attribute("title").value_or("");
    read.m_location = root.attribute("location").value_or("");
    // A `given` that is present but unreadable leaves m_given as none, exactly as when it is
    // absent.
    if (const std::optional<std::string> given = root.attribute("given"))
        read.m_given = readCount(*given);
    // Only the first CONDITION is read, because of the break. Within it each TEXT child overwrites
    // the last, so the final one wins.
    for (const xml::Node& child : root.children())
        if (child.name() == "CONDITION") {
            for (const xml::Node& part : child.children())
                if (part.name() == "TEXT")
                    read.m_condition = foldWhiteSpace(part.text());
            break;
        }
    // Only the first child's XML is kept; an empty control element leaves m_controlText empty.
    const std::vector<xml::Node> given = control->children();
    if (!given.empty())
        read.m_controlText = given.front().xml();
    return read;
}

CTaskPage CTaskPage::New(TaskKind kind, std::string_view title)
{
    CTaskPage page;
    page.m_kind = kind;
    page.m_title = std::string(title);
    xml::Document document;
    // id and num are fixed at "1". Condition, control text, location and `given` stay empty or
    // none, so DocumentWith fills the empty control element.
    const xml::Node root = document.node().appendChild(document.createElement("TASK"));
    root.setAttribute("id", "1");
    root.setAttribute("type", kind == TaskKind::Graph ? "graph" : "axis");
    root.setAttribute("title", title);
    root.setAttribute("num", "1");
    const xml::Node condition = root.appendChild(document.createElement("CONDITION"));
    condition.appendChild(document.createElement("TEXT"));
    root.appendChild(document.createElement(ControlElementName(kind)));
    page.m_page = document.xml();
    return page;
}

std::optional<std::string> CTaskPage::DocumentWith(std::string_view built, std::optional<std::size_t> given) const
{
    // m_page is parsed afresh on each call, so the stored page never changes and the method can
    // run repeatedly.
    std::optional<xml::Document> page = load(m_page);
    const std::optional<xml::Document> made = load(built);
    // A missing root on `built` means it was not one element, so nothing is written.
    if (!page || !made || !made->root())
        return std::nullopt;
    const std::optional<xml::Node> control = controlElement(*page, m_kind);
    if (!control)
        return std::nullopt;
    // Every child node goes, text included, so the page's given construction is replaced rather
    // than added to.
    for (const xml::Node& child : control->childNodes())
        control->removeChild(child);
    // importNode brings the built element from its own document into the page's before it can be
    // appended.
    control->appendChild(page->importNode(*made->root()));
    // Removing the attribute when none is given makes a later Read report none, which means every
    // construction is given.
    if (given)
        page->root()->setAttribute("given", std::to_string(*given));
    else
        page->root()->removeAttribute("given");
    return page->xml();
}

std::size_t GivenAmong(std::optional<std::size_t> record, std::size_t count)
{
    // A record of 5 with count 3 gives 3, none with count 3 gives 3, and a record of 0 gives 0.
    return record ? std::min(*record, count) : count;
}

std::string KeptTaskFileName(std::string_view prefix, const QDateTime& when)
{
    std::string name(prefix);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    // The separating blank is added only after a non-empty prefix, so an empty prefix starts the
    // name with the date.
    if (!name.empty())
        name += ' ';
    // The time uses dashes, not colons, so it needs none of the replacements above.
    return name + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")).toStdString() + ".xml";
}

}  // namespace curvance
