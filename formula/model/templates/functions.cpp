/*
 * Converts between function ids and their names, and builds the function template, whose single
 * argument row is created on construction. TakeArgument replaces that row at once, so Argument()
 * stays non-null.
 */
#include "formula/model/templates/functions.h"

#include <iterator>
#include <string>


namespace formula {

std::string_view GetFuncName(int funcId)
{
    // Id 0, whose name is empty, and ids past the table both give an empty view.
    if (funcId < 1 || funcId >= static_cast<int>(std::size(kFuncNames))) {
        return {};
    }
    return kFuncNames[funcId];
}

int GetFuncId(std::string_view name, bool caseSensitive)
{
    // Lowering touches only ASCII 'A' to 'Z'. "Sin" gives 1 by default, and -1 when caseSensitive
    // is true.
    std::string lowered(name);
    if (!caseSensitive) {
        for (char& ch : lowered) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
    }
    // The search starts at 1, so an empty name never matches the empty entry and yields -1.
    for (int id = 1; id < static_cast<int>(std::size(kFuncNames)); ++id) {
        if (kFuncNames[id] == lowered) {
            return id;
        }
    }
    return -1;
}

namespace {
using namespace route;

// Row 1: the argument; leaving it to the right, up or down stops after the
// function.
constexpr TemplateTable kFuncTable{
    .members = {RowPart<&CFuncTemplate::Argument>(1)},
    .routes = {
        // Routes by direction: Left, Right, Up, Down.
        .arrive = {{Stop}, {R1, Stop}, {Stop}, {Stop}},
        .move = {
            {{L1}, {},     {},     {}},      // from 0
            {{},   {Stop}, {Stop}, {Stop}},  // out of the argument
        },
    },
};
}  // namespace

CFuncTemplate::CFuncTemplate(int funcId)
    : CTemplate(TemplateType::Func, TemplateGroup::Function, kFuncTable)
    , m_funcId(funcId)
    , m_argument(MakeRow<CArgRow>(true, false, true))
{
}

std::unique_ptr<CArgRow> CFuncTemplate::TakeArgument()
{
    std::unique_ptr<CArgRow> argument = std::move(m_argument);
    // The replacement is built with the same arguments as in the constructor, so the new row
    // behaves like the old one.
    m_argument = MakeRow<CArgRow>(true, false, true);
    return argument;
}

void CFuncTemplate::GetLexemText(std::string& out) const
{
    // For sin this writes "@func$sin$", then the argument's text and "#".
    out += "@func$";
    out += GetFuncName(m_funcId);
    out += '$';
    m_argument->GetLexemText(out);
    out += '#';
}

}  // namespace formula
