/*
 * Builds ZIP archive bytes in memory for the zip tests. writeEntries lays down each entry's local
 * header, data and optional data descriptor, and records in Written where the entry landed.
 * writeCentral turns those records into central headers, and writeEnd appends the end record;
 * buildArchive and buildTwoVolumes call the three in that order, because the central directory
 * needs offsets and sizes that only writeEntries knows. A field override of -1 keeps the true
 * value through pick, so a fixture can make any header disagree with the data.
 * spannedWithOneEntryElsewhere patches a finished single-file archive in place instead of building
 * a new one.
 */
#include "exercise/zip/tests/zip_fixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <zlib.h>

namespace exercise::testing {

namespace {

// Writes the low 16 bits of v little-endian, low byte first, as ZIP stores every field: 0x0102
// becomes the bytes 02 01.
void put16(std::string& out, std::uint32_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

// The low half goes first, so 0x04034B50 is written as 50 4B 03 04.
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// A negative override (by convention -1) keeps the computed value; any other value is cast to T,
// so an override of 9 on a true size of 4 writes 9.
template <typename T>
T pick(std::int64_t override, T value)
{
    return override >= 0 ? T(override) : value;
}

// What writeEntries learned about one entry, kept in fixture order for writeCentral: the CRC and
// both sizes of the real data, and the local header's offset and disk.
struct Written {
    std::uint32_t crc, compressed, size, offset;
    std::uint16_t disk;
};

// Local headers and data of every entry; where each starts.
std::string writeEntries(const Fixture& fixture, std::vector<Written>& written, std::size_t split)
{
    std::string out;
    for (const FixtureEntry& e : fixture.entries) {
        const std::string packed = e.method == 8 ? deflateRaw(e.data) : e.data;
        // The offset counts from the first local header, not from the start of the file.
        Written w{crcOf(e.data), std::uint32_t(packed.size()), std::uint32_t(e.data.size()),
                  std::uint32_t(out.size()), 0};
        // With a split, an entry that starts at or after the split is on disk 1, with its offset
        // measured from the split. An entry that starts before the split stays on disk 0 even when
        // its data crosses it. Example: with split 3000, an entry at 3100 gets disk 1 and offset
        // 100.
        if (split && out.size() >= split) {
            w.disk = 1;
            w.offset = std::uint32_t(out.size() - split);
        }
        const bool descriptor = e.descriptor != Descriptor::none;
        put32(out, 0x04034B50);
        put16(out, 20);
        // Flag bit 3 (value 8) announces a data descriptor; the local CRC and sizes are then
        // written as zero.
        put16(out, descriptor ? 8 : 0);
        put16(out, e.method);
        put16(out, e.dosTime);
        put16(out, e.dosDate);
        const std::int64_t none = -1;
        // The local fields carry the central overrides too, unless localTrue keeps them true so
        // that the two headers disagree.
        put32(out, descriptor ? 0 : pick<std::uint32_t>(e.localTrue ? none : e.centralCrc, w.crc));
        put32(out, descriptor ? 0 : pick<std::uint32_t>(e.localTrue ? none : e.centralComprSize, w.compressed));
        put32(out, descriptor ? 0 : pick<std::uint32_t>(e.localTrue ? none : e.centralUncomprSize, w.size));
        put16(out, std::uint16_t(e.name.size()));
        // An extra length of 4 matches the four-byte block appended after the name; the central
        // header gets no extra field.
        put16(out, 4);
        out += e.name;
        out += std::string("\x55\x54\x00\x00", 4);  // an empty extra block
        out += packed;
        if (descriptor) {
            if (e.descriptor == Descriptor::withSignature)
                put32(out, 0x08074B50);
            // The sizes in the descriptor are always the true ones; only its CRC can be
            // overridden.
            put32(out, pick<std::uint32_t>(e.descriptorCrc, w.crc));
            put32(out, w.compressed);
            put32(out, w.size);
        }
        written.push_back(w);
    }
    return out;
}

// Each central header is 46 fixed bytes followed by the name, with the extra and comment lengths
// set to zero. spannedWithOneEntryElsewhere walks this layout.
std::string writeCentral(const Fixture& fixture, const std::vector<Written>& written)
{
    std::string out;
    for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
        const FixtureEntry& e = fixture.entries[i];
        const Written& w = written[i];
        put32(out, 0x02014B50);
        put16(out, 20);
        put16(out, 20);
        put16(out, e.descriptor != Descriptor::none ? 8 : 0);
        put16(out, e.method);
        put16(out, e.dosTime);
        put16(out, e.dosDate);
        put32(out, pick<std::uint32_t>(e.centralCrc, w.crc));
        put32(out, pick<std::uint32_t>(e.centralComprSize, w.compressed));
        put32(out, pick<std::uint32_t>(e.centralUncomprSize, w.size));
        put16(out, std::uint16_t(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, w.disk);
        put16(out, 0);
        put32(out, e.externalAttributes);
        put32(out, w.offset);
        out += e.name;
    }
    return out;
}

void writeEnd(std::string& out, const Fixture& fixture, std::uint16_t disk, std::uint32_t cdSize,
              std::uint32_t cdOffset)
{
    put32(out, 0x06054B50);
    // Both "this disk" and "disk with the central directory" take the disk argument: 0 for one
    // file, 1 for the last of two volumes.
    put16(out, disk);
    put16(out, disk);
    put16(out, std::uint16_t(fixture.entries.size()));
    put16(out, std::uint16_t(fixture.entries.size()));
    put32(out, cdSize);
    put32(out, cdOffset);
    // The trailer follows the comment and is not counted in the comment length, so stray bytes sit
    // after the archive.
    put16(out, std::uint16_t(fixture.comment.size()));
    out += fixture.comment;
    out += fixture.trailer;
}

}  // namespace

std::string deflateRaw(const std::string& data)
{
    z_stream s{};
    // windowBits -15 gives raw deflate with no zlib header or trailer, which is the form ZIP
    // stores; compression level 9.
    if (deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound plus a margin lets one Z_FINISH call end the stream. Any other outcome is
    // thrown rather than retried.
    std::string out(deflateBound(&s, uLong(data.size())) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = deflate(&s, Z_FINISH);
    deflateEnd(&s);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // total_out is the compressed length; the unused tail of the buffer is dropped.
    out.resize(s.total_out);
    return out;
}

std::uint32_t crcOf(const std::string& data)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

std::string buildArchive(const Fixture& fixture)
{
    std::vector<Written> written;
    const std::string entries = writeEntries(fixture, written, 0);
    const std::string central = writeCentral(fixture, written);
    // The prefix sits before the entries, but the stored offsets exclude it, so each offset is
    // short of the real position by the prefix length.
    std::string out = fixture.prefix + entries + central;
    // The central directory follows the entries directly, so its offset equals the length of the
    // entries.
    writeEnd(out, fixture, 0, std::uint32_t(central.size()), std::uint32_t(entries.size()));
    return out;
}

Volumes buildTwoVolumes(const Fixture& fixture, std::size_t split)
{
    std::vector<Written> written;
    const std::string entries = writeEntries(fixture, written, split);
    const std::string central = writeCentral(fixture, written);
    Volumes v;
    v.first = entries.substr(0, split);
    // The last volume's central directory offset is measured from the start of that volume: the
    // entries' length minus the split.
    v.last = entries.substr(split) + central;
    writeEnd(v.last, fixture, 1, std::uint32_t(central.size()), std::uint32_t(entries.size() - split));
    return v;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state after the write covers both a failed open and a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string spannedWithOneEntryElsewhere(const Fixture& fixture, std::size_t elsewhere)
{
    std::string bytes = buildArchive(fixture);
    const auto get16 = [&](std::size_t at) { return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8; };
    const auto get32 = [&](std::size_t at) { return get16(at) | get16(at + 2) << 16; };
    const auto put16 = [&](std::size_t at, unsigned value) {
        bytes[at] = char(value & 0xFF);
        bytes[at + 1] = char(value >> 8);
    };
    // The end record is found by counting back from the end of the file past the trailer, the
    // comment and its 22 fixed bytes.
    const std::size_t end = bytes.size() - 22 - fixture.comment.size() - fixture.trailer.size();
    put16(end + 4, 1);  // this disk
    put16(end + 6, 1);  // the disk with the central directory
    std::size_t at = get32(end + 16);
    for (std::size_t n = 0; n < fixture.entries.size(); ++n) {
        // Offset +34 in each central header is the disk where the entry starts. The entry
        // `elsewhere` gets 0; the rest get 1, this file's own disk.
        put16(at + 34, n == elsewhere ? 0 : 1);
        // The next header starts after the 46 fixed bytes plus the name, extra and comment lengths
        // stored at +28, +30 and +32.
        at += 46 + get16(at + 28) + get16(at + 30) + get16(at + 32);
    }
    return bytes;
}

}  // namespace exercise::testing
