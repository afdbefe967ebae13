#pragma once
// Filing a task set a pupil returned (command 5 from a pupil) into the
// teacher's library of thematic tests: the kr folder (user folder +
// "blessons/" + module + "/libalgt/kr/"), a folder per set, class and pupil,
// one file per task and a three-level theme tree (set, class, pupil) in the
// kr folder's toc.xml. Whatever the pupil's computer sends stays inside the
// kr folder: the set's number must be one to five digits, the class, pupil
// and task numbers become safe folder and file names, and a set of more than
// kMaxReturnedTasks tasks is refused whole before anything is made.
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml.h"

namespace coursewright {

inline constexpr int kMaxReturnedTasks = 256;
inline constexpr std::size_t kMaxNamePartLength = 64;  // characters
inline constexpr std::size_t kMaxNamePartBytes = 200;  // UTF-8 bytes
// A class, pupil, task title or number listed in toc.xml: every later set
// rewrites the listing, so what one pupil sends must not make it grow by
// megabytes (the task's own file keeps the text whole).
inline constexpr std::size_t kMaxListedTextLength = 256;  // characters
inline constexpr const char* kReturnedTaskPrologue =
    "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"../../../task.xslt\"?>";

struct ReturnedSetPlaces {
    std::string installRoot;  // with a final "/"
    std::string userFolder;   // the teacher's folder, with a final "/"
    std::string module;       // the module word
    std::string KrFolder() const { return userFolder + "blessons/" + module + "/libalgt/kr/"; }
    std::string TocPath() const { return KrFolder() + "toc.xml"; }
    std::string ThemesPath() const { return userFolder + "themes.xml"; }
};

enum class FilingOutcome {
    Filed,     // every task filed (perhaps none)
    NotASet,   // no TASKS with fromTeacher "1": nothing made
    Unreadable,  // not XML (a NUL in a title, a tag broken): nothing made, the caller reports it
    Dropped,   // a TasksID that is not one to five digits: logged
    Refused,   // more than kMaxReturnedTasks tasks: logged
    Failed,    // an error stopped the filing; tasks filed before it stay
};

struct ReturnedSetFiling {
    FilingOutcome outcome = FilingOutcome::NotASet;
    std::vector<std::string> files;  // the task files written, relative to the install root
    std::string error;               // Failed: the teacher's text ("erLoadFile" with toc.xml's path)
};

// A name part as a folder or file name: "/", "\" and control characters
// become "_", cut to kMaxNamePartLength characters and kMaxNamePartBytes
// bytes (UTF-8 kept whole); "",
// "." and ".." become "_".
std::string SafeNamePart(std::string_view text);

// The text cut to kMaxListedTextLength characters (UTF-8 kept whole).
std::string ListedText(std::string_view text);

// True when some TASK below the node has the file attribute `file`.
bool IsTaskFileListed(const platform::xml::Node& node, const std::string& file);

// Files returned sets one after another with the kr folder's toc.xml kept
// loaded (with an index of its themes and of each pupil's files): every
// task's file is written before its entry, and toc.xml is written by Flush,
// once for a batch of sets. After a Flush the files are those that filing
// each set alone, saving toc.xml after every task, gives. A toc.xml or
// themes.xml changed by others is read again at the first set after a Flush.
class CReturnedSetFiler {
public:
    explicit CReturnedSetFiler(ReturnedSetPlaces places);
    ~CReturnedSetFiler();
    CReturnedSetFiler(const CReturnedSetFiler&) = delete;
    CReturnedSetFiler& operator=(const CReturnedSetFiler&) = delete;

    // Files the payload of a pupil's command 5. `log` takes the lines for
    // netlog.log (dropped and refused sets), naming the peer.
    ReturnedSetFiling File(std::string_view payload, std::string_view peer,
                           const std::function<void(const std::string&)>& log);
    // Writes toc.xml when sets were filed since the last Flush; the
    // teacher's text when it cannot be written (the batch's entries are not
    // listed then, their files stay).
    std::optional<std::string> Flush();
    // Sets filed and not yet listed in toc.xml on disk.
    bool Pending() const;

private:
    struct Batch;
    bool Begin();
    platform::xml::Node Theme(const std::string& parentKey, const platform::xml::Node& parent,
                              const std::string& title, bool atRoot);
    std::string FailureText(const std::string& writing) const;

    ReturnedSetPlaces m_places;
    std::unique_ptr<Batch> m_batch;
};

// Keeps a returned set the kr folder could not take, as the pupil sent it,
// in `folder` (made for the user alone when missing): a new file named
// after the set's number, class and pupil where they read, and the time,
// never replacing one. Its path; empty when it could not be written.
std::string KeepReturnedSet(std::string_view payload, const std::string& folder, std::time_t when);
// Where the frame keeps them: the teacher's working folder + "Повернені задачі/".
std::string ReturnedSetsKeptFolder();

// Files the payload of a pupil's command 5 alone (a filer flushed at once). `log` takes the lines for
// netlog.log (dropped and refused sets), naming the peer.
ReturnedSetFiling FileReturnedSet(std::string_view payload, const ReturnedSetPlaces& places, std::string_view peer,
                             const std::function<void(const std::string&)>& log);

}  // namespace coursewright
