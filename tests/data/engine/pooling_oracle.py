#!/usr/bin/python3
"""The oracle of the recursion tests: each pooling model of
make_pooling_models.py stated again as a textbook pooling problem. Fixing
every pool's quality turns the problem into an LP, which glpsol solves.

  pooling_oracle.py MODEL --at POOL=Q[,POOL=Q...]
      prints "value V" (or "value infeasible"), the best objective with the
      pool qualities fixed at the given values
  pooling_oracle.py MODEL --at ... --grid STEP N
      also scans the (2N+1)^k grid of qualities around the point (step STEP)
      and prints "best V at POOL=Q,..." for the best grid point

Models: pool-classic, pool-chained, pool-submodel, pool-pcalc, pool-upool (the
classic problem), pool-vpool (the classic problem, pooling at 1 a unit),
pool-caps (pool-submodel with a capacity of 50 broken at 2 a unit), pool-proclim
(pool-submodel with its sulphur limit a process limit and GS1 at most 3 %),
pool-bonus (the classic problem with a bonus of -0.5 on the pool's sulphur in
GS2), pool-unit-on (the submodel problem with the desulphuriser on at 300 or
off, GS1 sold at 10 not at all or 60 to 100: one LP for each of the four integer
choices, the best of them counts), pool-turndown (the submodel problem with the
desulphuriser's feed 0 or 90 to 150: an LP for each choice); an optional
--case NAME applies a change: feed-sulphur (HSA has 3.2 % sulphur), spec (GS1
at most 2.2 %).
Model periodic-example is the periodic example's fuel oil pool, one quality
per period (FPL1, FPL2, FPL3), its twin periodic.mod in
tests/data/periodic-example; its cases are the example's (--case 2 to 5).
Model pool-weight-sulphur is that model's pool by volume with sulphur
blended by weight: its gravity and sulphur SPG and SUL, its twin
pool-weight.mod; pool-vpool-weight-sulphur the same pool in VPOOL, pooling
at 1 a unit. Model pool-weight-kept is a pool kept by weight drawn by
volume: its specific volume and sulphur SPv and SUL, its twin
pool-weight-kept.mod; pool-weight-kept-mixed is the same problem with one
member bought by volume, and so is pool-weight-kept-gravity (the pool's
gravity asked for in UPOOL); pool-weight-kept-octane adds an octane blended by
volume (RON, the pool's by volume); pool-vpool-weight-kept-octane is that
pool in VPOOL, pooling at 1 a ton; pool-weight-kept-sale sells the pool by
volume too, and pool-weight-kept-submodel is the same problem with a
submodel taking those barrels; pool-weight-kept-volume-pool feeds the pool
by volume from a pool kept by volume: its gravity and sulphur by weight SPG
and VSUL beside the weight pool's SPv and SUL, and
pool-vpool-weight-kept-volume-pool is that problem with the weight pool in
VPOOL, pooling at 1 a unit of each feed; pool-weight-sulphur-weight-pool
feeds pool-weight-sulphur's pool by weight from a pool kept by weight: its
specific volume and sulphur SPv and WSUL beside the volume pool's SPG and SUL,
and pool-vpool-weight-sulphur-weight-pool is that problem with the volume
pool in VPOOL, pooling at 1 a unit of each feed.
Model crude-two is tests/data/crude's two crude units, the diesel pool's
sulphur and gravity SUL and SPG, its twin crude.mod.
"""
import argparse
import itertools
import os
import subprocess
import tempfile


def lp_text(objective, constraints, bounds):
    """objective: {var: coef}; constraints: list of (name, {var: coef}, sense, rhs)."""
    def expr(terms):
        out = " ".join("%+.12g %s" % (c, v) for v, c in terms.items() if c != 0)
        return out if out else "0 dummy"
    lines = ["Maximize", " obj: " + expr(objective), "Subject To"]
    for name, terms, sense, rhs in constraints:
        lines.append(" %s: %s %s %.12g" % (name, expr(terms), sense, rhs))
    lines.append("Bounds")
    lines.append(" dummy = 0")
    for v, (lo, up) in bounds.items():
        lines.append(" %s <= %s <= %s" % (lo, v, "+inf" if up is None else up))
    lines.append("End")
    return "\n".join(lines) + "\n"


