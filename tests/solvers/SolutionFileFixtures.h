// Small LPs for the solution-file writer tests (plain MPS, minimised; a run
// maximises their negated objective). Shared with the peer tests, which check
// their objectives against glpsol.
#pragma once

namespace solvertest
{

// Optimum (run form, maximised) 18 at A = 3 (at its upper bound), B = 1,
// C = 2, D = 0 (at its lower bound), E1 = 3, E2 = 0, G1 = 4, G2 = 2,
// G3 = 2 (upper), G4 = 0 (lower), F = 2 (fixed). FREE1 is a free row between
// constrained rows; RBINDU (range [1, 4]) is tight at its upper limit, RBINDL
// ([2, 6]) at its lower one, RSLACK ([1, 5]) is slack.
inline constexpr const char* kWriterLp =
    "NAME          WRITER\n"
    "ROWS\n N  COST\n L  LTIGHT\n N  FREE1\n L  LSLACK\n G  GTIGHT\n G  GSLACK\n E  EQ\n"
    " L  RBINDU\n G  RBINDL\n E  RSLACK\n"
    "COLUMNS\n"
    "    A         COST        -3.0   LTIGHT       1.0\n"
    "    A         FREE1        1.0   LSLACK       1.0\n"
    "    B         COST        -2.0   LTIGHT       1.0\n"
    "    B         FREE1        2.0   GSLACK       1.0\n"
    "    C         COST         1.0   GTIGHT       1.0\n"
    "    D         COST         2.0   GTIGHT       1.0\n"
    "    E1        COST        -1.0   EQ           1.0\n"
    "    E2        EQ           1.0\n"
    "    G1        COST        -1.0   RBINDU       1.0\n"
    "    G2        COST         1.0   RBINDL       1.0\n"
    "    G3        COST        -1.0   RSLACK       1.0\n"
    "    G4        COST         1.0   RSLACK       1.0\n"
    "    F         COST        -1.0   FREE1        1.0\n"
    "RHS\n"
    "    RHS       LTIGHT       4.0   LSLACK      10.0\n"
    "    RHS       GTIGHT       2.0   GSLACK       0.5\n"
    "    RHS       EQ           3.0   RBINDU       4.0\n"
    "    RHS       RBINDL       2.0   RSLACK       1.0\n"
    "RANGES\n"
    "    RNG       RBINDU       3.0   RBINDL       4.0\n"
    "    RNG       RSLACK       4.0\n"
    "BOUNDS\n UP BND       A            3.0\n UP BND       D            5.0\n"
    " UP BND       G3           2.0\n FX BND       F            2.0\n"
    "ENDATA\n";
inline constexpr double kWriterLpObjective = 18;

// A periodic model: OBJFN001 and OBJFN002 carry each period's objective.
// Optimum 11 at X1 = 1, X2 = 3 (upper), P1 = 2, P2 = 9.
inline constexpr const char* kPeriodicLp = "NAME          PERIODIC\n"
                                           "ROWS\n N  COST\n E  OBJFN001\n E  OBJFN002\n L  CAP\n"
                                           "COLUMNS\n"
                                           "    X1        OBJFN001     2.0   CAP          1.0\n"
                                           "    X2        OBJFN002     3.0   CAP          1.0\n"
                                           "    P1        COST        -1.0   OBJFN001    -1.0\n"
                                           "    P2        COST        -1.0   OBJFN002    -1.0\n"
                                           "RHS\n    RHS       CAP          4.0\n"
                                           "BOUNDS\n UP BND       X2           3.0\n"
                                           "ENDATA\n";
inline constexpr double kPeriodicLpObjective = 11;

// Unbounded in X (maximise X - Y, X + Y >= 1).
inline constexpr const char* kWriterUnboundedLp = "NAME          UNBND\nROWS\n N  COST\n G  LO\n L  CAPY\nCOLUMNS\n"
                                                  "    X         COST        -1.0   LO           1.0\n"
                                                  "    Y         COST         1.0   LO           1.0\n"
                                                  "    Y         CAPY         1.0\n"
                                                  "RHS\n    RHS       LO           1.0   CAPY         5.0\nENDATA\n";

// Infeasible: X + Y >= 10 with X, Y at most 3.
inline constexpr const char* kWriterInfeasibleLp =
    "NAME          INFEAS\nROWS\n N  COST\n G  NEED\n L  SIDE\nCOLUMNS\n"
    "    X         COST         1.0   NEED         1.0\n"
    "    X         SIDE         1.0\n"
    "    Y         COST         1.0   NEED         1.0\n"
    "RHS\n    RHS       NEED        10.0   SIDE         8.0\n"
    "BOUNDS\n UP BND       X            3.0\n UP BND       Y            3.0\nENDATA\n";

} // namespace solvertest
