#include "formula/model/templates/lim.h"

#include "formula/model/chars.h"
#include "formula/model/sign_tables.h"
#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
using namespace route;

// Rows: 1 body, 2 variable, 3 arrow (never entered), 4 value; the cursor
// reads variable, value, body.
constexpr TemplateTable kLimTable{
    .members = {RowPart<&CLimTemplate::Body>(1), RowPart<&CLimTemplate::Variable>(2), FixedPart<&CLimTemplate::Arrow>(),
                RowPart<&CLimTemplate::Value>(4)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R2, Stop}, {U2, Stop}, {D1, Stop}},
        .move = {
            {{L1}, {},     {U1}, {D2}},  // from 0
            {{L4}, {Stop}, {},   {D2}},  // out of the body
            {{},   {R4},   {U1}, {}},    // out of the variable
            {},                          // the arrow: never entered
            {{L2}, {R1},   {U1}, {}},    // out of the value
        },
    },
};
}  // namespace

CLimTemplate::CLimTemplate()
    : CTemplate(TemplateType::Lim, TemplateGroup::Lim, kLimTable)
    , m_body(MakeRow<CBodyRow>(true, true))
    , m_variable(MakeRow<CIndexRow>())
    , m_arrow(MakeRow<CIndexRow>())
    , m_value(MakeRow<CIndexRow>())
{
    m_arrow->AddChild(std::make_unique<CRelationSign>(symbol::Arrow));
}

void CLimTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_body.get(), m_variable.get(), m_value.get()});
}

void CLimTemplate::Normalize(ParseContext& context)
{
    NormalizeRows(context, {m_body.get(), m_variable.get(), m_value.get()}, true);
}

}  // namespace formula
