#!/usr/bin/env python3
"""The kernel judged against an independent algebra system (sympy).

Generates tasks of classes 7-9 (linear and quadratic equations, fractional
equations with fractions inside fractions, equations that need no solving,
systems with one, no and infinitely many solutions, linear, quadratic and
fractional inequalities, power towers) with a seed, writes each in the
kernel's request text, and asks the built kernel library through its three C
entry points:

- 5351 (own step): every step that sympy finds equivalent must be accepted,
  every typical wrong step refused;
- 1372 (answer): a wrong answer "0", the right final answer "2";
- 2001 (solver): the solution set read from the reply equals sympy's;
- 1 (calculator): a power tower's value, or no result beyond the limits.

Usage: sympy_judge.py <tarvik.so> <rule folder> [--cases N] [--seed S]
Exit status 0 when the kernel agrees on every case; each disagreement is
printed.
"""
import argparse
import ctypes
import random
import re
import sys
from fractions import Fraction

import sympy
from sympy import Interval, S, Union, FiniteSet

X, Y = sympy.symbols("x y", real=True)
LETTERS = {"x": X, "y": Y}
NORES = '"NORES"'

# ---------------------------------------------------------------- the kernel


class Kernel:
    def __init__(self, library, rules):
        self.lib = ctypes.CDLL(library)
        self.lib.exec_init.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32),
                                       ctypes.c_void_p]
        self.lib.exec_getres.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p),
                                         ctypes.c_int32]
        self.lib.exec_remove.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.handles = {}
        for name in ("stepwell.clew", "reckonry.clew"):
            handle = ctypes.c_int32(0)
            if self.lib.exec_init(library.encode(), ("-l " + rules + "/" + name).encode(), ctypes.byref(handle),
                                  None) != 1:
                raise SystemExit("the kernel does not start on " + name)
            self.handles[name] = handle.value

    def ask(self, code, request):
        rules = "reckonry.clew" if code in (1, 2001) else "stepwell.clew"
        reply = ctypes.c_void_p()
        ok = self.lib.exec_getres(request.encode(), code, ctypes.byref(reply), self.handles[rules])
        text = ctypes.string_at(reply.value).decode() if ok and reply.value else "<false>"
        self.lib.exec_remove(reply, 0)
        return text


# ------------------------------------------- formulas in both notations


class E:
    """An expression: kind "num" (Fraction), "var", "add", "mul", "div", "pow", "neg"."""

    def __init__(self, kind, *args):
        self.kind = kind
        self.args = args

    def __add__(self, other):
        return E("add", self, lift(other))

    def __sub__(self, other):
        return E("add", self, E("neg", lift(other)))

    def __mul__(self, other):
        return E("mul", lift(other), self) if lift(other).kind == "num" else E("mul", self, lift(other))

    def __truediv__(self, other):
        return E("div", self, lift(other))

    def __pow__(self, n):
        return E("pow", self, lift(n))


def lift(v):
    return v if isinstance(v, E) else E("num", Fraction(v))


def num(v):
    return E("num", Fraction(v))


x = E("var", "x")
y = E("var", "y")


def compound(e):
    return e.kind in ("add", "neg") or (e.kind == "num" and (e.args[0] < 0 or e.args[0].denominator != 1))


def aplan(e):
    k, a = e.kind, e.args
    if k == "num":
        v = a[0]
        if v.denominator == 1:
            return str(v.numerator) if v >= 0 else "(" + str(v.numerator) + ")"
        text = "(%d)//%d" % (v.numerator, v.denominator) if v < 0 else "%d//%d" % (v.numerator, v.denominator)
        return text
    if k == "var":
        return a[0]
    if k == "add":
        return "+!".join(aplan(t) for t in flatten(e, "add"))
    if k == "neg":
        inner = a[0]
        if inner.kind == "num":
            return aplan(num(-inner.args[0]))
        return "(-1)*!" + wrap(inner)
    if k == "mul":
        return "*!".join(wrap(f) for f in flatten(e, "mul"))
    if k == "div":
        return "(" + wrap(a[0]) + "/!" + wrap(a[1]) + ")"
    if k == "pow":
        base = a[0]
        b = base.args[0] if base.kind == "var" else "(" + aplan(base) + ")"
        ex = a[1]
        return b + "^!" + (aplan(ex) if ex.kind in ("num", "var") and not compound(ex) else "(" + aplan(ex) + ")")
    raise ValueError(k)