def solve(text):
    with tempfile.TemporaryDirectory() as tmp:
        lp = os.path.join(tmp, "m.lp")
        out = os.path.join(tmp, "m.out")
        with open(lp, "w") as f:
            f.write(text)
        subprocess.run(["glpsol", "--lp", lp, "-o", out], check=True, capture_output=True)
        status, value = None, None
        for line in open(out):
            if line.startswith("Status:"):
                status = line.split(":", 1)[1].strip()
            if line.startswith("Objective:"):
                value = float(line.split("=")[1].split()[0])
        if status is None or not (status.startswith("OPTIMAL") or status.startswith("INTEGER OPTIMAL")):
            return None
        return value


def classic(q, case, pooling_cost=0.0, bonus_y=0.0):
    """Crudes A (HSA) and B (LSB) pooled, C (MSC) direct; blends X (GS1), Y (GS2).
    pooling_cost: paid on every unit that enters the pool; bonus_y: added to
    the pool's sulphur in Y."""
    sa = 3.2 if case == "feed-sulphur" else 3.0
    smax_x = 2.2 if case == "spec" else 2.5
    p = q["POL"]
    # Volumes: pool out px + py = a + b; blend X = px + c1, Y = py + c2.
    cons = [
        ("poolvol", {"a": 1, "b": 1, "px": -1, "py": -1}, "=", 0),
        ("poolq", {"a": sa, "b": 1.0, "px": -p, "py": -p}, "=", 0),
        ("xsul", {"px": p - smax_x, "c1": 2.0 - smax_x}, "<=", 0),
        ("ysul", {"py": p + bonus_y - 1.5, "c2": 2.0 - 1.5}, "<=", 0),
        ("xdem", {"px": 1, "c1": 1}, "<=", 100),
        ("ydem", {"py": 1, "c2": 1}, "<=", 200),
    ]
    # Objective: sales of X and Y minus purchases.
    obj = {"a": -6 - pooling_cost, "b": -16 - pooling_cost, "c1": 9 - 10, "c2": 15 - 10, "px": 9, "py": 15}
    bounds = {v: (0, None) for v in ["a", "b", "c1", "c2", "px", "py"]}
    return lp_text(obj, cons, bounds)


def bonus(q, case):
    """The classic problem with a bonus of -0.5 on the pool's sulphur in Y."""
    return classic(q, case, bonus_y=-0.5)


def vpool(q, case):
    """The classic problem, pooling at 1 a unit."""
    return classic(q, case, 1.0)


def chained(q, case):
    """Pool 1 takes A and B; pool 2 takes pool 1 and C; X takes pools 1 and 2,
    Y takes pool 2 and B straight."""
    sa = 3.2 if case == "feed-sulphur" else 3.0
    smax_x = 2.2 if case == "spec" else 2.5
    p1, p2 = q["PL1"], q["PL2"]
    cons = [
        ("p1vol", {"a": 1, "b1": 1, "t12": -1, "x1": -1}, "=", 0),
        ("p1q", {"a": sa, "b1": 1.0, "t12": -p1, "x1": -p1}, "=", 0),
        ("p2vol", {"t12": 1, "c": 1, "x2": -1, "y2": -1}, "=", 0),
        ("p2q", {"t12": p1, "c": 2.0, "x2": -p2, "y2": -p2}, "=", 0),
        ("xsul", {"x1": p1 - smax_x, "x2": p2 - smax_x}, "<=", 0),
        ("ysul", {"y2": p2 - 1.5, "yb": 1.0 - 1.5}, "<=", 0),
        ("xdem", {"x1": 1, "x2": 1}, "<=", 100),
        ("ydem", {"y2": 1, "yb": 1}, "<=", 200),
    ]
    obj = {"a": -6, "b1": -16, "yb": 15 - 16, "c": -10, "x1": 9, "x2": 9, "y2": 15}
    bounds = {v: (0, None) for v in ["a", "b1", "yb", "c", "t12", "x1", "x2", "y2"]}
    return lp_text(obj, cons, bounds)


