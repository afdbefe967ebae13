/*
 * Reads the teacher's messages and payloads into typed values and builds the pupil's replies.
 * ReadTeacherMessage splits a '<cmdID>n</cmdID>' frame into a command number and a data payload.
 * ReadTaskFile, ReadLesson, ReadTaskSet or ReadSolutionRequest then reads that payload for the
 * command in hand. Parsing mixes full XML parses with plain text cuts, and the cuts keep a task's
 * or file's bytes as they came. IsSafeSetId and SafeRelativePath gate ids and paths before they
 * name files, and outgoing messages are escaped, then passed whole through
 * cp1251FromUtf8WithReferences.
 */
#include "tutelary/protocol/teacher_messages.h"

#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace tutelary {

namespace {

namespace xml = platform::xml;
namespace text = platform::text;

constexpr std::string_view kDataOpen = "<data>";

// Strips only spaces, tabs, CR and LF, and only from the two ends.
std::string trimmed(std::string_view value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && blank(value.back()))
        value.remove_suffix(1);
    return std::string(value);
}

// The payload as a document; none when it does not read.
std::optional<xml::Document> documentOf(std::string_view payload)
{
    try {
        // WithoutDeclaredEncoding strips the encoding declaration before the parse.
        return xml::Document::loadText(coursewright::WithoutDeclaredEncoding(payload));
    } catch (const xml::Error&) {
        return std::nullopt;
    }
}

// The value of attribute `name` in the first start tag of `element` (a text
// cut, for documents that are read whole elsewhere), its references
// decoded; none when absent or when a reference names no character a name
// can hold (a control character, a surrogate, past U+10FFFF).
std::optional<std::string> startTagAttribute(std::string_view textIn, std::string_view element, std::string_view name)
{
    const std::string open = "<" + std::string(element);
    std::size_t tag = textIn.find(open);
    // Skips matches that only begin with the element name, e.g. '<FILES' when looking for '<FILE',
    // by requiring a space, tab, CR, LF, '>' or '/' right after it.
    while (tag != std::string_view::npos) {
        const std::size_t after = tag + open.size();
        if (after < textIn.size() && (textIn[after] == ' ' || textIn[after] == '>' || textIn[after] == '/' ||
                                      textIn[after] == '\t' || textIn[after] == '\r' || textIn[after] == '\n'))
            break;
        tag = textIn.find(open, after);
    }
    if (tag == std::string_view::npos)
        return std::nullopt;
    // The start tag is taken up to the first '>' after its opening.
    const std::size_t close = textIn.find('>', tag);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view start = textIn.substr(tag, close - tag);
    const std::string key = std::string(name) + "=\"";
    // Each hit must follow whitespace, so a longer name ending in the same letters, such as
    // 'xfilePath', is passed over; only double-quoted values are recognised.
    for (std::size_t at = start.find(key); at != std::string_view::npos; at = start.find(key, at + 1)) {
        const char before = start[at - 1];
        if (before != ' ' && before != '\t' && before != '\r' && before != '\n')
            continue;
        const std::size_t end = start.find('"', at + key.size());
        if (end == std::string_view::npos)
            return std::nullopt;
        // The raw value goes through unescapeName, which gives none for the references the comment
        // above rules out.
        return xml::unescapeName(start.substr(at + key.size(), end - at - key.size()));
    }
    return std::nullopt;
}

