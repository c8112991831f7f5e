#!/usr/bin/env python3
"""End-to-end checks of the NEXF file of a model, independent of the
program's own NEXF reader: the file is parsed here from its published
layouts (fixed fields, continuation lines, 0.ddddddE+xx numbers).

  nexf_check.py linear QUOR WORK MODEL...
      each model folder is copied into WORK, run (quor run) and exported
      (quor nlp) with VENK_NexfToMpsOn; NexfToMps.mps solved by clp and by
      glpsol reaches the objective of the run's first case within 1e-6 relative,
      and a Netlib model (folder netlib-NAME) also its published optimum
      (tests/data/netlib/optima.csv, the engine maximising minus the cost).
  nexf_check.py recursion QUOR WORK MODEL...
      each pooling model is copied, run to a converged recursion and
      exported; each quality variable starts at its Recursion.fil quality;
      with the linear columns at their SOLUTION.FIL activities and
      each quality variable at its Recursion.fil quality, every E row holds
      within the recursion tolerance plus six-digit rounding, no L or G row
      is broken by more, every quality variable and its INITIAL value lie in
      its BOUNDS, every PCALC row T = a S + b holds at the INITIAL values to
      six digits, and every linear term of a matrix row equals the coefficient
      of MPSPROB.MPS (less the recursion's error columns; a blend bonus on a
      fixed delta variable counted in). The rows defining blend interactions
      and susceptibilities hold at Recursion.fil's items like the pools'.
  nexf_check.py transfers NEXF TRANS.DAT [PERIOD...]
      the quality-transfer rows of a global NEXF file against TRANS.DAT read
      here (count, then 28-byte records of three 8-character names and a
      32-bit float factor): every receiving pool's quality Q+quality+pool+
      period+plant is one E row, -1 on itself and the factor (to six digits)
      on the sending pool's quality, once per period given.
  nexf_check.py global QUOR WORK GLOBAL PLANT...
      the global model and its plant folders are copied side by side into
      WORK, run and exported; every TRANS.DAT transfer is a transfer row or a
      product term of the receiving pool's quality row on the sending pool's
      quality; with the columns at the last case's SOLUTION.FIL activities and
      each pool quality at the global Recursion.fil's quality, the rows and
      bounds hold as in the recursion mode and the objective row gives the
      last case's objective.
  nexf_check.py discrete QUOR WORK MODEL...
      each model is copied twice; one copy is run with the nonlinear solve on,
      the other run as it stands (the LP road) and exported (quor nlp); the
      integer, binary and semi-continuous bounds and the special ordered sets
      of both nexf.mps files are the same, and there is at least one of them.
Exit status 0 when every check holds; the failures are printed.
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from example_inputs import copy_inputs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
FAILURES = []


def fail(model, text):
    FAILURES.append("%s: %s" % (model, text))


def number(text):
    """A NEXF number: 0.ddddddE+xx or -.ddddddE+xx (Python reads both)."""
    return float(text)


def field(line, start, width):
    return line[start:start + width].strip()


def read_nexf(path):
    """Sections of a NEXF file from its fixed layouts."""
    nexf = {"terms": [], "nonlinear": [], "rhs": {}, "ranges": {}, "bounds": [], "sets": [],
            "tempbounds": [], "initial": {}, "xoption": []}
    section = None
    with open(path, "rb") as f:
        raw = f.read().decode("latin-1")
    if "\r\n" not in raw:
        raise ValueError("lines do not end in CR LF")
    lines = raw.split("\r\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line or line.startswith("$"):
            continue
        if line[0] != " ":
            section = line.split()[0]
            continue
        if section == "XLINEAR":
            # " %c  %-16s  %13s  %-16s  %-16s  %-16s", the coefficient in
            # the ten-digit form, which widens it: the fields by blanks.
            f = line.split()
            f += [""] * (6 - len(f))
            nexf["terms"].append((f[0], f[1], number(f[2]), f[3], f[4], f[5]))
        elif section == "NONLINEAR":
            # " %c  %-16s  %-8s  %d %-16s  %-16s  %-16s  %-16s", "\" then continuation lines
            args = [field(line, 34 + 18 * k, 16) for k in range(4)]
            if args[3] == "\\":
                args = args[:3]
                while True:
                    cont = lines[i]
                    i += 1
                    more = cont.endswith(" \\ ")
                    body = cont[34:len(cont) - (3 if more else 0)]
                    args += [body[k:k + 18].strip() for k in range(0, len(body), 18)]
                    if not more:
                        break
            nexf["nonlinear"].append((line[1], field(line, 4, 16), field(line, 22, 8), args))
        else:
            # " %2s %-16s  %-16s  %17s"
            kind, setname, name, value = field(line, 1, 2), field(line, 4, 16), field(line, 22, 16), field(line, 40, 17)
            if section == "RHS":
                nexf["rhs"][name] = number(value)
            elif section == "RANGES":
                nexf["ranges"][name] = number(value)
            elif section == "BOUNDS":
                nexf["bounds"].append((kind, name, number(value) if value else None))
            elif section == "SETS":
                nexf["sets"].append((kind, setname, name))
            elif section == "TEMPBOUNDS":
                nexf["tempbounds"].append((kind, name, number(value)))
            elif section == "INITIAL":
                nexf["initial"][name] = number(value)
            elif section == "XOPTION":
                nexf["xoption"].append((setname, name))
    return nexf


def read_mps(path):
    """The fixed MPS of the engine: rows, coefficients, rhs."""
    rows, coef, rhs = {}, {}, {}
    section = None
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            if not raw.strip() or raw.startswith("*"):
                continue
            if raw[0] != " ":
                section = raw.split()[0]
                continue
            parts = raw.split()
            if section == "ROWS":
                rows[parts[1]] = parts[0]
            elif section == "COLUMNS" and "MARKER" not in raw:
                coef[(parts[1], parts[0])] = float(parts[2])
            elif section == "RHS":
                rhs[parts[1]] = float(parts[2])
    return rows, coef, rhs


def read_solution(path):
    """SOLUTION.FIL: 104-byte header (rows, total), 41-byte records."""
    with open(path, "rb") as f:
        data = f.read()
    nrows, total = struct.unpack_from("<ii", data, 0)
    values = {}
    for k in range(total):
        at = 104 + 41 * k
        name = data[at + 4:at + 13].decode("latin-1").rstrip(" \0")
        activity = struct.unpack_from("<f", data, at + 17)[0]
        values[name] = (k < nrows, activity)
    return values


def read_recursion(path):
    """Recursion.fil: the recursed qualities (first section) with their values;
    a periodic model's file has a value column per period, its items named
    here with the period's code appended as the matrix names them."""
    with open(path, "rb") as f:
        data = f.read()
    bounds = struct.unpack_from("<5i", data, 0)
    n, c, passes = struct.unpack_from("<3i", data, 20)
    at = 32
    first = [data[at + 12 * k:at + 12 * k + 12].decode("latin-1").rstrip(" \0") for k in range(n)]
    at += 24 * n
    if passes > 0:
        at += passes * (4 + 1 + 4 + 4 + 4)
    codes = data[at:at + c].decode("latin-1")
    at += c
    values = struct.unpack_from("<%df" % (c * n), data, at)
    items = {}
    for column, code in enumerate(codes):
        for k in range(bounds[0]):
            value = values[column * n + k]
            if abs(value) < 1e29:
                items[first[k] + code.strip()] = value
    return items


