// User equations and curves as nonlinearities of the nonlinear model: each
// active user equation an NLEQ row over its variables (new ones become
// columns), each NONLIN coefficient a GNR variable defined by its curve.
#include "nonlinear/generation/NLPExport.h"

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/UserEquationSection.h"
#include "model/nonlinear/VenkEqn.h"
#include "results/rundescription/CurveTables.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

// Adds user equations and curve coefficients to the nonlinear model. BuildUserEquations walks the
// equation tree, and each active equation becomes a nonlinearity plus an entry in the list for the
// solve. BuildCurveNonlinearities replaces matched row coefficients with variables and hands over
// copies of their curves. Both create columns through AddNewVariable, which also publishes the
// global name. Problems in user equations are collected in an EquationState and reported together
// at the end, so building goes on after an error. The curve step finishes by sorting m_NonLins, so
// the nonlinearities of other steps should be in place before it.
CUserDefinedEquationVariable* FindVariable(const CUserDefinedEquation& equation, const CString& name)
{
    for (int i = 0; i < equation.m_variables.GetSize(); ++i)
        if (equation.m_variables[i]->m_strName == name)
            return equation.m_variables[i];
    return nullptr;
}

} // namespace

// The variables of the nonlinear model by their global names: the linear
// columns and the variables the steps added.
std::unordered_set<std::string> CNLPExport::ModelVariables(CQLAV_Vars& lists)
{
    std::unordered_set<std::string> names;
    for (CStringList* list : {&lists.NexfColumnNames(), &lists.NlpNewVariableNames()})
        for (POSITION pos = list->GetHeadPosition(); pos;)
            names.insert(list->GetNext(pos).str());
    return names;
}

// Shared by the whole walk over the equation tree, so that a variable used by several equations is
// handled once and errors add up across them.
struct CNLPExport::EquationState
{
    std::unordered_set<std::string> model; // global names of the model's variables
    // Local names already dealt with, kept apart for variables an equation declares as new and for
    // those it expects in the model.
    std::unordered_set<std::string> newMet, modelMet;
    std::unordered_set<std::string> dropped; // purchase and sale columns left out
    // The matrix bounds by column, built when first needed.
    std::unordered_map<std::string, std::vector<const CMpsBound*>> bounds;
    // The index holds pointers into file.m_Bounds. A bound added later is missing from it, so
    // adding one clears the index and this flag.
    bool boundsIndexed = false;
    std::string errors;
    BOOL result = TRUE;
};

// Takes over the column, which file.m_NlpCols owns from here on; m_NewCols gets a separate object
// with the name only. Adding the name to state.model lets later equations find the variable.
void CNLPExport::AddNewVariable(CNLPFile& file, CNLPCol* column, EquationState& state)
{
    m_NewCols.Add(new CNLPCol(column->m_strName));
    column->m_bDerivedProperty = Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    file.m_NlpCols.Add(column);
    file.m_NlpCols.Sort();
    const CString global = GetGlobalName(column->m_strName);
    OpenLists().NlpNewVariableNames().AddTail(global);
    state.model.insert(global.str());
}

// Returns FALSE if any equation had an error, but the rows and columns built until then stay in
// the file.
BOOL CNLPExport::BuildUserEquations(CNLPFile& file)
{
    RegisterVenkEquationItems();
    EquationState state;
    // The heading is set in advance but printed only when result has turned FALSE.
    state.errors = "\n There are errors in User Defined Nonlinear Equations:\n";
    state.model = ModelVariables(OpenLists());
    for (POSITION pos = m_DroppedColumns.GetHeadPosition(); pos;)
        state.dropped.insert(m_DroppedColumns.GetNext(pos).str());
    if (m_model != nullptr)
    {
        const CUserEquationNodeArray& nodes = m_model->m_userEquations;
        // Only nodes without a parent start a walk. Children are reached through their group, and
        // starting from them as well would build them twice.
        for (int i = 0; i < nodes.GetSize(); ++i)
            if (nodes[i]->GetParent() == nullptr)
                BuildUserEquationNode(file, *nodes[i], state);
    }
    if (m_nUserEquations > 0)
    {
        CQlavOwningArray<CObject>& list = LocalLists().Items(CQLAV_Vars::ItemUsrEqn);
        // The casts require each entry of this list to be a CVenkEqn; BuildUserEquation adds
        // CUsrEqn objects.
        std::stable_sort(list.GetData(), list.GetData() + list.GetSize(),
                         [](CObject* a, CObject* b)
                         { return CVenkEqn::Compare(*static_cast<CVenkEqn*>(a), *static_cast<CVenkEqn*>(b)) < 0; });
        Log log(m_strLogFile);
        log("\n There are %d active User Defined Nonlinear Equations in the model...\n\n", m_nUserEquations);
        if (!state.result)
        {
            log("%s", state.errors.c_str());
            WriteRunMessage(CString(state.errors.c_str()), 2);
            WriteRunMessage(CString(), 0);
        }
    }
    return state.result;
}

