/*
 * Keeps the fixed table of the nine construction kinds, each with its formula, element name, class
 * id and parameter list, and looks a kind up by its enum or by the element text the control
 * writes. It also formats numbers and whole list lines as the panel shows them. The tables are
 * namespace-scope arrays, so the spans and pointers handed out stay valid for the program's life,
 * and CPlaneView::Item keeps such a pointer.
 */
#include "curvance/model/construction_kinds.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "constructions/plotwise/component/plotwise_ids.h"

namespace curvance {

namespace plot = constructions::plotwise;
namespace disp = constructions::plotwise::disp;

namespace {

// Each row holds the label, the property's dispid, the end point holding it (0 for the
// construction itself) and the starting value; a new point stands at (1; 1).
constexpr ParameterSpec kPoint[] = {
    {"x", disp::point::x, 0, 1.0},
    {"y", disp::point::y, 0, 1.0},
};
constexpr ParameterSpec kLine[] = {
    {"x₁", disp::line::X1, 0, 0.0},
    {"y₁", disp::line::Y1, 0, 0.0},
    {"x₂", disp::line::X2, 0, 1.0},
    {"y₂", disp::line::Y2, 0, 1.0},
};
// A segment's coordinates live on its two end points: endPoint names the point's property and
// dispid names the coordinate on it. A new segment runs from (0; 0) to (2; 1).
constexpr ParameterSpec kSegment[] = {
    {"x₁", disp::point::x, disp::segment::PointA, 0.0},
    {"y₁", disp::point::y, disp::segment::PointA, 0.0},
    {"x₂", disp::point::x, disp::segment::PointB, 2.0},
    {"y₂", disp::point::y, disp::segment::PointB, 1.0},
};
constexpr ParameterSpec kCircle[] = {
    {"x₀", disp::circle::CenterX, 0, 0.0},
    {"y₀", disp::circle::CenterY, 0, 0.0},
    {"r", disp::circle::r, 0, 1.0},
};
// Shared by the square root and absolute kinds: a = b = 1 and c = d = 0 start them as y = √x and y
// = |x|.
constexpr ParameterSpec kFourCoefficients[] = {
    {"a", disp::curve::A, 0, 1.0},
    {"b", disp::curve::b, 0, 1.0},
    {"c", disp::curve::C, 0, 0.0},
    {"d", disp::curve::D, 0, 0.0},
};
// Starting at a = 0, b = 1, c = 1, d = 0 gives y = 1 / x.
constexpr ParameterSpec kLinearFraction[] = {
    {"a", disp::curve::A, 0, 0.0},
    {"b", disp::curve::b, 0, 1.0},
    {"c", disp::curve::C, 0, 1.0},
    {"d", disp::curve::D, 0, 0.0},
};
constexpr ParameterSpec kQuadratic[] = {
    {"a", disp::curve::A, 0, 1.0},
    {"b", disp::curve::b, 0, 0.0},
    {"c", disp::curve::C, 0, 0.0},
};

// The array's order is the panel's kind list order. The expression kind has an empty parameter
// span and is edited through its text instead.
const std::array<ConstructionSpec, 9> kSpecs{{
    {ConstructionKind::Point, "kindPoint", "(x; y)", "pointConstr", plot::CLSID_PointConstruction, kPoint},
    {ConstructionKind::Line, "kindLine", "(x₁; y₁), (x₂; y₂)", "lineConstr", plot::CLSID_LineConstruction, kLine},
    {ConstructionKind::Segment, "kindSegment", "(x₁; y₁), (x₂; y₂)", "segmentConstr", plot::CLSID_Segment, kSegment},
    {ConstructionKind::Circle, "kindCircle", "(x − x₀)² + (y − y₀)² = r²", "circleConstr",
     plot::CLSID_CircleConstruction, kCircle},
    {ConstructionKind::LinearFraction, "kindLinearFraction", "y = (a·x + b) / (c·x + d)", "inverslyConstr",
     plot::CLSID_InverslyConstruction, kLinearFraction},
    {ConstructionKind::Quadratic, "kindQuadratic", "y = a·x² + b·x + c", "quadricConstr",
     plot::CLSID_QuadricConstruction, kQuadratic},
    {ConstructionKind::SquareRoot, "kindSquareRoot", "y = a·√(b·x + c) + d", "squareRootConstr",
     plot::CLSID_SquareRootConstruction, kFourCoefficients},
    {ConstructionKind::Absolute, "kindAbsolute", "y = a·|b·x + c| + d", "absoluteConstr",
     plot::CLSID_AbsoluteConstruction, kFourCoefficients},
    {ConstructionKind::Expression, "kindExpression", "y = f(x)", "arbitraryConstr", plot::CLSID_ArbitraryConstruction,
     {}},
}};

}  // namespace

std::span<const ConstructionSpec> ConstructionSpecs() { return kSpecs; }

const ConstructionSpec& SpecOf(ConstructionKind kind)
{
    for (const ConstructionSpec& spec : kSpecs)
        if (spec.kind == kind)
            return spec;
    // A kind not in the table falls back to the first entry, the point.
    return kSpecs.front();
}

const ConstructionSpec* SpecOfElement(std::string_view elementText)
{
    if (!elementText.starts_with("<gr:"))
        return nullptr;
    elementText.remove_prefix(4);
    // The name ends at the first space, slash or '>', so "<gr:quadricConstr a=…" yields
    // quadricConstr; with none of these, the rest of the text is the name.
    const std::size_t end = elementText.find_first_of(" />");
    const std::string_view name = elementText.substr(0, end);
    for (const ConstructionSpec& spec : kSpecs)
        if (name == spec.element)
            return &spec;
    return nullptr;
}

bool IsExpressionText(std::string_view text)
{
    // Only the characters are checked, not the syntax: "x+" and the empty text both pass.
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && std::string_view(" +-*/^().").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

std::string FormatNumber(double value)
{
    // NaN and infinities are written as "?".
    if (!std::isfinite(value))
        return "?";
    char buffer[64];
    // The absolute value is printed with four decimals, then trailing zeros and the point are
    // trimmed: −2.5 gives "2.5000", then "2,5", then "−2,5".
    std::snprintf(buffer, sizeof buffer, "%.4f", std::fabs(value));
    std::string text(buffer);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    // The sign is added only to a nonzero text, so −0.00001 rounds to "0" and shows no minus.
    if (text != "0" && value < 0)
        text = "−" + text;
    return text;
}

std::string DescribeConstruction(std::string_view kindName, const ConstructionSpec& spec,
                                 std::span<const double> values, std::string_view expression)
{
    std::string line(kindName);
    // An expression's line is its text alone; any values are ignored.
    if (spec.kind == ConstructionKind::Expression)
        return line + ": y = " + std::string(expression);
    line += ": ";
    // The loop stops at the shorter of the parameters and the values, so missing values leave
    // their labels out.
    for (std::size_t i = 0; i < spec.parameters.size() && i < values.size(); ++i) {
        if (i > 0)
            line += "; ";
        line += std::string(spec.parameters[i].label) + " = " + FormatNumber(values[i]);
    }
    return line;
}

}  // namespace curvance
