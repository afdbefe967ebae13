// libFuzzer target over the archive writer: the input describes an archive
// (one file, or volume files of 64, 300 or 4096 bytes; optionally a second
// batch of entries added by opening it again) and its entries (method, level,
// name, data repeated a few times); the archive is written, read back, and
// every entry must come back under its name with its bytes. Refusals of bad
// names, records too large for a volume and the volume limit are the
// writer's answers; anything else (a crash, a wrong byte) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "exercise/zip/zip_package.h"

using namespace exercise;

namespace {

struct Entry {
    std::string name;
    std::string data;
    std::uint16_t method = 8;
    int level = -1;
};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string bytes(std::size_t count)
    {
        count = std::min(count, m_size - m_at);
        std::string out(reinterpret_cast<const char*>(m_data + m_at), count);
        m_at += count;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

std::filesystem::path folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / ("zip_writer_fuzz." + std::to_string(::getpid()));
}

// Writes the entries; those the writer refuses are dropped from the list.
// False when the archive cannot be finished (the volume limit).
bool writeAll(CZipPackage& zip, std::vector<Entry>& entries)
{
    std::vector<Entry> written;
    for (Entry& entry : entries) {
        CZipEntryHeader header;
        header.m_szFileName = entry.name;
        header.m_uMethod = entry.method;
        try {
            if (!zip.OpenNewFile(header, entry.level))
                std::abort();  // nothing else is open
        } catch (const CZipArgumentException&) {
            continue;
        } catch (const CZipException& e) {
            if (e.m_iCause == CZipException::tooManyVolumes)
                return false;
            std::abort();
        }
        try {
            for (std::size_t at = 0; at < entry.data.size(); at += 4093)
                zip.WriteNewFile(entry.data.data() + at, std::uint32_t(std::min<std::size_t>(4093, entry.data.size() - at)));
            zip.CloseNewFile();
        } catch (const CZipException& e) {
            if (e.m_iCause == CZipException::tooManyVolumes)
                return false;
            std::abort();
        }
        written.push_back(std::move(entry));
    }
    entries = std::move(written);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path dir = folder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string archive = (dir / "fuzz.zip").string();

    Input input(data, size);
    const unsigned kind = input.byte();
    static const int volumeSizes[] = {0, 64, 300, 4096};
    const int volumeSize = volumeSizes[kind & 3];
    const bool addLater = volumeSize == 0 && (kind & 4);
    std::vector<Entry> entries;
    while (!input.empty() && entries.size() < 16) {
        Entry entry;
        const unsigned how = input.byte();
        entry.method = (how & 1) ? 8 : 0;
        entry.level = int((how >> 1) & 15) <= 9 ? int((how >> 1) & 15) : -1;
        entry.name = input.bytes(input.byte());
        const std::size_t length = input.byte() | (input.byte() << 8);
        const std::string piece = input.bytes(length);
        for (unsigned repeat = 1 + (how >> 5); repeat > 0; --repeat)
            entry.data += piece;
        entries.push_back(std::move(entry));
    }
    const std::size_t firstBatch = addLater ? entries.size() / 2 : entries.size();
    std::vector<Entry> first(entries.begin(), entries.begin() + std::ptrdiff_t(firstBatch));
    std::vector<Entry> second(entries.begin() + std::ptrdiff_t(firstBatch), entries.end());

    bool finished = true;
    {
        CZipPackage zip;
        zip.Open(archive, volumeSize ? CZipPackage::createSpan : CZipPackage::create, volumeSize);
        finished = writeAll(zip, first);
        try {
            zip.Close();
        } catch (const CZipException& e) {
            if (e.m_iCause != CZipException::tooManyVolumes)
                std::abort();
            finished = false;
        } catch (const CZipArgumentException&) {
            finished = false;  // the end record larger than a volume
        }
    }
    if (finished && addLater) {
        CZipPackage zip;
        zip.Open(archive, CZipPackage::open);
        writeAll(zip, second);
        zip.Close();
        first.insert(first.end(), second.begin(), second.end());
    }
    if (!finished)
        return 0;

    CZipPackage zip;
    zip.Open(archive);
    if (zip.GetNoEntries() != int(first.size()))
        std::abort();
    std::string buffer(65536, '\0');
    for (int i = 0; i < int(first.size()); ++i) {
        CZipEntryHeader header;
        zip.GetFileInfo(header, i);
        std::string expected = first[std::size_t(i)].name;
        std::replace(expected.begin(), expected.end(), '/', '\\');
        if (header.m_szFileName != expected || header.m_uMethod != first[std::size_t(i)].method)
            std::abort();
        if (!zip.OpenFile(i))
            std::abort();
        std::string read;
        while (const std::uint32_t n = zip.ReadFile(buffer.data(), std::uint32_t(buffer.size())))
            read.append(buffer.data(), n);
        zip.CloseFile();
        if (read != first[std::size_t(i)].data)
            std::abort();
    }
    return 0;
}