def add_setting(folder, name, value):
    path = os.path.join(folder, "QuorModel.qorx")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    setting = "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n    </Setting>\n" % (name, value)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace("  </Settings>", setting + "  </Settings>", 1))


def copy_model(model, work):
    name = os.path.basename(os.path.normpath(model))
    target = os.path.join(work, name)
    shutil.rmtree(target, ignore_errors=True)
    copy_inputs(model, target)
    return name, target


def quor(binary, work, *args):
    env = dict(os.environ, QUOR_SETTINGS_DIR=os.path.join(work, "settings"), HOME=work)
    return subprocess.run([binary] + list(args), capture_output=True, text=True, env=env, cwd=work)


def first_case_objective(output):
    """The objective of the first case the run reports (the base matrix's)."""
    m = re.search(r"case\s+\d+\s+(?!pass)\S+\s+(?:nonlinear solve )?objective\s+(-?[0-9.]+)", output)
    return float(m.group(1)) if m else None


def solve_peers(folder):
    mps = os.path.join(folder, "NexfToMps.mps")
    out = {}
    clp = subprocess.run(["clp", mps, "-max", "-primalsimplex"], capture_output=True, text=True, cwd=folder)
    m = re.search(r"Optimal objective\s+(\S+)", clp.stdout)
    out["clp"] = float(m.group(1)) if m else None
    sol = os.path.join(folder, "glpsol.txt")
    subprocess.run(["glpsol", "--mps", mps, "--max", "-w", sol], capture_output=True, text=True, cwd=folder)
    out["glpsol"] = None
    if os.path.exists(sol):
        with open(sol) as f:
            for line in f:
                p = line.split()
                if len(p) >= 7 and p[0] == "s" and p[1] == "bas":
                    out["glpsol"] = float(p[6])
                elif len(p) >= 6 and p[0] == "s" and p[1] == "bas":
                    out["glpsol"] = float(p[-1])
    return out


