// The pupil's side of the protocol: the teacher's stream cut into messages,
// every message the teacher sends read, the paths and ids that name files
// checked, and the pupil's messages as the teacher's side reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coursewright/net/pupil_messages.h"
#include "coursewright/net/pupil_protocol.h"
#include "coursewright/net/pupil_stream.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "tutelary/protocol/teacher_messages.h"
#include "tutelary/protocol/teacher_stream.h"

namespace tutelary {
namespace {

// Two tasks for the set built by taskSet(): the second's title holds "≤", which Windows-1251
// lacks, and its text holds an escaped ampersand, so reading the set back shows whether both
// survive the wire.
const std::string kTasks = "<TASK id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/></TASK>"
                           "<TASK id=\"2\" num=\"2\" title=\"x ≤ 1\"><CONDITION><TEXT>a &amp; b</TEXT></CONDITION></TASK>";

// These builders give the bytes as the teacher sends them, in Windows-1251. Tests convert them
// with utf8FromCp1251 before reading, except where CTeacherStream does that itself.
std::string greeting() { return coursewright::BuildGreetingMessage(); }
std::string navigation() { return coursewright::BuildLessonNavigationMessage(false, "сторінка.xml"); }
std::string taskSet() { return coursewright::BuildTaskSetMessage("Тема", 12, "Петро", kTasks); }

// One way a teacher's byte stream can arrive. Expected lists the UTF-8 messages it must yield, in
// order, and pending is the count of bytes still held, waiting for the rest of a message.
struct StreamCase {
    const char* name;
    std::string stream;
    std::vector<std::string> expected;  // first bytes of each message, UTF-8
    std::size_t pending;
};

TEST(TeacherStream, CutsGreetingsAndMessagesWhateverThePieces)
{
    // CTeacherStream takes the raw Windows-1251 navigation bytes and hands back UTF-8, so the
    // expected message is the converted form, while the stream itself is fed navigation()
    // unconverted.
    const std::string nav = platform::text::utf8FromCp1251(navigation());
    // A greeting is "<cmdID>1</cmdID>" with no data part. The pending counts are the whole
    // unfinished tail: "<cmdID>6</cmdID><data>1" is 7+1+8+6+1 = 23 bytes, "<cmdID>5" is 8, and the
    // lookalike "<cmdID>1</cmdIE>x" is 17. That last one is held, not cut as a greeting.
    const std::vector<StreamCase> cases = {
        {"a greeting alone", greeting(), {"<cmdID>1</cmdID>"}, 0},
        {"a greeting and a message", greeting() + navigation(), {"<cmdID>1</cmdID>", nav}, 0},
        {"greetings between messages", navigation() + greeting() + greeting() + navigation(),
         {nav, "<cmdID>1</cmdID>", "<cmdID>1</cmdID>", nav}, 0},
        {"a message and a greeting at the end", navigation() + greeting(), {nav, "<cmdID>1</cmdID>"}, 0},
        {"a greeting and a message left incomplete", greeting() + "<cmdID>6</cmdID><data>1", {"<cmdID>1</cmdID>"},
         23},
        {"greetings, a message and an incomplete one", greeting() + greeting() + navigation() + "<cmdID>5",
         {"<cmdID>1</cmdID>", "<cmdID>1</cmdID>", nav}, 8},
        {"half a greeting", "<cmdID>1</cm", {}, 12},
        {"a greeting's lookalike", "<cmdID>1</cmdIE>x", {}, 17},
    };
    for (const StreamCase& c : cases) {
        // Each case is fed whole, then in pieces of 1, 3 and 16 bytes. The messages and the
        // leftover must not depend on where the cuts fall. Sixteen is exactly a greeting's length,
        // so those cuts land on greeting boundaries.
        for (const std::size_t pieceSize : {c.stream.size(), std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
            // Each split gets a fresh stream, so bytes held from one run cannot reach the next.
            CTeacherStream stream;
            std::vector<std::string> got;
            // substr clips the last piece when fewer than pieceSize bytes remain.
            for (std::size_t at = 0; at < c.stream.size(); at += pieceSize)
                for (std::string& message : stream.Append(std::string_view(c.stream).substr(at, pieceSize)))
                    got.push_back(std::move(message));
            EXPECT_EQ(got, c.expected) << c.name << ", pieces of " << pieceSize;
            // Checked after every piece is in: only a message's unfinished tail may remain
            // buffered.
            EXPECT_EQ(stream.PendingBytes(), c.pending) << c.name << ", pieces of " << pieceSize;
        }
    }
}

TEST(TeacherStream, ATooLongMessageIsDroppedAndTheNextComes)
{
    CTeacherStream stream;
    // A 22-byte header plus kMaxPendingBytes filler with no closing </data>. That is 22 bytes over
    // the bound the teacher's stream shares with the pupil-side CPupilStream.
    const std::string huge = "<cmdID>4</cmdID><data>" + std::string(coursewright::CPupilStream::kMaxPendingBytes, 'x');
    // The oversized message yields nothing, and the buffer stays within the bound instead of
    // growing with it.
    EXPECT_TRUE(stream.Append(huge).empty());
    EXPECT_LE(stream.PendingBytes(), coursewright::CPupilStream::kMaxPendingBytes);
    // The dropped message's own "</data>" arrives ahead of a whole navigation message. Only the
    // navigation message comes out; the stray tail produces no message of its own.
    const std::vector<std::string> after = stream.Append("</data>" + navigation());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(ReadTeacherMessage(after[0]).command, TeacherCommand::Lesson);
}

TEST(TeacherMessages, CommandsAndPayloads)
{
    struct Case {
        std::string message;
        TeacherCommand command;
        std::string payload;
    };
    // cmdID 1 is a greeting only without data. With data it is Malformed. Ids 6, 3, 5 and 4 map to
    // Request, TaskFile, TaskSet and Lesson. Any other id, numeric or not, is Unknown but keeps
    // its payload. The payload is taken verbatim, with a leading space kept. A leading space
    // before <cmdID>, a missing closing tag, a missing <data> or an empty string is Malformed,
    // with an empty payload.
    const std::vector<Case> cases = {
        {"<cmdID>1</cmdID>", TeacherCommand::Greeting, ""},
        {"<cmdID>1</cmdID><data>x</data>", TeacherCommand::Malformed, ""},
        {"<cmdID>6</cmdID><data>31</data>", TeacherCommand::Request, "31"},
        {"<cmdID>3</cmdID><data> <FILE/></data>", TeacherCommand::TaskFile, " <FILE/>"},
        {"<cmdID>5</cmdID><data></data>", TeacherCommand::TaskSet, ""},
        {"<cmdID>4</cmdID><data><LESSON act=\"stop\"></LESSON></data>", TeacherCommand::Lesson,
         "<LESSON act=\"stop\"></LESSON>"},
        {"<cmdID>9</cmdID><data>a</data>", TeacherCommand::Unknown, "a"},
        {"<cmdID>x</cmdID><data>a</data>", TeacherCommand::Unknown, "a"},
        {" <cmdID>6</cmdID><data>31</data>", TeacherCommand::Malformed, ""},
        {"<cmdID>6<data>31</data>", TeacherCommand::Malformed, ""},
        {"<cmdID>6</cmdID>31</data>", TeacherCommand::Malformed, ""},
        {"<cmdID>6</cmdID><data>31", TeacherCommand::Malformed, ""},
        {"", TeacherCommand::Malformed, ""},
    };
    for (const Case& c : cases) {
        const TeacherMessage read = ReadTeacherMessage(c.message);
        EXPECT_EQ(read.command, c.command) << c.message;
        EXPECT_EQ(read.payload, c.payload) << c.message;
    }
}

TEST(TeacherMessages, ATaskFileIsCutAsText)
{
    const std::string file = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><?xml-stylesheet type=\"text/xsl\" "
                             "href=\"../task.xslt\"?><TASK id=\"3\"><CONDITION/></TASK>";
    // The builder sends the task file with a windows-1251 encoding declaration and a stylesheet
    // instruction. The path holds Cyrillic, so the name has to survive the conversion as well.
    const std::string wire = coursewright::BuildTaskFileMessage("users/teachers/7/Петро/task_1.xml", file);
    const TeacherMessage read = ReadTeacherMessage(platform::text::utf8FromCp1251(wire));
    ASSERT_EQ(read.command, TeacherCommand::TaskFile);
    const std::optional<TaskFile> task = ReadTaskFile(read.payload);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->path, "users/teachers/7/Петро/task_1.xml");
    // After conversion the text is UTF-8, so the xml declaration loses its encoding attribute. The
    // stylesheet instruction and the TASK element are kept as they came.
    EXPECT_EQ(task->xml, "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../task.xslt\"?>"
                         "<TASK id=\"3\"><CONDITION/></TASK>");
    // A FILE without a filePath attribute is refused, and so is an unclosed FILE.
    EXPECT_FALSE(ReadTaskFile(" <FILE> x</FILE>"));
    EXPECT_FALSE(ReadTaskFile(" <FILE filePath=\"a\"> x"));
}

// Names outside Windows-1251 cross the wire as character references and
// read back whole: a task file's path and a set's title and task titles are
// stored and opened under the names the teacher gave. A path whose reference
// names no character a name can hold is refused, as one holding a NUL.
TEST(TeacherMessages, NamesOutsideWindows1251TravelWhole)
{
    // Names mixing apostrophe forms, the full Ukrainian alphabet and guillemets. Each is sent both
    // as part of a path and as set, teacher and task names.
    const std::string names[] = {
        "Марʼяна",
        "АаБбВвГгҐґДдЕеЄєЖжЗзИиІіЇїЙйКкЛлМмНнОоПпРрСсТтУуФфХхЦцЧчШшЩщЬьЮюЯя",
        "ʼ«»",
        "«Рівняння» Мар'яна та Ольжин’ ʼ",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = "users/teachers/7-А/" + name + "/task_1.xml";
        const std::string wire = coursewright::BuildTaskFileMessage(path, "<TASK id=\"1\"/>");
        const std::optional<TaskFile> file = ReadTaskFile(ReadTeacherMessage(platform::text::utf8FromCp1251(wire)).payload);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path, path);
        // SafeRelativePath leaves such a path unchanged: non-ASCII letters and apostrophes are not
        // grounds for refusal.
        EXPECT_EQ(SafeRelativePath(file->path), path);

        // The title is XML-escaped because it goes into an attribute of the tasks text handed to
        // the builder.
        const std::string tasks = "<TASK id=\"1\" num=\"1\" title=\"" + platform::xml::escape(name) + "\"/>";
        const std::string setWire = coursewright::BuildTaskSetMessage(name, 12, name, tasks);
        const std::optional<TaskSet> set =
            ReadTaskSet(ReadTeacherMessage(platform::text::utf8FromCp1251(setWire)).payload);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->name, name);
        EXPECT_EQ(set->teacher, name);
        ASSERT_EQ(set->tasks.size(), 1u);
        EXPECT_EQ(set->tasks[0].title, name);
    }
    // Each reference decodes to something no name may hold: NUL, a lone surrogate (0xD800),
    // 1114112 (0x110000, one past the last code point), a control character (0x1F) and a newline
    // (10). Any one of them in filePath makes ReadTaskFile refuse the whole file.
    for (const std::string reference : {"&#0;", "&#xD800;", "&#1114112;", "&#x1F;", "&#10;"}) {
        SCOPED_TRACE(reference);
        const std::string message =
            "<cmdID>3</cmdID><data> <FILE filePath=\"users/a" + reference + "b/task_1.xml\"> <TASK/></FILE></data>";
        EXPECT_FALSE(ReadTaskFile(ReadTeacherMessage(message).payload));
    }
}

