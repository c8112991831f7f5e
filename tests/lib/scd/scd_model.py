#!/usr/bin/env python3
"""The crude distillation model of docs/scd-model.md, written with numpy from
the document alone, as the oracle of the C++ model.

    scd_model.py CONFIG ARGS OUT        values and gradients at ARGS
    scd_model.py CONFIG ARGS OUT --scan VARIABLE FROM TO STEPS

CONFIG is a configuration file the model wrote; ARGS holds one "name value"
line per argument, in the model's argument order. OUT receives one line per
output: "variable value d1 d2 ...", the gradient over the arguments taken
by the complex step (exact to rounding), then a line "CENTRAL variable
d1 ..." with central differences for comparison.
"""
import sys

import numpy as np


def read_config(path):
    cfg = {
        "options": {}, "props": {}, "slate": [], "crudes": [], "assays": {}, "feeds": {},
        "mixes": {}, "columns": [], "splits": {}, "prodprops": [], "cuts": {},
    }
    with open(path) as f:
        for line in f:
            f_ = line.rstrip("\r\n").split("\t")
            kind = f_[0]
            if kind == "OPTION":
                cfg["options"][f_[1]] = f_[2] if len(f_) > 2 else ""
            elif kind == "PROPERTY":
                cfg["props"][f_[1]] = int(f_[2])
            elif kind == "MICROCUT":
                cfg["slate"].append((f_[1], float(f_[2]), float(f_[3])))
            elif kind == "CRUDE":
                cfg["crudes"].append(f_[1])
            elif kind == "ASSAY":
                cfg["assays"][(f_[1], f_[2])] = np.array([float(v) for v in f_[3:]])
            elif kind == "FEED":
                cfg["feeds"][f_[1]] = (f_[2], float(f_[3]))
            elif kind == "MIX":
                cfg["mixes"][f_[1]] = []
            elif kind == "MIXSOURCE":
                cfg["mixes"][f_[1]].append(f_[2])
            elif kind == "COLUMN":
                cfg["columns"].append({"name": f_[1], "cuts": [], "bottom": None})
            elif kind == "PURECUT":
                cut = {"stream": f_[3], "pure": f_[2]}
                cfg["columns"][-1]["cuts"].append(cut)
                cfg["cuts"][f_[3]] = cut
            elif kind == "CUT":
                cut = {"stream": f_[2], "pure": None, "ecpvar": f_[3], "est": float(f_[4])}
                cfg["columns"][-1]["cuts"].append(cut)
                cfg["cuts"][f_[2]] = cut
            elif kind == "PARAM":
                cfg["cuts"][f_[1]][f_[2]] = float(f_[3])
            elif kind == "SPLIT":
                cfg["splits"][f_[1]] = {"feed": f_[2], "fraction": float(f_[4]), "product": f_[7]}
            elif kind == "BOTTOM":
                for c in cfg["columns"]:
                    if c["name"] == f_[1]:
                        c["bottom"] = f_[2]
            elif kind == "PRODPROP":
                cfg["prodprops"].append((f_[1], f_[2], f_[3]))
    return cfg


def logistic(z):
    return 1.0 / (1.0 + np.exp(z))


