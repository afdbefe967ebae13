/*
 * Checks the path helpers: slash conversion and joining, the program's own folder, and the
 * per-user data, state and cache folders taken from the XDG variables with a HOME fallback. It
 * also covers user-only folder creation, finding which folder refuses a write, file URL escaping,
 * case-insensitive lookup and canonical folders. Tests that change an environment variable save
 * its earlier value and set it back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"
#include "testsupport/temp_dir.h"
#include "testsupport/unprivileged.h"

namespace platform::paths {
namespace {

TEST(Paths, SlashesAndJoining)
{
    // A final slash is added only when missing and never to an empty string, so join("", "b")
    // stays the relative "b"; join keeps exactly one slash between its parts.
    EXPECT_EQ(toSlashes("C:\\Suite\\kernel\\"), "C:/Suite/kernel/");
    EXPECT_EQ(withFinalSlash("/a"), "/a/");
    EXPECT_EQ(withFinalSlash("/a/"), "/a/");
    EXPECT_EQ(withFinalSlash(""), "");
    EXPECT_EQ(join("/a/", "/b"), "/a/b");
    EXPECT_EQ(join("/a", "b/c"), "/a/b/c");
    EXPECT_EQ(join("", "b"), "b");
}

TEST(Paths, ProgramFolderIsThisTestsFolder)
{
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The test binary is named platform_tests, so its own file must sit in the folder returned.
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_tests"));
}

TEST(Paths, UserDataFolderFollowsTheDataHome)
{
    // An empty XDG_DATA_HOME is treated like an unset one: the folder falls back to HOME plus
    // .local/share, and "/data/home/" with its final slash gives no doubled slash.
    const std::string kept = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    EXPECT_EQ(userDataFolder(), "/data/home/Pelmarin/Tessaly/");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(userDataFolder(), std::string(std::getenv("HOME")) + "/.local/share/Pelmarin/Tessaly/");
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
}

TEST(Paths, UserFoldersFollowTheirHomes)
{
    // Each case pairs a variable with its getter and the expected tail under HOME when the
    // variable is empty.
    struct Case {
        const char* variable;
        std::string (*folder)();
        const char* underHome;
    };
    const Case cases[] = {
        {"XDG_STATE_HOME", userStateFolder, "/.local/state/Pelmarin/Tessaly/"},
        {"XDG_CACHE_HOME", userCacheFolder, "/.cache/Pelmarin/Tessaly/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const char* old = std::getenv(c.variable);
        const std::string kept = old ? old : "";
        ::setenv(c.variable, "/some/home", 1);
        EXPECT_EQ(c.folder(), "/some/home/Pelmarin/Tessaly/");
        ::setenv(c.variable, "", 1);
        EXPECT_EQ(c.folder(), std::string(std::getenv("HOME")) + c.underHome);
        ::setenv(c.variable, kept.c_str(), 1);
    }
    // The log and page folders are the state and cache folders plus a subfolder named after the
    // running program.
    EXPECT_EQ(programName(), "platform_tests");
    EXPECT_EQ(userLogFolder(), userStateFolder() + "platform_tests/");
    EXPECT_EQ(userPageFolder(), userCacheFolder() + "platform_tests/");
}

TEST(Paths, UserFoldersAreMadeForTheUserAlone)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "state/Pelmarin/Tessaly/Stepwell/";
    // Every missing level is made with mode 0700, intermediate ones included, as the 0777 mask on
    // st_mode checks; calling again on an existing folder still succeeds.
    ASSERT_TRUE(makeUserFolder(folder));
    for (const std::string made : {"state", "state/Pelmarin", "state/Pelmarin/Tessaly/Stepwell"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir.path() + made).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(makeUserFolder(folder));  // already there
    EXPECT_TRUE(folderWritable(folder));
    dir.write("plain", "x");
    // Fails when a plain file stands where a parent folder should be, and on an empty path.
    EXPECT_FALSE(makeUserFolder(dir.path() + "plain/below"));
    EXPECT_FALSE(makeUserFolder(""));
}

// A write into a read-only folder (or below it, through folders still to be
// made) names that folder; a write the user may make names none.
TEST(Paths, TheFolderRefusingAWrite)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string locked = dir.path() + "locked/";
    fs::create_directories(locked + "inner");
    fs::create_directories(dir.path() + "open");
    // The temporary root and the open folder are made writable by all so the unprivileged identity
    // can reach and write them; the locked folders get 0555, reading and entering only.
    for (const std::string& folder : {dir.path(), dir.path() + "open/"})
        ::chmod(folder.c_str(), 0777);
    for (const std::string& folder : {locked, locked + "inner/"})
        ::chmod(folder.c_str(), 0555);
    {
        // Below folders not yet made, the answer is the nearest existing folder that refuses:
        // locked/tasks/more/task_1.xml names locked/, while a missing tasks folder under open/
        // names none.
        testsupport::AsUnprivilegedUser nobody;
        EXPECT_FALSE(folderWritable(locked));
        EXPECT_FALSE(makeUserFolder(locked + "other"));
        EXPECT_EQ(folderRefusingWrite(locked + "toc.xml"), locked);
        EXPECT_EQ(folderRefusingWrite(locked + "inner/toc.xml"), locked + "inner/");
        EXPECT_EQ(folderRefusingWrite(locked + "tasks/more/task_1.xml"), locked);
        EXPECT_TRUE(folderWritable(dir.path() + "open"));
        EXPECT_EQ(folderRefusingWrite(dir.path() + "open/toc.xml"), "");
        EXPECT_EQ(folderRefusingWrite(dir.path() + "open/tasks/task_1.xml"), "");
    }
    // Back under the test's own identity, the open folder still refuses nothing.
    EXPECT_EQ(folderRefusingWrite(dir.path() + "open/toc.xml"), "");
    // Gives the owner write rights back on the locked folders before the temporary folder goes
    // away.
    for (const std::string& folder : {locked, locked + "inner/"})
        ::chmod(folder.c_str(), 0755);
}

TEST(Paths, FileUrls)
{
    EXPECT_EQ(fileUrl("/opt/tessaly/kernel/data/a.xslt"), "file:///opt/tessaly/kernel/data/a.xslt");
    // Space, '#', '?' and '%' are percent-escaped while ',' and '/' are kept; a non-ASCII name is
    // escaped byte by byte from UTF-8, and a final slash stays.
    EXPECT_EQ(fileUrl("/tmp/task, chapter consp/#?%"), "file:///tmp/task,%20chapter%20consp/%23%3F%25");
    EXPECT_EQ(fileUrl("/tmp/Тесалі школа/"), "file:///tmp/%D0%A2%D0%B5%D1%81%D0%B0%D0%BB%D1%96%20%D1%88%D0%BA%D0%BE%D0%BB%D0%B0/");
}

TEST(Paths, CaseInsensitiveLookup)
{
    testsupport::TempDir dir;
    dir.write("Modules/Tessaly/TaskBook.xml", "<a/>");
    // Exact spelling, another spelling, backslashes: all find the one file.
    EXPECT_EQ(findCaseInsensitive(dir.path() + "Modules/Tessaly/TaskBook.xml"),
              dir.path() + "Modules/Tessaly/TaskBook.xml");
    // Backslashes count as separators and each part matches regardless of case, giving the
    // spelling on disk; a folder keeps its final slash, and any missing part gives no result.
    EXPECT_EQ(findCaseInsensitive(dir.path() + "modules\\TESSALY\\taskbook.XML"),
              dir.path() + "Modules/Tessaly/TaskBook.xml");
    EXPECT_EQ(findCaseInsensitive(dir.path() + "modules/tessaly/"), dir.path() + "Modules/Tessaly/");
    EXPECT_FALSE(findCaseInsensitive(dir.path() + "modules/other/taskbook.xml"));
    // When nothing matches, resolve returns the slash-converted input, keeping the case of the
    // missing name as given.
    EXPECT_EQ(resolve(dir.path() + "modules\\none.xml"), dir.path() + "modules/none.xml");
    EXPECT_TRUE(fileExists(resolve(dir.path() + "MODULES/tessaly/taskbook.xml")));
    EXPECT_TRUE(folderExists(dir.path() + "Modules"));
    // fileExists is false for a folder, so the two checks tell the kinds apart.
    EXPECT_FALSE(fileExists(dir.path() + "Modules"));
}

TEST(Paths, CanonicalFolder)
{
    testsupport::TempDir dir;
    dir.write("a/b/file", "");
    // '..' is resolved and a final slash is added; a regular file or a missing path gives no
    // result.
    EXPECT_EQ(canonicalFolder(dir.path() + "a/b/../"),
              std::filesystem::canonical(dir.path() + "a").string() + "/");
    EXPECT_FALSE(canonicalFolder(dir.path() + "a/b/file"));
    EXPECT_FALSE(canonicalFolder(dir.path() + "missing"));
}

}  // namespace
}  // namespace platform::paths