def wrap(e):
    return "(" + aplan(e) + ")" if e.kind in ("add", "neg") else aplan(e)


def flatten(e, kind):
    if e.kind != kind:
        return [e]
    out = []
    for t in e.args:
        out += flatten(t, kind)
    return out


def sym(e):
    k, a = e.kind, e.args
    if k == "num":
        return sympy.Rational(a[0].numerator, a[0].denominator)
    if k == "var":
        return LETTERS[a[0]]
    if k == "add":
        return sympy.Add(*[sym(t) for t in a])
    if k == "neg":
        return -sym(a[0])
    if k == "mul":
        return sympy.Mul(*[sym(t) for t in a])
    if k == "div":
        return sym(a[0]) / sym(a[1])
    if k == "pow":
        return sym(a[0]) ** sym(a[1])
    raise ValueError(k)


def denominators(e, out):
    """Every denominator that holds a letter, as sympy expressions."""
    if e.kind == "div" and sym(e.args[1]).free_symbols:
        out.append(sym(e.args[1]))
    for t in e.args:
        if isinstance(t, E):
            denominators(t, out)
    return out


OPS = {"=": ("=!", sympy.Eq), "<": ("<!", sympy.Lt), ">": (">!", sympy.Gt), "<=": ("<=!", sympy.Le),
       ">=": (">=!", sympy.Ge)}
FLIP = {"=": "=", "<": ">", ">": "<", "<=": ">=", ">=": "<="}


class Rel:
    def __init__(self, left, op, right):
        self.left, self.op, self.right = lift(left), op, lift(right)

    def aplan(self):
        return aplan(self.left) + OPS[self.op][0] + aplan(self.right)


class Sys:
    def __init__(self, *lines):
        self.lines = lines

    def aplan(self):
        return "System(" + " &! ".join("(" + line.aplan() + ")" for line in self.lines) + ")"


class Answer:
    """A solution written as the pupil writes it: x=a, a union, x in the empty set."""

    def __init__(self, text, letter_set=None, points=None):
        self.text = text
        self.letter_set = letter_set
        self.points = points

    def aplan(self):
        return self.text


# ----------------------------------------------------------- solution sets


def domain_exclusions(formula):
    dens = []
    for rel in lines_of(formula):
        denominators(rel.left, dens)
        denominators(rel.right, dens)
    points = S.EmptySet
    for d in dens:
        points = points.union(sympy.solveset(sympy.Eq(d, 0), X, S.Reals))
    return points


def lines_of(formula):
    return list(formula.lines) if isinstance(formula, Sys) else [formula]


def one_letter_set(formula):
    """The solution set in x of a relation or an answer, with every excluded value taken out."""
    if isinstance(formula, Answer):
        return formula.letter_set
    result = S.Reals
    for rel in lines_of(formula):
        relation = OPS[rel.op][1](sym(rel.left), sym(rel.right))
        result = result.intersect(sympy.solveset(relation, X, S.Reals))
    return result - domain_exclusions(formula)


