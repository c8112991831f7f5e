// The equations of the equation-oriented external models as ZEQA
// nonlinearities: per block and period one row per defined equation, or in
// input-output-map mode one per output variable over the block's inputs. The
// external variables the model lacks become columns; the variables' bounds and
// start values go into their columns, and a quality range opened on a pool is
// spread downstream through the engine's pool-temperature matrix.
#include "nonlinear/generation/NLPExport.h"
#include "resources/StringIds.h"

#include "appcore/RunLog.h"
#include "host/EngineMessages.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "nonlinear/generation/PoolTempMatrix.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

// Exact marker for a bound or start value that was not given. It is compared with == and !=, so it
// must be stored unchanged. ZeqaVariable also reads -1e20 as no lower limit and 1e20 as no upper
// limit.
constexpr double kNotGiven = 1e30;

// Compares addresses, not names, so another record of the same name stays in the list. The walk
// runs backwards because RemoveAt shifts the entries behind the removed one, and a forward walk
// would skip the next.
template <class T>
void RemoveRecord(CRecordArray<T>& list, const T* record)
{
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list[i] == record)
            list.RemoveAt(i);
}

// Looks for this very record by address; a copy with the same name does not count.
template <class T>
bool HasRecord(const CRecordArray<T>& list, const T* record)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == record)
            return true;
    return false;
}

// The text after the first dotted prefix.
CString ShortName(const CString& name)
{
    const std::string s = name.str();
    const std::size_t dot = s.find('.');
    // Only the first dot splits: "A.B.C" gives "B.C", and a name without a dot comes back whole.
    return dot == std::string::npos ? name : CString(s.substr(dot + 1).c_str());
}

} // namespace

// Working data of one build. New rows, columns and bounds wait here instead of going straight into
// the file, because the file's lists are searched by BinarySearch during the build and must stay
// sorted. The texts begin with their headings and are written only if something was added to them.
struct CNLPExport::ZeqaState
{
    std::string errors = "\n There are errors in ZEQA Defined Nonlinear Equations:\n";
    std::string missing = "\n Following variables are missing in the model:\n";
    std::unordered_set<std::string> model; // the model's variables
    // Holds names with the period code, so the same variable in two periods counts as two.
    std::unordered_set<std::string> seen;  // external variables met in this step
    std::unordered_set<std::string> rowNames;
    std::vector<std::unique_ptr<CNLPRow>> rows;
    std::vector<std::unique_ptr<CNLPCol>> cols;
    std::vector<std::unique_ptr<CMpsBound>> bounds;
    // Not owned: the ZEQA list inside LocalLists, set before the first equation is built.
    CQlavOwningArray<CObject>* equations = nullptr;
};

