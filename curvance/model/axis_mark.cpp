/*
 * Checks whether an axis mark can be drawn and writes it in interval notation, treating two equal
 * finite ends as a point.
 */
#include "curvance/model/axis_mark.h"

#include "curvance/model/construction_kinds.h"

namespace curvance {

namespace {

bool isPoint(const AxisMark& mark)
{
    return !mark.left.infinite && !mark.right.infinite && mark.left.value == mark.right.value;
}

}  // namespace

MarkProblem CheckMark(const AxisMark& mark)
{
    // Only two finite ends can be reversed or form a point. For example, left 3 and right 2 give
    // Reversed, and [2; 2) gives EmptyPoint.
    if (!mark.left.infinite && !mark.right.infinite) {
        if (mark.left.value > mark.right.value)
            return MarkProblem::Reversed;
        if (isPoint(mark) && !(mark.left.included && mark.right.included))
            return MarkProblem::EmptyPoint;
    }
    return MarkProblem::None;
}

std::string DescribeMark(const AxisMark& mark)
{
    // Equal finite ends print as "{2}" whatever their inclusion; CheckMark reports the case that
    // is not included.
    if (isPoint(mark))
        return "{" + FormatNumber(mark.left.value) + "}";
    std::string text;
    if (mark.left.infinite)
        text = "(−∞";
    else
        text = (mark.left.included ? "[" : "(") + FormatNumber(mark.left.value);
    text += "; ";
    if (mark.right.infinite)
        text += "+∞)";
    else
        text += FormatNumber(mark.right.value) + (mark.right.included ? "]" : ")");
    return text;
}

}  // namespace curvance
