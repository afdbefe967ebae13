/*
 * Gives single-template lexemes their shared behaviour, driven by a constant TemplateTable. The
 * table's members say how to read each part and which cursor row number it has, and its routes say
 * what the cursor does on arrival and on each move. PlaceCursor and MoveCursor pick a route and
 * FollowRoute tries its steps in order: each step either enters a row or stops on the template as
 * a whole at position 0. Text depth and height helpers add up the levels each template reports for
 * its parts. WriteTemplateText gives the common "@name$part...#" form.
 */
#include "formula/model/templates/template.h"

#include <algorithm>

#include "formula/model/cursor_path.h"
#include "formula/model/lexem_row.h"
#include "formula/model/parse_context.h"
#include "formula/model/templates/multi_row.h"

namespace formula {

// The empty table has no members and no rows to route through.
constinit const TemplateTable kNoRows{.routes = ReadingOrder(0)};

CTemplate::CTemplate(TemplateType type, TemplateGroup group, const TemplateTable& table)
    : CLexem(LexemKind::Template, type)
    , m_group(group)
    , m_table(&table)
{
}

int CTemplate::InsertInto(std::unique_ptr<CTemplate> tmpl, CLexemRow& row, int pos, CCursorPath& path)
{
    // The pointer is taken before the move hands ownership to the row.
    CTemplate* inserted = tmpl.get();
    const int at = row.InsertAfter(pos, std::move(tmpl));
    // On success, the cursor sits on the new template as a whole; on failure, the path is left
    // untouched.
    if (at >= 0) {
        path.Push(inserted);
        path.SetPos(0);
    }
    return at;
}

void CTemplate::SetSelected(bool selected)
{
    CLexem::SetSelected(selected);
    for (CLexem* part : Parts()) {
        part->SetSelected(selected);
    }
}

void CTemplate::Offset(int dx, int dy)
{
    CLexem::Offset(dx, dy);
    for (CLexem* part : Parts()) {
        part->Offset(dx, dy);
    }
}

void CTemplate::SetOwner(CDisplaySettings* owner, CLexem* parent)
{
    CLexem::SetOwner(owner, parent);
    for (CLexem* part : Parts()) {
        part->SetOwner(owner, this);
    }
}

PartList CTemplate::Parts() const
{
    PartList parts;
    for (const TemplateMember& member : m_table->members) {
        // Only members with a reader and the part flag take part in selection, offsets, ownership
        // and normalizing.
        if (member.read && member.part) {
            parts.Add(member.read(*this));
        }
    }
    return parts;
}

CLexemRow* CTemplate::CursorRow(int n) const
{
    if (n < 1) {
        return nullptr;
    }
    for (const TemplateMember& member : m_table->members) {
        // The first member with the asked row number wins; AsRow gives null when that member is
        // not a row.
        if (member.read && member.row == n) {
            return AsRow(member.read(*this));
        }
    }
    return nullptr;
}

int CTemplate::CursorRowCount() const
{
    int count = 0;
    for (const TemplateMember& member : m_table->members) {
        // This is the highest row number, not a member count. For example, rows numbered 1, 2 and
        // 4 give 4.
        count = std::max(count, static_cast<int>(member.row));
    }
    return count;
}

int CTemplate::TextLevels(const CLexem&) const
{
    return 1;
}

int TextDepth(const CLexem& lexem)
{
    int depth = 0;
    // Each template on the way up adds the levels it gives the part just below it. For example, a
    // line directly inside a system adds 1, while a line of the formula's root adds 0.
    for (const CLexem* part = &lexem; const CLexem* up = part->Parent(); part = up) {
        if (const CTemplate* holder = AsTemplate(up)) {
            depth += holder->TextLevels(*part);
        }
    }
    return depth;
}

int TextHeight(const CLexem& lexem)
{
    int height = 0;
    // A multi-row template is handled first because its lines are not in Parts().
    if (const auto* multi = dynamic_cast<const CMultiRowTemplate*>(&lexem)) {
        for (int i = 0; i < multi->GetRowCount(); ++i) {
            const CLexem& line = *multi->GetRow(i);
            height = std::max(height, multi->TextLevels(line) + TextHeight(line));
        }
    } else if (const CTemplate* tmpl = AsTemplate(&lexem)) {
        for (const CLexem* part : tmpl->Parts()) {
            height = std::max(height, tmpl->TextLevels(*part) + TextHeight(*part));
        }
    } else if (const CLexemRow* row = AsRow(&lexem)) {
        for (int i = 0; i < row->Count(); ++i) {
            height = std::max(height, TextHeight(*row->Child(i)));
        }
    }
    return height;
}

bool CTemplate::PlaceCursor(CCursorPath& path, Direction dir, Point pt)
{
    path.Push(this);
    // The depth is taken after the push, so depth - 1 below removes this template again on
    // failure.
    const int depth = path.Depth();
    if (FollowRoute(path, ArriveRoute(dir), pt)) {
        return true;
    }
    path.Truncate(depth - 1);
    return false;
}

bool CTemplate::MoveCursor(CCursorPath& path, Direction dir)
{
    const int from = path.GetPos();
    // Positions range from 0 (the whole) to the highest row number.
    if (from < 0 || from > CursorRowCount()) {
        return false;
    }
    return FollowRoute(path, MoveRoute(from, dir), {});
}

bool CTemplate::FollowRoute(CCursorPath& path, const CursorRoute& route, Point pt)
{
    const int depth = path.Depth();
    for (int i = 0; i < route.count; ++i) {
        const CursorStep& step = route.steps[static_cast<std::size_t>(i)];
        switch (step.kind) {
        // A missing or refusing row does not end the route; the next step is tried. So an enter
        // step followed by Stop falls back to the whole.
        case CursorStep::Kind::Enter: {
            CLexemRow* row = CursorRow(step.row);
            if (!row) {
                break;
            }
            path.SetPos(step.row);
            if (row->PlaceCursor(path, step.dir, pt)) {
                return true;
            }
            // The path is trimmed back to this template before the next step.
            path.Truncate(depth);
            break;
        }
        case CursorStep::Kind::Stop:
            path.SetPos(0);
            return true;
        }
    }
    // A route that runs out without entering or stopping leaves the move to the caller.
    return false;
}

namespace {
// The route of a table row for a direction; none for a move to a point.
const CursorRoute* RouteFor(const DirectionRoutes& routes, Direction dir)
{
    switch (dir) {
    case Direction::Left:
        return &routes.left;
    case Direction::Right:
        return &routes.right;
    case Direction::Up:
        return &routes.up;
    case Direction::Down:
        return &routes.down;
    case Direction::ToPoint:
        break;
    }
    return nullptr;
}
}  // namespace

CursorRoute CTemplate::ArriveRoute(Direction dir) const
{
    const CursorRoute* route = RouteFor(m_table->routes.arrive, dir);
    // A move to a point has no table route and stops on the whole.
    return route ? *route : CursorRoute{route::Stop};
}

CursorRoute CTemplate::MoveRoute(int from, Direction dir) const
{
    // A position outside the table gives an empty route, so FollowRoute returns false.
    if (from < 0 || from > kMaxTemplateRows) {
        return {};
    }
    const CursorRoute* route = RouteFor(m_table->routes.move[from], dir);
    return route ? *route : CursorRoute{};
}

bool CTemplate::HitRow(CCursorPath& path, int n, Point pt)
{
    CLexemRow* row = CursorRow(n);
    if (!row || !row->IsPointInside(pt)) {
        return false;
    }
    path.Push(this);
    path.SetPos(n);
    const int depth = path.Depth();
    if (row->HitTest(path, pt)) {
        return true;
    }
    // depth - 1 pops this template, which was pushed above.
    path.Truncate(depth - 1);
    return false;
}

bool CTemplate::HitTest(CCursorPath& path, Point pt)
{
    if (!IsPointInside(pt)) {
        return false;
    }
    // Higher row numbers are tried first. A point inside the template but on no row still
    // succeeds, with the cursor on the whole.
    for (int n = CursorRowCount(); n >= 1; --n) {
        if (HitRow(path, n, pt)) {
            return true;
        }
    }
    path.Push(this);
    path.SetPos(0);
    return true;
}

void CTemplate::Normalize(ParseContext& context)
{
    for (CLexem* part : Parts()) {
        part->Normalize(context);
        if (context.invalid) {
            return;
        }
    }
}

void CTemplate::NormalizeRows(ParseContext& context, std::initializer_list<CLexemRow*> rows, bool requireFilled)
{
    for (CLexemRow* row : rows) {
        if (!row) {
            continue;
        }
        // With requireFilled, the first empty row marks the context invalid and stops.
        if (requireFilled && row->IsEmpty()) {
            context.invalid = true;
            return;
        }
        row->Normalize(context);
        if (context.invalid) {
            return;
        }
    }
}

void WriteTemplateText(std::string& out, std::string_view name, std::initializer_list<const CLexem*> parts)
{
    out += '@';
    out += name;
    for (const CLexem* part : parts) {
        out += '$';
        // A null part still writes its '$', giving an empty field. With name "lim" and parts b, x
        // and v, the text is "@lim$b$x$v#".
        if (part) {
            part->GetLexemText(out);
        }
    }
    out += '#';
}

}  // namespace formula
