/*
 * Implements the archive object callers work with on top of a CZipVolumeStore and a CZipDirectory.
 * Open reads an existing directory or starts an empty archive, and Close writes the directory at
 * the append position, after any new entries, whenever something changed. New entries go through
 * OpenNewFile, WriteNewFile and CloseNewFile, which write a local header, deflate or copy the data
 * while summing CRC-32 and sizes, then patch the local header or append a descriptor. Existing
 * entries go through OpenFile, ReadFile and CloseFile, which inflate or copy and then check CRC
 * and descriptor. m_iFileOpened records which sequence is active, and each open call requires it
 * to be 0.
 */
#include "exercise/zip/zip_package.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <sys/stat.h>
#include <utime.h>

#include <QString>

#include "platform/text.h"

namespace exercise {

namespace {

// Values of m_iFileOpened: 0 for none, kNewEntryOpen while writing an entry, kEntryOpen while
// reading one.
constexpr int kEntryOpen = 255;
constexpr int kNewEntryOpen = 1;
// Largest value a 32-bit size or offset field can hold.
constexpr std::uint64_t kLargest = 0xFFFFFFFF;

}  // namespace

// The directory keeps a pointer to m_storage, so both must live inside this same object.
CZipPackage::CZipPackage()
{
    m_centralDir.Init(&m_storage);
}

CZipPackage::~CZipPackage()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report it; Close() called before does.
    }
    // Frees the blocks zlib still holds through the package's allocator; release removes each
    // block it frees, so none is freed twice.
    for (void* block : m_allocatedBlocks)
        delete[] static_cast<char*>(block);
}

// zlib allocator used when m_bOwnAllocator is set, with opaque being the package; each block is
// recorded so the destructor can free what zlib never released. A zero-byte request gets one byte,
// and a failed allocation returns null, which zlib reports as a memory error.
void* CZipPackage::allocate(void* opaque, unsigned items, unsigned size)
{
    auto* self = static_cast<CZipPackage*>(opaque);
    const std::size_t bytes = std::size_t(items) * size;
    char* block = new (std::nothrow) char[bytes ? bytes : 1];
    if (block)
        self->m_allocatedBlocks.insert(block);
    return block;
}

// Frees only blocks this package handed out; an unknown pointer is left alone.
void CZipPackage::release(void* opaque, void* block)
{
    auto* self = static_cast<CZipPackage*>(opaque);
    if (self->m_allocatedBlocks.erase(block))
        delete[] static_cast<char*>(block);
}

void CZipPackage::ThrowError(int code) const
{
    CZipException::Throw(code, m_storage.GetArchiveName());
}

// Does nothing while an archive is open. Create modes start an empty archive; the others read the
// existing directory, and on failure the storage is closed again so the object stays closed.
void CZipPackage::Open(const std::string& path, int mode, int volumeSize)
{
    if (!IsClosed())
        return;
    if (mode < open || mode > createSpan)
        throw CZipArgumentException("unknown open mode " + std::to_string(mode));
    m_centralDir.Clear();
    m_bReadOnly = mode == openReadOnly;
    m_bDirectoryChanged = false;
    m_bSpannedExisting = false;
    m_iAppendPosition = 0;
    if (mode == create || mode == createSpan) {
        m_storage.Create(path, mode == createSpan, volumeSize);
        m_bDirectoryChanged = true;  // even an empty archive gets its end record
        // New entries start at the storage's position right after creation.
        m_iAppendPosition = m_storage.GetPosition();
        return;
    }
    m_storage.Open(path, mode == openReadOnly);
    try {
        m_centralDir.Read();
    } catch (...) {
        // A failed read leaves neither a half-filled directory nor an open storage behind.
        m_centralDir.Clear();
        m_storage.Close();
        throw;
    }
    // OpenNewFile and SetGlobalComment refuse an existing spanned archive, so such an archive is
    // only read.
    m_bSpannedExisting = m_storage.IsSpanMode();
    // New entries go where the central directory stands; it is written
    // again after them.
    m_iAppendPosition = std::int64_t(m_centralDir.m_uOffset) + m_centralDir.GetBytesBefore();
}

