/*
 * Runs a parametric study: it moves chosen prices, bounds, right-hand sides or blend limits of a
 * loaded problem through a series of values and solves the problem at each. Callers create a
 * study, set callbacks and the control object, add parameters and displays, then call Process,
 * Solve and Retrieve in that order. Process ties names to rows and columns, records base values
 * and arranges the groups into runs. Solve changes the problem in place, collects results for the
 * steps that converge, and puts the base values back when it leaves. Retrieve passes the collected
 * results to the caller's callback.
 */
#include "analysis/outside/ParametricSolver.h"

#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "lib/slp/QLAV_Control.h"
#include "lib/slp/SlpSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One quantity that is varied. The type selects what moves: 1 an objective coefficient, 2 both
// bounds of a column, 3 a right-hand side, 4 an upper bound, 5 the coefficient that carries a
// blend limit. Fields from steps on are filled in by Process.
struct Parameter
{
    std::string name;
    int type = 1;
    double initial = 0;
    double delta = 0;
    double final = 0;
    int group = 0;
    // Groups with the same number of 0 or more are crossed with each other; -1 means the group is
    // stepped by itself.
    int xprod = -1;
    // Results carry this number. It is set when the parameter is added and does not shift when
    // Process leaves out an earlier one, so it can differ from the index in parameters.
    int id = 0;         // its position among the parameters added
    int steps = 0;      // whole steps from INITIAL to FINAL
    int column = -1;    // types 1, 2, 4
    int row = -1;       // types 3, 5
    int objective = -1; // type 1: the objective row
    double scale = 1;   // type 5: the row's scale, the limit's factor on the blend total
    // Type 5 on a converted limit: the limit the row holds for the planner's.
    std::function<bool(double, double&)> convert;
    // The base value of what it varies, put back after the study.
    double baseLower = 0;
    double baseUpper = 0;
    double baseValue = 0;
    // Tells a coefficient of 0 from one that did not exist, so that PutBack can remove a term the
    // study created.
    bool hadCoefficient = false;
};

struct Display
{
    std::string name;
};

// One line for the result callback: either a varied parameter at some step or, with display set, a
// row or column the caller asked to see.
struct Result
{
    std::string name;
    double value = 0;
    double activity = 0;
    int variable = 0;
    int group = 0;
    double marginal = 0;
    int xprod = -1;
    double xprodValue = 0;
    bool display = false;
    int step = 0;
};

// The groups stepped in one run of solves: one group, or the groups crossed by one XPROD.
struct Unit
{
    std::vector<int> groups; // outer first
    int xprod = -1;
};

// Stops at the terminator or after 999 characters, whichever comes first.
std::string Text(const char* field)
{
    return std::string(field, strnlen(field, 999));
}

// The last step lands on FINAL even if DELTA does not divide the range: from 0 to 10 by 3 there
// are 4 steps, giving 0, 3, 6, 9 and 10. A parameter with fewer steps than its group stays at
// FINAL while the others go on.
double ValueAt(const Parameter& p, int step)
{
    if (step >= p.steps)
        return p.final;
    return p.initial + p.delta * step;
}

// Ten significant digits, so 0.1 + 0.2 is written as 0.3.
std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

} // namespace

// The state behind a study handle. The settings, callbacks and names come from the caller, Process
// derives units, members and stepCount from them, and Solve fills results and solverSeconds. The
// callbacks and the control are borrowed and may be null.
struct CParametricStudy
{
    std::string folder;
    bool periodic = false;
    bool writeKwr = false;
    int caseNumber = 0;
    void* context = nullptr;
    ParametricRunMessage runMessage = nullptr;
    ParametricMessagePump pump = nullptr;
    ParametricResultCallback result = nullptr;
    ParametricMessageCallback message = nullptr;
    ParametricExportStepCallback exportStep = nullptr;
    IQLAV_Control* control = nullptr;
    std::vector<Parameter> parameters;
    std::vector<Display> displays;
    std::vector<Result> results;
    std::vector<Unit> units;
    std::map<int, std::vector<int>> members;                                      // group -> parameters
    std::map<std::string, double> limitScales;                                    // type 5 rows -> their scale
    std::map<std::string, std::function<bool(double, double&)>> limitConversions; // type 5 rows
    // True only while the derived data fits the parameters; adding a parameter, a scale or a
    // conversion clears it, and Solve then refuses to run.
    bool processed = false;
    bool cold = false;
    int stepCount = 0;
    double solverSeconds = 0;

