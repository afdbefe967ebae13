/*
 * Defines the bracket templates: plain brackets with one content row, a range in persistent figure
 * brackets, and an interval with one row per end. Each constructor gives CTemplate a type, a group
 * and a table of rows and cursor routes. The range reuses the bracket row and checks in Normalize
 * that the row is a ";"-separated list of numbers. The interval keeps its left end in the
 * inherited content row and adds a row and a bracket kind for the right end.
 */
#include "formula/model/templates/brackets.h"

#include "formula/model/parse_context.h"
#include "formula/model/templates/template_kinds.h"

namespace formula {
namespace {
// Only round brackets use the persistence flag: (Round, true) gives BrPersistRound, while (Square,
// true) gives BrSquare. None falls through to TemplateType::None.
TemplateType BracketType(BracketKind kind, bool persistent)
{
    switch (kind) {
    case BracketKind::Round:
        return persistent ? TemplateType::BrPersistRound : TemplateType::BrRound;
    case BracketKind::Square:
        return TemplateType::BrSquare;
    case BracketKind::Figure:
        return TemplateType::BrFigure;
    case BracketKind::Abs:
        return TemplateType::BrAbs;
    case BracketKind::None:
        break;
    }
    return TemplateType::None;
}

constexpr TemplateTable kBracketsTable{
    .members = {RowPart<&CBracketsTemplate::Content>(1)},
    .routes = ReadingOrder(1),
};

// Rows: 1 left end, 2 right end.
constexpr TemplateTable kIntervalTable{
    .members = {RowPart<&CIntervalTemplate::LeftEnd>(1), RowPart<&CIntervalTemplate::RightEnd>(2)},
    .routes = ReadingOrder(2),
};
}  // namespace

CBracketsTemplate::CBracketsTemplate(BracketKind kind, bool persistent)
    : CBracketsTemplate(BracketType(kind, persistent), TemplateGroup::Brackets, kind, persistent, kBracketsTable)
{
}

// Lets the interval pass its own type, group and two-row table while keeping m_content as its
// first row.
CBracketsTemplate::CBracketsTemplate(TemplateType type, TemplateGroup group, BracketKind kind, bool persistent,
                                     const TemplateTable& table)
    : CTemplate(type, group, table)
    , m_bracketKind(kind)
    , m_persistent(persistent)
    , m_content(MakeRow<CArgRow>())
{
}

void CBracketsTemplate::GetLexemText(std::string& out) const
{
    WriteTemplateText(out, GetTemplateName(Type()), {m_content.get()});
}

// Persistence does not change the type here, because BracketType ignores it for figure brackets;
// only m_persistent records it.
CRangeTemplate::CRangeTemplate()
    : CBracketsTemplate(BracketKind::Figure, true)
{
}

namespace {
// A number is a row of type RealNum, or a mixed or simple fraction template; a null child fails.
bool IsRangeNumber(const CLexem* lexem)
{
    if (!lexem) {
        return false;
    }
    if (lexem->IsRow()) {
        return lexem->Type() == TemplateType::RealNum;
    }
    return lexem->Type() == TemplateType::MixedFrac || lexem->Type() == TemplateType::SimpleFrac;
}

// Requires both a character lexem and the Character kind before the character is compared.
bool IsChar(const CLexem* lexem, char ch)
{
    const CCharLexem* character = AsCharLexem(lexem);
    return character && lexem->Kind() == LexemKind::Character && character->Char() == ch;
}
}  // namespace

// Runs only after the base normalization succeeds, then scans the row in the pattern [-]number,
// then either the end or ";" and repeat. For example "-1;2" skips '-', accepts 1, accepts ';',
// accepts 2 and ends valid.
void CRangeTemplate::Normalize(ParseContext& context)
{
    CBracketsTemplate::Normalize(context);
    if (context.invalid) {
        return;
    }
    const CArgRow& row = *m_content;
    int pos = row.FirstPos();
    while (true) {
        if (IsChar(row.Child(pos), '-')) {
            ++pos;
        }
        if (!IsRangeNumber(row.Child(pos))) {
            context.invalid = true;
            return;
        }
        ++pos;
        // Ending right after a number is the only way to succeed.
        if (pos >= row.Count()) {
            return;
        }
        if (!IsChar(row.Child(pos), ';')) {
            context.invalid = true;
            return;
        }
        ++pos;
    }
}

CIntervalTemplate::CIntervalTemplate(BracketKind left, BracketKind right, bool persistent)
    : CBracketsTemplate(TemplateType::Interval, TemplateGroup::Interval, left, persistent, kIntervalTable)
    , m_rightKind(right)
    , m_right(MakeRow<CArgRow>())
{
}

// Each end is written as '1' when it is square and '0' otherwise, so [a;b) gives "@interval$1$0$"
// followed by a's text, "$", b's text and "#".
void CIntervalTemplate::GetLexemText(std::string& out) const
{
    out += "@interval$";
    out += m_bracketKind == BracketKind::Square ? '1' : '0';
    out += '$';
    out += m_rightKind == BracketKind::Square ? '1' : '0';
    out += '$';
    m_content->GetLexemText(out);
    out += '$';
    m_right->GetLexemText(out);
    out += '#';
}

}  // namespace formula
