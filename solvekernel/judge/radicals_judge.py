#!/usr/bin/env python3
"""Judges the kernel's answers on absolute values and square roots against
sympy: random relations of the handled forms go to the solver (2001) and, as
steps, to the step check (5351); every reply is read back into a set of
reals and compared with sympy's solution set.

    python3 solvekernel/judge/radicals_judge.py build/solvekernel/tarvik.so [count] [seed]
"""
import ctypes
import os
import random
import sys

import sympy as sp

X = sp.Symbol("x", real=True)
Y = sp.Symbol("y", real=True)
RULES = os.path.join(os.path.dirname(__file__), "..", "..", "data", "modules", "tessaly")


class Kernel:
    def __init__(self, library, rules):
        self.lib = ctypes.CDLL(os.path.abspath(library))
        self.lib.exec_init.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int32), ctypes.c_void_p]
        self.lib.exec_getres.argtypes = [ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p), ctypes.c_int32]
        self.lib.exec_remove.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.handle = ctypes.c_int32(0)
        args = ("-l " + os.path.join(RULES, rules)).encode()
        if self.lib.exec_init(os.path.abspath(library).encode(), args, ctypes.byref(self.handle), None) != 1:
            raise SystemExit("kernel did not start")

    def ask(self, code, request):
        reply = ctypes.c_void_p()
        ok = self.lib.exec_getres(request.encode(), code, ctypes.byref(reply), self.handle)
        text = ctypes.string_at(reply).decode() if ok and reply.value else None
        self.lib.exec_remove(reply, 0)
        return None if text == '"NORES"' else text


# --- Aplan of a request ----------------------------------------------------

def num(n):
    return str(n) if n >= 0 else "(%d)" % n


def linear(a, b):
    """a*x+b as the writer folds it."""
    parts = []
    if a == 1:
        parts.append("x")
    elif a == -1:
        parts.append("(-1)*!x")
    elif a != 0:
        parts.append("%s*!x" % num(a))
    if b != 0 or not parts:
        parts.append(num(b))
    return "+!".join(parts)


def quadratic(a, b, c):
    parts = ["x^!2" if a == 1 else "%s*!x^!2" % num(a)]
    rest = linear(b, c) if (b or c) else ""
    return parts[0] + ("+!" + rest if rest else "")