// A suppressed group takes everything below it out of the model, because the return comes before
// its children are visited.
void CNLPExport::BuildUserEquationNode(CNLPFile& file, IUserEquationGroup& node, EquationState& state)
{
    if (node.IsSuppressed(false))
        return;
    if (node.IsGroup())
    {
        const CUserEquationChildArray& children = static_cast<CUserEquationGroup&>(node).GetChildren();
        for (int i = 0; i < children.GetSize(); ++i)
            BuildUserEquationNode(file, *children[i], state);
        return;
    }
    BuildUserEquation(file, static_cast<CUserDefinedEquation&>(node), state);
}

// Writes one equation. The variables are resolved against state.model, which grows along the way,
// so an equation that introduces a variable has to come before one that expects it to exist.
void CNLPExport::BuildUserEquation(CNLPFile& file, CUserDefinedEquation& equation, EquationState& state)
{
    // The generation writes one period: the period code is empty.
    const CString p;
    // The format must hold exactly one %s, filled with the global name. A line longer than 399
    // characters is cut. The caller carries on after an error, so one run lists the problems
    // together.
    auto error = [&](const char* format, const CString& name)
    {
        char line[400];
        std::snprintf(line, sizeof line, format, GetGlobalName(name).GetString());
        state.errors += line;
        state.result = FALSE;
    };
    const CString name = equation.GetName() + p;
    auto* nonlin = new CUserEqNonLin(name);
    m_NonLins.Add(nonlin);
    ++m_nUserEquations;
    // Numbers start at 1 if the counter was 0, and the same number goes into the nonlinearity, the
    // equation and the solve entry, which ties the three together.
    nonlin->m_nIndex = m_nUserEquations;
    equation.m_nIndex = m_nUserEquations;
    if (equation.m_bIsNew)
    {
        nonlin->m_bCreatesRow = true;
        // An empty type counts as F, and F becomes the free row type N. Other letters, such as E,
        // pass through unchanged.
        const char relation = equation.m_strEquationType.IsEmpty() ? 'F' : equation.m_strEquationType.GetAt(0);
        nonlin->m_cRelation = relation == 'F' ? 'N' : relation;
        if (file.m_NlpRows.BinarySearch(CNLPRow(name)) != nullptr)
            error("  ! Error. Row Name %s already defined in the model.\n", name);
        else
        {
            file.m_NlpRows.Add(new CNLPRow(name, nonlin->m_cRelation));
            file.m_NlpRows.Sort();
            if (equation.m_dRHS != 0)
            {
                file.m_Rhs.Add(new CMpsRowVal(name, equation.m_dRHS, file.m_Rhs.GetSize()));
                file.m_Rhs.Sort();
            }
        }
    }
    else if (const CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(name)))
        nonlin->m_cRelation = row->m_cType;
    else
        error("  ! Error. Row Name %s is NOT defined in the model.\n", name);

    auto* usr = new CUsrEqn(GetGlobalName(name));
    usr->m_nIndex = nonlin->m_nIndex;
    usr->m_strEquation = equation.GetName();
    // A borrowed pointer to the model's own equation, so the model has to outlive this list entry.
    usr->m_pEquation = &equation;
    LocalLists().Items(CQLAV_Vars::ItemUsrEqn).Add(usr);

    CNLPRow* objective = file.m_NlpRows.BinarySearch(CNLPRow(CString("OBJFN")));
    for (int i = 0; i < equation.m_variableNames.GetSize(); ++i)
    {
        const CString& variableName = equation.m_variableNames[i];
        const CString t = variableName + p;
        const std::string global = GetGlobalName(t).str();
        // Names are appended before the duplicate tests below, so the arguments and both name
        // arrays keep the order and length of the equation's variable list even when a variable
        // was handled earlier.
        nonlin->m_Args.AddTail(t);
        usr->m_VariableNames.Add(variableName);
        usr->m_ColumnNames.Add(CString(global.c_str()));
        CUserDefinedEquationVariable* v = FindVariable(equation, variableName);
        if (v != nullptr && v->m_bIsNew)
        {
            // This test has to precede the one on state.model. Once the first equation has added
            // the variable, its name is in that set, and a second equation declaring it would
            // otherwise be reported as a clash.
            if (!state.newMet.insert(t.str()).second)
                continue;
            if (state.model.count(global) != 0)
            {
                error("  ! Error. Variable %s already defined in the model.\n", t);
                continue;
            }
            auto* column = new CNLPCol(t, v->m_dInitial, true);
            const CString& type = v->m_strVariableType;
            auto bound = [&](int kind, double value)
            {
                file.m_Bounds.Add(new CMpsBound(t, value, kind, file.m_Bounds.GetSize()));
                file.m_Bounds.Sort();
                state.boundsIndexed = false; // a new variable's bound: the index is built again
                state.bounds.clear();
            };
            if (type.IsEmpty())
            {
                // The value 1e30 marks a minimum or maximum that was not given, in which case the
                // column keeps its default bound.
                if (v->m_dMin != 1e30)
                    column->m_dLower = v->m_dMin;
                if (v->m_dMax != 1e30)
                    column->m_dUpper = v->m_dMax;
            }
            else if (type == "BV")
                bound(MPSBOUND_BV, 0);
            else if (type == "INT")
            {
                // A minimum of 0 or less is not written. With 0 and 10 only the upper bound of 10
                // appears; with 2 and 10 both do.
                if (v->m_dMin > 0 && v->m_dMin != 1e30)
                    bound(MPSBOUND_LI, v->m_dMin);
                if (v->m_dMax != 1e30)
                    bound(MPSBOUND_UI, v->m_dMax);
            }
            else if (type == "LBD")
            {
                bound(MPSBOUND_SC, v->m_dMin);
                if (v->m_dMax != 1e30)
                    bound(MPSBOUND_UP, v->m_dMax);
            }
            AddNewVariable(file, column, state);
            // Without an OBJFN row the objective coefficient is dropped without an error.
            if (v->m_dObjFn != 1e30 && objective != nullptr)
                objective->m_Values.Add(new CNLPColVal(t, v->m_dObjFn));
            continue;
        }
        if (!state.modelMet.insert(t.str()).second)
            continue;
        if (state.model.count(global) != 0)
        {
            if (v == nullptr)
                continue;
            // A model variable takes the matrix's bounds.
            v->m_dObjFn = v->m_dInitial = v->m_dMin = v->m_dMax = 1e30;
            if (!state.boundsIndexed)
            {
                for (int b = 0; b < file.m_Bounds.GetSize(); ++b)
                    state.bounds[file.m_Bounds[b]->m_strColumn.str()].push_back(file.m_Bounds[b]);
                state.boundsIndexed = true;
            }
            if (const auto found = state.bounds.find(t.str()); found != state.bounds.end())
                for (const CMpsBound* bound : found->second)
                {
                    if (bound->m_nType == MPSBOUND_LO || bound->m_nType == MPSBOUND_FX)
                        v->m_dMin = bound->m_dValue;
                    if (bound->m_nType == MPSBOUND_UP || bound->m_nType == MPSBOUND_FX)
                        v->m_dMax = bound->m_dValue;
                }
        }
        else if (!(!m_strLocalModel.IsEmpty() && state.dropped.count(t.str()) != 0))
            error("  ! Error. Variable %s is NOT defined in the model.\n", t);
    }
}

