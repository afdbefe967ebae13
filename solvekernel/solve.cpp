/*
 * Finds exact real solution sets of equations, inequalities, systems and unions, decides whether
 * two formulas are equivalent, and builds reply nodes for solutions in several letters. A relation
 * in one letter is first offered to radicalRelationSet; otherwise its sign is tested between the
 * zeros of the numerator and denominator of its side difference. A system goes through Gaussian
 * elimination when every line is linear with rational coefficients, and through substitution
 * otherwise. The MultiSolution flags (linear, inconsistent, finite) decide how asPoints,
 * equivalent and systemSolutionNode read its rows or points. One Symbols table is passed through,
 * so each letter name maps to one symbol during a call.
 */
#include "solvekernel/solve.h"

#include <algorithm>

#include "solvekernel/ops.h"
#include "solvekernel/radicals.h"

namespace solvekernel {

using GiNaC::ex;
using GiNaC::is_a;
using GiNaC::numeric;

namespace {

// solveSystem throws Refusal when there are more lines or more letters than this.
constexpr std::size_t kMaxSystemSize = 6;

// Decides the relation from the sign of left minus right. For example, Le holds at a zero (sign 0)
// and Ne does not.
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

// Takes the sign of num/den as the product of the two signs, so nothing is divided. It is called
// only at rational samples away from every critical point, where den is not zero.
int signAt(const ex& num, const ex& den, const ex& letter, const numeric& t)
{
    return signOf(num.subs(letter == t)) * signOf(den.subs(letter == t));
}

// A boundary of the sign analysis. When excluded is set, the value comes from a denominator, so it
// never enters the set even if the relation holds at zero there.
struct Critical {
    Surd value;
    bool excluded = false;
};

// Equal values are merged by exact comparison, and exclusion wins. A value that is both a zero of
// the numerator and of some denominator stays excluded.
void addCritical(std::vector<Critical>& points, const Surd& value, bool excluded)
{
    for (Critical& c : points) {
        if (compare(c.value, value) == 0) {
            c.excluded = c.excluded || excluded;
            return;
        }
    }
    points.push_back({value, excluded});
}

// The values a letter denominator excludes: the zeros of its numerator and,
// when it is a fraction itself (the 1 - 2/x of (1 + 2/x)/(1 - 2/x)), of its
// own denominator.
std::vector<Surd> excludedBy(const ex& denominator, const ex& letter)
{
    // For 1-2/x this normalises to (x-2)/x, which gives 2 from the numerator and 0 from the
    // denominator. Both values are excluded.
    const ex parts = denominator.numer_denom();
    std::vector<Surd> values = realRoots(parts.op(0), letter);
    for (const Surd& r : realRoots(parts.op(1), letter))
        values.push_back(r);
    return values;
}

// numer_denom cancels common factors, so for x/x=1 the zero of x would vanish. The original letter
// denominators are collected separately to bring such values back as excluded. Worked case x^2<4:
// num x^2-4, den 1, points -2 and 2. Lt fails at zero, so the points stay out. The sample between
// them has a negative sign, while the samples outside are positive, so the result is the open
// interval (-2,2).
RealSet relationSet(const Node& relation, const std::string& letter, Symbols& symbols)
{
    if (auto set = radicalRelationSet(relation, letter, symbols))
        return *set;
    const Node& left = *relation.kids[0];
    const Node& right = *relation.kids[1];
    // With an empty letter the formula holds no letters, and x only names the symbol the roots are
    // sought in.
    const ex x = symbols.get(letter.empty() ? "x" : letter);
    const ex difference = toEx(left, symbols) - toEx(right, symbols);
    std::vector<ex> denominators = letterDenominators(left, symbols);
    for (const ex& d : letterDenominators(right, symbols))
        denominators.push_back(d);
    // One normalisation gives both parts (numer() and denom() would each
    // normalise the whole again).
    const ex parts = difference.numer_denom();
    const ex num = parts.op(0);
    const ex den = parts.op(1);

    std::vector<Critical> points;
    // Only zeros of num and den are needed here: the sign of the rational function can change only
    // at one of them, so one sample per gap decides the whole gap.
    for (const Surd& r : realRoots(num, x))
        addCritical(points, r, false);
    for (const Surd& r : realRoots(den, x))
        addCritical(points, r, true);
    for (const ex& d : denominators) {
        for (const Surd& r : excludedBy(d, x))
            addCritical(points, r, true);
    }
    std::sort(points.begin(), points.end(),
              [](const Critical& a, const Critical& b) { return compare(a.value, b.value) < 0; });

    RealSet set;
    auto addOpen = [&](bool fromMinus, const Surd& low, bool toPlus, const Surd& high, const numeric& t) {
        if (!holds(relation.rel, signAt(num, den, x, t)))
            return;
        Piece piece;
        piece.fromMinusInfinity = fromMinus;
        piece.toPlusInfinity = toPlus;
        piece.low = low;
        piece.high = high;
        set.add(piece);
    };
    // No critical point means one sign on the whole line, tested at 0. For example, x^2+1>0 is
    // positive at 0 and gives all reals.
    if (points.empty()) {
        addOpen(true, {}, true, {}, 0);
        return set;
    }
    // The leftmost piece runs from minus infinity to the first point and is sampled below it. The
    // pieces are open, and points are added separately.
    addOpen(true, {}, false, points.front().value, rationalBelow(points.front().value));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Critical& c = points[i];
        // A root of the numerator that no denominator excludes is a zero.
        if (!c.excluded && holds(relation.rel, 0))
            set.add(RealSet::point(c.value).pieces()[0]);
        // Each gap between neighbouring points becomes an open piece when its rational sample
        // satisfies the relation.
        if (i + 1 < points.size())
            addOpen(false, c.value, false, points[i + 1].value, rationalBetween(c.value, points[i + 1].value));
    }
    addOpen(false, points.back().value, true, {}, rationalAbove(points.back().value));
    return set;
}

// An end must expand to a number with at most square roots; anything with a letter or beyond that
// is refused.
Surd endValue(const Node& end, Symbols& symbols)
{
    const auto value = toSurd(GiNaC::expand(toEx(end, symbols)));
    if (!value)
        throw Refusal("interval end is not a number");
    return *value;
}

RealSet setOf(const Node& set, Symbols& symbols)
{
    switch (set.kind) {
    case NodeKind::EmptySet: return RealSet::empty();
    case NodeKind::RealSet: return RealSet::all();
    // A finite set given by its elements, united point by point, so repeated elements merge.
    case NodeKind::Range: {
        RealSet result;
        for (const auto& kid : set.kids)
            result = result.unite(RealSet::point(endValue(*kid, symbols)));
        return result;
    }
    case NodeKind::Interval: {
        Piece piece;
        const Node& low = *set.kids[0];
        const Node& high = *set.kids[1];
        // An interval starting at plus infinity, or ending at minus infinity, holds no number and
        // yields the empty set. Infinite ends take no closed flag.
        if (low.kind == NodeKind::Infinity) {
            if (!low.negated)
                return RealSet::empty();
            piece.fromMinusInfinity = true;
        } else {
            piece.low = endValue(low, symbols);
            piece.lowClosed = set.leftClosed;
        }
        if (high.kind == NodeKind::Infinity) {
            if (high.negated)
                return RealSet::empty();
            piece.toPlusInfinity = true;
        } else {
            piece.high = endValue(high, symbols);
            piece.highClosed = set.rightClosed;
        }
        return RealSet::interval(piece);
    }
    default: throw Refusal("not a set");
    }
}

// Gaussian elimination to reduced rows; drops zero rows.
void reduce(std::vector<std::vector<numeric>>& rows, std::size_t columns, bool& inconsistent)
{
    // rank counts pivot rows found so far. The last column is the right side, so col+1<columns
    // keeps it from becoming a pivot column.
    std::size_t rank = 0;
    for (std::size_t col = 0; col + 1 < columns && rank < rows.size(); ++col) {
        std::size_t pivot = rank;
        while (pivot < rows.size() && rows[pivot][col].is_zero())
            ++pivot;
        if (pivot == rows.size())
            continue;
        std::swap(rows[rank], rows[pivot]);
        const numeric lead = rows[rank][col];
        // The pivot row is scaled to a leading 1 and then cleared from every other row, above as
        // well as below. This gives reduced rows, where each pivot column holds a single 1.
        for (numeric& v : rows[rank])
            v = v / lead;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == rank || rows[r][col].is_zero())
                continue;
            const numeric factor = rows[r][col];
            for (std::size_t c = 0; c < columns; ++c)
                rows[r][c] -= factor * rows[rank][c];
        }
        ++rank;
    }
    // A row with all coefficients zero reads 0 = right side. With a nonzero right side the system
    // has no solution; otherwise the row is dropped. Example: x+y=3 and x+y=5 leave [0,0,2], so
    // the system is inconsistent. The kept rows stay in pivot-column order.
    inconsistent = false;
    std::vector<std::vector<numeric>> kept;
    for (auto& row : rows) {
        const bool zeroLeft = std::all_of(row.begin(), row.end() - 1, [](const numeric& v) { return v.is_zero(); });
        if (!zeroLeft)
            kept.push_back(row);
        else if (!row.back().is_zero())
            inconsistent = true;
    }
    rows = std::move(kept);
}

