/*
 * Sends the teacher's chosen tasks to the connected pupils. SendTasksToPupils draws a 15-bit set
 * number that themes.xml's records do not already hold, and fills m_map with one entry per chosen,
 * active pupil address, each with the task XML gathered for that pupil. DealSingleJobTasks then
 * adds tasks that have a single sub-task, giving every pupil all of them or one each in turn.
 * DealMultiJobTasks adds, for each task with several sub-tasks, a copy that keeps one sub-task
 * drawn at random. One message goes to each pupil and the set is recorded. Hooks supply message
 * boxes, the seed, the name prompt, re-reading the rows and the sending.
 */
#include "coursewright/tasks/task_sending.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "coursewright/model/teacher_login.h"
#include "coursewright/net/pupil_messages.h"
#include "platform/text.h"

namespace coursewright {

namespace xml = platform::xml;
using platform::MessageAnswer;
using platform::MessageButtons;

namespace sending_text {
const char* const kCancelled = "Відсилання задач було відмінено.";
const char* const kNoPupils = "Будь ласка, виберіть під'єднаних учнів.";
const char* const kNoTasks = "Будь ласка, виберіть задачі.";
const char* const kSent = "Задачі відіслано.";
const char* const kSingleJobQuestion =
    "Ви виділили задачі, що містять тільки одне завдання.\nВідіслати кожному учневі всі задачі?";

std::string FewerSingleTasksQuestion()
{
    const std::string indent = std::string(14, '\t') + "   ";
    return "Виділенних задач,що містять тільки одне завдання, менше ніж учнів.\n" + indent +
           "Деякі задачі можуть бути отримані більш ніж одним учнем.\n" + indent + "Продовжити?";
}

std::string FewerJobsQuestion()
{
    const std::string indent = std::string(10, '\t') + "   ";
    return "Одна або декілька з виділенних задач містить формул менше ніж учнів.\n" + indent +
           "Деякі формули можуть бути отримані більш ніж одним учнем.\n" + indent + "Продовжити?";
}

std::string TaskWithoutJobs(const std::string& taskNum)
{
    return "Задача " + taskNum + " не містить підзадач.";
}
}  // namespace sending_text

namespace {

// A task book of the list: a file name alone, below the task book folder or,
// for a page of one task, the task book's or the textbook's folder of task pages.
std::optional<xml::Document> LoadTaskBook(const std::string& installRoot, const std::string& file)
{
    // Rejects an empty name, ".", ".." and any name with a slash or backslash, so the file is
    // always looked up directly inside one of the three folders.
    if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
        file == "." || file == "..")
        return std::nullopt;
    // Folders are tried in this order and the first that holds a regular file decides the result.
    // An XML error there returns nullopt without trying the later folders.
    for (const char* folder : {kTaskBookFolder, kTaskPagesFolder, kTextbookTaskPagesFolder}) {
        const std::string path = installRoot + folder + file;
        std::error_code error;
        // The error_code form makes a filesystem error count as no file instead of throwing.
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        try {
            return xml::Document::loadFile(path);
        } catch (const xml::Error&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<xml::Node> FindTask(const xml::Document& book, const std::string& id)
{
    // The id is bound as an XPath variable, so quotes in it cannot change the expression. The
    // first TASK anywhere in the book with that id is taken.
    return xml::selectSingle(book.node(), "//TASK[@id = $id]", {{"id", id}});
}

// The JOB elements of a task's sub-task list (CONDITION//JOBSLIST).
std::vector<xml::Node> JobsOf(const xml::Node& task)
{
    // Only the first JOBSLIST below CONDITION is used, and only its direct JOB children are
    // counted.
    const std::optional<xml::Node> list = xml::selectSingle(task, "CONDITION//JOBSLIST");
    if (!list)
        return {};
    std::vector<xml::Node> jobs;
    for (const xml::Node& child : list->children())
        if (child.name() == "JOB")
            jobs.push_back(child);
    return jobs;
}

// The set numbers draw 15 bits, as the classroom's programs read them.
int DrawSetId()
{
    // Gives 0 to 32767. The sequence depends on the last std::srand, which is seeded from Seed().
    return std::rand() % 32768;
}

}  // namespace

// Splits the "id<id<" lists built by TaskFileMap. "3<7<" gives "3" and "7", with no empty piece
// for the final '<'. "3<<7" gives "3", "" and "7", and "" gives no ids.
std::vector<std::string> SplitTaskIds(const std::string& ids)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at = ids.find('<'); at != std::string::npos; at = ids.find('<', from)) {
        out.push_back(ids.substr(from, at - from));
        from = at + 1;
    }
    if (from < ids.size())
        out.push_back(ids.substr(from));
    return out;
}

std::string PupilCopyOfTask(const xml::Node& task, const xml::Node& job, int drawnPosition)
{
    const std::vector<xml::Node> jobs = JobsOf(task);
    // keep is the index of job among the task's JOBs. If job is not among them, keep equals the
    // count and the copy loses every JOB.
    const std::size_t keep = static_cast<std::size_t>(std::find(jobs.begin(), jobs.end(), job) - jobs.begin());
    const xml::Node copy = task.clone();
    // A task numbered 12 with drawnPosition 3 becomes "12.3" in the copy.
    copy.setAttribute("num", task.attribute("num").value_or("") + "." + platform::text::formatInt(drawnPosition));
    const std::vector<xml::Node> copiedJobs = JobsOf(copy);
    // The clone lists its JOBs in the original's order, so index keep names the same sub-task in
    // both lists.
    for (std::size_t i = 0; i < copiedJobs.size(); ++i)
        if (i != keep)
            copiedJobs[i].parent()->removeChild(copiedJobs[i]);
    // The copy stays detached in the book's document until it ends.
    return ElementXml(copy);
}

CTaskSending::CTaskSending(TaskSendingInput input, TaskSendingHooks hooks)
    : m_input(std::move(input)), m_hooks(std::move(hooks))
{
}

MessageAnswer CTaskSending::Box(const std::string& text, MessageButtons buttons) const
{
    // Without a messageBox hook every box answers Ok. Ok is neither Yes nor No, so each question
    // asked here then cancels the sending.
    return m_hooks.messageBox ? m_hooks.messageBox(text, buttons) : MessageAnswer::Ok;
}

unsigned CTaskSending::Seed() const
{
    // Without a seed hook the current time in seconds is used.
    return m_hooks.seed ? m_hooks.seed() : static_cast<unsigned>(std::time(nullptr));
}

void CTaskSending::SetPupilAddresses(const std::vector<std::string>& addresses)
{
    // Resets the map to the given addresses, in order and each with no tasks. Duplicates are kept.
    m_map.clear();
    for (const std::string& address : addresses)
        m_map.emplace_back(address, std::string());
}

// Groups the checked rows whose data has a bit of kind by file, in order of first appearance. Rows
// (a.xml, 1), (b.xml, 2) and (a.xml, 3) give a.xml → "1<3<" and b.xml → "2<".
std::vector<std::pair<std::string, std::string>> CTaskSending::TaskFileMap(int kind) const
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const TaskListRow& row : m_input.tasks) {
        if (!row.checked || (row.data & kind) == 0)
            continue;
        auto entry = std::find_if(files.begin(), files.end(), [&](const auto& e) { return e.first == row.file; });
        if (entry == files.end())
            entry = files.insert(files.end(), {row.file, std::string()});
        entry->second += row.id + "<";
    }
    return files;
}

