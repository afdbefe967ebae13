#pragma once
// Absolute values and square roots of the letter, as the school treats them
// over the reals: an absolute value of a linear expression is split at its
// zero; a square root of a linear or quadratic expression is squared under
// its domain and the condition that the other side is not negative; in
// expressions the square factors come out of a root as absolute values.
#include <optional>
#include <string>

#include "solvekernel/realset.h"

namespace solvekernel {

// The solution set in `letter` of a relation that holds an absolute value
// or a square root with the letter inside; nullopt when it holds neither.
// Throws Refusal for what is beyond: an absolute value of more than a
// linear expression, a root of more than a quadratic one, a root in a
// denominator or under a power, a root times the letter, a root beside
// another root and a number, and more than a few of them.
std::optional<RealSet> radicalRelationSet(const Node& relation, const std::string& letter, Symbols& symbols);

// Square roots and absolute values of letters in one form, so that
// equal expressions compare equal: sqrt(x^2) -> |x|, sqrt(a^2*b) -> |a|*sqrt(b),
// sqrt(x^2+2*x+1) -> |x+1|, |-2*x| -> 2*|x|, |1-x| -> |x-1|.
GiNaC::ex withRootsOfSquaresTaken(const GiNaC::ex& value);

// Whether a square root with letters still holds a square factor that
// comes out (sqrt(4*b), sqrt(x^2*y)): such an answer is not final.
bool rootHoldsSquare(const Node& root);

}  // namespace solvekernel