// Walks the periods outside and the blocks inside, stages the results in a ZeqaState and merges
// them into the file at the end. A duplicate row name makes the result FALSE but does not stop the
// build, so one run reports all the duplicates. A missing variable is only a warning and leaves
// the result TRUE.
BOOL CNLPExport::BuildExternalModelEquations(CNLPFile& file)
{
    ZeqaState state;
    m_nZeqaMissing = 0;
    BOOL result = TRUE;
    // Taken once, before a column is added. Columns made during the build are therefore not in
    // this set; the seen set recognises them when they come again.
    state.model = ModelVariables(OpenLists());
    state.equations = &LocalLists().Items(CQLAV_Vars::ItemZeqaEqn);
    RegisterVenkEquationItems();

    m_pPoolTemp = std::make_unique<CPoolTempMatrix>();
    m_bPoolTempLoaded =
        m_model != nullptr && m_pPoolTemp->ReadFile(m_model->GetModelDirectory(), "NEXF_Convert_POOLTEMP.DAT") != FALSE;
    if (m_bPoolTempLoaded)
        m_SiRows.Sort();

    std::vector<ExternalModelEquationBlock> blocks;
    if (m_pExternalModels != nullptr)
        blocks = m_pExternalModels->GetEquationBlocks();
    const bool inputOutputMap = m_pExternalModels != nullptr && m_pExternalModels->GetInputOutputMap() != FALSE;
    const bool periodic = IsPeriodicModelType(m_nModelType);
    // A model without periods runs the loop once with an empty code, so its names get no suffix.
    // With period names "1" and "2", an equation X becomes X1 and X2.
    const std::vector<std::string> codes = periodic ? m_periodNames : std::vector<std::string>{std::string()};
    for (std::size_t i = 0; i < codes.size(); ++i)
    {
        const CString code(codes[i].c_str());
        const int period = static_cast<int>(i);
        for (ExternalModelEquationBlock& block : blocks)
        {
            if (block.suppressed)
                continue;
            if (inputOutputMap)
            {
                if (!BuildZeqaBlockEquations(file, block, state, code, period))
                    result = FALSE;
            }
            else
                for (ExternalModelDefinedEquation& equation : block.definedEquations)
                    if (!BuildZeqaDefinedEquation(file, equation, state, code, period))
                        result = FALSE;
        }
    }

    if (m_nZeqaEquations > 0)
    {
        // release() hands each record over to the file's list and leaves a null behind, so the
        // staged vectors are of no use after this. Each list is sorted again after its additions
        // because later lookups search it by halving.
        for (auto& row : state.rows)
            file.m_NlpRows.Add(row.release());
        file.m_NlpRows.Sort();
        for (auto& col : state.cols)
            file.m_NlpCols.Add(col.release());
        file.m_NlpCols.Sort();
        for (auto& bound : state.bounds)
            file.m_Bounds.Add(bound.release());
        file.m_Bounds.Sort();
        Log log(m_strLogFile);
        log("\n There are %d active ZEQA Defined Nonlinear Equations in the model...\n\n", m_nZeqaEquations);
        if (!result)
        {
            log("%s", state.errors.c_str());
            WriteRunMessage(CString(state.errors.c_str()), RUNMSG_ERROR);
            WriteRunMessage(CString(), RUNMSG_INFO);
        }
        if (m_nZeqaMissing > 0)
        {
            log("%s", state.missing.c_str());
            char text[300];
            // The resource text is the format and the count its argument; a longer result is cut
            // to 299 characters.
            std::snprintf(text, sizeof text, LoadResourceString(IDS_ZEQA_MISSING_VARIABLES).GetString(),
                          m_nZeqaMissing);
            const std::string message = text;
            // The first four characters of the text are dropped, here and in the run message
            // below. A text of four characters or fewer gives an empty message instead of a read
            // past its end.
            if (m_model != nullptr)
                AddEngineMessage("W954", message.size() > 4 ? message.c_str() + 4 : "", 0, "", "", "",
                                 m_model->m_strModelName.GetString(), m_nModelType);
            WriteRunMessage(CString(("  " + (message.size() > 4 ? message.substr(4) : std::string())).c_str()),
                            RUNMSG_WARNING);
        }
    }
    // The pointer and the flag are cleared together, since ZeqaVariable tests only the flag before
    // it uses the matrix.
    m_pPoolTemp.reset();
    m_bPoolTempLoaded = false;
    return result;
}

// Tests the name against the file's sorted rows and then against the names staged in this build;
// the insert does the second test and the marking in one step. On FALSE no row is staged, and the
// caller still finishes the equation's record and arguments.
BOOL CNLPExport::AddZeqaRow(CNLPFile& file, CZeqaEqNonLin& nonlin, ZeqaState& state)
{
    // A name the matrix or an earlier external equation holds would define the row twice.
    if (file.m_NlpRows.BinarySearch(CNLPRow(nonlin.m_strName)) != nullptr ||
        !state.rowNames.insert(nonlin.m_strName.str()).second)
    {
        state.errors += "  ! Error. Row Name " + nonlin.m_strName.str() + " already defined in the model.\n";
        return FALSE;
    }
    state.rows.push_back(std::make_unique<CNLPRow>(nonlin.m_strName, nonlin.m_cRelation));
    return TRUE;
}