    void Say(const std::string& text) const
    {
        if (message != nullptr)
            message(context, text.c_str());
    }
    void Log(const std::string& text, int severity) const
    {
        if (runMessage != nullptr)
            runMessage(text.c_str(), static_cast<int>(text.size()), severity);
    }
    // Null when no control is set or when the control attaches no problem, so callers have to test
    // the result.
    IQVTMgr* Problem() const
    {
        IQVTMgr* problem = nullptr;
        if (control != nullptr)
            control->AttachToProblem(problem);
        return problem;
    }
    // Uses the control without a test, so it may be called only after Problem() has returned a
    // problem. An unset option falls back to OBJFN.
    std::string ObjectiveRow() const
    {
        std::string name;
        control->GetOption("OBJROWNAME", name);
        return name.empty() ? std::string("OBJFN") : name;
    }
    bool Process();
    bool FindBlendTotal(IQVTMgr& problem, Parameter& p) const;
    // False when a converted limit has no value at `value`: nothing changes.
    bool Apply(IQVTMgr& problem, Parameter& p, double value) const;
    void PutBack(IQVTMgr& problem) const;
    bool Solve();
    void Report(int step, const Unit& unit, const std::vector<double>& values);
    void WriteOverrides(const Unit& unit, const std::vector<double>& values) const;
};

// Prepares the study in three stages: find each parameter in the problem and record its base,
// collect parameters into groups, then join crossed groups into units. A parameter that cannot be
// used is reported and left out; the call fails only when there is no problem or no parameter
// remains. The problem must be at its base values here, because these are what PutBack restores.
bool CParametricStudy::Process()
{
    processed = false;
    units.clear();
    members.clear();
    stepCount = 0;
    IQVTMgr* problem = Problem();
    if (problem == nullptr)
    {
        Log("The parametric study has no problem to solve", 2);
        return false;
    }
    CQVTModelData& data = problem->GetModelData();
    const std::string objective = ObjectiveRow();
    std::vector<Parameter> kept;
    for (Parameter p : parameters)
    {
        const bool onRow = p.type == 3 || p.type == 5;
        if (onRow)
        {
            const CQVTRow* row = data.FindRow(p.name);
            if (row == nullptr)
            {
                Say("The parameter " + p.name + " is no row of the problem; it is left out");
                continue;
            }
            p.row = row->m_nIndex;
            p.baseValue = row->m_dRhs;
            // p.row has to be set before this call, which searches the terms of that row. For type
            // 5 it also replaces the right-hand side just recorded with the base coefficient.
            if (p.type == 5 && !FindBlendTotal(*problem, p))
            {
                Say("The parameter " + p.name +
                    " is no specification row: it has no blend total column (BVBL or BWBL); it is left out");
                continue;
            }
        }
        else
        {
            const CQVTColumn* column = data.FindColumn(p.name);
            if (column == nullptr)
            {
                Say("The parameter " + p.name + " is no column of the problem; it is left out");
                continue;
            }
            p.column = column->m_nIndex;
            p.baseLower = column->m_dLower;
            p.baseUpper = column->m_dUpper;
            if (p.type == 1)
            {
                const CQVTRow* row = data.FindRow(objective);
                if (row == nullptr)
                {
                    Say("The parameter " + p.name + " has no objective row " + objective + "; it is left out");
                    continue;
                }
                p.objective = row->m_nIndex;
                // A missing term counts as a price of 0.
                const CQVTTerm* term = data.FindCoefficient(p.objective, p.column);
                p.hadCoefficient = term != nullptr;
                p.baseValue = term != nullptr ? term->m_dCoef : 0.0;
            }
        }
        // Whole steps from INITIAL to FINAL.
        if (p.delta == 0 || p.final == p.initial)
            p.steps = 0;
        else
        {
            // The test above keeps a zero DELTA out of this division.
            const double n = (p.final - p.initial) / p.delta;
            // A negative quotient means that DELTA points away from FINAL: from 10 to 20 by -5
            // gives -2.
            if (n < -1e-9 || !std::isfinite(n))
            {
                Say("The parameter " + p.name + " cannot reach FINAL from INITIAL by DELTA; it is left out");
                continue;
            }
            // Rounds up so that a partial last step is kept, while the small allowance stops
            // rounding noise from adding one: 3.0000000001 gives 3 steps and 3.33 gives 4.
            p.steps = static_cast<int>(std::ceil(n - 1e-6));
        }
        kept.push_back(p);
    }
    // Parameters left out are gone for good: a later Process starts from this shorter list.
    parameters = kept;
    if (parameters.empty())
    {
        Log("No parameter of the parametric study is in the problem", 2);
        return false;
    }
    // members is sorted by group number, so the order in which groups were first added is kept
    // separately; it decides the order of the runs.
    std::vector<int> order;
    for (std::size_t k = 0; k < parameters.size(); ++k)
    {
        auto [at, added] = members.try_emplace(parameters[k].group);
        if (added)
            order.push_back(parameters[k].group);
        at->second.push_back(static_cast<int>(k));
    }
    // The first member with an XPROD number decides for the whole group.
    auto groupXprod = [&](int group)
    {
        for (int k : members[group])
            if (parameters[static_cast<std::size_t>(k)].xprod >= 0)
                return parameters[static_cast<std::size_t>(k)].xprod;
        return -1;
    };
    // A group runs as long as its longest member.
    auto groupSteps = [&](int group)
    {
        int n = 0;
        for (int k : members[group])
            n = std::max(n, parameters[static_cast<std::size_t>(k)].steps);
        return n;
    };
    // Groups sharing an XPROD number join the unit of the first one, even if other groups were
    // added in between. With groups 1 and 3 on XPROD 5 and group 2 on none, the units are {1, 3}
    // and {2}.
    std::map<int, std::size_t> unitOfXprod;
    for (int group : order)
    {
        const int x = groupXprod(group);
        if (x >= 0)
        {
            if (const auto at = unitOfXprod.find(x); at != unitOfXprod.end())
            {
                units[at->second].groups.push_back(group);
                continue;
            }
            unitOfXprod[x] = units.size();
        }
        units.push_back(Unit{{group}, x});
    }
    // Each group contributes its steps plus the starting point, and crossed groups multiply. With
    // 2 and 1 steps crossed, and 3 steps in a unit of its own, the count is 3 x 2 + 4 = 10.
    for (const Unit& unit : units)
    {
        int n = 1;
        for (int group : unit.groups)
            n *= groupSteps(group) + 1;
        stepCount += n;
    }
    processed = true;
    return true;
}