// Ends any read entry, finishes a new one (abandoned if finishing throws), writes the directory if
// changed and closes the storage. Each step runs even if an earlier one threw, and the first error
// is rethrown at the end.
void CZipPackage::Close()
{
    if (IsClosed())
        return;
    if (m_iFileOpened == kEntryOpen)
        EndEntry();
    std::exception_ptr failure;
    try {
        if (m_iFileOpened == kNewEntryOpen)
            CloseNewFile();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (m_bDirectoryChanged) {
            // In a single file the directory is written at the append position, over the old one,
            // and TruncateHere cuts off whatever follows the new end record; while creating a span
            // no seek is made.
            if (!m_storage.IsCreatingSpan())
                m_storage.Seek(m_iAppendPosition);
            m_centralDir.Write();
            if (!m_storage.IsCreatingSpan())
                m_storage.TruncateHere();
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Reset even after a failure, so the flag and headers never survive into the next Open.
    m_bDirectoryChanged = false;
    m_centralDir.Clear();
    try {
        m_storage.Close();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The length is checked even when the call is then ignored; the comment is kept only for a
// writable archive that was not read from a span.
void CZipPackage::SetGlobalComment(std::string comment)
{
    if (comment.size() > 0xFFFF)
        throw CZipArgumentException("an archive comment longer than 65535 bytes");
    if (IsClosed() || m_bReadOnly || m_bSpannedExisting)
        return;
    m_centralDir.SetComment(std::move(comment));
    m_bDirectoryChanged = true;
}

void CZipPackage::SetSpanCallback(CZipVolumeStore::ChangeDiskCallback callback)
{
    m_storage.SetChangeDiskCallback(std::move(callback));
}

// Returns false when closed, read-only, spanned from an existing archive or with another entry
// open, and throws on bad arguments. Writes the local header with zero CRC and sizes at the append
// position, records its disk and offset, and prepares a raw deflate stream for method 8.
bool CZipPackage::OpenNewFile(const CZipEntryHeader& header, int level)
{
    if (IsClosed() || m_bReadOnly || m_bSpannedExisting || m_iFileOpened != 0)
        return false;
    if (header.m_uMethod != 0 && header.m_uMethod != 8)
        throw CZipArgumentException("method " + std::to_string(header.m_uMethod) + " cannot be written");
    if (level < -1 || level > 9)
        throw CZipArgumentException("deflate level " + std::to_string(level));
    if (m_centralDir.GetCount() >= 0xFFFF)
        throw CZipArgumentException("more than 65535 entries");
    if (header.m_szComment.size() > 0xFFFF || header.m_pExtraField.GetSize() > 0xFFFF)
        throw CZipArgumentException("an entry comment or extra field longer than 65535 bytes");
    // The caller's header is copied; its name, flag, versions, CRC and sizes are replaced below.
    auto entry = std::make_unique<CZipEntryHeader>(header);
    std::string name = header.m_szFileName;
    // Names are stored with slashes and, when m_bOemToAnsi is set, in code page 866; GetFileInfo
    // applies the reverse conversions.
    if (m_bSlashChange)
        std::replace(name.begin(), name.end(), '\\', '/');
    if (m_bOemToAnsi) {
        auto oem = platform::text::cp866FromUtf8(name);
        if (!oem)
            throw CZipArgumentException("the name \"" + name + "\" has characters code page 866 lacks");
        name = std::move(*oem);
    }
    // Checked after conversion, since the stored bytes must fit a 16-bit length.
    if (name.size() > 0xFFFF)
        ThrowError(CZipException::codeTooLongFileName);
    entry->m_szFileName = std::move(name);
    // Sizes and CRC follow the data where the local header cannot be
    // rewritten: in a spanned archive its volume may be closed by then.
    const bool descriptor = m_storage.IsCreatingSpan();
    entry->m_uFlag = descriptor ? 8 : 0;
    entry->m_uVersionMadeBy = 20;  // MS-DOS attributes, format 2.0
    // Version needed is 20 for deflate or a descriptor, 10 for stored data without one.
    entry->m_uVersionNeeded = header.m_uMethod == 8 || descriptor ? 20 : 10;
    entry->m_uCrc32 = 0;
    entry->m_uComprSize = 0;
    entry->m_uUncomprSize = 0;
    // A zero date counts as none given, so the current time is used.
    if (entry->m_uModDate == 0)
        entry->SetTime(std::time(nullptr));

    const std::string local = CZipDirectory::LocalHeaderRecord(*entry);
    // AssureFree runs before the position is read, so the recorded offset and disk are those that
    // hold after it.
    if (!m_storage.IsCreatingSpan())
        m_storage.Seek(m_iAppendPosition);
    m_storage.AssureFree(local.size());
    m_iNewEntryPosition = m_storage.GetPosition();
    // Stored offsets exclude the preceding bytes: position 5100 with 100 bytes before gives offset
    // 5000.
    const std::int64_t offset = m_iNewEntryPosition - m_centralDir.GetBytesBefore();
    if (offset > std::int64_t(kLargest))
        throw CZipArgumentException("an archive larger than 4 GiB");
    entry->m_uDiskStart = std::uint16_t(m_storage.GetCurrentVolume());
    entry->m_uOffset = std::uint32_t(offset);
    m_storage.Write(local.data(), local.size(), true);

    m_info.m_stream = z_stream{};
    if (entry->m_uMethod == 8) {
        if (m_bOwnAllocator) {
            m_info.m_stream.zalloc = &CZipPackage::allocate;
            m_info.m_stream.zfree = &CZipPackage::release;
            m_info.m_stream.opaque = this;
        }
        // Raw deflate data: negative window bits, no zlib header.
        const int rc = deflateInit2(&m_info.m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (rc != Z_OK)
            ThrowError(rc);
        m_info.m_pBuffer.Allocate(CZipStreamState::kBufferSize);
    }
    // Running CRC and both sizes start at zero; CloseNewFile copies them into the header.
    m_info.m_uCrc32 = 0;
    m_uNewComprSize = 0;
    m_uNewUncomprSize = 0;
    m_pNewHeader = std::move(entry);
    m_iFileOpened = kNewEntryOpen;
    return true;
}

// The compressed total is raised and checked before writing, so a chunk that would pass 4 GiB is
// never written.
void CZipPackage::WriteCompressed(const void* buffer, std::size_t size)
{
    m_uNewComprSize += size;
    if (m_uNewComprSize > kLargest)
        throw CZipArgumentException("an entry larger than 4 GiB");
    m_storage.Write(buffer, size, false);
}

// Null or empty input is accepted and ignored. CRC covers the uncompressed bytes; stored data is
// written as is, and deflate output is drained from the buffer each round until all input is
// consumed. Any error abandons the entry before rethrowing.
bool CZipPackage::WriteNewFile(const void* buffer, std::uint32_t size)
{
    if (m_iFileOpened != kNewEntryOpen)
        return false;
    if (!buffer || size == 0)
        return true;
    try {
        m_uNewUncomprSize += size;
        if (m_uNewUncomprSize > kLargest)
            throw CZipArgumentException("an entry larger than 4 GiB");
        m_info.m_uCrc32 = std::uint32_t(crc32(m_info.m_uCrc32, static_cast<const Bytef*>(buffer), size));
        if (m_pNewHeader->m_uMethod == 0) {
            WriteCompressed(buffer, size);
            return true;
        }
        z_stream& stream = m_info.m_stream;
        stream.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
        stream.avail_in = size;
        while (stream.avail_in > 0) {
            stream.next_out = reinterpret_cast<Bytef*>(m_info.m_pBuffer.GetBuffer());
            stream.avail_out = uInt(m_info.m_pBuffer.GetSize());
            const int rc = deflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means zlib could make no progress in this call, so it is not
            // treated as fatal.
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                ThrowError(rc);
            WriteCompressed(m_info.m_pBuffer.GetBuffer(), m_info.m_pBuffer.GetSize() - stream.avail_out);
        }
    } catch (...) {
        AbandonNewEntry();
        throw;
    }
    return true;
}

// Finishes the deflate stream and stores CRC and sizes in the header, then appends a 16-byte
// descriptor when bit 3 is set or writes them back into the local header otherwise. The header
// joins the directory only on success.
bool CZipPackage::CloseNewFile()
{
    if (m_iFileOpened != kNewEntryOpen)
        return false;
    try {
        CZipEntryHeader& entry = *m_pNewHeader;
        if (entry.m_uMethod == 8) {
            z_stream& stream = m_info.m_stream;
            stream.next_in = nullptr;
            stream.avail_in = 0;
            int rc = Z_OK;
            // Z_FINISH is repeated with an emptied buffer until zlib returns Z_STREAM_END,
            // draining everything it still holds.
            while (rc != Z_STREAM_END) {
                stream.next_out = reinterpret_cast<Bytef*>(m_info.m_pBuffer.GetBuffer());
                stream.avail_out = uInt(m_info.m_pBuffer.GetSize());
                rc = deflate(&stream, Z_FINISH);
                if (rc != Z_OK && rc != Z_STREAM_END)
                    ThrowError(rc);
                WriteCompressed(m_info.m_pBuffer.GetBuffer(), m_info.m_pBuffer.GetSize() - stream.avail_out);
            }
            deflateEnd(&stream);
            m_info.m_stream = z_stream{};
        }
        entry.m_uCrc32 = m_info.m_uCrc32;
        entry.m_uComprSize = std::uint32_t(m_uNewComprSize);
        entry.m_uUncomprSize = std::uint32_t(m_uNewUncomprSize);
        unsigned char sizes[16];
        const auto put32 = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                sizes[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        // One 16-byte image holding the signature, CRC and sizes: a descriptor gets all of it,
        // while the local header patch uses only its last 12 bytes.
        put32(0, CZipDirectory::kDescriptorSignature);
        put32(4, entry.m_uCrc32);
        put32(8, entry.m_uComprSize);
        put32(12, entry.m_uUncomprSize);
        if (entry.IsDataDescr()) {
            m_storage.Write(sizes, sizeof sizes, true);
        } else {
            // CRC-32 and both sizes stand 14 bytes into the local header.
            const std::int64_t end = m_storage.GetPosition();
            m_storage.Seek(m_iNewEntryPosition + 14);
            m_storage.Write(sizes + 4, 12, true);
            m_storage.Seek(end);
        }
        // In a single file the next entry or the directory starts right after this entry's data or
        // descriptor.
        if (!m_storage.IsCreatingSpan())
            m_iAppendPosition = m_storage.GetPosition();
    } catch (...) {
        AbandonNewEntry();
        throw;
    }
    m_info.m_pBuffer.Release();
    m_centralDir.AddHeader(std::move(m_pNewHeader));
    m_bDirectoryChanged = true;
    m_iFileOpened = 0;
    return true;
}

// The entry's bytes stay where they are written; it is not listed, and the
// next entry (in one file) is written over them.
void CZipPackage::AbandonNewEntry()
{
    // deflateEnd applies only to a deflate entry; a stored entry never initialised the stream.
    if (m_pNewHeader && m_pNewHeader->m_uMethod == 8)
        deflateEnd(&m_info.m_stream);
    m_info.m_stream = z_stream{};
    m_info.m_pBuffer.Release();
    m_pNewHeader.reset();
    m_iFileOpened = 0;
}

// Copies the header and undoes OpenNewFile's name conversion, code page 866 to UTF-8 and then
// slashes to backslashes. Returns false for a closed archive or an index out of range.
bool CZipPackage::GetFileInfo(CZipEntryHeader& header, int index) const
{
    if (IsClosed() || index < 0 || std::size_t(index) >= m_centralDir.GetCount())
        return false;
    header = m_centralDir.GetHeader(std::size_t(index));
    if (m_bOemToAnsi)
        header.m_szFileName = platform::text::utf8FromCp866(header.m_szFileName);
    if (m_bSlashChange)
        std::replace(header.m_szFileName.begin(), header.m_szFileName.end(), '/', '\\');
    return true;
}

int CZipPackage::FindFile(const std::string& name, bool caseSensitive) const
{
    if (IsClosed())
        return -1;
    // Compares QStrings, so case-insensitive matching follows Qt's Unicode rules. Names are
    // compared in GetFileInfo's converted form, the first match wins, and -1 means none.
    const QString wanted = QString::fromUtf8(name);
    CZipEntryHeader header;
    for (int i = 0; i < int(m_centralDir.GetCount()); ++i) {
        GetFileInfo(header, i);
        const QString have = QString::fromUtf8(header.m_szFileName);
        if (wanted.compare(have, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Refused while creating a span or with another entry open. The directory positions the storage on
// the data, and a raw inflate stream is prepared for deflate. The remaining compressed and
// uncompressed counts start from the central header.
bool CZipPackage::OpenFile(int index)
{
    if (IsClosed() || index < 0 || std::size_t(index) >= m_centralDir.GetCount() || m_iFileOpened != 0 ||
        m_storage.IsCreatingSpan())
        return false;
    m_info.m_pBuffer.Allocate(CZipStreamState::kBufferSize);
    try {
        m_centralDir.OpenFile(std::size_t(index));
    } catch (...) {
        m_centralDir.CloseFile();
        m_info.m_pBuffer.Release();
        throw;
    }
    const CZipEntryHeader& header = *m_centralDir.GetCurrentFile();
    m_info.m_stream = z_stream{};
    if (header.m_uMethod == 8) {
        if (m_bOwnAllocator) {
            m_info.m_stream.zalloc = &CZipPackage::allocate;
            m_info.m_stream.zfree = &CZipPackage::release;
            m_info.m_stream.opaque = this;
        }
        // Raw deflate data: negative window bits, no zlib header.
        const int rc = inflateInit2(&m_info.m_stream, -MAX_WBITS);
        // On failure the directory's open entry and the buffer are released before throwing,
        // leaving m_iFileOpened at 0.
        if (rc != Z_OK && rc != Z_NEED_DICT) {
            m_centralDir.CloseFile();
            m_info.m_pBuffer.Release();
            ThrowError(rc);
        }
    }
    m_info.m_uComprLeft = header.m_uComprSize;
    m_info.m_uUncomprLeft = header.m_uUncomprSize;
    m_info.m_uCrc32 = 0;
    m_info.m_bStreamEnded = false;
    // Nothing is buffered yet, so the first ReadFile fetches input.
    m_info.m_stream.avail_in = 0;
    m_iFileOpened = kEntryOpen;
    return true;
}

// Returns at most size bytes, and never more than the entry's remaining uncompressed size. Input
// is refilled from storage in chunks of at most kBufferSize while compressed bytes remain; returns
// 0 without an open entry or once the entry is exhausted.
std::uint32_t CZipPackage::ReadFile(void* buffer, std::uint32_t size)
{
    if (m_iFileOpened != kEntryOpen || !buffer || !size)
        return 0;
    const CZipEntryHeader& header = *m_centralDir.GetCurrentFile();
    z_stream& stream = m_info.m_stream;
    auto* out = static_cast<unsigned char*>(buffer);
    // With 10000 bytes left, a request for 65536 sets wanted to 10000, and further calls return 0.
    const std::uint32_t wanted = std::min(size, m_info.m_uUncomprLeft);
    std::uint32_t delivered = 0;
    while (delivered < wanted) {
        if (stream.avail_in == 0 && m_info.m_uComprLeft > 0) {
            const std::uint32_t chunk = std::min<std::uint32_t>(CZipStreamState::kBufferSize, m_info.m_uComprLeft);
            // A short read means the data ends early, and no next volume
            // continues it.
            if (m_storage.Read(m_info.m_pBuffer.GetBuffer(), chunk, false) != chunk)
                ThrowError(CZipException::codeBadZipFile);
            m_info.m_uComprLeft -= chunk;
            stream.next_in = reinterpret_cast<Bytef*>(m_info.m_pBuffer.GetBuffer());
            stream.avail_in = chunk;
        }
        if (header.m_uMethod == 8) {
            stream.next_out = out + delivered;
            stream.avail_out = wanted - delivered;
            const uInt inBefore = stream.avail_in;
            const int rc = inflate(&stream, Z_SYNC_FLUSH);
            // The output produced this round is how far avail_out shrank, and the CRC and counters
            // follow it.
            const std::uint32_t produced = (wanted - delivered) - stream.avail_out;
            m_info.m_uCrc32 = std::uint32_t(crc32(m_info.m_uCrc32, out + delivered, produced));
            m_info.m_uUncomprLeft -= produced;
            delivered += produced;
            // The end of the stream stops the read even short of wanted; CloseFile then checks
            // whether the header promised more.
            if (rc == Z_STREAM_END) {
                m_info.m_bStreamEnded = true;
                return delivered;
            }
            // A dictionary request that makes no progress would repeat for ever.
            if (rc == Z_NEED_DICT && produced == 0 && inBefore == stream.avail_in)
                ThrowError(rc);
            if (rc != Z_OK && rc != Z_NEED_DICT)
                ThrowError(rc);
        } else {
            // Stored data with nothing buffered and no compressed bytes left means the sizes
            // disagree with the data.
            if (stream.avail_in == 0)
                ThrowError(CZipException::codeBadZipFile);
            const std::uint32_t n = std::min<std::uint32_t>(wanted - delivered, stream.avail_in);
            std::memcpy(out + delivered, stream.next_in, n);
            m_info.m_uCrc32 = std::uint32_t(crc32(m_info.m_uCrc32, out + delivered, n));
            stream.next_in += n;
            stream.avail_in -= n;
            m_info.m_uUncomprLeft -= n;
            delivered += n;
        }
    }
    return delivered;
}

// Drops a read entry without any check; Close and CloseFile's error paths use it.
void CZipPackage::EndEntry()
{
    if (m_centralDir.GetCurrentFile() && m_centralDir.GetCurrentFile()->m_uMethod == 8)
        inflateEnd(&m_info.m_stream);
    m_info.m_stream = z_stream{};
    m_centralDir.CloseFile();
    m_info.m_pBuffer.Release();
    m_iFileOpened = 0;
}

// Verifies and ends the read entry. The CRC is compared only when every uncompressed byte was
// delivered, and the descriptor only when all compressed input was read, so an early close skips
// both. With a file name, the file's time and attributes are set, and the return value reports
// that step.
bool CZipPackage::CloseFile(const std::optional<std::string>& fileName)
{
    if (m_iFileOpened != kEntryOpen)
        return false;
    const CZipEntryHeader header = *m_centralDir.GetCurrentFile();
    // The CRC-32 is only known after the whole entry was delivered.
    const bool crcWrong = m_info.m_uUncomprLeft == 0 && m_info.m_uCrc32 != header.m_uCrc32;
    // The data descriptor follows the data: the storage stands on it only when
    // every compressed byte was read.
    const bool descriptorReachable = m_info.m_uComprLeft == 0;
    if (crcWrong) {
        EndEntry();
        ThrowError(CZipException::codeBadCrc);
    }
    // Deflated data that ends before the size its header gives: the entry
    // cannot be delivered whole, which the caller would not learn otherwise.
    if (m_info.m_bStreamEnded && m_info.m_uUncomprLeft != 0) {
        EndEntry();
        ThrowError(CZipException::codeBadZipFile);
    }
    // The stream is ended before the descriptor check, so the paths below only release the
    // directory entry and the buffer.
    if (header.m_uMethod == 8)
        inflateEnd(&m_info.m_stream);
    m_info.m_stream = z_stream{};
    bool result = true;
    if (fileName)
        result = SetFileTimeAndAttributes(*fileName, header);
    try {
        if (descriptorReachable)
            m_centralDir.CheckDataDescriptor();
    } catch (...) {
        m_centralDir.CloseFile();
        m_info.m_pBuffer.Release();
        m_iFileOpened = 0;
        throw;
    }
    m_centralDir.CloseFile();
    m_info.m_pBuffer.Release();
    m_iFileOpened = 0;
    return result;
}

// Sets both file times from the DOS stamp, then maps the DOS read-only bit onto write permission:
// a set bit clears every write bit and a clear one adds owner write. Returns false on any failed
// system call or a stamp mktime rejects.
bool CZipPackage::SetFileTimeAndAttributes(const std::string& fileName, const CZipEntryHeader& header) const
{
    try {
        const std::time_t stamp = DosTimeToTime(header.m_uModDate, header.m_uModTime);
        utimbuf times{stamp, stamp};
        if (::utime(fileName.c_str(), &times) != 0)
            return false;
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0)
            return false;
        // Only the DOS read-only bit has a counterpart: no write permission.
        mode_t permissions = st.st_mode & 07777;
        if (header.m_uExternalAttr & 1)
            permissions &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
        else
            permissions |= S_IWUSR;
        return ::chmod(fileName.c_str(), permissions) == 0;
    } catch (const CZipArgumentException&) {
        return false;
    }
}

// Packs local time: the date holds year minus 1980 in 7 bits, then month and day; the time holds
// hour, minute and seconds halved. 15 March 2005 14:30:20 gives date (25<<9)|(3<<5)|15 and time
// (14<<11)|(30<<5)|10; years past 2107 are clamped.
void CZipEntryHeader::SetTime(std::time_t stamp)
{
    std::tm parts{};
    if (!localtime_r(&stamp, &parts) || parts.tm_year < 80) {
        m_uModDate = (1 << 5) | 1;  // 1 January 1980
        m_uModTime = 0;
        return;
    }
    m_uModDate = std::uint16_t(((std::min(parts.tm_year, 80 + 127) - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
    m_uModTime = std::uint16_t((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
}

// Reverses SetTime as local time, letting mktime decide daylight saving through tm_isdst -1. A
// combination mktime rejects throws CZipArgumentException, which SetFileTimeAndAttributes turns
// into false.
std::time_t CZipPackage::DosTimeToTime(std::uint16_t date, std::uint16_t time)
{
    std::tm parts{};
    parts.tm_sec = 2 * (time & 31);
    parts.tm_min = (time >> 5) & 63;
    parts.tm_hour = time >> 11;
    parts.tm_mday = date & 31;
    parts.tm_mon = ((date >> 5) & 15) - 1;
    parts.tm_year = 1980 + (date >> 9) - 1900;
    parts.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&parts);
    if (stamp == std::time_t(-1))
        throw CZipArgumentException("invalid DOS date and time");
    return stamp;
}

}  // namespace exercise
