/*
 * Turns the parser's tree into an exact expression for the algebra library, and turns exact
 * numbers back into number nodes for replies. toEx first runs estimate over the whole tree, which
 * computes each power's exponent exactly and refuses trees whose expansion would pass the term,
 * degree or digit limits; only then does convert build the expression. Every letter comes from a
 * Symbols table passed in by the caller, and each repeated name maps to one shared real symbol.
 * numberValue, rationalNode, decimalNode and decimalText move between NumberText fields and exact
 * numbers. Every failure throws Refusal; none returns a partial result.
 */
#include "solvekernel/algebra.h"

#include <cln/complex.h>
#include <cln/real.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "solvekernel/parser.h"
#include "solvekernel/radicals.h"
#include "solvekernel/surd.h"

namespace solvekernel {

namespace {

// What an expansion of the tree could reach, estimated from above before the
// algebra library is asked to expand anything.
constexpr double kMaxTerms = 5000;
constexpr double kMaxDegree = 128;
constexpr double kMaxValueDigits = 4000;

// Upper bounds for one node once expanded: how many terms, the total degree in letters, and how
// many decimal digits its numbers reach. The defaults describe a single one-digit constant.
struct Estimate {
    double terms = 1;
    double degree = 0;
    double digits = 1;
};

// The digit estimate of a literal is the length of this text: 12.5, with whole "12" and digits
// "5", counts three.
std::string digitsOf(const NumberText& number)
{
    return number.whole + number.digits + number.period + number.num + number.den;
}

// Declared ahead because constantExponent and exponentValue call each other through nested powers
// such as 2^(3^2).
GiNaC::numeric exponentValue(const Node& exponent);

// The numbers met while an exponent is computed stay below this size (in
// bits of numerator and denominator): an exponent is at most 64 in the end.
constexpr int kMaxExponentBits = 4096;

// Applied after each sum, product, quotient and power step, so no intermediate value of an
// exponent exceeds the bit limit even if the final value would be small.
GiNaC::numeric checkedExponentPart(const GiNaC::numeric& value)
{
    if (value.numer().int_length() > kMaxExponentBits || value.denom().int_length() > kMaxExponentBits)
        throw Refusal("exponent grows beyond the limit");
    return value;
}

// The value of an exponent without letters, computed exactly from its
// numbers, signs, sums, products, quotients, percents, powers (each with an
// exponent within the limits itself), square roots and absolute values:
// "3^2" and "1+2" as an exponent are 9 and 3. Refused for letters, anything
// else, and a value that is not rational.
GiNaC::numeric constantExponent(const Node& node)
{
    switch (node.kind) {
    case NodeKind::Number: return checkedExponentPart(numberValue(node.number));
    case NodeKind::Paren: return constantExponent(*node.kids[0]);
    case NodeKind::Neg: return -constantExponent(*node.kids[0]);
    case NodeKind::Percent: return constantExponent(*node.kids[0]) / 100;
    case NodeKind::Sum: {
        GiNaC::numeric sum = 0;
        for (const auto& kid : node.kids)
            sum = checkedExponentPart(sum + constantExponent(*kid));
        return sum;
    }
    case NodeKind::Product: {
        GiNaC::numeric product = 1;
        for (const auto& kid : node.kids)
            product = checkedExponentPart(product * constantExponent(*kid));
        return product;
    }
    case NodeKind::Quotient: {
        const GiNaC::numeric den = constantExponent(*node.kids[1]);
        if (den.is_zero())
            throw Refusal("division by zero");
        return checkedExponentPart(constantExponent(*node.kids[0]) / den);
    }
    case NodeKind::Power: {
        const GiNaC::numeric base = constantExponent(*node.kids[0]);
        const GiNaC::numeric n = exponentValue(*node.kids[1]);
        if (base.is_zero() && !n.is_positive())
            throw Refusal("no value");
        if (base.is_negative() && !n.is_integer())
            throw Refusal("root of a negative number");
        // Bits of the result are about bits of the base times |n|, checked before pow computes
        // anything: a 101-bit base to the 50th gives 5050 > 4096 and is refused.
        const long bits = std::max(base.numer().int_length(), base.denom().int_length());
        if (bits * GiNaC::abs(n.numer()).to_long() > kMaxExponentBits * GiNaC::abs(n.denom()).to_long())
            throw Refusal("exponent grows beyond the limit");
        // An exact root where there is one: 4^(1/2) is 2, 2^(1/2) no rational.
        const GiNaC::ex value = GiNaC::pow(GiNaC::ex(base), GiNaC::ex(n));
        // pow leaves an inexact root unevaluated, so 2^(1/2) is not a numeric and is refused here.
        if (!GiNaC::is_a<GiNaC::numeric>(value) || !GiNaC::ex_to<GiNaC::numeric>(value).is_rational())
            throw Refusal("exponent is not rational");
        return checkedExponentPart(GiNaC::ex_to<GiNaC::numeric>(value));
    }
    case NodeKind::Sqrt: {
        // Only perfect squares pass: 9/4 gives 3/2 through root.p, while 2 has no rational root.
        const Surd root = sqrtOf(constantExponent(*node.kids[0]));
        if (!root.isRational())
            throw Refusal("exponent is not rational");
        return root.p;
    }
    case NodeKind::Abs: return GiNaC::abs(constantExponent(*node.kids[0]));
    default: throw Refusal("exponent is not a number");
    }
}

// The exponent of a power: a number without letters, computed first, then
// |n| <= 64 and a fraction's denominator <= 64.
GiNaC::numeric exponentValue(const Node& exponent)
{
    // Both limits use kMaxExponent: 3/2 passes, while 65 or 1/65 would fail if the limit is 64.
    const GiNaC::numeric value = constantExponent(exponent);
    if (GiNaC::abs(value) > GiNaC::numeric(kMaxExponent) ||
        (!value.is_integer() && value.denom() > GiNaC::numeric(kMaxExponent)))
        throw Refusal("exponent beyond the limit");
    return value;
}

// C(n,k) built from successive ratios, each step staying an integer: binomial(4,2) runs 1*3/1 = 3,
// then 3*4/2 = 6. It stops once the result reaches 1e12, which already far exceeds kMaxTerms.
double binomial(double n, double k)
{
    double result = 1;
    for (double i = 1; i <= k && result < 1e12; ++i)
        result = result * (n - k + i) / i;
    return result;
}

// Works bottom-up and checks the limits at every node, so a refusal happens before any deeper node
// is converted. It also calls exponentValue, so bad exponents are refused here before convert ever
// sees them.
Estimate estimate(const Node& node)
{
    Estimate est;
    switch (node.kind) {
    case NodeKind::Number: est.digits = static_cast<double>(digitsOf(node.number).size()); break;
    case NodeKind::Symbol:
    case NodeKind::ProgMem: est.degree = 1; break;
    case NodeKind::Pi: break;
    case NodeKind::Sum:
        // A sum's terms are the sum of its kids' terms, starting from zero. Each kid adds one
        // carry digit: kids of 3 and 2 digits give max(1,3)+1 = 4, then max(4,2)+1 = 5.
        est.terms = 0;
        for (const auto& kid : node.kids) {
            const Estimate k = estimate(*kid);
            est.terms += k.terms;
            est.degree = std::max(est.degree, k.degree);
            est.digits = std::max(est.digits, k.digits) + 1;
        }
        break;
    case NodeKind::Product:
    case NodeKind::Quotient:
        // A quotient is bounded as if it were a product: terms multiply, degrees and digits add.
        est.digits = 0;
        for (const auto& kid : node.kids) {
            const Estimate k = estimate(*kid);
            est.terms *= k.terms;
            est.degree += k.degree;
            est.digits += k.digits;
        }
        break;
    case NodeKind::Power: {
        const Estimate base = estimate(*node.kids[0]);
        const double n = std::fabs(exponentValue(*node.kids[1]).to_double());
        // Monomials of degree n in `terms` terms: (x+1)^3 has base terms 2, so binomial(4,1) = 4
        // terms, degree 3 and digits 3*3 = 9.
        est.terms = base.terms <= 1 ? 1 : binomial(n + base.terms - 1, base.terms - 1);
        est.degree = base.degree * n;
        est.digits = base.digits * n;
        break;
    }
    case NodeKind::Neg:
    case NodeKind::Paren:
    case NodeKind::Percent:
    case NodeKind::Func:
    case NodeKind::Sqrt:
    case NodeKind::Abs:
    // These nodes keep the size of their first kid; a function or root adds no terms of its own.
    case NodeKind::Derive: est = estimate(*node.kids[0]); break;
    case NodeKind::Relation:
    case NodeKind::System:
    case NodeKind::Union:
    case NodeKind::Member:
    case NodeKind::Interval:
    case NodeKind::EmptySet:
    case NodeKind::RealSet:
    case NodeKind::Range:
    case NodeKind::Infinity:
    case NodeKind::Lines: throw Refusal("not an expression");
    }
    if (est.terms > kMaxTerms || est.degree > kMaxDegree || est.digits > kMaxValueDigits)
        throw Refusal("expression beyond the limits");
    return est;
}

GiNaC::ex convert(const Node& node, Symbols& symbols);

// Translates to the library's functions: cotangent is 1/tan, arccotangent is Pi/2 - atan, and lg
// is a quotient of natural logarithms. A log without a base is refused.
GiNaC::ex function(const Node& node, Symbols& symbols)
{
    const GiNaC::ex arg = convert(*node.kids[0], symbols);
    switch (node.func) {
    case FuncName::Sin: return GiNaC::sin(arg);
    case FuncName::Cos: return GiNaC::cos(arg);
    case FuncName::Tg: return GiNaC::tan(arg);
    case FuncName::Ctg: return 1 / GiNaC::tan(arg);
    case FuncName::Arcsin: return GiNaC::asin(arg);
    case FuncName::Arccos: return GiNaC::acos(arg);
    case FuncName::Arctg: return GiNaC::atan(arg);
    case FuncName::Arcctg: return GiNaC::Pi / 2 - GiNaC::atan(arg);
    case FuncName::Log: throw Refusal("logarithm without a base");
    case FuncName::Lg: return GiNaC::log(arg) / GiNaC::log(GiNaC::ex(10));
    case FuncName::Ln: return GiNaC::log(arg);
    }
    // Reached only when func holds a value outside the enumerators listed above.
    throw Refusal("unknown function");
}

GiNaC::ex convert(const Node& node, Symbols& symbols)
{
    switch (node.kind) {
    case NodeKind::Number: return numberValue(node.number);
    case NodeKind::Symbol: return symbols.get(node.name);
    // A progression member a_n becomes its own real symbol named "i_name(a,n)", so a_3 and a_n are
    // separate letters that count toward the letter limit. The index must be a letter or a
    // non-negative integer literal.
    case NodeKind::ProgMem: {
        const Node& base = unwrapParens(*node.kids[0]);
        const Node& index = unwrapParens(*node.kids[1]);
        std::string indexText;
        if (index.kind == NodeKind::Symbol)
            indexText = index.name;
        else if (index.kind == NodeKind::Number && index.number.form == NumberForm::Integer &&
                 !index.number.negative)
            indexText = index.number.whole;
        if (base.kind != NodeKind::Symbol || indexText.empty())
            throw Refusal("progression member");
        return symbols.get("i_name(" + base.name + "," + indexText + ")");
    }
    case NodeKind::Pi: return GiNaC::Pi;
    case NodeKind::Sum: {
        GiNaC::ex sum = 0;
        for (const auto& kid : node.kids)
            sum += convert(*kid, symbols);
        return sum;
    }
    case NodeKind::Neg: return -convert(*node.kids[0], symbols);
    case NodeKind::Product: {
        GiNaC::ex product = 1;
        for (const auto& kid : node.kids)
            product *= convert(*kid, symbols);
        return product;
    }
    case NodeKind::Quotient: {
        const GiNaC::ex den = convert(*node.kids[1], symbols);
        // Catches only a denominator that the library already reduces to zero as it is built, such
        // as 2-2; a denominator that is zero only for some letter values passes.
        if (den.is_zero())
            throw Refusal("division by zero");
        return convert(*node.kids[0], symbols) / den;
    }
    case NodeKind::Power: {
        const GiNaC::ex base = convert(*node.kids[0], symbols);
        // Every exponent is an exact number, so the result never has a letter in an exponent.
        const GiNaC::numeric exponent = exponentValue(*node.kids[1]);
        // 0^0 and 0^-n are refused before the algebra library throws (it
        // leaks what it made on the way).
        if (base.is_zero() && !exponent.is_positive())
            throw Refusal("no value");
        return GiNaC::pow(base, exponent);
    }
    case NodeKind::Percent: return convert(*node.kids[0], symbols) / 100;
    case NodeKind::Func: return function(node, symbols);
    case NodeKind::Sqrt: return GiNaC::sqrt(convert(*node.kids[0], symbols));
    case NodeKind::Abs: return GiNaC::abs(convert(*node.kids[0], symbols));
    // The body is converted before the letter check, so its own refusals come first. A body
    // without letters gives 0, and more than one letter is refused.
    case NodeKind::Derive: {
        std::vector<std::string> names;
        collectSymbols(*node.kids[0], names);
        const GiNaC::ex body = convert(*node.kids[0], symbols);
        if (names.empty())
            return 0;
        if (names.size() > 1)
            throw Refusal("derivative in several letters");
        return body.diff(symbols.get(names[0]));
    }
    case NodeKind::Paren: return convert(*node.kids[0], symbols);
    case NodeKind::Relation:
    case NodeKind::System:
    case NodeKind::Union:
    case NodeKind::Member:
    case NodeKind::Interval:
    case NodeKind::EmptySet:
    case NodeKind::RealSet:
    case NodeKind::Range:
    case NodeKind::Infinity:
    case NodeKind::Lines: break;
    }
    throw Refusal("not an expression");
}

// Appends, in pre-order, each divisor that contains a letter: the right side of a quotient, and
// the base of a power with a negative exponent. It recurses below matches too, so 1/x + 2/(y-1)
// gives [x, y-1]. A tangent or cotangent of a letter is refused outright.
void collectDenominators(const Node& node, Symbols& symbols, std::vector<GiNaC::ex>& out)
{
    std::vector<std::string> names;
    if (node.kind == NodeKind::Quotient) {
        collectSymbols(*node.kids[1], names);
        if (!names.empty())
            out.push_back(convert(*node.kids[1], symbols));
    } else if (node.kind == NodeKind::Power) {
        collectSymbols(*node.kids[0], names);
        if (!names.empty() && exponentValue(*node.kids[1]).is_negative())
            out.push_back(convert(*node.kids[0], symbols));
    } else if (node.kind == NodeKind::Func && (node.func == FuncName::Tg || node.func == FuncName::Ctg)) {
        collectSymbols(*node.kids[0], names);
        if (!names.empty())
            throw Refusal("letters under a tangent");
    }
    for (const auto& kid : node.kids)
        collectDenominators(*kid, symbols, out);
}

}  // namespace

// The same name always returns the same symbol, so repeated letters are one variable. The letter
// limit applies only when a new name is added.
const GiNaC::realsymbol& Symbols::get(const std::string& name)
{
    auto found = m_symbols.find(name);
    if (found == m_symbols.end()) {
        // Normal forms and factoring grow fast with the number of letters;
        // school formulas have a few.
        if (m_symbols.size() >= kMaxLetters)
            throw Refusal("too many letters");
        found = m_symbols.emplace(name, GiNaC::realsymbol(name)).first;
    }
    return found->second;
}

// A linear search. It returns an empty name for a symbol that is not from this table, and the
// reply builder treats that as an unknown letter.
std::string Symbols::nameOf(const GiNaC::ex& symbol) const
{
    for (const auto& [name, sym] : m_symbols) {
        if (symbol.is_equal(sym))
            return name;
    }
    return {};
}

// Empty digit strings count as zero, and the sign applies to the whole value. For a periodic
// 0.1(6), pre = 10 and cycle = 9, so 1/10 + 6/90 = 1/6. A mixed -2 3/4 is -(3/4 + 2) = -11/4.
GiNaC::numeric numberValue(const NumberText& number)
{
    auto integer = [](const std::string& digits) {
        return digits.empty() ? GiNaC::numeric(0) : GiNaC::numeric(digits.c_str());
    };
    auto tenTo = [](std::size_t n) { return GiNaC::pow(GiNaC::numeric(10), GiNaC::numeric(static_cast<long>(n))); };
    GiNaC::numeric value;
    switch (number.form) {
    case NumberForm::Integer: value = integer(number.whole); break;
    case NumberForm::Decimal:
        value = integer(number.whole) + integer(number.digits) / tenTo(number.digits.size());
        break;
    case NumberForm::Periodic: {
        const GiNaC::numeric pre = tenTo(number.digits.size());
        const GiNaC::numeric cycle = tenTo(number.period.size()) - 1;
        value = integer(number.whole) + integer(number.digits) / pre +
                integer(number.period) / (pre * cycle);
        break;
    }
    case NumberForm::Fraction:
    case NumberForm::Mixed:
        if (integer(number.den).is_zero())
            throw Refusal("zero denominator");
        value = integer(number.num) / integer(number.den);
        if (number.form == NumberForm::Mixed)
            value += integer(number.whole);
        break;
    }
    return number.negative ? -value : value;
}

namespace {

// r^(p/2) for a rational r > 0 -> r^((p-1)/2) * q*sqrt(m), m square-free:
// the algebra library leaves sqrt(8) and 2*sqrt(2) apart.
struct RadicalForm : GiNaC::map_function {
    // Example: 8^(3/2) has rest 8^1, and root 2*sqrt(2) gives 16*sqrt(2). For 8^(-1/2), rest is
    // 1/8, giving sqrt(2)/4. Since the denominator is 2, the numerator is odd and (numer-1)/2 is
    // an integer. Nodes that do not match are rebuilt through map, so the rewrite reaches every
    // level.
    GiNaC::ex operator()(const GiNaC::ex& e) override
    {
        if (GiNaC::is_a<GiNaC::power>(e) && GiNaC::is_a<GiNaC::numeric>(e.op(0)) &&
            GiNaC::is_a<GiNaC::numeric>(e.op(1))) {
            const GiNaC::numeric base = GiNaC::ex_to<GiNaC::numeric>(e.op(0));
            const GiNaC::numeric n = GiNaC::ex_to<GiNaC::numeric>(e.op(1));
            if (base.is_rational() && base.is_positive() && n.is_rational() && n.denom() == 2) {
                const Surd root = sqrtOf(base);
                const GiNaC::ex rest = GiNaC::pow(GiNaC::ex(base), (n.numer() - 1) / 2);
                if (root.isRational())
                    return rest * root.p;
                return rest * root.q * GiNaC::sqrt(GiNaC::ex(root.m));
            }
        }
        return e.map(*this);
    }
};

}  // namespace

GiNaC::ex withRadicalsSimplified(const GiNaC::ex& value)
{
    RadicalForm form;
    return form(value);
}

// estimate runs first so that oversized trees are refused before the library builds anything.
GiNaC::ex toEx(const Node& node, Symbols& symbols)
{
    estimate(node);
    return withRootsOfSquaresTaken(withRadicalsSimplified(convert(node, symbols)));
}

// Uses a throwaway table so the caller's letters are untouched; it can still throw the same
// refusals as collectDenominators.
bool hasLetterDenominator(const Node& node)
{
    Symbols scratch;
    std::vector<GiNaC::ex> out;
    collectDenominators(node, scratch, out);
    return !out.empty();
}

std::vector<GiNaC::ex> letterDenominators(const Node& node, Symbols& symbols)
{
    std::vector<GiNaC::ex> out;
    collectDenominators(node, symbols, out);
    return out;
}

// Only Decimal literals count; periodic numbers and fractions do not.
bool usesDecimals(const Node& node)
{
    if (node.kind == NodeKind::Number && node.number.form == NumberForm::Decimal)
        return true;
    return std::any_of(node.kids.begin(), node.kids.end(),
                       [](const NodePtr& kid) { return usesDecimals(*kid); });
}

namespace {

// Prints the absolute value, because the sign lives in NumberText.negative.
std::string integerText(const GiNaC::numeric& value)
{
    std::ostringstream out;
    out << GiNaC::abs(value);
    return out.str();
}

// A floating value is replaced by the exact rational of its binary value; complex values are
// refused.
GiNaC::numeric exactReal(const GiNaC::numeric& value)
{
    if (value.is_rational())
        return value;
    if (!value.is_real())
        throw Refusal("complex value");
    return GiNaC::numeric(cln::rational(cln::realpart(value.to_cl_N())));
}

// A fraction has a finite decimal form exactly when its denominator has no prime factors other
// than 2 and 5: 40 reduces to 1, while 12 leaves 3.
bool terminates(GiNaC::numeric den)
{
    for (int p : {2, 5}) {
        while (GiNaC::mod(den, GiNaC::numeric(p)).is_zero())
            den = den / p;
    }
    return den == 1;
}

// |value| * 10^precision rounded half away from zero, as digits.
std::string roundedDigits(const GiNaC::numeric& value, int precision)
{
    // Adding 1/2 and then taking the integer quotient rounds half away from zero: 2.345 at
    // precision 2 gives 235. Padding keeps at least one digit before the point, so 0.05 gives
    // "005".
    const GiNaC::numeric scaled =
        GiNaC::abs(exactReal(value)) * GiNaC::pow(GiNaC::numeric(10), GiNaC::numeric(precision)) +
        GiNaC::numeric(1, 2);
    const GiNaC::numeric whole = GiNaC::iquo(scaled.numer(), scaled.denom());
    std::string digits = integerText(whole);
    if (digits.size() < static_cast<std::size_t>(precision) + 1)
        digits.insert(0, static_cast<std::size_t>(precision) + 1 - digits.size(), '0');
    return digits;
}

}  // namespace

NodePtr rationalNode(const GiNaC::numeric& value, bool decimals)
{
    if (!value.is_rational())
        throw Refusal("not a rational value");
    auto node = makeNode(NodeKind::Number);
    node->number.negative = value.is_negative();
    if (value.is_integer()) {
        node->number.whole = integerText(value);
        return node;
    }
    const GiNaC::numeric den = value.denom();
    // Example: 3/8 scales to 375 with 3 places. Three digits are padded to "0375", giving whole
    // "0" and digits "375". A decimal longer than kMaxDigits falls back to a fraction.
    if (decimals && terminates(den)) {
        int places = 0;
        GiNaC::numeric scaled = GiNaC::abs(value);
        while (!scaled.is_integer() && places < 64) {
            scaled *= 10;
            ++places;
        }
        std::string digits = integerText(scaled);
        if (digits.size() <= static_cast<std::size_t>(places))
            digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
        if (digits.size() <= static_cast<std::size_t>(kMaxDigits)) {
            node->number.form = NumberForm::Decimal;
            node->number.whole = digits.substr(0, digits.size() - static_cast<std::size_t>(places));
            node->number.digits = digits.substr(digits.size() - static_cast<std::size_t>(places));
            return node;
        }
    }
    node->number.form = NumberForm::Fraction;
    node->number.num = integerText(value.numer());
    node->number.den = integerText(den);
    return node;
}

// Example: -2.5 at precision 2 gives digits "250", whole "2" and fraction "5". A fraction of only
// zeros is dropped, and the node then keeps the form it was made with.
NodePtr decimalNode(const GiNaC::numeric& value, int precision)
{
    std::string digits = roundedDigits(value, precision);
    auto node = makeNode(NodeKind::Number);
    const std::size_t split = digits.size() - static_cast<std::size_t>(precision);
    node->number.whole = digits.substr(0, split);
    std::string fraction = digits.substr(split);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // A value that rounds to all zeros, such as -0.001 at precision 2, is printed without a minus.
    node->number.negative = value.is_negative() && digits.find_first_not_of('0') != std::string::npos;
    if (!fraction.empty()) {
        node->number.form = NumberForm::Decimal;
        node->number.digits = fraction;
    }
    return node;
}

std::string decimalText(const GiNaC::numeric& value, int precision)
{
    const NodePtr node = decimalNode(value, precision);
    std::string text = node->number.negative ? "-" : "";
    text += node->number.whole;
    if (!node->number.digits.empty())
        text += "." + node->number.digits;
    return text;
}

// Expands only when the denominator is a plain number, so a polynomial over a constant comes out
// as separate terms; a letter denominator keeps its factored form.
GiNaC::ex simplified(const GiNaC::ex& value)
{
    // normal() is numerator / denominator of this one normalisation; asking
    // the normal form for its denominator would normalise it once more.
    const GiNaC::ex parts = value.numer_denom();
    const GiNaC::ex normal = parts.op(0) / parts.op(1);
    if (GiNaC::is_a<GiNaC::numeric>(parts.op(1)))
        return withRadicalsSimplified(GiNaC::expand(normal));
    return withRadicalsSimplified(normal);
}

}  // namespace solvekernel
