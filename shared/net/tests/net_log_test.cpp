/*
 * Checks that CNetLog writes a stamped header, the texts as given and a footer with the elapsed
 * time, using a clock passed in by each test. The checks cover a short name padded into thirty
 * columns and a file that cannot be opened, which is reported once on standard output. They also
 * cover the quiet level, which writes no file, and rotation under a size limit, which keeps every
 * text whole. The last test checks that the process-wide log keeps its name and limit once it is
 * open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/net/net_log.h"
#include "testsupport/temp_dir.h"

namespace shared {
namespace {

using namespace std::chrono;

// 2026-12-11 09:05:03 UTC.
const system_clock::time_point kStart = sys_days{2026y / December / 11} + hours(9) + minutes(5) + seconds(3);

// The clock lambda reads `now` by reference, so moving `now` on before the log's scope ends
// changes only the footer's stamp. The 125-second gap shows as 2 minutes 5 seconds.
TEST(NetLog, WritesHeaderTextsAndFooterUnderTheClock)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("netlog.log");
    system_clock::time_point now = kStart;
    {
        // The second argument is the level; 1 is not kQuietLevel, so the file is opened.
        CNetLog log(path, 1, [&] { return now; });
        log.Write("Connection Established\r\n");
        log.Write("abc");
        now += minutes(2) + seconds(5);
    }
    char name[31];
    // "%30s" right-aligns the path in thirty columns. A path of thirty characters or more would
    // not fit the 31-byte buffer, so the next line uses it as it stands.
    std::snprintf(name, sizeof name, "%30s", path.c_str());
    const std::string padded = path.size() < 30 ? std::string(name) : path;
    // There is no separator between texts. The footer starts on a new line, and the name runs
    // straight into "Execution time".
    EXPECT_EQ(testsupport::readFile(path),
              "DATE: 12/11/26 - 09:05:03" + padded + "\n\n" + "Connection Established\r\nabc" +
                  "\nDATE: 12/11/26 - 09:07:08" + padded + "Execution time: 2 minutes 5 seconds\n");
}

TEST(NetLog, AShortNameIsRightAlignedInThirtyCharacters)
{
    testsupport::TempDir dir;
    const std::string folder = dir.path();
    // The name as given: relative to the working directory, as the programs use it.
    const std::string cwd = std::filesystem::current_path();
    // The working directory is changed so the bare relative name reaches the folder. It is
    // restored before the check so later tests resolve paths as before.
    std::filesystem::current_path(folder);
    {
        CNetLog log("netlog.log", 1, [] { return kStart; });
    }
    std::filesystem::current_path(cwd);
    // "netlog.log" has 10 characters, so 20 spaces pad it to thirty. With nothing written, the
    // footer's leading newline follows the header's blank line, and the elapsed time is zero
    // because the clock never moves.
    EXPECT_EQ(testsupport::readFile(folder + "netlog.log"),
              "DATE: 12/11/26 - 09:05:03                    netlog.log\n\n"
              "\nDATE: 12/11/26 - 09:05:03                    netlog.logExecution time: 0 minutes 0 seconds\n");
}

TEST(NetLog, AnUnopenableFileIsReportedOnceAndTheLogFallsQuiet)
{
    testsupport::TempDir dir;
    // The folder "missing" is never created, so the open must fail.
    const std::string path = dir.file("missing/netlog.log");
    ::testing::internal::CaptureStdout();
    {
        CNetLog log(path, 1, [] { return kStart; });
        EXPECT_TRUE(log.IsQuiet());
        log.Write("lost");
    }
    // Exactly one line is printed, although a Write also followed the failure.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: Log file " + path + " could not be opened for write access.\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(NetLog, AQuietLevelWritesNoFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("netlog.log");
    ::testing::internal::CaptureStdout();
    {
        CNetLog log(path, CNetLog::kQuietLevel, [] { return kStart; });
        log.Write("nothing");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Logging disabled (QUIET_MODE set)\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A flood of received texts, each written with its rule of 76 "=" as the
// peer socket writes them, under a 64 KiB limit.
TEST(NetLog, AFloodRotatesTheFileAndKeepsEveryTextWhole)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("netlog.log");
    const std::string rule(76, '=');
    const std::size_t limit = 64 * 1024;
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i)
        texts.push_back("text " + std::to_string(i) + " " + std::string(100 + (i * 37) % 900, 'a' + i % 26));
    // One text larger than the whole limit goes whole into a file of its own.
    texts.insert(texts.begin() + 200, "huge " + std::string(limit + 10, 'z'));
    {
        CNetLog log(path, 1, [] { return kStart; }, limit);
        for (const std::string& text : texts)
            log.Write(text + rule);
    }
    const std::string header = "DATE: 12/11/26 - 09:05:03";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // Rotation is expected to leave only the current file and a single older one, ".1".
    EXPECT_EQ(files, (std::vector<std::string>{"netlog.log", "netlog.log.1"}));

    const std::string current = testsupport::readFile(path);
    const std::string older = testsupport::readFile(path + ".1");
    for (const std::string* file : {&older, &current}) {
        EXPECT_EQ(file->rfind(header, 0), 0u);
        // The slack covers the one text that alone exceeds the limit: limit + 10 bytes, its 5-byte
        // prefix and its 76-byte rule, besides the header.
        EXPECT_LE(file->size(), limit + 200);
        // Every text in the file stands whole, followed by its rule.
        std::size_t at = file->find("\n\n") + 2;
        while (at < file->size() && file->compare(at, 1, "\n") != 0) {
            const std::size_t end = file->find(rule, at);
            ASSERT_NE(end, std::string::npos);
            const std::string text = file->substr(at, end - at);
            // Each piece between rules must equal a whole written text, so any split or merged
            // text fails here.
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text.substr(0, 40);
            at = end + rule.size();
        }
    }
    // The footer went to the file open at exit, whose last text is the last one written.
    EXPECT_NE(current.find("Execution time: 0 minutes 0 seconds\n"), std::string::npos);
    EXPECT_EQ(older.find("Execution time"), std::string::npos);
    EXPECT_NE(current.find(texts.back() + rule), std::string::npos);
}

TEST(NetLog, TheProcessLogKeepsItsNameOnceOpen)
{
    // The binary's environment named the process log before any test ran.
    NetLogWrite("");
    EXPECT_FALSE(SetNetLogFileName("elsewhere.log"));
    EXPECT_FALSE(SetNetLogSizeLimit(1024));
    EXPECT_FALSE(std::filesystem::exists("elsewhere.log"));
    const std::string log = testsupport::readFile(testsupport::sandboxPath() + "netlog.log");
    EXPECT_EQ(log.rfind("DATE: ", 0), 0u);
}

}  // namespace
}  // namespace shared