def system_points(formula):
    """("points", list) for finitely many solutions, ("rref", matrix) for a linear system."""
    if isinstance(formula, Answer):
        return formula.points
    equations = [sympy.expand(sym(r.left) - sym(r.right)) for r in lines_of(formula)]
    if all(sympy.Poly(e, X, Y).total_degree() <= 1 for e in equations):
        rows = [[e.coeff(X), e.coeff(Y), -e.subs({X: 0, Y: 0})] for e in equations]
        m = sympy.Matrix(rows).rref()[0]
        m = [list(m.row(i)) for i in range(m.rows) if any(v != 0 for v in m.row(i))]
        if any(r[0] == 0 and r[1] == 0 for r in m):
            return ("points", [])
        if len(m) == 2:
            return ("points", [(m[0][2], m[1][2])])
        return ("rref", m)
    solutions = sympy.solve(equations, [X, Y], dict=True)
    points = sorted({(s[X], s[Y]) for s in solutions if s[X].is_real and s[Y].is_real}, key=lambda p: (float(p[0]), float(p[1])))
    return ("points", points)


def same_set(a, b):
    return pieces(a) == pieces(b)


def pieces(s):
    """A set of reals as sorted pieces with numeric ends, for comparison."""
    out = []
    for part in (s.args if isinstance(s, Union) else (s,)):
        if part is S.EmptySet:
            continue
        if isinstance(part, FiniteSet):
            out += [(round(float(p), 9), round(float(p), 9), False, False) for p in part]
        elif isinstance(part, Interval):
            out.append((endpoint(part.start), endpoint(part.end), bool(part.left_open), bool(part.right_open)))
        elif part == S.Reals:
            out.append((float("-inf"), float("inf"), True, True))
        else:
            raise ValueError("unexpected set " + str(part))
    return sorted(out)


def endpoint(v):
    return float(v) if v.is_infinite else round(float(v), 9)


def equivalent(a, b, letters):
    if letters == 1:
        return same_set(one_letter_set(a), one_letter_set(b))
    pa, pb = system_points(a), system_points(b)
    if pa[0] != pb[0]:
        return False
    if pa[0] == "points":
        return [tuple(round(float(v), 9) for v in p) for p in pa[1]] == \
               [tuple(round(float(v), 9) for v in p) for p in pb[1]]
    return pa[1] == pb[1]


# ------------------------------------------------------ the kernel's replies

TEMPLATES = {"hor_frac": 2, "index_up": 2, "sqrroot": 1, "br_row_abs": 1}


def split_args(text):
    args, depth, current = [], 0, ""
    for c in text:
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        if c == "," and depth == 0:
            args.append(current)
            current = ""
        else:
            current += c
    args.append(current)
    return args


def call(text):
    """("name", [args]) for a text name(args), else None."""
    m = re.match(r"^([A-Za-z_]+)\((.*)\)$", text)
    if not m:
        return None
    depth = 0
    for i, c in enumerate(text[len(m.group(1)):]):
        depth += c == "("
        depth -= c == ")"
        if depth == 0 and i < len(text) - len(m.group(1)) - 1:
            return None
    return m.group(1), split_args(m.group(2))


def plain(text):
    """A reply expression in sympy's syntax."""
    out, i = "", 0
    while i < len(text):
        m = re.match(r"[a-z_]+\(", text[i:])
        if m and m.group(0)[:-1] in TEMPLATES:
            name = m.group(0)[:-1]
            j, depth = i + len(m.group(0)), 1
            while depth:
                depth += text[j] == "("
                depth -= text[j] == ")"
                j += 1
            args = [plain(a) for a in split_args(text[i + len(m.group(0)):j - 1])]
            out += {"hor_frac": "((%s)/(%s))", "index_up": "((%s)**(%s))", "sqrroot": "sqrt(%s)",
                    "br_row_abs": "Abs(%s)"}[name] % tuple(args)
            i = j
        elif text.startswith("mrk_comma", i):
            out += "."
            i += 9
        else:
            out += text[i]
            i += 1
    return out


def value(text):
    if text == "minus_inf":
        return S.NegativeInfinity
    if text == "plus_inf":
        return S.Infinity
    return sympy.nsimplify(sympy.sympify(plain(text), locals=LETTERS), rational=True)