// A specification row holds its limit as the coefficient of the blend's
// total (BVBL, or BWBL for a quality blended by weight): scale x limit, with
// a right-hand side of 0. The limit moves there, never on the right-hand side.
bool CParametricStudy::FindBlendTotal(IQVTMgr& problem, Parameter& p) const
{
    const auto& columns = problem.Columns();
    // The first linear term of the row whose column has one of the two prefixes is taken. The
    // index test comes before the name lookup because a term's column number is not assumed to be
    // in range.
    for (const CQVTTerm& t : problem.Terms())
    {
        if (t.m_nRow != p.row || !t.IsLinear() || t.m_nColumn < 0 ||
            static_cast<std::size_t>(t.m_nColumn) >= columns.size())
            continue;
        const std::string& name = columns[static_cast<std::size_t>(t.m_nColumn)].m_strName;
        if (name.rfind("BVBL", 0) == 0 || name.rfind("BWBL", 0) == 0)
        {
            p.column = t.m_nColumn;
            p.baseValue = t.m_dCoef;
            p.hadCoefficient = true;
            // A row without a registered scale uses 1, so its coefficient is the limit itself.
            const auto scale = limitScales.find(p.name);
            p.scale = scale != limitScales.end() ? scale->second : 1.0;
            // A blend's own limit is converted; a group's is held as written.
            const auto conversion = limitConversions.find(p.name);
            // The names are compared after their first four characters: a row XXXXREG matches the
            // column BVBLREG. The length test guards substr and keeps an empty remainder from
            // counting as a match.
            if (conversion != limitConversions.end() && p.name.size() > 4 && name.substr(4) == p.name.substr(4))
                p.convert = conversion->second;
            return true;
        }
    }
    return false;
}