// Relies on the rows being in file already, since a curve is matched to an existing row and
// column. Curves without a match are removed from m_Curves, so the count used further down covers
// only those in effect.
void CNLPExport::BuildCurveNonlinearities(CNLPFile& file)
{
    const CModelSettingValues& settings = Settings();
    Log log(m_strLogFile);
    CTableFilTable nonlin, curve;
    const bool haveNonlin = ReadTable("NONLIN", nonlin, TRUE) != FALSE;
    const bool haveCurve = ReadTable("CURVE", curve, TRUE) != FALSE;
    m_Curves.clear();
    if (haveNonlin && ApplyCurveTables(&nonlin, haveCurve ? &curve : nullptr, m_Curves))
    {
        EquationState state;
        const bool bounded = settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0;
        // With global bounding on, the new variables may range over ten times the configured
        // bounds; otherwise they are practically unbounded.
        const double lower = bounded ? 10 * settings.m_VENK_GO_LowerBound.GetValue() : -1e20;
        const double upper = bounded ? 10 * settings.m_VENK_GO_UpperBound.GetValue() : 1e20;
        // Running from the last curve down keeps the remaining indexes valid when an unmatched
        // curve is erased.
        for (int i = static_cast<int>(m_Curves.size()) - 1; i >= 0; --i)
        {
            CCurve& c = *m_Curves[static_cast<std::size_t>(i)];
            char number[16];
            // Adding 1000 and skipping the first digit pads the number with zeros: curve 7 prints
            // as 1007 and gives the prefix Q007, which is put in front of the column name.
            std::snprintf(number, sizeof number, "%d", c.m_nNumber + 1000);
            const std::string prefix = "Q" + std::string(number + 1);
            bool found = false;
            // One pass: the generation writes one period.
            if (CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(c.m_strRowName)))
                for (int k = 0; k < row->m_Values.GetSize(); ++k)
                {
                    CNLPColVal& term = *row->m_Values[k];
                    if (term.m_strColumn != c.m_strColumnName)
                        continue;
                    found = true;
                    const CString e = CString(prefix.c_str()) + c.m_strColumnName;
                    const double x = term.m_dValue;
                    // The constant coefficient x turns into 1.0 times the new variable, and x
                    // lives on as that variable's starting value. The curve then defines the
                    // variable from the column, its only argument.
                    term.m_dValue = 1.0;
                    term.m_strVar1 = e;
                    auto* column = new CNLPCol(e, x, true);
                    column->m_dLower = lower;
                    column->m_dUpper = upper;
                    AddNewVariable(file, column, state);
                    c.m_strEquation = e;
                    auto* gnr = new CGenNonLin(e);
                    gnr->m_nIndex = c.m_nNumber;
                    gnr->m_Args.AddTail(c.m_strColumnName);
                    m_NonLins.Add(gnr);
                    // The row's right-hand side entries go as well, so it is 0 from here on. The
                    // loop runs backwards because DeleteAt shifts the later entries.
                    for (int r = file.m_Rhs.GetSize() - 1; r >= 0; --r)
                        if (file.m_Rhs[r]->m_strName == row->m_strName)
                            file.m_Rhs.DeleteAt(r);
                    break;
                }
            if (!found)
                m_Curves.erase(m_Curves.begin() + i);
        }
        const int n = static_cast<int>(m_Curves.size());
        // The solve evaluates the curves from the model's lists, in curve order.
        CQlavOwningArray<CObject>& handed = LocalLists().Items(CQLAV_Vars::ItemCurve);
        // Entries from an earlier run are dropped first. The list receives its own copies, since
        // m_Curves still owns the originals.
        handed.DeleteAll();
        std::vector<CCurve*> order;
        for (const auto& c : m_Curves)
            order.push_back(c.get());
        std::stable_sort(order.begin(), order.end(),
                         [](const CCurve* a, const CCurve* b) { return a->m_nNumber < b->m_nNumber; });
        for (const CCurve* c : order)
        {
            auto* copy = new CCurve(c->m_nNumber);
            copy->m_strEquation = c->m_strEquation;
            copy->m_strRowName = c->m_strRowName;
            copy->m_strColumnName = c->m_strColumnName;
            for (const auto& p : c->m_points)
            {
                CCurveValue& point = copy->GetOrAddPoint(p->m_nPoint);
                point.m_dX = p->m_dX;
                point.m_dY = p->m_dY;
            }
            handed.Add(copy);
        }
        if (n > 0)
        {
            CQLAV_Vars& open = OpenLists();
            // The new curves are counted on from nCalc and the later counters collapse onto the
            // same value: with nCalc at 40 and 3 curves, all four become 43.
            open.nGen = open.nCalc + n;
            open.nDist = open.nView = open.nAdd = open.nGen;
            log("\n nGuess = %d, nCalc = %d, nGen = %d, nDist = %d, nView = %d, nAdd = %d, Periods = %d\n\n",
                open.nGuess, open.nCalc, open.nGen, open.nDist, open.nView, open.nAdd, open.Periods);
            log("\n There are %d active Generalized Nonlinear Recursion (CURVE/NONLIN) entries in the model...\n\n", n);
        }
    }
    int si = 0;
    for (int i = 0; i < m_NonLins.GetSize(); ++i)
        si += std::string(m_NonLins[i]->GetNonLinearityTypeName()) == "SI";
    if (si > 0)
        log("\n There are %d active SI entries in the model...\n\n", si);
    // Counts the equations BuildDorf handed over, so it reports them only if that step has already
    // run.
    if (const int dorf = LocalLists().Items(CQLAV_Vars::ItemDorf).GetSize(); dorf > 0)
        log("\n There are %d active DORF entries in the model...\n\n", dorf);
    m_NonLins.Sort();
    log("\n Done ... \n\n");
}
