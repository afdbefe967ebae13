/*
 * Keeps a multi-row template's lines in an owning vector and gives each line the owner and this
 * template as its parent. It handles adding, inserting, moving out and deleting lines, writes text
 * and moves the cursor between lines. Its route table has no members, so its cursor logic replaces
 * the table-driven routes of CTemplate. Cursor position n stands for line n-1, and position 0
 * stands for the template as a whole. The system and union subclass changes only the text form,
 * and the aggregate turns off the whole-stop and writes plain lines.
 */
#include "formula/model/templates/multi_row.h"

#include <algorithm>

#include "formula/model/cursor_path.h"
#include "formula/model/parse_context.h"

namespace formula {

CMultiRowTemplate::CMultiRowTemplate()
    : CMultiRowTemplate(TemplateType::None)
{
}

CMultiRowTemplate::CMultiRowTemplate(TemplateType type)
    : CTemplate(type, TemplateGroup::MultiRow, kNoRows)
{
}

CMultiRowTemplate::~CMultiRowTemplate() = default;

CLineRow* CMultiRowTemplate::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount()) {
        return nullptr;
    }
    return m_lines[static_cast<std::size_t>(index)].get();
}

int CMultiRowTemplate::IndexOfRow(const CLexem* line) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].get() == line) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CLexemRow* CMultiRowTemplate::CursorRow(int n) const
{
    // Position 0 (the whole) gives GetRow(-1), which is null.
    return GetRow(n - 1);
}

CLineRow* CMultiRowTemplate::AddRow(std::unique_ptr<CLineRow> line, bool atTail)
{
    // The pointer is taken before the move empties the argument.
    CLineRow* added = line.get();
    line->SetOwner(m_owner, this);
    if (atTail) {
        m_lines.push_back(std::move(line));
    } else {
        m_lines.insert(m_lines.begin(), std::move(line));
    }
    return added;
}

CLineRow* CMultiRowTemplate::InsertNewRow(CLineRow* at, bool before)
{
    auto line = std::make_unique<CLineRow>();
    line->SetOwner(m_owner, this);
    CLineRow* added = line.get();
    const int index = IndexOfRow(at);
    int where = 0;
    // A null or foreign line gives no index; the head or the tail is used instead. For example,
    // with at as index 2 and before false, the new line lands at index 3.
    if (index < 0) {
        where = before ? 0 : GetRowCount();
    } else {
        where = before ? index : index + 1;
    }
    m_lines.insert(m_lines.begin() + where, std::move(line));
    return added;
}

void CMultiRowTemplate::InsertRows(std::vector<std::unique_ptr<CLineRow>>&& lines, int afterIndex)
{
    // The clamp maps -1 to the head and any index past the end to the tail. The where++ keeps the
    // moved lines in their given order.
    int where = std::clamp(afterIndex + 1, 0, GetRowCount());
    for (auto& line : lines) {
        line->SetOwner(m_owner, this);
        m_lines.insert(m_lines.begin() + where++, std::move(line));
    }
    // The moved-from null pointers are dropped so the caller's vector holds no dead entries.
    lines.clear();
}

void CMultiRowTemplate::RemoveRow(CLineRow* line, int& code)
{
    code = remove_code::Done;
    const int index = IndexOfRow(line);
    if (index < 0) {
        code = remove_code::NoPosition;
        return;
    }
    // The last line is never erased here; the caller learns from the code that it should remove
    // the template itself.
    if (GetRowCount() < 2) {
        code = remove_code::TemplateEmptied;
        return;
    }
    m_lines.erase(m_lines.begin() + index);
}

int CMultiRowTemplate::DeleteRow(int index, bool backward)
{
    CLineRow* line = GetRow(index);
    if (!line) {
        return -1;
    }
    if (GetRowCount() < 2) {
        // With one line, the line is emptied from its end and kept, so the template keeps at least
        // one line.
        while (!line->IsEmpty()) {
            int code = 0;
            line->CLexemRow::RemoveChild(line->LastPos(), true, code);
        }
        return index;
    }
    m_lines.erase(m_lines.begin() + index);
    // The backward case gives -1 when index 0 was deleted.
    if (backward) {
        return index - 1;
    }
    // After the erase, the following line sits at the same index. For example, deleting index 2 of
    // 3 lines leaves 2 lines, so the result is -1.
    return index < GetRowCount() ? index : -1;
}