// Writes one value into the problem according to the parameter's type. Only type 5 can fail, and
// then before its coefficient is touched.
bool CParametricStudy::Apply(IQVTMgr& problem, Parameter& p, double value) const
{
    CQVTModelData& data = problem.GetModelData();
    switch (p.type)
    {
    case 1: data.SetCoefficient(p.objective, p.column, value); break;
    case 2:
    {
        // Equal bounds fix the column at the value; type 4 below moves the upper bound and leaves
        // the lower one alone.
        CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(p.column)];
        c.m_dLower = value;
        c.m_dUpper = value;
        break;
    }
    case 4: problem.Columns()[static_cast<std::size_t>(p.column)].m_dUpper = value; break;
    case 5:
    {
        double limit = value;
        // Conversion comes first and the scale second: a limit of 10 converted to 12 with a scale
        // of 0.5 is stored as 6.
        if (p.convert && !p.convert(value, limit))
            return false;
        data.SetCoefficient(p.row, p.column, p.scale * limit);
        break;
    }
    default: data.SetRhs(p.row, value); break;
    }
    return true;
}

// Restores what Process recorded for each parameter, whether or not the study has moved it yet.
// Calling it twice does no harm, and Solve does so after the last unit and again on leaving.
void CParametricStudy::PutBack(IQVTMgr& problem) const
{
    CQVTModelData& data = problem.GetModelData();
    for (const Parameter& p : parameters)
    {
        switch (p.type)
        {
        case 1:
            if (p.hadCoefficient)
                data.SetCoefficient(p.objective, p.column, p.baseValue);
            else
            {
                // The price had no term before the study, so the one Apply added is removed;
                // writing 0 would leave an extra term in the problem.
                auto& terms = problem.Terms();
                terms.erase(std::remove_if(terms.begin(), terms.end(),
                                           [&](const CQVTTerm& t) {
                                               return t.IsLinear() && t.m_nRow == p.objective &&
                                                      t.m_nColumn == p.column;
                                           }),
                            terms.end());
            }
            break;
        case 2:
        case 4:
        {
            CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(p.column)];
            c.m_dLower = p.baseLower;
            c.m_dUpper = p.baseUpper;
            break;
        }
        case 5: data.SetCoefficient(p.row, p.column, p.baseValue); break;
        default: data.SetRhs(p.row, p.baseValue); break;
        }
    }
}

// Describes the step's values in a small text file for the export callback. Solve writes it after
// a converged step and removes it again once the callback has returned.
void CParametricStudy::WriteOverrides(const Unit& unit, const std::vector<double>& values) const
{
    std::string text;
    for (int group : unit.groups)
        for (int k : members.at(group))
        {
            const Parameter& p = parameters[static_cast<std::size_t>(k)];
            // The name fills exactly seven characters, cut or padded with blanks. In a periodic
            // study the eighth character is the period: PURCABC2 at -25 gives the line "PURCABC 25
            // 2 *". Otherwise the period is "*".
            std::string name = p.name.substr(0, 7);
            name.resize(7, ' ');
            const std::string period = periodic && p.name.size() > 7 ? p.name.substr(7, 1) : std::string("*");
            // A price is written as the table states it: a purchase's cost is positive.
            double value = values[static_cast<std::size_t>(k)];
            if (p.type == 1 && p.name.rfind("PURC", 0) == 0)
                value = -value;
            text += name + " " + Number(value) + " " + period + " *\n";
        }
    text += "*END\n";
    std::ofstream out;
    OpenStreamNoFollow(out, folder + "/ParametricOverrides.dat", false);
    out << text;
    // Closing before the test lets a failure to flush the last data show in the stream state.
    out.close();
    if (!out)
        Say("The file " + folder + "/ParametricOverrides.dat could not be written");
}