def reply_set(reply, letter="x"):
    """The set in one letter that a solver reply names."""
    c = call(reply)
    if c and c[0] == "union":
        return Union(*[reply_set(a, letter) for a in c[1]])
    if c and c[0] == "spec_equ":
        word, _, rhs = c[1]
        if word == "blng":
            if rhs == "EmptySet":
                return S.EmptySet
            if rhs == "spec_atom(real)":
                return S.Reals
            inner = call(rhs)
            if inner and inner[0] == "Interval":
                lo, hi = value(inner[1][2]), value(inner[1][3])
                return Interval(lo, hi, inner[1][0] == "0", inner[1][1] == "0")
        if word == "eqls":
            return Interval(-sympy.oo, value(rhs))
        if word == "eqmr":
            return Interval(value(rhs), sympy.oo)
        if word == "nequ":
            return S.Reals - FiniteSet(value(rhs))
        raise ValueError(reply)
    for op, make in (("=", lambda v: FiniteSet(v)), ("<", lambda v: Interval.open(-sympy.oo, v)),
                     (">", lambda v: Interval.open(v, sympy.oo))):
        if reply.startswith(letter + op):
            return make(value(reply[len(letter) + 1:]))
    raise ValueError(reply)


def reply_points(reply):
    """("points", list) or ("rref", rows) for a solver reply in x and y."""
    c = call(reply)
    if reply.startswith("spec_equ(blng,") and reply.endswith(",EmptySet)"):
        return ("points", [])
    if c and c[0] == "union":
        points = []
        for a in c[1]:
            points += reply_points(a)[1]
        return ("points", sorted(points, key=lambda p: (float(p[0]), float(p[1]))))
    lines = c[1] if c and c[0] == "system" else [reply]
    equations = []
    for line in lines:
        left, right = line.split("=", 1)
        equations.append(sympy.expand(value(left) - value(right)))
    if len(lines) == 2 and all(re.match(r"^[xy]=[^xy]*$", line) for line in lines):
        values = dict((line[0], value(line[2:])) for line in lines)
        return ("points", [(values["x"], values["y"])])
    rows = [[e.coeff(X), e.coeff(Y), -e.subs({X: 0, Y: 0})] for e in equations]
    m = sympy.Matrix(rows).rref()[0]
    return ("rref", [list(m.row(i)) for i in range(m.rows) if any(v != 0 for v in m.row(i))])


# ---------------------------------------------------------------- the tasks


def nonzero(rng, lo=-9, hi=9):
    v = 0
    while v == 0:
        v = rng.randint(lo, hi)
    return v


def final_answer(s, letter="x"):
    """The answer a pupil writes for a set of reals (points or one interval)."""
    if s is S.EmptySet:
        return Answer(letter + " ||  Sets(EmptySet) ", S.EmptySet)
    if isinstance(s, FiniteSet):
        lines = ["(" + letter + "=!" + number_text(p) + ")" for p in sorted(s, key=float)]
        text = lines[0][1:-1] if len(lines) == 1 else "Union(" + " |! ".join(lines) + ")"
        return Answer(text, s)
    return None


def number_text(v):
    """A real number of the tasks (rational, or (r + c*sqrt(m))/d) in the request text, in the
    kernel's simplest form: -3-3*sqrt(2), and a minus before a fraction whose numerator has
    two negative parts."""
    v = sympy.nsimplify(v)
    if v.is_Rational:
        return aplan(num(Fraction(int(v.p), int(v.q))))
    rational, radical = v.as_coeff_Add()
    coefficient, root = radical.as_coeff_Mul()
    den = sympy.lcm(sympy.Rational(rational).q, sympy.Rational(coefficient).q)
    r, c = int(rational * den), int(coefficient * den)
    negative = den != 1 and r <= 0 and c < 0
    if negative:
        r, c = -r, -c
    top = []
    if r:
        top.append(aplan(num(r)))
    top.append(("(-1)*!" if c < 0 else "") + ("" if abs(c) == 1 else str(abs(c)) + "*!") +
               "_sqrt(" + str(root.args[0]) + ")")
    text = "+!".join(top)
    text = "((" + text + ")/!" + str(den) + ")" if den != 1 else "(" + text + ")"
    return "(-1)*!" + text if negative else text


