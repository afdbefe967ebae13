/*
 * Writes a log file that starts with a dated header, moves to a ".1" copy when a size limit would
 * be passed, and ends with the run's execution time. Write, rotateLocked and the destructor's
 * footer all run under m_mutex. One process-wide log is built at the first NetLogWrite; from then
 * on SetNetLogFileName and SetNetLogSizeLimit refuse changes.
 */
#include "shared/net/net_log.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <utility>

#include "platform/paths.h"

namespace shared {

namespace {

std::mutex g_processLogMutex;
std::string g_processLogName;  // empty: "netlog.log" in the user's log folder
std::size_t g_processLogLimit = CNetLog::kDefaultSizeLimit;
bool g_processLogOpened = false;

CNetLog& processLog()
{
    // Opened at first use, closed (footer written) at exit.
    static const std::pair<std::string, std::size_t> settings = [] {
        // Runs once, under g_processLogMutex, and marks the settings as taken.
        std::lock_guard lock(g_processLogMutex);
        g_processLogOpened = true;
        return std::pair{g_processLogName.empty() ? platform::paths::userLogFile("netlog.log") : g_processLogName,
                         g_processLogLimit};
    }();
    static CNetLog log(settings.first, 1, {}, settings.second);
    return log;
}

}  // namespace

CNetLog::CNetLog(std::string fileName, int level, Clock clock, std::size_t sizeLimit)
    : m_fileName(std::move(fileName)),
      m_level(level),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      m_start(m_clock()),
      m_sizeLimit(sizeLimit)
{
    if (IsQuiet()) {
        std::cout << "Logging disabled (QUIET_MODE set)" << std::endl;
        return;
    }
    // Mode "w" truncates an earlier log; the "e" flag, a glibc extension, opens it close-on-exec.
    m_file = std::fopen(m_fileName.c_str(), "wbe");
    if (!m_file) {
        std::cout << "ERROR: Log file " << m_fileName << " could not be opened for write access." << std::endl;
        // An unopened file silences the log; m_file stays null, so the destructor writes no
        // footer.
        m_level = kQuietLevel;
        return;
    }
    Write(headerLine() + "\n\n");
    // Header bytes are remembered so a file holding only its header is never rotated.
    m_headerSize = m_size;
}

CNetLog::~CNetLog()
{
    if (!m_file)
        return;
    if (!IsQuiet()) {
        // For example 125 seconds gives "2 minutes 5 seconds".
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_clock() - m_start).count();
        char line[96];
        std::snprintf(line, sizeof line, "Execution time: %d minutes %d seconds", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
        // The footer closes whichever file is open, past the limit or not.
        std::lock_guard lock(m_mutex);
        writeLocked("\n" + headerLine() + line + "\n");
    }
    std::fclose(m_file);
}

void CNetLog::Write(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    if (!m_file || IsQuiet())
        return;
    // E.g. limit 1000, header 40, size 990, text 20: 1010 passes 1000, so the file rotates first.
    // A text larger than the limit, going into a file holding only its header, is written whole.
    if (m_size > m_headerSize && m_size + text.size() > m_sizeLimit)
        rotateLocked();
    writeLocked(text);
}

void CNetLog::writeLocked(std::string_view text)
{
    if (!m_file)
        return;
    // Counts the bytes fwrite reports and flushes every write, so the file holds everything up to
    // the last call.
    m_size += std::fwrite(text.data(), 1, text.size(), m_file);
    std::fflush(m_file);
}

void CNetLog::rotateLocked()
{
    std::fclose(m_file);
    m_file = nullptr;
    // Only one older file is kept: the rename puts this file in place of any earlier ".1".
    std::rename(m_fileName.c_str(), (m_fileName + ".1").c_str());
    m_file = std::fopen(m_fileName.c_str(), "wbe");
    m_size = 0;
    // If reopening fails the log goes quiet with m_file null, so later writes and the footer are
    // skipped.
    if (!m_file) {
        m_level = kQuietLevel;
        return;
    }
    writeLocked(headerLine() + "\n\n");
    m_headerSize = m_size;
}

std::string CNetLog::headerLine() const
{
    const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[40];
    char time[40];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", utc.tm_mon + 1, utc.tm_mday, utc.tm_year % 100);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    const int width = 30;
    std::string name = m_fileName;
    // Names under 30 characters are left-padded to 30, e.g. a 10-character name gets 20 spaces,
    // which also separate it from the time; longer names follow the time directly.
    if (name.size() < static_cast<std::size_t>(width))
        name.insert(0, width - name.size(), ' ');
    return std::string("DATE: ") + date + " - " + time + name;
}

void NetLogWrite(std::string_view text)
{
    processLog().Write(text);
}

bool SetNetLogSizeLimit(std::size_t bytes)
{
    std::lock_guard lock(g_processLogMutex);
    if (g_processLogOpened)
        return false;
    g_processLogLimit = bytes;
    return true;
}

bool SetNetLogFileName(std::string fileName)
{
    std::lock_guard lock(g_processLogMutex);
    if (g_processLogOpened)
        return false;
    g_processLogName = std::move(fileName);
    return true;
}

}  // namespace shared
