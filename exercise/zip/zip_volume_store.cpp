/*
 * CBigFile wraps a POSIX file descriptor: reads and writes retry until done, offsets are 64-bit,
 * and every refusal throws CZipFileException with errno. CZipVolumeStore puts a 65535-byte write
 * buffer in front of it. Buffered bytes reach the file when the buffer fills, and before a seek,
 * read, length query, truncation, volume change or close. While a spanned archive is being
 * created, the room left in a volume counts both flushed and buffered bytes, and a full volume is
 * renamed to a numbered file. For reading, SetLastDisk sets the volume count from the end record,
 * and Read can continue into the next volume file.
 */
#include "exercise/zip/zip_volume_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exercise/zip/zip_exception.h"

namespace exercise {

CBigFile::~CBigFile()
{
    Close();
}

// The file open before stays open until the new one is: a volume that
// cannot be opened leaves the archive as it was.
void CBigFile::Open(const std::string& path, OpenMode mode)
{
    // O_CLOEXEC keeps the descriptor out of any child process started by exec.
    const int flags = (mode == modeRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        throw CZipFileException(errno, path, "cannot open");
    // A folder or a device is no archive: only a regular file is read.
    struct stat st {};
    // A failed fstat reports its errno; any file that is not regular, a device included, reports
    // EISDIR.
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
    if (error) {
        ::close(fd);
        throw CZipFileException(error, path, "cannot open");
    }
    Close();
    m_fd = fd;
    m_path = path;
}

void CBigFile::Create(const std::string& path)
{
    // The old file closes before the create is tried, so a failed create leaves nothing open.
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw CZipFileException(errno, path, "cannot create");
    m_fd = fd;
    m_path = path;
}

void CBigFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::size_t CBigFile::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // A short read only stops the loop at end of file (n == 0), and EINTR is retried. For
        // example, asking for 100 bytes with 60 left returns 60.
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CZipFileException(errno, m_path, "cannot read");
        }
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void CBigFile::Write(const void* buffer, std::size_t count)
{
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        // write may take only part of the block, so the loop advances past what was taken and
        // writes the rest.
        const ssize_t n = ::write(m_fd, in, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CZipFileException(errno, m_path, "cannot write");
        }
        in += n;
        count -= std::size_t(n);
    }
}

void CBigFile::SetLength(std::int64_t length)
{
    if (::ftruncate(m_fd, off_t(length)) != 0)
        throw CZipFileException(errno, m_path, "cannot cut");
}

void CBigFile::Seek(std::int64_t position)
{
    // A negative position is refused before lseek is called, and reports EINVAL.
    if (position < 0 || ::lseek(m_fd, off_t(position), SEEK_SET) < 0)
        throw CZipFileException(position < 0 ? EINVAL : errno, m_path, "cannot seek in");
}

std::int64_t CBigFile::GetPosition() const
{
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        throw CZipFileException(errno, m_path, "cannot seek in");
    return at;
}

std::int64_t CBigFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throw CZipFileException(errno, m_path, "cannot query");
    return st.st_size;
}

void CZipVolumeStore::Open(const std::string& path, bool readOnly)
{
    m_file.Open(path, readOnly ? CBigFile::modeRead : CBigFile::modeReadWrite);
    m_szArchiveName = path;
    m_bReadOnly = readOnly;
    m_iSpanMode = unknownSpan;
    m_iCurrentVolume = 0;
    m_iVolumeCount = 1;
    m_bNewSpan = false;
    m_uBytesInWriteBuffer = 0;
}

void CZipVolumeStore::Create(const std::string& path, bool spanned, std::int64_t volumeSize)
{
    if (spanned && volumeSize <= 0) {
        // Spanning over removable disks: no drive here is one.
        CZipException::Throw(m_changeDisk ? CZipException::codeNonRemovable : CZipException::codeNoCallback, path);
    }
    m_file.Create(path);
    m_szArchiveName = path;
    m_bReadOnly = false;
    m_iSpanMode = spanned ? volumeSpan : noSpan;
    m_iCurrentVolume = 0;
    m_iVolumeCount = 1;
    m_bNewSpan = spanned;
    m_iVolumeSize = spanned ? volumeSize : 0;
    m_iBytesWrittenToVolume = 0;
    m_uBytesInWriteBuffer = 0;
    if (spanned) {
        const unsigned char signature[4] = {0x50, 0x4B, 0x07, 0x08};
        Write(signature, sizeof signature, true);
    }
}