class Case:
    def __init__(self, kind, task, right, wrong, letters=1, answer_right=None, answer_wrong=(), solver=True):
        self.kind, self.task, self.right, self.wrong = kind, task, right, wrong
        self.solver = solver
        self.letters = letters
        self.answer_right, self.answer_wrong = answer_right, answer_wrong


def linear(rng):
    a, c = nonzero(rng), nonzero(rng)
    while a == c:
        c = nonzero(rng)
    b, d = rng.randint(-9, 9), rng.randint(-9, 9)
    task = Rel(x * a + b, "=", x * c + d)
    k = nonzero(rng, -5, 5)
    root = Fraction(d - b, a - c)
    right = [Rel(x * (a - c), "=", num(d - b)), Rel(x * a - x * c, "=", num(d) - num(b)),
             Rel(x * (a * k) + b * k, "=", x * (c * k) + d * k), Rel(x, "=", num(root))]
    wrong = [Rel(x * (a - c), "=", num(d + b)) if b else Rel(x * (a + c), "=", num(d - b)),
             Rel(x, "=", num(root + 1)), Rel(x * (a - c), "=", num(d - b + 1))]
    right = [f for f in right if equivalent(task, f, 1)]
    wrong = [f for f in wrong if not equivalent(task, f, 1)]
    return Case("linear", task, right, wrong, answer_right=final_answer(FiniteSet(sympy.Rational(root.numerator, root.denominator))),
                answer_wrong=[Answer("x=!" + aplan(num(root + 1)), FiniteSet(sympy.Rational(root + 1)))])


def quadratic(rng):
    if rng.random() < 0.6:
        r1, r2 = rng.randint(-7, 7), rng.randint(-7, 7)
        a = nonzero(rng, -3, 3)
        b, c = -a * (r1 + r2), a * r1 * r2
    else:
        a, b, c = nonzero(rng, -3, 3), rng.randint(-9, 9), rng.randint(-9, 9)
    task = Rel(x ** 2 * a + x * b + c, "=", 0)
    k = nonzero(rng, -4, 4)
    s = one_letter_set(task)
    right = [Rel(x ** 2 * a + x * b, "=", num(-c)), Rel(x ** 2 * (a * k) + x * (b * k) + c * k, "=", 0),
             Rel(x ** 2 * a, "=", E("neg", x * b) - c)]
    wrong = [Rel(x ** 2 * a + x * b, "=", num(c)) if c else Rel(x * a + b, "=", 0),
             Rel(x ** 2 * a + x * b + (c + 1), "=", 0)]
    answer = final_answer(s)
    if answer:
        right.append(answer)
    right = [f for f in right if equivalent(task, f, 1)]
    wrong = [f for f in wrong if not equivalent(task, f, 1)]
    wrong_answers = []
    if isinstance(s, FiniteSet) and len(s) == 2:
        wrong_answers.append(final_answer(FiniteSet(min(s, key=float))))
    if isinstance(s, FiniteSet) and all(p.is_Rational for p in s):
        wrong_answers.append(final_answer(FiniteSet(*[p + 1 for p in s])))
    wrong += wrong_answers
    return Case("quadratic", task, right, wrong, answer_right=answer, answer_wrong=wrong_answers)


