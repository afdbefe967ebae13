#include "formula/model/templates/roots.h"

#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
using namespace route;

constexpr TemplateTable kSqrtTable{
    .members = {RowPart<&CSqrtTemplate::Radicand>(1)},
    .routes = ReadingOrder(1),
};

// Rows: 1 degree, 2 the radicand inside the square root part; degree, then
// radicand, the degree standing above.
constexpr TemplateTable kRootTable{
    .members = {RowPart<&CRootTemplate::Degree>(1), FixedPart<&CRootTemplate::Sqrt>(), InnerRow<&CRootTemplate::Radicand>(2)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R1, Stop}, {U2, Stop}, {D1, Stop}},
        .move = {
            {{L2}, {},         {U1}, {D2}},  // from 0
            {{},   {R2, Stop}, {},   {D2}},  // out of the degree
            {{L1}, {Stop},     {U1}, {}},    // out of the radicand
        },
    },
};
}  // namespace

CSqrtTemplate::CSqrtTemplate(TemplateType type)
    : CTemplate(type == TemplateType::SqrtCan ? TemplateType::SqrtCan : TemplateType::SqrRoot, TemplateGroup::Plain,
                kSqrtTable)
    , m_radicand(MakeRow<CArgRow>())
{
}

void CSqrtTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_radicand.get()});
}

CRootTemplate::CRootTemplate()
    : CTemplate(TemplateType::Root, TemplateGroup::Root, kRootTable)
    , m_degree(MakeRow<CIndexRow>())
    , m_sqrt(std::make_unique<CSqrtTemplate>(TemplateType::SqrRoot))
{
    m_sqrt->SetOwner(m_owner, this);
}

void CRootTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_degree.get(), m_sqrt->Radicand()});
}

int CRootTemplate::TextLevels(const CLexem& part) const
{
    return &part == m_sqrt.get() ? 0 : 1;
}

}  // namespace formula