// Appends the results of one converged step: first the parameters of the unit, then the displays.
// It must run before the next solve, since activities and marginals are read from the control's
// current solution.
void CParametricStudy::Report(int step, const Unit& unit, const std::vector<double>& values)
{
    // The crossing value: the first parameter of the inner group.
    const int inner = unit.groups.size() > 1 ? members.at(unit.groups.back()).front() : -1;
    const double xprodValue = inner >= 0 ? values[static_cast<std::size_t>(inner)] : 0.0;
    // Display results are filed under the first parameter of the outer group.
    const int mover = members.at(unit.groups.front()).front();
    const std::string objective = ObjectiveRow();
    // A nonzero return from GetColumnValue means there is no value for that name, and the caller
    // decides what to do then.
    auto columnValues = [&](const std::string& name, double& activity, double& marginal)
    {
        if (control->GetColumnValue(name, activity) != 0)
            return false;
        std::string packed = name;
        control->GetReducedCosts(packed, 1, &marginal);
        return true;
    };
    auto rowValues = [&](const std::string& name, double& activity, double& marginal)
    {
        // The objective is not read like other rows: its activity is the objective value and its
        // marginal is set to 1.
        if (name == objective)
        {
            control->GetObjectiveValue(activity);
            marginal = 1;
            return true;
        }
        return control->GetRowActivity(name, activity) == 0 && control->GetRowDual(name, marginal) == 0;
    };
    for (int group : unit.groups)
        for (int k : members.at(group))
        {
            const Parameter& p = parameters[static_cast<std::size_t>(k)];
            Result r;
            r.name = p.name;
            r.value = values[static_cast<std::size_t>(k)];
            const bool onRow = p.type == 3 || p.type == 5;
            // A parameter stays in the results even when its solution values cannot be read; both
            // are then 0, which also clears a value read before the second call failed.
            if (!(onRow ? rowValues(p.name, r.activity, r.marginal) : columnValues(p.name, r.activity, r.marginal)))
                r.activity = r.marginal = 0;
            r.variable = p.id;
            r.group = p.group;
            r.xprod = unit.xprod;
            r.xprodValue = xprodValue;
            r.step = step;
            results.push_back(r);
        }
    IQVTMgr* problem = Problem();
    for (const Display& d : displays)
    {
        Result r;
        r.name = d.name;
        r.display = true;
        // A name that is not the objective and not a row is tried as a column. A display that
        // cannot be read is skipped, unlike a parameter.
        const bool isRow = d.name == objective || (problem != nullptr && problem->FindRow(d.name) >= 0);
        if (!(isRow ? rowValues(d.name, r.value, r.marginal) : columnValues(d.name, r.value, r.marginal)))
            continue;
        // For a display the value is the solution activity, so both fields hold the same number.
        r.activity = r.value;
        r.variable = parameters[static_cast<std::size_t>(mover)].id;
        r.group = parameters[static_cast<std::size_t>(mover)].group;
        r.xprod = unit.xprod;
        r.xprodValue = xprodValue;
        r.step = step;
        results.push_back(r);
    }
}