def fraction_in_fraction(rng):
    shape = rng.randrange(3)
    a, b = nonzero(rng, -5, 5), nonzero(rng, -5, 5)
    c = nonzero(rng, -6, 6)
    if shape == 0:    # (1 + a/x) / (1 - b/x) = c  ->  (x + a)/(x - b) = c
        task = Rel((num(1) + num(a) / x) / (num(1) - num(b) / x), "=", c)
        cleared = Rel((x + a) / (x - b), "=", c)
        product = Rel(x + a, "=", (x - b) * c)
    elif shape == 1:  # 1/(1/x) = c, or a/(b/x) = c
        task = Rel(num(a) / (num(b) / x), "=", c)
        cleared = Rel(x * Fraction(a, b), "=", c)
        product = Rel(x * a, "=", num(b * c))
    else:             # 1/(1 + a/x) = c
        task = Rel(num(1) / (num(1) + num(a) / x), "=", c)
        cleared = Rel(x / (x + a), "=", c)
        product = Rel(x, "=", (x + a) * c)
    s = one_letter_set(task)
    answer = final_answer(s)
    candidates = [cleared, product]
    if answer:
        candidates.append(answer)
    # A root of the cleared equation that an excluded value is, given as the answer.
    loose = one_letter_set(product)
    if isinstance(loose, FiniteSet) and loose != s:
        candidates.append(final_answer(loose))
    if isinstance(s, FiniteSet) and s:
        candidates.append(final_answer(FiniteSet(*[p + 1 for p in s])))
    right = [f for f in candidates if equivalent(task, f, 1)]
    wrong = [f for f in candidates if not equivalent(task, f, 1)]
    wrong_answers = [f for f in wrong if isinstance(f, Answer)]
    return Case("fraction in fraction", task, right, wrong, answer_right=answer, answer_wrong=wrong_answers)


def no_solving(rng):
    """k*x^3 = m and x^4 + p*x^2 + q = 0: moved terms and a number factor."""
    if rng.random() < 0.5:
        k, m = nonzero(rng, -6, 6), nonzero(rng, -30, 30)
        task = Rel(x ** 3 * k, "=", m)
        right = [Rel(x ** 3, "=", num(Fraction(m, k))), Rel(num(m), "=", x ** 3 * k),
                 Rel(x ** 3 * k - m, "=", 0)]
        wrong = [Rel(x ** 3, "=", num(Fraction(m, k) + 1)), Rel(x ** 3, "=", num(m - k)),
                 Rel(x ** 3 * k, "=", num(-m))]
    else:
        p, q = rng.randint(-12, 12), nonzero(rng, -30, 30)
        k = nonzero(rng, -4, 4)
        task = Rel(x ** 4 + x ** 2 * p + q, "=", 0)
        right = [Rel(x ** 4 + x ** 2 * p, "=", num(-q)), Rel(x ** 4 * k + x ** 2 * (p * k), "=", num(-q * k))]
        wrong = [Rel(x ** 4 + x ** 2 * p, "=", num(q)), Rel(x ** 4 + x ** 2 * (p + 1), "=", num(-q))]
    if rng.random() < 0.5:  # the same as an inequality
        op = rng.choice(["<", ">", "<=", ">="])
        k = nonzero(rng, -4, 4)
        task = Rel(task.left, op, task.right)
        right = [Rel(task.left * k, op if k > 0 else FLIP[op], task.right * k)]
        wrong = [Rel(task.left * k, FLIP[op] if k > 0 else op, task.right * k)]
    right = [f for f in right if equivalent(task, f, 1)]
    wrong = [f for f in wrong if not equivalent(task, f, 1)]
    # Cube roots and nested radicals are beyond the solver's reply forms.
    return Case("no solving", task, right, wrong, solver=False)