TEST(TeacherMessages, LessonsStartNavigateAndStop)
{
    platform::xml::Document lesson = platform::xml::Document::loadText(
        "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../lesson.xslt\"?>"
        "<LESSON title=\"Дроби\" num=\"3\"><CONTENT><CONSPECTLINK file=\"modules/a.xml\"/>"
        "<TASKLINK file=\"users/t/task_1.xml\"/><NOTE file=\"x\"/></CONTENT></LESSON>");
    // The second argument, true, comes back as groupMode. The false passed to the summary builder
    // below comes back as false.
    const std::string start = platform::text::utf8FromCp1251(coursewright::BuildLessonStartMessage(lesson, true));
    const std::optional<LessonMessage> started = ReadLesson(ReadTeacherMessage(start).payload);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->act, LessonAct::Start);
    EXPECT_TRUE(started->groupMode);
    EXPECT_EQ(started->title, "Дроби");
    // CONTENT has three children, but only CONSPECTLINK and TASKLINK become items. The NOTE yields
    // none here.
    ASSERT_EQ(started->items.size(), 2u);
    EXPECT_EQ(started->items[0].element, "CONSPECTLINK");
    EXPECT_EQ(started->items[1].file, "users/t/task_1.xml");
    // What is kept reads back the same.
    EXPECT_EQ(ReadLesson(started->documentXml)->items.size(), 2u);

    const std::string summary =
        platform::text::utf8FromCp1251(coursewright::BuildSummaryLessonStartMessage(false, "Підсумок", "m/p.xml"));
    const std::optional<LessonMessage> page = ReadLesson(ReadTeacherMessage(summary).payload);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->groupMode);
    EXPECT_EQ(page->title, "Підсумок");
    ASSERT_EQ(page->items.size(), 1u);
    EXPECT_EQ(page->items[0].file, "m/p.xml");

    // A navigation message's flag picks the act: false reads as Href with the fragment kept in the
    // target, true as Javascript. A stop carries an empty target.
    struct Nav {
        std::string wire;
        LessonAct act;
        std::string target;
    };
    for (const Nav& n : std::vector<Nav>{
             {coursewright::BuildLessonNavigationMessage(false, "modules/a.xml#п2"), LessonAct::Href, "modules/a.xml#п2"},
             {coursewright::BuildLessonNavigationMessage(true, "javascript:showhide('step1')"), LessonAct::Javascript,
              "javascript:showhide('step1')"},
             {coursewright::BuildLessonStopMessage(), LessonAct::Stop, ""}}) {
        const std::optional<LessonMessage> read =
            ReadLesson(ReadTeacherMessage(platform::text::utf8FromCp1251(n.wire)).payload);
        ASSERT_TRUE(read) << n.wire;
        EXPECT_EQ(read->act, n.act) << n.wire;
        EXPECT_EQ(read->target, n.target) << n.wire;
    }
    // A root other than LESSON and text that is not XML are refused. An unknown act still reads,
    // as Other, rather than being refused.
    EXPECT_FALSE(ReadLesson("<TASKS/>"));
    EXPECT_FALSE(ReadLesson("<LESSON"));
    EXPECT_EQ(ReadLesson("<LESSON act=\"dance\"/>")->act, LessonAct::Other);
}

