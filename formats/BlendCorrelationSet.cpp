/*
 * Holds a fixed table of numbered formulas and computes a chosen one together with its slope by
 * each input. The table carries only the descriptive text and input codes; the arithmetic sits in
 * a switch on the same number, so table and switch must agree. Evaluation looks the number up
 * first, because the entry tells how many inputs to check.
 */
#include "formats/BlendCorrelationSet.h"

#include <cmath>

namespace
{

const std::vector<BlendCorrelation> kSet = {
    {1, "API", {"SPG"}, "API = 141.5 / SPG - 131.5"},
    {2, "VBI", {"VIS"}, "VBI = 14.534 ln(ln(VIS + 0.8)) + 10.975"},
    {3, "CET", {"SPG", "T50"}, "CET = 454.74 - 1641.416 SPG + 774.74 SPG^2 - 0.554 T50 + 97.803 (log10 T50)^2"},
    {4, "CCA", {"SPG", "VIS"}, "CCA = 1000 SPG - 140.7 log10(log10(VIS + 0.85)) - 80.6"},
};

} // namespace

const std::vector<BlendCorrelation>& BlendCorrelationSet()
{
    return kSet;
}

const BlendCorrelation* FindBlendCorrelation(int number)
{
    // Iterating by reference matters: the returned pointer must refer to the entry in the static
    // table, not to a loop copy.
    for (const BlendCorrelation& c : kSet)
        if (c.number == number)
            return &c;
    return nullptr;
}

// out and d are written only when the result is kCorrelationOk; d needs one slot per input, in
// input order.
int EvaluateBlendCorrelation(int number, const double* in, double& out, double* d)
{
    const BlendCorrelation* c = FindBlendCorrelation(number);
    if (c == nullptr)
        return kCorrelationUnknown;
    // Negated so that NaN, which fails every comparison, counts as missing too.
    for (std::size_t k = 0; k < c->inputs.size(); ++k)
        if (!(std::fabs(in[k]) < 1e20))
            return kCorrelationMissingInput;
    const double ln10 = std::log(10.0);
    switch (number)
    {
    case 1:
    {
        const double sg = in[0];
        if (!(sg > 0))
            return kCorrelationOutOfDomain;
        out = 141.5 / sg - 131.5;
        d[0] = -141.5 / (sg * sg);
        return kCorrelationOk;
    }
    case 2:
    {
        // Refutas: defined where ln(VIS + 0.8) is positive.
        const double a = in[0] + 0.8;
        // VIS must exceed 0.2: at 0.2, a is 1, its log is 0, and the outer log has no finite
        // value.
        if (!(a > 1))
            return kCorrelationOutOfDomain;
        const double l = std::log(a);
        out = 14.534 * std::log(l) + 10.975;
        d[0] = 14.534 / (a * l);
        return kCorrelationOk;
    }
    case 3:
    {
        const double sg = in[0], t = in[1];
        if (!(t > 0))
            return kCorrelationOutOfDomain;
        const double lt = std::log10(t);
        out = 454.74 - 1641.416 * sg + 774.74 * sg * sg - 0.554 * t + 97.803 * lt * lt;
        d[0] = -1641.416 + 2 * 774.74 * sg;
        // Chain rule on the squared log: 2 · lt · 1 / (t · ln10).
        d[1] = -0.554 + 2 * 97.803 * lt / (t * ln10);
        return kCorrelationOk;
    }
    case 4:
    {
        const double sg = in[0], a = in[1] + 0.85;
        if (!(a > 1))
            return kCorrelationOutOfDomain;
        const double l = std::log10(a);
        out = 1000 * sg - 140.7 * std::log10(l) - 80.6;
        d[0] = 1000;
        // d/dv log10(log10(v + 0.85)) = 1 / (ln10 · l · ln10 · a)
        d[1] = -140.7 / (ln10 * l * ln10 * a);
        return kCorrelationOk;
    }
    default: return kCorrelationUnknown;
    }
}
