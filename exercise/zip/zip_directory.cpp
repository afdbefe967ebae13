/*
 * Reads and writes a ZIP archive's central directory through a CZipVolumeStore. Read finds the end
 * record by scanning backwards from the end of the storage, decodes its fields, then decodes every
 * central header into an owned CZipEntryHeader. OpenFile moves the storage onto one entry's data
 * after matching its local header against the central one. CheckDataDescriptor verifies the
 * trailing descriptor once that data has been consumed, and CloseFile drops the per-entry state.
 * For writing, AddHeader collects headers and Write serialises them, followed by the end record,
 * at the storage's current position; every multi-byte field is little-endian through the get and
 * put helpers.
 */
#include "exercise/zip/zip_directory.h"

#include <algorithm>
#include <limits>

#include "exercise/zip/zip_exception.h"
#include "exercise/zip/zip_volume_store.h"

namespace exercise {

namespace {

// Little-endian 16-bit value at p, which must have two readable bytes; bytes 0x34 0x12 give
// 0x1234.
std::uint16_t get16(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Each byte is widened to 32 bits before shifting, so the top byte lands in bits 24 to 31 without
// passing through a signed int.
std::uint32_t get32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so 0x12345 appends 0x45
// 0x23.
void put16(std::string& out, std::uint32_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

// Low half first, so 0x11223344 appends the bytes 0x44 0x33 0x22 0x11.
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Serialises one central header: the fixed 46-byte part in the same field order Read decodes, then
// the name, extra field and comment whose lengths the fixed part announces.
std::string centralHeaderRecord(const CZipEntryHeader& h)
{
    std::string out;
    out.reserve(CZipEntryHeader::kSize + h.m_szFileName.size() + h.m_pExtraField.GetSize() + h.m_szComment.size());
    put32(out, CZipEntryHeader::kSignature);
    put16(out, h.m_uVersionMadeBy);
    put16(out, h.m_uVersionNeeded);
    put16(out, h.m_uFlag);
    put16(out, h.m_uMethod);
    put16(out, h.m_uModTime);
    put16(out, h.m_uModDate);
    put32(out, h.m_uCrc32);
    put32(out, h.m_uComprSize);
    put32(out, h.m_uUncomprSize);
    put16(out, std::uint32_t(h.m_szFileName.size()));
    put16(out, std::uint32_t(h.m_pExtraField.GetSize()));
    put16(out, std::uint32_t(h.m_szComment.size()));
    put16(out, h.m_uDiskStart);
    put16(out, h.m_uInternalAttr);
    put32(out, h.m_uExternalAttr);
    put32(out, h.m_uOffset);
    out += h.m_szFileName;
    // The null check keeps append from being handed a null pointer when no extra field buffer
    // exists.
    out.append(h.m_pExtraField.GetBuffer() ? h.m_pExtraField.GetBuffer() : "", h.m_pExtraField.GetSize());
    out += h.m_szComment;
    return out;
}

// Largest value a 32-bit offset or size field of the end record can hold; Write refuses a
// directory start or length above it.
constexpr std::int64_t kLargestOffset = 0xFFFFFFFF;

// 22 bytes of the end record and the longest comment.
constexpr std::int64_t kEndSearchSpan = 22 + 65535;

}  // namespace

// Resets to the state of a closed archive but keeps the storage pointer set by Init, so the same
// object serves the next Open.
void CZipDirectory::Clear()
{
    m_headers.clear();
    m_szComment.clear();
    m_pOpenedFile = nullptr;
    m_iBytesBeforeZip = 0;
    m_iEndRecordPos = 0;
    m_bHasDataDescriptor = false;
    m_pLocalExtraField.Release();
    m_uThisDisk = m_uDiskWithCD = m_uDiskEntriesNo = m_uEntriesNumber = 0;
    m_uSize = m_uOffset = 0;
}

// Every format error goes through here so the exception carries the archive's name; being noreturn
// lets LocateEndRecord end without a return statement.
void CZipDirectory::ThrowBad() const
{
    CZipException::Throw(CZipException::codeBadZipFile, m_pStorage->GetArchiveName());
}

// Turns any short read into a bad-file exception, so callers can decode the buffer without
// checking counts.
void CZipDirectory::ReadExactly(void* buffer, std::size_t count, bool atOnce)
{
    if (m_pStorage->Read(buffer, count, atOnce) != count)
        ThrowBad();
}

// Reads backwards in blocks of the search block size over the last bytes that
// can hold the end record; blocks overlap by 3 bytes so that a signature split
// between two of them is found. The first hit from the end wins.
std::int64_t CZipDirectory::LocateEndRecord()
{
    const std::int64_t length = m_pStorage->GetLength();
    // First position an end record could start at: for a 100000-byte file it is 100000 - 65557 =
    // 34443, and for a file shorter than the span it is 0.
    const std::int64_t lowest = length - std::min(length, kEndSearchSpan);
    std::vector<unsigned char> block(m_iSearchBlock);
    std::int64_t end = length;
    // At least 4 bytes must remain to hold a signature; a file under 4 bytes reaches ThrowBad
    // without any read.
    while (end - lowest >= 4) {
        const std::int64_t start = std::max(lowest, end - std::int64_t(m_iSearchBlock));
        const std::size_t size = std::size_t(end - start);
        m_pStorage->Seek(start);
        ReadExactly(block.data(), size, true);
        // Tries every 4-byte window from the last one down to offset 0, so a later signature beats
        // an earlier one inside the same block; with a full 32768-byte block the first i is 32764.
        for (std::size_t i = size - 4 + 1; i-- > 0;) {
            if (get32(&block[i]) == kEndSignature)
                return start + std::int64_t(i);
        }
        if (start == lowest)
            break;
        // Worked case: length 100000 and 32768-byte blocks give a first block from 67232 to
        // 100000, and the next block ends at 67235.
        end = start + 3;
    }
    ThrowBad();
}

void CZipDirectory::Read()
{
    m_iEndRecordPos = LocateEndRecord();
    unsigned char record[kEndSize];
    m_pStorage->Seek(m_iEndRecordPos);
    ReadExactly(record, kEndSize, true);
    // Offsets follow the end record layout: disk numbers at 4 and 6, entry counts at 8 and 10,
    // directory size at 12, directory offset at 16 and comment length at 20.
    m_uThisDisk = get16(record + 4);
    m_uDiskWithCD = get16(record + 6);
    m_uDiskEntriesNo = get16(record + 8);
    m_uEntriesNumber = get16(record + 10);
    m_uSize = get32(record + 12);
    m_uOffset = get32(record + 16);
    const std::uint16_t commentLength = get16(record + 20);

    // The storage is given the end record's disk number before IsSpanMode is asked.
    m_pStorage->SetLastDisk(m_uThisDisk);
    const bool spanned = m_pStorage->IsSpanMode();
    // In one file the directory must end at or before the end record: offset 1000 and size 200
    // need the record at 1200 or later.
    if (!spanned && m_iEndRecordPos < std::int64_t(m_uOffset) + std::int64_t(m_uSize))
        ThrowBad();

    // The comment directly follows the fixed record, so it is read without a seek.
    m_szComment.assign(commentLength, '\0');
    if (commentLength)
        ReadExactly(m_szComment.data(), commentLength, true);

    if (spanned) {
        m_iBytesBeforeZip = 0;
    } else {
        // Bytes that precede the archive: the record's actual position minus where its offsets
        // place it. A record at 1300 with offset 1000 and size 200 gives 100, which is later added
        // to every stored offset.
        const std::int64_t before = m_iEndRecordPos - std::int64_t(m_uOffset) - std::int64_t(m_uSize);
        // The gap is kept in an int, so a larger one is refused rather than truncated.
        if (before > std::numeric_limits<int>::max())
            ThrowBad();
        m_iBytesBeforeZip = int(before);
    }
    // An empty directory must report zero entries and a non-empty one at least one; a mismatch
    // marks the record as corrupt.
    if ((m_uSize == 0) != (m_uEntriesNumber == 0))
        ThrowBad();

    m_pStorage->ChangeVolume(m_uDiskWithCD);
    if (m_uSize == 0)
        return;
    // Stored offset plus the preceding bytes gives the real position of the first central header.
    m_pStorage->Seek(std::int64_t(m_uOffset) + m_iBytesBeforeZip);
    m_headers.reserve(m_uEntriesNumber);
    // m_uEntriesNumber counts the whole directory, so that many headers are read back to back.
    for (unsigned n = 0; n < m_uEntriesNumber; ++n) {
        unsigned char fixed[CZipEntryHeader::kSize];
        ReadExactly(fixed, sizeof fixed, false);
        // A missing signature stops the read, leaving the headers parsed so far in m_headers.
        if (get32(fixed) != CZipEntryHeader::kSignature)
            ThrowBad();
        auto header = std::make_unique<CZipEntryHeader>();
        header->m_uVersionMadeBy = get16(fixed + 4);
        header->m_uVersionNeeded = get16(fixed + 6);
        header->m_uFlag = get16(fixed + 8);
        header->m_uMethod = get16(fixed + 10);
        header->m_uModTime = get16(fixed + 12);
        header->m_uModDate = get16(fixed + 14);
        header->m_uCrc32 = get32(fixed + 16);
        header->m_uComprSize = get32(fixed + 20);
        header->m_uUncomprSize = get32(fixed + 24);
        const std::uint16_t nameLength = get16(fixed + 28);
        const std::uint16_t extraLength = get16(fixed + 30);
        const std::uint16_t entryCommentLength = get16(fixed + 32);
        header->m_uDiskStart = get16(fixed + 34);
        header->m_uInternalAttr = get16(fixed + 36);
        header->m_uExternalAttr = get32(fixed + 38);
        header->m_uOffset = get32(fixed + 42);
        // Name, extra field and comment follow the 46 fixed bytes in that order, with their
        // lengths taken from offsets 28, 30 and 32.
        header->m_szFileName.assign(nameLength, '\0');
        if (nameLength)
            ReadExactly(header->m_szFileName.data(), nameLength, false);
        header->m_pExtraField.Allocate(extraLength);
        if (extraLength)
            ReadExactly(header->m_pExtraField.GetBuffer(), extraLength, false);
        header->m_szComment.assign(entryCommentLength, '\0');
        if (entryCommentLength)
            ReadExactly(header->m_szComment.data(), entryCommentLength, false);
        m_headers.push_back(std::move(header));
    }
}

void CZipDirectory::OpenFile(std::size_t index)
{
    // at() throws std::out_of_range for a bad index instead of reading outside the vector.
    const CZipEntryHeader& central = *m_headers.at(index);
    m_pStorage->ChangeVolume(central.m_uDiskStart);
    // The local header lies on the entry's start disk, at its stored offset plus the preceding
    // bytes.
    m_pStorage->Seek(std::int64_t(central.m_uOffset) + m_iBytesBeforeZip);
    unsigned char local[kLocalSize];
    ReadExactly(local, kLocalSize, true);
    const std::uint16_t flag = get16(local + 6);
    const std::uint16_t method = get16(local + 8);
    const std::uint32_t crc = get32(local + 14);
    const std::uint32_t comprSize = get32(local + 18);
    const std::uint32_t uncomprSize = get32(local + 22);
    const std::uint16_t nameLength = get16(local + 26);
    const std::uint16_t extraLength = get16(local + 28);
    // The local header must carry the local signature and the same method and name length as the
    // central header, and only methods 0 and 8 are accepted.
    if (get32(local) != kLocalSignature || method != central.m_uMethod || (method != 0 && method != 8) ||
        nameLength != central.m_szFileName.size())
        ThrowBad();
    // With bit 3 set, the local CRC and sizes are not compared; the real values follow the data
    // instead.
    const bool descriptor = (flag & 8) != 0;
    if (!descriptor &&
        (crc != central.m_uCrc32 || comprSize != central.m_uComprSize || uncomprSize != central.m_uUncomprSize))
        ThrowBad();
    // Stored data is copied byte for byte: its two sizes must agree, or the
    // copy would wait for input that never comes.
    if (method == 0 && central.m_uComprSize != central.m_uUncomprSize)
        ThrowBad();
    // The local name is skipped; only its length was compared with the central name.
    m_pStorage->Seek(m_pStorage->GetPosition() + nameLength);
    m_pLocalExtraField.Allocate(extraLength);
    if (extraLength)
        ReadExactly(m_pLocalExtraField.GetBuffer(), extraLength, true);
    // The storage now stands on the entry's first data byte, and CheckDataDescriptor later expects
    // it right after the last one.
    m_bHasDataDescriptor = descriptor;
    m_pOpenedFile = &central;
}

void CZipDirectory::CheckDataDescriptor()
{
    // Nothing to check without an open entry or when bit 3 was clear in its local header.
    if (!m_pOpenedFile || !m_bHasDataDescriptor)
        return;
    unsigned char record[16];
    // The descriptor signature is optional. The first 4 bytes are either the signature, followed
    // by 12 more bytes, or already the CRC, followed by 8 more; at points at the CRC in both
    // cases.
    ReadExactly(record, 4, false);
    std::size_t at = 0;
    if (get32(record) == kDescriptorSignature)
        ReadExactly(record + 4, 12, false), at = 4;
    else
        ReadExactly(record + 4, 8, false);
    // The descriptor must match the central header's CRC and both sizes exactly.
    if (get32(record + at) != m_pOpenedFile->m_uCrc32 || get32(record + at + 4) != m_pOpenedFile->m_uComprSize ||
        get32(record + at + 8) != m_pOpenedFile->m_uUncomprSize)
        ThrowBad();
}

void CZipDirectory::CloseFile()
{
    m_pOpenedFile = nullptr;
    m_bHasDataDescriptor = false;
    m_pLocalExtraField.Release();
}

// Builds the 30-byte local header plus name and extra field; the CRC lands at offset 14 and the
// sizes at 18 and 22, the places OpenFile reads them from and CZipPackage patches.
std::string CZipDirectory::LocalHeaderRecord(const CZipEntryHeader& h)
{
    std::string out;
    put32(out, kLocalSignature);
    put16(out, h.m_uVersionNeeded);
    put16(out, h.m_uFlag);
    put16(out, h.m_uMethod);
    put16(out, h.m_uModTime);
    put16(out, h.m_uModDate);
    put32(out, h.m_uCrc32);
    put32(out, h.m_uComprSize);
    put32(out, h.m_uUncomprSize);
    put16(out, std::uint32_t(h.m_szFileName.size()));
    put16(out, std::uint32_t(h.m_pExtraField.GetSize()));
    out += h.m_szFileName;
    out.append(h.m_pExtraField.GetBuffer() ? h.m_pExtraField.GetBuffer() : "", h.m_pExtraField.GetSize());
    return out;
}

void CZipDirectory::AddHeader(std::unique_ptr<CZipEntryHeader> header)
{
    m_headers.push_back(std::move(header));
}

void CZipDirectory::Write()
{
    // Entry count and comment length must fit the end record's 16-bit fields; both are checked
    // before anything is written.
    if (m_headers.size() > 0xFFFF)
        throw CZipArgumentException("more than 65535 entries");
    if (m_szComment.size() > 0xFFFF)
        throw CZipArgumentException("an archive comment longer than 65535 bytes");
    // All records are built first, so the size of the first is known to AssureFree before the
    // start position is taken.
    std::vector<std::string> records;
    records.reserve(m_headers.size());
    for (const auto& header : m_headers)
        records.push_back(centralHeaderRecord(*header));
    // AssureFree runs before startVolume and start are read, so both describe the storage after
    // any volume change it makes.
    if (!records.empty())
        m_pStorage->AssureFree(records.front().size());
    const int startVolume = m_pStorage->GetCurrentVolume();
    // Offsets in the archive exclude the preceding bytes that Read measured.
    const std::int64_t start = m_pStorage->GetPosition() - m_iBytesBeforeZip;
    std::int64_t size = 0;
    std::vector<int> volumes;  // where each central header lies
    for (const std::string& record : records) {
        m_pStorage->Write(record.data(), record.size(), true);
        // Volume after each header, later used to count how many headers share the end record's
        // volume.
        volumes.push_back(m_pStorage->GetCurrentVolume());
        size += std::int64_t(record.size());
    }
    // Room for the end record and comment is assured before counting, so the count uses the volume
    // the end record goes to.
    m_pStorage->AssureFree(kEndSize + m_szComment.size());
    const auto onLastVolume = std::count(volumes.begin(), volumes.end(), m_pStorage->GetCurrentVolume());
    // Both the directory start and its length must fit 32-bit fields; a start of 0x100000000
    // throws.
    if (start > kLargestOffset || size > kLargestOffset)
        throw CZipArgumentException("an archive larger than 4 GiB");
    m_uThisDisk = std::uint16_t(m_pStorage->GetCurrentVolume());
    m_uDiskWithCD = std::uint16_t(startVolume);
    // Counts only headers on the end record's volume; in a single file that is all of them.
    m_uDiskEntriesNo = std::uint16_t(onLastVolume);
    m_uEntriesNumber = std::uint16_t(m_headers.size());
    m_uSize = std::uint32_t(size);
    m_uOffset = std::uint32_t(start);
    std::string end;
    put32(end, kEndSignature);
    put16(end, m_uThisDisk);
    put16(end, m_uDiskWithCD);
    put16(end, m_uDiskEntriesNo);
    put16(end, m_uEntriesNumber);
    put32(end, m_uSize);
    put32(end, m_uOffset);
    put16(end, std::uint32_t(m_szComment.size()));
    end += m_szComment;
    // Remembered, as after Read, so the record's position stays known.
    m_iEndRecordPos = m_pStorage->GetPosition();
    m_pStorage->Write(end.data(), end.size(), true);
}

}  // namespace exercise
