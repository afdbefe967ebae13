/*
 * Tells, from lexeme text alone, whether a change moved a term across a relation and which sign an
 * own step writes; both functions are pure scans of their string views.
 */
#include "stepwell/model/formula_change.h"

#include <algorithm>

namespace stepwell {

bool MovesAcrossRelation(std::string_view before, std::string_view after)
{
    if (before == after)
        return false;
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    // The suffix is capped at shorter - head so it never overlaps the common prefix, which keeps
    // the length passed to substr below from going negative.
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // For "2*x+3=7" becoming "2*x=-3+7", head is 3 and tail is 1, so the span is "+3=", which
    // holds '=' and the result is true.
    const std::string_view changed = before.substr(head, before.size() - tail - head);
    return changed.find_first_of("=<>") != std::string_view::npos || changed.find("@spec$") != std::string_view::npos;
}

std::string_view OwnStepConnective(std::string_view picked)
{
    bool relation = false;
    for (std::size_t i = 0; i < picked.size() && !relation; ++i) {
        const char c = picked[i];
        if (c == '@' && picked.substr(i, 6) == "@spec$") {
            // A sign written by name: only the relations of order and "not equal" count.
            const std::size_t end = picked.find('#', i);
            const std::string_view name = picked.substr(i + 6, end == std::string_view::npos ? 0 : end - i - 6);
            relation = name == "<=" || name == ">=" || name == "nequ";
            // Jumping to the '#' skips the name, so the '>' inside "@spec$->#" is never read as a
            // relation.
            if (end != std::string_view::npos)
                i = end;
        } else {
            relation = c == '=' || c == '<' || c == '>';
        }
    }
    return relation ? "@spec$dbarrow#" : "=";
}

}  // namespace stepwell