void CZipVolumeStore::Close()
{
    // The file is closed even when its last bytes cannot be written.
    std::exception_ptr failure;
    if (m_file.IsOpen()) {
        try {
            Flush();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    m_file.Close();
    m_iSpanMode = noSpan;
    m_iCurrentVolume = -1;
    m_iVolumeCount = 0;
    m_bNewSpan = false;
    m_uBytesInWriteBuffer = 0;
    m_pWriteBuffer.clear();
    m_pWriteBuffer.shrink_to_fit();
    if (failure)
        std::rethrow_exception(failure);
}

void CZipVolumeStore::Seek(std::int64_t position)
{
    Flush();
    m_file.Seek(position);
}

std::int64_t CZipVolumeStore::GetPosition() const
{
    // Buffered bytes always follow the file position, because Seek flushes first. A file at 1000
    // with 200 bytes buffered reports 1200.
    return m_file.GetPosition() + std::int64_t(m_uBytesInWriteBuffer);
}

std::int64_t CZipVolumeStore::GetLength()
{
    // The buffer is flushed first so the length includes bytes not yet written.
    Flush();
    return m_file.GetLength();
}

void CZipVolumeStore::Flush()
{
    if (m_uBytesInWriteBuffer == 0)
        return;
    const std::size_t count = m_uBytesInWriteBuffer;
    // Whatever happens, these bytes are not written twice.
    m_uBytesInWriteBuffer = 0;
    m_file.Write(m_pWriteBuffer.data(), count);
    m_iBytesWrittenToVolume += std::int64_t(count);
}

void CZipVolumeStore::TruncateHere()
{
    Flush();
    // After the flush, the file position equals the logical position.
    m_file.SetLength(m_file.GetPosition());
}

std::int64_t CZipVolumeStore::GetFreeInVolume() const
{
    // Outside span creation, free space is unlimited, so Write never changes volume and AssureFree
    // returns at once.
    if (!m_bNewSpan)
        return INT64_MAX;
    // For example, a 1000-byte volume with 900 bytes flushed and 60 buffered has 40 bytes free.
    return m_iVolumeSize - m_iBytesWrittenToVolume - std::int64_t(m_uBytesInWriteBuffer);
}

void CZipVolumeStore::Write(const void* buffer, std::size_t count, bool atOnce)
{
    const auto* in = static_cast<const char*>(buffer);
    // The whole block is placed in one volume before any of it is copied.
    if (atOnce)
        AssureFree(count);
    // The buffer is allocated on the first write, and again after Close has released it.
    if (m_pWriteBuffer.size() != kWriteBufferSize)
        m_pWriteBuffer.resize(kWriteBufferSize);
    while (count > 0) {
        const std::int64_t free = GetFreeInVolume();
        // A full volume starts the next one, and the loop then retries with that volume's room.
        if (free <= 0) {
            NextVolume();
            continue;
        }
        const std::size_t room = kWriteBufferSize - m_uBytesInWriteBuffer;
        // n is the smallest of the bytes left, the buffer room and the volume room. For example,
        // with 40 bytes free and 100 to write, 40 go now; NextVolume then flushes them into the
        // old file, and the remaining 60 go to the new one.
        const std::size_t n = std::min({count, room, std::size_t(std::min<std::int64_t>(free, kWriteBufferSize))});
        std::memcpy(m_pWriteBuffer.data() + m_uBytesInWriteBuffer, in, n);
        m_uBytesInWriteBuffer += n;
        in += n;
        count -= n;
        if (m_uBytesInWriteBuffer == kWriteBufferSize)
            Flush();
    }
}

void CZipVolumeStore::AssureFree(std::size_t count)
{
    if (!m_bNewSpan)
        return;
    // A block larger than a whole volume could never fit, so it throws instead of starting volume
    // after volume.
    if (std::int64_t(count) > m_iVolumeSize)
        throw CZipArgumentException("a record of " + std::to_string(count) + " bytes does not fit a volume of " +
                                    std::to_string(m_iVolumeSize) + " bytes");
    if (std::int64_t(count) > GetFreeInVolume())
        NextVolume();
}

// The full volume takes its number; the archive's name starts the next one.
void CZipVolumeStore::NextVolume()
{
    if (m_iCurrentVolume + 1 > kLastVolumeNumber)
        CZipException::Throw(CZipException::codeTooManyVolumes, m_szArchiveName);
    Flush();
    m_file.Close();
    // The extension is replaced by the volume number plus one. Volume 0 of "a.zip" becomes
    // "a.001".
    const std::string numbered = NumberedVolumeName(m_iCurrentVolume);
    if (std::rename(m_szArchiveName.c_str(), numbered.c_str()) != 0)
        throw CZipFileException(errno, numbered, "cannot make volume");
    // The archive's own name is reused, as an empty file, for the next volume.
    m_file.Create(m_szArchiveName);
    ++m_iCurrentVolume;
    m_iVolumeCount = m_iCurrentVolume + 1;
    m_iBytesWrittenToVolume = 0;
}

void CZipVolumeStore::SetLastDisk(int diskNumber)
{
    // A disk number of 0 means a single file, with no span.
    if (diskNumber == 0) {
        m_iSpanMode = noSpan;
        m_iCurrentVolume = 0;
        m_iVolumeCount = 1;
        return;
    }
    // Removable disks have no counterpart here: a spanned archive is read
    // from volume files beside the last one.
    m_iSpanMode = volumeSpan;
    // The opened file is the last volume, so its number equals the end record's disk number.
    m_iCurrentVolume = diskNumber;
    m_iVolumeCount = diskNumber + 1;
}

std::string CZipVolumeStore::VolumeName(int volume) const
{
    // Only the last volume keeps the archive's name; every earlier one has a numbered name.
    if (volume == m_iVolumeCount - 1)
        return m_szArchiveName;
    return NumberedVolumeName(volume);
}

std::string CZipVolumeStore::NumberedVolumeName(int volume) const
{
    std::string base = m_szArchiveName;
    const auto slash = base.rfind('/');
    const auto dot = base.rfind('.');
    // Only a dot after the last '/' begins an extension. "dir.x/file" becomes "dir.x/file.001".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    char number[16];
    // The number is padded to three digits: volume 0 gives ".001", and volume 998 gives ".999".
    std::snprintf(number, sizeof number, ".%.3d", volume + 1);
    return base + number;
}

void CZipVolumeStore::ChangeVolume(int volume)
{
    if (volume < 0 || volume >= m_iVolumeCount)
        CZipException::Throw(CZipException::codeBadZipFile, m_szArchiveName);
    if (volume == m_iCurrentVolume)
        return;
    // Bytes still buffered belong to the old volume, so they are written before another file
    // opens. The new descriptor starts at offset 0. A failed open leaves the old volume current.
    Flush();
    m_file.Open(VolumeName(volume), m_bReadOnly ? CBigFile::modeRead : CBigFile::modeReadWrite);
    m_iCurrentVolume = volume;
}

std::size_t CZipVolumeStore::Read(void* buffer, std::size_t count, bool atOnce)
{
    // Flushing first means the read sees the bytes written just before it.
    Flush();
    auto* out = static_cast<char*>(buffer);
    std::size_t done = m_file.Read(out, count);
    // Reading continues only in volume-span mode, only without atOnce, and only while a later
    // volume exists. Each later volume is read from its start until the count is met.
    while (done < count && !atOnce && IsSpanMode() && m_iCurrentVolume + 1 < m_iVolumeCount) {
        ChangeVolume(m_iCurrentVolume + 1);
        m_file.Seek(0);
        done += m_file.Read(out + done, count - done);
    }
    return done;
}

}  // namespace exercise