void CMultiRowTemplate::DeleteRows(int from, int to)
{
    from = std::max(from, 0);
    // Both ends are clamped into range. For example, from -3 to 10 on 4 lines erases indexes 0 to
    // 3 and then adds one empty line.
    to = std::min(to, GetRowCount() - 1);
    if (from > to) {
        return;
    }
    m_lines.erase(m_lines.begin() + from, m_lines.begin() + to + 1);
    if (m_lines.empty()) {
        InsertNewRow(nullptr, false);
    }
}

void CMultiRowTemplate::DetachRows(int from, int to, std::vector<std::unique_ptr<CLineRow>>& out)
{
    from = std::max(from, 0);
    to = std::min(to, GetRowCount() - 1);
    if (from > to) {
        return;
    }
    // Unlike DeleteRows, this can leave the template with no lines.
    for (int i = from; i <= to; ++i) {
        out.push_back(std::move(m_lines[static_cast<std::size_t>(i)]));
    }
    m_lines.erase(m_lines.begin() + from, m_lines.begin() + to + 1);
}

void CMultiRowTemplate::Reset()
{
    if (m_lines.empty()) {
        return;
    }
    // The first line object is kept, so pointers to it stay valid.
    m_lines.erase(m_lines.begin() + 1, m_lines.end());
    m_lines.front()->RemoveAll();
}

void CMultiRowTemplate::AddLexem(std::unique_ptr<CLexem> lexem, bool newLine)
{
    if (m_lines.empty() || newLine) {
        InsertNewRow(nullptr, false);
    }
    m_lines.back()->AddChild(std::move(lexem));
}

int CMultiRowTemplate::TextLevels(const CLexem&) const
{
    // Only a system or union adds a text level for its lines.
    return Type() == TemplateType::System || Type() == TemplateType::Union ? 1 : 0;
}

void CMultiRowTemplate::GetLexemText(std::string& out) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            out += "@#";
        }
        m_lines[i]->GetLexemText(out);
    }
}

void CMultiRowTemplate::SetSelected(bool selected)
{
    // The lines are not table members, so the base CTemplate loop over Parts() would not reach
    // them. Each of these three methods walks m_lines directly.
    CLexem::SetSelected(selected);
    for (auto& line : m_lines) {
        line->SetSelected(selected);
    }
}

void CMultiRowTemplate::Offset(int dx, int dy)
{
    CLexem::Offset(dx, dy);
    for (auto& line : m_lines) {
        line->Offset(dx, dy);
    }
}

void CMultiRowTemplate::SetOwner(CDisplaySettings* owner, CLexem* parent)
{
    CLexem::SetOwner(owner, parent);
    for (auto& line : m_lines) {
        line->SetOwner(owner, this);
    }
}

int CMultiRowTemplate::WidestRow() const
{
    int widest = 0;
    for (int i = 1; i < GetRowCount(); ++i) {
        // The strict comparison keeps the first of equal widths.
        if (GetRow(i)->GetBox().width > GetRow(widest)->GetBox().width) {
            widest = i;
        }
    }
    return widest;
}

bool CMultiRowTemplate::EnterRow(CCursorPath& path, int index, Direction dir, Point pt)
{
    CLineRow* line = GetRow(index);
    if (!line) {
        return false;
    }
    const int depth = path.Depth();
    // Cursor positions count lines from 1.
    path.SetPos(index + 1);
    if (line->PlaceCursor(path, dir, pt)) {
        return true;
    }
    // A refusing line is cut back off the path, leaving this template on top.
    path.Truncate(depth);
    return false;
}