void CTaskSending::DealSingleJobTasks(bool spread)
{
    std::vector<std::string> tasks;
    // Books that fail to load and ids not found in them are skipped without a message.
    for (const auto& [file, ids] : TaskFileMap(1)) {
        const std::optional<xml::Document> book = LoadTaskBook(m_input.installRoot, file);
        if (!book)
            continue;
        for (const std::string& id : SplitTaskIds(ids))
            if (const std::optional<xml::Node> task = FindTask(*book, id))
                tasks.push_back(ElementXml(*task));
    }
    // Not spread: every pupil gets the same concatenation of all the tasks.
    if (!spread) {
        std::string all;
        for (const std::string& task : tasks)
            all += task;
        for (auto& entry : m_map)
            entry.second += all;
        return;
    }
    // One each in turn, from the first again when the pupils outnumber them.
    if (tasks.empty())
        return;
    // With three tasks and five pupils, the pupils get tasks 0, 1, 2, 0 and 1.
    std::size_t next = 0;
    for (auto& entry : m_map) {
        entry.second += tasks[next];
        next = (next + 1) % tasks.size();
    }
}

bool CTaskSending::DealMultiJobTasks()
{
    const auto files = TaskFileMap(2);
    // least starts at 100 and takes the smallest jobsCount of the checked rows with bit 2. A
    // jobsCount that is not a number counts as 0 here.
    int least = 100;
    for (const TaskListRow& row : m_input.tasks)
        if (row.checked && (row.data & 2) != 0)
            least = std::min(least, std::atoi(row.jobsCount.c_str()));
    if (files.empty())
        return true;
    // With fewer sub-tasks than pupils the teacher is asked. Any answer other than Yes cancels
    // before anything is loaded.
    if (least < static_cast<int>(m_map.size()) &&
        Box(sending_text::FewerJobsQuestion(), MessageButtons::YesNo) != MessageAnswer::Yes) {
        Box(sending_text::kCancelled);
        return false;
    }
    // Seeding again restarts the random sequence from Seed() for the draws below.
    std::srand(Seed());

    // Every task first: one without a sub-task stops the sending before
    // anything is dealt.
    struct Prepared {
        xml::Node task;
        std::vector<xml::Node> jobs;
    };
    std::vector<xml::Document> books;
    std::vector<Prepared> prepared;
    // books keeps each loaded document alive while prepared's nodes are in use. There is at most
    // one push per file, so the reserve means the vector never reallocates.
    books.reserve(files.size());
    for (const auto& [file, ids] : files) {
        std::optional<xml::Document> book = LoadTaskBook(m_input.installRoot, file);
        if (!book)
            continue;
        books.push_back(std::move(*book));
        for (const std::string& id : SplitTaskIds(ids)) {
            const std::optional<xml::Node> task = FindTask(books.back(), id);
            if (!task)
                continue;
            std::vector<xml::Node> jobs = JobsOf(*task);
            if (jobs.empty()) {
                // The message names the task by its list row's taskNum and falls back to the
                // book's num attribute.
                std::string taskNum = task->attribute("num").value_or("");
                for (const TaskListRow& row : m_input.tasks)
                    if (row.checked && row.file == file && row.id == id) {
                        taskNum = row.taskNum;
                        break;
                    }
                Box(sending_text::TaskWithoutJobs(taskNum));
                Box(sending_text::kCancelled);
                // Nothing has been added to m_map by this method yet, and the caller clears it.
                return false;
            }
            prepared.push_back({*task, std::move(jobs)});
        }
    }
    for (const Prepared& item : prepared) {
        // Drawn without repetition until every sub-task went out, then the
        // whole list again.
        std::vector<xml::Node> pool = item.jobs;
        for (auto& entry : m_map) {
            // pool is never empty here, because jobs is non-empty and the pool is refilled. With
            // sub-tasks A, B, C and four pupils, the first three pupils get different sub-tasks
            // and the fourth draws from all three again.
            const int k = std::rand() % static_cast<int>(pool.size());
            entry.second += PupilCopyOfTask(item.task, pool[static_cast<std::size_t>(k)], k);
            pool.erase(pool.begin() + k);
            if (pool.empty())
                pool = item.jobs;
        }
    }
    return true;
}