def published_optima():
    optima = {}
    with open(os.path.join(ROOT, "tests", "data", "netlib", "optima.csv")) as f:
        next(f)
        for line in f:
            p = line.strip().split(",")
            optima[p[0]] = float(p[-1])
    return optima


def close(a, b, rel=1e-6):
    return a is not None and b is not None and abs(a - b) <= rel * max(1.0, abs(b))


def check_linear(binary, work, models):
    optima = published_optima()
    for model in models:
        name, folder = copy_model(model, work)
        add_setting(folder, "VENK_NexfToMpsOn", 1)
        run = quor(binary, work, "run", folder)
        objective = first_case_objective(run.stdout)
        if objective is None:
            fail(name, "quor run gave no objective: %s %s" % (run.stdout[-300:], run.stderr[-300:]))
            continue
        nlp = quor(binary, work, "nlp", folder)
        if nlp.returncode != 0 or not os.path.exists(os.path.join(folder, "NexfToMps.mps")):
            fail(name, "quor nlp failed: %s" % nlp.stderr[-300:])
            continue
        read_nexf(os.path.join(folder, "nexf.mps"))  # the layouts parse
        peers = solve_peers(folder)
        for peer, value in peers.items():
            if not close(value, objective):
                fail(name, "%s gives %s, the run %s" % (peer, value, objective))
            if name.startswith("netlib-") and not close(value, -optima[name[7:]]):
                fail(name, "%s gives %s, published %s" % (peer, value, -optima[name[7:]]))
        print("%s: run %.6f, clp %s, glpsol %s" % (name, objective, peers["clp"], peers["glpsol"]))


def evaluate(term, values, factor_values):
    """A term's value; a factor is a quality variable or a linear column."""
    _, _, coefficient, column, f1, f2 = term
    v = coefficient * (values[column] if column in values else factor_values.get(column, 0.0))
    for f in (f1, f2):
        if f:
            v *= factor_values[f] if f in factor_values else values.get(f, 0.0)
    return v


def check_rows_and_bounds(name, nexf, rows, activity, qvalues, tolerance=0.001):
    """At the solution's activities and the recursion's qualities every E row
    holds within the recursion tolerance (on the pooled flows) plus six-digit
    rounding, no L or G row is broken by more, and every quality variable and
    its INITIAL value lie in its BOUNDS."""
    for row, terms in rows.items():
        kind = terms[0][0]
        if kind == "N":
            continue
        values = [evaluate(t, activity, qvalues) for t in terms]
        lhs = sum(values)
        scale = max([abs(v) for v in values] + [1.0])
        flows = sum(abs(activity.get(t[3], 0.0)) for t in terms if t[4])
        slack = tolerance * max(flows, 1.0) + 1e-5 * scale
        rhs = nexf["rhs"].get(row, 0.0)
        if (kind == "E" and abs(lhs - rhs) > slack) or (kind == "L" and lhs > rhs + slack) or \
                (kind == "G" and lhs < rhs - slack):
            fail(name, "row %s (%s): %g against %g (allowed %g)" % (row, kind, lhs, rhs, slack))
    lower = {n: v for k, n, v in nexf["bounds"] if k == "LO"}
    upper = {n: v for k, n, v in nexf["bounds"] if k == "UP"}
    for q, value in nexf["initial"].items():
        if not q.startswith("Q"):
            continue
        for what, v in (("initial", value), ("recursion", qvalues[q])):
            if (q in lower and v < lower[q] - 1e-6) or (q in upper and v > upper[q] + 1e-6):
                fail(name, "%s %s %g outside [%s, %s]" % (q, what, v, lower.get(q), upper.get(q)))


