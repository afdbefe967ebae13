/*
 * Solves a relation in one letter that holds absolute values or square roots of that letter, and
 * rewrites roots of squares in expressions. radicalRelationSet counts the radicals and refuses
 * above the limits. It then splits the innermost absolute value into the parts where its argument
 * is non-negative or negative. Only when no absolute value with the letter remains does it turn
 * one or two square roots into a polynomial relation cut to their domain. The rewriting of roots
 * takes square factors out through splitRoot and writes absolute values of sums in one form with
 * absoluteOf; rootHoldsSquare is the test finalExpression uses to call a root not final.
 */
#include "solvekernel/radicals.h"

#include <algorithm>
#include <sstream>

#include "solvekernel/ops.h"
#include "solvekernel/printer.h"
#include "solvekernel/solve.h"

namespace solvekernel {

using GiNaC::ex;
using GiNaC::ex_to;
using GiNaC::is_a;
using GiNaC::numeric;

namespace {

// Each absolute value doubles the cases to solve.
constexpr std::size_t kMaxAbsolutes = 6;
// Counts root nodes, not distinct radicands: sqrt(x)+sqrt(x)=4 already uses both.
constexpr std::size_t kMaxRoots = 2;

bool holdsLetter(const Node& node, const std::string& letter) { return containsSymbol(node, letter); }

// Nested radicals each count, so |x+|x|| adds two to absolutes.
void countRadicals(const Node& node, const std::string& letter, std::size_t& absolutes, std::size_t& roots)
{
    if (node.kind == NodeKind::Abs && holdsLetter(node, letter))
        ++absolutes;
    if (node.kind == NodeKind::Sqrt && holdsLetter(node, letter))
        ++roots;
    for (const auto& kid : node.kids)
        countRadicals(*kid, letter, absolutes, roots);
}

// The deepest absolute value with the letter inside.
const Node* innermostAbsolute(const Node& node, const std::string& letter)
{
    // Children are searched before the node itself, so the first Abs found has no Abs with the
    // letter under it; among siblings the earliest child wins.
    for (const auto& kid : node.kids) {
        if (const Node* found = innermostAbsolute(*kid, letter))
            return found;
    }
    if (node.kind == NodeKind::Abs && holdsLetter(node, letter))
        return &node;
    return nullptr;
}

void collectRoots(const Node& node, const std::string& letter, std::vector<const Node*>& roots)
{
    // The search stops at a matching root, so a root inside one stays in its radicand, which
    // requirePolynomial then refuses as not a polynomial.
    if (node.kind == NodeKind::Sqrt && holdsLetter(node, letter)) {
        roots.push_back(&node);
        return;
    }
    for (const auto& kid : node.kids)
        collectRoots(*kid, letter, roots);
}

// A copy of the tree with each target node replaced by a copy of its
// replacement.
NodePtr replaced(const Node& node, const std::vector<std::pair<const Node*, const Node*>>& swaps)
{
    // Matching is by address: only that very node of the original tree is replaced, never an
    // equal-looking one elsewhere.
    for (const auto& [target, by] : swaps) {
        if (&node == target)
            return by->clone();
    }
    auto copy = std::make_unique<Node>();
    copy->kind = node.kind;
    copy->number = node.number;
    copy->name = node.name;
    copy->rel = node.rel;
    copy->func = node.func;
    copy->negated = node.negated;
    copy->leftClosed = node.leftClosed;
    copy->rightClosed = node.rightClosed;
    for (const auto& kid : node.kids)
        copy->kids.push_back(replaced(*kid, swaps));
    return copy;
}

// The brackets keep the substituted argument whole: 2*|x-1| becomes 2*(x-1), not 2*x-1.
NodePtr bracketed(const Node& node) { return makeNode(NodeKind::Paren, node.clone()); }

// sign is the sign of left minus right.
bool holds(RelOp op, int sign)
{
    switch (op) {
    case RelOp::Eq: return sign == 0;
    case RelOp::Ne: return sign != 0;
    case RelOp::Lt: return sign < 0;
    case RelOp::Gt: return sign > 0;
    case RelOp::Le: return sign <= 0;
    case RelOp::Ge: return sign >= 0;
    }
    return false;
}

RealSet setOf(RelOp op, const Node& left, const Node& right, const std::string& letter, Symbols& symbols)
{
    // Two numbers (a root of one among them): the relation holds everywhere
    // or nowhere.
    if (!holdsLetter(left, letter) && !holdsLetter(right, letter))
        return holds(op, signOf(toEx(left, symbols) - toEx(right, symbols))) ? RealSet::all() : RealSet::empty();
    const NodePtr relation = makeRelation(op, left.clone(), right.clone());
    return solveInLetter(*relation, letter, symbols);
}

// A polynomial in the letter of at most the given degree, no letter in a
// denominator.
void requirePolynomial(const Node& node, const std::string& letter, Symbols& symbols, int degree, const char* why)
{
    // Checked on the tree before expanding, so a letter denominator refuses even if the expanded
    // value would look polynomial.
    if (hasLetterDenominator(node))
        throw Refusal(why);
    const ex value = GiNaC::expand(toEx(node, symbols));
    const ex x = symbols.get(letter);
    if (!value.is_polynomial(x) || value.degree(x) > degree)
        throw Refusal(why);
}

// |L| is L where L >= 0 and -L where L < 0: the relation is solved on each
// part with the absolute value written out.
RealSet splitAbsolute(const Node& relation, const Node& absolute, const std::string& letter, Symbols& symbols)
{
    const Node& argument = *absolute.kids[0];
    requirePolynomial(argument, letter, symbols, 1, "absolute value of more than a linear expression");
    // For |x-3|<5: x>=3 gives (x-3)<5, so [3,8); x<3 gives -(x-3)<5, so (-2,3); the union is
    // (-2,8).
    const RealSet nonNegative = setOf(RelOp::Ge, argument, *makeInteger("0"), letter, symbols);
    const RealSet negative = nonNegative.complement();
    RealSet set;
    // An empty part is not solved at all, since it could add nothing to the union.
    if (!nonNegative.isEmpty()) {
        const NodePtr plus = bracketed(argument);
        const NodePtr written = replaced(relation, {{&absolute, plus.get()}});
        set = set.unite(solveInLetter(*written, letter, symbols).intersect(nonNegative));
    }
    if (!negative.isEmpty()) {
        const NodePtr minus = makeNode(NodeKind::Neg, bracketed(argument));
        const NodePtr written = replaced(relation, {{&absolute, minus.get()}});
        set = set.unite(solveInLetter(*written, letter, symbols).intersect(negative));
    }
    return set;
}

// Where every letter denominator of the relation is not zero.
RealSet definedSet(const Node& relation, const std::string& letter, Symbols& symbols)
{
    // Each real root of each letter denominator is cut out as a single point; with no denominators
    // the result is the whole line.
    RealSet excluded;
    const ex x = symbols.get(letter);
    for (const ex& d : letterDenominators(relation, symbols)) {
        for (const Surd& r : realRoots(d, x))
            excluded = excluded.unite(RealSet::point(r));
    }
    return excluded.complement();
}

// A number factor of a root: its sign, exactly; Refusal when it is not a
// number (x*sqrt(x)).
int numberSign(const ex& value)
{
    // A sign of 0 refuses, so a factor that signOf cannot place above or below zero stops the
    // solve instead of choosing a direction.
    const int sign = signOf(value);
    if (sign == 0)
        throw Refusal("root with no factor");
    return sign;
}

// sqrt(L) op R over the reals, with D the domain L >= 0 (and the relation's
// denominators): squaring is an equivalence only where R >= 0.
RealSet rootAgainst(RelOp op, const Node& radicand, const Node& other, const RealSet& domain,
                    const std::string& letter, Symbols& symbols)
{
    // other is bracketed before squaring so that other = x-2 gives (x-2)^2 and not x-2^2.
    const NodePtr zero = makeInteger("0");
    const NodePtr square = makeNode(NodeKind::Power, bracketed(other), makeInteger("2"));
    auto squared = [&](RelOp squaredOp) { return setOf(squaredOp, radicand, *square, letter, symbols); };
    auto sideIs = [&](RelOp sideOp) { return setOf(sideOp, other, *zero, letter, symbols); };
    switch (op) {
    // sqrt(x)=x-2: the domain x>=0, x-2>=0 gives x>=2, and x=(x-2)^2 gives x=1 or x=4, so only {4}
    // remains.
    case RelOp::Eq: return domain.intersect(sideIs(RelOp::Ge)).intersect(squared(RelOp::Eq));
    case RelOp::Ne:
        // Not equal is the domain minus the set where equality holds, so points outside the domain
        // never enter.
        return domain.intersect(domain.intersect(sideIs(RelOp::Ge)).intersect(squared(RelOp::Eq)).complement());
    // A root is never negative, so sqrt(L)<R needs R>0, and then squaring both non-negative sides
    // keeps the order.
    case RelOp::Lt: return domain.intersect(sideIs(RelOp::Gt)).intersect(squared(RelOp::Lt));
    case RelOp::Le: return domain.intersect(sideIs(RelOp::Ge)).intersect(squared(RelOp::Le));
    // Where R<0 the root, being non-negative, is always larger; elsewhere L>R^2 decides. The union
    // covers both, and the domain removes points with L<0.
    case RelOp::Gt: return domain.intersect(sideIs(RelOp::Lt).unite(squared(RelOp::Gt)));
    case RelOp::Ge: return domain.intersect(sideIs(RelOp::Lt).unite(squared(RelOp::Ge)));
    }
    throw Refusal("unknown relation");
}

// One root, standing linearly with a number factor: a*sqrt(L) + B op 0 is
// sqrt(L) op -B/a (the relation turned for a < 0). Two roots with factors of
// opposite signs and nothing else: a*sqrt(L) op b*sqrt(M) with a, b > 0 is
// a^2*L op b^2*M where both radicands are not negative.
RealSet solveRoots(const Node& relation, const std::vector<const Node*>& roots, const std::string& letter,
                   Symbols& symbols)
{
    // Each distinct radicand gets a fresh symbol named #root0 or #root1; t holds their GiNaC
    // symbols in the same order as distinct.
    const NodePtr zero = makeInteger("0");
    std::vector<NodePtr> stand;
    std::vector<std::pair<const Node*, const Node*>> swaps;
    std::vector<ex> t;
    RealSet domain = RealSet::all();
    std::vector<const Node*> distinct;
    std::vector<std::string> texts;
    for (const Node* root : roots) {
        const Node& radicand = *root->kids[0];
        // Radicands are compared by their printed text: two sqrt(x+1) share one symbol, but
        // sqrt(x+1) and sqrt(1+x) count as two roots.
        const std::string text = printReply(radicand);
        const auto known = std::find(texts.begin(), texts.end(), text);
        if (known != texts.end()) {
            swaps.emplace_back(root, stand[static_cast<std::size_t>(known - texts.begin())].get());
            continue;
        }
        // The domain gets each distinct radicand >= 0 once; only radicands of degree at most 2 are
        // accepted.
        requirePolynomial(radicand, letter, symbols, 2, "root of more than a quadratic expression");
        domain = domain.intersect(setOf(RelOp::Ge, radicand, *zero, letter, symbols));
        stand.push_back(makeSymbol("#root" + std::to_string(texts.size())));
        texts.push_back(text);
        distinct.push_back(root);
        swaps.emplace_back(root, stand.back().get());
        t.push_back(symbols.get(stand.back()->name));
    }
    const NodePtr written = replaced(relation, swaps);
    // d is left minus right, so the relation reads d op 0; it must be linear in each root symbol.
    const ex d = GiNaC::expand(toEx(*written->kids[0], symbols) - toEx(*written->kids[1], symbols));
    for (const ex& s : t) {
        if (!d.is_polynomial(s) || d.degree(s) != 1)
            throw Refusal("root in a denominator or under a power");
    }
    domain = domain.intersect(definedSet(relation, letter, symbols));
    // 2*sqrt(x)-6<0 gives a=2, b=-6, so sqrt(x)<3; with a=-2 the relation would be turned to >.
    if (distinct.size() == 1) {
        const ex a = d.coeff(t[0], 1);
        const ex b = d.coeff(t[0], 0);
        const int sign = numberSign(a);
        const RelOp op = sign < 0 ? flipRelation(relation.rel) : relation.rel;
        // -b/a may still hold the letter; it becomes the other side passed to rootAgainst.
        const NodePtr other = fromEx(GiNaC::normal(-b / a), symbols, PrintStyle{});
        return rootAgainst(op, *distinct[0]->kids[0], *other, domain, letter, symbols);
    }
    const ex a = d.coeff(t[0], 1);
    const ex b = d.coeff(t[1], 1);
    // Any term besides a*t0 and b*t1, such as a number or the letter alone, refuses.
    if (!GiNaC::expand(d - a * t[0] - b * t[1]).is_zero())
        throw Refusal("two roots and more beside them");
    const int signA = numberSign(a);
    // With a, -b > 0 both sides of a*t0 op -b*t1 are non-negative, so squaring keeps the relation.
    // sqrt(x)-2*sqrt(1-x)=0 becomes x=4*(1-x), so x=4/5, inside the domain [0,1].
    if (signA == numberSign(b))
        throw Refusal("a sum of two roots");
    // a*t0 + b*t1 op 0 with a > 0: a*t0 op -b*t1.
    const RelOp op = signA < 0 ? flipRelation(relation.rel) : relation.rel;
    const ex left = GiNaC::expand(a * a);
    const ex right = GiNaC::expand(b * b);
    const NodePtr leftSide =
        makeNode(NodeKind::Product, fromEx(left, symbols, PrintStyle{}), bracketed(*distinct[0]->kids[0]));
    const NodePtr rightSide =
        makeNode(NodeKind::Product, fromEx(right, symbols, PrintStyle{}), bracketed(*distinct[1]->kids[0]));
    return domain.intersect(setOf(op, *leftSide, *rightSide, letter, symbols));
}

// The total degree of a term in its letters, and the term without its
// number factor as text: the key that picks a sum's leading term.
int termDegree(const ex& term)
{
    // Symbols count 1, integer powers multiply and products add, so x^2*y gives 3; numbers and any
    // other function count 0.
    if (is_a<GiNaC::symbol>(term))
        return 1;
    if (is_a<GiNaC::power>(term) && is_a<numeric>(term.op(1)) && ex_to<numeric>(term.op(1)).is_integer())
        return termDegree(term.op(0)) * ex_to<numeric>(term.op(1)).to_int();
    if (is_a<GiNaC::mul>(term)) {
        int degree = 0;
        for (std::size_t i = 0; i < term.nops(); ++i)
            degree += termDegree(term.op(i));
        return degree;
    }
    return 0;
}

ex absoluteOf(const ex& argument);

// |sum|: the positive rational content comes out, and the sum inside is
// written with its leading term (highest degree, then by its letters)
// positive, so that |1-x| and |x-1| are one expression.
ex absoluteOfSum(const ex& sum)
{
    // numerators starts at 0 because the gcd of 0 and n is n, so the first rational coefficient
    // sets it.
    numeric numerators = 0;
    numeric denominators = 1;
    bool rational = true;
    int bestDegree = -1;
    std::string bestKey;
    numeric bestCoefficient = 1;
    for (std::size_t i = 0; i < sum.nops(); ++i) {
        // |2-2x| traced: coefficients 2 and -2 give content 2. The leading term is x, by degree 1
        // against 0, and its coefficient is negative, so content becomes -2. The inner sum is x-1
        // and the result 2*|x-1|.
        const auto [coefficient, rest] = splitCoefficient(sum.op(i));
        if (!coefficient.is_rational()) {
            rational = false;
        } else {
            numerators = GiNaC::gcd(numerators, coefficient.numer());
            denominators = GiNaC::lcm(denominators, coefficient.denom());
        }
        std::ostringstream text;
        text << rest;
        const int degree = termDegree(rest);
        // Equal degrees are broken by the smaller printed term, so the choice does not hang on the
        // order of the sum.
        if (degree > bestDegree || (degree == bestDegree && text.str() < bestKey)) {
            bestDegree = degree;
            bestKey = text.str();
            bestCoefficient = coefficient;
        }
    }
    ex content = 1;
    // If any coefficient is irrational, only the leading sign comes out: content stays 1 or -1.
    if (rational && !numerators.is_zero())
        content = numerators / denominators;
    if (bestCoefficient.is_negative())
        content = -content;
    const ex inner = GiNaC::expand(sum / content);
    return GiNaC::abs(content) * GiNaC::abs(inner);
}

ex absoluteOf(const ex& argument)
{
    // Products split into the absolute values of their factors. Even integer powers stay as they
    // are, being non-negative for a real base; odd ones become |base|^k.
    if (is_a<numeric>(argument))
        return GiNaC::abs(argument);
    if (is_a<GiNaC::mul>(argument)) {
        ex product = 1;
        for (std::size_t i = 0; i < argument.nops(); ++i)
            product *= absoluteOf(argument.op(i));
        return product;
    }
    if (is_a<GiNaC::power>(argument) && is_a<numeric>(argument.op(1)) &&
        ex_to<numeric>(argument.op(1)).is_integer()) {
        const numeric k = ex_to<numeric>(argument.op(1));
        if (k.is_even())
            return argument;
        return GiNaC::pow(absoluteOf(argument.op(0)), k);
    }
    if (is_a<GiNaC::add>(argument))
        return absoluteOfSum(argument);
    return GiNaC::abs(argument);
}

bool rationalPolynomialIn(const ex& value, const GiNaC::lst& letters)
{
    // With no letters this is false, so a radicand of numbers alone is never factored here.
    if (letters.nops() == 0 || !value.is_polynomial(letters))
        return false;
    const ex expanded = GiNaC::expand(value);
    const std::size_t count = is_a<GiNaC::add>(expanded) ? expanded.nops() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const numeric c = splitCoefficient(is_a<GiNaC::add>(expanded) ? expanded.op(i) : expanded).first;
        if (!c.is_rational())
            return false;
    }
    return true;
}

void lettersIn(const ex& value, GiNaC::lst& letters)
{
    // Letters are gathered once each, in the order first met.
    if (is_a<GiNaC::symbol>(value)) {
        if (!letters.has(value))
            letters.append(value);
        return;
    }
    for (std::size_t i = 0; i < value.nops(); ++i)
        lettersIn(value.op(i), letters);
}

// The root of base as outside * sqrt(inside) with its square factors
// taken out: a factor f^(2k) comes out as |f|^k, f^(2k+1) as f^k (f >= 0
// where the root is defined), a square number as its root.
void splitRoot(const ex& base, ex& outside, ex& inside)
{
    // sqrt(x^2*(x+1)): factor gives x^2*(1+x), the even power puts |x| outside and 1+x stays
    // inside, giving |x|*sqrt(x+1).
    ex factored = base;
    GiNaC::lst letters;
    lettersIn(base, letters);
    if (rationalPolynomialIn(base, letters)) {
        const ex expanded = GiNaC::expand(base);
        // The factorisation runs only within withinFactorLimits; otherwise the base is split as it
        // stands.
        if (withinFactorLimits(expanded, letters))
            factored = GiNaC::factor(expanded);
    }
    const std::size_t count = is_a<GiNaC::mul>(factored) ? factored.nops() : 1;
    outside = 1;
    inside = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const ex f = is_a<GiNaC::mul>(factored) ? factored.op(i) : factored;
        if (is_a<numeric>(f) && ex_to<numeric>(f).is_rational()) {
            numeric c = ex_to<numeric>(f);
            if (c.is_negative()) {
                // A negative number keeps its sign under the root, so only its size can come out.
                inside *= -1;
                c = -c;
            }
            const Surd root = sqrtOf(c);
            outside *= root.isRational() ? root.p : root.q;
            inside *= root.isRational() ? numeric(1) : root.m;
            continue;
        }
        if (is_a<GiNaC::power>(f) && is_a<numeric>(f.op(1)) && ex_to<numeric>(f.op(1)).is_integer() &&
            ex_to<numeric>(f.op(1)) >= 2) {
            const numeric k = ex_to<numeric>(f.op(1));
            const numeric half = GiNaC::iquo(k, numeric(2));
            if (k.is_even()) {
                outside *= GiNaC::pow(absoluteOf(f.op(0)), half);
            } else {
                outside *= GiNaC::pow(f.op(0), half);
                inside *= f.op(0);
            }
            continue;
        }
        inside *= f;
    }
}

