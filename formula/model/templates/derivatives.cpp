#include "formula/model/templates/derivatives.h"

#include "formula/model/chars.h"

namespace formula {
namespace {
using namespace route;

// Rows: 1 prime row (never entered), 3 body.
constexpr TemplateTable kDerivTable{
    .members = {FixedPart<&CDerivTemplate::PrimeRow>(), RowPart<&CDerivTemplate::Body>(3)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R3, Stop}, {U3, Stop}, {D3, Stop}},
        .move = {
            {{L3}, {},     {U3}, {}},  // from 0
            {{},   {Stop}, {},   {}},  // rows 1 and 2: never entered
            {{},   {Stop}, {},   {}},
            {{},   {Stop}, {},   {}},  // out of the body
        },
    },
};

// Rows: 1 order, 3 body; the body, then the order as an upper index.
constexpr TemplateTable kNDerivTable{
    .members = {RowPart<&CNDerivTemplate::Order>(1), RowPart<&CDerivTemplate::Body>(3)},
    .routes = {
        .arrive = kDerivTable.routes.arrive,
        .move = {
            {{L1, L3}, {},         {U1}, {D3}},  // from 0
            {{L3},     {Stop},     {},   {D3}},  // out of the order
            {},                                  // row 2: none
            {{},       {R1, Stop}, {U1}, {}},    // out of the body
        },
    },
};
}  // namespace

CDerivTemplate::CDerivTemplate()
    : CDerivTemplate(TemplateGroup::Derivative, kDerivTable)
{
}

CDerivTemplate::CDerivTemplate(TemplateGroup group, const TemplateTable& table)
    : CTemplate(TemplateType::Deriv, group, table)
    , m_body(MakeRow<CBodyRow>(true, true))
{
    SetPrime(true);
}

void CDerivTemplate::SetPrime(bool on)
{
    if (on && !m_prime) {
        m_prime = MakeRow<CIndexRow>();
        m_prime->AddChild(std::make_unique<CCharLexem>('\''));
    } else if (!on) {
        m_prime.reset();
    }
}

void CDerivTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, "deriv", {m_body.get()});
}

void CDerivTemplate::Normalize(ParseContext& context)
{
    NormalizeRows(context, {m_body.get()}, true);
    if (Group() == TemplateGroup::NDerivative) {
        NormalizeRows(context, {m_prime.get()}, false);
    }
}

CNDerivTemplate::CNDerivTemplate()
    : CDerivTemplate(TemplateGroup::NDerivative, kNDerivTable)
{
    m_prime->RemoveAll();
    m_prime->SetAlwaysBracketed(true);
}

void CNDerivTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, "deriv", {m_body.get(), m_prime.get()});
}

}  // namespace formula
