/*
 * Connects the solve driver's models to the evaluation of their nonlinearities. Prepare walks the
 * driver's models, packs the names each one reads into lists and stores in the records their
 * positions in those lists, so that evaluation can work by index. The query methods then answer
 * from those lists, the driver and the program's services. Model numbers are positions in the
 * driver's model list throughout, and Prepare must run again when that list or a model's records
 * change, or the stored positions no longer fit.
 */
#include "nonlinear/solve/QlavGenSim.h"

#include "nonlinear/solve/Qlav.h"

#include "nonlinear/gensim/BlendCorrelationLibrary.h"
#include "nonlinear/gensim/GenSimNonLinearityFactory.h"
#include "nonlinear/simulation/OfficeWorkbooks.h"
#include "nonlinear/simulation/SimulationDefinitions.h"
#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/BlendCorrelations.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/ServerPass.h"
#include "model/Curve.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/Dorf.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "platform/afx/Time.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{

// The model folder as the file system has it ('\\' separators turned).
std::string FolderPath(const CString& path)
{
    // Turns "runs\case1" into "runs/case1", so that a file name can be appended with a forward
    // slash.
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// The index of the name in the list, appended when new.
int IndexOf(std::vector<std::string>& names, const std::string& name)
{
    // With A and B in the list, B gives 1 and leaves it alone, while C is appended and gives 2.
    // The iterator is taken from insert because the insertion may move the vector's storage.
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        at = names.insert(names.end(), name);
    return static_cast<int>(at - names.begin());
}

} // namespace

// Collects the models on first use only. The caller gets a copy of the pointer list, not of the
// models.
std::vector<CQuorModelFile*> CQlavGenSimContext::RunModels()
{
    if (m_driver.m_ModelFiles.empty())
        m_driver.CollectModelFiles();
    return m_driver.m_ModelFiles;
}

// An index out of range gets a shared empty set, as does every index before the first Prepare. The
// reference points into m_names, so it must not be kept across another Prepare, which rebuilds
// that vector.
const GenSimModelNames& CQlavGenSimContext::ModelNames(int model)
{
    static const GenSimModelNames none;
    return model >= 0 && model < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(model)] : none;
}

// Only a global model's run has plant codes. Otherwise the text is empty, and as a suffix it
// leaves names unchanged.
CString CQlavGenSimContext::PlantCode(int model)
{
    if (m_driver.m_pModel == nullptr || !m_driver.m_pModel->IsGlobal())
        return CString();
    const CLocalModelLists& lists = GetLocalModelLists();
    return model >= 0 && model < lists.m_localModelCodes.GetSize() ? lists.m_localModelCodes[model] : CString();
}

// At least 1, also for an unknown model or a stored count of 0, so callers can multiply by it or
// loop over it.
int CQlavGenSimContext::PeriodCount(int model)
{
    const std::vector<CQuorModelFile*> models = RunModels();
    if (model < 0 || model >= static_cast<int>(models.size()))
        return 1;
    return std::max(1, models[static_cast<std::size_t>(model)]->m_nonlinearVars.Periods);
}

CString CQlavGenSimContext::PeriodName(int, int)
{
    // The generation writes one period: its equations carry no period code.
    return CString();
}

// Gives -1 while there is no control or no solver yet, which keeps that state apart from a solver
// at iteration 0.
int CQlavGenSimContext::PassCounter()
{
    const CSlpSolver* solver = m_driver.m_pControl != nullptr ? m_driver.m_pControl->Solver() : nullptr;
    return solver != nullptr ? solver->Iterations() : -1;
}

// The leading :: selects the program's global function; without it the method would call itself
// endlessly.
void CQlavGenSimContext::WriteRunMessage(const CString& text, int severity)
{
    ::WriteRunMessage(text, severity);
}

