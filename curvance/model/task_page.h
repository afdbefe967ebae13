#pragma once
// A task page as Curvance receives it (the whole page document, `location`
// on its root) and the document it hands back. A page is a TASK element:
//
//   <TASK id=".." type="graph" title=".." num="..">
//     <CONDITION><TEXT>the condition</TEXT></CONDITION>
//     <GRAPH><gr:task ...>given constructions</gr:task></GRAPH>
//   </TASK>
//
// or, for a number-axis task, AXIS holding the axis control's `na:task`.
// The controls' element texts are carried as they stand; the page around
// them (its attributes, `location` included) is kept whole on saving.
//
// A page Curvance saved for a pupil carries `given="N"` on its TASK: the
// first N constructions (or marks) of the control are the task's, the rest
// the pupil's own. A page without it (every page of the libraries) gives
// all its constructions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

namespace curvance {

enum class TaskKind { Graph, Axis };

// The kind a copy-data code opens: 4 a graph task, 5 a number-axis task.
std::optional<TaskKind> KindForCode(std::uint32_t code);
// "GRAPH" or "AXIS": the page element that holds the control's text.
const char* ControlElementName(TaskKind kind);

class CTaskPage {
public:
    // Reads a received page. None when the text is not XML, its document
    // element is not TASK, or the TASK holds no element of the kind's name.
    static std::optional<CTaskPage> Read(std::string_view text, TaskKind kind);
    // The page of a construction begun without a task: a TASK with the
    // title, an empty condition and an empty control element.
    static CTaskPage New(TaskKind kind, std::string_view title);

    TaskKind Kind() const { return m_kind; }
    const std::string& Title() const { return m_title; }
    // The condition's text, white space runs folded to one blank.
    const std::string& Condition() const { return m_condition; }
    // The control's given text (the first element inside GRAPH or AXIS);
    // empty when the page gives nothing.
    const std::string& ControlText() const { return m_controlText; }
    // The page's `location`; empty when it has none.
    const std::string& Location() const { return m_location; }
    // The TASK's `given`: how many leading constructions the task gave.
    // None when the page has no such record or it is no whole number
    // (negative, empty, other text): then every construction is given.
    std::optional<std::size_t> GivenRecord() const { return m_given; }

    // The page document (with its XML declaration) whose GRAPH or AXIS now
    // holds `built`, the control's text of what the pupil made, and whose
    // TASK records `given` (none: the record is left out, every
    // construction of `built` given). None when `built` is not one
    // well-formed element.
    std::optional<std::string> DocumentWith(std::string_view built,
                                             std::optional<std::size_t> given = std::nullopt) const;

private:
    CTaskPage() = default;

    TaskKind m_kind = TaskKind::Graph;
    std::string m_page;  // the page as received, read again on saving
    std::string m_title;
    std::string m_condition;
    std::string m_controlText;
    std::string m_location;
    std::optional<std::size_t> m_given;
};

// How many of a control's `count` leading constructions are given: the
// page's record, at most `count`; all of them without a record.
std::size_t GivenAmong(std::optional<std::size_t> record, std::size_t count);

// The file name a task kept in the user's folder gets: the prefix, the
// date and time, ".xml"; characters a file name cannot hold become "_".
std::string KeptTaskFileName(std::string_view prefix, const QDateTime& when);

}  // namespace curvance
