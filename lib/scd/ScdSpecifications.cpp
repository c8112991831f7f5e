// The distillation specifications of a generated problem (TBP points of the
// cuts with a limit): start cut points moved to meet them, and their limits
// made soft with a penalty in the objective.
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace
{

// The comparison is also false for NaN and for either infinity, so such a limit counts as not set.
bool Known(double v)
{
    return std::fabs(v) < 1e29;
}

// Six significant digits, for log and error text only: 1234567 becomes 1.23457e+06.
std::string Num(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// One specification of a network: its output and the limits.
struct Spec
{
    // Index into the network's Outputs(); the limits below may each be unset, but Specifications()
    // admits no entry with both unset.
    int output = -1;
    double lower = kScdUnset;
    double upper = kScdUnset;
};

// Picks the product properties that have a limit and are TBP outputs of this network. The
// network's suffix is added to the variable before the lookup, so each network finds its own
// columns although all share one property list. Flow and quality outputs are passed over even when
// they carry limits.
std::vector<Spec> Specifications(const CScdNetwork& network, const std::vector<CScdProductProperty>& properties)
{
    std::vector<Spec> specs;
    for (const CScdProductProperty& p : properties)
    {
        if (!Known(p.m_dLower) && !Known(p.m_dUpper))
            continue;
        const int o = network.FindOutput(p.m_strVariable + network.Suffix());
        if (o < 0 || network.Outputs()[static_cast<std::size_t>(o)].kind != CScdNetwork::kOutTbp)
            continue;
        specs.push_back({o, p.m_dLower, p.m_dUpper});
    }
    return specs;
}

} // namespace

// Works through the networks one by one, moving one cut point at a time by bisection until each
// violated TBP limit is met or a bound stops it. The trial values live in `x`; the problem's
// columns are written only after the passes. A limit that cannot be met is logged and does not
// make the call fail.
int CCrudeDistMdl::AdjustInitialCutPoints(std::ostream& log, int traceLevel)
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr || m_Networks.empty())
        return Fail("No problem has been generated");
    for (const std::shared_ptr<CScdNetwork>& network : m_Networks)
    {
        const std::vector<Spec> specs = Specifications(*network, m_ProductProperties);
        if (specs.empty())
            continue;
        const std::vector<CScdNetwork::Arg>& args = network->Args();
        // `x` and `columns` run parallel to the network's arguments. An argument without a problem
        // column gets -1 and its own start value, so the network can still be evaluated with a
        // full vector.
        std::vector<double> x;
        std::vector<int> columns;
        for (const CScdNetwork::Arg& a : args)
        {
            const int j = problem->FindColumn(a.name);
            columns.push_back(j);
            x.push_back(j >= 0 ? problem->Columns()[static_cast<std::size_t>(j)].m_dValue : a.start);
        }
        auto bound = [&](int arg, bool upper)
        {
            // The problem column's bounds take precedence over the argument's, which serve only
            // where there is no column.
            const int j = columns[static_cast<std::size_t>(arg)];
            const CScdNetwork::Arg& a = args[static_cast<std::size_t>(arg)];
            if (j < 0)
                return upper ? a.upper : a.lower;
            const CQVTColumn& c = problem->Columns()[static_cast<std::size_t>(j)];
            return upper ? c.m_dUpper : c.m_dLower;
        };
        // The ECP arguments at the light and the heavy end of a stream's cut.
        auto ends = [&](const std::string& stream, int& light, int& heavy)
        {
            // A cut begins at its own ECP and ends at the ECP of the next cut that is not pure.
            // With cuts A, B (pure), C, the ends of A are the ECPs of A and C; the last such cut
            // has no heavy end and leaves -1.
            light = heavy = -1;
            for (const CScdColumn& c : m_Columns)
                for (std::size_t k = 0; k < c.m_Cuts.size(); ++k)
                {
                    if (c.m_Cuts[k].m_strStream != stream || c.m_Cuts[k].m_bPure)
                        continue;
                    light = network->FindArg(network->EcpArgName(c.m_Cuts[k]));
                    for (std::size_t h = k + 1; h < c.m_Cuts.size() && heavy < 0; ++h)
                        if (!c.m_Cuts[h].m_bPure)
                            heavy = network->FindArg(network->EcpArgName(c.m_Cuts[h]));
                    return;
                }
        };
        auto value = [&](int output)
        {
            // `x` is captured by reference, so a trial written to x[a] takes effect here. Values
            // alone are enough, since the bisection uses no gradients.
            network->EvaluateValues(x);
            return network->Value(output);
        };
        // Neighbouring cuts share a cut point, so meeting one specification can disturb another
        // that was already checked. Up to three passes let them settle; a pass that moves nothing
        // ends the loop early.
        for (int pass = 0; pass < 3; ++pass)
        {
            bool moved = false;
            for (const Spec& spec : specs)
            {
                const CScdNetwork::Output& out = network->Outputs()[static_cast<std::size_t>(spec.output)];
                const double v = value(spec.output);
                // The tolerance is relative for limits above 1 in size and absolute below: a limit
                // of 350 allows an excess of 3.5e-7. Without it, rounding could restart a search
                // for a limit already met.
                const bool tooHigh = Known(spec.upper) && v > spec.upper + 1e-9 * std::max(1.0, std::fabs(spec.upper));
                const bool tooLow = Known(spec.lower) && v < spec.lower - 1e-9 * std::max(1.0, std::fabs(spec.lower));
                if (traceLevel > 0 && pass == 0)
                    log << " Distillation specification " << out.variable << " = " << Num(v) << " at the start\n";
                if (!tooHigh && !tooLow)
                    continue;
                int light = -1, heavy = -1;
                ends(out.stream, light, heavy);
                // Points from 50% off upwards are steered by the heavy end, lower ones by the
                // light end: T95 moves the next cut's ECP, T05 the cut's own. If the preferred end
                // is missing, the other one is used.
                const bool heavyEnd = out.fraction >= 0.5;
                const int arg = heavyEnd ? (heavy >= 0 ? heavy : light) : (light >= 0 ? light : heavy);
                if (arg < 0)
                {
                    log << " Distillation specification " << out.variable << " cannot be met: its cut has no cut point"
                        << "\n";
                    continue;
                }
                // The cut points stay in order: the light end below the heavy end.
                const std::size_t a = static_cast<std::size_t>(arg);
                // The neighbouring cut point is read from `x`, not from the problem, so moves made
                // earlier in this call are respected.
                double lo = bound(arg, false), hi = bound(arg, true);
                if (arg == heavy && light >= 0)
                    lo = std::max(lo, x[static_cast<std::size_t>(light)]);
                if (arg == light && heavy >= 0)
                    hi = std::min(hi, x[static_cast<std::size_t>(heavy)]);
                const double limit = tooHigh ? spec.upper : spec.lower;
                const double from = x[a];
                // The TBP point rises with either cut point: search towards the
                // bound on the side that meets the limit.
                double good = tooHigh ? lo : hi, bad = from;
                x[a] = good;
                // Tests the far end first. If even that misses the limit there is nothing to
                // bisect, and the cut point stays at this end as the closest it can come.
                const double atEnd = value(spec.output);
                if (tooHigh ? atEnd > limit : atEnd < limit)
                {
                    log << " Initial cut point " << args[a].name << " moved from " << Num(from) << " to its bound "
                        << Num(good) << ": " << out.variable << (tooHigh ? " <= " : " >= ") << Num(limit)
                        << " cannot be met there (" << Num(atEnd) << ")\n";
                    // Counts as a move only if the position changed; otherwise a cut point already
                    // resting on its bound would force further passes.
                    moved = moved || good != from;
                    continue;
                }
                // Throughout the loop `good` meets the limit and `bad` does not. For an upper
                // limit of 360 with good = 300 and bad = 340, the trial is 320: if it gives 355,
                // good becomes 320, if 365, bad does. Sixty halvings shrink a range of 40 to the
                // resolution of a double.
                for (int k = 0; k < 60; ++k)
                {
                    x[a] = (good + bad) / 2;
                    const double t = value(spec.output);
                    ((tooHigh ? t <= limit : t >= limit) ? good : bad) = x[a];
                }
                // The last trial may have been on the failing side, so the cut point is set to the
                // end known to meet the limit.
                x[a] = good;
                log << " Initial cut point " << args[a].name << " moved from " << Num(from) << " to " << Num(good)
                    << " to meet " << out.variable << (tooHigh ? " <= " : " >= ") << Num(limit) << "\n";
                moved = true;
            }
            if (!moved)
                break;
        }
        // The moved cut points and the outputs they give as the start.
        for (std::size_t a = 0; a < args.size(); ++a)
            if (columns[a] >= 0 && args[a].kind == CScdNetwork::kArgEcp)
            {
                // Only ECP arguments are written back; feeds, splits and separation parameters
                // keep the values their columns had.
                CQVTColumn& c = problem->Columns()[static_cast<std::size_t>(columns[a])];
                c.m_dValue = x[a];
                c.m_bHasValue = true;
            }
        // The last evaluation may have been at a rejected trial, so the outputs are computed once
        // more at the final `x` before being stored.
        network->EvaluateValues(x);
        for (std::size_t o = 0; o < network->Outputs().size(); ++o)
        {
            const int j = problem->FindColumn(network->Outputs()[o].variable);
            if (j >= 0)
                problem->Columns()[static_cast<std::size_t>(j)].m_dValue = network->Value(static_cast<int>(o));
        }
    }
    return 0;
}

