#pragma once
// The socket library's log: one process-wide file, "netlog.log" in the
// user's log folder of the program (platform::paths::userLogFile), truncated
// at every start. It opens at the first write and closes at exit; every thread of the
// library writes to it, one whole text at a time. A write that would take the
// file past its size limit first renames it to the name + ".1" (replacing an
// older one) and starts a new file with the header line: a flood of received
// texts keeps at most two files on disk, and no text is ever cut.
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace shared {

class CNetLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Levels from this one on write nothing.
    static constexpr int kQuietLevel = 4;
    // The size a file may reach before the next write rotates it.
    static constexpr std::size_t kDefaultSizeLimit = 16u * 1024u * 1024u;

    // Opens (truncates) the file and writes the header line
    // "DATE: mm/dd/yy - hh:mm:ss" + the file name right-aligned in 30, then
    // two line breaks. At a quiet level only "Logging disabled (QUIET_MODE
    // set)" goes to standard output; a file that cannot be opened prints
    // "ERROR: Log file <name> could not be opened for write access." there
    // and makes the log quiet. The clock (UTC) defaults to the system's.
    explicit CNetLog(std::string fileName, int level = 1, Clock clock = {},
                     std::size_t sizeLimit = kDefaultSizeLimit);
    // Unless quiet: a line break, the header line again and "Execution time:
    // <m> minutes <s> seconds" and a line break.
    ~CNetLog();
    CNetLog(const CNetLog&) = delete;
    CNetLog& operator=(const CNetLog&) = delete;

    // Appends the text as it is (no line break added) and flushes it; when
    // the file already holds more than its header and the text would take it
    // past the size limit, the file is rotated first.
    void Write(std::string_view text);
    bool IsQuiet() const { return m_level >= kQuietLevel; }

private:
    std::string headerLine() const;
    void writeLocked(std::string_view text);
    void rotateLocked();

    std::string m_fileName;
    int m_level;
    Clock m_clock;
    std::chrono::system_clock::time_point m_start;
    std::size_t m_sizeLimit;
    std::size_t m_size = 0;        // bytes in the open file
    std::size_t m_headerSize = 0;  // of which the header line and its breaks
    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
};

// Appends the text to the process-wide log, opening it on first use.
void NetLogWrite(std::string_view text);
// The process-wide log's file name (the user's log folder's "netlog.log" unless set); only before its
// first write: false once it is open.
bool SetNetLogFileName(std::string fileName);
// The process-wide log's size limit (CNetLog::kDefaultSizeLimit unless set);
// only before its first write, like the name.
bool SetNetLogSizeLimit(std::size_t bytes);

}  // namespace shared
