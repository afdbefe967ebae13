// Writing archives: new ones in one file and over volume files, entries added
// to an existing one, each read back by the reader here and by outside
// readers (Python's zipfile and unzip; volume files joined by a script of the
// format's rules), byte for byte; and what writing refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "exercise/zip/tests/zip_fixture.h"
#include "exercise/zip/tests/zip_test_helpers.h"
#include "exercise/zip/zip_package.h"
#include "platform/text.h"

namespace exercise {
namespace {

using testing::causeOf;
using testing::readEntry;
using testing::sampleText;

struct NewEntry {
    std::string name;  // as GetFileInfo gives names
    std::string data;
    std::uint16_t method = 8;
    int level = -1;
};

// Bytes that hardly compress.
std::string noise(std::size_t size)
{
    std::string text(size, '\0');
    unsigned x = 11;
    for (char& c : text)
        c = char((x = x * 1103515245u + 12345u) >> 23);
    return text;
}

// The name as the archive stores it: '/' for '\', DOS code page 866.
std::string storedName(const std::string& name)
{
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return *platform::text::cp866FromUtf8(out);
}

void writeEntries(CZipPackage& zip, const std::vector<NewEntry>& entries)
{
    for (const NewEntry& entry : entries) {
        CZipEntryHeader header;
        header.m_szFileName = entry.name;
        header.m_uMethod = entry.method;
        ASSERT_TRUE(zip.OpenNewFile(header, entry.level)) << entry.name;
        // In pieces of different sizes, as a caller copying a file would.
        for (std::size_t at = 0, piece = 1; at < entry.data.size(); at += piece, piece = piece * 7 + 3)
            ASSERT_TRUE(zip.WriteNewFile(entry.data.data() + at, std::uint32_t(std::min(piece, entry.data.size() - at))));
        ASSERT_TRUE(zip.CloseNewFile());
    }
}

void expectReadsBack(const std::string& archive, const std::vector<NewEntry>& entries, const std::string& comment)
{
    CZipPackage zip;
    zip.Open(archive);
    ASSERT_EQ(zip.GetNoEntries(), int(entries.size()));
    EXPECT_EQ(zip.GetGlobalComment(), comment);
    for (int i = 0; i < int(entries.size()); ++i) {
        CZipEntryHeader header;
        ASSERT_TRUE(zip.GetFileInfo(header, i));
        EXPECT_EQ(header.m_szFileName, QString::fromStdString(entries[i].name).replace('/', '\\').toStdString());
        EXPECT_EQ(header.m_uMethod, entries[i].method);
        EXPECT_EQ(readEntry(zip, i, 4096), entries[i].data) << entries[i].name;
    }
}

class ZipWriterTest : public ::testing::Test {
protected:
    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }
    // Runs a command in the test's folder; its exit code.
    int run(const std::string& command) const
    {
        return std::system(("cd \"" + dir.path().toStdString() + "\" && " + command).c_str());
    }
    static bool have(const char* program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

    // Python's zipfile checks every CRC and reads every entry; the stored
    // names, contents and the comment must be the ones written.
    void expectPythonReads(const std::string& archive, const std::vector<NewEntry>& entries,
                           const std::string& comment)
    {
        if (!have("python3"))
            GTEST_SKIP() << "python3 is not installed";
        const QString out = dir.filePath("python_out");
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out));
        testing::writeFile(path("read.py"),
                           "import os, sys, zipfile\n"
                           "archive, out = sys.argv[1], sys.argv[2]\n"
                           "with zipfile.ZipFile(archive) as z:\n"
                           "    bad = z.testzip()\n"
                           "    if bad is not None:\n"
                           "        sys.exit('bad entry ' + bad)\n"
                           "    names = []\n"
                           "    for n, info in enumerate(z.infolist()):\n"
                           "        with open(os.path.join(out, str(n)), 'wb') as f:\n"
                           "            f.write(z.read(info))\n"
                           "        names.append(info.filename.encode('utf-8' if info.flag_bits & 0x800 else 'cp437'))\n"
                           "    with open(os.path.join(out, 'names'), 'wb') as f:\n"
                           "        f.write(b'\\n'.join(names))\n"
                           "    with open(os.path.join(out, 'comment'), 'wb') as f:\n"
                           "        f.write(z.comment)\n");
        ASSERT_EQ(run("python3 read.py \"" + archive + "\" python_out"), 0);
        std::string names;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            names += (i ? "\n" : "") + storedName(entries[i].name);
            EXPECT_EQ(testing::readFile(out.toStdString() + "/" + std::to_string(i)), entries[i].data)
                << entries[i].name;
        }
        EXPECT_FALSE(QFile::exists(out + "/" + QString::number(entries.size())));
        EXPECT_EQ(testing::readFile(out.toStdString() + "/names"), names);
        EXPECT_EQ(testing::readFile(out.toStdString() + "/comment"), comment);
    }
    // unzip's "-t": every entry's CRC checked. Bytes before the archive
    // are a warning (exit code 1), nothing worse.
    void expectUnzipTests(const std::string& archive, bool prefixed = false)
    {
        if (!have("unzip"))
            GTEST_SKIP() << "unzip is not installed";
        const int status = run("unzip -tqq \"" + archive + "\" > /dev/null");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), prefixed ? 1 : 0);
    }

    QTemporaryDir dir;
};

