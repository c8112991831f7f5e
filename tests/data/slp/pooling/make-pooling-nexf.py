#!/usr/bin/env python3
"""Writes the published pooling instances as NEXF files in the p-formulation.

Data: Ben-Tal, Eiger and Gershovitz (1994) problems 4 and 5, Adhya, Tawarmalani
and Sahinidis (1999) problems 1 to 4, Foulds, Haugland and Jornsten (1992)
problem 2, as collected in the literature pooling set (component qualities,
costs and availabilities, product prices, demands and quality limits, pool
sizes, arcs with their bounds). Run from this folder: ./make-pooling-nexf.py

Each pool o has a flow balance Bo, one quality balance per quality k
(K<k>_<o>: sum of component quality times inflow minus outflow times the pool
quality column Q<k>_<o>), a capacity row; components and products have their
availability and demand rows, products one quality row per limit. Profit
(product revenue minus component cost) is maximised; the best-known profit is
the published minimum cost with its sign changed.
"""

# name: (best profit, components {c: (upper, cost, [qualities])},
#        products {p: (upper, price, [quality upper limits])},
#        pools {o: size}, component->pool arcs, pool->product arcs {(o, p): bound},
#        component->product arcs {(c, p): bound})
INSTANCES = {
    "bental4": (
        450.0,
        {1: (300, 6, [3]), 2: (50, 15, [1]), 3: (300, 16, [1]), 4: (300, 10, [2])},
        {1: (100, 9, [2.5]), 2: (200, 15, [1.5])},
        {1: 300},
        [(1, 1), (2, 1), (3, 1)],
        {(1, 1): 100, (1, 2): 200},
        {(4, 1): 100, (4, 2): 200},
    ),
    "bental5": (
        3500.0,
        dict(
            [(1 + 4 * g + i, (600, cost, q)) for g in range(3) for i, (cost, q) in
             enumerate([(6, [3, 1]), (16, [1, 3]), (15, [1.2, 5]), (12, [1.5, 2.5])])]
            + [(13, (600, 10, [2, 2.5]))]),
        {1: (100, 18, [2.5, 2]), 2: (200, 15, [1.5, 2.5]), 3: (100, 19, [2, 2.6]),
         4: (100, 16, [2, 2]), 5: (100, 14, [2, 2])},
        {1: 600, 2: 600, 3: 600},
        [(c, 1 + (c - 1) // 4) for c in range(1, 13)],
        {(1, 1): 100, (1, 2): 200, (1, 3): 100, (1, 4): 100, (1, 5): 100,
         (2, 1): 100, (2, 2): 100, (2, 3): 100, (2, 4): 200, (2, 5): 100,
         (3, 1): 200, (3, 2): 100, (3, 3): 100, (3, 4): 100, (3, 5): 100},
        {(13, 1): 100, (13, 2): 200, (13, 3): 100, (13, 4): 100, (13, 5): 100},
    ),
}

ADHYA_COMPONENTS6 = {
    1: (75, 7, [1, 6, 4, 0.5, 5, 9]), 2: (75, 3, [4, 1, 3, 2, 4, 4]),
    3: (75, 2, [4, 5.5, 3, 0.9, 7, 10]), 4: (75, 10, [3, 3, 3, 1, 3, 4]),
    5: (75, 5, [1, 2.7, 4, 1.6, 3, 7]), 6: (75, 5, [1.8, 2.7, 4, 3.5, 6.1, 3]),
    7: (75, 9, [5, 1, 1.7, 2.9, 3.5, 2.9]), 8: (75, 11, [3, 3, 3, 1, 5, 2]),
}
ADHYA_PRODUCTS6 = {
    1: (10, 16, [3, 3, 3.25, 0.75, 6, 5]), 2: (25, 25, [4, 2.5, 3.5, 1.5, 7, 6]),
    3: (30, 15, [1.5, 5.5, 3.9, 0.8, 7, 6]), 4: (10, 10, [3, 4, 4, 1.8, 8, 6]),
}
ADHYA12_ARCS = {(1, 1): 10, (1, 2): 25, (1, 3): 30, (1, 4): 10,
                (2, 1): 30, (2, 2): 10, (2, 3): 10, (2, 4): 25}


def first(table, keys, qualities):
    return {k: (u, c, q[:qualities]) for k, (u, c, q) in table.items() if k in keys}


INSTANCES["adhya1"] = (
    549.80305, first(ADHYA_COMPONENTS6, range(1, 6), 4), first(ADHYA_PRODUCTS6, range(1, 5), 4),
    {1: 75, 2: 75}, [(1, 1), (2, 1), (3, 2), (4, 2), (5, 2)], ADHYA12_ARCS, {})
INSTANCES["adhya2"] = (
    549.80305, first(ADHYA_COMPONENTS6, range(1, 6), 6), first(ADHYA_PRODUCTS6, range(1, 5), 6),
    {1: 75, 2: 75}, [(1, 1), (2, 1), (3, 2), (4, 2), (5, 2)], ADHYA12_ARCS, {})
INSTANCES["adhya3"] = (
    561.044687, ADHYA_COMPONENTS6, ADHYA_PRODUCTS6, {1: 75, 2: 75, 3: 75},
    [(1, 1), (2, 1), (3, 2), (4, 2), (5, 2), (6, 3), (7, 3), (8, 3)],
    {(1, 1): 10, (1, 2): 25, (1, 3): 30, (1, 4): 10, (2, 1): 10, (2, 2): 10,
     (2, 3): 25, (2, 4): 30, (3, 1): 30, (3, 2): 10, (3, 3): 10, (3, 4): 25}, {})
INSTANCES["adhya4"] = (
    877.64574,
    {1: (85, 15, [0.5, 1.9, 1.3, 1]), 2: (85, 7, [1.4, 1.8, 1.7, 1.6]),
     3: (85, 4, [1.2, 1.9, 1.4, 1.4]), 4: (85, 5, [1.5, 1.2, 1.7, 1.3]),
     5: (85, 6, [1.6, 1.8, 1.6, 2]), 6: (85, 3, [1.2, 1.1, 1.4, 2]),
     7: (85, 5, [1.5, 1.5, 1.5, 1.5]), 8: (85, 5, [1.4, 1.6, 1.2, 1.6])},
    {1: (15, 10, [1.2, 1.7, 1.4, 1.7]), 2: (25, 25, [1.4, 1.3, 1.8, 1.4]),
     3: (10, 30, [1.3, 1.3, 1.9, 1.9]), 4: (20, 6, [1.2, 1.1, 1.7, 1.6]),
     5: (15, 10, [1.6, 1.9, 2, 2.5])},
    {1: 85, 2: 85}, [(c, 1 if c <= 4 else 2) for c in range(1, 9)],
    {(1, 1): 15, (1, 2): 25, (1, 3): 10, (1, 4): 20, (1, 5): 15,
     (2, 1): 10, (2, 2): 20, (2, 3): 15, (2, 4): 15, (2, 5): 25}, {})
INSTANCES["foulds2"] = (
    1100.0,
    {1: (600, 6, [3]), 2: (600, 16, [1]), 3: (600, 10, [2]), 4: (600, 3, [3.5]),
     5: (600, 13, [1.5]), 6: (600, 7, [2.5])},
    {1: (100, 9, [2.5]), 2: (200, 15, [1.5]), 3: (100, 6, [3]), 4: (200, 12, [2])},
    {1: 600, 2: 600}, [(1, 1), (2, 1), (4, 2), (5, 2)],
    {(o, p): (100 if p in (1, 3) else 200) for o in (1, 2) for p in range(1, 5)},
    {(c, p): (100 if p in (1, 3) else 200) for c in (3, 6) for p in range(1, 5)},
)


def num(v):
    return repr(float(v)) if v != int(v) else str(int(v))


def nexf(name, data):
    best, comps, prods, pools, cp, pp, direct = data
    nq = len(next(iter(comps.values()))[2])
    lines = [f"$ {name}: published pooling instance, p-formulation; best-known profit {best}",
             f"NAME      {name.upper()}", "XTNDFMT", "XLINEAR"]

    def add(kind, row, coef, col, factor=""):
        text = f" {kind}  {row:<16}  {num(coef):<12}  {col:<16}"
        lines.append((text + "  " + factor) if factor else text.rstrip())

    F = {(c, o): f"F{c}_{o}" for c, o in cp}
    Y = {(o, p): f"Y{o}_{p}" for o, p in pp}
    Z = {(c, p): f"Z{c}_{p}" for c, p in direct}
    Q = {(k, o): f"Q{k + 1}_{o}" for o in pools for k in range(nq)}
    for (c, o), col in F.items():
        add("N", "PROFIT", -comps[c][1], col)
    for (o, p), col in Y.items():
        add("N", "PROFIT", prods[p][1], col)
    for (c, p), col in Z.items():
        add("N", "PROFIT", prods[p][1] - comps[c][1], col)
    for o in pools:
        for (c, oo), col in F.items():
            if oo == o:
                add("E", f"B{o}", 1, col)
        for (oo, p), col in Y.items():
            if oo == o:
                add("E", f"B{o}", -1, col)
        for k in range(nq):
            for (c, oo), col in F.items():
                if oo == o:
                    add("E", f"K{k + 1}_{o}", comps[c][2][k], col)
            for (oo, p), col in Y.items():
                if oo == o:
                    add("E", f"K{k + 1}_{o}", -1, col, Q[k, o])
        for (c, oo), col in F.items():
            if oo == o:
                add("L", f"CAP{o}", 1, col)
    for c in comps:
        for key, col in list(F.items()) + list(Z.items()):
            if key[0] == c:
                add("L", f"AV{c}", 1, col)
    for p in prods:
        for key, col in list(Y.items()) + list(Z.items()):
            if key[1] == p:
                add("L", f"DEM{p}", 1, col)
        for k in range(nq):
            limit = prods[p][2][k]
            for (o, pp_), col in Y.items():
                if pp_ == p:
                    add("L", f"S{k + 1}_{p}", 1, col, Q[k, o])
                    add("L", f"S{k + 1}_{p}", -limit, col)
            for (c, pp_), col in Z.items():
                if pp_ == p:
                    add("L", f"S{k + 1}_{p}", comps[c][2][k] - limit, col)
    lines.append("RHS")
    for o, size in pools.items():
        lines.append(f"    RHS1              CAP{o:<14}  {num(size)}")
    for c, (upper, _, _) in comps.items():
        lines.append(f"    RHS1              AV{c:<15}  {num(upper)}")
    for p, (upper, _, _) in prods.items():
        lines.append(f"    RHS1              DEM{p:<14}  {num(upper)}")
    lines.append("BOUNDS")
    for key, col in list(Y.items()) + list(Z.items()):
        bound = pp[key] if key in pp else direct[key]
        lines.append(f" UP BND1              {col:<16}  {num(bound)}")
    for (k, o), col in Q.items():
        into = [comps[c][2][k] for c, oo in cp if oo == o]
        lines.append(f" LO BND1              {col:<16}  {num(min(into))}")
        lines.append(f" UP BND1              {col:<16}  {num(max(into))}")
    lines.append("ENDATA")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    for name, data in INSTANCES.items():
        with open(f"{name}.nexf", "w") as f:
            f.write(nexf(name, data))