ex rootOf(const ex& base)
{
    ex outside;
    ex inside;
    splitRoot(base, outside, inside);
    // When nothing comes out the original base is kept, not the factored one, so the form the
    // pupil wrote is left unchanged.
    if (outside.is_equal(1))
        return GiNaC::sqrt(base);
    return outside * GiNaC::sqrt(inside);
}

struct RootsOfSquares : GiNaC::map_function {
    ex operator()(const ex& e) override
    {
        // Children are mapped first, so roots and absolute values deep in the tree are rewritten
        // before their parents are checked.
        const ex inner = e.map(*this);
        if (is_ex_the_function(inner, GiNaC::abs))
            return absoluteOf(inner.op(0));
        // Only exponents with denominator 2 on a base that is not a number: (x^2)^(1/2) gives |x|
        // and x^(3/2) gives sqrt(x)^3, while number roots are left as they are.
        if (is_a<GiNaC::power>(inner) && !is_a<numeric>(inner.op(0)) && is_a<numeric>(inner.op(1))) {
            const numeric n = ex_to<numeric>(inner.op(1));
            if (n.is_rational() && n.denom() == 2)
                return GiNaC::pow(rootOf(inner.op(0)), n.numer());
        }
        return inner;
    }
};

}  // namespace

// nullopt means no absolute value or root holds the letter, which includes an empty letter; a
// relation that is there but cannot be handled throws Refusal.
std::optional<RealSet> radicalRelationSet(const Node& relation, const std::string& letter, Symbols& symbols)
{
    if (letter.empty())
        return std::nullopt;
    std::size_t absolutes = 0;
    std::size_t roots = 0;
    countRadicals(relation, letter, absolutes, roots);
    if (absolutes == 0 && roots == 0)
        return std::nullopt;
    if (absolutes > kMaxAbsolutes || roots > kMaxRoots)
        throw Refusal("too many absolute values or roots");
    // Absolute values are taken before roots; roots are handled only when no absolute value with
    // the letter is left.
    if (const Node* absolute = innermostAbsolute(relation, letter))
        return splitAbsolute(relation, *absolute, letter, symbols);
    std::vector<const Node*> found;
    collectRoots(relation, letter, found);
    return solveRoots(relation, found, letter, symbols);
}

// True when any factor comes out of the root; a radicand that expands to a number alone always
// gives false here.
bool rootHoldsSquare(const Node& root)
{
    Symbols symbols;
    const ex base = GiNaC::expand(toEx(*root.kids[0], symbols));
    if (is_a<numeric>(base))
        return false;
    ex outside;
    ex inside;
    splitRoot(base, outside, inside);
    return !outside.is_equal(1);
}

// form is called directly rather than through map, so the top node itself is rewritten too.
ex withRootsOfSquaresTaken(const ex& value)
{
    RootsOfSquares form;
    return form(value);
}

}  // namespace solvekernel
