#!/usr/bin/env python3
"""Every order of the movable batches of the sequencing fixture of
tests/schedule/document/SchedSequencingTest.cpp, scored as the period
evaluation scores it, and the best order printed.

The fixture: one period of 6 days, one tank (open OPEN, limits MIN and MAX,
no tolerance band) that a sale empties evenly over the period, and one unit
whose batches follow each other from the period start, each yielding its
amount into the tank evenly over its length. The tank's level is linear
between the batch boundaries, so its extremes lie on them.

primary   = the largest shortfall under MIN plus the largest excess over
            MAX (0 when the level stays inside)
secondary = -(largest MIN - level) when that is negative, plus
            -(largest level - MAX) when that is negative: the room left
            to the limits
best      = the smallest primary, then the largest secondary (unique for
            this fixture). An order that lowers the primary number also sets
            the secondary number later orders must beat: scoring against the
            secondary of an earlier, worse order would keep ACDB here.

Run: python3 tests/data/scheduling/best_batch_order.py
"""
import itertools

OPEN, MIN, MAX = 30.0, 20.0, 80.0
DAYS = 6.0
SALE = -200.0
# name, length in days, yield into the tank
BATCHES = [("A", 1.5, 90.0), ("B", 2.0, 30.0), ("C", 0.5, 0.0), ("D", 2.0, 90.0)]


def score(order):
    t, cumulative = 0.0, 0.0
    levels = [OPEN]
    for _, length, amount in order:
        t += length
        cumulative += amount
        levels.append(OPEN + cumulative + SALE * t / DAYS)
    under = max(MIN - level for level in levels)
    over = max(level - MAX for level in levels)
    primary = max(under, 0.0) + max(over, 0.0)
    secondary = (-under if under < 0 else 0.0) + (-over if over < 0 else 0.0)
    return primary, secondary


def main():
    best, best_key = None, None
    for order in itertools.permutations(BATCHES):
        primary, secondary = score(order)
        key = (primary, -secondary)
        names = "".join(b[0] for b in order)
        print(f"{names}  primary {primary:9.4f}  secondary {secondary:9.4f}")
        if best_key is None or key < best_key:
            best, best_key = names, key
    print("best", best)


if __name__ == "__main__":
    main()