// Steps through the units one after the other, and in each through the combinations of its groups.
// A step that fails is logged and the study goes on; the result is true as soon as one step has
// converged. When the user stops the study the result is false, but the results gathered so far
// are kept.
bool CParametricStudy::Solve()
{
    results.clear();
    solverSeconds = 0;
    IQVTMgr* problem = Problem();
    if (!processed || problem == nullptr)
    {
        Log("The parametric study was not set up", 2);
        return false;
    }
    // The destructor puts the base values back on every way out, including the early return when
    // the user stops the study.
    struct Back
    {
        const CParametricStudy& study;
        IQVTMgr& problem;
        ~Back() { study.PutBack(problem); }
    } back{*this, *problem};
    int step = 0, solved = 0;
    std::vector<std::string> failed;
    // Indexed like parameters and holding the planner's values, so results show a type 5 limit
    // before conversion and scaling.
    std::vector<double> values(parameters.size(), 0.0);
    std::vector<std::string> unconverted;
    for (const Unit& unit : units)
    {
        std::vector<int> counts;
        for (int group : unit.groups)
        {
            int n = 0;
            for (int k : members.at(group))
                n = std::max(n, parameters[static_cast<std::size_t>(k)].steps);
            counts.push_back(n + 1);
        }
        // One counter for each group, outer first, all starting at INITIAL.
        std::vector<int> at(counts.size(), 0);
        for (bool more = true; more;)
        {
            // Asked before the step is counted, so the message gives the number of steps already
            // handled.
            if (pump != nullptr && pump() != 0)
            {
                Log("USER EXIT: the parametric study was stopped after " + std::to_string(step) + " steps", 1);
                return false;
            }
            ++step;
            std::string text = "Parametric step " + std::to_string(step) + ":";
            for (std::size_t g = 0; g < unit.groups.size(); ++g)
                for (int k : members.at(unit.groups[g]))
                {
                    Parameter& p = parameters[static_cast<std::size_t>(k)];
                    values[static_cast<std::size_t>(k)] = ValueAt(p, at[g]);
                    // The loop goes on after a failed conversion, so the message can name all the
                    // limits concerned. The problem may then be partly moved, which does not
                    // matter because it is not solved and the next step sets the whole unit again.
                    if (!Apply(*problem, p, values[static_cast<std::size_t>(k)]))
                        unconverted.push_back(p.name);
                    text += " " + p.name + " = " + Number(values[static_cast<std::size_t>(k)]);
                }
            if (!unconverted.empty())
            {
                // The property formula has no value at the step's limit:
                // the step is no problem the planner asked for.
                std::string names;
                for (const std::string& name : unconverted)
                    names += (names.empty() ? "" : ", ") + name;
                Log(text + " was not solved (the property formula converting the limit of " + names +
                        " has no value there); the study goes on",
                    1);
                failed.push_back(std::to_string(step));
                unconverted.clear();
                // No solve took place here, so the next step does not start from the solution of
                // an earlier one.
                control->ForgetLastSolve();
            }
            else
            {
                // Cold steps drop the previous solution as well as switching the warm start off,
                // so that no step depends on the one before it.
                if (cold)
                    control->ForgetLastSolve();
                control->SetWarmStart(cold ? 0 : 1);
                const auto started = std::chrono::steady_clock::now();
                // A failed Initialize is treated as a library error, and the solve is not
                // attempted.
                const int status = control->Initialize() == 0 ? control->RunStep(kQlavStepSolve) : kSlpLibraryError;
                solverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                if (status == kSlpConverged)
                {
                    ++solved;
                    Report(step, unit, values);
                    WriteOverrides(unit, values);
                    if (writeKwr)
                    {
                        char kwr[32];
                        // At least three digits: step 7 gives Parametric_007.kwr and step 1000
                        // gives Parametric_1000.kwr.
                        std::snprintf(kwr, sizeof kwr, "/Parametric_%03d.kwr", step);
                        if (control->WriteSolutionFile(folder + kwr) != 0)
                            Say("The solution of step " + std::to_string(step) + " was not written to " + folder + kwr);
                    }
                    // The callback gets the address of a copy, so it cannot change the step
                    // counter.
                    int number = step;
                    if (exportStep != nullptr)
                        exportStep(context, &number, text.c_str());
                    // The error code form does not throw, so a file that cannot be removed does
                    // not stop the study.
                    std::error_code ec;
                    std::filesystem::remove(folder + "/ParametricOverrides.dat", ec);
                }
                else
                {
                    std::string why;
                    control->GetErrorMessage(1, why);
                    Log(text + " was not solved (" + SlpStatusText(status) + (why.empty() ? "" : ": " + why) +
                            "); the study goes on",
                        1);
                    failed.push_back(std::to_string(step));
                    // The next step starts afresh from the problem's values.
                    control->ForgetLastSolve();
                }
            }
            // Next combination: the innermost group moves fastest.
            more = false;
            // Works like an odometer. With counts 3 and 2 the positions run (0,0), (0,1), (1,0),
            // (1,1), (2,0), (2,1); then both counters wrap to 0 and more stays false, which ends
            // the unit.
            for (std::size_t g = at.size(); g-- > 0;)
            {
                if (++at[g] < counts[g])
                {
                    more = true;
                    break;
                }
                at[g] = 0;
            }
        }
        // The groups of this run go back to their base values before the next.
        PutBack(*problem);
    }
    if (!failed.empty())
    {
        std::string list;
        for (const std::string& s : failed)
            list += (list.empty() ? "" : ", ") + s;
        Log("The parametric steps " + list + " were not solved", 1);
    }
    return solved > 0;
}

// Returns 1 on success and 0 without a place for the handle. The unnamed arguments are accepted
// and ignored.
int CreateParametricAnalysisForQUOR(ParametricStudyHandle* study, const char* modelFolder, unsigned char,
                                    unsigned char periodic, unsigned char, unsigned char, int caseNumber, unsigned char,
                                    unsigned char writeKwr)
{
    if (study == nullptr)
        return 0;
    auto s = std::make_unique<CParametricStudy>();
    s->folder = modelFolder != nullptr ? modelFolder : "";
    s->periodic = periodic != 0;
    s->writeKwr = writeKwr != 0;
    s->caseNumber = caseNumber;
    // The handle owns the study until CleanUpParametricSolver takes it back.
    *study = s.release();
    return 1;
}