const std::vector<NewEntry>& sampleEntries()
{
    static const std::vector<NewEntry> entries = {
        {"stored.txt", "plain bytes", 0},
        {"deflated.txt", sampleText(50000), 8, 9},
        {"noise.bin", noise(30000), 8, 1},
        {"empty.txt", "", 8},
        {"pics\\Sfet_Grn.bmp", sampleText(70000, 2), 0},  // stored, larger than the write buffer
        {"Задача.txt", "Cyrillic name", 8, 6},
    };
    return entries;
}

TEST_F(ZipWriterTest, NewArchivesReadBackHereAndOutside)
{
    struct Case {
        const char* name;
        int mode;
        int volumeSize;
        int volumes;  // files the archive is written in
    };
    const Case cases[] = {
        {"one file", CZipPackage::create, 0, 1},
        {"one volume", CZipPackage::createSpan, 1 << 20, 1},
        {"volumes", CZipPackage::createSpan, 16384, 7},
    };
    const std::string comment = "made for the drill";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::fromLatin1(c.name).replace(' ', '_');
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        const std::string archive = path(folder + "/pics.zip");
        {
            CZipPackage zip;
            zip.Open(archive, c.mode, c.volumeSize);
            writeEntries(zip, sampleEntries());
            zip.SetGlobalComment(comment);
            zip.Close();
        }
        expectReadsBack(archive, sampleEntries(), comment);

        // The volumes: pics.001, pics.002, ..., each full to the byte but for
        // a record kept whole; the last is the archive's own file.
        QStringList files = QDir(dir.filePath(folder)).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), c.volumes) << files.join(' ').toStdString();
        EXPECT_EQ(files.last(), "pics.zip");
        for (int v = 0; v + 1 < c.volumes; ++v) {
            EXPECT_EQ(files[v], QString::asprintf("pics.%.3d", v + 1));
            EXPECT_GT(QFileInfo(dir.filePath(folder + "/" + files[v])).size(), c.volumeSize - 100);
            EXPECT_LE(QFileInfo(dir.filePath(folder + "/" + files[v])).size(), c.volumeSize);
        }
        const std::string first = testing::readFile(path(folder + "/" + files.first()));
        EXPECT_EQ(first.substr(0, 4), c.mode == CZipPackage::createSpan ? std::string("PK\x07\x08") : "PK\x03\x04");

        // The volumes joined by the format's own rules, outside our code:
        // concatenated in order, each central header's disk and offset made
        // one file's. (zip's "-s 0" join loses the data of entries that cross
        // a volume boundary, even in archives zip split itself.)
        std::string joined = archive;
        if (c.volumes > 1) {
            if (!have("python3"))
                GTEST_SKIP() << "python3 is not installed";
            testing::writeFile(path("join.py"),
                               "import struct, sys\n"
                               "vols = [open(p, 'rb').read() for p in sys.argv[2:]]\n"
                               "starts = [sum(len(v) for v in vols[:i]) for i in range(len(vols))]\n"
                               "data = b''.join(vols)\n"
                               "e = data.rfind(b'PK\\x05\\x06')\n"
                               "disk, cddisk, ondisk, total, size, off, clen = struct.unpack('<HHHHIIH', data[e + 4:e + 22])\n"
                               "assert disk == len(vols) - 1 and e + 22 + clen == len(data)\n"
                               "at = starts[cddisk] + off\n"
                               "cd = bytearray(data[at:at + size])\n"
                               "p = 0\n"
                               "for n in range(total):\n"
                               "    assert cd[p:p + 4] == b'PK\\x01\\x02'\n"
                               "    nlen, xlen, mlen, d = struct.unpack('<HHHH', cd[p + 28:p + 36])\n"
                               "    local = struct.unpack('<I', cd[p + 42:p + 46])[0]\n"
                               "    cd[p + 34:p + 36] = struct.pack('<H', 0)\n"
                               "    cd[p + 42:p + 46] = struct.pack('<I', starts[d] + local)\n"
                               "    p += 46 + nlen + xlen + mlen\n"
                               "end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, total, total, size, at, clen)\n"
                               "open(sys.argv[1], 'wb').write(data[:at] + bytes(cd) + end + data[e + 22:])\n");
            std::string volumes;
            for (const QString& file : files)
                volumes += " \"" + folder.toStdString() + "/" + file.toStdString() + "\"";
            ASSERT_EQ(run("python3 join.py joined.zip" + volumes), 0);
            joined = path("joined.zip");
            expectReadsBack(joined, sampleEntries(), comment);
        }
        expectUnzipTests(joined);
        expectPythonReads(joined, sampleEntries(), comment);
    }
}

