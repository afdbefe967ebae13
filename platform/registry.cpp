/*
 * Keeps a registry of keys and typed values in two text hives, one for the machine and one for the
 * user. Each hive is a file of bracketed key sections followed by quoted name=value lines. Reads
 * go through loadForReading, which parses a file into a HiveFile and caches it per hive. It parses
 * again when the path or the file's stamp changes, or while a recent change might hide behind an
 * unchanged stamp. Writes go through modify: it flocks a side lock file, reloads the hive, applies
 * a change, writes a temporary file, syncs it, renames it over the hive and drops the cache. Key
 * paths compare without case and with either slash.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform::registry {

namespace {

struct Entry {
    // An empty name is the key's default value, written as "@".
    std::string name;
    Value value;
};

// Key paths compare with "/" and "\" alike, without case, without end slashes.
std::string normalKey(std::string_view key)
{
    // Lower ASCII, forward slashes, ends trimmed: "\Software\Foo\" and "software/foo" both give
    // "software/foo".
    std::string out = text::asciiLower(paths::toSlashes(key));
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    while (!out.empty() && out.front() == '/')
        out.erase(out.begin());
    return out;
}

struct Section {
    // key keeps the spelling used when writing the file; normal is computed once so look-ups need
    // not redo it.
    explicit Section(std::string keyPath) : key(std::move(keyPath)), normal(normalKey(key)) {}
    std::string key;
    std::string normal;  // normalKey(key), for look-ups
    std::vector<Entry> entries;
};

struct HiveFile {
    std::vector<Section> sections;
    bool malformed = false;  // a line could not be read: never rewrite such a file
    HiveFault fault = HiveFault::None;  // what kept it from reading whole: never rewrite it then
};

std::string displayKey(std::string_view key)
{
    // The spelling a new section is written with: backslashes, no end separators, case as given.
    std::string out(key);
    for (char& c : out) {
        if (c == '/')
            c = '\\';
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    while (!out.empty() && out.front() == '\\')
        out.erase(out.begin());
    return out;
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& pos)
{
    // pos must point at the opening quote; otherwise nothing is consumed.
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line leaves the escape unfinished, and the whole string is
        // rejected.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits, at pos + 1 and pos + 2, must exist. pos then moves onto the second
            // digit, so the loop's increment steps past it.
            if (pos + 2 >= line.size())
                return std::nullopt;
            const int hi = text::hexDigitValue(line[pos + 1]);
            const int lo = text::hexDigitValue(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        // Any other escape, such as "\q", rejects the string instead of being kept as written.
        default: return std::nullopt;
        }
    }
    // The line ended before a closing quote.
    return std::nullopt;
}

std::string quote(std::string_view raw)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes and DEL become \x with two lower-case digits, so byte 0x01 is
            // written "\x01". Every quoted string thus stays on one line and reads back as the
            // same bytes.
            if (b < 0x20 || b == 0x7F) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            } else {
                // Bytes of 0x80 and above, such as UTF-8 letters, are written unchanged.
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::optional<Value> parseData(std::string_view data)
{
    Value value;
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        auto s = readQuoted(data, pos);
        // The quoted string must fill the whole data; any text after the closing quote rejects the
        // line.
        if (!s || pos != data.size())
            return std::nullopt;
        value.type = ValueType::String;
        value.data = std::move(*s);
        return value;
    }
    if (data.starts_with("hex:")) {
        value.type = ValueType::Binary;
        data.remove_prefix(4);
        std::size_t pos = 0;
        // Bytes are pairs of hex digits separated by commas: "hex:01,ff" gives two bytes, and
        // "hex:" alone gives an empty value. A single leftover digit is rejected.
        while (pos < data.size()) {
            if (pos + 1 >= data.size())
                return std::nullopt;
            const int hi = text::hexDigitValue(data[pos]);
            const int lo = text::hexDigitValue(data[pos + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            value.data += static_cast<char>(hi * 16 + lo);
            pos += 2;
            if (pos < data.size()) {
                if (data[pos] != ',')
                    return std::nullopt;
                ++pos;
            }
        }
        return value;
    }
    if (data.starts_with("dword:")) {
        data.remove_prefix(6);
        // Exactly eight hex digits: "dword:0000002a" gives 42, while a shorter form is refused.
        if (data.size() != 8)
            return std::nullopt;
        std::uint32_t number = 0;
        for (const char c : data) {
            const int d = text::hexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            number = number * 16 + static_cast<std::uint32_t>(d);
        }
        value.type = ValueType::DWord;
        value.dword = number;
        return value;
    }
    // Any other data form is unknown, and the caller marks the line malformed.
    return std::nullopt;
}

std::string formatData(const Value& value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (value.type) {
    case ValueType::String: return quote(value.data);
    case ValueType::Binary: {
        std::string out = "hex:";
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            const auto b = static_cast<unsigned char>(value.data[i]);
            if (i)
                out += ',';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        return out;
    }
    case ValueType::DWord: {
        std::string out = "dword:";
        // Eight digits from the top nibble down, zero-padded, which is the only form parseData
        // accepts.
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kHex[(value.dword >> shift) & 15];
        return out;
    }
    }
    return {};
}

HiveFile parse(const std::string& content)
{
    HiveFile file;
    // getline splits on LF; a CR left over from CRLF endings is dropped just below.
    std::istringstream in(content);
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and ";" or "#" comments are not kept, so a rewrite drops them.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A header needs at least one character between the brackets, so "[]" is malformed.
            // Clearing current makes the values below a bad header malformed too, instead of
            // joining them to the previous key.
            if (line.back() != ']' || line.size() < 3) {
                file.malformed = true;
                current = nullptr;
                continue;
            }
            // Sections are not merged: a key written twice gives two sections, and look-ups use
            // the first.
            file.sections.emplace_back(line.substr(1, line.size() - 2));
            current = &file.sections.back();
            continue;
        }
        std::size_t pos = 0;
        std::string name;
        // "@" names the default value, which is stored with an empty name.
        if (line.front() == '@') {
            pos = 1;
        } else if (auto quoted = readQuoted(line, pos)) {
            name = std::move(*quoted);
        } else {
            file.malformed = true;
            continue;
        }
        // A value before any header, or a name not followed directly by "=", is malformed.
        if (!current || pos >= line.size() || line[pos] != '=') {
            file.malformed = true;
            continue;
        }
        auto value = parseData(std::string_view(line).substr(pos + 1));
        if (!value) {
            file.malformed = true;
            continue;
        }
        // Duplicate names are kept in order; reads and writes match the first one without case.
        current->entries.push_back({std::move(name), std::move(*value)});
    }
    return file;
}

std::string format(const HiveFile& file)
{
    // The first line is a comment, so parse skips it.
    std::string out = "; Tessaly registry hive\n";
    for (const Section& section : file.sections) {
        out += "\n[" + section.key + "]\n";
        for (const Entry& entry : section.entries) {
            // An empty name is written as "@", so a default value survives the round trip through
            // parse.
            out += entry.name.empty() ? std::string("@") : quote(entry.name);
            out += '=';
            out += formatData(entry.value);
            out += '\n';
        }
    }
    return out;
}

// A missing file reads as an empty hive; so does one that cannot be read
// or is past kMaxHiveBytes, with its fault.
HiveFile load(const std::string& path)
{
    // refused stays an empty hive; only its fault is set below.
    HiveFile refused;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is no fault: the hive is simply empty until a first write
        // creates it.
        if (errno != ENOENT && errno != ENOTDIR)
            refused.fault = HiveFault::Unreadable;
        return refused;
    }
    struct stat info {};
    std::string content;
    // Anything but a regular file, such as a folder, reads as unreadable.
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Checking the size before reading keeps an oversized file out of memory entirely.
    if (read && static_cast<std::uintmax_t>(info.st_size) > kMaxHiveBytes) {
        ::close(fd);
        refused.fault = HiveFault::TooLarge;
        return refused;
    }
    if (read) {
        content.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried. Any other error marks the file unreadable
            // and ends the loop.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                read = false;
            if (n <= 0)
                break;
            content.append(buffer, static_cast<std::size_t>(n));
            // Grown past the bound while being read.
            if (content.size() > kMaxHiveBytes) {
                ::close(fd);
                refused.fault = HiveFault::TooLarge;
                return refused;
            }
        }
    }
    ::close(fd);
    if (!read) {
        refused.fault = HiveFault::Unreadable;
        return refused;
    }
    HiveFile file = parse(content);
    // A file with a bad line is still served for reading with its good lines, but its fault makes
    // modify refuse to rewrite it.
    if (file.malformed)
        file.fault = HiveFault::Damaged;
    return file;
}

// Templated so one search serves both a const HiveFile for readers and a mutable one for writers,
// returning a pointer of matching constness.
template <typename File>
auto findSection(File& file, std::string_view key) -> decltype(&file.sections.front())
{
    const std::string wanted = normalKey(key);
    for (auto& section : file.sections) {
        if (section.normal == wanted)
            return &section;
    }
    return nullptr;
}

// The returned reference holds only until the next section is added, since the vector may
// reallocate.
Section& sectionFor(HiveFile& file, std::string_view key)
{
    if (Section* section = findSection(file, key))
        return *section;
    file.sections.emplace_back(displayKey(key));
    return file.sections.back();
}

// A key path that the file format can hold: not empty, one line, no brackets.
bool validKey(std::string_view key)
{
    // A key made only of separators normalizes to empty and is refused.
    if (normalKey(key).empty())
        return false;
    for (const char c : key) {
        // These characters are refused so a written header reads back as a single bracketed line.
        if (c == '\n' || c == '\r' || c == '[' || c == ']' || c == '\0')
            return false;
    }
    return true;
}

bool isUnder(const Section& section, std::string_view key)
{
    const std::string& s = section.normal;
    const std::string k = normalKey(key);
    // An empty key is the root, so keyExists with an empty key is true whenever the hive has any
    // section.
    if (k.empty())
        return true;
    // The "/" test stops "a/b" from claiming "a/bc": "a/b/c" lies under "a/b", but "a/bc" does
    // not.
    return s == k || (s.size() > k.size() && s.starts_with(k) && s[k.size()] == '/');
}

long errnoToCode(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
    // Permission and read-only errors map to access denied, and a missing path to not found.
    // Anything else is a write fault.
    case EROFS: return kErrorAccessDenied;
    case ENOENT:
    case ENOTDIR: return kErrorFileNotFound;
    default: return kErrorWriteFault;
    }
}

bool writeAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    // write may take fewer bytes than asked; the loop continues from where it stopped.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What tells one state of a hive's file from another without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Nanoseconds since the epoch, so changes within one second still differ.
    std::int64_t modifiedNs = 0;
    // The change time also moves on a write in place and on a mode change.
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path)
{
    struct stat info {};
    // A file that cannot be stat'ed gives the all-zero stamp with exists false, which equals any
    // other such stamp.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    const auto ns = [](const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    return {true, info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

// A hive as last read, shared by the readers of every thread. The machine
// hive is written at installation and when components register, rarely
// while a program runs, and read at every look-up of a class; the user hive
// is read at every look-up of a setting and rewritten by the suite's other
// programs, in place too. Each is read again only when its path or its
// file's stamp changed (a rename over it, as every write makes, is a new
// file; a write in place changes its times), or this process wrote it.
//
// File times are kept in coarse steps (a clock tick): a user hive read
// within a step of its last change may change again in place under the same
// stamp, so it is read again at the next look-up until its last change lies
// a while back. The machine hive is rewritten only by renames.
constexpr std::int64_t kRacyNs = 50'000'000;

struct HiveCache {
    std::mutex mutex;
    std::string path;
    FileStamp stamp;
    bool settled = false;  // the stamp tells every later change
    // Shared with readers, who keep their copy alive after the cache replaces it.
    std::shared_ptr<const HiveFile> file;
    // Counts parses, not look-ups, and is read without the mutex.
    std::atomic<std::size_t> reads{0};
};

HiveCache& cacheOf(Hive hive)
{
    // Never destroyed: readers may run while the process ends.
    static auto* machine = new HiveCache;
    static auto* user = new HiveCache;
    return hive == Hive::Machine ? *machine : *user;
}

std::shared_ptr<const HiveFile> loadForReading(Hive hive)
{
    std::string path = hivePath(hive);
    HiveCache& cache = cacheOf(hive);
    // The clock is read before the stamp, so a change landing between the two is newer than now
    // and counts as recent.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const FileStamp stamp = stampOf(path);
    // The lock is held through the parse, so concurrent readers wait and then share the single
    // result.
    const std::lock_guard lock(cache.mutex);
    // An empty cache (first use, or after forgetHive) or an unsettled one is parsed again whatever
    // the stamp says.
    if (!cache.file || !cache.settled || cache.path != path || !(cache.stamp == stamp)) {
        cache.file = std::make_shared<const HiveFile>(load(path));
        cache.path = std::move(path);
        cache.stamp = stamp;
        const std::int64_t nowNs = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
        // Settled when the hive is the machine's, the file is missing, or its last change is over
        // 50 ms old. A change at 10.00 s read at 10.03 s stays unsettled and is parsed again at
        // the next look-up; a read at 10.06 s settles it.
        cache.settled = hive == Hive::Machine || !stamp.exists ||
                        std::max(stamp.modifiedNs, stamp.changedNs) < nowNs - kRacyNs;
        ++cache.reads;
    }
    // Callers hold the shared pointer, so a later parse never frees data still in use.
    return cache.file;
}

void forgetHive(Hive hive)
{
    HiveCache& cache = cacheOf(hive);
    const std::lock_guard lock(cache.mutex);
    // Only the file is dropped, so the next read parses again whatever the stamp.
    cache.file.reset();
}

// Runs `change` on the hive under an exclusive lock and writes the result
// atomically. `change` answers false when nothing needs writing.
long modify(Hive hive, const std::function<bool(HiveFile&)>& change)
{
    const std::string path = hivePath(hive);
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    // The hive's folder is made with any missing parents; an existing folder is no error.
    if (!folder.empty())
        fs::create_directories(folder, ec);
    if (ec)
        return errnoToCode(ec.value());

    const std::string lockPath = path + ".lock";
    // The lock lives in a file of its own. Locking the hive itself would lock a file that the
    // rename below replaces.
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0)
        return errnoToCode(errno);
    // Waits without limit for the exclusive lock, retrying only when a signal interrupts.
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }

    long result = kOk;
    // Loaded again under the lock, not taken from the cache, so changes made by other processes
    // since the last read are kept.
    HiveFile file = load(path);
    // A hive that could not be read whole is never rewritten. An unreadable one answers access
    // denied, and a damaged or oversized one invalid data; change is not called in either case.
    if (file.fault == HiveFault::Unreadable) {
        result = kErrorAccessDenied;
    } else if (file.fault != HiveFault::None) {
        result = kErrorInvalidData;
    } else if (change(file)) {
        const std::string content = format(file);
        // The process id keeps other processes' temporary files apart; within one process, the
        // flock keeps two writers apart.
        const std::string temp = path + ".tmp." + std::to_string(::getpid());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            result = errnoToCode(errno);
        } else {
            // fsync before the rename makes sure the file that replaces the hive already holds its
            // content on disk.
            const bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
            // errno is saved before close can change it.
            const int err = errno;
            ::close(fd);
            if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
                // The temporary file is removed when the write or the rename fails, and the old
                // hive stays in place.
                result = errnoToCode(ok ? errno : err);
                ::unlink(temp.c_str());
            }
        }
    }
    // Its own write is seen at once, whatever the file's times say.
    forgetHive(hive);
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return result;
}

}  // namespace

std::string hivePath(Hive hive)
{
    switch (hive) {
    case Hive::Machine: {
        // The variable, when set and not empty, takes precedence over the folder derived from the
        // program's location.
        const char* env = std::getenv("TESSALY_MACHINE_HIVE");
        if (env && *env)
            return env;
        // Otherwise the hive lies two folders above the program's own, under kernel/data.
        return paths::programFolder() + "../../kernel/data/machine.ini";
    }
    case Hive::User:
        return paths::join(paths::xdgBaseFolder("XDG_CONFIG_HOME", ".config"), "Pelmarin/Tessaly.ini");
    }
    return {};
}

HiveFault hiveFault(Hive hive)
{
    // Goes through the cache, so this call may parse the hive.
    return loadForReading(hive)->fault;
}

std::size_t hiveReads(Hive hive)
{
    // Counts parses, so a caller can tell whether look-ups were served from the cache.
    return cacheOf(hive).reads;
}

std::size_t machineHiveReads()
{
    return hiveReads(Hive::Machine);
}

std::optional<Value> readValue(Hive hive, std::string_view key, std::string_view name)
{
    const auto file = loadForReading(hive);
    // Only the first section of the key is searched, and names compare without case.
    const Section* section = findSection(*file, key);
    if (!section)
        return std::nullopt;
    for (const Entry& entry : section->entries) {
        if (text::equalsIgnoreCase(entry.name, name))
            return entry.value;
    }
    return std::nullopt;
}

namespace {
std::optional<std::string> readBytes(Hive hive, std::string_view key, std::string_view name,
                                     ValueType type)
{
    auto value = readValue(hive, key, name);
    // A value of another type reads as absent: a DWord asked for as a string gives nullopt.
    if (!value || value->type != type)
        return std::nullopt;
    return std::move(value->data);
}
}  // namespace

std::optional<std::string> readString(Hive hive, std::string_view key, std::string_view name)
{
    return readBytes(hive, key, name, ValueType::String);
}

std::optional<std::string> readBinary(Hive hive, std::string_view key, std::string_view name)
{
    return readBytes(hive, key, name, ValueType::Binary);
}

std::optional<std::uint32_t> readDWord(Hive hive, std::string_view key, std::string_view name)
{
    auto value = readValue(hive, key, name);
    if (!value || value->type != ValueType::DWord)
        return std::nullopt;
    return value->dword;
}

bool keyExists(Hive hive, std::string_view key)
{
    const auto file = loadForReading(hive);
    for (const Section& section : file->sections) {
        // True for the key itself or any key beneath it, even without values: a lone section
        // "a/b/c" makes "a" and "a/b" exist.
        if (isUnder(section, key))
            return true;
    }
    return false;
}

std::vector<std::string> subKeys(Hive hive, std::string_view key)
{
    const auto file = loadForReading(hive);
    const std::string parent = normalKey(key);
    std::vector<std::string> names;
    for (const Section& section : file->sections) {
        // The display form with slashes lines up character for character with normal, because both
        // drop end separators and lowering keeps the length. Child names thus keep their stored
        // spelling.
        const std::string display = paths::toSlashes(displayKey(section.key));
        const std::string& normal = section.normal;
        std::size_t start = 0;
        if (!parent.empty()) {
            if (!(normal.size() > parent.size() && normal.starts_with(parent) &&
                  normal[parent.size()] == '/'))
                continue;
            start = parent.size() + 1;
        }
        const std::size_t end = display.find('/', start);
        // Only the first component after the parent is taken. Under "a", sections "a/B/c" and
        // "a/b" give a single child, spelled "B" as first met.
        std::string child = display.substr(start, end == std::string::npos ? std::string::npos : end - start);
        bool seen = false;
        // Names that differ only in case count once.
        for (const std::string& name : names)
            seen = seen || text::equalsIgnoreCase(name, child);
        if (!seen && !child.empty())
            names.push_back(std::move(child));
    }
    return names;
}

std::vector<std::pair<std::string, Value>> values(Hive hive, std::string_view key)
{
    const auto file = loadForReading(hive);
    std::vector<std::pair<std::string, Value>> out;
    if (const Section* section = findSection(*file, key)) {
        for (const Entry& entry : section->entries)
            out.emplace_back(entry.name, entry.value);
    }
    return out;
}

long createKey(Hive hive, std::string_view key)
{
    if (!validKey(key))
        return kErrorInvalidData;
    // Nothing is written when the key already exists; a new key is an empty section.
    return modify(hive, [&](HiveFile& file) {
        if (findSection(file, key))
            return false;
        sectionFor(file, key);
        return true;
    });
}

namespace {
void setEntry(Section& section, std::string_view name, const Value& value)
{
    for (Entry& entry : section.entries) {
        // A name already present in any case keeps its stored spelling and only takes the new
        // value.
        if (text::equalsIgnoreCase(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    section.entries.push_back({std::string(name), value});
}
}  // namespace

long writeValue(Hive hive, std::string_view key, std::string_view name, const Value& value)
{
    return writeValues(hive, key, {{std::string(name), value}});
}

long writeValues(Hive hive, std::string_view key,
                 const std::vector<std::pair<std::string, Value>>& namedValues)
{
    if (!validKey(key))
        return kErrorInvalidData;
    // All values go in under one lock and one rewrite, and the file is rewritten even when every
    // value was already the same.
    return modify(hive, [&](HiveFile& file) {
        Section& section = sectionFor(file, key);
        for (const auto& [name, value] : namedValues)
            setEntry(section, name, value);
        return true;
    });
}

long writeString(Hive hive, std::string_view key, std::string_view name, std::string_view text)
{
    return writeValue(hive, key, name, Value{ValueType::String, std::string(text), 0});
}

long writeBinary(Hive hive, std::string_view key, std::string_view name, std::string_view bytes)
{
    return writeValue(hive, key, name, Value{ValueType::Binary, std::string(bytes), 0});
}

long writeDWord(Hive hive, std::string_view key, std::string_view name, std::uint32_t number)
{
    return writeValue(hive, key, name, Value{ValueType::DWord, {}, number});
}

long deleteValue(Hive hive, std::string_view key, std::string_view name)
{
    // Writes only when an entry was removed; every entry of that name, in any case, goes at once.
    return modify(hive, [&](HiveFile& file) {
        Section* section = findSection(file, key);
        if (!section)
            return false;
        const auto before = section->entries.size();
        std::erase_if(section->entries,
                      [&](const Entry& entry) { return text::equalsIgnoreCase(entry.name, name); });
        return section->entries.size() != before;
    });
}

long deleteKeyTree(Hive hive, std::string_view key)
{
    // An empty key would match every section, so it is refused instead of emptying the hive.
    if (normalKey(key).empty())
        return kErrorInvalidData;
    return modify(hive, [&](HiveFile& file) {
        const auto before = file.sections.size();
        // Removes the key and every key below it, each of which is stored as a section of its own.
        std::erase_if(file.sections, [&](const Section& section) { return isUnder(section, key); });
        return file.sections.size() != before;
    });
}

}  // namespace platform::registry