using Point = std::vector<Surd>;

// Finite solutions by eliminating a letter that stands linearly with a
// number coefficient, down to one equation in one letter.
std::vector<Point> pointsOf(std::vector<ex> equations, const std::vector<ex>& letters)
{
    // Equations that expand to zero say nothing and are dropped. A nonzero number left after
    // substitution reads 0=c, so this branch has no solution.
    std::vector<ex> live;
    for (const ex& e : equations) {
        const ex expanded = GiNaC::expand(e);
        if (expanded.is_zero())
            continue;
        if (is_a<numeric>(expanded))
            return {};
        live.push_back(expanded);
    }
    // With no letters left, the only solution is the point with no coordinates; this ends the
    // recursion.
    if (letters.empty())
        return {Point{}};
    if (live.empty())
        throw Refusal("infinitely many solutions");
    // Looks for an equation holding a letter of degree 1 with a nonzero number coefficient.
    // Dividing by a number never divides by something that could be zero. Example: x+y=5 with
    // x*y=6 gives x=5-y, and the rest becomes -y^2+5y-6. That has roots y=2 and y=3, which give
    // back x=3 and x=2.
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const ex& v = letters[k];
            if (!live[i].is_polynomial(v) || live[i].degree(v) != 1)
                continue;
            const ex c = live[i].coeff(v, 1);
            if (!is_a<numeric>(c) || c.is_zero())
                continue;
            const ex value = GiNaC::expand(-(live[i] - c * v) / c);
            std::vector<ex> rest;
            for (std::size_t j = 0; j < live.size(); ++j) {
                if (j != i)
                    rest.push_back(live[j].subs(v == value));
            }
            std::vector<ex> others = letters;
            others.erase(others.begin() + static_cast<long>(k));
            std::vector<Point> points;
            // Each inner point lists the other letters in order. The eliminated letter's value is
            // evaluated there and inserted at index k, so points keep the order of letters.
            for (Point& inner : pointsOf(rest, others)) {
                ex at = value;
                for (std::size_t j = 0; j < others.size(); ++j)
                    at = at.subs(others[j] == inner[j].toEx());
                const auto surd = toSurd(GiNaC::expand(at));
                if (!surd)
                    throw Refusal("solution beyond square roots");
                inner.insert(inner.begin() + static_cast<long>(k), *surd);
                points.push_back(std::move(inner));
            }
            return points;
        }
    }
    // Only a single letter can be finished by root finding. Several letters with no linear one are
    // refused.
    if (letters.size() != 1)
        throw Refusal("system not solvable by substitution");
    std::vector<Point> points;
    // Roots come from the first equation, and a root is kept only when every remaining equation
    // vanishes there.
    for (const Surd& root : realRoots(live[0], letters[0])) {
        const bool fits = std::all_of(live.begin(), live.end(), [&](const ex& e) {
            return GiNaC::expand(e.subs(letters[0] == root.toEx())).is_zero();
        });
        if (fits)
            points.push_back({root});
    }
    return points;
}

