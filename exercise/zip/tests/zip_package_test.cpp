/*
 * Exercises CZipPackage as a reader of archives that the zip fixture builds byte by byte. Each
 * archive is written into the test's own temporary folder through ZipPackageTest::write. A test
 * opens an archive, looks entries up, opens one entry at a time with OpenFile, reads it with
 * ReadFile and ends it with CloseFile. It then checks either the bytes read or the numeric cause
 * that causeOf reports for a thrown exception. Damaged inputs cover the limits of the end-record
 * search, headers and descriptors that disagree, truncation at every byte, and missing volumes.
 * The last two tests check CZipException's code-to-cause table and CZipByteBuffer's rules for
 * reusing its array.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "exercise/zip/tests/zip_fixture.h"
#include "exercise/zip/tests/zip_test_helpers.h"
#include "exercise/zip/zip_package.h"

namespace exercise {
namespace {

using testing::causeOf;
using testing::Descriptor;
using testing::Fixture;
using testing::FixtureEntry;
using testing::readEntry;
using testing::sampleText;

// Each test gets a fresh temporary folder that is removed with the fixture. write returns the full
// path, so a test can reopen the file or overwrite the same name.
class ZipPackageTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string p = path(name);
        testing::writeFile(p, bytes);
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(ZipPackageTest, ReadsEveryKindOfEntryBehindAPrefixAndBeforeALongComment)
{
    Fixture f;
    // A 100-byte prefix and the largest comment a 16-bit length allows (65535 bytes) put the end
    // record far from the end of the file and shift every stored offset.
    f.prefix = std::string(100, 'P');
    f.comment = std::string(65535, 'c');
    // One entry of each shape: stored, deflated, deflated with a signed descriptor, deflated with
    // an unsigned descriptor, stored with a descriptor, and empty.
    f.entries = {
        {.name = "stored.txt", .data = "plain bytes", .method = 0},
        {.name = "deflated.txt", .data = sampleText(50000), .method = 8},
        {.name = "signed.txt", .data = sampleText(20000, 2), .method = 8, .descriptor = Descriptor::withSignature},
        {.name = "unsigned.txt", .data = sampleText(300, 3), .method = 8, .descriptor = Descriptor::withoutSignature},
        {.name = "stored-descr.txt", .data = "xyz", .method = 0, .descriptor = Descriptor::withoutSignature},
        {.name = "empty.txt", .data = "", .method = 0},
    };
    CZipPackage zip;
    zip.Open(write("a.zip", testing::buildArchive(f)));
    ASSERT_EQ(zip.GetNoEntries(), 6);
    EXPECT_EQ(zip.GetGlobalComment(), f.comment);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(f.entries[i].name);
        EXPECT_EQ(readEntry(zip, i, i == 1 ? 7 : 16384), f.entries[i].data);
        // The allocated block count is back to 0 after every entry, so no inflate state outlives
        // its entry.
        EXPECT_EQ(zip.GetAllocatedBlockCount(), 0u);
    }
}

TEST_F(ZipPackageTest, FindsTheEndRecordAtTheEdgesOfItsSearch)
{
    const FixtureEntry entry{.name = "a", .data = "alpha", .method = 0};
    // The signature split between the last block and the one before it.
    Fixture split{.entries = {entry}};
    // The end record plus this comment take 0x8000 + 2 bytes. Its four-byte signature therefore
    // starts two bytes before the 0x8000 mark counted from the end, leaving two signature bytes on
    // each side of that mark.
    split.comment = std::string(0x8000 + 2 - 22, 'c');
    // 22 + 65535 bytes from the end: the farthest place searched.
    Fixture farthest{.entries = {entry}, .comment = std::string(65535, 'c')};
    // One byte beyond the search: not found.
    Fixture beyond{.entries = {entry}, .trailer = std::string(65536, 't')};
    // The third value is the expected cause: 0 where Open succeeds, 10 where the record lies
    // beyond the search. After a failed Open the package is closed.
    for (const auto& [name, fixture, cause] :
         {std::tuple{"split", split, 0}, std::tuple{"farthest", farthest, 0}, std::tuple{"beyond", beyond, 10}}) {
        SCOPED_TRACE(name);
        CZipPackage zip;
        const std::string file = write(std::string(name) + ".zip", testing::buildArchive(fixture));
        EXPECT_EQ(causeOf([&] { zip.Open(file); }), cause);
        if (cause == 0)
            EXPECT_EQ(readEntry(zip, 0), "alpha");
        else
            EXPECT_TRUE(zip.IsClosed());
    }
}

TEST_F(ZipPackageTest, LooksNamesUpWithoutCaseAfterTheirConversion)
{
    Fixture f;
    // The stored names include a forward slash, a name in code page 866, and a copy of entry 0's
    // name that differs only in case.
    f.entries = {
        {.name = "sheet.bmp", .data = "1", .method = 0},
        {.name = "pics/Sfet_Grn.BMP", .data = "2", .method = 0},
        {.name = "\x8F\xE0\xA8\xA2\xA5\xE2.txt", .data = "3", .method = 0},  // DOS code page 866
        {.name = "SHEET.bmp", .data = "4", .method = 0},
    };
    CZipPackage zip;
    zip.Open(write("n.zip", testing::buildArchive(f)));
    // Without the second argument the lookup ignores case, so the first match (entry 0) wins over
    // entry 3. With true the match is exact.
    EXPECT_EQ(zip.FindFile("SHEET.BMP"), 0);
    EXPECT_EQ(zip.FindFile("SHEET.bmp", true), 3);
    EXPECT_EQ(zip.FindFile("Sheet.bmp", true), -1);
    // By default a stored '/' compares as '\\', so the name exactly as stored is not found.
    EXPECT_EQ(zip.FindFile("PICS\\sfet_grn.bmp"), 1);
    EXPECT_EQ(zip.FindFile("pics/Sfet_Grn.BMP"), -1);
    // The code page 866 name is converted before comparison, so it matches a UTF-8 name written in
    // any case.
    EXPECT_EQ(zip.FindFile("привет.TXT"), 2);
    CZipEntryHeader header;
    ASSERT_TRUE(zip.GetFileInfo(header, 2));
    EXPECT_EQ(header.m_szFileName, "Привет.txt");
    // An index past the end, or a negative one, returns false.
    EXPECT_FALSE(zip.GetFileInfo(header, 4));
    EXPECT_FALSE(zip.GetFileInfo(header, -1));

    // With both conversions off, names compare as the stored bytes, and GetFileInfo returns them
    // unchanged.
    zip.SetConvertOemToAnsi(false);
    zip.SetSlashChange(false);
    EXPECT_EQ(zip.FindFile("pics/Sfet_Grn.BMP", true), 1);
    EXPECT_EQ(zip.FindFile("привет.txt"), -1);
    ASSERT_TRUE(zip.GetFileInfo(header, 2));
    EXPECT_EQ(header.m_szFileName, f.entries[2].name);

    // Once the package is closed, lookups return -1 and header reads fail.
    zip.Close();
    EXPECT_EQ(zip.FindFile("sheet.bmp"), -1);
    EXPECT_FALSE(zip.GetFileInfo(header, 0));
}

TEST_F(ZipPackageTest, ChecksTheCrcOnlyAfterAFullRead)
{
    // Bytes that hardly compress: half of an entry leaves compressed bytes unread.
    std::string text(40000, '\0');
    // The top bits of this congruential sequence give bytes that deflate hardly shrinks.
    unsigned x = 7;
    for (char& c : text)
        c = char((x = x * 1103515245u + 12345u) >> 23);
    Fixture f;
    f.entries = {{.name = "d", .data = text, .method = 8},
                 {.name = "s", .data = text, .method = 0},
                 {.name = "e", .data = text, .method = 8, .descriptor = Descriptor::withSignature}};
    std::string bytes = testing::buildArchive(f);
    CZipPackage good;
    good.Open(write("good.zip", bytes));
    // Half of each entry, then close: no check (the data descriptor is not
    // reached either), and the next entry opens.
    for (int i = 0; i < 3; ++i) {
        // For all three entries, reading half and closing is accepted, with no CRC check.
        ASSERT_TRUE(good.OpenFile(i));
        std::string half(20000, '\0');
        EXPECT_EQ(good.ReadFile(half.data(), 20000), 20000u);
        EXPECT_EQ(half, text.substr(0, 20000));
        EXPECT_NO_THROW(good.CloseFile());
    }
    // One byte of the stored entry's data changed: found at close.
    const std::size_t storedData = bytes.find("\x50\x4B\x03\x04", 4) + 30 + 1 + 4;
    // Flipping one bit changes the CRC but not the length, so the full read still returns every
    // byte and only CloseFile notices, with cause 11.
    bytes[storedData + 777] ^= 0x20;
    CZipPackage bad;
    bad.Open(write("bad.zip", bytes));
    ASSERT_TRUE(bad.OpenFile(1));
    std::string all(text.size(), '\0');
    EXPECT_EQ(bad.ReadFile(all.data(), std::uint32_t(all.size())), text.size());
    EXPECT_EQ(causeOf([&] { bad.CloseFile(); }), 11);
    // The failed close still ends the entry.
    EXPECT_EQ(readEntry(bad, 0), text);
}

TEST_F(ZipPackageTest, RefusesBadEntriesAtOpen)
{
    struct Case {
        const char* what;
        FixtureEntry entry;
    };
    // Entry 0 either uses method 9, is stored with sizes that differ, or has a CRC or compressed
    // size in its local header that differs from the central one.
    const Case cases[] = {
        {"method 9", {.name = "x", .data = "data", .method = 9}},
        {"stored, sizes differ", {.name = "x", .data = "data", .method = 0, .centralUncomprSize = 9}},
        {"local and central CRC differ", {.name = "x", .data = "data", .method = 8, .centralCrc = 1, .localTrue = true}},
        {"local and central size differ", {.name = "x", .data = "data", .method = 8, .centralComprSize = 2, .localTrue = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good second entry follows each bad one to show that the refused OpenFile leaves
        // nothing open.
        Fixture f{.entries = {c.entry, {.name = "ok", .data = "fine", .method = 0}}};
        CZipPackage zip;
        zip.Open(write("bad.zip", testing::buildArchive(f)));
        EXPECT_EQ(causeOf([&] { zip.OpenFile(0); }), 10);
        EXPECT_EQ(readEntry(zip, 1), "fine");  // nothing stays open
    }
}

TEST_F(ZipPackageTest, DataThatEndsEarlyOrDisagreesWithItsDescriptorIsABadArchive)
{
    // Claimed longer than the file: the read runs short.
    Fixture longer{.entries = {{.name = "x", .data = sampleText(5000), .method = 8,
                                .descriptor = Descriptor::withSignature, .centralComprSize = 900000}}};
    CZipPackage zip;
    // Because of the descriptor, the local sizes are zero, so only the central header makes the
    // 900000-byte claim against a few thousand real bytes.
    zip.Open(write("long.zip", testing::buildArchive(longer)));
    ASSERT_TRUE(zip.OpenFile(0));
    std::string buffer(100000, '\0');
    // Reading on until ReadFile returns 0 must instead throw cause 10.
    EXPECT_EQ(causeOf([&] { while (zip.ReadFile(buffer.data(), 100000)) {} }), 10);
    zip.CloseFile();

    // A descriptor whose CRC differs from the central header's.
    Fixture wrong{.entries = {{.name = "x", .data = "abc", .method = 0, .descriptor = Descriptor::withoutSignature,
                               .descriptorCrc = 5}}};
    CZipPackage other;
    other.Open(write("descr.zip", testing::buildArchive(wrong)));
    ASSERT_TRUE(other.OpenFile(0));
    // All three bytes are delivered; the CRC mismatch shows only at CloseFile.
    EXPECT_EQ(other.ReadFile(buffer.data(), 10), 3u);
    EXPECT_EQ(causeOf([&] { other.CloseFile(); }), 10);
    // The failed close still ended the entry, so the entry opens again.
    EXPECT_TRUE(other.OpenFile(0));

    // Deflated data that ends before the size both headers give: delivered
    // as far as it goes, and refused at close.
    Fixture shorter{.entries = {{.name = "x", .data = "0123456789", .method = 8, .centralUncomprSize = 15}}};
    CZipPackage third;
    third.Open(write("short.zip", testing::buildArchive(shorter)));
    ASSERT_TRUE(third.OpenFile(0));
    // Ten bytes come out, then 0, with no throw; only CloseFile compares against the claimed 15.
    EXPECT_EQ(third.ReadFile(buffer.data(), 100), 10u);
    EXPECT_EQ(third.ReadFile(buffer.data(), 100), 0u);
    EXPECT_EQ(causeOf([&] { third.CloseFile(); }), 10);
}

TEST_F(ZipPackageTest, EveryCutOfTheArchiveIsRefused)
{
    Fixture f{.entries = {{.name = "a.txt", .data = sampleText(700), .method = 8, .descriptor = Descriptor::withSignature},
                          {.name = "b.txt", .data = "stored", .method = 0}},
              .comment = "note"};
    const std::string whole = testing::buildArchive(f);
    // Every length from 0 to one byte short of the whole file, so the end record is always missing
    // or cut.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        CZipPackage zip;
        const std::string file = write("cut.zip", whole.substr(0, cut));
        ASSERT_EQ(causeOf([&] { zip.Open(file); }), 10) << "cut at " << cut;
    }
    // The first of two volumes cut anywhere: the local header, its name and
    // extra field, the data or the descriptor ends early.
    const testing::Volumes v = testing::buildTwoVolumes(f, whole.size() / 2);
    write("span.zip", v.last);
    for (std::size_t cut = 0; cut < v.first.size(); ++cut) {
        // The last volume stays whole, so Open succeeds and the damage can only show while entries
        // are read; any nonzero cause passes.
        write("span.001", v.first.substr(0, cut));
        CZipPackage zip;
        zip.Open(path("span.zip"));
        EXPECT_NE(causeOf([&] {
                      for (int i = 0; i < zip.GetNoEntries(); ++i)
                          readEntry(zip, i);
                  }),
                  0)
            << "cut at " << cut;
    }
}

TEST_F(ZipPackageTest, ReadsAnArchiveSpannedOverTwoVolumeFiles)
{
    Fixture f{.entries = {{.name = "one", .data = sampleText(3000, 4), .method = 8},
                          {.name = "two", .data = sampleText(9000, 5), .method = 0},
                          {.name = "three", .data = "tail", .method = 8, .descriptor = Descriptor::withSignature}}};
    // The split falls inside the second entry's data.
    const testing::Volumes v = testing::buildTwoVolumes(f, 3000);
    // The first volume shares the stem and takes the extension .001, while the last keeps the name
    // that is opened.
    write("pics.001", v.first);
    const std::string last = write("pics.esf", v.last);
    CZipPackage zip;
    zip.Open(last);
    ASSERT_EQ(zip.GetNoEntries(), 3);
    // Reading entry 2 first, then 0 and 1, moves between the volumes out of order. Entry 1 crosses
    // from the first volume into the last.
    for (int i : {2, 0, 1})
        EXPECT_EQ(readEntry(zip, i, 4096), f.entries[i].data) << f.entries[i].name;

    // Without its first volume the archive opens, and its entries cannot be read.
    QFile::remove(QString::fromStdString(path("pics.001")));
    // The central directory is in the last volume, so Open alone does not need the first.
    CZipPackage lonely;
    lonely.Open(last);
    EXPECT_THROW(lonely.OpenFile(0), CZipFileException);
}

// An entry that names a volume which cannot be opened is refused alone: the
// archive's own file stays open and every other entry is still read.
TEST_F(ZipPackageTest, AnEntryNamingAMissingVolumeIsRefusedAlone)
{
    Fixture f{.entries = {{.name = "one", .data = sampleText(2000, 6), .method = 8},
                          {.name = "elsewhere", .data = "lost", .method = 0},
                          {.name = "three", .data = sampleText(500, 7), .method = 0}}};
    // Entry 1 names disk 0, while the file says it is disk 1. With no first volume beside it, only
    // that entry points at a missing file.
    const std::string bytes = testing::spannedWithOneEntryElsewhere(f, 1);
    const std::string file = write("pictures.esf", bytes);
    CZipPackage zip;
    zip.Open(file);
    ASSERT_EQ(zip.GetNoEntries(), 3);
    EXPECT_EQ(readEntry(zip, 0), f.entries[0].data);
    EXPECT_THROW(zip.OpenFile(1), CZipFileException);
    // The refusal does not drop the directory: the count stays at 3 and lookups still work.
    EXPECT_EQ(zip.GetNoEntries(), 3);
    for (int i : {2, 0})
        EXPECT_EQ(readEntry(zip, i), f.entries[i].data) << f.entries[i].name;
    EXPECT_EQ(zip.FindFile("three"), 2);
    // The same input is a seed of the archive fuzz target.
    EXPECT_EQ(bytes, testing::readFile(std::string(ZIP_FUZZ_CORPUS) + "/entry_on_missing_volume.zip"));
}

TEST_F(ZipPackageTest, RefusesBadArgumentsAndStates)
{
    Fixture f{.entries = {{.name = "a", .data = "alpha", .method = 0}}};
    const std::string file = write("a.zip", testing::buildArchive(f));
    CZipPackage zip;
    // path("") is the temporary folder itself, which cannot be opened as an archive.
    EXPECT_THROW(zip.Open(path("missing.zip")), CZipFileException);
    EXPECT_THROW(zip.Open(path("")), CZipFileException);  // a folder
    char buffer[8];
    // On a package that never opened, reads return 0, OpenFile fails and the entry count is 0.
    EXPECT_EQ(zip.ReadFile(buffer, 8), 0u);
    EXPECT_FALSE(zip.OpenFile(0));
    EXPECT_EQ(zip.GetNoEntries(), 0);

    zip.Open(file, CZipPackage::open);
    // Open on a package that is already open is ignored, even for a missing file, so the count
    // stays 1.
    zip.Open(path("missing.zip"));  // already open: nothing happens
    EXPECT_EQ(zip.GetNoEntries(), 1);
    EXPECT_FALSE(zip.OpenFile(1));
    ASSERT_TRUE(zip.OpenFile(0));
    // Only one entry can be open at a time; a second OpenFile fails.
    EXPECT_FALSE(zip.OpenFile(0));
    EXPECT_EQ(zip.ReadFile(nullptr, 8), 0u);
    EXPECT_EQ(zip.ReadFile(buffer, 0), 0u);
    // A null buffer or a zero size reads nothing. The five bytes "alpha" come in one call, then 0
    // at the end of the entry.
    EXPECT_EQ(zip.ReadFile(buffer, 8), 5u);
    EXPECT_EQ(zip.ReadFile(buffer, 8), 0u);
    EXPECT_TRUE(zip.CloseFile());
    // With no entry open, CloseFile returns false.
    EXPECT_FALSE(zip.CloseFile());
}

TEST_F(ZipPackageTest, ZlibBlocksLiveWhileADeflatedEntryIsOpen)
{
    Fixture f{.entries = {{.name = "d", .data = sampleText(30000), .method = 8}}};
    auto zip = std::make_unique<CZipPackage>();
    zip->Open(write("z.zip", testing::buildArchive(f)));
    ASSERT_TRUE(zip->OpenFile(0));
    char buffer[100];
    zip->ReadFile(buffer, sizeof buffer);
    // A deflated entry holds allocated blocks while it is open, and CloseFile releases them.
    EXPECT_GT(zip->GetAllocatedBlockCount(), 0u);
    zip->CloseFile();
    EXPECT_EQ(zip->GetAllocatedBlockCount(), 0u);
    ASSERT_TRUE(zip->OpenFile(0));
    zip->ReadFile(buffer, sizeof buffer);
    zip.reset();  // an open entry at destruction: everything is freed
}

TEST_F(ZipPackageTest, DosDateAndTimeBecomeALocalTimeStamp)
{
    struct Case {
        std::uint16_t date, time;
        int year, month, day, hour, minute, second;
    };
    // The date packs years since 1980 from bit 9, the month from bit 5 and the day in bits 0 to 4.
    // The time packs the hour from bit 11, the minute from bit 5 and the seconds halved in bits 0
    // to 4. In the third case, year field 20 gives 2000 and seconds field 29 gives 58.
    const Case cases[] = {
        {(46 << 9) | (3 << 5) | 14, (13 << 11) | (45 << 5) | 15, 2026, 3, 14, 13, 45, 30},
        {(0 << 9) | (1 << 5) | 1, 0, 1980, 1, 1, 0, 0, 0},
        {(20 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, 2000, 12, 31, 23, 59, 58},
    };
    for (const Case& c : cases) {
        const std::time_t stamp = CZipPackage::DosTimeToTime(c.date, c.time);
        std::tm parts{};
        // localtime_r is used because the stamp should read back as the DOS fields in local time.
        localtime_r(&stamp, &parts);
        EXPECT_EQ(parts.tm_year + 1900, c.year);
        EXPECT_EQ(parts.tm_mon + 1, c.month);
        EXPECT_EQ(parts.tm_mday, c.day);
        EXPECT_EQ(parts.tm_hour, c.hour);
        EXPECT_EQ(parts.tm_min, c.minute);
        EXPECT_EQ(parts.tm_sec, c.second);
    }
}

TEST_F(ZipPackageTest, ClosingWithAFileNameGivesItTheEntrysTimeAndReadOnlyBit)
{
    // Bit value 1 of the external attributes is the DOS read-only flag, and 32 is the archive
    // flag.
    Fixture f{.entries = {{.name = "ro", .data = "r", .method = 0, .externalAttributes = 32 | 1},
                          {.name = "rw", .data = "w", .method = 0, .externalAttributes = 32}}};
    CZipPackage zip;
    zip.Open(write("t.zip", testing::buildArchive(f)));
    const std::time_t expected = CZipPackage::DosTimeToTime(f.entries[0].dosDate, f.entries[0].dosTime);
    for (int i = 0; i < 2; ++i) {
        const std::string target = write("out" + std::to_string(i), "x");
        ::chmod(target.c_str(), i == 0 ? 0644 : 0444);
        ASSERT_TRUE(zip.OpenFile(i));
        EXPECT_TRUE(zip.CloseFile(target));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, expected);
        // Only the read-only entry leaves the file without any write bit, and the read bits stay
        // for both.
        EXPECT_EQ((st.st_mode & 0222) == 0, i == 0) << "entry " << i;
        EXPECT_EQ(st.st_mode & 0444, 0444u);
    }
    ASSERT_TRUE(zip.OpenFile(0));
    // A target in a folder that does not exist makes CloseFile return false.
    EXPECT_FALSE(zip.CloseFile(path("nowhere/file")));
}

// Archives written by the zip tool and by CMake's archiver (deflated, with
// data descriptors) read back as their files.
TEST_F(ZipPackageTest, ReadsArchivesOfCommonTools)
{
    // One file at the top and one in a subfolder, archived from inside src so that the stored
    // names are relative.
    QDir(dir.path()).mkpath("src/sub");
    const std::string big = sampleText(70000, 9);
    write("src/sheet.bmp", big);
    write("src/sub/note.txt", "a short note\n");
    const std::string src = path("src");
    struct Tool {
        const char* archive;
        std::string command;
    };
    const Tool tools[] = {
        {"stored.zip", "zip -q -0 -r ../stored.zip sheet.bmp sub"},
        {"deflated.zip", "zip -q -9 -r ../deflated.zip sheet.bmp sub"},
        {"cmake.zip", std::string("\"") + TESSALY_CMAKE_COMMAND + "\" -E tar cf ../cmake.zip --format=zip sheet.bmp sub"},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.archive);
        // Needs the zip command and CMake on the machine; a nonzero exit fails the case.
        ASSERT_EQ(std::system(("cd \"" + src + "\" && " + tool.command).c_str()), 0);
        CZipPackage zip;
        zip.Open(path(tool.archive));
        // The lookups differ from the stored names in case and use a backslash where the tools
        // store '/'.
        const int sheet = zip.FindFile("Sheet.BMP");
        const int note = zip.FindFile("sub\\note.txt");
        ASSERT_GE(sheet, 0);
        ASSERT_GE(note, 0);
        CZipEntryHeader header;
        zip.GetFileInfo(header, sheet);
        // Only zip -0 stores entries; the other two tools deflate them.
        EXPECT_EQ(header.m_uMethod, tool.archive == std::string("stored.zip") ? 0 : 8);
        EXPECT_EQ(readEntry(zip, sheet, 5000), big);
        EXPECT_EQ(readEntry(zip, note), "a short note\n");
    }
}

}  // namespace
}  // namespace exercise

namespace exercise {
namespace {

TEST(ZipException, InternalCodesMapToTheirCauses)
{
    // Each pair is an internal code and its expected cause. The unlisted codes checked here (0, 3,
    // -7, -100 and -108) all fall back to cause 1.
    const std::pair<int, int> table[] = {
        {1, 2},     {2, 3},     {-1, 4},    {-2, 5},    {-3, 6},    {-4, 7},    {-5, 8},   {-6, 9},
        {-101, 10}, {-102, 11}, {-103, 12}, {-104, 13}, {-105, 14}, {-106, 15}, {-107, 16}, {0, 1},
        {3, 1},     {-7, 1},    {-100, 1},  {-108, 1},
    };
    for (const auto& [code, cause] : table)
        EXPECT_EQ(CZipException::causeFromCode(code), cause) << code;
    try {
        // Throw takes an internal code and a file name; -102 gives cause 11, as in the table. FAIL
        // catches a Throw that returns.
        CZipException::Throw(-102, "/a/b.esf");
        FAIL();
    } catch (const CZipException& e) {
        EXPECT_EQ(e.m_iCause, 11);
        EXPECT_EQ(e.m_szFileName, "/a/b.esf");
    }
}

TEST(ZipByteBuffer, TheSameSizeKeepsTheArrayAndAnotherReplacesIt)
{
    CZipByteBuffer buffer(8);
    char* first = buffer.GetBuffer();
    std::memcpy(first, "abcdefgh", 8);
    // Allocating the size already held keeps the array and its bytes; passing true also zeroes
    // them.
    buffer.Allocate(8);
    EXPECT_EQ(buffer.GetBuffer(), first);
    EXPECT_EQ(std::string(buffer.GetBuffer(), 8), "abcdefgh");
    buffer.Allocate(8, true);
    EXPECT_EQ(buffer.GetBuffer(), first);
    EXPECT_EQ(std::string(buffer.GetBuffer(), 8), std::string(8, '\0'));
    // Returning buffer from the lambda copies it into copy, which gets its own array holding the
    // same bytes.
    const CZipByteBuffer copy = [&] {
        std::memcpy(buffer.GetBuffer(), "12345678", 8);
        return buffer;
    }();
    EXPECT_NE(copy.GetBuffer(), buffer.GetBuffer());
    EXPECT_EQ(std::string(copy.GetBuffer(), copy.GetSize()), "12345678");
    // A different size gives a buffer of that size, and size 0 leaves nothing allocated.
    buffer.Allocate(3);
    EXPECT_EQ(buffer.GetSize(), 3u);
    buffer.Allocate(0);
    EXPECT_FALSE(buffer.IsAllocated());
}

}  // namespace
}  // namespace exercise
