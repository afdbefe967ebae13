// Arbitrary text as the teacher's notes.xml: loaded (a file that does not
// load is kept aside), read, and edited; what is added is found again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "coursewright/pages/notes_store.h"
#include "platform/text.h"
#include "testsupport/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace coursewright;
    testsupport::TempDir dir;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = dir.write("notes.xml", text);
    CNotesStore store;
    const auto loaded = store.Load(path);
    // A Malformed load must leave notes.xml gone and its copy at path + ".bad".
    if (loaded == CNotesStore::LoadResult::Malformed &&
        (std::filesystem::exists(path) || !std::filesystem::exists(path + ".bad")))
        std::abort();
    try {
        for (const PageNote& note : store.GetPageNotes("/r/a.xml"))
            (void)store.HasNote("/r/a.xml", note.anchorTag, note.anchorIndex);
        const std::string description = text.substr(0, 64);
        // The description is the input's first 64 bytes, or empty when that cut is not valid
        // UTF-8.
        store.AddPageNote("/r/a.xml#p", "P", 1, 2, platform::text::isValidUtf8(description) ? description : "");
        // Filed under the page's file name, the note added as "/r/a.xml#p" is found as "a.xml".
        if (!store.HasNote("a.xml", "P", 1))
            std::abort();
        // Kind kKeepNoteKind edits the stored note's description and keeps its type 2.
        store.AddPageNote("/r/a.xml", "P", 1, kKeepNoteKind, "");
        store.RemovePageNote("/r/a.xml", "P", 1);
        if (store.HasNote("a.xml", "P", 1))
            std::abort();
        CNotesStore again;
        // Each change was saved, so a fresh store must load the file written.
        if (again.Load(path) != CNotesStore::LoadResult::Loaded)
            std::abort();
    } catch (const platform::xml::Error&) {
    }
    return 0;
}