// Takes copies, sorts both lexicographically by exact comparison and compares them entry by entry.
// The points have one coordinate per letter.
bool samePoints(std::vector<Point> a, std::vector<Point> b)
{
    if (a.size() != b.size())
        return false;
    auto less = [](const Point& p, const Point& q) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int c = compare(p[i], q[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t k = 0; k < a[i].size(); ++k) {
            if (compare(a[i][k], b[i][k]) != 0)
                return false;
        }
    }
    return true;
}

// A linear solution as points when it has one or none.
std::optional<std::vector<Point>> asPoints(const MultiSolution& s)
{
    // A finite solution already holds its points, and an inconsistent one has none.
    if (s.finite)
        return s.points;
    if (s.inconsistent)
        return std::vector<Point>{};
    // Reduced rows number as many as the letters only when every letter has a pivot. Then row i
    // reads letter i = last column. Fewer rows mean infinitely many solutions, for which nullopt
    // is returned.
    if (s.rows.size() != s.letters.size())
        return std::nullopt;
    Point point;
    for (const auto& row : s.rows)
        point.push_back(Surd::rational(row.back()));
    return std::vector<Point>{point};
}

// "x in the empty set", a system with such a line (the pupil's step on all
// lines of a system leaves it a system of that one line), or a union of
// them: a formula without solutions in any letters.
bool emptyMembership(const Node& formula)
{
    const Node& n = unwrapParens(formula);
    switch (n.kind) {
    case NodeKind::Member:
        return !n.negated && unwrapParens(*n.kids[0]).kind == NodeKind::Symbol &&
               n.kids[1]->kind == NodeKind::EmptySet;
    case NodeKind::System:
        // A system is empty if any of its lines is, while a union is empty only if all of its
        // lines are.
        return std::any_of(n.kids.begin(), n.kids.end(), [](const NodePtr& line) { return emptyMembership(*line); });
    case NodeKind::Union:
        return std::all_of(n.kids.begin(), n.kids.end(), [](const NodePtr& line) { return emptyMembership(*line); });
    default: return false;
    }
}

