#pragma once
// The messages the teacher's program sends to the pupils' computers, as the
// bytes that go on the wire: "<cmdID>", the command number, "</cmdID>" and,
// for every command but the greeting, the payload between "<data>" and
// "</data>". The wire speaks Windows-1251: a character the code page lacks
// goes as a character reference, and an XML declaration sent names no
// encoding. Every value put into a message is escaped; documents and task
// texts go as they are.
#include <string>
#include <string_view>

namespace platform::xml {
class Document;
}

namespace coursewright {

// The pupil server's service: the port the pupils' computers connect to.
inline constexpr const char* kPupilServerPort = "27005";

// The end of every message but the greeting.
inline constexpr std::string_view kDataClose = "</data>";

// Command 1, the greeting: "<cmdID>1</cmdID>".
std::string BuildGreetingMessage();

// Command 3: a lesson's task file, "<cmdID>3</cmdID><data> <FILE
// filePath="<path>"> <file's XML></FILE></data>".
std::string BuildTaskFileMessage(std::string_view filePath, std::string_view fileXml);

// Command 4 at lesson start: the lesson document whose root gets `act`
// "start" and `lessonMode` 1 (the pupil is in group mode) or 0, replacing
// those it has.
std::string BuildLessonStartMessage(const platform::xml::Document& lesson, bool groupMode);
// Command 4 at lesson start for a lesson that is a summary page: the lesson
// text naming its title and the page's file.
std::string BuildSummaryLessonStartMessage(bool groupMode, std::string_view title, std::string_view file);
// That lesson text itself (UTF-8), as the teacher's copy lessonConsp.xml holds it.
std::string SummaryLessonText(bool groupMode, std::string_view title, std::string_view file);
// Command 4 at lesson end: "<cmdID>4</cmdID><data><LESSON act="stop"></LESSON></data>".
std::string BuildLessonStopMessage();
// Command 4 during a lesson: a navigation, act "href" or (for a script link)
// "javascript", the navigation text as the content.
std::string BuildLessonNavigationMessage(bool scriptLink, std::string_view target);

// Command 5: a task set. Into the tasks' text a blank, teacherName="<user>"
// and a blank are inserted after every "<TASK "; the set's TASKS element
// carries fromTeacher "1", TasksName and TasksID, in that order.
std::string BuildTaskSetMessage(std::string_view setName, int setId, std::string_view teacherName,
                                std::string_view tasks);

// Command 6: the request of a set's solutions, the set's ID as the payload.
std::string BuildSolutionRequestMessage(std::string_view setId);

// The text with a leading XML declaration's encoding left out: the bytes
// sent are Windows-1251 whatever the text once declared.
std::string WithoutDeclaredEncoding(std::string_view xml);

}  // namespace coursewright