TEST_F(ZipWriterTest, AddsEntriesToAnExistingArchive)
{
    const std::vector<NewEntry> added = {{"added\\deflated.txt", sampleText(20000, 5), 8},
                                         {"Новий.txt", "stored", 0}};
    // One made by the zip tool; one of ours behind a 100-byte prefix.
    ASSERT_TRUE(QDir(dir.path()).mkpath("src/sub"));
    testing::writeFile(path("src/sheet.bmp"), sampleText(70000, 9));
    testing::writeFile(path("src/sub/note.txt"), "a short note\n");
    testing::Fixture prefixed{.prefix = std::string(100, 'P'),
                              .entries = {{.name = "sheet.bmp", .data = sampleText(70000, 9), .method = 8},
                                          {.name = "sub/note.txt", .data = "a short note\n", .method = 0}},
                              .comment = "kept"};
    testing::writeFile(path("prefixed.zip"), testing::buildArchive(prefixed));
    struct Source {
        const char* archive;
        const char* comment;
    };
    for (const Source& source : {Source{"tool.zip", ""}, Source{"prefixed.zip", "kept"}}) {
        SCOPED_TRACE(source.archive);
        if (source.archive == std::string("tool.zip")) {
            if (!have("zip"))
                GTEST_SKIP() << "zip is not installed";
            ASSERT_EQ(run("cd src && zip -q -9 -r ../tool.zip sheet.bmp sub"), 0);
        }
        const std::string archive = path(source.archive);
        // Opened and closed without a change, the file stays as it was.
        const std::string before = testing::readFile(archive);
        {
            CZipPackage zip;
            zip.Open(archive, CZipPackage::open);
            EXPECT_EQ(readEntry(zip, zip.FindFile("sub\\note.txt")), "a short note\n");
            zip.Close();
        }
        EXPECT_EQ(testing::readFile(archive), before);

        std::vector<NewEntry> all = {{"sheet.bmp", sampleText(70000, 9), 8}, {"sub\\note.txt", "a short note\n", 0}};
        {
            CZipPackage zip;
            zip.Open(archive, CZipPackage::open);
            const int old = zip.GetNoEntries();
            writeEntries(zip, {added[0]});
            // What is written reads back before the archive is closed, and
            // the next entry still goes after it.
            EXPECT_EQ(readEntry(zip, old), added[0].data);
            writeEntries(zip, {added[1]});
            zip.Close();
        }
        all.insert(all.end(), added.begin(), added.end());
        if (source.archive == std::string("tool.zip")) {
            // The zip tool lists the folder "sub/" as an entry of its own.
            all.insert(all.begin() + 1, NewEntry{"sub\\", "", 0});
        }
        expectReadsBack(archive, all, source.comment);
        EXPECT_EQ(testing::readFile(archive).substr(0, 100), before.substr(0, 100));
        expectUnzipTests(archive, source.archive == std::string("prefixed.zip"));
        expectPythonReads(archive, all, source.comment);
    }
}

TEST_F(ZipWriterTest, SpanningFailsWithItsCauses)
{
    // Removable disks: none here; the change-disk callback is never asked.
    int asked = 0;
    CZipPackage zip;
    EXPECT_EQ(causeOf([&] { zip.Open(path("disk.zip"), CZipPackage::createSpan, 0); }), 12);
    zip.SetSpanCallback([&](int, int) { return ++asked, true; });
    EXPECT_EQ(causeOf([&] { zip.Open(path("disk.zip"), CZipPackage::createSpan, -1); }), 14);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(zip.IsClosed());
    EXPECT_FALSE(QFile::exists(dir.filePath("disk.zip")));

    // The 999th volume (number 998) is the last there can be.
    zip.Open(path("many.zip"), CZipPackage::createSpan, 64);
    CZipEntryHeader header;
    header.m_szFileName = "big";
    header.m_uMethod = 0;
    ASSERT_TRUE(zip.OpenNewFile(header));
    const std::string data = noise(64 * 1000);
    EXPECT_EQ(causeOf([&] { zip.WriteNewFile(data.data(), std::uint32_t(data.size())); }), 15);
    EXPECT_FALSE(zip.CloseNewFile());  // the entry was given up
    EXPECT_TRUE(QFile::exists(dir.filePath("many.998")));
    EXPECT_FALSE(QFile::exists(dir.filePath("many.999")));
    // No room is left for the end record either.
    EXPECT_EQ(causeOf([&] { zip.Close(); }), 15);
    EXPECT_TRUE(zip.IsClosed());
}