// Whether a formula in several letters has no solution; nullopt when the
// kernel cannot tell (infinitely many solutions of a system that is not
// linear, or what it cannot solve).
std::optional<bool> withoutSolutions(const Node& formula, const std::vector<std::string>& letters, Symbols& symbols)
{
    if (emptyMembership(formula))
        return true;
    const MultiSolution s = solveSystem(formula, letters, symbols);
    // For a linear system the elimination alone decides. For any other, an empty finite point list
    // means no solution.
    if (s.linear)
        return s.inconsistent;
    const auto points = asPoints(s);
    if (!points)
        return std::nullopt;
    return points->empty();
}

// Whether an expression or relation is a polynomial in its letters: no
// letter in a denominator, under a root, an absolute value or a function,
// or in a power whose exponent is not a natural number. Every real number
// lies in the domain of such a relation.
bool polynomialInLetters(const Node& node)
{
    // A part without letters is a number, allowed anywhere, even in a denominator or a function.
    if (lettersOf(node).empty())
        return true;
    switch (node.kind) {
    case NodeKind::Symbol:
    case NodeKind::ProgMem: return true;
    case NodeKind::Sum:
    case NodeKind::Neg:
    case NodeKind::Product:
    case NodeKind::Paren:
    case NodeKind::Percent:
    case NodeKind::Relation:
        return std::all_of(node.kids.begin(), node.kids.end(),
                           [](const NodePtr& kid) { return polynomialInLetters(*kid); });
    case NodeKind::Quotient: return lettersOf(*node.kids[1]).empty() && polynomialInLetters(*node.kids[0]);
    case NodeKind::Power: {
        if (!lettersOf(*node.kids[1]).empty() || !polynomialInLetters(*node.kids[0]))
            return false;
        // The exponent holds no letters, so a scratch table is enough. It accepts 2 or 0 but not
        // 1/2 or -1.
        Symbols scratch;
        const ex exponent = toEx(*node.kids[1], scratch);
        return is_a<numeric>(exponent) && GiNaC::ex_to<numeric>(exponent).is_nonneg_integer();
    }
    default: return false;
    }
}

