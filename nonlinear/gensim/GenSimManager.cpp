/*
 * Groups the host's terms by type name and drives one evaluation pass over the models of the run.
 * Evaluate resets the running cache offsets and calls the sections model by model, each taking its
 * slots from a cache shared by all models; UpdateDerivatives then completes the derivatives that
 * the value pass left open. Filing, removing or attaching a term drops the name index and the
 * stored sections, because these hold plain term pointers found by name. The caches are sized from
 * the models' lists, so SizeCaches has to follow a change of those lists.
 */
#include "nonlinear/gensim/GenSimManager.h"

#include "nonlinear/gensim/GenSimContext.h"
#include "nonlinear/gensim/NonLinearityGenSim.h"
#include "nonlinear/gensim/PackedNames.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>
#include <cmath>

void GenSimNameList::Set(const std::vector<std::string>& names)
{
    packed = PackNames(names, width);
    count = static_cast<int>(names.size());
}

GenSimManager::GenSimManager(INLModelExtCachedEvalRegistration* registration, IQLAV_Control* control,
                             IGenSimContext* context)
    : m_pRegistration(registration), m_pControl(control), m_pContext(context)
{
    if (m_pRegistration != nullptr)
        m_pRegistration->RegisterEvaluator(this);
}

GenSimManager::~GenSimManager()
{
    // The terms are borrowed, not owned, so each is told that the manager is going while the
    // server lists still exist.
    for (auto& [name, server] : m_servers)
        for (NonLinearityGenSim* term : server->List())
            term->DetachManager();
}

void GenSimManager::AddNonLinearity(const std::string& name, NonLinearityGenSim* term)
{
    auto it = m_servers.find(name);
    if (it == m_servers.end())
    {
        // The map key is the full type name, while the server carries only the part before the
        // colon: "NLEQ:3" and "NLEQ:4" make two servers, both named "NLEQ". The sections pick
        // servers by that short name.
        const std::size_t colon = name.find(':');
        const std::string serverName = colon == std::string::npos ? std::string(" ") : name.substr(0, colon);
        it = m_servers.emplace(name, std::make_unique<ExcelSimulationServer>(serverName)).first;
    }
    m_pCurrentServer = it->second.get();
    m_pCurrentServer->AddNonLinearity(term);
    m_bTermIndexValid = false;
    m_userSections.clear();
    m_curveSections.clear();
}

void GenSimManager::RemoveNonLinearity(NonLinearityGenSim* term)
{
    // The term comes without its type name, so every list is searched. Erasing keeps the order of
    // the others, on which the first match in FindTerm depends.
    for (auto& [name, server] : m_servers)
    {
        auto& list = server->List();
        list.erase(std::remove(list.begin(), list.end(), term), list.end());
    }
    m_bTermIndexValid = false;
    m_userSections.clear();
    m_curveSections.clear();
}

void GenSimManager::TermAttached()
{
    // The index is keyed by equation name, so one made before this term had its name could not
    // find it.
    m_bTermIndexValid = false;
    m_userSections.clear();
    m_curveSections.clear();
}

void GenSimManager::SizeCaches()
{
    std::size_t si = 0, dorf = 0, user = 0, external = 0;
    if (m_pContext != nullptr)
        for (CQuorModelFile* model : m_pContext->RunModels())
        {
            CQLAV_Vars& lists = model->m_nonlinearVars;
            si += static_cast<std::size_t>(lists.SiInputs().GetSize());
            // Fifty slots per record is a capacity, not a count of inputs: two records give 100
            // slots whatever they read.
            dorf += 50 * static_cast<std::size_t>(lists.Items(CQLAV_Vars::ItemDorf).GetSize());
            user += 50 * static_cast<std::size_t>(lists.Items(CQLAV_Vars::ItemUsrEqn).GetSize());
            external += 50 * static_cast<std::size_t>(lists.Items(CQLAV_Vars::ItemZeqaEqn).GetSize());
        }
    m_siCache.assign(si, 0.0);
    m_dorfCache.assign(dorf, 0.0);
    m_userCache.assign(user, 0.0);
    m_externalCache.assign(external, 0.0);
    m_userSections.clear();
    m_curveSections.clear();
}