def submodel(q, case, over_cost=None, capacity=150, spec=2.5, price=9):
    """Pool of A, B and bought pool stock; the pool feeds blend X and a
    desulphuriser whose feed carries at most 180 units of sulphur.
    over_cost: the desulphuriser may take more than its capacity at that cost
    a unit; price: GS1's."""
    sa = 3.2 if case == "feed-sulphur" else 3.0
    smax_x = 2.2 if case == "spec" else spec
    p = q["POL"]
    cons = [
        ("poolvol", {"a": 1, "b": 1, "s": 1, "px": -1, "pd": -1}, "=", 0),
        ("poolq", {"a": sa, "b": 1.0, "s": 1.8, "px": -p, "pd": -p}, "=", 0),
        ("xsul", {"px": p - smax_x}, "<=", 0),
        ("xdem", {"px": 1}, "<=", 100),
        ("dsul", {"pd": p}, "<=", 180),
        ("dcap", {"pd": 1, "over": -1}, "<=", capacity),
    ]
    obj = {"a": -6, "b": -16, "s": -13, "px": price, "pd": 14, "over": -(over_cost or 0)}
    bounds = {v: (0, None) for v in ["a", "b", "s", "px", "pd"]}
    bounds["over"] = (0, None if over_cost is not None else 0)
    return lp_text(obj, cons, bounds)


def proclim(q, case):
    """The submodel problem with GS1 at most 3 %."""
    return submodel(q, case, spec=3.0)


def caps(q, case):
    """The submodel problem with a capacity of 50, broken at 2 a unit."""
    return submodel(q, case, 2.0, 50)


def unit_on(q, case):
    """The submodel problem with the desulphuriser on (300, up to 150) or off
    and GS1 sold at 10 not at all or between 60 and 100: an LP for each
    choice."""
    texts = []
    for on, sold in itertools.product((0, 1), repeat=2):
        text = submodel(q, case, capacity=150 * on, price=10)
        if on:
            text = text.replace(" obj: ", " obj: -300 dummy_on ").replace(" dummy = 0", " dummy = 0\n dummy_on = 1")
        low, up = (60, 100) if sold else (0, 0)
        text = text.replace(" 0 <= px <= +inf\n", " %d <= px <= %d\n" % (low, up))
        texts.append(text)
    return texts


def turndown(q, case):
    """The submodel problem with the desulphuriser off or taking 90 to 150:
    an LP for each choice."""
    texts = []
    for low, up in ((0, 0), (90, 150)):
        text = submodel(q, case)
        texts.append(text.replace(" 0 <= pd <= +inf\n", " %d <= pd <= %d\n" % (low, up)))
    return texts


def pcalc(q, case):
    """The classic problem with a desulphuriser on the pool: its product D
    has 0.2 x the pool's sulphur + 0.1, at most 60 a day, at 1 a barrel.
    Blend X takes the pool and C, blend Y takes D and C."""
    sa = 3.2 if case == "feed-sulphur" else 3.0
    smax_x = 2.2 if case == "spec" else 2.5
    p = q["POL"]
    sd = 0.2 * p + 0.1
    cons = [
        ("poolvol", {"a": 1, "b": 1, "px": -1, "pd": -1}, "=", 0),
        ("poolq", {"a": sa, "b": 1.0, "px": -p, "pd": -p}, "=", 0),
        ("dcap", {"pd": 1}, "<=", 60),
        ("xsul", {"px": p - smax_x, "c1": 2.0 - smax_x}, "<=", 0),
        ("ysul", {"pd": sd - 1.5, "c2": 2.0 - 1.5}, "<=", 0),
        ("xdem", {"px": 1, "c1": 1}, "<=", 100),
        ("ydem", {"pd": 1, "c2": 1}, "<=", 200),
    ]
    obj = {"a": -6, "b": -16, "c1": 9 - 10, "c2": 15 - 10, "px": 9, "pd": 15 - 1}
    bounds = {v: (0, None) for v in ["a", "b", "c1", "c2", "px", "pd"]}
    return lp_text(obj, cons, bounds)


EXAMPLE_CASES = {"": "", "1": "", "2": "param price2 := 85;", "3": "param cap2 := 70;",
                 "4": "param targ3 := 150;", "5": "param cut_cost := 45;"}


