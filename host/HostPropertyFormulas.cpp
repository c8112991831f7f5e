/*
 * Answers the engine's calls about property formulas: how many are active, which ones they are,
 * what each one needs, and its value at given inputs. The engine holds a formula as a small
 * integer id from one process-wide pair of maps, and the calls that take an id turn it back into a
 * formula by searching the loaded models again. Formulas are parsed on demand by the counting and
 * detail calls. Evaluation does no parsing and relies on the property list that an earlier parse
 * left in the formula.
 */
#include "host/HostPropertyFormulas.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/HostModelServices.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyFormulaSection.h"

#include <map>

namespace
{

// Ids of the formulas handed to the engine. An id is looked up again in the
// loaded models' formula lists before it is used, so a formula list rebuilt
// since the id was handed out can never be reached through a stale id.
struct FormulaHandles
{
    // The two maps mirror each other, so an entry has to go into both. Ids start at 1, which
    // leaves 0 free as the failure return of HostGetPropertyFormula.
    std::map<const CPropertyCalculation*, QuorHandle> ids;
    std::map<QuorHandle, const CPropertyCalculation*> formulas;
    QuorHandle nextId = 1;
};

FormulaHandles& Handles()
{
    static FormulaHandles handles;
    return handles;
}

// Compares addresses only, so a formula pointer kept from earlier is not dereferenced unless it is
// still in the model's list. The result comes from the list, which also gives the caller a
// non-const formula for a const key.
CPropertyCalculation* FindInModel(const CQuorModelFile* model, const CPropertyCalculation* formula)
{
    if (model == nullptr || formula == nullptr)
        return nullptr;
    for (int i = 0; i < model->m_formulas.GetSize(); ++i)
        if (model->m_formulas[i] == formula)
            return model->m_formulas[i];
    return nullptr;
}

// The formula of the id when it belongs to the model (any loaded model when
// null); null otherwise.
CPropertyCalculation* ResolveHandle(QuorHandle handle, const CQuorModelFile* model)
{
    const FormulaHandles& handles = Handles();
    const auto it = handles.formulas.find(handle);
    if (it == handles.formulas.end())
        return nullptr;
    // With a model given, a formula of another loaded model does not match, even though its id is
    // known.
    if (model)
        return FindInModel(model, it->second);
    // Without a model the main model is searched first, then the local ones if their list exists.
    if (CPropertyCalculation* found = FindInModel(AppSession().Model(), it->second))
        return found;
    if (const CLocalModelLists* lists = AppSession().LocalModels())
    {
        const auto& files = lists->m_localModelFiles;
        for (int i = 0; i < files.GetSize(); ++i)
            if (CPropertyCalculation* found = FindInModel(files[i], it->second))
                return found;
    }
    return nullptr;
}

const CQuorModelFile* ModelOf(const char* modelName256)
{
    return FindEngineModel(engtext::FromField(modelName256, kModelNameWidth));
}

// The main model decides this for local models too, so one run hands the engine a single kind of
// property code.
bool UsesExtendedTags()
{
    const CQuorModelFile* model = AppSession().Model();
    return model && model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

// The property name as the engine knows it: its short code when the main
// model uses extended tags.
CString PropertyCode(const CQuorModelFile& model, const CString& name)
{
    if (!UsesExtendedTags())
        return name;
    // Unlike the switch above, this setting is taken from the model that owns the formula.
    const BOOL preserve = model.m_settings.m_PreserveOrigTagsOn.GetValue() != 0 ? TRUE : FALSE;
    return Services::Get().tags().GetStreamAlias(name, preserve);
}

} // namespace

// Ids follow the order of first request: the first formula gets 1, the next 2, and asking for the
// first again returns 1.
QuorHandle GetPropertyFormulaHandle(const CPropertyCalculation* formula)
{
    FormulaHandles& handles = Handles();
    const auto it = handles.ids.find(formula);
    if (it != handles.ids.end())
        return it->second;
    const QuorHandle id = handles.nextId++;
    handles.ids.emplace(formula, id);
    handles.formulas[id] = formula;
    return id;
}

extern "C"
{
    // Two active formulas using 2 and 3 properties give an active count of 2 and a total of 5. For
    // an unknown model neither output is touched.
    int HostCountPropertyFormulas(const char* modelName256, int* activeCount, int* usedTotal)
    {
        const CQuorModelFile* model = ModelOf(modelName256);
        if (model == nullptr)
            return 0;
        int active = 0;
        int total = 0;
        for (int i = 0; i < model->m_formulas.GetSize(); ++i)
        {
            CPropertyCalculation* formula = model->m_formulas[i];
            if (formula == nullptr || formula->m_bSuppressed)
                continue;
            int errorPos = 0;
            // An empty property list is taken as not parsed yet, so a formula that uses no
            // property is parsed again on each call.
            if (formula->m_usedProperties.GetSize() == 0 && !formula->ParseFormula(errorPos))
            {
                // The engine refuses the formulas as a whole: the run log names the one.
                CString where;
                where.Format(" at character %d", errorPos + 1);
                // The position counts from 0 and the message from 1: errorPos 4 reads "at
                // character 5". A negative position leaves that part out.
                WriteRunMessage("The property formula of " + formula->m_strPropertyName + " does not parse" +
                                    (errorPos >= 0 ? where : CString()) + ": " + formula->GetExpression(),
                                RUNMSG_ERROR);
                if (activeCount)
                    *activeCount = active;
                return 0;
            }
            ++active;
            total += static_cast<int>(formula->m_usedProperties.GetSize());
        }
        if (activeCount)
            *activeCount = active;
        if (usedTotal)
            *usedTotal = total;
        return 1;
    }

    // The caller's arrays need room for as many entries as the active count of
    // HostCountPropertyFormulas, which skips the same formulas.
    void HostListPropertyFormulas(const char* modelName256, int /*unused*/, int* count, char* codes3,
                                  QuorHandle* formulas)
    {
        int n = 0;
        if (const CQuorModelFile* model = ModelOf(modelName256))
            for (int i = 0; i < model->m_formulas.GetSize(); ++i)
            {
                const CPropertyCalculation* formula = model->m_formulas[i];
                if (formula == nullptr || formula->m_bSuppressed)
                    continue;
                const CString code = PropertyCode(*model, formula->m_strPropertyName);
                if (code.GetLength() > kFormulaCodeWidth)
                    WriteRunMessage("Property formula " + formula->m_strPropertyName + ": property code " + code +
                                        " is longer than 3 characters",
                                    RUNMSG_WARNING);
                // Fields are packed without separators: for n = 2 the code starts at offset 6.
                // Since n grows only for listed formulas, codes and handles stay parallel.
                if (codes3)
                    engtext::ToField(codes3 + static_cast<std::size_t>(n) * kFormulaCodeWidth, kFormulaCodeWidth,
                                     code.str());
                if (formulas)
                    formulas[n] = GetPropertyFormulaHandle(formula);
                ++n;
            }
        if (count)
            *count = n;
    }

    QuorHandle HostGetPropertyFormula(const char* modelName256, QuorHandle handle, int* usedCount, char* codes3,
                                      char* description24, double* startValues, double* endValues, int* decreasing,
                                      int* status)
    {
        int usedStore = 0;
        int statusStore = 0;
        // The local stores stand in for null pointers, so the code below can write both values
        // unconditionally.
        int& used = usedCount ? *usedCount : usedStore;
        int& state = status ? *status : statusStore;
        // Set before the first check, so an unknown formula or a failed parse reports -1 and not a
        // count of 0.
        used = -1;
        const CQuorModelFile* model = ModelOf(modelName256);
        CPropertyCalculation* formula = model ? ResolveHandle(handle, model) : nullptr;
        if (formula == nullptr)
        {
            state = kFormulaStatusUnknown;
            return 0;
        }
        // Has to come before m_bDecreasing is copied out at the end.
        DetectDecreasingPropertyFormula(*formula);
        int errorPos = 0;
        if (!formula->IsCompiled() && !formula->ParseFormula(errorPos))
        {
            state = kFormulaStatusParseFailed;
            return 0;
        }
        const int count = static_cast<int>(formula->m_usedProperties.GetSize());
        // The count is already stored when a code turns out too long, so the caller must go by the
        // status or the returned 0.
        used = count;
        for (int i = 0; i < count; ++i)
        {
            const CString code = PropertyCode(*model, formula->m_usedProperties[i]);
            if (code.GetLength() > kFormulaCodeWidth)
            {
                state = kFormulaStatusCodeTooLong;
                return 0;
            }
            if (codes3)
                engtext::ToField(codes3 + static_cast<std::size_t>(i) * kFormulaCodeWidth, kFormulaCodeWidth,
                                 code.str());
        }
        engtext::ToField(description24, kFormulaDescriptionWidth, formula->m_strDescription.str());
        // The engine sizes the range arrays from the used-property total of
        // slot 85, so no more than one value per used property is handed out.
        for (int i = 0; i < formula->m_startingValues.GetSize() && i < count; ++i)
            if (startValues)
                startValues[i] = formula->m_startingValues[i];
        // With 2 used properties, a third value is dropped; if only one is stored, the second
        // element keeps what the caller had there.
        for (int i = 0; i < formula->m_endingValues.GetSize() && i < count; ++i)
            if (endValues)
                endValues[i] = formula->m_endingValues[i];
        if (decreasing)
            *decreasing = formula->m_bDecreasing ? 1 : 0;
        state = 0;
        return handle;
    }

    int HostEvaluatePropertyFormula(QuorHandle handle, const double* inputs, double* result)
    {
        double resultStore = 0.0;
        double& value = result ? *result : resultStore;
        // Preset so that the unknown-handle return also leaves 1e30 in the result.
        value = 1e30;
        CPropertyCalculation* formula = ResolveHandle(handle, nullptr);
        if (formula == nullptr)
            return kFormulaUnknownHandle;
        CArray<double, double> values;
        // The inputs must hold one value per used property, in the order of m_usedProperties. Null
        // inputs pass an empty array to the calculation.
        const int count = static_cast<int>(formula->m_usedProperties.GetSize());
        for (int i = 0; i < count && inputs; ++i)
            values.Add(inputs[i]);
        return formula->Calculate(values, value);
    }

} // extern "C"
