#include "formula/model/templates/fractions.h"

#include <cstdlib>

#include "formula/model/cursor_path.h"
#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
using namespace route;

// Rows: 1 numerator, 2 denominator.
constexpr TemplateTable kHorFracTable{
    .members = {RowPart<&CHorFracTemplate::Numerator>(1), RowPart<&CHorFracTemplate::Denominator>(2)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R1, Stop}, {U2, Stop}, {Stop}},
        .move = {
            {{L1}, {},     {U1}, {D2}},  // from 0
            {{},   {Stop}, {},   {D2}},  // out of the numerator
            {{},   {Stop}, {U1}, {}},    // out of the denominator
        },
    },
};

// The same rows read left to right, numerator then denominator.
constexpr TemplateTable kDiagFracTable{
    .members = kHorFracTable.members,
    .routes = {
        .arrive = kHorFracTable.routes.arrive,
        .move = {
            {{L2}, {},         {U1}, {D2}},        // from 0
            {{},   {R2, Stop}, {},   {D2, Stop}},  // out of the numerator
            {{L1}, {Stop},     {U1}, {}},          // out of the denominator
        },
    },
};

// Rows: 1 numerator, 2 denominator, 3 whole part (when present); the whole
// part, then the fraction part as in the horizontal fraction.
constexpr TemplateTable kMixedFracTable{
    .members = {RowPart<&CMixedFracTemplate::Numerator>(1), RowPart<&CMixedFracTemplate::Denominator>(2),
                RowPart<&CMixedFracTemplate::WholePart>(3)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R3, R1, Stop}, {U2, Stop}, {Stop}},
        .move = {
            {{L1}, {},         {U1}, {D2}},  // from 0
            {{L3}, {Stop},     {},   {D2}},  // out of the numerator
            {{L3}, {Stop},     {U1}, {}},    // out of the denominator
            {{},   {R1, Stop}, {U1}, {D2}},  // out of the whole part
        },
    },
};
}  // namespace

CHorFracTemplate::CHorFracTemplate()
    : CHorFracTemplate(TemplateType::HorFrac, kHorFracTable)
{
}

CHorFracTemplate::CHorFracTemplate(TemplateType type, const TemplateTable& table)
    : CTemplate(type, TemplateGroup::Fraction, table)
    , m_numerator(MakeRow<CArgRow>())
    , m_denominator(MakeRow<CArgRow>())
{
}

void CHorFracTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_numerator.get(), m_denominator.get()});
}

bool CHorFracTemplate::HitTest(CCursorPath& path, Point pt)
{
    if (!IsPointInside(pt)) {
        return false;
    }
    if (std::abs(pt.y - m_box.axisY) > 2 && (HitRow(path, 1, pt) || HitRow(path, 2, pt))) {
        return true;
    }
    path.Push(this);
    path.SetPos(0);
    return true;
}

CDiagFracTemplate::CDiagFracTemplate()
    : CHorFracTemplate(TemplateType::DiagFrac, kDiagFracTable)
{
}

bool CDiagFracTemplate::HitTest(CCursorPath& path, Point pt)
{
    return CTemplate::HitTest(path, pt);
}

CMixedFracTemplate::CMixedFracTemplate(bool mixed)
    : CTemplate(TemplateType::SimpleFrac, TemplateGroup::Fraction, kMixedFracTable)
    , m_numerator(MakeRow<CNumPartRow>())
    , m_denominator(MakeRow<CNumPartRow>())
{
    SetMixed(mixed);
}

void CMixedFracTemplate::SetMixed(bool mixed)
{
    if (mixed && !m_whole) {
        m_whole = MakeRow<CNumPartRow>(false);
    } else if (!mixed) {
        m_whole.reset();
    }
    SetType(mixed ? TemplateType::MixedFrac : TemplateType::SimpleFrac);
}

void CMixedFracTemplate::GetLexemText(std::string& out) const
{
    if (m_whole) {
        WriteTemplateText(out, GetTemplateName(TemplateType::MixedFrac),
                          {m_whole.get(), m_numerator.get(), m_denominator.get()});
    } else {
        WriteTemplateText(out, GetTemplateName(TemplateType::SimpleFrac), {m_numerator.get(), m_denominator.get()});
    }
}

void CMixedFracTemplate::Normalize(ParseContext& context)
{
    NormalizeRows(context, {m_whole.get(), m_numerator.get(), m_denominator.get()}, true);
}

}  // namespace formula