// Two relations, polynomial in their letters, whose differences of sides
// are k and k*d for a number k != 0: the one is the other with terms moved
// across and both sides multiplied by a number (for an inequality by a
// positive one, or by a negative one with the sign turned). Such relations
// are equivalent without solving either.
bool sidesDifferByAFactor(const Node& a, const Node& b, Symbols& symbols)
{
    const Node& ra = unwrapParens(a);
    const Node& rb = unwrapParens(b);
    if (ra.kind != NodeKind::Relation || rb.kind != NodeKind::Relation)
        return false;
    try {
        if (!polynomialInLetters(ra) || !polynomialInLetters(rb))
            return false;
        const ex da = GiNaC::expand(toEx(*ra.kids[0], symbols) - toEx(*ra.kids[1], symbols));
        const ex db = GiNaC::expand(toEx(*rb.kids[0], symbols) - toEx(*rb.kids[1], symbols));
        // A zero difference gives no factor to compare, and differences with the imaginary unit
        // are left to solving.
        if (da.is_zero() || db.is_zero() || da.has(GiNaC::I) || db.has(GiNaC::I))
            return false;
        // The factor from one term of b and its like term in a.
        const auto [cb, restB] = splitCoefficient(is_a<GiNaC::add>(db) ? db.op(0) : db);
        const std::size_t count = is_a<GiNaC::add>(da) ? da.nops() : 1;
        std::optional<numeric> factor;
        for (std::size_t i = 0; i < count && !factor; ++i) {
            const auto [ca, restA] = splitCoefficient(count > 1 ? da.op(i) : da);
            if ((restA - restB).is_zero())
                factor = ca / cb;
        }
        if (!factor || factor->is_zero() || !factor->is_rational() || !GiNaC::expand(da - *factor * db).is_zero())
            return false;
        // Equations and inequations survive any nonzero factor. An ordered relation keeps its sign
        // under a positive factor and turns it under a negative one. For example, -2x^3<10 against
        // x^3>-5 has factor -2, which turns Lt into Gt.
        if (ra.rel == RelOp::Eq || ra.rel == RelOp::Ne)
            return rb.rel == ra.rel;
        return rb.rel == (factor->is_positive() ? ra.rel : flipRelation(ra.rel));
    } catch (const Refusal&) {
        return false;
    }
}

// Infinitely many solutions of a linear system: its last letters expressed
// through the first ones, "y=-x+3", or a system of such lines when several
// letters are expressed.
NodePtr dependentSolutionNode(const MultiSolution& solution, const PrintStyle& style)
{
    const std::size_t n = solution.letters.size();
    // The rows again with the letters in reverse order: the elimination then
    // leads with the last letters.
    std::vector<std::vector<numeric>> rows;
    for (const auto& row : solution.rows) {
        // row.rbegin()+1 skips the right side and reverses the coefficients, and the right side is
        // appended again. Reversed column c therefore stands for letter n-1-c.
        std::vector<numeric> reversed(row.rbegin() + 1, row.rend());
        reversed.push_back(row.back());
        rows.push_back(std::move(reversed));
    }
    bool inconsistent = false;
    reduce(rows, n + 1, inconsistent);
    Symbols symbols;
    std::vector<std::pair<std::string, ex>> lines;
    for (const auto& row : rows) {
        std::size_t pivot = 0;
        while (pivot < n && row[pivot].is_zero())
            ++pivot;
        // A row with all coefficients zero has no letter to put on its left side.
        if (pivot == n)
            throw Refusal("no letter to express");
        // The pivot letter equals the right side minus the free columns times their letters.
        // Example: x+y=3 with 2x+2y=6 reduces to one row; the pivot is y, giving y=3-x.
        ex value = row.back();
        for (std::size_t c = pivot + 1; c < n; ++c)
            value -= row[c] * symbols.get(solution.letters[n - 1 - c]);
        lines.emplace_back(solution.letters[n - 1 - pivot], value);
    }
    // Sorting by letter name gives a fixed order of the lines in the reply.
    std::sort(lines.begin(), lines.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    auto system = makeNode(NodeKind::System);
    for (const auto& [letter, value] : lines)
        system->kids.push_back(makeRelation(RelOp::Eq, makeSymbol(letter), fromEx(value, symbols, style)));
    if (system->kids.size() == 1)
        return std::move(system->kids[0]);
    return system;
}

}  // namespace

std::vector<std::string> lettersOf(const Node& node)
{
    std::vector<std::string> names;
    collectSymbols(node, names);
    std::sort(names.begin(), names.end());
    return names;
}

