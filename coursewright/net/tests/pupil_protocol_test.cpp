// A pupil's whole messages read: the command and its payload, the identity
// and the rows it fills.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "coursewright/net/pupil_protocol.h"

namespace coursewright {
namespace {

// A whole message and what ParseNetMessage should make of it. The number is compared only when the
// command is not Malformed.
struct ParseCase {
    const char* message;
    PupilCommand command;
    long long number;
    const char* payload;
};

// The number is read as atoi reads it. "05" gives 5 and so Tasks, " +2x" gives 2, and "-5" stays
// -5 and is Unknown. Twenty nines overflow to 0, which, like an empty number, is Unknown rather
// than Malformed.
TEST(ParseNetMessage, ReadsTheCommandAsTheTeacherDid)
{
    // Identity keeps everything after "</cmdID>", its data tags included. Lesson and Unknown get
    // an empty payload. Tasks takes the text from the first "<data>" to the first "</data>" after
    // it, so a nested "<data>" stays in the payload ("a<data>b"). A leading blank or other letter
    // case in "<cmdID>" makes the message Malformed, and so does a command 5 whose "</data>" comes
    // before any "<data>".
    const ParseCase cases[] = {
        {"<cmdID>2</cmdID><data><class>7</class><name>a</name></data>", PupilCommand::Identity, 2,
         "<data><class>7</class><name>a</name></data>"},
        {"<cmdID>4</cmdID><data>x</data>", PupilCommand::Lesson, 4, ""},
        {"<cmdID>5</cmdID><data><TASKS/></data>", PupilCommand::Tasks, 5, "<TASKS/>"},
        {"<cmdID>5</cmdID>x<data>a<data>b</data>c</data>", PupilCommand::Tasks, 5, "a<data>b"},
        {"<cmdID>5</cmdID><data><?xml version=\"1.0\" encoding=\"windows-1251\"?><TASKS/></data>",
         PupilCommand::Tasks, 5, "<?xml version=\"1.0\"?><TASKS/>"},
        {"<cmdID>9</cmdID><data></data>", PupilCommand::Unknown, 9, ""},
        {"<cmdID></cmdID><data></data>", PupilCommand::Unknown, 0, ""},
        // The number as atoi reads it: blanks and a sign before it, anything after.
        {"<cmdID> +2x</cmdID><data></data>", PupilCommand::Identity, 2, "<data></data>"},
        {"<cmdID>05</cmdID><data>p</data>", PupilCommand::Tasks, 5, "p"},
        {"<cmdID>-5</cmdID><data></data>", PupilCommand::Unknown, -5, ""},
        {"<cmdID>99999999999999999999</cmdID><data></data>", PupilCommand::Unknown, 0, ""},
        {"<cmdID>2</cmdID>", PupilCommand::Identity, 2, ""},
        {"<cmdID>2<data></data>", PupilCommand::Malformed, 0, ""},
        {" <cmdID>2</cmdID><data></data>", PupilCommand::Malformed, 0, ""},
        {"<CMDID>2</cmdID><data></data>", PupilCommand::Malformed, 0, ""},
        {"", PupilCommand::Malformed, 0, ""},
        {"<cmdID>5</cmdID></data>", PupilCommand::Malformed, 0, ""},
        {"<cmdID>5</cmdID></data><data>", PupilCommand::Malformed, 0, ""},
    };
    for (const ParseCase& c : cases) {
        const PupilMessage message = ParseNetMessage(c.message);
        EXPECT_EQ(message.command, c.command) << c.message;
        // A Malformed message's number is not checked: a command 5 without data still has a
        // readable number, as the next test shows.
        if (c.command != PupilCommand::Malformed) {
            EXPECT_EQ(message.number, c.number) << c.message;
        }
        // The payload is checked for every case, so a Malformed result must leave it empty.
        EXPECT_EQ(message.payload, c.payload) << c.message;
        // The number alone reads the same.
        if (c.command != PupilCommand::Malformed)
            EXPECT_EQ(CommandNumberOf(c.message), c.number) << c.message;
    }
}

// CommandNumberOf needs only "<cmdID>" at byte 0 and a later "</cmdID>". The command 5 that
// ParseNetMessage calls malformed for lacking "<data>" still gives 5. A leading blank, a missing
// close tag or other letter case gives none.
TEST(ParseNetMessage, TheCommandNumberAloneNeedsTheTagsOnly)
{
    EXPECT_EQ(CommandNumberOf("<cmdID>5</cmdID></data>"), 5);
    for (const char* malformed : {"", " <cmdID>5</cmdID>", "<cmdID>5", "<CMDID>5</cmdID>"})
        EXPECT_FALSE(CommandNumberOf(malformed)) << malformed;
}

// A connection hands on at most kPerMinute returned sets within any minute:
// the rest of a burst is dropped, and a minute later sets pass again.
TEST(ReturnedSetLimit, BoundsTheSetsOfAMinute)
{
    using Clock = CReturnedSetLimit::Clock;
    CReturnedSetLimit limit;
    // Times are steady_clock points counted from its epoch, so the test drives the bound without
    // waiting.
    const Clock::time_point start{};
    std::size_t admitted = 0;
    // 3000 sets one millisecond apart span three seconds, all within one minute. The sets at 0 to
    // 119 ms are admitted, the rest refused, and a refused set is not counted.
    for (int k = 0; k < 3000; ++k)
        admitted += limit.Admit(start + std::chrono::milliseconds(k));
    EXPECT_EQ(admitted, CReturnedSetLimit::kPerMinute);
    // The first of the minute ages out first: one more passes, then none.
    EXPECT_FALSE(limit.Admit(start + std::chrono::seconds(59)));
    // The set admitted at 0 ms is exactly one minute old here and no longer counts, which frees
    // one place.
    EXPECT_TRUE(limit.Admit(start + std::chrono::minutes(1)));
    // The set admitted at 1 ms is still under a minute old, so the bound is full again.
    EXPECT_FALSE(limit.Admit(start + std::chrono::minutes(1)));
    // By two minutes every earlier admitted set is at least a minute old, so a new burst again
    // gets the full 120.
    admitted = 0;
    for (int k = 0; k < 3000; ++k)
        admitted += limit.Admit(start + std::chrono::minutes(2) + std::chrono::milliseconds(k));
    EXPECT_EQ(admitted, CReturnedSetLimit::kPerMinute);
    // A lesson's pace (a set every few seconds) never meets the bound.
    CReturnedSetLimit lesson;
    // One set every three seconds puts at most 20 within any minute, far below 120.
    for (int k = 0; k < 1000; ++k)
        EXPECT_TRUE(lesson.Admit(start + std::chrono::seconds(3 * k)));
}

// The text after "</cmdID>" and the identity expected from it, or none.
struct IdentityCase {
    const char* text;
    std::optional<PupilIdentity> identity;
};

// Compares both fields. The failure message below prints what was read, as class/name.
bool operator==(const PupilIdentity& a, const PupilIdentity& b)
{
    return a.className == b.className && a.name == b.name;
}

TEST(PupilIdentityRules, ClassThenNameInsideTheData)
{
    // Text outside the data tags and between the parts is ignored. The class runs to the first
    // "</class>", so it may itself hold "<name>". The name is searched only after the class. Each
    // part must close before "</data>", and "</data>" must follow "<data>". &amp;, &lt;, &gt; and
    // character references are decoded, while references to control characters, surrogates and
    // out-of-range numbers, unknown names and bare ampersands stay as written.
    const IdentityCase cases[] = {
        {"<data><class>7-А</class><name>Іван Петренко</name></data>", PupilIdentity{"7-А", "Іван Петренко"}},
        {"x<data>a<class>7</class>b<name>n</name>c</data>y", PupilIdentity{"7", "n"}},
        {"<data><class><name></class><name>n</name></data>", PupilIdentity{"<name>", "n"}},
        // The name is searched after the class.
        {"<data><name>n</name><class>7</class></data>", std::nullopt},
        {"<data><name>m</name><class>7</class><name>n</name></data>", PupilIdentity{"7", "n"}},
        // Missing or empty parts.
        {"<class>7</class><name>n</name></data>", std::nullopt},
        {"<data><class>7</class><name>n</name>", std::nullopt},
        {"</data><data><class>7</class><name>n</name></data>", std::nullopt},
        {"<data><class></class><name>n</name></data>", std::nullopt},
        {"<data><class>7</class><name></name></data>", std::nullopt},
        {"<data><class>7</class></data><name>n</name>", std::nullopt},
        {"<data><class>7</data></class><name>n</name>", std::nullopt},
        {"<data><class>7</class><name>n</data></name>", std::nullopt},
        {"<data><class>7<name>n</name></data>", std::nullopt},
        {"<data>\x98</data>", std::nullopt},
        // Escaped markup and character references read back as the pupil typed.
        {"<data><class>7-&#1040;</class><name>A &amp; B &lt;C&gt; Мар&#x2BC;яна</name></data>",
         PupilIdentity{"7-А", "A & B <C> Марʼяна"}},
        // What is no printable character stays as written.
        {"<data><class>7</class><name>&#10;&#xD800;&#99999999;&bogus;&#;&</name></data>",
         PupilIdentity{"7", "&#10;&#xD800;&#99999999;&bogus;&#;&"}},
        {"", std::nullopt},
    };
    // Presence is compared first; the values only when both sides have one, since a missing or
    // extra identity is already reported.
    for (const IdentityCase& c : cases) {
        const std::optional<PupilIdentity> identity = ReadPupilIdentity(c.text);
        EXPECT_EQ(identity.has_value(), c.identity.has_value()) << c.text;
        if (identity && c.identity) {
            EXPECT_TRUE(*identity == *c.identity) << c.text << " -> " << identity->className << "/" << identity->name;
        }
    }
}

TEST(PupilIdentityRules, OnlyAWholeIdentityChangesItsRow)
{
    // Row 0 has no name. Row 1 has an old identity that a failed update must leave as it is.
    std::vector<PupilRow> rows(2);
    rows[0].address = "Pc-2";
    rows[1].address = "Pc-3";
    rows[1].name = "Old";
    rows[1].className = "5";

    // Addresses match ignoring case in either direction. No match, or an empty list, gives -1.
    EXPECT_EQ(FindPupilRow(rows, "pc-3"), 1);
    EXPECT_EQ(FindPupilRow(rows, "PC-2"), 0);
    EXPECT_EQ(FindPupilRow(rows, "Pc-4"), -1);
    EXPECT_EQ(FindPupilRow({}, "Pc-2"), -1);

    // A class without a name is no identity, so row 1 keeps "Old" and "5".
    EXPECT_FALSE(OnPupilIdentity(rows, 1, "<data><class>7</class></data>"));
    EXPECT_EQ(rows[1].name, "Old");
    EXPECT_EQ(rows[1].className, "5");
    // Index 2 is one past the end, and -1 is FindPupilRow's not-found value. Both are refused
    // without touching any row.
    EXPECT_FALSE(OnPupilIdentity(rows, 2, "<data><class>7</class><name>n</name></data>"));
    EXPECT_FALSE(OnPupilIdentity(rows, -1, "<data><class>7</class><name>n</name></data>"));
    EXPECT_TRUE(OnPupilIdentity(rows, 1, "<data><class>7</class><name>n</name></data>"));
    EXPECT_EQ(rows[1].name, "n");
    EXPECT_EQ(rows[1].className, "7");
    // Only the row given changes.
    EXPECT_TRUE(rows[0].name.empty());
}

}  // namespace
}  // namespace coursewright