TEST(TeacherMessages, TaskSetsKeepTheirTasksAsTheyCame)
{
    const std::string wire = platform::text::utf8FromCp1251(taskSet());
    const std::optional<TaskSet> set = ReadTaskSet(ReadTeacherMessage(wire).payload);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->id, "12");
    EXPECT_EQ(set->name, "Тема");
    EXPECT_EQ(set->teacher, "Петро");
    ASSERT_EQ(set->tasks.size(), 2u);
    // Each task's text gains a teacherName attribute carrying the set's teacher, placed right
    // after the element name. The double space is kept exactly as produced.
    EXPECT_EQ(set->tasks[0].xml, "<TASK  teacherName=\"Петро\" id=\"1\" num=\"1\" title=\"Перша\"><CONDITION/></TASK>");
    EXPECT_EQ(set->tasks[1].num, "2");
    // The "≤" sent from kTasks reads back as the character itself.
    EXPECT_EQ(set->tasks[1].title, "x ≤ 1");

    struct Refused {
        const char* why;
        std::string payload;
    };
    // A set is refused unless its root is TASKS, it is marked fromTeacher, its TasksID is digits
    // only and no longer than ten (the eleven-digit "12345678901" fails), the text is well-formed
    // XML and it holds no more than kMaxTasksInSet tasks.
    for (const Refused& r : std::vector<Refused>{
             {"not from the teacher", "<TASKS TasksID=\"1\"/>"},
             {"an id that names a path", "<TASKS fromTeacher=\"1\" TasksID=\"../1\"/>"},
             {"no id", "<TASKS fromTeacher=\"1\"/>"},
             {"an id too long", "<TASKS fromTeacher=\"1\" TasksID=\"12345678901\"/>"},
             {"not XML", "<TASKS fromTeacher=\"1\" TasksID=\"1\"><TASK>"},
             {"another element", "<LESSON fromTeacher=\"1\" TasksID=\"1\"/>"},
             {"too many tasks", "<TASKS fromTeacher=\"1\" TasksID=\"1\">" + [] {
                  std::string many;
                  // Counting 0 through kMaxTasksInSet inclusive builds kMaxTasksInSet + 1 tasks:
                  // one over the limit.
                  for (std::size_t k = 0; k <= kMaxTasksInSet; ++k)
                      many += "<TASK/>";
                  return many;
              }() + "</TASKS>"}})
        EXPECT_FALSE(ReadTaskSet(r.payload)) << r.why;
}

