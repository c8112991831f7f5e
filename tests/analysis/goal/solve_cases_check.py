#!/usr/bin/env python3
"""Each solve of an analysis stored as a case of its own ("Write Each Solve
to the Database", the setting WriteDatabase) on the five-crude refinery of
tests/data/analysis/basket/README.md, each analysis run headless by its
Perform command on the base model (CaseToAnalyze 0). Results.Mdb, read with
sqlite3, holds one solution: every stored case (the analysed case 0 and the
solves from 500 up) and the analysis's PrSolutionAnalysis row share its id;
the analysis tables hold what they hold without the setting. A stored solve
holds its own solution (its purchases are those of the analysis's record of
that solve) and the analysed case keeps the case's own (the final solve of
basket reduction and goal programming, the base solve of ranging and
parametric analysis). The run's reports cover the stored solves as cases.

  solve_cases_check.py PERFORM_ANALYSIS WORK
"""
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "basket"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "parametric"))
import basket_fixture as fx  # noqa: E402
import parametric_run_check as para  # noqa: E402

FAILURES = []
RANGED = ["LCR", "HCR", "MCR"]


def check(ok, text):
    if not ok:
        FAILURES.append(text)
    return ok


def close(a, b, tol=1e-6):
    return a is not None and b is not None and abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def reported(name, model, cases):
    """The run's reports cover every stored case: the full solution report
    of each names the case's own title."""
    for number, (title, _) in sorted(cases.items()):
        path = os.path.join(model, "FullSolution%06d.htm" % number)
        text = open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else None
        check(text is not None and (title or "") in text,
              "%s: the run's report of case %d (%r) %s" % (name, number, title,
                                                          "is missing" if text is None else "lacks its title"))


def run(perform, work, name, command, settings, extra=None):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    model = fx.make_refinery(folder, None, (("WriteDatabase", 1),) + settings)
    if extra:
        extra(model)
    r = subprocess.run([perform, model, command], capture_output=True, text=True)
    if not check(r.returncode == 0, "%s ended with %d: %s" % (name, r.returncode, r.stderr[-3000:])):
        return None, None
    db = sqlite3.connect(os.path.join(model, "Results.Mdb"))
    return (lambda sql, *a: db.execute(sql, a).fetchall()), r.stderr


def one_solution(name, q, analysis_table):
    """The cases {number: (title, objective)}; every row under one id."""
    solutions = q("SELECT SolutionID FROM PrSolution")
    check(len(solutions) == 1, "%s: PrSolution %s" % (name, solutions))
    ids = {s for (s,) in q("SELECT DISTINCT SolutionID FROM PrCase")}
    analysed = {s for (s,) in q("SELECT SolutionID FROM %s" % analysis_table)}
    check(len(ids) == 1 and ids == {s for (s,) in solutions} and analysed <= ids | {None} and analysed == ids,
          "%s: solution ids of the cases %s, of the analysis %s, of the run %s" % (name, ids, analysed, solutions))
    return {c: (t, o) for c, t, o in q("SELECT CaseID, Description, ObjectiveFunction FROM PrCase")}


def purchases(q, case):
    return {t: a for t, a in q("SELECT s.Tag, p.Activity FROM PrPurchase p JOIN PrStream s ON s.SolutionID = "
                               "p.SolutionID AND s.CaseID = p.CaseID AND s.StreamID = p.StreamID WHERE p.CaseID = ?",
                               case)}


def objectives(q):
    """OBJFN of each solve the analysis recorded, in the order of its solves."""
    return [o for (o,) in q("SELECT r.Activity FROM PrAnalysisDisplayResult r JOIN PrDisplay d ON d.SolutionID = "
                            "r.SolutionID AND d.DisplayID = r.DisplayID WHERE d.Name = 'OBJFN' ORDER BY r.AnalysisID")]


def goal(perform, work):
    q, _ = run(perform, work, "goal", "33244", (("GP_SecondaryCol", "SELLPGS"), ("GP_SecondaryGoal", 0),
                                                 ("GP_TertiaryCol", "PURCLCR"), ("GP_TertiaryGoal", 1),
                                                 ("GP_MaxChangePrimaryGoal", 1.0), ("GP_MaxChangeSecondaryGoal", 5.0),
                                                 ("GP_MaxChangeTeritiaryGoal", 0.0)))
    if q is None:
        return
    cases = one_solution("goal", q, "PrGoalAnalysis")
    check(sorted(cases) == [0, 500, 501, 502], "goal: cases %s" % sorted(cases))
    reported("goal", os.path.join(work, "goal", "Refinery"), cases)
    rows = {(g, v): (x, o) for g, v, x, o in q("SELECT GoalCase, VariableName, VariableValue, OBJFN FROM "
                                               "PrGoalProgramming")}
    check(len(rows) == 8, "goal: PrGoalProgramming holds %d rows" % len(rows))
    for number, solve, title in ((500, "Base", "Base Case"), (501, "MAX_SELLPGS", "Secondary Goal: MAX_SELLPGS"),
                                 (502, "MIN_PURCLCR", "Tertiary Goal: MIN_PURCLCR"),
                                 (0, "Final", "CASE 0: Final Economic Solve")):
        if number not in cases or (solve, "PURCLCR") not in rows:
            continue
        check((cases[number][0] or "").startswith(title), "goal: case %d is titled %r" % (number, cases[number][0]))
        check(close(cases[number][1], rows[(solve, "PURCLCR")][1]),
              "goal: case %d objective %s, the %s solve's %s" % (number, cases[number][1], solve,
                                                                  rows[(solve, "PURCLCR")][1]))
        bought = purchases(q, number).get("LCR")
        check(close(bought, rows[(solve, "PURCLCR")][0], 1e-5),
              "goal: case %d bought %s LCR, the %s solve %s" % (number, bought, solve, rows[(solve, "PURCLCR")][0]))