def periodic_example(q, case):
    """The periodic example's twin with the pool's viscosity of each period
    fixed, written out as an LP file by glpsol."""
    twin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "periodic-example", "periodic.mod")
    text = open(twin).read()
    head, tail = text.rsplit("end;", 1)
    fixed = "param pool_vis := %s;" % " ".join("%d %.12g" % (p, q["FPL%d" % p]) for p in (1, 2, 3))
    with tempfile.TemporaryDirectory() as tmp:
        model, lp = os.path.join(tmp, "m.mod"), os.path.join(tmp, "m.lp")
        with open(model, "w") as f:
            f.write(head + EXAMPLE_CASES[case] + "\n" + fixed + "\nend;" + tail)
        subprocess.run(["glpsol", "-m", model, "--check", "--wlp", lp], check=True, capture_output=True)
        return open(lp).read()


def crude_two(q, case):
    """The two crude units of tests/data/crude with the diesel pool's sulphur
    and gravity fixed, written out as an LP file by glpsol."""
    twin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "crude", "crude.mod")
    text = open(twin).read()
    head, tail = text.rsplit("end;", 1)
    fixed = "param pool_sul := %.12g;\nparam pool_spg := %.12g;" % (q["SUL"], q["SPG"])
    with tempfile.TemporaryDirectory() as tmp:
        model, lp = os.path.join(tmp, "m.mod"), os.path.join(tmp, "m.lp")
        with open(model, "w") as f:
            f.write(head + fixed + "\nend;" + tail)
        subprocess.run(["glpsol", "-m", model, "--check", "--wlp", lp], check=True, capture_output=True)
        return open(lp).read()


def weight_sulphur(q, case, pooling_cost=0.0, group_max=1e30, limits=1):
    """pool-weight-sulphur's twin pool-weight.mod with the pool's gravity and
    sulphur by weight fixed (SPG, SUL), written out as an LP file by glpsol.
    pooling_cost: paid on every unit that enters the pool; group_max: the
    most sulphur by weight of both blends together; limits 0: the blends
    have no sulphur limits of their own."""
    twin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pool-weight.mod")
    text = open(twin).read()
    head, tail = text.rsplit("end;", 1)
    fixed = ("param spg := %.12g;\nparam sul := %.12g;\nparam poolcost := %.12g;\nparam groupmax := %.12g;\n"
             "param limits := %d;" % (q["SPG"], q["SUL"], pooling_cost, group_max, limits))
    with tempfile.TemporaryDirectory() as tmp:
        model, lp = os.path.join(tmp, "m.mod"), os.path.join(tmp, "m.lp")
        with open(model, "w") as f:
            f.write(head + fixed + "\nend;" + tail)
        subprocess.run(["glpsol", "-m", model, "--check", "--wlp", lp], check=True, capture_output=True)
        return open(lp).read()


def global_weight_pool(q, case):
    """global-weight-pool (tests/data/global): pool-weight-sulphur with both
    blends together at most 1.4 sulphur by weight."""
    return weight_sulphur(q, case, group_max=1.4)


def global_weight_pool_total(q, case):
    """global-weight-pool-total (tests/data/global): global-weight-pool
    without the blends' own sulphur limits."""
    return weight_sulphur(q, case, group_max=1.4, limits=0)


def weight_kept(q, case, octane=False, pooling_cost=0.0, sale=False):
    """pool-weight-kept's twin pool-weight-kept.mod with the pool's specific
    volume and sulphur fixed (SPv, SUL), written out as an LP file by glpsol;
    with octane the crudes' octanes and GS2's minimum, the pool's octane by
    volume fixed too (RON). pooling_cost: paid on every ton that enters the
    pool; sale: the pool also sold by volume (12 a barrel, at most 40)."""
    twin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pool-weight-kept.mod")
    text = open(twin).read()
    head, tail = text.rsplit("end;", 1)
    fixed = "param sv := %.12g;\nparam sul := %.12g;\nparam poolcost := %.12g;" % (q["SPv"], q["SUL"], pooling_cost)
    if sale:
        # GS2 meets its limit to the recursion's tolerance (a relative 1.3e-7
        # above it at the end): the twin's slack follows.
        fixed += "\nparam sellprice := 12;\nparam sellmax := 40;\nparam tol := 2e-7;"
    if octane:
        fixed += "\nparam ron := %.12g;\nparam octane := HSA 80 LSB 95 MSC 88;\nparam ronmin := GS2 92;" % q["RON"]
    with tempfile.TemporaryDirectory() as tmp:
        model, lp = os.path.join(tmp, "m.mod"), os.path.join(tmp, "m.lp")
        with open(model, "w") as f:
            f.write(head + fixed + "\nend;" + tail)
        subprocess.run(["glpsol", "-m", model, "--check", "--wlp", lp], check=True, capture_output=True)
        return open(lp).read()


