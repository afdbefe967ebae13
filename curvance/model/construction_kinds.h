#pragma once
// The nine constructions a pupil adds to the plane, as the panel shows and
// edits them: the class to create, the formula shown beside the fields and
// each parameter with the property that holds it. Values are read and
// written through the graph library's dispatch interfaces by these dispids.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"

namespace curvance {

enum class ConstructionKind {
    Point,
    Line,
    Segment,
    Circle,
    LinearFraction,
    Quadratic,
    SquareRoot,
    Absolute,
    Expression,
};

struct ParameterSpec {
    const char* label;  // shown beside its field ("a", "x₁")
    int dispid;         // the property on the construction or on its end point
    int endPoint;       // 0: the construction itself; else the dispid of the end point holding it
    double initial;     // the value a new construction starts with
};

struct ConstructionSpec {
    ConstructionKind kind;
    const char* nameKey;   // the kind's name in the language file
    const char* formula;   // shown above the fields
    const char* element;   // the element name in the control's text ("quadricConstr")
    platform::com::Guid clsid;
    std::span<const ParameterSpec> parameters;  // none for the expression
};

// Every kind, in the order the panel lists them.
std::span<const ConstructionSpec> ConstructionSpecs();
const ConstructionSpec& SpecOf(ConstructionKind kind);
// The kind of a construction's element text ("<gr:quadricConstr ..."); none
// for another text.
const ConstructionSpec* SpecOfElement(std::string_view elementText);

// The expression a new expression construction starts with, and its variable.
inline constexpr const char* kInitialExpression = "x^2-4*x+3";
inline constexpr const char* kExpressionVariable = "x";

// Whether a text may be given to the graph library as an expression: the
// expression language's characters only (letters, digits, blanks, "+-*/^().").
bool IsExpressionText(std::string_view text);

// One line for the list of constructions: the kind's name, then its values
// ("a = 1; b = -4; c = 3"), or the expression; numbers as the panel writes them.
std::string DescribeConstruction(std::string_view kindName, const ConstructionSpec& spec,
                                 std::span<const double> values, std::string_view expression);
// A number as the panel shows it: up to four decimals, no trailing zeros, a
// comma as the decimal point, a minus sign for negatives.
std::string FormatNumber(double value);

}  // namespace curvance