def basket(perform, work):
    q, _ = run(perform, work, "basket", "33239", (("SelectedFeedstocks", fx.quoted_names(fx.CRUDES)),
                                                   ("UsePercentageReductionOn", 1), ("PercentageReduction", 5.0)))
    if q is None:
        return
    cases = one_solution("basket", q, "PrRangeAnalysis")
    check(sorted(cases) == [0, 500], "basket: cases %s" % sorted(cases))
    reported("basket", os.path.join(work, "basket", "Refinery"), cases)
    check(0 in cases and cases[0][0] == "CASE 0: Final Economic Solve", "basket: the final case %r" % (cases.get(0),))
    recorded = objectives(q)
    for number, k, what in ((500, 0, "base"), (0, -1, "final")):
        check(number in cases and len(recorded) == 2 and close(cases[number][1], recorded[k]),
              "basket: case %d %s, the %s solve's objective %s" % (number, cases.get(number), what, recorded))


def ranging(perform, work):
    q, _ = run(perform, work, "ranging", "33236", (("SelectedFeedstocks", fx.quoted_names(RANGED)),
                                                    ("UsePercentageReductionOn", 1), ("PercentageReduction", 5.0)))
    if q is None:
        return
    cases = one_solution("ranging", q, "PrRangeAnalysis")
    rows = {(c, v): x for c, v, x in q("SELECT RangeCase, VariableName, VariableValue FROM PrFeedstockRange")}
    passes = sorted(c for c in cases if c >= 500)
    check(0 in cases and passes == list(range(500, 500 + len(passes))) and 1 <= len(passes) <= 2 * len(RANGED),
          "ranging: cases %s" % sorted(cases))
    check(0 in cases and close(cases[0][1], objectives(q)[0]),
          "ranging: the analysed case's objective %s, the base solve's %s" % (cases.get(0), objectives(q)[:1]))
    base = purchases(q, 0)
    for n in RANGED:
        check(close(base.get(n), rows.get(("!Base", n)), 1e-5),
              "ranging: the analysed case bought %s %s, the base solve %s" % (base.get(n), n, rows.get(("!Base", n))))
    for number in passes:
        title = cases[number][0]
        words = title.split()
        if not check(len(words) == 3 and words[0] == "Ranging:", "ranging: case %d is titled %r" % (number, title)):
            continue
        label = words[2] + words[1]
        bought = purchases(q, number).get(words[2])
        check(close(bought, rows.get((label, words[2])), 1e-5),
              "ranging: case %d bought %s %s, the %s solve %s" % (number, bought, words[2], label,
                                                                 rows.get((label, words[2]))))


def parametric(perform, work):
    def tables(model):
        para.write_workbook(os.path.join(model, "Parametric.xlsx"), {"PARAOBJ": para.PARAOBJ,
                                                                      "DISPLAY": para.DISPLAY})
        fx.add_to_model(model, (("PARAOBJ", "Parametric.xlsx[PARAOBJ]", 9),
                                ("DISPLAY", "Parametric.xlsx[DISPLAY]", 9)))

    q, _ = run(perform, work, "parametric", "33230", (("ParametricCaseToAnalyze", 0),), tables)
    if q is None:
        return
    cases = one_solution("parametric", q, "PrParametricAnalysis")
    check(sorted(cases) == [0] + list(range(500, 509)), "parametric: cases %s" % sorted(cases))
    steps = [cases[c] for c in sorted(cases) if c >= 500]
    check(all(t.startswith("Parametric step %d:" % (k + 1)) for k, (t, _) in enumerate(steps)),
          "parametric: step titles %s" % [t for t, _ in steps])
    # The steps' objectives as the study recorded them (OBJFN of each step).
    displays = {n: i for i, n in q("SELECT DisplayID, Name FROM PrDisplay")}
    recorded = {c: v for d, c, v in q("SELECT DisplayID, ParametricCaseID, Value FROM PrDisplayResult")
                if d == displays.get("OBJFN")}
    check(len(recorded) == len(steps) and all(close(o, recorded.get(k + 1)) for k, (_, o) in enumerate(steps)),
          "parametric: step objectives %s, recorded %s" % ([o for _, o in steps], recorded))


def main():
    perform, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for analysis in (goal, basket, ranging, parametric):
        analysis(perform, work)
    for f in FAILURES:
        print("FAIL:", f)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