TEST_F(ZipWriterTest, RefusesWhatCannotBeWritten)
{
    const std::string archive = path("a.zip");
    CZipEntryHeader header;
    header.m_szFileName = "a";
    CZipPackage zip;
    EXPECT_FALSE(zip.OpenNewFile(header));  // nothing open
    EXPECT_THROW(zip.Open(archive, 4), CZipArgumentException);
    EXPECT_THROW(zip.Open(archive, -1), CZipArgumentException);
    zip.Open(archive, CZipPackage::create);
    EXPECT_FALSE(zip.WriteNewFile("x", 1));
    EXPECT_FALSE(zip.CloseNewFile());

    const auto refused = [&](const std::string& name, std::uint16_t method, int level) {
        CZipEntryHeader h;
        h.m_szFileName = name;
        h.m_uMethod = method;
        try {
            zip.OpenNewFile(h, level);
        } catch (const CZipArgumentException&) {
            return -1;
        } catch (const CZipException& e) {
            return e.m_iCause;
        }
        return 0;
    };
    EXPECT_EQ(refused("a", 12, -1), -1);                      // a method not written
    EXPECT_EQ(refused("a", 8, 10), -1);                       // no such level
    EXPECT_EQ(refused("Ґанок.txt", 8, -1), -1);               // not in code page 866
    EXPECT_EQ(refused(std::string(65536, 'n'), 8, -1), 16);   // too long a name
    writeEntries(zip, {{"kept", "kept", 8}});
    ASSERT_TRUE(zip.OpenNewFile(header));
    EXPECT_FALSE(zip.OpenNewFile(header));  // one at a time
    EXPECT_FALSE(zip.OpenFile(0));          // no reading meanwhile
    ASSERT_TRUE(zip.CloseNewFile());
    ASSERT_TRUE(zip.OpenFile(0));
    EXPECT_FALSE(zip.OpenNewFile(header));  // nor writing while reading
    zip.CloseFile();
    zip.Close();
    expectReadsBack(archive, {{"kept", "kept", 8}, {"a", "", 8}}, "");

    // Read-only; spanned archives are not added to; nor read while made.
    zip.Open(archive);
    EXPECT_FALSE(zip.OpenNewFile(header));
    zip.Close();
    CZipPackage spanned;
    spanned.Open(path("s.zip"), CZipPackage::createSpan, 40);
    header.m_szFileName = "abcdefghijklmnopqrst";
    EXPECT_THROW(spanned.OpenNewFile(header), CZipArgumentException);  // 50 bytes: never fits a volume
    spanned.Close();
    spanned.Open(path("t.zip"), CZipPackage::createSpan, 100);
    writeEntries(spanned, {{"one", sampleText(300), 0}});
    EXPECT_FALSE(spanned.OpenFile(0));
    spanned.Close();
    spanned.Open(path("t.zip"), CZipPackage::open);
    EXPECT_EQ(spanned.GetNoEntries(), 1);
    EXPECT_FALSE(spanned.OpenNewFile(header));
    EXPECT_EQ(readEntry(spanned, 0), sampleText(300));
}

TEST(ZipEntryHeader, TimesBecomeDosDateAndTime)
{
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 14;
    parts.tm_hour = 13;
    parts.tm_min = 45;
    parts.tm_sec = 31;
    parts.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&parts);
    CZipEntryHeader header;
    header.SetTime(stamp);
    EXPECT_EQ(header.m_uModDate, (46 << 9) | (3 << 5) | 14);
    EXPECT_EQ(header.m_uModTime, (13 << 11) | (45 << 5) | 15);  // to 2 seconds
    EXPECT_EQ(CZipPackage::DosTimeToTime(header.m_uModDate, header.m_uModTime), stamp - 1);
    header.SetTime(0);  // 1970: the first DOS day
    EXPECT_EQ(header.m_uModDate, (1 << 5) | 1);
    EXPECT_EQ(header.m_uModTime, 0);
}

}  // namespace
}  // namespace exercise