// Makes three things for one equation and period: a nonlinearity in m_NonLins, a staged row and a
// CZeqaEqn record. The argument list and the record's column names are filled in the same order.
// An entry without an equation is skipped and counts as success.
BOOL CNLPExport::BuildZeqaDefinedEquation(CNLPFile& file, ExternalModelDefinedEquation& defined, ZeqaState& state,
                                          const CString& code, int period)
{
    if (defined.equation == nullptr)
        return TRUE;
    CUserDefinedEquation& equation = *defined.equation;
    const CString name = equation.GetName() + code;
    auto* nonlin = new CZeqaEqNonLin(name);
    m_NonLins.Add(nonlin);
    nonlin->m_nIndex = equation.m_nIndex;
    ++m_nZeqaEquations;
    // The first letter of the type is the row's relation, with 'E' when the type is empty. 'F' is
    // turned into 'N', the MPS letter for a row that does not constrain.
    const char relation = equation.m_strEquationType.IsEmpty() ? 'E' : equation.m_strEquationType.GetAt(0);
    nonlin->m_cRelation = relation == 'F' ? 'N' : relation;
    const BOOL result = AddZeqaRow(file, *nonlin, state);

    auto* eqn = new CZeqaEqn(name);
    eqn->m_nIndex = nonlin->m_nIndex;
    eqn->m_strEquation = equation.GetName();
    eqn->m_nPeriod = period;
    eqn->m_pEquation = &equation;
    state.equations->Add(eqn);
    // Positions are used only if there is one for each variable; otherwise none is stored and the
    // end index is not set here. They are read by the same k as the variables, so a skipped null
    // variable does not shift the rest. Positions 4, 7 and 5 give an end index of 8.
    const bool positioned = defined.derivativePositions.size() == defined.variables.size();
    for (std::size_t k = 0; k < defined.variables.size(); ++k)
    {
        CUserDefinedEquationVariable* v = defined.variables[k];
        if (v == nullptr)
            continue;
        // The model name goes first and the variable's own name stands in when that is empty. The
        // record keeps both forms: the base name, and the column name with the period code.
        const CString base = v->m_strQuorName.IsEmpty() ? v->m_strName : v->m_strQuorName;
        const CString f = base + code;
        eqn->m_VariableNames.Add(base);
        eqn->m_ColumnNames.Add(f);
        nonlin->m_Args.AddTail(f);
        ZeqaVariable(file, *v, f, ZeqaForm::Defined, state);
        if (positioned)
            eqn->m_derivativeIndexes.push_back(defined.derivativePositions[k]);
    }
    // The end index (one past the last entry) sizes the solve's Jacobian
    // vector of a period; while the positions are unknown the solve cannot
    // place the row's derivatives. Stored with the record, it finds entries
    // that stand together again after the lists are reloaded.
    if (!eqn->m_derivativeIndexes.empty())
        eqn->m_nEndIndex = *std::max_element(eqn->m_derivativeIndexes.begin(), eqn->m_derivativeIndexes.end()) + 1;
    return result;
}

// Each output becomes an 'E' row whose arguments are all inputs of the block. The output itself is
// not among the arguments; its column takes the row's name.
BOOL CNLPExport::BuildZeqaBlockEquations(CNLPFile& file, ExternalModelEquationBlock& block, ZeqaState& state,
                                         const CString& code, int period)
{
    BOOL result = TRUE;
    for (CUserDefinedEquationVariable* o : block.outputs)
    {
        if (o == nullptr)
            continue;
        const CString name = o->m_strQuorName + code;
        auto* nonlin = new CZeqaEqNonLin(name);
        m_NonLins.Add(nonlin);
        nonlin->m_nIndex = o->m_nEngineIndex;
        nonlin->m_cRelation = 'E';
        ++m_nZeqaEquations;
        if (!AddZeqaRow(file, *nonlin, state))
            result = FALSE;

        // A running end index over all outputs, blocks and periods. With three inputs and a total
        // of 0 before, the first output ends at 3 and the second at 6. Null inputs are counted
        // too, so the width is the same for each output of a block.
        m_nZeqaEquationTotal += static_cast<int>(block.inputs.size());
        auto* eqn = new CZeqaEqn(name);
        // The record's place in the list, read before the Add below, so it counts from zero.
        eqn->m_nIndex = state.equations->GetSize();
        eqn->m_strEquation = ShortName(o->m_strName);
        eqn->m_nPeriod = period;
        eqn->m_nEndIndex = m_nZeqaEquationTotal;
        state.equations->Add(eqn);
        for (CUserDefinedEquationVariable* v : block.inputs)
        {
            if (v == nullptr)
                continue;
            const CString f = v->m_strQuorName + code;
            eqn->m_VariableNames.Add(v->m_strQuorName);
            eqn->m_ColumnNames.Add(f);
            nonlin->m_Args.AddTail(f);
            // Saves a call only: ZeqaVariable returns at once for an input it has met before.
            if (state.seen.count(f.str()) == 0)
                ZeqaVariable(file, *v, f, ZeqaForm::BlockInput, state);
        }
        // Inputs go first, so a variable that is both is set up by the input rules. The first pass
        // makes the outputs' columns; passes for further outputs reach the branch for names met
        // before.
        for (CUserDefinedEquationVariable* w : block.outputs)
            if (w != nullptr)
                ZeqaVariable(file, *w, w->m_strQuorName + code, ZeqaForm::BlockOutput, state);
    }
    return result;
}

