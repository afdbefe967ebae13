// Arbitrary bytes as the teacher's stream on a pupil's computer: cut into
// pieces (each piece's length is the byte before it, modulo 64), reassembled,
// every message read, and whatever it carries kept in a pupil's folder under
// a temporary folder. The pieces must give the same messages as the whole
// stream; nothing may be written outside the pupil's folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tutelary/model/pupil_store.h"
#include "tutelary/protocol/teacher_messages.h"
#include "tutelary/protocol/teacher_stream.h"

namespace {

namespace fs = std::filesystem;

// Made once per process and shared by every input; the process id keeps fuzzers running side by
// side in separate folders.
const std::string& root()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp ? tmp : "/tmp") + "/tutelary_fuzz_" + std::to_string(::getpid()) + "/";
        fs::create_directories(path + "pupil");
        return path;
    }();
    return folder;
}

std::size_t entriesOutsidePupil()
{
    std::size_t count = 0;
    std::error_code error;
    // With the error_code form an unreadable root gives an empty iteration, so the count is then
    // 0.
    for (const fs::directory_entry& entry : fs::directory_iterator(root(), error))
        if (entry.path().filename() != "pupil")
            ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tutelary;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string whole;
    CTeacherStream pieces("fuzz");
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < input.size()) {
        // Worked example: the bytes 0x03 'a' 'b' 'c' 0x41 give the piece "abc" first. Then 0x41
        // (65) modulo 64 gives a piece of length 1.
        const std::size_t length = static_cast<unsigned char>(input[at++]) % 64;
        // substr clamps at the end of the input, so the last piece may be shorter than its length
        // byte. Advancing by piece.size() keeps at within the input.
        const std::string_view piece = input.substr(at, length);
        at += piece.size();
        whole += piece;
        for (std::string& message : pieces.Append(piece))
            messages.push_back(std::move(message));
    }
    CTeacherStream once("fuzz");
    // Both the cut messages and the bytes still waiting for a message's end must match the
    // single-append stream.
    if (once.Append(whole) != messages || once.PendingBytes() != pieces.PendingBytes())
        std::abort();

    // A fresh store on the same folder for each input; the folder was emptied at the end of the
    // previous input.
    CPupilStore store(root() + "pupil/");
    for (const std::string& message : messages) {
        const TeacherMessage read = ReadTeacherMessage(message);
        switch (read.command) {
        case TeacherCommand::TaskFile:
            if (const std::optional<TaskFile> file = ReadTaskFile(read.payload)) {
                const std::optional<std::string> kept = store.AddTaskFile(file->path, file->xml);
                // rfind(prefix, 0) == 0 is a prefix test: a kept file must lie under the pupil's
                // files folder.
                if (kept && kept->rfind(root() + "pupil/files/", 0) != 0)
                    std::abort();
            }
            break;
        case TeacherCommand::Lesson:
            if (const std::optional<LessonMessage> lesson = ReadLesson(read.payload)) {
                // An item path accepted by SafeRelativePath may not climb out: it must not be
                // "..", start with "../", hold "/../", or be absolute.
                for (const LessonItem& item : lesson->items)
                    if (const std::optional<std::string> path = SafeRelativePath(item.file))
                        if (*path == ".." || path->rfind("../", 0) == 0 || path->find("/../") != std::string::npos ||
                            path->front() == '/')
                            std::abort();
                // Only a Start keeps the lesson document on disk; the other acts write nothing
                // here.
                if (lesson->act == LessonAct::Start)
                    store.SetLesson(lesson->documentXml);
            }
            break;
        case TeacherCommand::TaskSet:
            if (const std::optional<TaskSet> set = ReadTaskSet(read.payload)) {
                // Whatever ReadTaskSet accepts must already have a safe id and at most
                // kMaxTasksInSet tasks.
                if (!IsSafeSetId(set->id) || set->tasks.size() > kMaxTasksInSet)
                    std::abort();
                store.AddSet(*set);
                for (std::size_t k = 0; k < set->tasks.size(); ++k) {
                    // WithPlace stamps the set id and task index into the task XML. Reading it
                    // back must give the same index, or the stamp was lost.
                    const std::optional<std::string> handed = WithPlace(set->tasks[k].xml, {set->id, k});
                    const std::optional<SavedTask> back = handed ? ReadSavedTask(*handed) : std::nullopt;
                    if (handed && (!back || !back->place || back->place->index != k))
                        std::abort();
                    if (back)
                        store.SaveTask(*back->place, back->taskXml);
                }
                // A set just added must be known to the store, even if nothing was saved for it.
                if (!store.ReturnedTasks(set->id))
                    std::abort();
            }
            break;
        case TeacherCommand::Request:
            if (const std::optional<std::string> id = ReadSolutionRequest(read.payload))
                if (!IsSafeSetId(*id))
                    std::abort();
            break;
        default:
            break;
        }
    }
    // Nothing from the stream may appear beside the pupil folder in the temporary root.
    if (entriesOutsidePupil() != 0)
        std::abort();
    // What was kept reads back whole: every set, none damaged.
    CPupilStore reread(root() + "pupil/");
    reread.Load();
    // The reloaded store must see as many sets as were added and nothing it could not read.
    if (reread.Sets().size() != store.Sets().size() || !reread.Unread().empty())
        std::abort();
    for (const StoredSet& set : reread.Sets())
        if (set.damaged || !store.FindSet(set.id) || store.FindSet(set.id)->tasks.size() != set.tasks.size())
            std::abort();
    std::error_code error;
    // Only the pupil folder is removed; the root stays for the next input.
    fs::remove_all(root() + "pupil", error);
    return 0;
}