def weight_kept_volume_pool(q, case, pooling_cost=0.0):
    """pool-weight-kept-volume-pool stated as an LP: crudes LSB and LSC (at
    most 40), bought by the barrel, go into pool VPL kept by volume, whose gravity SPG
    and sulphur by weight VSUL are fixed; its barrels weigh VTW x SPG tons
    each and go with HSA and MSC (bought by the ton) into pool POL kept by
    weight, whose specific volume SPv (1 / its gravity, a weight average)
    and sulphur SUL are fixed; the blends take POL's barrels (VTW / SPv tons
    each) and GS1 MSC straight, sulphur limited by weight, sold by the ton;
    a pump carries at most 150 barrels of POL. Each fixed quality holds
    within a relative 1e-7. pooling_cost: paid on every unit that enters
    POL (a ton of HSA or MSC, a barrel of VPL)."""
    vtw, tol = 0.1587, 1e-7
    sv, sul, g2, s2 = q["SPv"], q["SUL"], q["SPG"], q["VSUL"]
    gravity = {"HSA": 0.92, "LSB": 0.82, "LSC": 0.78, "MSC": 0.86}
    sulphur = {"HSA": 3, "LSB": 1, "LSC": 0.5, "MSC": 2}
    sulmax, most, price = {"GS1": 2.5, "GS2": 1.5}, {"GS1": 15, "GS2": 30}, {"GS1": 60, "GS2": 100}
    objective = {"tHSA": -40 - pooling_cost, "tMSC": -70 - pooling_cost, "bLSB": -100 * vtw * 0.82,
                 "bLSC": -110 * vtw * 0.78, "dGS1": -70 * vtw * 0.86, "vpl": -pooling_cost}
    for b in price:
        objective["m" + b] = price[b]
    c = []
    c.append(("vpl", {"bLSB": 1, "bLSC": 1, "vpl": -1}, "=", 0))
    c.append(("vgmost", {"b" + k: gravity[k] - (1 + tol) * g2 for k in ("LSB", "LSC")}, "<=", 0))
    c.append(("vgleast", {"b" + k: gravity[k] - (1 - tol) * g2 for k in ("LSB", "LSC")}, ">=", 0))
    c.append(("vsmost", {"b" + k: (sulphur[k] - (1 + tol) * s2) * gravity[k] for k in ("LSB", "LSC")}, "<=", 0))
    c.append(("vsleast", {"b" + k: (sulphur[k] - (1 - tol) * s2) * gravity[k] for k in ("LSB", "LSC")}, ">=", 0))
    tons = {"tHSA": 1, "tMSC": 1, "vpl": vtw * g2}  # tons into POL a unit
    barrels = {"tHSA": 1 / gravity["HSA"], "tMSC": 1 / gravity["MSC"], "vpl": vtw}  # x VTW
    brought = {"tHSA": sulphur["HSA"], "tMSC": sulphur["MSC"], "vpl": vtw * g2 * s2}
    drawn = dict(tons)
    drawn.update({"pGS1": -vtw / sv, "pGS2": -vtw / sv})
    c.append(("weight", drawn, "=", 0))
    for name, coef, sense, side in (("svmost", barrels, "<=", 1 + tol), ("svleast", barrels, ">=", 1 - tol),
                                    ("sulmost", brought, "<=", 1 + tol), ("sulleast", brought, ">=", 1 - tol)):
        fixed = sv if name.startswith("sv") else sul
        c.append((name, {k: coef[k] - side * fixed * tons[k] for k in tons}, sense, 0))
    for b in price:
        c.append(("make" + b, {"m" + b: 1, "p" + b: -vtw / sv, "d" + b: -vtw * gravity["MSC"]}, "=", 0))
        c.append(("limit" + b, {"p" + b: sul * vtw / sv, "d" + b: sulphur["MSC"] * vtw * gravity["MSC"],
                                "m" + b: -(1 + tol) * sulmax[b]}, "<=", 0))
    c.append(("pump", {"pGS1": 1, "pGS2": 1}, "<=", 150))
    bounds = {v: (0, None) for v in ("tHSA", "tMSC", "bLSB", "vpl", "pGS1", "pGS2", "dGS1")}
    bounds["bLSC"] = (0, 40)
    bounds["dGS2"] = (0, 0)
    for b in price:
        bounds["m" + b] = (0, most[b])
    return lp_text(objective, c, bounds)