SendResult CTaskSending::SendTasksToPupils()
{
    SendResult result;
    result.setName = kDefaultTaskSetName;
    std::srand(Seed());
    int setId = DrawSetId();
    if (m_hooks.askName)
        if (std::optional<std::string> name = m_hooks.askName(result.setName))
            result.setName = std::move(*name);
    if (m_hooks.readRows)
        m_hooks.readRows(m_input);

    // A number already on record is drawn again: two sets under one number
    // would mix their returned work.
    std::set<std::string> recorded;
    for (const TaskSetRecord& record : ReadTaskSetRecords(m_input.themesPath))
        recorded.insert(record.id);
    // At most 32767 redraws. If every draw is taken, the last one is kept.
    for (int draws = 1; draws < 32768 && recorded.count(platform::text::formatInt(setId)) != 0; ++draws)
        setId = DrawSetId();
    result.setId = platform::text::formatInt(setId);

    m_map.clear();
    // Only checked, active pupils are kept, and an address already in the map is not added twice.
    for (const PupilRow& pupil : m_input.pupils) {
        if (!pupil.checked || !pupil.active)
            continue;
        // Rows are told apart by their address, letter case ignored.
        const bool known = std::any_of(m_map.begin(), m_map.end(), [&](const auto& entry) {
            PupilRow row;
            row.address = entry.first;
            // Wrapped in a one-row list, a match on the entry's address is index 0.
            return FindPupilRow({row}, pupil.address) == 0;
        });
        if (!known)
            m_map.emplace_back(pupil.address, std::string());
    }
    if (m_map.empty()) {
        Box(sending_text::kNoPupils);
        result.outcome = SendOutcome::NoPupils;
        return result;
    }
    const auto checked = std::count_if(m_input.tasks.begin(), m_input.tasks.end(),
                                       [](const TaskListRow& row) { return row.checked; });
    if (checked == 0) {
        Box(sending_text::kNoTasks);
        result.outcome = SendOutcome::NoTasks;
        return result;
    }
    // The question is asked only when some checked row's data is exactly 1. DealSingleJobTasks
    // itself takes every checked row with bit 1 set.
    const auto single = std::count_if(m_input.tasks.begin(), m_input.tasks.end(),
                                      [](const TaskListRow& row) { return row.checked && row.data == 1; });
    if (single != 0) {
        // Yes gives all the tasks to everyone and No gives one each. Cancel, or any other answer,
        // stops the sending.
        const MessageAnswer answer = Box(sending_text::kSingleJobQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Yes) {
            DealSingleJobTasks(false);
        } else if (answer == MessageAnswer::No) {
            // The cast to long matches count_if's signed count. Fewer single tasks than pupils
            // means some pupils get the same task, so the teacher is asked.
            if (single < static_cast<long>(m_map.size()) &&
                Box(sending_text::FewerSingleTasksQuestion(), MessageButtons::YesNo) != MessageAnswer::Yes) {
                Box(sending_text::kCancelled);
                m_map.clear();
                // The result goes back with setId and setName filled but without the Sent outcome.
                return result;
            }
            DealSingleJobTasks(true);
        } else {
            Box(sending_text::kCancelled);
            m_map.clear();
            return result;
        }
    }
    if (!DealMultiJobTasks()) {
        m_map.clear();
        return result;
    }
    for (const auto& [address, tasks] : m_map)
        if (m_hooks.send)
            m_hooks.send(address, BuildTaskSetMessage(result.setName, setId, m_input.userName, tasks));
    Box(sending_text::kSent);
    result.outcome = SendOutcome::Sent;
    // The set is recorded only after sending. If writing the record fails, the erLoadFile text is
    // shown, recorded stays false and the outcome stays Sent.
    try {
        AppendTaskSetRecord(m_input.themesPath, result.setId, result.setName);
        result.recorded = true;
    } catch (const xml::Error&) {
        Box(FormatLangText("erLoadFile", m_input.themesPath));
    }
    // m_map is emptied on every return after it was filled, so no pupil's tasks carry over into
    // the next sending.
    m_map.clear();
    return result;
}

}  // namespace coursewright
