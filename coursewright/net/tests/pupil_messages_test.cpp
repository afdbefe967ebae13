// The teacher's messages as the exact Windows-1251 bytes a pupil's computer
// reads.
#include <gtest/gtest.h>

#include <string>

#include "coursewright/net/pupil_messages.h"
#include "platform/xml.h"

namespace coursewright {
namespace {

namespace xml = platform::xml;

// "Нова тема", "Петро" and "Урок" in Windows-1251.
const std::string kNewTopic = "\xCD\xEE\xE2\xE0 \xF2\xE5\xEC\xE0";
const std::string kPetro = "\xCF\xE5\xF2\xF0\xEE";
const std::string kLessonWord = "\xD3\xF0\xEE\xEA";

// Each case pairs a label, what a builder returned and the exact bytes expected; the label names
// the failing case in the output.
struct WireCase {
    const char* what;
    std::string built;
    std::string expected;
};

// Every expected string is the Windows-1251 wire text. Cyrillic written in this UTF-8 source
// appears as the byte constants above, and "≤", which has no Windows-1251 byte, becomes the
// reference "&#8804;". Quotes, ampersands and angle brackets in attribute values, link text and
// request data are escaped.
TEST(PupilMessages, EveryCommandIsSentByteForByte)
{
    // The source declares UTF-8 and carries a stylesheet instruction. The expected start message
    // keeps the instruction and its line break, but the declaration loses its encoding and becomes
    // a bare version="1.0".
    const std::string lessonText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>\n"
                                   "<LESSON title=\"Урок\"><CONTENT><PAGE file=\"a &amp; b.xml\"/></CONTENT></LESSON>";
    const xml::Document lesson = xml::Document::loadText(lessonText);
    // This document already has act="stop" and lessonMode="7", and no declaration. The expected
    // output overwrites both values in place, keeping their order. The lesson above instead gets
    // act and lessonMode appended after title. Both outputs begin with a version-only declaration.
    const xml::Document stopped =
        xml::Document::loadText("<LESSON act=\"stop\" title=\"x\" lessonMode=\"7\"><CONTENT/></LESSON>");
    // Two TASK elements, so the expected set shows teacherName inserted, after two blanks, into
    // each TASK and not only the first.
    const std::string tasks = "<TASK id=\"1\" num=\"1\"><CONDITION><TEXT>x ≤ 5</TEXT></CONDITION></TASK>"
                              "<TASK id=\"2\" num=\"2\"><CONDITION/></TASK>";

    // Task sets carry their name and id as TASKS attributes, with fromTeacher always 1. An empty
    // task text still gives an open and a close TASKS tag.
    const WireCase cases[] = {
        {"greeting", BuildGreetingMessage(), "<cmdID>1</cmdID>"},
        {"task file", BuildTaskFileMessage("users/teachers/7/p/lessons/t&1.xml", "<TASK id=\"1\"/>"),
         "<cmdID>3</cmdID><data> <FILE filePath=\"users/teachers/7/p/lessons/t&amp;1.xml\"> <TASK id=\"1\"/>"
         "</FILE></data>"},
        {"task file declaring an encoding",
         BuildTaskFileMessage("t.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><TASK title=\"Урок\"/>"),
         "<cmdID>3</cmdID><data> <FILE filePath=\"t.xml\"> <?xml version=\"1.0\"?><TASK title=\"" + kLessonWord +
             "\"/></FILE></data>"},
        {"lesson without act, group mode", BuildLessonStartMessage(lesson, true),
         "<cmdID>4</cmdID><data><?xml version=\"1.0\"?>\n"
         "<?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>\n"
         "<LESSON title=\"" + kLessonWord + "\" act=\"start\" lessonMode=\"1\"><CONTENT><PAGE file=\"a &amp; b.xml\"/>"
         "</CONTENT></LESSON>\n</data>"},
        {"lesson with act, not in group mode", BuildLessonStartMessage(stopped, false),
         "<cmdID>4</cmdID><data><?xml version=\"1.0\"?>\n"
         "<LESSON act=\"start\" title=\"x\" lessonMode=\"0\"><CONTENT/></LESSON>\n</data>"},
        {"summary lesson with a Cyrillic title", BuildSummaryLessonStartMessage(true, "Урок", "a/b.xml"),
         "<cmdID>4</cmdID><data><?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
         "<LESSON act=\"start\" lessonMode=\"1\" title=\"" + kLessonWord +
             "\"><CONTENT><CONSPECTLINK file=\"a/b.xml\"/></CONTENT></LESSON></data>"},
        {"summary lesson whose title holds markup", BuildSummaryLessonStartMessage(false, "a\"&<b", "x\".xml"),
         "<cmdID>4</cmdID><data><?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
         "<LESSON act=\"start\" lessonMode=\"0\" title=\"a&quot;&amp;&lt;b\"><CONTENT><CONSPECTLINK "
         "file=\"x&quot;.xml\"/></CONTENT></LESSON></data>"},
        {"summary lesson whose title lacks a character", BuildSummaryLessonStartMessage(false, "x ≤ 5", "a.xml"),
         "<cmdID>4</cmdID><data><?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
         "<LESSON act=\"start\" lessonMode=\"0\" title=\"x &#8804; 5\"><CONTENT><CONSPECTLINK file=\"a.xml\"/>"
         "</CONTENT></LESSON></data>"},
        {"lesson end", BuildLessonStopMessage(), "<cmdID>4</cmdID><data><LESSON act=\"stop\"></LESSON></data>"},
        {"link", BuildLessonNavigationMessage(false, "modules/tessaly/p.xml#a?x=1&y=<2>"),
         "<cmdID>4</cmdID><data><LESSON act=\"href\">modules/tessaly/p.xml#a?x=1&amp;y=&lt;2&gt;</LESSON></data>"},
        {"script link", BuildLessonNavigationMessage(true, "showNote(\"Урок\")"),
         "<cmdID>4</cmdID><data><LESSON act=\"javascript\">showNote(&quot;" + kLessonWord +
             "&quot;)</LESSON></data>"},
        {"task set", BuildTaskSetMessage("Нова тема", 12345, "Петро", tasks),
         "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"" + kNewTopic +
             "\" TasksID=\"12345\"><TASK  teacherName=\"" + kPetro +
             "\" id=\"1\" num=\"1\"><CONDITION><TEXT>x &#8804; 5</TEXT></CONDITION></TASK><TASK  teacherName=\"" +
             kPetro + "\" id=\"2\" num=\"2\"><CONDITION/></TASK></TASKS></data>"},
        {"task set whose names hold markup", BuildTaskSetMessage("\"&<", 1, "a\"b", "<TASK id=\"1\"/>"),
         "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"&quot;&amp;&lt;\" TasksID=\"1\">"
         "<TASK  teacherName=\"a&quot;b\" id=\"1\"/></TASKS></data>"},
        {"empty task set", BuildTaskSetMessage("Нова тема", 0, "Петро", ""),
         "<cmdID>5</cmdID><data><TASKS fromTeacher=\"1\" TasksName=\"" + kNewTopic +
             "\" TasksID=\"0\"></TASKS></data>"},
        {"solution request", BuildSolutionRequestMessage("17"), "<cmdID>6</cmdID><data>17</data>"},
        {"solution request with markup", BuildSolutionRequestMessage("1<2"), "<cmdID>6</cmdID><data>1&lt;2</data>"},
    };
    // EXPECT_EQ goes on after a mismatch, so every failing builder is reported under its own
    // label.
    for (const WireCase& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.what;
}

// Building a start message writes act and lessonMode into what it sends. This checks that the
// passed document still has no act attribute afterwards.
TEST(PupilMessages, LessonStartLeavesTheCallersDocumentAlone)
{
    const xml::Document lesson = xml::Document::loadText("<LESSON title=\"t\"/>");
    BuildLessonStartMessage(lesson, true);
    // root() is dereferenced directly, because the one-element text above always parses to a root.
    EXPECT_FALSE(lesson.root()->attribute("act").has_value());
}

// Only a declaration at the very first byte loses its encoding pseudo-attribute. Single quotes
// work there, and other pseudo-attributes such as standalone stay.
TEST(PupilMessages, OnlyALeadingDeclarationLosesItsEncoding)
{
    EXPECT_EQ(WithoutDeclaredEncoding("<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a/>"),
              "<?xml version='1.0' standalone='yes'?><a/>");
    // A single newline before the declaration is enough for it to come back untouched, and so is
    // an encoding attribute on an element.
    EXPECT_EQ(WithoutDeclaredEncoding("\n<?xml version=\"1.0\"?><a encoding=\"x\"/>"),
              "\n<?xml version=\"1.0\"?><a encoding=\"x\"/>");
    EXPECT_EQ(WithoutDeclaredEncoding("<a/><?xml encoding=\"x\"?>"), "<a/><?xml encoding=\"x\"?>");
    // Without a closing "?>" the text is returned as given rather than cut. Empty input stays
    // empty.
    EXPECT_EQ(WithoutDeclaredEncoding("<?xml version=\"1.0\" encoding=\"x"), "<?xml version=\"1.0\" encoding=\"x");
    EXPECT_EQ(WithoutDeclaredEncoding(""), "");
}

}  // namespace
}  // namespace coursewright