// Replaces each hard TBP limit by a row with a slack column that costs `penalty` per unit. The
// slack's start is taken from the column's current value, so AdjustInitialCutPoints has to run
// before this if both are used.
int CCrudeDistMdl::ApplySoftBounds(double penalty, std::ostream& log, int traceLevel)
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr || m_Networks.empty())
        return Fail("No problem has been generated");
    if (!std::isfinite(penalty) || penalty < 0)
        return Fail("The soft bound penalty " + Num(penalty) + " is no number of 0 or more");
    // The plan maximises its objective, a calibration minimises its error.
    const bool calibration = m_pOwnProblem != nullptr || problem->FindRow("RECONOBJ") >= 0;
    const int objective = problem->FindRow(calibration ? "RECONOBJ" : "OBJFN");
    if (objective < 0)
        return Fail(std::string("The problem has no objective row ") + (calibration ? "RECONOBJ" : "OBJFN") +
                    " for the soft bounds' penalty");
    // The slack must always make the objective worse: a positive cost where it is minimised, a
    // negative one where it is maximised.
    const double cost = calibration ? penalty : -penalty;
    for (const std::shared_ptr<CScdNetwork>& network : m_Networks)
        for (const Spec& spec : Specifications(*network, m_ProductProperties))
        {
            const std::string& variable = network->Outputs()[static_cast<std::size_t>(spec.output)].variable;
            const int column = problem->FindColumn(variable);
            if (column < 0)
                continue;
            const std::pair<bool, double> sides[] = {{true, spec.upper}, {false, spec.lower}};
            for (const auto& [upper, limit] : sides)
            {
                const std::string slack = (upper ? "SBU_" : "SBL_") + variable;
                const std::string rowName = "SCD_" + slack;
                // An existing row marks a side that is already soft. A second call therefore adds
                // nothing, and also leaves the first call's penalty in place.
                if (!Known(limit) || problem->FindRow(rowName) >= 0)
                    continue;
                const int row = problem->AddRow(rowName, upper ? 'L' : 'G');
                const int s = problem->AddColumn(slack);
                CQVTModelData& data = problem->GetModelData();
                // The upper side reads variable - slack <= limit, the lower side variable + slack
                // >= limit.
                data.SetCoefficient(row, column, 1.0);
                data.SetCoefficient(row, s, upper ? -1.0 : 1.0);
                data.SetCoefficient(objective, s, cost);
                problem->Rows()[static_cast<std::size_t>(row)].m_dRhs = limit;
                // The column's own bound on this side is lifted, or it would go on enforcing the
                // limit and the slack could never be used. References are taken after AddColumn,
                // which may move the columns in memory.
                CQVTColumn& x = problem->Columns()[static_cast<std::size_t>(column)];
                (upper ? x.m_dUpper : x.m_dLower) = upper ? kQvtInfinity : -kQvtInfinity;
                CQVTColumn& sc = problem->Columns()[static_cast<std::size_t>(s)];
                sc.m_dLower = 0;
                sc.m_dUpper = kQvtInfinity;
                // Starts the slack at the present violation, so the new row holds at the start:
                // value 365 against an upper limit of 360 gives 5, value 350 gives 0.
                sc.m_dValue = std::max(0.0, upper ? x.m_dValue - limit : limit - x.m_dValue);
                sc.m_bHasValue = true;
                if (traceLevel >= 0)
                    log << " Soft bound: " << variable << (upper ? " <= " : " >= ") << Num(limit) << ", penalty "
                        << Num(penalty) << " per unit on " << slack << "\n";
            }
        }
    return 0;
}
