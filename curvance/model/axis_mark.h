#pragma once
// A mark on the number axis as the pupil sets it in the panel: two ends,
// each finite (with whether it belongs) or infinite. One finite end on
// both sides, included, is a point.
#include <optional>
#include <string>

namespace curvance {

struct AxisEnd {
    double value = 0.0;
    bool infinite = false;  // minus infinity on the left, plus on the right
    bool included = false;  // a finite end only
};

struct AxisMark {
    AxisEnd left;
    AxisEnd right;
};

enum class MarkProblem {
    None,
    Reversed,       // the left end lies right of the right end
    EmptyPoint,     // both ends at one number, not both included
};

// Whether the mark can be drawn as it is.
MarkProblem CheckMark(const AxisMark& mark);

// The mark as a pupil writes it: "[2; +∞)", "(−∞; 1)", "{3}" for a point.
std::string DescribeMark(const AxisMark& mark);

}  // namespace curvance