class Model:
    def __init__(self, cfg, names):
        self.cfg = cfg
        self.names = names
        self.mid = np.array([m[1] for m in cfg["slate"]])
        self.fvt = np.array([m[2] for m in cfg["slate"]])
        self.n = len(self.mid)
        self.volume = cfg["options"].get("FLOWBASIS", "VOLUME") != "WEIGHT"
        w = float(cfg["options"].get("DIBIFUNCRANGE", "0") or 0)
        self.w = w if w > 0 else 0.0

    def arg(self, x, name, default):
        return x[self.names.index(name)] if name in self.names else default

    def assay(self, crude, q):
        return self.cfg["assays"].get((crude, q), np.zeros(self.n))

    # A stream: dict crude -> amounts per micro-cut.
    def stream(self, x, name, memo):
        if name in memo:
            return memo[name]
        cfg = self.cfg
        if name in cfg["feeds"]:
            crude, est = cfg["feeds"][name]
            rate = self.arg(x, name, est)
            s = {crude: rate * np.ones(self.n)}
        elif name in cfg["mixes"]:
            s = {}
            for src in cfg["mixes"][name]:
                for k, v in self.stream(x, src, memo).items():
                    s[k] = s.get(k, 0) + v
        elif any(sp["product"] == name for sp in cfg["splits"].values()):
            sname, sp = next((k, v) for k, v in cfg["splits"].items() if v["product"] == name)
            f = self.arg(x, sname, sp["fraction"])
            s = {k: f * v for k, v in self.stream(x, sp["feed"], memo).items()}
        else:
            col = next(c for c in cfg["columns"] if any(cut["stream"] == name for cut in c["cuts"]))
            self.column(x, col, memo)
            return memo[name]
        memo[name] = s
        return s

    def column(self, x, col, memo):
        feed = self.stream(x, col["bottom"], memo)
        names = [m[0] for m in self.cfg["slate"]]
        pure = np.zeros(self.n, dtype=bool)
        for cut in col["cuts"]:
            if cut["pure"] is not None:
                y = np.array([1.0 if names[i] == cut["pure"] else 0.0 for i in range(self.n)])
                pure |= y > 0
                memo[cut["stream"]] = {k: v * y for k, v in feed.items()}
        products = [c for c in col["cuts"] if c["pure"] is None]
        R = np.where(pure, 0.0, 1.0).astype(complex)
        for j in range(len(products) - 1):
            cut = products[j + 1]
            E = self.arg(x, cut["ecpvar"], cut["ECP"])
            St, Sb, I = cut["SITOP"], cut["SIBTM"], cut["ECPINT"]
            d = self.mid - E
            if self.w > 0:
                h = 1.0 / (1.0 + np.exp(d / self.w))  # weight of SIBTM
                h = 1.0 - h
            else:
                h = np.where(np.real(d) >= 0, 1.0, 0.0)
            S = Sb + (St - Sb) * h
            L = logistic(S * d / I)
            y = R * L
            memo[products[j]["stream"]] = {k: v * y for k, v in feed.items()}
            R = R * (1 - L)
        memo[products[-1]["stream"]] = {k: v * R for k, v in feed.items()}

    def flow(self, s):
        bal = "VBAL" if self.volume else "WBAL"
        return sum(np.sum(v * self.assay(k, bal)) for k, v in s.items())

    def quality(self, s, q):
        bal = "WBAL" if self.cfg["props"].get(q, 2) == 1 else "VBAL"
        num = sum(np.sum(v * self.assay(k, bal) * self.assay(k, q)) for k, v in s.items())
        den = sum(np.sum(v * self.assay(k, bal)) for k, v in s.items())
        return num / den if np.real(den) > 0 else 0.0

    def temperature(self, s, frac):
        bal = "VBAL" if self.volume else "WBAL"
        W = sum(v * self.assay(k, bal) for k, v in s.items())
        S = np.sum(W)
        C = 0.0
        for i in range(self.n):
            f = W[i] / S
            if np.real(C + f) >= frac or i + 1 == self.n:
                lo = self.fvt[0] if i == 0 else self.fvt[i - 1]
                return lo + (frac - C) / f * (self.fvt[i] - lo)
            C = C + f
        return 0.0

    def outputs(self, x):
        cfg = self.cfg
        memo = {}
        out = []
        for col in cfg["columns"]:
            for cut in col["cuts"]:
                out.append((cut["stream"], self.flow(self.stream(x, cut["stream"], memo))))
        for sp in cfg["splits"].values():
            out.append((sp["product"], self.flow(self.stream(x, sp["product"], memo))))
        for stream, q, var in cfg["prodprops"]:
            if q == "ECP":
                continue
            s = self.stream(x, stream, memo)
            if q not in cfg["props"] and len(q) == 3 and q[0] == "T" and q[1:].isdigit() and 1 <= int(q[1:]) <= 99:
                out.append((var, self.temperature(s, int(q[1:]) / 100.0)))
            else:
                out.append((var, self.quality(s, q)))
        return out


def main():
    cfg = read_config(sys.argv[1])
    names, values = [], []
    with open(sys.argv[2]) as f:
        for line in f:
            if line.strip():
                a, b = line.split()
                names.append(a)
                values.append(float(b))
    model = Model(cfg, names)
    x0 = np.array(values, dtype=complex)
    if "--scan" in sys.argv:
        k = sys.argv.index("--scan")
        var, lo, hi, steps = sys.argv[k + 1], float(sys.argv[k + 2]), float(sys.argv[k + 3]), int(sys.argv[k + 4])
        with open(sys.argv[3], "w") as out:
            for t in np.linspace(lo, hi, steps):
                x = x0.copy()
                x[names.index(var)] = t
                out.write("%.17g %s\n" % (t, " ".join("%s=%.17g" % (n, np.real(v)) for n, v in model.outputs(x))))
        return
    base = model.outputs(x0)
    h = 1e-30
    grads = [[] for _ in base]
    central = [[] for _ in base]
    for a in range(len(names)):
        xs = x0.copy()
        xs[a] += 1j * h
        for o, (_, v) in enumerate(model.outputs(xs)):
            grads[o].append(np.imag(v) / h)
        step = 1e-5 * max(1.0, abs(values[a]))
        xp, xm = x0.copy(), x0.copy()
        xp[a] += step
        xm[a] -= step
        op, om = model.outputs(xp), model.outputs(xm)
        for o in range(len(base)):
            central[o].append((np.real(op[o][1]) - np.real(om[o][1])) / (2 * step))
    with open(sys.argv[3], "w") as out:
        for o, (name, v) in enumerate(base):
            out.write("%s %.17g %s\n" % (name, np.real(v), " ".join("%.17g" % g for g in grads[o])))
            out.write("CENTRAL %s %s\n" % (name, " ".join("%.17g" % g for g in central[o])))


if __name__ == "__main__":
    main()
