// The pupil's login: the names refused as the teacher's login refuses them,
// what a login writes for the solving programs and what the end leaves, and
// where the teacher's computer comes from.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "shared/settings.h"
#include "testsupport/temp_dir.h"
#include "tutelary/model/pupil_login.h"

namespace tutelary {
namespace {

namespace registry = platform::registry;

TEST(PupilLogin, NamesAreRefusedAsTheTeachersLoginRefusesThemButMayHoldAnApostrophe)
{
    // Each row gives a class and a name as typed and the refusal LoginRefusal should return; an
    // empty refusal means the pair is accepted.
    struct Case {
        std::string className;
        std::string name;
        std::string refusal;
    };
    // Padded class and name are accepted, so the check looks past outer spaces. An apostrophe is
    // accepted in the name in its ASCII, U+2019 and U+02BC forms but refused in the class. Path
    // pieces, slashes, a backslash, control bytes, a tab, a quote, angle brackets and bytes that
    // are not valid UTF-8 all give erValidXmlStr. An empty class or a blank name gives
    // erEmptyPerson.
    const std::vector<Case> cases = {
        {"7-А", "Іваненко Марія", ""},
        {" 8-Б ", " Ґудзь Єва ", ""},
        {"7-А", "Мар'яна Коваль", ""},
        {"7-А", "Григор\u2019єв Іван", ""},
        {"7-А", "Мар\u02BCяна", ""},
        {"7'А", "Марія", "erValidXmlStr"},
        {"7-А", "Мар'яна\x01", "erValidXmlStr"},
        {"7-А", "../Мар'яна", "erValidXmlStr"},
        {"7-А", "Мар'яна/..", "erValidXmlStr"},
        {"7-А", "Мар\"яна", "erValidXmlStr"},
        {"", "Марія", "erEmptyPerson"},
        {"7-А", "   ", "erEmptyPerson"},
        {"7-А", "../Марія", "erValidXmlStr"},
        {"7/А", "Марія", "erValidXmlStr"},
        {"7-А", "a\\b", "erValidXmlStr"},
        {"7-А", "..", "erValidXmlStr"},
        {"7-А", "Марія\x01", "erValidXmlStr"},
        {"7-А", "Марія\tЄва", "erValidXmlStr"},
        {"7-А", "<script>", "erValidXmlStr"},
        {"7-А", "\xff\xfe", "erValidXmlStr"},
    };
    // Printing the pair on failure names the row that broke.
    for (const Case& c : cases)
        EXPECT_EQ(LoginRefusal(c.className, c.name), c.refusal) << c.className << " / " << c.name;
}

TEST(PupilLogin, ALoginLetsTheSolvingProgramsStartAndTheEndStopsThem)
{
    testsupport::resetHives();
    const shared::CSettings& settings = shared::CSettings::Instance();
    // Marking the computer as the teacher's first lets the test see that a pupil login clears that
    // mark.
    settings.SetTeacher();
    // A refused name must record nothing, so the user stays unpersonified.
    EXPECT_FALSE(RecordPupilLogin("7-А", "../x"));
    EXPECT_FALSE(settings.IsUserPersonified());

    // Padded input is stored trimmed, as the two reads below expect.
    ASSERT_TRUE(RecordPupilLogin(" 7-А ", " Іваненко Марія "));
    EXPECT_TRUE(settings.IsUserPersonified());
    EXPECT_FALSE(settings.IsTeacher());
    EXPECT_EQ(settings.GetUserClass(), "7-А");
    EXPECT_EQ(settings.GetUserName(), "Іваненко Марія");
    // Every apostrophe is kept in the hive as typed.
    for (const std::string name : {"Мар'яна Коваль", "Григор\u2019єв", "Мар\u02BCяна"}) {
        // Each login replaces the name stored by the one before.
        ASSERT_TRUE(RecordPupilLogin("7-А", name));
        EXPECT_EQ(settings.GetUserName(), name);
    }

    RecordPupilLogout();
    EXPECT_FALSE(settings.IsUserPersonified());
    EXPECT_FALSE(settings.IsTeacher());
}

TEST(PupilLogin, TheTeachersComputerIsTheRoomsUnlessThePupilChoseAnother)
{
    testsupport::resetHives();
    // With nothing in either hive the teacher's computer is empty.
    EXPECT_EQ(TeacherComputer(), "");
    ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, kTeacherComputerValue,
                                    " teacher-pc "),
              registry::kOk);
    // The machine hive's value comes back trimmed.
    EXPECT_EQ(TeacherComputer(), "teacher-pc");

    // The pupil's own choice is kept apart from the machine value and wins over it, while the
    // machine value stays as it was.
    ASSERT_TRUE(SetUserTeacherComputer("192.168.1.10"));
    EXPECT_EQ(TeacherComputer(), "192.168.1.10");
    EXPECT_EQ(MachineTeacherComputer(), "teacher-pc");
    // Choosing the room's own again follows the room from then on.
    ASSERT_TRUE(SetUserTeacherComputer("teacher-pc"));
    // Choosing the room's value removes the user's entry rather than copying it, so a later change
    // on the machine shows through.
    EXPECT_FALSE(registry::readString(registry::Hive::User, shared::kSuiteRegistryKey, kTeacherComputerValue));
    ASSERT_EQ(registry::writeString(registry::Hive::Machine, shared::kSuiteRegistryKey, kTeacherComputerValue,
                                    "room-2"),
              registry::kOk);
    EXPECT_EQ(TeacherComputer(), "room-2");
}

}  // namespace
}  // namespace tutelary