def system(rng):
    shape = rng.choice(["one", "none", "many", "quadratic"])
    a, b = nonzero(rng, -5, 5), nonzero(rng, -5, 5)
    k = rng.choice([2, 3, -2, -1])
    if shape == "one":
        sx, sy = rng.randint(-6, 6), rng.randint(-6, 6)
        c, d = nonzero(rng, -5, 5), nonzero(rng, -5, 5)
        while a * d == b * c:
            d = nonzero(rng, -5, 5)
        task = Sys(Rel(x * a + y * b, "=", a * sx + b * sy), Rel(x * c + y * d, "=", c * sx + d * sy))
        answer = Answer("System((x=!%s) &! (y=!%s))" % (aplan(num(sx)), aplan(num(sy))), points=("points", [(sx, sy)]))
        wrong_answers = [Answer("System((x=!%s) &! (y=!%s))" % (aplan(num(sy + 1)), aplan(num(sx))),
                                points=("points", [(sy + 1, sx)])),
                         Answer("x ||  Sets(EmptySet) ", points=("points", []))]
        right = [answer, Sys(Rel(x * a + y * b, "=", a * sx + b * sy), Rel(x * (c * k) + y * (d * k), "=", k * (c * sx + d * sy)))]
    elif shape == "none":
        c = rng.randint(-9, 9)
        task = Sys(Rel(x * a + y * b, "=", c), Rel(x * (a * k) + y * (b * k), "=", c * k + nonzero(rng, -4, 4)))
        answer = Answer(rng.choice("xy") + " ||  Sets(EmptySet) ", points=("points", []))
        wrong_answers = [Answer("System((x=!0) &! (y=!%s))" % aplan(num(Fraction(c, b))),
                                points=("points", [(0, Fraction(c, b))]))]
        right = [answer]
    elif shape == "many":
        c = rng.randint(-9, 9)
        task = Sys(Rel(x * a + y * b, "=", c), Rel(x * (a * k) + y * (b * k), "=", c * k))
        answer = None
        wrong_answers = [Answer("x ||  Sets(EmptySet) ", points=("points", [])),
                         Answer("System((x=!0) &! (y=!%s))" % aplan(num(Fraction(c, b) + 1)),
                                points=("points", [(0, Fraction(c, b) + 1)]))]
        right = [Rel(y, "=", num(Fraction(c, b)) - x * Fraction(a, b)), Rel(x * a + y * b, "=", c)]
    else:
        sx, sy = rng.randint(-5, 5), rng.randint(-5, 5)
        task = Sys(Rel(x + y, "=", sx + sy), Rel(x * y, "=", sx * sy))
        points = sorted({(sx, sy), (sy, sx)})
        text = ["System((x=!%s) &! (y=!%s))" % (aplan(num(p[0])), aplan(num(p[1]))) for p in points]
        answer = Answer(text[0] if len(text) == 1 else "Union(" + " |! ".join("(" + t + ")" for t in text) + ")",
                        points=("points", points))
        wrong_answers = [Answer("System((x=!%s) &! (y=!%s))" % (aplan(num(sx)), aplan(num(sy + 1))),
                                points=("points", [(sx, sy + 1)]))]
        right = [answer]
    right = [f for f in right if equivalent(task, f, 2)]
    wrong = [f for f in wrong_answers if not equivalent(task, f, 2)]
    return Case("system " + shape, task, right, wrong, letters=2, answer_right=answer, answer_wrong=wrong)


def inequality(rng):
    shape = rng.choice(["linear", "quadratic", "fractional"])
    op = rng.choice(["<", ">", "<=", ">="])
    if shape == "linear":
        a, b, c = nonzero(rng), rng.randint(-9, 9), rng.randint(-9, 9)
        task = Rel(x * a + b, op, c)
        right = [Rel(x * a, op, num(c - b)), Rel(x, op if a > 0 else FLIP[op], num(Fraction(c - b, a)))]
        wrong = [Rel(x, FLIP[op] if a > 0 else op, num(Fraction(c - b, a))), Rel(x * a, op, num(c + b))]
    elif shape == "quadratic":
        r1, r2 = sorted((rng.randint(-6, 6), rng.randint(-6, 6)))
        task = Rel(x ** 2 - x * (r1 + r2) + r1 * r2, op, 0)
        right = [Rel(x ** 2 - x * (r1 + r2), op, num(-r1 * r2)), Rel((x - r1) * (x - r2), op, 0)]
        wrong = [Rel(x ** 2 - x * (r1 + r2), op, num(r1 * r2)), Rel(x - r2, op, 0)]
    else:
        a, b = rng.randint(-6, 6), rng.randint(-6, 6)
        while a == b:
            b = rng.randint(-6, 6)
        task = Rel((x - a) / (x - b), op, 0)
        right = [Rel((x - a) / (x - b) * 2, op, 0), Rel(num(0), FLIP[op], (x - a) / (x - b))]
        wrong = [Rel((x - a) * (x - b), op, 0) if op in ("<=", ">=") else Rel(x - a, op, 0),
                 Rel((x - a) / (x - b), FLIP[op], 0)]
    right = [f for f in right if equivalent(task, f, 1)]
    wrong = [f for f in wrong if not equivalent(task, f, 1)]
    return Case("inequality " + shape, task, right, wrong)


