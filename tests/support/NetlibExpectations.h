// Netlib problems whose published optimum these files do not reach, with the
// value two independent solvers (the clp and glpsol command-line programs)
// both reach on the same files, and why.
#pragma once

#include <string>

namespace lptest
{

struct NetlibDeviation
{
    const char* name;
    double agreedOptimum;
    const char* reason;
    double tolerance = 1e-6; // relative
};

inline constexpr NetlibDeviation kNetlibDeviations[] = {
    {"e226", -25.864929066,
     "the published value leaves out the objective constant (right-hand side -7.113 on the objective row)"},
    {"80bau3b", 987224.19241, "published value is not optimal for this file; clp and glpsol both give 987224.1924"},
    {"greenbea", -72555248.130, "published value is not optimal for this file; clp and glpsol both give -72555248.13"},
    {"greenbeb", -4302260.2612, "published value is not optimal for this file; clp gives -4302260.261"},
    {"ganges", -109585.73613, "published value is not optimal for this file; clp gives -109585.7361"},
    {"nesm", 14076036.488, "published value is not optimal for this file; clp gives 14076036.49"},
    {"pilot", -557.48972934, "published value is not optimal for this file; clp gives -557.4897"},
    {"pilot87", 301.71034733,
     "published value is not optimal for this file; clp and glpsol both give 301.7103473. Ill-conditioned: the "
     "objective of an optimal basis found by another path (the run form, another perturbation) strays by up to "
     "2e-6 of it",
     2e-6},
    {"scrs8", 904.29695380, "published value is not optimal for this file; clp and glpsol both give 904.2969538"},
};

inline const NetlibDeviation* FindDeviation(const std::string& name)
{
    for (const NetlibDeviation& d : kNetlibDeviations)
        if (name == d.name)
            return &d;
    return nullptr;
}

// The relative tolerance a problem's objective is checked with.
inline double ObjectiveTolerance(const NetlibDeviation* d)
{
    return d ? d->tolerance : 1e-6;
}

} // namespace lptest