// The TASK elements of a TASKS text as they stand, in order: a task goes
// back to the teacher as it came. Tasks do not nest.
std::vector<std::string> rawTaskElements(std::string_view payload)
{
    constexpr std::string_view kOpen = "<TASK";
    constexpr std::string_view kClose = "</TASK>";
    std::vector<std::string> tasks;
    std::size_t at = payload.find(kOpen);
    while (at != std::string_view::npos) {
        const std::size_t after = at + kOpen.size();
        if (after >= payload.size())
            break;
        const char next = payload[after];
        // The same boundary test as in startTagAttribute, so '<TASKS' is skipped.
        if (next != ' ' && next != '>' && next != '/' && next != '\t' && next != '\r' && next != '\n') {
            at = payload.find(kOpen, after);
            continue;
        }
        const std::size_t tagEnd = payload.find('>', after);
        if (tagEnd == std::string_view::npos)
            break;
        std::size_t end = tagEnd + 1;
        // A start tag ending in '/>' is a whole empty task; otherwise the element runs to the next
        // '</TASK>', which holds because tasks do not nest.
        if (payload[tagEnd - 1] != '/') {
            const std::size_t close = payload.find(kClose, tagEnd);
            // An unclosed task stops the cut, keeping only the tasks before it.
            if (close == std::string_view::npos)
                break;
            end = close + kClose.size();
        }
        tasks.emplace_back(payload.substr(at, end - at));
        at = payload.find(kOpen, end);
    }
    return tasks;
}

bool endsWith(std::string_view value, std::string_view suffix)
{
    return value.size() >= suffix.size() && value.substr(value.size() - suffix.size()) == suffix;
}

}  // namespace

TeacherMessage ReadTeacherMessage(std::string_view message)
{
    TeacherMessage out;
    constexpr std::string_view kOpen = "<cmdID>";
    constexpr std::string_view kClose = "</cmdID>";
    // The message must begin with '<cmdID>' exactly; otherwise the default TeacherMessage is
    // returned.
    if (message.substr(0, kOpen.size()) != kOpen)
        return out;
    const std::size_t close = message.find(kClose, kOpen.size());
    if (close == std::string_view::npos)
        return out;
    // leadingInt reads the number at the start of the text between the two tags.
    out.number = text::leadingInt(message.substr(kOpen.size(), close - kOpen.size()));
    const std::string_view rest = message.substr(close + kClose.size());
    // Command 1 is a greeting only when nothing follows the closing tag; anything after it makes
    // the message Malformed.
    if (out.number == 1) {
        out.command = rest.empty() ? TeacherCommand::Greeting : TeacherCommand::Malformed;
        return out;
    }
    const std::size_t data = rest.find(kDataOpen);
    // The data part runs from the first opening marker to a closing marker at the very end; the
    // size test makes sure the two markers do not overlap.
    if (data == std::string_view::npos || !endsWith(rest, coursewright::kDataClose) ||
        rest.size() < data + kDataOpen.size() + coursewright::kDataClose.size())
        return out;
    // The payload is everything between the end of the opening marker and the start of the closing
    // one.
    out.payload = rest.substr(data + kDataOpen.size(),
                              rest.size() - coursewright::kDataClose.size() - data - kDataOpen.size());
    // Unlisted numbers, 2 among them, end as Unknown but still keep their payload.
    switch (out.number) {
    case 3: out.command = TeacherCommand::TaskFile; break;
    case 4: out.command = TeacherCommand::Lesson; break;
    case 5: out.command = TeacherCommand::TaskSet; break;
    case 6: out.command = TeacherCommand::Request; break;
    default: out.command = TeacherCommand::Unknown; break;
    }
    return out;
}

std::optional<TaskFile> ReadTaskFile(std::string_view payload)
{
    constexpr std::string_view kFileClose = "</FILE>";
    // The body is the text between the end of the first '<FILE' start tag and the last '</FILE>',
    // so content holding its own FILE elements stays whole.
    const std::optional<std::string> path = startTagAttribute(payload, "FILE", "filePath");
    const std::size_t open = payload.find("<FILE");
    const std::size_t openEnd = open == std::string_view::npos ? open : payload.find('>', open);
    const std::size_t close = payload.rfind(kFileClose);
    if (!path || openEnd == std::string_view::npos || close == std::string_view::npos || close <= openEnd)
        return std::nullopt;
    TaskFile file;
    file.path = *path;
    // The body is trimmed and its encoding declaration removed, the same treatment documentOf
    // gives whole payloads.
    file.xml = coursewright::WithoutDeclaredEncoding(trimmed(payload.substr(openEnd + 1, close - openEnd - 1)));
    return file;
}

