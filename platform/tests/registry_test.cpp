/*
 * Exercises a registry kept as text files, one per hive, holding bracketed key headers and quoted
 * name=value lines. The fixture calls resetHives before and after each test, and ScopedEnv
 * redirects the variables that decide where hive files live. The tests cover byte-exact round
 * trips of strings, binaries and DWORDs, keys that ignore case and slash kind, key trees, and the
 * caching of each hive until its file changes. They also check that a hive that cannot be parsed,
 * is too large or cannot be read is reported and never rewritten, and that a failed write leaves
 * the old file whole.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/paths.h"
#include "platform/registry.h"
#include "testsupport/temp_dir.h"

namespace platform::registry {
namespace {

constexpr const char* kKey = "SOFTWARE\\Pelmarin\\Tessaly";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetHives(); }
    void TearDown() override { testsupport::resetHives(); }
};

// Points an environment variable elsewhere for one test.
class ScopedEnv {
public:
    // Records whether the variable was set at all, so the destructor can unset it instead of
    // leaving an empty value, which hivePath treats as a fallback. Only the name pointer is kept,
    // so it must outlive the object; every caller here passes a literal.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(Registry, HivePathsFollowTheEnvironment)
{
    EXPECT_EQ(hivePath(Hive::Machine), testsupport::sandboxPath() + "machine.ini");
    EXPECT_EQ(hivePath(Hive::User), testsupport::sandboxPath() + "config/Pelmarin/Tessaly.ini");
    {
        ScopedEnv machine("TESSALY_MACHINE_HIVE", "");
        // An empty TESSALY_MACHINE_HIVE falls back to kernel/data/machine.ini two folders above
        // the program folder.
        EXPECT_EQ(hivePath(Hive::Machine), paths::programFolder() + "../../kernel/data/machine.ini");
    }
    // With XDG_CONFIG_HOME empty, the user hive goes under HOME/.config; both variables are set
    // back when these objects go at the test's end.
    ScopedEnv config("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "/home/pupil");
    EXPECT_EQ(hivePath(Hive::User), "/home/pupil/.config/Pelmarin/Tessaly.ini");
}

TEST_F(Registry, ValuesReadBackByteForByte)
{
    // Mixes backslash, quote, newline, carriage return, tab, an embedded NUL, control and high
    // bytes, brackets and '=', all of which must survive the file format; appending '\0' as a char
    // keeps the NUL a literal would stop at.
    const std::string awkward = std::string("a\\b\"c\nd\re\tf") + '\0' + "g\x01\x7f\xff Її =[x]";
    const std::string bytes("\x00\x01\xfe\xff", 4);
    ASSERT_EQ(writeString(Hive::User, kKey, "text", awkward), kOk);
    ASSERT_EQ(writeString(Hive::User, kKey, "empty", ""), kOk);
    ASSERT_EQ(writeBinary(Hive::User, kKey, "bytes", bytes), kOk);
    ASSERT_EQ(writeDWord(Hive::User, kKey, "number", 0xDEADBEEF), kOk);
    // An empty value name addresses the key's default value.
    ASSERT_EQ(writeString(Hive::User, kKey, "", "default value"), kOk);

    EXPECT_EQ(readString(Hive::User, kKey, "text"), awkward);
    EXPECT_EQ(readString(Hive::User, kKey, "empty"), "");
    EXPECT_EQ(readBinary(Hive::User, kKey, "bytes"), bytes);
    EXPECT_EQ(readDWord(Hive::User, kKey, "number"), 0xDEADBEEFu);
    EXPECT_EQ(readString(Hive::User, kKey, ""), "default value");
    // A missing name reads as an empty optional, and so does the same key in the machine hive,
    // where nothing was written.
    EXPECT_FALSE(readString(Hive::User, kKey, "missing"));
    EXPECT_FALSE(readString(Hive::Machine, kKey, "text"));  // the other hive
}

TEST_F(Registry, TypedReadsRefuseOtherTypes)
{
    // Each value keeps its type: a typed read of another type gives nothing, and readValue returns
    // any type with its tag.
    ASSERT_EQ(writeBinary(Hive::User, kKey, "flag", "\x01"), kOk);
    ASSERT_EQ(writeString(Hive::User, kKey, "name", "1"), kOk);
    EXPECT_FALSE(readString(Hive::User, kKey, "flag"));
    EXPECT_FALSE(readDWord(Hive::User, kKey, "flag"));
    EXPECT_FALSE(readBinary(Hive::User, kKey, "name"));
    ASSERT_TRUE(readValue(Hive::User, kKey, "flag"));
    EXPECT_EQ(readValue(Hive::User, kKey, "flag")->type, ValueType::Binary);
}

TEST_F(Registry, KeysAndNamesIgnoreCaseAndSlashKind)
{
    // A key written in mixed case is found with forward slashes and a final slash; a later write
    // under a name that differs only in case replaces the value, leaving one.
    ASSERT_EQ(writeString(Hive::User, "Software\\PELMARIN\\tessaly", "Module", "algebra"), kOk);
    EXPECT_EQ(readString(Hive::User, kKey, "module"), "algebra");
    EXPECT_EQ(readString(Hive::User, "software/pelmarin/tessaly/", "MODULE"), "algebra");
    ASSERT_EQ(writeString(Hive::User, kKey, "MODULE", "geometry"), kOk);
    EXPECT_EQ(values(Hive::User, kKey).size(), 1u);
    EXPECT_EQ(readString(Hive::User, kKey, "Module"), "geometry");
}

TEST_F(Registry, KeyTreeListingAndDeletion)
{
    ASSERT_EQ(writeString(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32", "", "a.so"), kOk);
    ASSERT_EQ(writeString(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{2}", "", "b"), kOk);
    ASSERT_EQ(writeString(Hive::Machine, "SOFTWARE\\Classes\\Tessaly.Formula", "", "c"), kOk);
    EXPECT_TRUE(keyExists(Hive::Machine, "software\\classes\\clsid"));
    EXPECT_FALSE(keyExists(Hive::Machine, "software\\classes\\cls"));
    // Lists only direct children, in the spelling they were written with.
    EXPECT_EQ(subKeys(Hive::Machine, "SOFTWARE\\Classes"),
              (std::vector<std::string>{"CLSID", "Tessaly.Formula"}));
    EXPECT_EQ(subKeys(Hive::Machine, "SOFTWARE\\Classes\\CLSID"), (std::vector<std::string>{"{1}", "{2}"}));

    // Deleting a tree takes the key and everything below it but leaves its siblings; deleting a
    // value under a key that does not exist still reports kOk.
    ASSERT_EQ(deleteKeyTree(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{1}"), kOk);
    EXPECT_FALSE(keyExists(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32"));
    EXPECT_EQ(readString(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{2}", ""), "b");
    ASSERT_EQ(deleteValue(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{2}", ""), kOk);
    EXPECT_FALSE(readString(Hive::Machine, "SOFTWARE\\Classes\\CLSID\\{2}", ""));
    EXPECT_EQ(deleteValue(Hive::Machine, "SOFTWARE\\Nothing", "x"), kOk);
}

TEST_F(Registry, BadKeysAreRefused)
{
    // An empty key, one whose text would break the bracketed header, or a bare separator is
    // refused with kErrorInvalidData, and none of these refusals creates the hive file.
    EXPECT_EQ(writeString(Hive::User, "", "a", "b"), kErrorInvalidData);
    EXPECT_EQ(writeString(Hive::User, "A]\n[B", "a", "b"), kErrorInvalidData);
    EXPECT_EQ(createKey(Hive::User, "\\"), kErrorInvalidData);
    EXPECT_FALSE(std::filesystem::exists(hivePath(Hive::User)));
}

TEST_F(Registry, EveryReadSeesTheFileAsItIsNow)
{
    ASSERT_EQ(writeString(Hive::User, kKey, "userName", "anna"), kOk);
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "anna");
    // Another program rewrites the file: same size, same second.
    std::ofstream(hivePath(Hive::User), std::ios::trunc) << "[" << kKey << "]\n\"userName\"=\"olha\"\n";
    // olha is as long as anna, so neither the file size nor its time stamp at second resolution
    // shows the change; the read must still see it.
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "olha");
}

// The user hive is read once for any number of look-ups, and again when
// another program rewrites it, by a rename or in place.
TEST_F(Registry, TheUserHiveIsReadOnceUntilItsFileChanges)
{
    ASSERT_EQ(writeString(Hive::User, kKey, "userName", "anna"), kOk);
    ASSERT_EQ(writeString(Hive::User, kKey, "userClass", "7-А"), kOk);
    // A file changed just now may change again under the same times: the
    // look-ups trust the stamp once the change lies a moment back.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // This read may load the file; after it, hiveReads must not move across the 3000 look-ups of
    // the loop.
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "anna");
    const std::size_t before = hiveReads(Hive::User);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(readString(Hive::User, kKey, "userName"), "anna");
        EXPECT_EQ(readString(Hive::User, kKey, "userClass"), "7-А");
        EXPECT_TRUE(keyExists(Hive::User, kKey));
    }
    EXPECT_EQ(hiveReads(Hive::User), before);
    EXPECT_EQ(hiveFault(Hive::User), HiveFault::None);

    // Another program's write: a new file renamed over it.
    const std::string path = hivePath(Hive::User);
    // A new file renamed over the hive replaces the old file entirely, and the next read must
    // notice.
    std::ofstream(path + ".other") << "[" << kKey << "]\n\"userName\"=\"olha\"\n";
    std::filesystem::rename(path + ".other", path);
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "olha");
    // And at once in place, the same size: still seen.
    std::ofstream(path, std::ios::trunc) << "[" << kKey << "]\n\"userName\"=\"ivan\"\n";
    // ivan is as long as olha, and this rewrite comes right after the rename, so the size and time
    // stamp may match the last ones.
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "ivan");
    // This process's own write is seen at once.
    ASSERT_EQ(writeString(Hive::User, kKey, "userName", "petro"), kOk);
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "petro");
    // The changes above caused reloads, so the counter is past its earlier value.
    EXPECT_GT(hiveReads(Hive::User), before);
}

// A hive that is cut, scrambled, too large or not a readable file reads as
// far as it can, says what is wrong, and is never rewritten.
TEST_F(Registry, AFaultyHiveSaysWhatIsWrongAndIsNeverRewritten)
{
    const std::string path = hivePath(Hive::User);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Each case gives the bytes to write, the fault hiveFault should report, what userName should
    // read as, and the status a write should return.
    struct Case {
        const char* what;
        std::string content;
        HiveFault fault;
        std::optional<std::string> userName;
        long write;
    };
    const std::string good = std::string("[") + kKey + "]\n\"userName\"=\"anna\"\n";
    std::string large = good;
    // Appending a comment line of kMaxHiveBytes characters to the good content puts the file past
    // the size bound.
    large += "; " + std::string(kMaxHiveBytes, 'x') + "\n";
    // A file cut mid-line still yields the values before the cut, while random bytes and an
    // oversized file yield none; in every case but the whole one the write is refused.
    const Case cases[] = {
        {"whole", good, HiveFault::None, "anna", kOk},
        {"cut in a line", good + "\"userClass\"=\"7-", HiveFault::Damaged, "anna", kErrorInvalidData},
        {"random bytes", std::string("\x01\xff\x00[x\n=zz", 9), HiveFault::Damaged, std::nullopt, kErrorInvalidData},
        {"past the bound", large, HiveFault::TooLarge, std::nullopt, kErrorInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.content;
        }
        EXPECT_EQ(hiveFault(Hive::User), c.fault);
        EXPECT_EQ(readString(Hive::User, kKey, "userName"), c.userName);
        EXPECT_EQ(writeString(Hive::User, kKey, "userClass", "8-Б"), c.write);
        // Whenever a write is refused, the file must still hold exactly the bytes the case wrote.
        if (c.write != kOk)
            EXPECT_EQ(testsupport::readFile(path), c.content);
    }
    // Not a file it can read: a folder in its place.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // A folder at the hive's path reads as Unreadable: reads give nothing, writes fail and the
    // folder stays; once it is removed the fault is None again, as a missing file counts as an
    // empty hive.
    EXPECT_EQ(hiveFault(Hive::User), HiveFault::Unreadable);
    EXPECT_FALSE(readString(Hive::User, kKey, "userName"));
    EXPECT_NE(writeString(Hive::User, kKey, "userName", "x"), kOk);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove(path);
    EXPECT_EQ(hiveFault(Hive::User), HiveFault::None);
}

TEST_F(Registry, TheMachineHiveIsReadOnceUntilItsFileChanges)
{
    const std::string classKey = std::string(kKey) + "\\Components\\Formula";
    ASSERT_EQ(writeString(Hive::Machine, kKey, "InstallPath", "/opt/suite/"), kOk);
    ASSERT_EQ(writeDWord(Hive::Machine, classKey, "Version", 3), kOk);
    ASSERT_EQ(writeString(Hive::User, kKey, "userName", "anna"), kOk);
    // machineHiveReads counts loads of the machine file; the 240 look-ups below must cost exactly
    // one more load.
    const std::size_t before = machineHiveReads();
    // A program's start: the controls look the same values up again and again.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(readString(Hive::Machine, kKey, "InstallPath"), "/opt/suite/");
        EXPECT_EQ(readDWord(Hive::Machine, classKey, "Version"), 3u);
        EXPECT_TRUE(keyExists(Hive::Machine, classKey));
        EXPECT_EQ(subKeys(Hive::Machine, kKey), std::vector<std::string>{"Components"});
        EXPECT_EQ(values(Hive::Machine, kKey).size(), 1u);
        EXPECT_FALSE(readString(Hive::Machine, kKey, "missing"));
    }
    EXPECT_EQ(machineHiveReads(), before + 1);

    // Another program rewrites the file in place with a new size.
    std::ofstream(hivePath(Hive::Machine), std::ios::trunc) << "[" << kKey << "]\n\"InstallPath\"=\"/srv/tessaly/\"\n";
    // The new size shows the change: the rewritten content lacks the class key, and one more load
    // is counted.
    EXPECT_EQ(readString(Hive::Machine, kKey, "InstallPath"), "/srv/tessaly/");
    EXPECT_FALSE(keyExists(Hive::Machine, classKey));
    EXPECT_EQ(machineHiveReads(), before + 2);
    // This process's own write is seen at once; the user hive is apart.
    ASSERT_EQ(writeString(Hive::Machine, kKey, "InstallPath", "/usr/tessaly/"), kOk);
    EXPECT_EQ(readString(Hive::Machine, kKey, "InstallPath"), "/usr/tessaly/");
    EXPECT_EQ(readString(Hive::User, kKey, "userName"), "anna");
    EXPECT_FALSE(readString(Hive::User, kKey, "InstallPath"));
    // The file removed reads as an empty hive.
    std::filesystem::remove(hivePath(Hive::Machine));
    // A missing machine file reads as a hive with no values.
    EXPECT_FALSE(readString(Hive::Machine, kKey, "InstallPath"));
    // Another file named by the environment is another hive.
    testsupport::TempDir dir;
    // Pointing TESSALY_MACHINE_HIVE at another file switches the machine hive at the next read.
    ScopedEnv other("TESSALY_MACHINE_HIVE",
                    dir.write("machine.ini", std::string("[") + kKey + "]\n\"InstallPath\"=\"/other/\"\n"));
    EXPECT_EQ(readString(Hive::Machine, kKey, "InstallPath"), "/other/");
}

TEST_F(Registry, AMalformedHiveIsReadButNeverRewritten)
{
    // The Broken line has an unquoted value: the valid lines still read, but a write is refused
    // and the file stays byte for byte.
    const std::string content = std::string("[") + kKey + "]\n\"Module\"=\"algebra\"\n\"Broken\"=what\n";
    std::filesystem::create_directories(std::filesystem::path(hivePath(Hive::User)).parent_path());
    std::ofstream(hivePath(Hive::User)) << content;
    EXPECT_EQ(readString(Hive::User, kKey, "Module"), "algebra");
    EXPECT_EQ(writeString(Hive::User, kKey, "userName", "x"), kErrorInvalidData);
    EXPECT_EQ(testsupport::readFile(hivePath(Hive::User)), content);
}

TEST_F(Registry, AFailedWriteReportsAndLeavesTheOldFileWhole)
{
    ASSERT_EQ(writeString(Hive::Machine, kKey, "InstallPath", "/opt/suite/"), kOk);
    const std::string before = testsupport::readFile(hivePath(Hive::Machine));
    // The temporary file cannot be created: a folder holds its name.
    const std::string temp = hivePath(Hive::Machine) + ".tmp." + std::to_string(::getpid());
    std::filesystem::create_directory(temp);
    EXPECT_NE(writeString(Hive::Machine, kKey, "InstallPath", "/elsewhere/"), kOk);
    std::filesystem::remove(temp);
    EXPECT_EQ(testsupport::readFile(hivePath(Hive::Machine)), before);
    EXPECT_EQ(readString(Hive::Machine, kKey, "InstallPath"), "/opt/suite/");

    // A hive whose folder cannot exist: a regular file stands in its way.
    testsupport::TempDir dir;
    dir.write("blocker", "");
    // With the config home below a regular file, the user hive's folder cannot be made, so the
    // write fails and nothing reads back.
    ScopedEnv config("XDG_CONFIG_HOME", dir.path() + "blocker");
    EXPECT_NE(writeString(Hive::User, kKey, "userName", "x"), kOk);
    EXPECT_FALSE(readString(Hive::User, kKey, "userName"));
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    constexpr int kWrites = 40;
    // Two threads write 40 distinct names each, a0 to a39 and b0 to b39; all 80 must be present
    // afterwards, so no writer may overwrite the file with a copy that lacks the other's values.
    auto writer = [](const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i)
            writeDWord(Hive::User, kKey, prefix + std::to_string(i), static_cast<std::uint32_t>(i));
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(values(Hive::User, kKey).size(), 2u * kWrites);
    // b39 is thread b's last write, holding 39.
    EXPECT_EQ(readDWord(Hive::User, kKey, "b39"), 39u);
}

}  // namespace
}  // namespace platform::registry