TEST(TeacherMessages, SolutionRequestsAndPaths)
{
    EXPECT_EQ(ReadSolutionRequest("31").value_or(""), "31");
    // Surrounding whitespace is trimmed. What is left must be digits only, at most ten of them, so
    // a sign, a slash or a letter refuses the request.
    EXPECT_EQ(ReadSolutionRequest(" 31 ").value_or(""), "31");
    for (const char* bad : {"", "a", "../1", "1/2", "-1", "12345678901"})
        EXPECT_FALSE(ReadSolutionRequest(bad)) << bad;

    struct PathCase {
        std::string path;
        std::optional<std::string> safe;
    };
    // Backslashes become slashes, and "." segments and doubled slashes collapse. A ".." segment,
    // an absolute, UNC, home or drive-letter start, a control character or bytes that are not
    // valid UTF-8 refuse the path. So does a path that reduces to nothing. "a..b" stays, since
    // only a whole ".." segment counts.
    const std::vector<PathCase> cases = {
        {"modules/tessaly/a.xml", "modules/tessaly/a.xml"},
        {"users\\teachers\\7-А\\Петро\\task_1.xml", "users/teachers/7-А/Петро/task_1.xml"},
        {"./a//b/./c.xml", "a/b/c.xml"},
        {"a/../../etc/passwd", std::nullopt},
        {"..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"~/x", std::nullopt},
        {"C:/x", std::nullopt},
        {"a/\x01b", std::nullopt},
        {"a\nb", std::nullopt},
        {"\xff\xfe", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
        {"a..b/c", "a..b/c"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(SafeRelativePath(c.path), c.safe) << c.path;
}

TEST(PupilMessages, TheTeachersSideReadsThemAsSent)
{
    // The teacher's side of the pupil stream, used here to read back what the pupil's builders
    // send.
    coursewright::CPupilStream teacher("pupil");
    const std::vector<std::string> identity = teacher.Append(BuildIdentityMessage("7-А", "Іван <Петренко> & Ко"));
    ASSERT_EQ(identity.size(), 1u);
    const coursewright::PupilMessage read = coursewright::ParseNetMessage(identity[0]);
    ASSERT_EQ(read.command, coursewright::PupilCommand::Identity);
    const std::optional<coursewright::PupilIdentity> who = coursewright::ReadPupilIdentity(read.payload);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->className, "7-А");
    // The name arrives XML-escaped, so unescaping recovers the angle brackets and ampersand as
    // typed.
    EXPECT_EQ(platform::xml::unescape(who->name), "Іван <Петренко> & Ко");
    // Each apostrophe a pupil's name may hold reaches the teacher as one
    // Windows-1251 has, in the identity and in a returned set alike.
    const std::vector<std::pair<std::string, std::string>> apostrophes = {
        {"Мар'яна Коваль", "Мар'яна Коваль"},
        {"Григор\u2019єв", "Григор\u2019єв"},
        {"Мар\u02BCяна Об\u02BCєднана", "Мар\u2019яна Об\u2019єднана"},
    };
    // A plain apostrophe and U+2019 arrive unchanged. U+02BC becomes U+2019 in both the identity
    // and the returned set's UserName.
    for (const auto& [typed, seen] : apostrophes) {
        const std::vector<std::string> sent = teacher.Append(BuildIdentityMessage("7-А", typed));
        ASSERT_EQ(sent.size(), 1u);
        const std::optional<coursewright::PupilIdentity> read =
            coursewright::ReadPupilIdentity(coursewright::ParseNetMessage(sent[0]).payload);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name, seen);
        // An empty task list still yields one message, which carries the pupil's names as
        // attributes of TASKS.
        const std::vector<std::string> set = teacher.Append(BuildReturnedSetMessage("12", "7-А", typed, {}));
        ASSERT_EQ(set.size(), 1u);
        const platform::xml::Document tasks =
            platform::xml::Document::loadText(coursewright::ParseNetMessage(set[0]).payload);
        EXPECT_EQ(tasks.root()->attribute("UserName"), seen);
    }

    // A character Windows-1251 lacks goes as a reference.
    const std::string wire = BuildReturnedSetMessage("12", "7-А", "Іван", {"<TASK num=\"1\" title=\"x ≤ 1\"/>", "<TASK num=\"2\" title=\"b\"/>"});
    // "≤" lacks a Windows-1251 code, so the builder writes it as the decimal reference 8804.
    EXPECT_NE(wire.find("x &#8804; 1"), std::string::npos);
    const std::vector<std::string> returned = teacher.Append(wire);
    ASSERT_EQ(returned.size(), 1u);
    const coursewright::PupilMessage set = coursewright::ParseNetMessage(returned[0]);
    ASSERT_EQ(set.command, coursewright::PupilCommand::Tasks);
    // The teacher's side does not resolve the reference: the payload keeps "&#8804;" as sent, and
    // the TASKS attributes come in the order fromTeacher, TasksID, ClassName, UserName.
    EXPECT_EQ(set.payload, "<TASKS fromTeacher=\"1\" TasksID=\"12\" ClassName=\"7-А\" UserName=\"Іван\">"
                           "<TASK num=\"1\" title=\"x &#8804; 1\"/><TASK num=\"2\" title=\"b\"/></TASKS>");
    // TaskElementOf strips the xml declaration, the stylesheet instruction and the trailing
    // newline, keeping just the TASK element. A root of any other name gives nothing.
    EXPECT_EQ(TaskElementOf("<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/xsl\" href=\"task.xslt\"?>"
                            "<TASK id=\"1\"><CONDITION/></TASK>\n")
                  .value_or(""),
              "<TASK id=\"1\"><CONDITION/></TASK>");
    EXPECT_FALSE(TaskElementOf("<TASKS/>"));
}

}  // namespace
}  // namespace tutelary
