/*
 * Implements the index family: a base row that always exists, plus upper and lower rows that are
 * created or deleted on demand. For the plain index template, UpdateType keeps the type in step
 * with which rows exist; the subclasses pass false and keep a fixed type. The Move methods hand
 * rows to another index template, re-point their owner, and update the types of both templates.
 * The index function writes itself as index wrappers around function text, and TextLevels reports
 * how deep each row sits in that text.
 */
#include "formula/model/templates/index.h"

#include "formula/model/numbers.h"
#include "formula/model/templates/functions.h"
#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
using namespace route;

// Rows: 1 upper index, 2 lower index, 3 base; the base, then the indexes.
// Without any index the base takes the indexes' place, so the caret never
// skips the place after the template.
constexpr TemplateTable kIndexTable{
    .members = {RowPart<&CIndexTemplate::Upper>(1), RowPart<&CIndexTemplate::Lower>(2), RowPart<&CIndexTemplate::Base>(3)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R3, Stop}, {U2, U1, Stop}, {D1, D2, Stop}},
        .move = {
            {{L1, L2, L3}, {},             {U1},       {D2}},        // from 0
            {{L3},         {Stop},         {},         {D2, Stop}},  // out of the upper index
            {{L3},         {Stop},         {U1, Stop}, {}},          // out of the lower index
            {{},           {R1, R2, Stop}, {U1},       {D2}},        // out of the base
        },
    },
};
}  // namespace

CIndexTemplate::CIndexTemplate()
    : CIndexTemplate(TemplateType::Index, TemplateGroup::Index, true)
{
}

// typeFollowsRows is false for subclasses whose type must not change when rows are added or
// removed.
CIndexTemplate::CIndexTemplate(TemplateType type, TemplateGroup group, bool typeFollowsRows)
    : CTemplate(type, group, kIndexTable)
    , m_base(MakeRow<CBodyRow>(true, true))
    , m_typeFollowsRows(typeFollowsRows)
{
}

// Virtual so that the progression member gets a CArgRow as its lower row. Subclass constructors
// call SetLower in their own bodies, so the override is reached.
std::unique_ptr<CLexemRow> CIndexTemplate::MakeLowerRow()
{
    return MakeRow<CLowerIndexRow>();
}

void CIndexTemplate::UpdateType()
{
    if (!m_typeFollowsRows) {
        return;
    }
    // For example, an upper row alone gives IndexUp, and removing it then gives Index.
    if (m_upper && m_lower) {
        SetType(TemplateType::IndexUpDn);
    } else if (m_upper) {
        SetType(TemplateType::IndexUp);
    } else if (m_lower) {
        SetType(TemplateType::IndexDn);
    } else {
        SetType(TemplateType::Index);
    }
}

void CIndexTemplate::SetLower(bool on)
{
    // Turning a row on when it already exists keeps the row and its content.
    if (on && !m_lower) {
        m_lower = MakeLowerRow();
    } else if (!on) {
        m_lower.reset();
    }
    UpdateType();
}

void CIndexTemplate::SetUpper(bool on)
{
    if (on && !m_upper) {
        m_upper = MakeRow<CIndexRow>();
    } else if (!on) {
        m_upper.reset();
    }
    UpdateType();
}

void CIndexTemplate::MoveAllTo(CIndexTemplate& other)
{
    // The other template's base is destroyed and replaced. This template gets a fresh empty base,
    // so Base() never returns null.
    other.m_base = std::move(m_base);
    other.m_base->SetOwner(other.m_owner, &other);
    m_base = MakeRow<CBodyRow>(true, true);
    MoveIndicesTo(other);
}

void CIndexTemplate::MoveUpperTo(CIndexTemplate& other)
{
    // If this template has no upper row, the other template loses its own upper row, because it
    // receives null.
    other.m_upper = std::move(m_upper);
    if (other.m_upper) {
        other.m_upper->SetOwner(other.m_owner, &other);
    }
    // Both types are updated, because both templates' rows have changed.
    UpdateType();
    other.UpdateType();
}

void CIndexTemplate::MoveLowerTo(CIndexTemplate& other)
{
    other.m_lower = std::move(m_lower);
    if (other.m_lower) {
        other.m_lower->SetOwner(other.m_owner, &other);
    }
    UpdateType();
    other.UpdateType();
}