RealSet solveInLetter(const Node& formula, const std::string& letter, Symbols& symbols)
{
    const Node& node = unwrapParens(formula);
    switch (node.kind) {
    case NodeKind::Relation: return relationSet(node, letter, symbols);
    case NodeKind::System: {
        // A system is the intersection of its lines, starting from all reals. A union unites them,
        // starting from a set with nothing added.
        RealSet set = RealSet::all();
        for (const auto& line : node.kids)
            set = set.intersect(solveInLetter(*line, letter, symbols));
        return set;
    }
    case NodeKind::Union: {
        RealSet set;
        for (const auto& line : node.kids)
            set = set.unite(solveInLetter(*line, letter, symbols));
        return set;
    }
    case NodeKind::Member: {
        const Node& element = unwrapParens(*node.kids[0]);
        // Only membership of the letter being solved for can be turned into a set.
        if (element.kind != NodeKind::Symbol || element.name != letter)
            throw Refusal("membership of something else than the letter");
        const RealSet set = setOf(*node.kids[1], symbols);
        return node.negated ? set.complement() : set;
    }
    default: throw Refusal("not an equation or inequality");
    }
}

MultiSolution solveSystem(const Node& formula, const std::vector<std::string>& letters, Symbols& symbols)
{
    const Node& node = unwrapParens(formula);
    // Every branch must come to finitely many points. A point found in several branches is kept
    // once.
    if (node.kind == NodeKind::Union) {
        // A union of systems: all their points, each finite.
        MultiSolution solution;
        solution.letters = letters;
        solution.finite = true;
        for (const auto& line : node.kids) {
            const auto points = asPoints(solveSystem(*line, letters, symbols));
            if (!points)
                throw Refusal("infinitely many solutions in a union");
            for (const Point& point : *points) {
                const bool known = std::any_of(solution.points.begin(), solution.points.end(), [&](const Point& p) {
                    return samePoints({p}, {point});
                });
                if (!known)
                    solution.points.push_back(point);
            }
        }
        return solution;
    }
    std::vector<const Node*> lines;
    if (node.kind == NodeKind::System) {
        for (const auto& line : node.kids)
            lines.push_back(&unwrapParens(*line));
    } else {
        lines.push_back(&node);
    }
    // The size limit is checked before any conversion.
    if (lines.size() > kMaxSystemSize || letters.size() > kMaxSystemSize)
        throw Refusal("system too large");
    MultiSolution solution;
    solution.letters = letters;
    std::vector<ex> letterEx;
    GiNaC::lst letterList;
    for (const auto& name : letters) {
        letterEx.push_back(symbols.get(name));
        letterList.append(symbols.get(name));
    }
    std::vector<ex> equations;
    bool linear = true;
    for (const Node* line : lines) {
        if (line->kind != NodeKind::Relation || line->rel != RelOp::Eq)
            throw Refusal("only equations in a system");
        if (hasLetterDenominator(*line))
            throw Refusal("letters in a denominator");
        const ex e = GiNaC::expand(toEx(*line->kids[0], symbols) - toEx(*line->kids[1], symbols));
        equations.push_back(e);
        // A line that is not polynomial in the letters still joins the equations for substitution,
        // but makes the system nonlinear.
        if (!e.is_polynomial(letterList)) {
            linear = false;
            continue;
        }
        std::vector<numeric> row;
        ex rest = e;
        // Each letter must stand with degree at most 1 and a rational coefficient. rest then keeps
        // whatever is left: a number for a linear line, or a term such as x*y, which fails the
        // check below. Example: x+y-5 gives the row [1,1,5], since the right side is minus rest.
        for (const ex& v : letterEx) {
            const ex c = e.coeff(v, 1);
            if (e.degree(v) > 1 || !is_a<numeric>(c) || !GiNaC::ex_to<numeric>(c).is_rational()) {
                linear = false;
                break;
            }
            row.push_back(GiNaC::ex_to<numeric>(c));
            rest -= c * v;
        }
        rest = GiNaC::expand(rest);
        if (!linear || !is_a<numeric>(rest) || !GiNaC::ex_to<numeric>(rest).is_rational()) {
            linear = false;
            continue;
        }
        row.push_back(-GiNaC::ex_to<numeric>(rest));
        solution.rows.push_back(row);
    }
    // The system is linear only if every line passed both checks.
    if (linear) {
        solution.linear = true;
        reduce(solution.rows, letters.size() + 1, solution.inconsistent);
        return solution;
    }
    // Rows collected before a nonlinear line are discarded, and all equations are solved by
    // substitution instead.
    solution.rows.clear();
    solution.finite = true;
    solution.points = pointsOf(equations, letterEx);
    return solution;
}