def check_recursion(binary, work, models):
    for model in models:
        name, folder = copy_model(model, work)
        run = quor(binary, work, "run", folder)
        if run.returncode != 0:
            fail(name, "quor run: %s %s" % (run.stdout[-300:], run.stderr[-300:]))
            continue
        nlp = quor(binary, work, "nlp", folder)
        if nlp.returncode != 0:
            fail(name, "quor nlp: %s" % nlp.stderr[-300:])
            continue
        nexf = read_nexf(os.path.join(folder, "nexf.mps"))
        files = {f.lower(): os.path.join(folder, f) for f in os.listdir(folder)}
        solution = read_solution(files["solution.fil"])
        qualities = read_recursion(files["recursion.fil"])
        mps_rows, mps_coef, mps_rhs = read_mps(files["mpsprob.mps"])
        activity = {n: a for n, (is_row, a) in solution.items() if not is_row}
        # Quality variables at the recursion's qualities ("R"+q+p there).
        qvalues = dict(nexf["initial"])
        # Blend-bonus deltas are fixed by their bounds.
        qvalues.update({n: v for k, n, v in nexf["bounds"] if k == "FX"})
        for item, value in qualities.items():
            if "Q" + item[1:] in qvalues:
                qvalues["Q" + item[1:]] = value
                # The start is the quality the recursion reached (the
                # estimate of its last pass moved by that pass's error).
                start = nexf["initial"]["Q" + item[1:]]
                if abs(start - value) > 1e-5 * max(1.0, abs(value)):
                    fail(name, "Q%s starts at %g, the recursion reached %g" % (item[1:], start, value))
        # PCALC rows hold at the INITIAL values; calculated qualities follow their sources.
        for row in {t[1] for t in nexf["terms"] if t[1].startswith("Q") and len(t[1]) == 10}:
            terms = [t for t in nexf["terms"] if t[1] == row]
            lhs = sum(t[2] * nexf["initial"][t[3]] for t in terms)
            if abs(lhs - nexf["rhs"].get(row, 0.0)) > 1e-5 * max(1.0, sum(abs(t[2] * nexf["initial"][t[3]]) for t in terms)):
                fail(name, "PCALC row %s: %g against %g" % (row, lhs, nexf["rhs"].get(row, 0.0)))
            calc = next(t[3] for t in terms if t[2] == -1.0)
            source = next(t for t in terms if t[2] != -1.0)
            qvalues[calc] = source[2] * qvalues[source[3]] - nexf["rhs"].get(row, 0.0)
        rows = {}
        for t in nexf["terms"]:
            rows.setdefault(t[1], []).append(t)
        check_rows_and_bounds(name, nexf, rows, activity, qvalues)
        # Linear terms are MPSPROB.MPS's coefficients; only the error columns are gone.
        # (Q + quality + pool, and a period code in a periodic model.)
        errors = {"R" + q[1:] for q in nexf["initial"] if q.startswith("Q") and len(q) in (7, 8)}
        # A term on fixed factors (a blend bonus) joins its linear coefficient.
        fixed = {n: v for k, n, v in nexf["bounds"] if k == "FX"}
        linear = {}
        for t in nexf["terms"]:
            if t[1] not in mps_rows or any(f and f not in fixed for f in t[4:]):
                continue  # rows the generation defines, product terms
            value = t[2]
            for f in t[4:]:
                if f:
                    value *= fixed[f]
            linear[(t[1], t[3])] = linear.get((t[1], t[3]), 0.0) + value
        for (row, column), value in linear.items():
            if (row, column) not in mps_coef:
                fail(name, "term %s/%s is not in the matrix" % (row, column))
            elif not close(value, mps_coef[(row, column)], 1e-5):
                fail(name, "term %s/%s %g, the matrix %g" % (row, column, value, mps_coef[(row, column)]))
        written = {(t[1], t[3]) for t in nexf["terms"]}
        for (row, column), value in mps_coef.items():
            if column in errors or row in errors and column.startswith("R"):
                continue
            if (row, column) not in written and value != 0:
                fail(name, "matrix coefficient %s/%s is not in the NEXF file" % (row, column))
        print("%s: %d rows, %d quality variables checked" %
              (name, len(rows), len([q for q in nexf["initial"] if q.startswith("Q")])))