std::optional<LessonMessage> ReadLesson(std::string_view payload)
{
    const std::optional<xml::Document> doc = documentOf(payload);
    const std::optional<xml::Node> root = doc ? doc->root() : std::nullopt;
    if (!root || root->name() != "LESSON")
        return std::nullopt;
    LessonMessage lesson;
    const std::string act = root->attribute("act").value_or("");
    // A missing or unrecognised act maps to Other, which fills no fields beyond act.
    lesson.act = act == "start"        ? LessonAct::Start
                 : act == "href"       ? LessonAct::Href
                 : act == "javascript" ? LessonAct::Javascript
                 : act == "stop"       ? LessonAct::Stop
                                       : LessonAct::Other;
    switch (lesson.act) {
    case LessonAct::Start: {
        // A TITLE child overrides the title attribute; with several TITLE children, the last one
        // wins.
        lesson.groupMode = root->attribute("lessonMode").value_or("") == "1";
        lesson.title = root->attribute("title").value_or("");
        for (const xml::Node& child : root->children()) {
            if (child.name() == "TITLE")
                lesson.title = child.text();
            if (child.name() != "CONTENT")
                continue;
            for (const xml::Node& item : child.children()) {
                const std::string name = item.name();
                // Only CONTENT children whose names end in LINK and are longer than 'LINK' become
                // items, each taking its name, file and title, with missing attributes left empty.
                if (name.size() <= 4 || !endsWith(name, "LINK"))
                    continue;
                lesson.items.push_back({name, item.attribute("file").value_or(""), item.attribute("title").value_or("")});
            }
        }
        // Only a start keeps the whole document, as the parser writes it back out.
        lesson.documentXml = doc->xml();
        break;
    }
    case LessonAct::Href:
    case LessonAct::Javascript:
        lesson.target = root->text();
        break;
    default:
        break;
    }
    return lesson;
}

std::optional<TaskSet> ReadTaskSet(std::string_view payload)
{
    const std::optional<xml::Document> doc = documentOf(payload);
    const std::optional<xml::Node> root = doc ? doc->root() : std::nullopt;
    // Only a TASKS root marked fromTeacher="1" is taken as a set.
    if (!root || root->name() != "TASKS" || root->attribute("fromTeacher").value_or("") != "1")
        return std::nullopt;
    TaskSet set;
    set.id = trimmed(root->attribute("TasksID").value_or(""));
    // The id is trimmed and must then be 1 to 10 digits, since it names the set's folder.
    if (!IsSafeSetId(set.id))
        return std::nullopt;
    set.name = root->attribute("TasksName").value_or("");
    // The raw cut is used only when its count matches both the TASK children and all children, so
    // text outside the task list cannot shift the pairing.
    const std::vector<std::string> raw = rawTaskElements(payload);
    for (const xml::Node& task : root->children()) {
        if (task.name() != "TASK")
            continue;
        // A set with more TASK children than kMaxTasksInSet is refused whole rather than cut
        // short.
        if (set.tasks.size() == kMaxTasksInSet)
            return std::nullopt;
        // The teacher's name comes from the first task that carries a non-empty teacherName.
        if (set.teacher.empty())
            set.teacher = task.attribute("teacherName").value_or("");
        set.tasks.push_back({task.attribute("num").value_or(""), task.attribute("title").value_or(""), task.xml()});
    }
    // The tasks' own text where the cut agrees with the document.
    if (raw.size() == set.tasks.size() && root->children().size() == set.tasks.size())
        for (std::size_t k = 0; k < raw.size(); ++k)
            set.tasks[k].xml = raw[k];
    return set;
}

std::optional<std::string> ReadSolutionRequest(std::string_view payload)
{
    // The payload is unescaped, trimmed and must then be a set id, e.g. ' 12\n' gives '12'.
    std::string id = trimmed(xml::unescape(payload));
    if (!IsSafeSetId(id))
        return std::nullopt;
    return id;
}