std::optional<bool> equivalent(const Node& a, const Node& b)
{
    try {
        Symbols symbols;
        // A relation and an expression are never equivalent. Two expressions are equivalent when
        // their difference normalises to zero.
        const bool aRelation = isRelationLike(a);
        if (aRelation != isRelationLike(b))
            return false;
        if (!aRelation) {
            const ex difference = toEx(a, symbols) - toEx(b, symbols);
            return GiNaC::normal(difference).is_zero();
        }
        // The factor test runs first, so relations whose roots are not rational, such as 2x^3=10
        // and x^3=5, need no solving.
        if (sidesDifferByAFactor(a, b, symbols))
            return true;
        std::vector<std::string> letters = lettersOf(a);
        for (const auto& name : lettersOf(b)) {
            if (std::find(letters.begin(), letters.end(), name) == letters.end())
                letters.push_back(name);
        }
        std::sort(letters.begin(), letters.end());
        // With at most one letter, the real solution sets are compared; an empty letter stands for
        // a formula without letters.
        if (letters.size() <= 1) {
            const std::string letter = letters.empty() ? std::string() : letters[0];
            return solveInLetter(a, letter, symbols) == solveInLetter(b, letter, symbols);
        }
        // "x in the empty set" names only one letter of a system. In that case only the absence of
        // solutions is compared, not the points.
        if (emptyMembership(a) || emptyMembership(b)) {
            const auto noneA = withoutSolutions(a, letters, symbols);
            const auto noneB = withoutSolutions(b, letters, symbols);
            if (!noneA || !noneB)
                return std::nullopt;
            return *noneA == *noneB;
        }
        const MultiSolution sa = solveSystem(a, letters, symbols);
        const MultiSolution sb = solveSystem(b, letters, symbols);
        if (sa.linear && sb.linear)
            return sa.inconsistent == sb.inconsistent && (sa.inconsistent || sa.rows == sb.rows);
        const auto pa = asPoints(sa);
        const auto pb = asPoints(sb);
        if (!pa || !pb)
            return std::nullopt;
        return samePoints(*pa, *pb);
    } catch (const Refusal&) {
        return std::nullopt;
    }
}

NodePtr systemSolutionNode(const MultiSolution& solution, const PrintStyle& style)
{
    // A consistent linear system with fewer reduced rows than letters has infinitely many
    // solutions, written by expressing letters. With no rows at all, asPoints gives nullopt, and
    // the call is refused below.
    if (solution.linear && !solution.inconsistent && !solution.rows.empty() &&
        solution.rows.size() < solution.letters.size())
        return dependentSolutionNode(solution, style);
    const auto points = asPoints(solution);
    if (!points)
        throw Refusal("infinitely many solutions");
    // No solution is written as the first letter belonging to the empty set.
    if (points->empty())
        return makeNode(NodeKind::Member, makeSymbol(solution.letters.front()), makeNode(NodeKind::EmptySet));
    std::vector<Point> sorted = *points;
    // Points are ordered lexicographically. Each point becomes one system of letter=value lines,
    // and several points are joined in a union.
    std::sort(sorted.begin(), sorted.end(), [](const Point& p, const Point& q) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const int c = compare(p[i], q[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<NodePtr> systems;
    for (const Point& point : sorted) {
        auto system = makeNode(NodeKind::System);
        for (std::size_t i = 0; i < point.size(); ++i)
            system->kids.push_back(makeRelation(RelOp::Eq, makeSymbol(solution.letters[i]), surdNode(point[i], style)));
        systems.push_back(std::move(system));
    }
    if (systems.size() == 1)
        return std::move(systems[0]);
    auto node = makeNode(NodeKind::Union);
    node->kids = std::move(systems);
    return node;
}

}  // namespace solvekernel
