/*
 * Implements the log by opening the file for each append and closing it again, so no handle stays
 * open between calls. Open records the name and flags, may empty the file and writes the banner;
 * Write then adds prefixed lines while the log is open and active; Close only forgets the name, so
 * a later Open may start again.
 */
#include "formula/env/debug_log.h"

#include <cstdio>
#include <ctime>

#include "platform/paths.h"

namespace formula {
namespace {

void Append(const std::string& name, std::string_view text)
{
    // Append mode puts every write at the file's end; when the file cannot be opened the text is
    // dropped without a report.
    std::FILE* file = std::fopen(name.c_str(), "a+");
    if (!file) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    std::fclose(file);
}

// The local time as asctime writes it, with its line feed.
std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant forms fill caller-owned buffers; asctime's text needs 26 bytes, so 64 leaves
    // room.
    localtime_r(&now, &local);
    char buffer[64] = {};
    if (!asctime_r(&local, buffer)) {
        return "\n";
    }
    return buffer;
}

}  // namespace

// A function-local static is built on the first call only, and that build is thread-safe.
std::string CDebugLog::TestLogPath()
{
    // Conversions are many: the folder is made once per process.
    static const std::string path = platform::paths::userLogFile(kTestLogName);
    return path;
}

bool CDebugLog::Open(std::string_view name, std::string_view title, bool active, bool truncate)
{
    if (m_open || name.empty()) {
        return false;
    }
    m_name = name;
    m_active = active;
    m_open = true;
    if (truncate) {
        // "wb" cuts an existing file to zero length; the handle is closed at once, since later
        // writes reopen it.
        if (std::FILE* file = std::fopen(m_name.c_str(), "wb")) {
            std::fclose(file);
        }
    }
    if (!title.empty()) {
        const std::string stars(78, '*');
        std::string banner = stars + "\nLog started: " + LocalTimeText();
        banner += title;
        banner += '\n';
        banner += stars;
        banner += '\n';
        Append(m_name, banner);
    }
    return true;
}

void CDebugLog::Write(std::string_view text)
{
    if (!m_open || !m_active) {
        return;
    }
    std::string line = m_prefix;
    line += text;
    line += '\n';
    Append(m_name, line);
}

void CDebugLog::Close()
{
    m_name.clear();
    m_open = false;
}

}  // namespace formula