bool IsSafeSetId(std::string_view id)
{
    // An id is 1 to 10 ASCII digits; signs, spaces and anything else are refused.
    if (id.empty() || id.size() > 10)
        return false;
    for (const char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<std::string> SafeRelativePath(std::string_view path)
{
    // Parts are joined with '/', with backslashes also counting as separators, so 'a/./b//c' gives
    // 'a/b/c'; empty and '.' parts are dropped, and any '..' part refuses the whole path.
    if (path.empty() || !text::isValidUtf8(path))
        return std::nullopt;
    std::string out;
    std::string part;
    const auto takePart = [&]() -> bool {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        part.clear();
        return true;
    };
    // A leading slash, backslash or '~' is refused outright, before any part is read.
    if (path.front() == '/' || path.front() == '\\' || path.front() == '~')
        return std::nullopt;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and ':' are refused, which also keeps out drive prefixes such as 'C:'.
        if (byte < 0x20 || byte == 0x7f || c == ':')
            return std::nullopt;
        if (c == '/' || c == '\\') {
            if (!takePart())
                return std::nullopt;
        } else {
            part += c;
        }
    }
    // The last part is taken after the loop; a path made only of separators and dots leaves out
    // empty and is refused.
    if (!takePart() || out.empty())
        return std::nullopt;
    return out;
}

namespace {

// A name as the teacher's computer gets it, escaped. The teacher reads a
// pupil's identity as Windows-1251 text, without references: the modifier
// letter apostrophe (U+02BC), which that code page lacks, goes as the
// typographic one (U+2019) it has, so the pupil list shows Мар'яна, not a
// reference, and files that pupil's sets under the same name.
std::string NameForTeacher(std::string_view name)
{
    constexpr std::string_view kModifierApostrophe = "\xCA\xBC";
    constexpr std::string_view kTypographicApostrophe = "\xE2\x80\x99";
    std::string out(name);
    // After each replacement the search resumes past the inserted text, so that text is never
    // scanned again.
    for (std::size_t at = out.find(kModifierApostrophe); at != std::string::npos;
         at = out.find(kModifierApostrophe, at + kTypographicApostrophe.size()))
        out.replace(at, kModifierApostrophe.size(), kTypographicApostrophe);
    // Escaping follows the swap; the text stays UTF-8 until the whole message is converted.
    return xml::escape(out);
}

}  // namespace

std::string BuildIdentityMessage(std::string_view className, std::string_view name)
{
    // The whole frame is converted at once, so the class and name reach the teacher in the code
    // page it reads.
    return text::cp1251FromUtf8WithReferences("<cmdID>2</cmdID><data><class>" + xml::escape(className) +
                                              "</class><name>" + NameForTeacher(name) + "</name></data>");
}

std::string ReturnedSetPayload(std::string_view setId, std::string_view className, std::string_view name,
                               const std::vector<std::string>& taskXml)
{
    // The returned set carries the same fromTeacher="1" marker as the teacher's own sets, and the
    // tasks are appended as saved, without escaping.
    std::string payload = "<TASKS fromTeacher=\"1\" TasksID=\"" + xml::escape(setId) + "\" ClassName=\"" +
                          xml::escape(className) + "\" UserName=\"" + NameForTeacher(name) + "\">";
    for (const std::string& task : taskXml)
        payload += task;
    payload += "</TASKS>";
    return payload;
}

std::string BuildReturnedSetMessage(std::string_view setId, std::string_view className, std::string_view name,
                                    const std::vector<std::string>& taskXml)
{
    return text::cp1251FromUtf8WithReferences("<cmdID>5</cmdID><data>" +
                                              ReturnedSetPayload(setId, className, name, taskXml) + "</data>");
}

std::optional<std::string> TaskElementOf(std::string_view document)
{
    // The first '<TASK ', or failing that '<TASK>', opens the element and the last '</TASK>'
    // closes it, so everything in between is kept; 7 is the length of '</TASK>'.
    std::size_t begin = document.find("<TASK ");
    if (begin == std::string_view::npos)
        begin = document.find("<TASK>");
    const std::size_t end = document.rfind("</TASK>");
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
        return std::nullopt;
    return std::string(document.substr(begin, end + 7 - begin));
}

}  // namespace tutelary
