/*
 * Tests for CNotesStore, which keeps notes on lesson pages filed by the page's file name, the
 * anchor tag and the anchor index. Each change is written to the file Load was given, so a second
 * store loading that path sees it. A file that does not parse, or has the wrong root, is renamed
 * to ".bad", and the store starts empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "coursewright/pages/notes_store.h"
#include "testsupport/temp_dir.h"

namespace coursewright {
namespace {

namespace fs = std::filesystem;

TEST(NotesStore, FilesNotesUnderThePageFileName)
{
    // The name is taken after the last slash or backslash, and the text after the last '#' is
    // dropped. So "c.xml#x#y" keeps "c.xml#x", and a '#' in a folder name goes with the folder.
    EXPECT_EQ(NoteFileName("/r/modules/lang/ua/textbook/doc/chapter1.xml"), "chapter1.xml");
    EXPECT_EQ(NoteFileName("C:\\r\\doc\\chapter1.xml#p2"), "chapter1.xml");
    EXPECT_EQ(NoteFileName("/r/a#b/c.xml#x#y"), "c.xml#x");
    EXPECT_EQ(NoteFileName("c.xml"), "c.xml");
}

TEST(NotesStore, AddsReplacesRemovesAndKeepsAcrossALoad)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("notes.xml");
    CNotesStore store;
    // A missing file loads as Missing and is not created until a note is added.
    EXPECT_EQ(store.Load(path), CNotesStore::LoadResult::Missing);
    EXPECT_TRUE(store.GetPageNotes("/r/doc/chapter1.xml").empty());
    EXPECT_FALSE(fs::exists(path));

    EXPECT_TRUE(store.AddPageNote("/r/doc/chapter1.xml", "P", 1, 1, ""));
    EXPECT_TRUE(store.AddPageNote("/r/doc/chapter1.xml", "P", 2, 2, "Питання <b>&amp;</b>"));
    EXPECT_TRUE(store.AddPageNote("/r/other/chapter2.xml", "P", 1, 2, "інша"));
    // Lookups compare only the file name, so another folder and a "#top" fragment still find the
    // note.
    EXPECT_TRUE(store.HasNote("/other/root/chapter1.xml#top", "P", 2));  // by file name
    EXPECT_FALSE(store.HasNote("/r/doc/chapter1.xml", "P", 3));
    EXPECT_FALSE(store.HasNote("/r/doc/chapter1.xml", "DIV", 1));

    // A changed description keeps the kind; a new kind replaces it.
    EXPECT_TRUE(store.AddPageNote("/r/doc/chapter1.xml", "P", 1, kKeepNoteKind, "Увага"));
    // Keeping the kind needs an existing note, and kind 4 is refused.
    EXPECT_FALSE(store.AddPageNote("/r/doc/chapter1.xml", "P", 7, kKeepNoteKind, "нема"));
    EXPECT_FALSE(store.AddPageNote("/r/doc/chapter1.xml", "P", 7, 4, "не вид"));
    EXPECT_TRUE(store.AddPageNote("/r/doc/chapter1.xml", "P", 2, 1, "Знову"));
    EXPECT_TRUE(store.AddPageNote("/r/doc/chapter1.xml", "P", 2, kKeepNoteKind, "Питання <b>&amp;</b>"));

    // A fresh store loading the same path proves that every successful Add reached the disk. Note
    // 2 kept kind 1 from "Знову" through the later keep-kind change.
    CNotesStore reread;
    EXPECT_EQ(reread.Load(path), CNotesStore::LoadResult::Loaded);
    const std::vector<PageNote> notes = reread.GetPageNotes("/r/doc/chapter1.xml");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].anchorTag, "P");
    EXPECT_EQ(notes[0].anchorIndex, 1);
    EXPECT_EQ(notes[0].type, 1);
    EXPECT_EQ(notes[0].description, "Увага");
    EXPECT_EQ(notes[1].anchorIndex, 2);
    EXPECT_EQ(notes[1].type, 1);
    EXPECT_EQ(notes[1].description, "Питання <b>&amp;</b>");

    // The second removal finds nothing and reports false.
    EXPECT_TRUE(reread.RemovePageNote("/r/doc/chapter1.xml", "P", 1));
    EXPECT_FALSE(reread.RemovePageNote("/r/doc/chapter1.xml", "P", 1));
    // A control character typed into a description never spoils the file.
    EXPECT_TRUE(reread.AddPageNote("/r/doc/chapter1.xml", "P", 2, kKeepNoteKind, "a\x01" "b\tc"));
    CNotesStore third;
    ASSERT_EQ(third.Load(path), CNotesStore::LoadResult::Loaded);
    // The \x01 byte is dropped while the tab is kept, and the chapter2 note filed under another
    // file name is still there.
    EXPECT_EQ(third.GetPageNotes("/r/doc/chapter1.xml").at(0).description, "ab\tc");
    EXPECT_EQ(third.GetPageNotes("/r/doc/chapter1.xml").size(), 1u);
    EXPECT_EQ(third.GetPageNotes("/x/chapter2.xml").size(), 1u);
}

TEST(NotesStore, KeepsAMalformedFileAside)
{
    testsupport::TempDir dir;
    // A truncated file, a wrong root element and an empty file are each moved aside unchanged to
    // ".bad". The next Add writes a new notes.xml.
    for (const char* text : {"<NOTES><NOTE", "<OTHER/>", ""}) {
        const std::string path = dir.write("notes.xml", text);
        CNotesStore store;
        EXPECT_EQ(store.Load(path), CNotesStore::LoadResult::Malformed) << text;
        EXPECT_FALSE(fs::exists(path));
        std::ifstream bad(path + ".bad");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), text);
        EXPECT_TRUE(store.GetPageNotes("a.xml").empty());
        EXPECT_TRUE(store.AddPageNote("a.xml", "P", 1, 2, "нова"));
        EXPECT_TRUE(fs::exists(path));
    }
    // Odd numbers read as an ordinary integer reading does.
    const std::string path = dir.write("notes.xml",
        "<NOTES><NOTE file=\"a.xml\" anchorTag=\"P\" anchorIndex=\"2x\" type=\"99999999999\">t</NOTE></NOTES>");
    CNotesStore store;
    ASSERT_EQ(store.Load(path), CNotesStore::LoadResult::Loaded);
    const auto notes = store.GetPageNotes("a.xml");
    ASSERT_EQ(notes.size(), 1u);
    // "2x" reads as 2 through its leading digits.
    EXPECT_EQ(notes[0].anchorIndex, 2);
    // The note is filed under the attribute text "2x", so a lookup of index 2 misses it.
    EXPECT_FALSE(store.HasNote("a.xml", "P", 2));  // filed under "2x"
}

}  // namespace
}  // namespace coursewright