OPS = {"=": "=!", "<": "<!", ">": ">!", "<=": "<=!", ">=": ">=!"}
SP_OPS = {"=": sp.Eq, "<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}


def relation(left, op, right):
    return left + OPS[op] + right


# --- reading a reply -------------------------------------------------------

def split_args(text):
    args, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            args.append(cur)
            cur = ""
        else:
            cur += ch
    args.append(cur)
    return args


def call(text, word):
    assert text.startswith(word + "(") and text.endswith(")"), text
    return split_args(text[len(word) + 1:-1])


def value(text):
    """A reply expression as a sympy value."""
    out, i = "", 0
    while i < len(text):
        for word, arity, form in (("hor_frac", 2, "(({0})/({1}))"), ("sqrroot", 1, "sqrt({0})"),
                                  ("index_up", 2, "(({0})**({1}))"), ("br_row_abs", 1, "Abs({0})")):
            if text.startswith(word + "(", i):
                depth, j = 0, i + len(word)
                while True:
                    depth += {"(": 1, ")": -1}.get(text[j], 0)
                    if depth == 0:
                        break
                    j += 1
                args = split_args(text[i + len(word) + 1:j])
                out += form.format(*[str(value(a)) for a in args])
                i = j + 1
                break
        else:
            out += text[i]
            i += 1
    return sp.sympify(out.replace("mrk_comma", "."), locals={"x": X, "y": Y})


def end(text):
    return {"minus_inf": -sp.oo, "plus_inf": sp.oo}.get(text) or value(text)


def reply_set(text):
    if text.startswith("union("):
        s = sp.S.EmptySet
        for part in call(text, "union"):
            s = s | reply_set(part)
        return s
    if text.startswith("spec_equ("):
        word, letter, rest = call(text, "spec_equ")
        assert letter == "x", text
        if word == "eqls":
            return sp.Interval(-sp.oo, value(rest))
        if word == "eqmr":
            return sp.Interval(value(rest), sp.oo)
        if word == "nequ":
            return sp.S.Reals - sp.FiniteSet(value(rest))
        if word == "blng":
            if rest == "EmptySet":
                return sp.S.EmptySet
            if rest == "spec_atom(real)":
                return sp.S.Reals
            lc, rc, lo, hi = call(rest, "Interval")
            return sp.Interval(end(lo), end(hi), left_open=lc == "0", right_open=rc == "0")
        raise ValueError(text)
    for op, make in (("<", lambda v: sp.Interval.open(-sp.oo, v)), (">", lambda v: sp.Interval.open(v, sp.oo)),
                     ("=", lambda v: sp.FiniteSet(v))):
        if op in text:
            letter, rest = text.split(op, 1)
            assert letter == "x", text
            return make(value(rest))
    raise ValueError(text)


# --- a set as a pupil's step -------------------------------------------------

def aplan_value(v):
    v = sp.nsimplify(v)
    if v.is_Integer:
        return num(int(v))
    if v.is_Rational:
        return "%d//%d" % (v.p, v.q) if v.p >= 0 else "(-%d)//%d" % (-v.p, v.q)
    raise ValueError(v)


def aplan_piece(piece):
    if isinstance(piece, sp.FiniteSet):
        return ["x=!" + aplan_value(p) for p in piece]
    if isinstance(piece, sp.Interval):
        lo, hi = piece.start, piece.end
        if lo == -sp.oo and hi == sp.oo:
            return ["x || Sets(NumLine) "]
        if lo == -sp.oo:
            return ["x" + ("<!" if piece.right_open else "<=!") + aplan_value(hi)]
        if hi == sp.oo:
            return ["x" + (">!" if piece.left_open else ">=!") + aplan_value(lo)]
        return ["x || Interval(%d,%d,%s,%s)" % (0 if piece.left_open else 1, 0 if piece.right_open else 1,
                                               aplan_value(lo), aplan_value(hi))]
    raise ValueError(piece)


def aplan_set(s):
    if s == sp.S.EmptySet:
        return "x || Sets(EmptySet) "
    pieces = list(s.args) if isinstance(s, sp.Union) else [s]
    lines = []
    for p in pieces:
        lines += aplan_piece(p)
    if len(lines) == 1:
        return lines[0]
    return "Union(" + " |! ".join("(%s)" % l for l in lines) + ")"


def shifted(s, by):
    """The set moved along the axis: a typical wrong answer."""
    return s.subs(X, X) if s in (sp.S.EmptySet, sp.S.Reals) else sp.imageset(sp.Lambda(X, X + by), s).doit()


def rational_ends(s):
    for atom in s.atoms(sp.Number, sp.Pow):
        if not atom.is_Rational:
            return False
    return True


# --- generated relations ---------------------------------------------------

def generate(rng):
    kind = rng.choice(["absc", "absabs", "absm", "rootc", "rootm", "rootq", "rootineq"])
    a = rng.choice([-3, -2, -1, 1, 2, 3])
    b = rng.randint(-5, 5)
    c = rng.choice([-1, 1, 2]) * rng.randint(0, 3)
    d = rng.randint(-4, 4)
    op = rng.choice(list(OPS))
    if kind == "absc":
        k = rng.randint(-2, 6)
        return relation("_abs(%s)" % linear(a, b), op, num(k)), SP_OPS[op](sp.Abs(a * X + b), k)
    if kind == "absabs":
        return relation("_abs(%s)" % linear(a, b), "=", "_abs(%s)" % linear(c or 1, d)), sp.Eq(
            sp.Abs(a * X + b), sp.Abs((c or 1) * X + d))
    if kind == "absm":
        return relation("_abs(%s)" % linear(a, b), "=", linear(c, d)), sp.Eq(sp.Abs(a * X + b), c * X + d)
    if kind == "rootc":
        k = rng.randint(-3, 5)
        return relation("_sqrt(%s)" % linear(a, b), "=", num(k)), sp.Eq(sp.sqrt(a * X + b), k)
    if kind == "rootm":
        return relation("_sqrt(%s)" % linear(a, b), "=", linear(c, d)), sp.Eq(sp.sqrt(a * X + b), c * X + d)
    if kind == "rootq":
        q = (rng.choice([1, -1]), rng.randint(-4, 4), rng.randint(-6, 6))
        return relation("_sqrt(%s)" % quadratic(*q), "=", linear(c, d)), sp.Eq(
            sp.sqrt(q[0] * X ** 2 + q[1] * X + q[2]), c * X + d)
    k = rng.randint(-3, 4)
    return relation("_sqrt(%s)" % linear(a, b), op, num(k)), SP_OPS[op](sp.sqrt(a * X + b), k)


def sympy_set(rel):
    return sp.solveset(rel, X, domain=sp.S.Reals)


def sample_points(s):
    """A few points of a set of reals, for deciding a disagreement."""
    pieces = list(s.args) if isinstance(s, sp.Union) else [s]
    points = []
    for piece in pieces:
        if isinstance(piece, sp.FiniteSet):
            points += list(piece)
        elif isinstance(piece, sp.Interval):
            lo = piece.start if piece.start != -sp.oo else piece.end - 10
            hi = piece.end if piece.end != sp.oo else lo + 10
            points.append((lo + hi) / 2)
    return points


def holds_at(rel, point):
    """The relation at a point, by the numbers; False where a side has no real value."""
    sides = [rel.lhs.subs(X, point), rel.rhs.subs(X, point)]
    values = [complex(sp.N(side, 30)) for side in sides]
    if any(abs(v.imag) > 1e-20 for v in values):
        return False
    d = values[0].real - values[1].real
    sign = 0 if abs(d) < 1e-12 else (1 if d > 0 else -1)
    return {sp.Eq: sign == 0, sp.Lt: sign < 0, sp.Gt: sign > 0, sp.Le: sign <= 0, sp.Ge: sign >= 0}[rel.func]


def kernel_right(rel, got, truth):
    """Whether the points where the kernel and sympy differ are decided for the kernel."""
    points = sample_points(got.symmetric_difference(truth))
    return bool(points) and all(holds_at(rel, p) == bool(got.contains(p)) for p in points)


def generate_expression(rng):
    """A root of squares or an absolute value, as Aplan and as sympy."""
    k = rng.randint(1, 4)
    m = rng.randint(1, 3)
    b = rng.randint(-4, 4)
    kind = rng.choice(["power", "times", "binomial", "absolute"])
    if kind == "power":
        return "_sqrt(%s*!x^!%d)" % (k * k, 2 * m), sp.sqrt(k * k * X ** (2 * m))
    if kind == "times":
        return "_sqrt(%s*!x^!%d*!y)" % (k * k, 2 * m), sp.sqrt(k * k * X ** (2 * m) * Y)
    if kind == "binomial":
        return "_sqrt(%s)" % quadratic(1, 2 * b, b * b), sp.sqrt(X ** 2 + 2 * b * X + b * b)
    c = rng.choice([-3, -2, -1, 2, 3])
    return "_abs(%s)" % linear(c, b), sp.Abs(c * X + b)


def agree(a, b):
    """Equal at sample points where both are defined and real."""
    for xv in (-3.5, -2, -0.5, 0.75, 1.5, 4):
        for yv in (0.5, 2.25, 7):
            at = {X: xv, Y: yv}
            u, v = complex(a.evalf(subs=at)), complex(b.evalf(subs=at))
            if abs(u.imag) > 1e-12 or abs(v.imag) > 1e-12:
                continue
            if abs(u - v) > 1e-9:
                return False
    return True


def reply_aplan(reply):
    """A reply expression written back as a request (the pupil's step)."""
    out, i = "", 0
    while i < len(reply):
        for word in ("br_row_abs", "sqrroot", "index_up"):
            if reply.startswith(word + "(", i):
                depth, j = 0, i + len(word)
                while True:
                    depth += {"(": 1, ")": -1}.get(reply[j], 0)
                    if depth == 0:
                        break
                    j += 1
                args = [reply_aplan(a) for a in split_args(reply[i + len(word) + 1:j])]
                if word == "index_up":
                    out += "(%s)^!(%s)" % tuple(args)
                else:
                    out += {"br_row_abs": "_abs(%s)", "sqrroot": "_sqrt(%s)"}[word] % args[0]
                i = j + 1
                break
        else:
            ch = reply[i]
            out += ch + "!" if ch in "*+" else ch
            i += 1
    return out


def main():
    library = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 400
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 66)
    solver = Kernel(library, "reckonry.clew")
    steps = Kernel(library, "stepwell.clew")
    figures = {"solved": 0, "solved agree": 0, "solver NORES": 0, "right steps": 0, "right accepted": 0,
               "wrong steps": 0, "wrong refused": 0, "answers final": 0}
    faults = []
    for _ in range(count):
        request, rel = generate(rng)
        truth = sympy_set(rel)
        reply = solver.ask(2001, request)
        if reply is None:
            figures["solver NORES"] += 1
            faults.append(("NORES", request, truth))
            continue
        figures["solved"] += 1
        got = reply_set(reply)
        if sp.simplify(got.symmetric_difference(truth)) == sp.S.EmptySet or got == truth:
            figures["solved agree"] += 1
        elif kernel_right(rel, got, truth):
            # sympy's own set is wrong there (checked at points by the numbers).
            figures["sympy wrong"] = figures.get("sympy wrong", 0) + 1
            print("SYMPY WRONG", request, "kernel", reply, "sympy", truth)
            continue
        else:
            faults.append(("solve", request, reply, truth))
        if not rational_ends(truth):
            continue
        right = aplan_set(truth)
        figures["right steps"] += 1
        if steps.ask(5351, "(%s),(%s)" % (request, right)) is not None:
            figures["right accepted"] += 1
        else:
            faults.append(("right step refused", request, right))
        if steps.ask(1372, "(%s),(%s)" % (right, request)) == "2":
            figures["answers final"] += 1
        else:
            faults.append(("answer not final", request, right))
        for wrong_set in (shifted(truth, 1), truth | sp.FiniteSet(rng.randint(-9, 9)),
                          truth - sp.Interval(-1, 1)):
            if wrong_set == truth or not rational_ends(wrong_set):
                continue
            wrong = aplan_set(wrong_set)
            figures["wrong steps"] += 1
            if steps.ask(5351, "(%s),(%s)" % (request, wrong)) is None:
                figures["wrong refused"] += 1
            else:
                faults.append(("wrong step accepted", request, wrong))
    expressions = {"expressions": 0, "simplified agree": 0, "step accepted": 0, "without |..| refused": 0}
    for _ in range(count // 2):
        request, expression = generate_expression(rng)
        expressions["expressions"] += 1
        reply = steps.ask(10, request)
        if reply is None and request.startswith("_abs("):
            expressions["left as it is"] = expressions.get("left as it is", 0) + 1
            continue
        if reply is None or not agree(value(reply), expression):
            faults.append(("simplify", request, reply))
            continue
        expressions["simplified agree"] += 1
        if steps.ask(5351, "(%s),(%s)" % (request, reply_aplan(reply))) is not None:
            expressions["step accepted"] += 1
        else:
            faults.append(("simplified step refused", request, reply_aplan(reply)))
        if "br_row_abs(" in reply:
            bare = value(reply).replace(sp.Abs, lambda e: e)
            if agree(bare, expression):
                continue
            wrong = reply_aplan(reply).replace("_abs(", "(")
            if steps.ask(5351, "(%s),(%s)" % (request, wrong)) is None:
                expressions["without |..| refused"] += 1
            else:
                faults.append(("step without |..| accepted", request, wrong))
    figures.update(expressions)
    for name, n in figures.items():
        print("%-16s %d" % (name, n))
    for fault in faults[:30]:
        print("FAULT", *fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
