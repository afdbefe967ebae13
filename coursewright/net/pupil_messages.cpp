/*
 * Builds every message the teacher's program sends to pupils. dataMessage wraps a UTF-8 payload in
 * the command and data tags and converts the whole text to the wire's Windows-1251; only the
 * greeting skips that step. Lesson and task-file documents first lose the encoding named in their
 * XML declaration through WithoutDeclaredEncoding. Each value placed in an attribute or as content
 * is XML-escaped, while document and task texts are inserted unchanged.
 */
#include "coursewright/net/pupil_messages.h"

#include "platform/text.h"
#include "platform/xml.h"

namespace coursewright {

namespace {

namespace xml = platform::xml;

// A message as the wire carries it.
std::string wire(std::string_view utf8)
{
    // The whole message is converted, tags included. Those tags are ASCII, so they come out the
    // same in Windows-1251.
    return platform::text::cp1251FromUtf8WithReferences(utf8);
}

std::string dataMessage(int command, std::string_view payload)
{
    // For example, dataMessage(6, "12") gives "<cmdID>6</cmdID><data>12</data>" before conversion.
    std::string text = "<cmdID>" + platform::text::formatInt(command) + "</cmdID><data>";
    text += payload;
    text += kDataClose;
    return wire(text);
}

std::string lessonModeText(bool groupMode)
{
    return groupMode ? "1" : "0";
}

// The tasks' text with ` teacherName="<name>" ` after every "<TASK ".
std::string withTeacherName(std::string_view tasks, std::string_view teacherName)
{
    constexpr std::string_view kTaskOpen = "<TASK ";
    // The escaped name sits between two blanks. Since kTaskOpen already ends in a blank, "<TASK
    // a/>" with name Ann becomes "<TASK  teacherName="Ann" a/>".
    const std::string attribute = " teacherName=\"" + xml::escape(teacherName) + "\" ";
    std::string out;
    // Room for four insertions is only a capacity hint; longer outputs still grow as needed.
    out.reserve(tasks.size() + attribute.size() * 4);
    std::size_t from = 0;
    // The next search starts at `from`, just past the last "<TASK ", so the inserted attribute is
    // never scanned again.
    for (std::size_t at = tasks.find(kTaskOpen); at != std::string_view::npos;
         at = tasks.find(kTaskOpen, from)) {
        const std::size_t end = at + kTaskOpen.size();
        out += tasks.substr(from, end - from);
        out += attribute;
        from = end;
    }
    out += tasks.substr(from);
    return out;
}

}  // namespace

std::string BuildGreetingMessage()
{
    // Plain ASCII with no data part, so it does not go through wire().
    return "<cmdID>1</cmdID>";
}

std::string BuildTaskFileMessage(std::string_view filePath, std::string_view fileXml)
{
    // The file's XML may declare another encoding; it is stripped because the bytes sent will be
    // Windows-1251.
    return dataMessage(3, " <FILE filePath=\"" + xml::escape(filePath) + "\"> " + WithoutDeclaredEncoding(fileXml) +
                              "</FILE>");
}

std::string BuildLessonStartMessage(const xml::Document& lesson, bool groupMode)
{
    // A copy gets the attributes: the caller's document stays as it was.
    const xml::Document copy = xml::Document::loadText(lesson.xml(), xml::LoadOptions{.preserveWhiteSpace = true});
    // A document without a root is sent as it was, without the two attributes.
    if (const std::optional<xml::Node> root = copy.root()) {
        root->setAttribute("act", "start");
        root->setAttribute("lessonMode", lessonModeText(groupMode));
    }
    // copy.xml() may write a declaration naming an encoding, so it is stripped here too.
    return dataMessage(4, WithoutDeclaredEncoding(copy.xml()));
}

std::string BuildSummaryLessonStartMessage(bool groupMode, std::string_view title, std::string_view file)
{
    return dataMessage(4, SummaryLessonText(groupMode, title, file));
}

std::string SummaryLessonText(bool groupMode, std::string_view title, std::string_view file)
{
    // The declaration deliberately names no encoding. The title and file are escaped because they
    // go into attribute values.
    return "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
           "<LESSON act=\"start\" lessonMode=\"" +
           lessonModeText(groupMode) + "\" title=\"" + xml::escape(title) + "\"><CONTENT><CONSPECTLINK file=\"" +
           xml::escape(file) + "\"/></CONTENT></LESSON>";
}

std::string BuildLessonStopMessage()
{
    return dataMessage(4, "<LESSON act=\"stop\"></LESSON>");
}

std::string BuildLessonNavigationMessage(bool scriptLink, std::string_view target)
{
    // The target is escaped so that it travels as the element's text, not as markup.
    return dataMessage(4, std::string("<LESSON act=\"") + (scriptLink ? "javascript" : "href") + "\">" +
                              xml::escape(target) + "</LESSON>");
}

std::string BuildTaskSetMessage(std::string_view setName, int setId, std::string_view teacherName,
                                std::string_view tasks)
{
    // The tasks text is inserted unescaped; only the set name and teacher name are escaped.
    return dataMessage(5, "<TASKS fromTeacher=\"1\" TasksName=\"" + xml::escape(setName) + "\" TasksID=\"" +
                              platform::text::formatInt(setId) + "\">" + withTeacherName(tasks, teacherName) +
                              "</TASKS>");
}

std::string BuildSolutionRequestMessage(std::string_view setId)
{
    return dataMessage(6, xml::escape(setId));
}

std::string WithoutDeclaredEncoding(std::string_view text)
{
    constexpr std::string_view kOpen = "<?xml ";
    constexpr std::string_view kEncoding = "encoding=";
    std::size_t start = 0;
    // Only leading spaces, tabs and line breaks are skipped before the declaration is looked for;
    // they stay in the result.
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' ||
                                   text[start] == '\n'))
        ++start;
    // The declaration must open with "<?xml " including the blank; anything else is returned
    // unchanged.
    if (text.substr(start, kOpen.size()) != kOpen)
        return std::string(text);
    const std::size_t close = text.find("?>", start);
    // Searching only before "?>" keeps an "encoding=" in the document body from matching.
    const std::size_t at = text.substr(0, close).find(kEncoding, start);
    if (close == std::string_view::npos || at == std::string_view::npos)
        return std::string(text);
    const std::size_t valueAt = at + kEncoding.size();
    // The value must start with a quote right after "=". An unquoted value, or one whose closing
    // quote falls at or past "?>", leaves the text unchanged.
    const char quote = valueAt < close ? text[valueAt] : '\0';
    const std::size_t valueEnd = quote == '"' || quote == '\'' ? text.find(quote, valueAt + 1) : std::string_view::npos;
    if (valueEnd == std::string_view::npos || valueEnd >= close)
        return std::string(text);
    // The blank before the pseudo-attribute goes with it.
    std::size_t cut = at;
    // The cut never goes below the blank after "<?xml". For example, '<?xml version="1.0"
    // encoding="UTF-8"?>' becomes '<?xml version="1.0"?>'.
    while (cut > start + kOpen.size() - 1 && (text[cut - 1] == ' ' || text[cut - 1] == '\t'))
        --cut;
    return std::string(text.substr(0, cut)) + std::string(text.substr(valueEnd + 1));
}

}  // namespace coursewright