def vpool_weight_kept_volume_pool(q, case):
    """pool-weight-kept-volume-pool with POL in VPOOL, pooling at 1 a unit of
    each feed."""
    return weight_kept_volume_pool(q, case, 1.0)


def weight_sulphur_weight_pool(q, case, pooling_cost=0.0):
    """pool-weight-sulphur-weight-pool stated as an LP: crudes HSA and HSB (at
    most 5 t), bought by the ton, go into pool WPL kept by weight, whose
    specific volume SPv (1 / its gravity, a weight average) and sulphur WSUL
    are fixed; its tons take SPv / VTW barrels each and go with LSB and MSC
    (bought by the barrel) into pool POL kept by volume, whose gravity SPG (a
    volume average) and sulphur by weight SUL are fixed; the blends take
    POL's barrels and GS1 MSC straight, sulphur limited by weight, sold by
    the barrel. Each fixed quality holds within a relative 1e-8.
    pooling_cost: paid on every unit that enters POL (a barrel of LSB or
    MSC, a ton of WPL)."""
    vtw, tol = 0.1587, 1e-8
    g, sul, sv, ws = q["SPG"], q["SUL"], q["SPv"], q["WSUL"]
    gravity = {"HSA": 0.92, "HSB": 0.95, "LSB": 0.82, "MSC": 0.86}
    sulphur = {"HSA": 3, "HSB": 2.5, "LSB": 1, "MSC": 2}
    sulmax, most, price = {"GS1": 2.5, "GS2": 1.5}, {"GS1": 100, "GS2": 200}, {"GS1": 9, "GS2": 15}
    objective = {"tHSA": -3 / (vtw * 0.92), "tHSB": -5 / (vtw * 0.95), "bLSB": -16 - pooling_cost,
                 "bMSC": -10 - pooling_cost, "dGS1": -10 + 9, "pGS1": 9, "pGS2": 15, "w": -pooling_cost}
    c = []
    c.append(("wpl", {"tHSA": 1, "tHSB": 1, "w": -1}, "=", 0))
    for name, sense, side in (("wsvmost", "<=", 1 + tol), ("wsvleast", ">=", 1 - tol)):
        c.append((name, {"t" + k: 1 / gravity[k] - side * sv for k in ("HSA", "HSB")}, sense, 0))
    for name, sense, side in (("wsmost", "<=", 1 + tol), ("wsleast", ">=", 1 - tol)):
        c.append((name, {"t" + k: sulphur[k] - side * ws for k in ("HSA", "HSB")}, sense, 0))
    barrels = {"bLSB": 1, "bMSC": 1, "w": sv / vtw}  # barrels into POL a unit
    weight = {"bLSB": gravity["LSB"], "bMSC": gravity["MSC"], "w": 1 / vtw}  # barrels x gravity
    brought = {"bLSB": sulphur["LSB"] * gravity["LSB"], "bMSC": sulphur["MSC"] * gravity["MSC"], "w": ws / vtw}
    drawn = dict(barrels)
    drawn.update({"pGS1": -1, "pGS2": -1})
    c.append(("volume", drawn, "=", 0))
    for name, sense, side in (("gmost", "<=", 1 + tol), ("gleast", ">=", 1 - tol)):
        c.append((name, {k: weight[k] - side * g * barrels[k] for k in barrels}, sense, 0))
    for name, sense, side in (("smost", "<=", 1 + tol), ("sleast", ">=", 1 - tol)):
        c.append((name, {k: brought[k] - side * sul * g * barrels[k] for k in barrels}, sense, 0))
    for b in price:
        c.append(("limit" + b, {"p" + b: (sul - (1 + tol) * sulmax[b]) * g,
                                "d" + b: (sulphur["MSC"] - (1 + tol) * sulmax[b]) * gravity["MSC"]}, "<=", 0))
        c.append(("demand" + b, {"p" + b: 1, "d" + b: 1}, "<=", most[b]))
    bounds = {v: (0, None) for v in ("tHSA", "w", "bLSB", "bMSC", "pGS1", "pGS2", "dGS1")}
    bounds["tHSB"] = (0, 5)
    bounds["dGS2"] = (0, 0)
    return lp_text(objective, c, bounds)