def read_trans_dat(path):
    """TRANS.DAT: by receiving plant, pool and quality the sending plant, pool
    and factor (a later record wins)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 4:
        raise ValueError("%s: no record count" % path)
    (count,) = struct.unpack_from("<i", data, 0)
    if count < 0 or 4 + 28 * count > len(data):
        raise ValueError("%s: %d records do not fit in %d bytes" % (path, count, len(data)))
    transfers = {}
    for k in range(count):
        first, second, third, factor = struct.unpack_from("<8s8s8sf", data, 4 + 28 * k)
        first, second, third = (n.split(b"\0")[0].decode("latin-1").rstrip(" ") for n in (first, second, third))
        quality = "SPG" if second.startswith("EWBL") else first[1:4]
        pool = third[1:4] if third.startswith("B") else third[4:7]
        transfers[(second[-1:], pool, quality)] = (first[-1:], first[4:7], factor)
    return transfers


def transfer_rows(nexf, transfers, periods=("",)):
    """The transfer rows the NEXF file must hold: row -> (column, factor)."""
    wanted = {}
    for (plant, pool, quality), (source_plant, source_pool, factor) in transfers.items():
        for h in periods:
            wanted["Q" + quality + pool + h + plant] = ("Q" + quality + source_pool + h + source_plant, factor)
    return wanted


def check_transfers(name, nexf, transfers, periods=("",), values=None, tolerance=0.0):
    """Each transfer row as TRANS.DAT makes it; at the given values it holds."""
    rows = {}
    for t in nexf["terms"]:
        rows.setdefault(t[1], []).append(t)
    for row, (column, factor) in transfer_rows(nexf, transfers, periods).items():
        terms = rows.get(row, [])
        own = [t for t in terms if t[3] == row]
        other = [t for t in terms if t[3] != row]
        if len(terms) != 2 or len(own) != 1 or len(other) != 1 or any(t[0] != "E" or t[4] or t[5] for t in terms):
            fail(name, "transfer row %s: %s" % (row, terms))
            continue
        if own[0][2] != -1.0 or other[0][3] != column or not close(other[0][2], factor, 1e-6):
            fail(name, "transfer row %s: %s, wanted -1 %s and %g %s" % (row, terms, row, factor, column))
        if values is not None:
            lhs = factor * values.get(column, 0.0) - values.get(row, 0.0)
            if abs(lhs) > tolerance * max(1.0, abs(values.get(row, 0.0))) + 1e-5:
                fail(name, "transfer row %s: %g at the solution" % (row, lhs))
    return len(transfer_rows(nexf, transfers, periods))


def check_transfer_file(nexf_path, trans_path, periods):
    nexf = read_nexf(nexf_path)
    count = check_transfers(os.path.basename(nexf_path), nexf, read_trans_dat(trans_path), periods or ("",))
    print("%s: %d transfer rows checked" % (nexf_path, count))


def check_global(binary, work, folders):
    copies = [copy_model(f, work) for f in folders]
    name, folder = copies[0]
    run = quor(binary, work, "run", folder)
    found = re.findall(r"Optimal\s+(?:nonlinear solve )?objective\s+(-?[0-9.]+)", run.stdout)
    nlp = quor(binary, work, "nlp", folder)
    if not found or nlp.returncode != 0:
        fail(name, "quor run or nlp: %s %s %s" % (run.stdout[-300:], run.stderr[-300:], nlp.stderr[-300:]))
        return
    files = {f.lower(): os.path.join(folder, f) for f in os.listdir(folder)}
    nexf = read_nexf(files["nexf.mps"])
    activity = {n: a for n, (is_row, a) in read_solution(files["solution.fil"]).items() if not is_row}
    rows = {}
    for t in nexf["terms"]:
        rows.setdefault(t[1], []).append(t)
    transfers = read_trans_dat(files["trans.dat"])
    for row, (column, factor) in transfer_rows(nexf, transfers).items():
        product = [t for t in rows.get("R" + row[1:], []) if t[4] == column]
        if row not in rows and not product:
            fail(name, "transfer into %s from %s is neither a row nor a term" % (row, column))
    # Each pool quality at the global recursion's quality (Recursion.fil's
    # "R"+quality+pool+plant is the variable "Q"+quality+pool+plant).
    if "recursion.fil" not in files:
        fail(name, "the global run left no Recursion.fil")
        return
    q = dict(nexf["initial"])
    recursed = 0
    for item, value in read_recursion(files["recursion.fil"]).items():
        if "Q" + item[1:] in q:
            q["Q" + item[1:]] = value
            recursed += 1
    if recursed == 0:
        fail(name, "no quality of Recursion.fil is a variable of the NEXF file")
    check_rows_and_bounds(name, nexf, rows, activity, q)
    objective = sum(evaluate(t, activity, q) for t in rows["OBJFN"])
    if not close(objective, float(found[-1]), 1e-6):
        fail(name, "objective row %g, the run %s" % (objective, found[-1]))
    print("%s: %d rows, %d transfers, %d recursed qualities, objective %g" %
          (name, len(rows), len(transfers), recursed, objective))


def discrete_part(nexf):
    """The bounds that make columns integer, binary or semi-continuous, with
    the other bounds of those columns, and the sets."""
    kinds = ("LI", "UI", "BV", "SC")
    columns = set(name for kind, name, _ in nexf["bounds"] if kind in kinds)
    return sorted(b for b in nexf["bounds"] if b[1] in columns), sorted(nexf["sets"])


def check_discrete(binary, work, models):
    for model in models:
        parts = []
        for road in ("run", "nlp"):
            name = os.path.basename(os.path.normpath(model))
            folder = os.path.join(work, "%s-%s" % (name, road))
            shutil.rmtree(folder, ignore_errors=True)
            copy_inputs(model, folder)
            if road == "run":
                add_setting(folder, "UseQlavOn", 1)
                add_setting(folder, "SolveOn", 1)
            done = quor(binary, work, "run", folder)
            if road == "nlp":
                done = quor(binary, work, "nlp", folder)
            path = os.path.join(folder, "nexf.mps")
            if not os.path.exists(path):
                fail(name, "quor %s wrote no nexf.mps (exit %d): %s %s" %
                     (road, done.returncode, done.stdout[-300:], done.stderr[-300:]))
                break
            parts.append(discrete_part(read_nexf(path)))
        if len(parts) != 2:
            continue
        (run_bounds, run_sets), (nlp_bounds, nlp_sets) = parts
        if not run_bounds and not run_sets:
            fail(name, "the run's nexf.mps has no integer, binary or semi-continuous column and no set")
        if run_bounds != nlp_bounds:
            fail(name, "discrete bounds: the run %s, quor nlp %s" % (run_bounds, nlp_bounds))
        if run_sets != nlp_sets:
            fail(name, "sets: the run %s, quor nlp %s" % (run_sets, nlp_sets))


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    if argv[1] == "transfers":
        check_transfer_file(argv[2], argv[3], argv[4:])
        for f in FAILURES:
            print("FAIL " + f)
        return 1 if FAILURES else 0
    mode, binary, work = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3])
    os.makedirs(work, exist_ok=True)
    {"linear": check_linear, "global": check_global, "discrete": check_discrete}.get(mode, check_recursion)(
        binary, work, argv[4:])
    for f in FAILURES:
        print("FAIL " + f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