// Each callback may be null, and its step is then skipped; only retrieving results needs the
// result callback. The context is handed back to the callbacks that take one.
int SetQuorCallBacks(ParametricStudyHandle study, void* context, ParametricRunMessage runMessage,
                     ParametricMessagePump pump, ParametricResultCallback result, ParametricMessageCallback message,
                     ParametricExportStepCallback exportStep)
{
    if (study == nullptr)
        return 0;
    study->context = context;
    study->runMessage = runMessage;
    study->pump = pump;
    study->result = result;
    study->message = message;
    study->exportStep = exportStep;
    return 1;
}

// The study borrows the control and does not delete it. It has to be set before Process and stay
// alive until Solve has finished.
int SetControlObject(ParametricStudyHandle study, IQLAV_Control* control)
{
    if (study == nullptr)
        return 0;
    study->control = control;
    return 1;
}

// Refuses a null record, an empty name or a type outside 1 to 5. Whether the name exists in the
// problem is checked later, by Process.
int AddParametricDataObject(ParametricStudyHandle study, const ParametricDataRecord* record)
{
    if (study == nullptr || record == nullptr || record->type < 1 || record->type > 5)
        return 0;
    Parameter p;
    p.name = Text(record->name);
    if (p.name.empty())
        return 0;
    p.type = record->type;
    p.initial = record->initial;
    p.delta = record->delta;
    p.final = record->final;
    p.group = record->group;
    p.xprod = record->xprod;
    p.id = static_cast<int>(study->parameters.size());
    study->parameters.push_back(p);
    study->processed = false;
    return 1;
}

// Displays are looked up by name at each step, so adding one does not call for a new Process.
int AddParametricDisplayObject(ParametricStudyHandle study, const ParametricDisplayRecord* record)
{
    if (study == nullptr || record == nullptr)
        return 0;
    // The period is appended to the name: "SELLREG" with "2" asks for "SELLREG2".
    const std::string name = Text(record->name) + Text(record->period);
    if (name.empty())
        return 0;
    study->displays.push_back(Display{name});
    return 1;
}

int SetParametricLimitScale(ParametricStudyHandle study, const char* name, double scale)
{
    // Written as !(scale > 0) so that NaN is refused along with zero and negative numbers.
    if (study == nullptr || name == nullptr || !(scale > 0) || !std::isfinite(scale))
        return 0;
    study->limitScales[Text(name)] = scale;
    study->processed = false;
    return 1;
}

// Kept under the row name and picked up by the next Process, so it may be set before or after the
// parameter is added. A second call for the same name replaces the first.
int SetParametricLimitConversion(ParametricStudyHandle study, const char* name,
                                 std::function<bool(double limit, double& converted)> convert)
{
    if (study == nullptr || name == nullptr || !convert)
        return 0;
    study->limitConversions[Text(name)] = std::move(convert);
    study->processed = false;
    return 1;
}

int ProcessParametricDataObject(ParametricStudyHandle study)
{
    return study != nullptr && study->Process() ? 1 : 0;
}

int SolveParametricProblem(ParametricStudyHandle study, int, int)
{
    return study != nullptr && study->Solve() ? 1 : 0;
}

// Passes on the results of the last Solve in the order they were recorded. They stay in the study,
// so the call can be repeated; with none it still returns 1. The name pointer belongs to the study
// and lasts only until the next Solve or the clean-up.
int RetrieveParametricResult(ParametricStudyHandle study)
{
    if (study == nullptr || study->result == nullptr)
        return 0;
    for (const Result& r : study->results)
        study->result(study->context, r.name.c_str(), r.value, r.activity, r.variable, r.group, r.marginal, r.xprod,
                      r.xprodValue, r.display ? 1 : 0, r.step);
    return 1;
}

// The caller's handle is set to null before the study is destroyed, so a second call with the same
// variable does nothing.
void CleanUpParametricSolver(ParametricStudyHandle* study)
{
    if (study == nullptr)
        return;
    // The study goes with its handle.
    const std::unique_ptr<CParametricStudy> owned(std::exchange(*study, nullptr));
}

// The number of steps Process planned, not the number that converged.
int ParametricStepCount(ParametricStudyHandle study)
{
    return study != nullptr ? study->stepCount : 0;
}

// Time spent in Initialize and the solve step, including solves that did not converge; reports,
// files and callbacks are not counted.
double ParametricSolverSeconds(ParametricStudyHandle study)
{
    return study != nullptr ? study->solverSeconds : 0;
}

// Read afresh at each step, so it can be set after Process without running that again.
void SetParametricColdSteps(ParametricStudyHandle study, bool cold)
{
    if (study != nullptr)
        study->cold = cold;
}