void CIndexTemplate::MoveIndicesTo(CIndexTemplate& other)
{
    MoveUpperTo(other);
    MoveLowerTo(other);
}

void CIndexTemplate::GetLexemText(std::string& out) const
{
    // With both rows the order is base, upper, lower.
    if (m_upper && m_lower) {
        WriteTemplateText(out, GetTemplateName(TemplateType::IndexUpDn), {m_base.get(), m_upper.get(), m_lower.get()});
    } else if (m_upper) {
        WriteTemplateText(out, GetTemplateName(TemplateType::IndexUp), {m_base.get(), m_upper.get()});
    } else if (m_lower) {
        WriteTemplateText(out, GetTemplateName(TemplateType::IndexDn), {m_base.get(), m_lower.get()});
    } else {
        // No index row: "@index$base$$#" reads back as this shape.
        WriteTemplateText(out, "index", {m_base.get(), nullptr, nullptr});
    }
}

void CIndexTemplate::Normalize(ParseContext& context)
{
    NormalizeRows(context, {m_base.get(), m_upper.get(), m_lower.get()}, true);
}

// The type is fixed as IndexFunc, and the base row serves as the function's argument.
CIndexFuncTemplate::CIndexFuncTemplate(int funcId)
    : CIndexTemplate(TemplateType::IndexFunc, TemplateGroup::Function, false)
    , m_funcId(funcId)
{
    m_base->SetAlwaysBracketed(true);
}

// With both indexes the upper row is at level 1, the lower at 2 and the argument at 3. With only a
// lower row, the lower is at 1 and the argument at 2.
int CIndexFuncTemplate::TextLevels(const CLexem& part) const
{
    const int upper = m_upper ? 1 : 0;
    if (&part == m_upper.get()) {
        return 1;
    }
    if (&part == m_lower.get()) {
        return upper + 1;
    }
    return upper + (m_lower ? 1 : 0) + 1;
}

void CIndexFuncTemplate::GetLexemText(std::string& out) const
{
    // The upper wrapper opens first, so it closes last. With both rows this gives
    // "@index_up$@index_dn$@func$name$", the argument, "#$", the lower text, "#$", the upper text
    // and "#".
    if (m_upper) {
        out += "@index_up$";
    }
    if (m_lower) {
        out += "@index_dn$";
    }
    out += "@func$";
    out += GetFuncName(m_funcId);
    out += '$';
    m_base->GetLexemText(out);
    out += '#';
    if (m_lower) {
        out += '$';
        m_lower->GetLexemText(out);
        out += '#';
    }
    if (m_upper) {
        out += '$';
        m_upper->GetLexemText(out);
        out += '#';
    }
}

CSubSupTemplate::CSubSupTemplate()
    : CSubSupTemplate(TemplateType::SubSup)
{
}

CSubSupTemplate::CSubSupTemplate(TemplateType type)
    : CIndexTemplate(type, TemplateGroup::Index, false)
{
    // Both rows exist from creation, and UpdateType leaves the fixed type as it is.
    SetUpper(true);
    SetLower(true);
}

void CSubSupTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_base.get(), m_upper.get(), m_lower.get()});
}

// Differs from the sub-superscript only in the type it passes.
CIntegrationLimitTemplate::CIntegrationLimitTemplate()
    : CSubSupTemplate(TemplateType::IntegrationLimit)
{
}

CProgMemTemplate::CProgMemTemplate()
    : CIndexTemplate(TemplateType::ProgMem, TemplateGroup::Index, false)
{
    // Calls SetLower in the derived body, so MakeLowerRow reaches the CArgRow override.
    SetLower(true);
}

std::unique_ptr<CLexemRow> CProgMemTemplate::MakeLowerRow()
{
    return MakeRow<CArgRow>(true, false, true);
}

void CProgMemTemplate::GetLexemText(std::string& out) const
{
    // Only the base and the lower row are written; an upper row is never written.
    WriteTemplateText(out, GetTemplateName(Type()), {m_base.get(), m_lower.get()});
}

}  // namespace formula