bool CMultiRowTemplate::PlaceCursor(CCursorPath& path, Direction dir, Point pt)
{
    // With no lines, nothing is pushed and the caller tries elsewhere.
    if (m_lines.empty()) {
        return false;
    }
    path.Push(this);
    path.SetPos(0);
    // Arriving from the right or at a point stops on the whole while the whole-stop flag is set.
    if ((dir == Direction::Left || dir == Direction::ToPoint) && m_wholeStop) {
        return true;
    }
    if (!EnterRow(path, WidestRow(), dir, pt)) {
        // If the widest line refuses, the cursor still stops on the whole, so this returns true
        // whenever a line exists.
        path.SetPos(0);
    }
    return true;
}

// Leaving the last line to the right stops at the template as a whole (where
// the whole-stop flag is set), so the caret never skips the place after it.
bool CMultiRowTemplate::MoveCursor(CCursorPath& path, Direction dir)
{
    const int pos = path.GetPos();
    const int count = GetRowCount();
    if (count == 0 || pos < 0 || pos > count) {
        return false;
    }
    // From the whole, Left enters the widest line, Up the first, Down the last; Right and ToPoint
    // leave the template.
    if (pos == 0) {
        switch (dir) {
        case Direction::Left:
            return EnterRow(path, WidestRow(), Direction::Left, {});
        case Direction::Up:
            return EnterRow(path, 0, Direction::Up, {});
        case Direction::Down:
            return EnterRow(path, count - 1, Direction::Down, {});
        case Direction::Right:
        case Direction::ToPoint:
            return false;
        }
        return false;
    }
    const int line = pos - 1;
    switch (dir) {
    case Direction::Left:
        // Left from the first line returns false, so the caller moves past the template.
        return line > 0 && EnterRow(path, line - 1, Direction::Left, {});
    case Direction::Right:
        if (line + 1 < count) {
            return EnterRow(path, line + 1, Direction::Right, {});
        }
        if (m_wholeStop) {
            path.SetPos(0);
            return true;
        }
        return false;
    case Direction::Up:
        return EnterRow(path, (line + count - 1) % count, Direction::Up, {});
    case Direction::Down:
        return EnterRow(path, (line + 1) % count, Direction::Down, {});
    case Direction::ToPoint:
        return false;
    }
    return false;
}

bool CMultiRowTemplate::HitTest(CCursorPath& path, Point pt)
{
    if (!IsPointInside(pt)) {
        return false;
    }
    // Later lines are tried first.
    for (int n = GetRowCount(); n >= 1; --n) {
        if (HitRow(path, n, pt)) {
            return true;
        }
    }
    // A point inside but on no line falls back to PlaceCursor. That returns true with the cursor
    // on the whole or in the widest line.
    return PlaceCursor(path, Direction::ToPoint, pt);
}

void CMultiRowTemplate::Normalize(ParseContext& context)
{
    for (auto& line : m_lines) {
        line->Normalize(context);
        // Stops at the first line that marks the context invalid.
        if (context.invalid) {
            return;
        }
    }
}

CSystemTemplate::CSystemTemplate(bool isUnion, bool empty)
    : CSystemTemplate(isUnion ? TemplateType::Union : TemplateType::System)
{
    if (!empty) {
        InsertNewRow(nullptr, false);
        InsertNewRow(nullptr, false);
    }
}

CSystemTemplate::CSystemTemplate(TemplateType type)
    : CMultiRowTemplate(type)
{
}

void CSystemTemplate::GetLexemText(std::string& out) const
{
    // For lines a and b this writes "@system$a$b#".
    out += IsUnion() ? "@union$" : "@system$";
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) {
            out += '$';
        }
        m_lines[i]->GetLexemText(out);
    }
    out += '#';
}

CAggregateTemplate::CAggregateTemplate()
    : CSystemTemplate(TemplateType::Aggregate)
{
    // The aggregate's cursor never stops on the formula's root as a whole.
    m_wholeStop = false;
}

void CAggregateTemplate::GetLexemText(std::string& out) const
{
    // The plain "@#" join of the base class is used in place of the system form.
    CMultiRowTemplate::GetLexemText(out);
}

}  // namespace formula