def vpool_weight_sulphur_weight_pool(q, case):
    """pool-weight-sulphur-weight-pool with POL in VPOOL, pooling at 1 a unit
    of each feed."""
    return weight_sulphur_weight_pool(q, case, 1.0)


def weight_kept_octane(q, case):
    return weight_kept(q, case, True)


def weight_kept_sale(q, case):
    return weight_kept(q, case, sale=True)


def vpool_weight_kept_octane(q, case):
    """pool-weight-kept-octane with its pool in VPOOL, pooling at 1 a ton."""
    return weight_kept(q, case, True, 1.0)


def vpool_weight_sulphur(q, case):
    """pool-weight-sulphur with its pool in VPOOL, pooling at 1 a unit."""
    return weight_sulphur(q, case, 1.0)


MODELS = {"pool-classic": classic, "pool-chained": chained, "pool-submodel": submodel, "pool-pcalc": pcalc,
          "pool-proclim": proclim, "pool-bonus": bonus, "pool-upool": classic, "pool-vpool": vpool, "pool-caps": caps,
          "periodic-example": periodic_example, "crude-two": crude_two, "pool-weight-sulphur": weight_sulphur,
          "global-weight-pool": global_weight_pool, "global-weight-pool-total": global_weight_pool_total,
          "pool-vpool-weight-sulphur": vpool_weight_sulphur, "pool-weight-kept": weight_kept,
          "pool-weight-kept-mixed": weight_kept, "pool-weight-kept-gravity": weight_kept,
          "pool-weight-kept-volume-pool": weight_kept_volume_pool,
          "pool-vpool-weight-kept-volume-pool": vpool_weight_kept_volume_pool,
          "pool-weight-sulphur-weight-pool": weight_sulphur_weight_pool,
          "pool-vpool-weight-sulphur-weight-pool": vpool_weight_sulphur_weight_pool,
          "pool-weight-kept-octane": weight_kept_octane,
          "pool-vpool-weight-kept-octane": vpool_weight_kept_octane, "pool-weight-kept-sale": weight_kept_sale,
          "pool-weight-kept-submodel": weight_kept_sale, "pool-unit-on": unit_on,
          "pool-turndown": turndown}


def value(model, q, case):
    """The best objective at the qualities q; a model with integer choices
    gives an LP for each, and the best of them counts."""
    texts = MODELS[model](q, case)
    if isinstance(texts, str):
        return solve(texts)
    values = [v for v in map(solve, texts) if v is not None]
    return max(values) if values else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model", choices=sorted(MODELS))
    ap.add_argument("--at", required=True)
    ap.add_argument("--grid", nargs=2, metavar=("STEP", "N"))
    ap.add_argument("--case", default="")
    a = ap.parse_args()
    point = {}
    for item in a.at.split(","):
        k, v = item.split("=")
        point[k] = float(v)
    v = value(a.model, point, a.case)
    print("value %s" % ("infeasible" if v is None else "%.12g" % v))
    if a.grid:
        step, n = float(a.grid[0]), int(a.grid[1])
        names = sorted(point)
        best, where = None, None
        for offsets in itertools.product(range(-n, n + 1), repeat=len(names)):
            q = {k: point[k] + o * step for k, o in zip(names, offsets)}
            w = value(a.model, q, a.case)
            if w is not None and (best is None or w > best):
                best, where = w, q
        if best is None:
            print("best infeasible")
        else:
            print("best %.12g at %s" % (best, ",".join("%s=%.12g" % (k, where[k]) for k in names)))


if __name__ == "__main__":
    main()