NonLinearityGenSim* GenSimManager::FindTerm(const std::string& equation)
{
    if (!m_bTermIndexValid)
    {
        m_termIndex.clear();
        // emplace leaves an existing key alone, which is what makes the first of several terms
        // with the same equation name win.
        for (auto& [name, server] : m_servers)
            for (NonLinearityGenSim* term : server->List())
                m_termIndex.emplace(term->GetEquationName(), term);
        m_bTermIndexValid = true;
    }
    const auto it = m_termIndex.find(equation);
    return it == m_termIndex.end() ? nullptr : it->second;
}

void GenSimManager::Store(NonLinearityGenSim& term, double y)
{
    term.SetValue(y * term.FrstNLConst());
}

bool GenSimManager::Fetch(const GenSimNameList& names, std::vector<double>& values)
{
    // The vector has its full length, filled with zeros, before the control is asked. An empty
    // list succeeds without needing a control at all.
    values.assign(static_cast<std::size_t>(names.count), 0.0);
    if (names.count == 0)
        return true;
    return m_pControl != nullptr && m_pControl->GetVariableValues(names.packed, names.count, values.data()) == 0;
}

bool GenSimManager::Changed(std::vector<double>& cache, std::size_t& offset, const std::vector<double>& values)
{
    bool changed = cache.empty();
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        const std::size_t slot = offset + k;
        if (slot >= cache.size())
        {
            // More values than the cache was sized for: they count as changed.
            changed = true;
            continue;
        }
        // The comparison is with the last copied value, so slow drift adds up: with 1.0 in the
        // slot, 1.0 + 6e-9 is ignored and not copied, and 1.0 + 1.2e-8 later counts as a change.
        if (std::fabs(values[k] - cache[slot]) >= 1e-8)
        {
            cache[slot] = values[k];
            changed = true;
        }
    }
    // The offset advances whether or not anything changed; after a model with 4 values the next
    // model's section starts at slot 4.
    offset += values.size();
    return changed;
}

void GenSimManager::Evaluate()
{
    if (m_pContext == nullptr)
        return;
    // Each pass has to walk the models and sections in the same order from offset 0, or a section
    // would compare its inputs with another model's.
    m_siOffset = m_dorfOffset = m_userOffset = m_externalOffset = 0;
    const std::vector<CQuorModelFile*> models = m_pContext->RunModels();
    for (std::size_t i = 0; i < models.size(); ++i)
    {
        CQuorModelFile& model = *models[i];
        CQLAV_Vars& lists = model.m_nonlinearVars;
        const int index = static_cast<int>(i);
        const CString plant = m_pContext->PlantCode(index);
        if (lists.SiInputs().GetSize() > 0 && !EvaluateSimulation(model, index))
            return;
        if (lists.Items(CQLAV_Vars::ItemCurve).GetSize() > 0)
            EvaluateCurves(model, index, plant);
        if (lists.Items(CQLAV_Vars::ItemDorf).GetSize() > 0)
            EvaluateDorf(model, index, plant);
        if (lists.Items(CQLAV_Vars::ItemUsrEqn).GetSize() > 0)
            EvaluateUserEquations(model, index);
        if (lists.Items(CQLAV_Vars::ItemZeqaEqn).GetSize() > 0)
            EvaluateExternalEquations(model, index);
    }
}

void GenSimManager::UpdateDerivatives()
{
    // Simulator terms take their derivatives from the servers' outputs, user
    // equations from differences at their last calculation's inputs; the
    // other sections compute theirs while they evaluate, and a term they have
    // not reached yet gets its (zero) array here.
    if (m_pContext != nullptr)
    {
        const std::vector<CQuorModelFile*> models = m_pContext->RunModels();
        for (std::size_t i = 0; i < models.size(); ++i)
        {
            // The position in RunModels is the key of the stored user sections, so it has to mean
            // the same model here as it did in Evaluate.
            if (models[i]->m_nonlinearVars.SiOutputs().GetSize() > 0)
                UpdateSimulationDerivatives(*models[i]);
            UpdateUserDerivatives(*models[i], static_cast<int>(i));
        }
    }
    for (auto& [name, server] : m_servers)
        for (NonLinearityGenSim* term : server->List())
            if (term->Derivatives() == nullptr)
                term->AllocateDerivatives(term->NumberOfVariableTerms());
}
