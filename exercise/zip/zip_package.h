#pragma once
// A ZIP archive: its entries are found by name and read into memory, stored
// or deflated (zlib's raw inflate); new entries are written, stored or
// deflated, into a new archive, one spanned over volume files of a fixed
// size, or added to an existing single-file archive. Faults of the archive
// throw CZipException; the operating system's refusals CZipFileException; bad
// arguments CZipArgumentException.
//
// Spanning over removable disks (drive types, volume labels, asking for the
// next disk) has no counterpart on this platform: asking for it throws cause
// 12 without a change-disk callback, else cause 14, as for a drive that is
// not removable.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "exercise/zip/zip_directory.h"
#include "exercise/zip/zip_entry_header.h"
#include "exercise/zip/zip_exception.h"
#include "exercise/zip/zip_stream_state.h"
#include "exercise/zip/zip_volume_store.h"

namespace exercise {

class CZipPackage {
public:
    enum OpenMode {
        open = 0,          // an existing archive, for reading and writing
        openReadOnly = 1,  // an existing archive, read-only
        create = 2,        // a new archive in one file
        createSpan = 3,    // a new archive over volume files of volumeSize bytes
    };

    CZipPackage();
    CZipPackage(const CZipPackage&) = delete;
    CZipPackage& operator=(const CZipPackage&) = delete;
    ~CZipPackage();

    // Opens the archive and reads its central directory, or creates one;
    // does nothing when an archive is open already. On a failure nothing
    // stays open. Another mode is CZipArgumentException.
    void Open(const std::string& path, int mode = openReadOnly, int volumeSize = 0);
    // Closes the entry open for reading (unchecked), finishes one being
    // written and, when entries were added or the archive is new, writes the
    // central directory and the end record (in mode 0 over the old ones,
    // cutting the file there). Throws when that fails; the archive is closed
    // all the same. The destructor closes too, but cannot report a failure.
    void Close();
    bool IsClosed() const { return !m_storage.IsOpen(); }

    int GetNoEntries() const { return IsClosed() ? 0 : int(m_centralDir.GetCount()); }
    const std::string& GetGlobalComment() const { return m_centralDir.GetComment(); }
    // Entry index of `name` (compared as GetFileInfo gives the names), or -1.
    int FindFile(const std::string& name, bool caseSensitive = false) const;
    // The central header of entry `index`, its name converted as the two flags
    // say; false when nothing is open or the index is out of range.
    bool GetFileInfo(CZipEntryHeader& header, int index) const;

    // Opens entry `index` for reading; false for an index out of range or
    // while another entry is open. A bad archive or method throws.
    bool OpenFile(int index);
    // Delivers up to `size` bytes of the open entry; 0 at its end, with no
    // entry open, for a null buffer or a size of 0.
    std::uint32_t ReadFile(void* buffer, std::uint32_t size);
    // Closes the open entry. After a full read a wrong CRC-32 throws cause 11;
    // deflated data that ends short of its size, or a data descriptor that
    // disagrees with the central header, cause 10.
    // With `fileName`, that file gets the entry's modification time and its
    // DOS read-only bit; the result is false when that fails.
    bool CloseFile(const std::optional<std::string>& fileName = std::nullopt);

    // Starts a new entry after the last one: `header` gives the name (as
    // GetFileInfo gives names), method 0 or 8, the DOS time (a date of 0: now),
    // the attributes, comment and extra field; `level` is deflate's (-1 its
    // default, 0 to 9). False with nothing open, a read-only archive, a
    // spanned one opened in mode 0, or an entry open. A name longer than
    // 65535 bytes throws cause 16; a name code page 866 lacks (while the OEM
    // flag is on), another method or level, or a 65536th entry,
    // CZipArgumentException.
    bool OpenNewFile(const CZipEntryHeader& header, int level = -1);
    // Appends to the new entry; false when none is open.
    bool WriteNewFile(const void* buffer, std::uint32_t size);
    // Ends the new entry (its CRC and sizes into its local header, or, while
    // a spanned archive is created, into a data descriptor) and lists it.
    // False when none is open. A failure abandons the entry.
    bool CloseNewFile();
    // The archive comment written at Close (at most 65535 bytes).
    void SetGlobalComment(std::string comment);
    // Asked for the next disk of a removable-disk span (never, here).
    void SetSpanCallback(CZipVolumeStore::ChangeDiskCallback callback);

    // Names from the OEM code page (866) to UTF-8, and '/' to '\' (both on).
    void SetConvertOemToAnsi(bool on) { m_bOemToAnsi = on; }
    void SetSlashChange(bool on) { m_bSlashChange = on; }

    // Blocks zlib holds through the package's allocator.
    std::size_t GetAllocatedBlockCount() const { return m_allocatedBlocks.size(); }

    // A DOS date and time as a local time stamp; an invalid one throws
    // CZipArgumentException.
    static std::time_t DosTimeToTime(std::uint16_t date, std::uint16_t time);

private:
    static void* allocate(void* opaque, unsigned items, unsigned size);
    static void release(void* opaque, void* block);
    [[noreturn]] void ThrowError(int code) const;
    void EndEntry();
    void AbandonNewEntry();
    void WriteCompressed(const void* buffer, std::size_t size);
    bool IsReadOnly() const { return m_bReadOnly; }
    bool SetFileTimeAndAttributes(const std::string& fileName, const CZipEntryHeader& header) const;

    CZipVolumeStore m_storage;
    CZipDirectory m_centralDir;
    CZipStreamState m_info;
    int m_iFileOpened = 0;  // 255 while an entry is open for reading, 1 for writing
    bool m_bReadOnly = true;
    bool m_bDirectoryChanged = false;  // written at Close
    bool m_bSpannedExisting = false;   // opened in mode 0: nothing can be added
    std::int64_t m_iAppendPosition = 0;  // where a new entry goes (one file)
    std::unique_ptr<CZipEntryHeader> m_pNewHeader;
    std::int64_t m_iNewEntryPosition = 0;  // of its local header
    std::uint64_t m_uNewComprSize = 0;
    std::uint64_t m_uNewUncomprSize = 0;
    bool m_bOemToAnsi = true;
    bool m_bSlashChange = true;
    bool m_bOwnAllocator = true;
    std::unordered_set<void*> m_allocatedBlocks;
};

}  // namespace exercise
