"""examples/PoolingAO: the nonlinear Pooling model of
tests/nonlinear/solve/venk_run_check.py with the matrix generator on
(UseVenkMGOn 1) and five cases, the fourth of which no blend can meet.

  pooling_ao.py TARGET      writes the model folder TARGET
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "solve"))
import venk_run_check  # noqa: E402

ROOT = venk_run_check.ROOT

# Each case: its CASE table rows and the twin's data changed by it (None:
# no blend can meet it).
CASES = [
    ([["CASE 1", "Base"]], {}),
    ([["CASE 2", "Premium product at 16"], ["TABLE", "SELL"], ["ROWNAMES", "PRICE"], ["GS2", 16]], {"price2": 16}),
    ([["CASE 3", "Premium sulphur at most 1.4"], ["TABLE", "BLNSPEC"], ["ROWNAMES", "GS2"], ["XSUL", 1.4]],
     {"sulmax2": 1.4}),
    ([["CASE 4", "Premium at least 150 at sulphur 0.9"], ["TABLE", "SELL"], ["ROWNAMES", "MIN"], ["GS2", 150],
      ["TABLE", "BLNSPEC"], ["ROWNAMES", "GS2"], ["XSUL", 0.9]], None),
    ([["CASE 5", "Base after the infeasible case"]], {}),
]
INFEASIBLE = 4
SETTINGS = venk_run_check.SLP_SETTINGS + (("UseVenkMGOn", 1),)


def make_model(target, settings=SETTINGS):
    return venk_run_check.copy_model(os.path.join(ROOT, "examples", "Pooling"), target,
                                     [r for rows, _ in CASES for r in rows], settings)


if __name__ == "__main__":
    make_model(os.path.abspath(sys.argv[1]))