GENERATORS = [linear, quadratic, fraction_in_fraction, no_solving, system, inequality]


def power_tower(rng):
    """A tower a^(b^c) or (a^b)^c as the writer sends it, and its value (None beyond the limits)."""
    a, b, c = rng.randint(2, 4), rng.randint(1, 4), rng.randint(1, 3)
    if rng.random() < 0.5:
        exponent = b ** c
        text = "(%d)^!(%d)^!%d" % (a, b, c) if rng.random() < 0.5 else "(%d)^!((%d)^!%d)" % (a, b, c)
        return text, a ** exponent if exponent <= 64 else None
    return "((%d)^!%d)^!%d" % (a, b, c), (a ** b) ** c


# ------------------------------------------------------------------ judging


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("library")
    parser.add_argument("rules")
    parser.add_argument("--cases", type=int, default=60)
    parser.add_argument("--seed", type=int, default=62)
    args = parser.parse_args()
    kernel = Kernel(args.library, args.rules)
    rng = random.Random(args.seed)
    faults = []
    tally = {}

    def count(key):
        tally[key] = tally.get(key, 0) + 1

    for n in range(args.cases):
        case = GENERATORS[n % len(GENERATORS)](rng)
        text, expected = power_tower(rng)
        count("power towers")
        reply = kernel.ask(1, text)
        if reply != (str(expected) if expected is not None else NORES):
            faults.append("power tower: 1 %s -> %s, expected %s" % (text, reply, expected))
        task = case.task.aplan()
        for step in case.right:
            count("right steps")
            request = "(" + task + "),(" + step.aplan() + ")"
            if kernel.ask(5351, request) == NORES:
                faults.append("%s: right step refused: 5351 %s" % (case.kind, request))
        for step in case.wrong:
            count("wrong steps")
            request = "(" + task + "),(" + step.aplan() + ")"
            reply = kernel.ask(5351, request)
            if reply != NORES:
                faults.append("%s: wrong step accepted: 5351 %s -> %s" % (case.kind, request, reply))
        if case.answer_right:
            count("right answers")
            request = "(" + case.answer_right.aplan() + "),(" + task + ")"
            reply = kernel.ask(1372, request)
            if reply != "2":
                faults.append("%s: right answer not final: 1372 %s -> %s" % (case.kind, request, reply))
        for answer in case.answer_wrong:
            count("wrong answers")
            request = "(" + answer.aplan() + "),(" + task + ")"
            reply = kernel.ask(1372, request)
            if reply != "0":
                faults.append("%s: wrong answer not refused: 1372 %s -> %s" % (case.kind, request, reply))
        if not case.solver:
            continue
        count("solver requests")
        reply = kernel.ask(2001, task)
        try:
            if reply == NORES:
                raise ValueError("no result")
            if case.letters == 1:
                agrees = same_set(reply_set(reply), one_letter_set(case.task))
            else:
                agrees = reply_points(reply) == system_points(case.task) or \
                    equivalent(case.task, Answer(reply, points=reply_points(reply)), 2)
        except (ValueError, TypeError, sympy.SympifyError) as error:
            agrees = False
            reply += " (" + str(error) + ")"
        if not agrees:
            faults.append("%s: solver: 2001 %s -> %s, sympy %s" % (case.kind, task, reply,
                                                                     one_letter_set(case.task) if case.letters == 1
                                                                     else system_points(case.task)))

    for fault in faults:
        print(fault)
    print(", ".join("%d %s" % (v, k) for k, v in tally.items()) + "; %d disagreements" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
