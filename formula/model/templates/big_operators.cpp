/*
 * Builds the big-operator templates: a shared base owns an always-present body row and two
 * optional limit rows, and hands a table of those rows and the caret's moves between them to
 * CTemplate. The integral and the summation subclasses choose the template type, decide whether
 * the limits exist, and write the rows to the lexem text in their own order. Limits are added or
 * removed only through SetLimits, so a row that is kept keeps its contents.
 */
#include "formula/model/templates/big_operators.h"

#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
using namespace route;

// Rows: 1 upper limit, 2 lower limit, 3 body; the limits' column first,
// then the body.
constexpr TemplateTable kBigOperatorTable{
    .members = {RowPart<&CBigOperatorTemplate::UpperLimit>(1), RowPart<&CBigOperatorTemplate::LowerLimit>(2),
                RowPart<&CBigOperatorTemplate::Body>(3)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R1, R3, Stop}, {U2, U3, Stop}, {D1, D3, Stop}},
        .move = {
            {{L3},     {},     {U1},     {D2}},      // from 0
            {{},       {R3},   {},       {D2, D3}},  // out of the upper limit
            {{},       {R3},   {U1, U3}, {}},        // out of the lower limit
            {{L1, L2}, {Stop}, {U1},     {D2}},      // out of the body
        },
    },
};
}  // namespace

// The body row is created before SetLimits runs, so every instance has a body whether or not it
// has limits.
CBigOperatorTemplate::CBigOperatorTemplate(TemplateType type, bool withLimits)
    : CTemplate(type, TemplateGroup::BigOperator, kBigOperatorTable)
    , m_body(MakeRow<CBodyRow>())
{
    SetLimits(withLimits);
}

// Only missing rows are created, so switching limits on again keeps any limit already typed;
// switching them off deletes both rows together, so the two limits are either both present or both
// absent.
void CBigOperatorTemplate::SetLimits(bool on)
{
    if (on) {
        if (!m_upper) {
            m_upper = MakeRow<CIndexRow>();
        }
        if (!m_lower) {
            m_lower = MakeRow<CIndexRow>();
        }
    } else {
        m_upper.reset();
        m_lower.reset();
    }
}

// Absent limits go in as null pointers, so the same call serves templates with and without limits.
void CBigOperatorTemplate::Normalize(ParseContext& context)
{
    NormalizeRows(context, {m_body.get(), m_upper.get(), m_lower.get()}, true);
}

CIntegralTemplate::CIntegralTemplate(bool definite)
    : CBigOperatorTemplate(definite ? TemplateType::Integral : TemplateType::IntegralUndef, definite)
{
}

// The rows change before the type, and IsDefinite reads the type; afterwards the type and the
// presence of limits agree. Turning definite on adds empty limit rows.
void CIntegralTemplate::SetDefinite(bool definite)
{
    SetLimits(definite);
    SetType(definite ? TemplateType::Integral : TemplateType::IntegralUndef);
}

// The definite form writes the lower limit before the upper one; Summa writes the upper limit
// first. The definite branch expects both limit rows, which the constructor and SetDefinite always
// create together with the Integral type.
void CIntegralTemplate::GetLexemText(std::string& out) const
{
    if (IsDefinite()) {
        WriteTemplateText(out, GetTemplateName(TemplateType::Integral), {m_body.get(), m_lower.get(), m_upper.get()});
    } else {
        WriteTemplateText(out, GetTemplateName(TemplateType::IntegralUndef), {m_body.get()});
    }
}

CSummaTemplate::CSummaTemplate()
    : CBigOperatorTemplate(TemplateType::Summa, true)
{
}

// Rows go out as body, upper, lower, unlike the integral's body, lower, upper.
void CSummaTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_body.get(), m_upper.get(), m_lower.get()});
}

}  // namespace formula