// Finds or makes the column of one variable, then sets its bounds, start value and flags. There
// are four cases: a name met before, a nonlinear column, a linear column whose bounds live in the
// file's bound list, and a name the model lacks. The form decides how freely the bounds may be
// changed.
void CNLPExport::ZeqaVariable(CNLPFile& file, const CUserDefinedEquationVariable& v, const CString& f, ZeqaForm form,
                              ZeqaState& state)
{
    const bool fixed = v.m_nEngineSpecification == 1;
    const bool independent = v.m_bIsIndependent;
    const bool excludeDerived = Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1;
    const std::string key = f.str();
    auto widenFrom = [&](const CNLPCol& c)
    {
        if (m_bPoolTempLoaded)
            m_pPoolTemp->WidenPoolBounds(file, f, c.m_dLower, c.m_dUpper, *this);
    };
    // The insert both asks whether the name is new and marks it as met.
    if (!state.seen.insert(key).second)
    {
        // Met before: a variable under another model name may open a fixed column.
        if (form == ZeqaForm::BlockInput || v.m_strQuorName == v.m_strName)
            return;
        CNLPCol* c = FindNlpCol(file, key);
        if (c == nullptr)
            return;
        // One dependent use is enough to take the column out of the superbasic ones, even if an
        // independent variable set it up.
        if (!independent && c->m_bSuperBasic)
        {
            c->m_bHasInitial = true;
            c->m_bSuperBasic = false;
        }
        if (c->m_dLower == c->m_dUpper && v.m_dMin != v.m_dMax &&
            (form != ZeqaForm::Defined || (!independent && !fixed)))
        {
            // Only the upper bound moves: a column fixed at 5 that meets a variable with range 0
            // to 10 becomes 5 to 10. A maximum not given falls back to the held upper bound.
            c->m_dUpper = v.m_dMax == kNotGiven ? c->m_dHeldUpper : v.m_dMax;
            RemoveRecord(m_CsExcludedCols, c);
            widenFrom(*c);
        }
        return;
    }

    CNLPCol* c = nullptr;
    auto newBound = [&](int type, double value) -> CMpsBound&
    {
        // The sequence number goes on from the file's bounds: with 100 in the file and 2 staged,
        // the new one gets 102. The returned reference stays valid when the vector grows, because
        // the bound itself is on the heap.
        state.bounds.push_back(std::make_unique<CMpsBound>(
            f, value, type, file.m_Bounds.GetSize() + static_cast<int>(state.bounds.size())));
        return *state.bounds.back();
    };
    if (state.model.count(key) != 0)
    {
        c = FindNlpCol(file, key);
        if (c == nullptr && (c = file.m_AuxCols.BinarySearch(CNLPCol(f))) != nullptr)
        {
            // A linear column: its bounds are the matrix's.
            auto bound = [&](int type) -> CMpsBound&
            {
                // The file's bounds are searched first, then the staged ones, so a bound of this
                // type is added only if neither holds one.
                if (CMpsBound* b = file.m_Bounds.BinarySearch(CMpsBound(f, 0, type, 0)))
                    return *b;
                for (auto& b : state.bounds)
                    if (b->m_nType == type && b->m_strColumn == f)
                        return *b;
                return newBound(type, 0);
            };
            bool set = false;
            // A minimum of 0 writes nothing, as 0 is the usual MPS lower bound.
            if (v.m_dMin != kNotGiven && v.m_dMin != 0)
            {
                bound(MPSBOUND_LO).m_dValue = v.m_dMin;
                set = true;
            }
            if (v.m_dMax != kNotGiven)
            {
                bound(MPSBOUND_UP).m_dValue = v.m_dMax;
                set = true;
            }
            // A free bound would contradict the limits just set, so it is deleted. The walk runs
            // backwards because DeleteAt shifts the entries behind.
            if (set)
                for (int i = file.m_Bounds.GetSize() - 1; i >= 0; --i)
                    if (file.m_Bounds[i]->m_nType == MPSBOUND_FR && file.m_Bounds[i]->m_strColumn == f)
                        file.m_Bounds.DeleteAt(i);
        }
    }
    else
    {
        // A column is made in any case; this decides only whether the name is reported. Fixed
        // variables are left out, and of a defined equation's variables only those on a port are
        // named.
        if (!fixed && (form != ZeqaForm::Defined || v.m_bPortVariable))
        {
            ++m_nZeqaMissing;
            state.missing += "   " + key + "\n";
        }
        state.cols.push_back(std::make_unique<CNLPCol>(f, v.m_dInitial, true));
        // A plain pointer into state.cols, which keeps the column until the merge.
        c = state.cols.back().get();
        OpenLists().NlpNewVariableNames().AddTail(f);
        if (fixed && !independent)
        {
            newBound(MPSBOUND_FX, v.m_dInitial);
            // The column's own bounds agree, or the bounds written after the
            // FX bound would free the variable again.
            c->m_dLower = c->m_dUpper = v.m_dInitial;
        }
        if (form == ZeqaForm::Defined && !fixed && !independent)
        {
            // Keeps the variable's own range as the fallback that setBounds uses below.
            c->m_dHeldLower = v.m_dMin;
            c->m_dHeldUpper = v.m_dMax;
            m_NewCols.Add(new CNLPCol(f));
            c->m_bDerivedProperty = excludeDerived;
        }
    }
    if (c == nullptr)
        return;

    // Must be noted before the bounds change, since afterwards nothing shows that the column was
    // fixed. Two bounds of 1e30 are equal as well but mean no bounds, hence the first test.
    const bool widen = m_bPoolTempLoaded && c->m_dLower != kNotGiven && c->m_dLower == c->m_dUpper;
    auto setBounds = [&]
    {
        c->m_dLower = v.m_dMin == kNotGiven || v.m_dMin == -1e20 ? c->m_dHeldLower : v.m_dMin;
        c->m_dUpper = v.m_dMax == kNotGiven || v.m_dMax == 1e20 ? c->m_dHeldUpper : v.m_dMax;
    };
    bool set = false;
    if (form != ZeqaForm::BlockOutput)
    {
        if (independent || fixed)
        {
            // Tightened only; a bound not given tightens nothing.
            if (c->m_dLower != c->m_dUpper || c->m_dLower == kNotGiven)
            {
                // A column of 0 to 100 that meets a variable of 10 to 200 becomes 10 to 100. A
                // column that is already fixed does not get here.
                if (v.m_dMin != kNotGiven && v.m_dMin > -1e20 && (v.m_dMin > c->m_dLower || c->m_dLower == kNotGiven))
                    c->m_dLower = v.m_dMin;
                if (v.m_dMax < 1e20 && v.m_dMax < c->m_dUpper)
                    c->m_dUpper = v.m_dMax;
            }
        }
        else
        {
            setBounds();
            set = true;
        }
    }
    else if ((!independent && !fixed) || (independent && !HasRecord(m_CsExcludedCols, static_cast<const CNLPCol*>(c))))
    {
        setBounds();
        set = true;
    }
    if (v.m_dInitial != kNotGiven && v.m_dInitial != 1e20)
        c->m_dInitial = v.m_dInitial;
    // Comes after the bounds are set because it passes the new range on. An output spreads its
    // range only if setBounds ran for it.
    if (widen && (form == ZeqaForm::BlockOutput ? set : !independent && !fixed))
        widenFrom(*c);
    // The start value code relies on this mark: InitializeLinearVariables does not overwrite such
    // a linear column with its LP activity, and FinishPoolColumns does not move such a quality by
    // its error.
    c->m_bGlobalName = true;
    if (independent)
    {
        c->m_bHasInitial = false;
        c->m_bSuperBasic = true;
    }
    else
        c->m_bHasInitial = true;
    if (form == ZeqaForm::BlockOutput && !independent)
    {
        // A second object with the same name, as the column itself belongs to the file or to the
        // staged list.
        auto* copy = new CNLPCol(f);
        copy->m_bGlobalName = true;
        m_NewCols.Add(copy);
        c->m_bDerivedProperty = excludeDerived;
    }
}