namespace
{

// Defined external-model equations (the input/output map off): each record
// linked to its block equation by name (a reloaded record has none) with the
// places of its derivatives in the engine's Jacobian vector; a period's
// outputs are the engine's equations by number, its derivatives the
// engine's Jacobian entries.
void LinkDefinedEquations(IExternalModels& engine, CQLAV_Vars& lists, GenSimModelNames& names)
{
    // The map below holds pointers into this vector, so it must outlive the map.
    const std::vector<ExternalModelEquationBlock> blocks = engine.GetEquationBlocks();
    // When two equations share a name, the first one met is kept, because emplace does not replace
    // an entry.
    std::map<std::string, const ExternalModelDefinedEquation*> byName;
    for (const ExternalModelEquationBlock& block : blocks)
        for (const ExternalModelDefinedEquation& defined : block.definedEquations)
            if (defined.equation != nullptr)
                byName.emplace(defined.equation->GetName().str(), &defined);
    int outputs = 0, derivatives = 0;
    CQlavOwningArray<CObject>& items = lists.Items(CQLAV_Vars::ItemZeqaEqn);
    for (int e = 0; e < items.GetSize(); ++e)
    {
        auto* record = dynamic_cast<CZeqaEqn*>(items[e]);
        if (record == nullptr)
            continue;
        if (auto found = byName.find(record->m_strEquation.str()); found != byName.end())
        {
            // Only an empty link is filled; a record that already has its equation keeps it.
            if (record->m_pEquation == nullptr)
                record->m_pEquation = found->second->equation;
            // Positions are taken only if the record has none and there is exactly one for each of
            // its columns; otherwise the list stays as it was, so it cannot get out of step with
            // the columns.
            const std::vector<int>& positions = found->second->derivativePositions;
            if (record->m_derivativeIndexes.empty() &&
                positions.size() == static_cast<std::size_t>(record->m_ColumnNames.GetSize()))
                record->m_derivativeIndexes = positions;
        }
        // The highest number serves as the count. m_nIndex and m_nEndIndex are used as they are,
        // but the derivative positions start at 0 and need one more: positions 4 and 7 require 8
        // entries.
        outputs = std::max(outputs, record->m_nIndex);
        derivatives = std::max(derivatives, record->m_nEndIndex);
        for (const int at : record->m_derivativeIndexes)
            derivatives = std::max(derivatives, at + 1);
    }
    const int periods = std::max(1, lists.Periods);
    // The counts so far are for one period: 3 outputs over 2 periods make 6. These replace the
    // values Prepare set before the call.
    names.externalOutputs = outputs * periods;
    names.externalDerivatives = derivatives * periods;
}

} // namespace

IBlendCorrelations& CQlavGenSimContext::BlendCorrelations()
{
    return Services::Get().blendCorrelations();
}

// Null tells the caller that the engine has no instance; Prepare then skips the linking.
IExternalModels* CQlavGenSimContext::ExternalModels()
{
    IExternalModels& engine = Services::Get().externalModels();
    return engine.HasInstance() ? &engine : nullptr;
}

double CQlavGenSimContext::ObjectiveValue()
{
    // Stays 0.0 when there is no control to ask.
    double value = 0.0;
    if (m_driver.m_pControl != nullptr)
        m_driver.m_pControl->GetObjectiveValue(value);
    return value;
}

// A setting outside 0 to 3 turns tracing off and is not clamped: 4 gives 0, not 3.
int CQlavGenSimContext::TraceLevel()
{
    const int trace = m_driver.m_pModel != nullptr ? m_driver.m_pModel->m_settings.m_QLAV_TraceLevel.GetValue() : 0;
    return trace >= 0 && trace <= 3 ? trace : 0;
}

void CQlavGenSimContext::WriteSiWarning(const CString& text)
{
    WriteSimulationInterfaceLog(text);
}

// The pass limit and the model type come from the model being run, but the trace level and the
// program model name come from the driver's current model, which may be a different one.
int CQlavGenSimContext::RunSimulationServers(CQuorModelFile& model)
{
    SimulationRunState state;
    state.passCounter = PassCounter();
    state.maxPass = model.m_settings.m_MAXPASS.GetValue();
    state.modelType = model.m_settings.m_ModelType.GetValue();
    state.traceLevel = TraceLevel();
    if (m_driver.m_pModel != nullptr)
        state.programModelName = m_driver.m_pModel->m_strModelName;
    return ::RunSimulationServers(model, state);
}

