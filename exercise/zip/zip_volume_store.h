#pragma once
// The archive's storage: one file with 64-bit offsets, or, for an archive
// spanned over volume files, the volume that is current. Volumes are files
// named after the archive: "<name>.001", "<name>.002", ... for the first
// ones; the last volume is the archive file itself (the one that holds the
// end record).
//
// Writes gather in a buffer of 65535 bytes. A spanned archive being created
// is written into the archive's own file; when a write does not fit the room
// left in it, that file becomes the next numbered volume and a new one
// starts, so the last volume keeps the archive's name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace exercise {

// A file read and written through 64-bit offsets. The operating system's
// refusals throw CZipFileException.
class CBigFile {
public:
    enum OpenMode { modeRead, modeReadWrite };

    CBigFile() = default;
    CBigFile(const CBigFile&) = delete;
    CBigFile& operator=(const CBigFile&) = delete;
    ~CBigFile();

    void Open(const std::string& path, OpenMode mode);
    // Creates the file, or empties an existing one, for reading and writing.
    void Create(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to `count` bytes; fewer only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    void Seek(std::int64_t position);
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const;
    void Write(const void* buffer, std::size_t count);
    void SetLength(std::int64_t length);
    const std::string& GetFilePath() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

class CZipVolumeStore {
public:
    enum SpanMode {
        noSpan = 0,          // a single file
        pkzipSpan = 1,       // removable disks (never on this platform)
        volumeSpan = 2,      // volume files of a fixed size
        unknownSpan = 3,     // opened for reading; the end record decides
    };

    // Asked for the next removable disk: the volume number and why (-1 the
    // first request, -2 the file exists, -3 no volume label, -4 the file
    // cannot be made); false declines.
    using ChangeDiskCallback = std::function<bool(int volume, int reason)>;

    static constexpr std::size_t kWriteBufferSize = 65535;
    static constexpr std::uint32_t kSpanSignature = 0x08074B50;
    // Volume numbers run from 0 to this.
    static constexpr int kLastVolumeNumber = 998;

    // Opens an existing archive: read-only, or for reading and writing.
    void Open(const std::string& path, bool readOnly);
    // Creates an archive in one file, or (volumeSize > 0) spanned over
    // volume files of that size, the first beginning with the spanning
    // signature. Removable disks have no counterpart here: a volume size of
    // 0 or less throws cause 12 without a change-disk callback, else 14.
    void Create(const std::string& path, bool spanned, std::int64_t volumeSize);
    // Writes what the buffer still holds; the files stay as written (a
    // spanned archive's last volume keeps the archive's name).
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }
    void SetChangeDiskCallback(ChangeDiskCallback callback) { m_changeDisk = std::move(callback); }
    bool IsCreatingSpan() const { return m_bNewSpan; }

    // The end record's disk number decides: 0 a single file, else the archive
    // is spanned and the opened file is its last volume.
    void SetLastDisk(int diskNumber);
    bool IsSpanMode() const { return m_iSpanMode == volumeSpan; }
    int GetCurrentVolume() const { return m_iCurrentVolume; }
    int GetVolumeCount() const { return m_iVolumeCount; }

    // Makes volume `volume` current and positions at its start (when it
    // changes). A volume the archive does not have is a bad archive.
    void ChangeVolume(int volume);
    // The file name of volume `volume` of a spanned archive.
    std::string VolumeName(int volume) const;

    // Reads up to `count` bytes. Unless `atOnce`, a read that reaches the end
    // of a volume goes on at the start of the next one.
    std::size_t Read(void* buffer, std::size_t count, bool atOnce);
    void Seek(std::int64_t position);
    // The position in the current volume, counting what the buffer holds.
    std::int64_t GetPosition() const;
    std::int64_t GetLength();
    const std::string& GetArchiveName() const { return m_szArchiveName; }

    // Appends to the current volume through the buffer. While a spanned
    // archive is created, `atOnce` keeps the block in one volume (it starts
    // the next one when the block does not fit); otherwise the block fills
    // the volume and goes on in the next. Past volume 998 throws cause 15; a
    // block larger than a whole volume, CZipArgumentException.
    void Write(const void* buffer, std::size_t count, bool atOnce);
    // Makes room for a block written at once: the next volume when the
    // current one cannot take it (a no-op outside a spanned archive being
    // created), so the block's place is known before it is written.
    void AssureFree(std::size_t count);
    void Flush();
    // Writes the buffer, then cuts the file at the current position.
    void TruncateHere();
    // Bytes the current volume can still take (unlimited for one file).
    std::int64_t GetFreeInVolume() const;

private:
    void NextVolume();
    std::string NumberedVolumeName(int volume) const;

    CBigFile m_file;
    std::vector<char> m_pWriteBuffer;
    std::size_t m_uBytesInWriteBuffer = 0;
    std::int64_t m_iVolumeSize = 0;
    std::int64_t m_iBytesWrittenToVolume = 0;  // flushed ones
    bool m_bNewSpan = false;
    ChangeDiskCallback m_changeDisk;
    std::string m_szArchiveName;
    bool m_bReadOnly = true;
    int m_iSpanMode = noSpan;
    int m_iCurrentVolume = -1;
    int m_iVolumeCount = 0;
};

}  // namespace exercise