void CQlavGenSimContext::Prepare(bool traced)
{
    const std::vector<CQuorModelFile*> models = RunModels();
    // Starts every model from an empty set, in step with `models`, so nothing from an earlier
    // solve remains.
    m_names.assign(models.size(), GenSimModelNames());
    bool anyDorf = false;
    for (std::size_t i = 0; i < models.size(); ++i)
    {
        CQuorModelFile& model = *models[i];
        CQLAV_Vars& lists = model.m_nonlinearVars;
        GenSimModelNames& names = m_names[i];
        // Added to the curve names only; the other lists use the names as their records hold them.
        const std::string suffix = PlantCode(static_cast<int>(i)).str();
        const int periods = std::max(1, lists.Periods);

        // Curves: the variable each curve reads, per period, curve-major.
        std::vector<std::string> curveNames;
        // Each curve's name is repeated for every period, so curve c in period p is at c * periods
        // + p. Curves A and B with suffix X and 2 periods give AX, AX, BX, BX.
        CQlavOwningArray<CObject>& curves = lists.Items(CQLAV_Vars::ItemCurve);
        for (int c = 0; c < curves.GetSize(); ++c)
            if (const auto* curve = dynamic_cast<const CCurve*>(curves[c]))
                for (int p = 0; p < periods; ++p)
                    curveNames.push_back(curve->m_strColumnName.str() + suffix);
        names.curves.Set(curveNames);

        // Blend correlations, in their order key: each entry's own variable,
        // then its inputs, each name once.
        CQlavOwningArray<CObject>& dorf = lists.Items(CQLAV_Vars::ItemDorf);
        std::vector<CDorf*> entries;
        for (int e = 0; e < dorf.GetSize(); ++e)
            if (auto* entry = dynamic_cast<CDorf*>(dorf[e]))
                entries.push_back(entry);
        // Stable, so entries with equal keys keep their order and repeated runs give the same
        // positions.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const CDorf* a, const CDorf* b) { return CDorf::CompareByOrder(*a, *b) < 0; });
        // The sorted order goes back into the model's own list, so that list and the positions
        // assigned below follow the same order.
        for (int e = 0; e < static_cast<int>(entries.size()); ++e)
            dorf.SetAt(e, entries[static_cast<std::size_t>(e)]);
        std::vector<std::string> dorfNames;
        for (CDorf* entry : entries)
        {
            // Entry Q1 with inputs A and B, then Q2 with inputs B and Q1, give the names Q1, A, B,
            // Q2. Q2 then has output position 3 and input positions 2 and 0, so an entry can read
            // another's result through the shared position.
            entry->m_OutputPositions.assign(1, IndexOf(dorfNames, entry->m_strName.str()));
            // Prepare runs before each solve; without the clearing, positions would pile up behind
            // those of the last run.
            entry->m_InputPositions.clear();
            for (int k = 0; k < entry->m_Inputs.GetSize(); ++k)
                entry->m_InputPositions.push_back(IndexOf(dorfNames, entry->m_Inputs[k].str()));
        }
        names.dorf.Set(dorfNames);
        anyDorf = anyDorf || !entries.empty();

        // User equations and external-model equations: their columns once
        // each, every record pointing at its own; records linked to their
        // equations by name.
        auto fill = [&](CQLAV_Vars::ItemKind kind, GenSimNameList& list, int* derivatives)
        {
            // One column list per kind of equation, shared by all its records: columns X, Y and
            // then Y, Z give X, Y, Z, and the second record gets 1 and 2.
            std::vector<std::string> columns;
            CQlavOwningArray<CObject>& items = lists.Items(kind);
            for (int e = 0; e < items.GetSize(); ++e)
            {
                auto* equation = dynamic_cast<CVenkEqn*>(items[e]);
                if (equation == nullptr)
                    continue;
                equation->m_inputIndexes.clear();
                for (int k = 0; k < equation->m_ColumnNames.GetSize(); ++k)
                    equation->m_inputIndexes.push_back(IndexOf(columns, equation->m_ColumnNames[k].str()));
                // Keeps the highest end index as the derivative count; the user equations pass
                // null because they have no such count.
                if (derivatives != nullptr)
                    *derivatives = std::max(*derivatives, equation->m_nEndIndex);
            }
            list.Set(columns);
        };
        // Simulation-interface inputs linked to the solver, each in one list
        // in input order; the flows and the coefficients the servers own
        // (the generation gave them their names in the whole problem).
        std::vector<std::string> activities, bounds, reduced, flows, coefficients;
        CQlavOwningArray<CSiInputValue>& siInputs = lists.SiInputs();
        for (int k = 0; k < siInputs.GetSize(); ++k)
        {
            const CSiInputValue& input = *siInputs[k];
            if (!input.m_bFlag1)
                continue;
            const std::string name = input.m_strText2.str();
            // Sorted by the input's number: 1 and 2 go to the bounds, 3 to the reduced costs and
            // any other value to the activities.
            if (input.m_nNumber1 == 1 || input.m_nNumber1 == 2)
                bounds.push_back(name);
            else if (input.m_nNumber1 == 3)
                reduced.push_back(name);
            else
                activities.push_back(name);
        }
        CQlavOwningArray<CSiInputValue>& generated = lists.SiGeneratedInputs();
        for (int k = 0; k < generated.GetSize(); ++k)
            flows.push_back(generated[k]->m_strText2.str());
        CQlavOwningArray<CSiOutputValue>& linear = lists.SiLinearOutputs();
        // A coefficient needs two names, joined by one space: "R1" and "C1" become "R1 C1".
        for (int k = 0; k < linear.GetSize(); ++k)
            coefficients.push_back(linear[k]->m_strText3.str() + " " + linear[k]->m_strText4.str());
        names.siActivities.Set(activities);
        names.siBounds.Set(bounds);
        names.siReducedCosts.Set(reduced);
        names.siFlows.Set(flows);
        names.siCoefficients.Set(coefficients);

        fill(CQLAV_Vars::ItemUsrEqn, names.userEquations, nullptr);
        fill(CQLAV_Vars::ItemZeqaEqn, names.externalEquations, &names.externalDerivatives);
        // By default each external-model record counts as one output. This must come before
        // LinkDefinedEquations, which replaces the count when the input/output map is off.
        names.externalOutputs = lists.Items(CQLAV_Vars::ItemZeqaEqn).GetSize();
        if (IExternalModels* engine = ExternalModels(); engine != nullptr && engine->GetInputOutputMap() == FALSE)
            LinkDefinedEquations(*engine, lists, names);
        CQlavOwningArray<CObject>& user = lists.Items(CQLAV_Vars::ItemUsrEqn);
        // Only records without an equation are looked up. The name may belong to a group, which is
        // not an equation, so the cast is made only after IsGroup has ruled that out.
        for (int e = 0; e < user.GetSize(); ++e)
            if (auto* record = dynamic_cast<CUsrEqn*>(user[e]); record != nullptr && record->m_pEquation == nullptr)
                if (IUserEquationGroup* node = model.m_userEquations.FindByName(record->m_strEquation);
                    node != nullptr && !node->IsGroup())
                    record->m_pEquation = static_cast<CUserDefinedEquation*>(node);
    }

    // Comes before the early return, so an untraced solve does not go on writing to the last one's
    // files: the trace getters answer null once the streams are closed. It also frees the streams
    // to be opened again.
    CloseTraces();
    if (!traced || m_driver.m_pModel == nullptr)
        return;
    const std::string folder = FolderPath(m_driver.m_pModel->GetModelDirectory());
    // The format ends with a newline, so the text written after the stamp begins on its own line.
    const std::string stamp = COleDateTime::GetCurrentTime().Format("%x %H:%M\n").str();
    if (anyDorf)
    {
        OpenStreamNoFollow(m_dorf, folder + "/QLAV_Dorf.log", false);
        m_dorf << stamp << m_driver.m_pModel->m_strModelName.str() << "\n";
    }
    OpenStreamNoFollow(m_equations, folder + "/QLAV_Eqns.log", false);
    m_equations << stamp;
}

// Can be called at any time, as a stream that is not open is skipped.
void CQlavGenSimContext::CloseTraces()
{
    if (m_dorf.is_open())
        m_dorf.close();
    if (m_equations.is_open())
        m_equations.close();
}

// Each Set call hands over ownership of a new object. The factory maker ignores the model it is
// given and builds a fresh factory at every call, so no factory is shared between callers.
void InstallGenSimNonLinearities()
{
    Services::Get().SetBlendCorrelations(std::make_unique<CBlendCorrelationLibrary>());
    Services::Get().SetSimulationServers(std::make_unique<CSimulationServers>());
    SetServerWorkbooks(std::make_unique<COfficeServerWorkbooks>());
    SetQlavNonLinearityFactoryMaker([](CQuorModelFile&) -> std::unique_ptr<NonLinearityFactoryBase>
                                    { return std::make_unique<GenSimNonLinearityFactory>(); });
}
