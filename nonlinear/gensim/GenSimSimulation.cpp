// The simulation-interface section of the manager: the model's server inputs
// are set from the solver's point, the servers run when an input changed, and
// their outputs become the values of the simulator terms, the flows and the
// matrix coefficients the servers own. The derivatives of simulator terms are
// the servers' outputs on (equation, variable) pairs.
#include "nonlinear/gensim/GenSimContext.h"
#include "nonlinear/gensim/GenSimManager.h"
#include "nonlinear/gensim/NonLinearityGenSim.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Kinds of inputs filled from the run rather than the solver.
constexpr int kInputPass = 19;
constexpr int kInputObjective = 20;
constexpr int kInputResidual = 21;
// These three kinds are tested only on inputs whose m_bFlag1 is set. A flagged input of any other
// kind is taken to be an activity.
constexpr int kInputUp = 1;
constexpr int kInputLo = 2;
constexpr int kInputDj = 3;

// Statuses read from m_nNumber2 of an output. EvaluateSimulation also writes the invalid one
// itself when a run fails.
constexpr int kStatusValid = 1;
constexpr int kStatusInvalid = 2;
constexpr int kStatusNoResult = 4;

// An output of exactly 1e30 means no value was supplied: the readers below pass over it without a
// warning, while other magnitudes of 1e20 or more are reported as too large.
constexpr double kNotSet = 1e30;
// Fills the place of a coefficient that has no usable output, so that the later entries keep their
// positions.
constexpr double kKeep = 1e35;
constexpr double kLimit = 1e20;

// The first two texts only label the cell in messages. Matching to equations and variables uses
// m_strText3 and m_strText4 instead.
CString Cell(const CSiOutputValue& output)
{
    return "row [" + output.m_strText1 + "] column [" + output.m_strText2 + "]";
}

CString InvalidStatus(const CSiOutputValue& output)
{
    return "Cannot update QUOR-SI Output sheet " + Cell(output) + ".  Invalid status.\n";
}

CString TooLarge(const CSiOutputValue& output)
{
    return "Cannot update QUOR-SI Output sheet " + Cell(output) + ".  Value exceeds 1.0e20.\n";
}

// The format must hold one string conversion followed by one double conversion, in that order.
// Text beyond 511 characters is cut off rather than overrunning the buffer.
CString Printf(const char* format, const char* text, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text, value);
    return CString(buffer);
}

} // namespace

// Returns false only when the server run ends with a result other than 1 or 4. True therefore does
// not mean that the servers ran: it is also returned when the activities could not be fetched and
// when no input changed.
bool GenSimManager::EvaluateSimulation(CQuorModelFile& model, int index)
{
    CQLAV_Vars& lists = model.m_nonlinearVars;
    CQlavOwningArray<CSiInputValue>& inputs = lists.SiInputs();
    const GenSimModelNames& names = m_pContext->ModelNames(index);
    const std::size_t count = static_cast<std::size_t>(inputs.GetSize());

    // The arrays start at zero, so without a control the bound and reduced cost inputs are set to
    // 0.
    std::vector<double> lower(static_cast<std::size_t>(names.siBounds.count), 0.0);
    std::vector<double> upper(lower.size(), 0.0);
    std::vector<double> reduced(static_cast<std::size_t>(names.siReducedCosts.count), 0.0);
    std::vector<double> activities(static_cast<std::size_t>(names.siActivities.count), 0.0);
    if (m_pControl != nullptr)
    {
        if (names.siBounds.count > 0)
            m_pControl->GetVariableBounds(names.siBounds.packed, names.siBounds.count, lower.data(), upper.data());
        if (names.siReducedCosts.count > 0)
            m_pControl->GetReducedCosts(names.siReducedCosts.packed, names.siReducedCosts.count, reduced.data());
    }
    if (names.siActivities.count > 0)
    {
        const bool fetched =
            m_pControl != nullptr &&
            m_pControl->GetVariableValues(names.siActivities.packed, names.siActivities.count, activities.data()) == 0;
        if (!fetched)
        {
            std::string text;
            if (m_pControl != nullptr)
                m_pControl->GetLastMessage(1, text);
            m_pContext->WriteSiWarning("Failed to retrieve Input Variables from the model: " + CString(text.c_str()) +
                                       "\n");
            // The offset moves on even though nothing was compared, because the next model's
            // inputs start after this model's slots in the cache. Without this step the next model
            // would be compared with the wrong values.
            m_siOffset += count;
            return true;
        }
    }

    // Each input takes its value from the run or from the solver's point.
    std::size_t bound = 0, dj = 0, activity = 0;
    // The packed name lists hold no input index, so values are handed out by position: the inputs
    // must stand in the same order as the names of their kind. The size tests leave an input at
    // its old value once its list is used up.
    for (std::size_t i = 0; i < count; ++i)
    {
        CSiInputValue& input = *inputs[static_cast<int>(i)];
        // Without the flag the value comes from the run, and no cursor moves. A kind that matches
        // none of the three tests keeps the value it has.
        if (!input.m_bFlag1)
        {
            if (input.m_nNumber1 == kInputObjective)
            {
                const double objective = m_pContext->ObjectiveValue();
                // An objective beyond 1e20 in size is passed as 0; for example 1e30 becomes 0,
                // while 250 is passed unchanged.
                input.m_dValue = std::fabs(objective) > kLimit ? 0.0 : objective;
            }
            else if (input.m_nNumber1 == kInputPass)
                input.m_dValue = m_pContext->PassCounter();
            else if (input.m_nNumber1 == kInputResidual)
                input.m_dValue = lists.Residual;
            continue;
        }
        switch (input.m_nNumber1)
        {
        // Lower and upper inputs share one cursor, since each takes one entry of the same bounds
        // list. Inputs of kinds Lo, Up, Lo read lower[0], upper[1] and lower[2]; separate cursors
        // would pair values with the wrong variables.
        case kInputLo:
            if (bound < lower.size())
                input.m_dValue = lower[bound++];
            break;
        case kInputUp:
            if (bound < upper.size())
                input.m_dValue = upper[bound++];
            break;
        case kInputDj:
            if (dj < reduced.size())
                input.m_dValue = reduced[dj++];
            break;
        default:
            if (activity < activities.size())
                input.m_dValue = activities[activity++];
            break;
        }
    }

    // The values sent to the servers are compared with those of their last
    // run, whatever the source of each (a bound or the objective counts as
    // much as an activity).
    bool changed = false;
    // The loop does not stop at the first difference, because each changed slot has to be
    // refreshed for the next comparison. With an empty cache nothing counts as changed and the
    // servers are not run from here.
    if (!m_siCache.empty())
        for (std::size_t i = 0; i < count; ++i)
        {
            // The cache is one flat array over the models. With an offset of 3, input 2 of this
            // model is slot 5, so the models must be evaluated in the same order on each pass.
            const std::size_t slot = m_siOffset + i;
            const double value = inputs[static_cast<int>(i)]->m_dValue;
            if (slot >= m_siCache.size())
                changed = true;
            else if (m_siCache[slot] != value)
            {
                m_siCache[slot] = value;
                changed = true;
            }
        }
    // This has to come before the early return, so that the offset advances by this model's inputs
    // whether or not the servers run.
    m_siOffset += count;
    if (!changed)
        return true;

    if (m_pContext->TraceLevel() >= 2)
        for (std::size_t i = 0; i < count; ++i)
            m_pContext->WriteSiWarning(Printf("  Tag: %s  Value: %g\n",
                                              inputs[static_cast<int>(i)]->m_strName.GetString(),
                                              inputs[static_cast<int>(i)]->m_dValue));
    ++m_nCalculations;
    const int result = m_pContext->RunSimulationServers(model);
    // Result 4 ends the step without reading any outputs, so the terms and coefficients keep their
    // earlier values.
    if (result == 4)
        return true;
    if (result != 1)
    {
        CQlavOwningArray<CSiOutputValue>& outputs = lists.SiOutputs();
        for (int k = 0; k < outputs.GetSize(); ++k)
        {
            // The mark stays on the outputs after the return. If UpdateSimulationDerivatives meets
            // it, it warns and leaves the derivative as it was.
            outputs[k]->m_nNumber2 = kStatusInvalid;
            m_pContext->WriteSiWarning(InvalidStatus(*outputs[k]));
        }
        return false;
    }
    ReadSimulationResults(model, index);
    return true;
}

// Flow values are fetched first because they decide which terms may be updated; term values and
// then matrix coefficients follow. Derivative outputs are skipped here and left to
// UpdateSimulationDerivatives.
void GenSimManager::ReadSimulationResults(CQuorModelFile& model, int index)
{
    CQLAV_Vars& lists = model.m_nonlinearVars;
    const GenSimModelNames& names = m_pContext->ModelNames(index);
    const bool traced = m_pContext->TraceLevel() >= 2;

    // The flows at the current point.
    CQlavOwningArray<CSiInputValue>& flows = lists.SiGeneratedInputs();
    if (names.siFlows.count > 0 && m_pControl != nullptr)
    {
        std::vector<double> values(static_cast<std::size_t>(names.siFlows.count), 0.0);
        m_pControl->GetVariableValues(names.siFlows.packed, names.siFlows.count, values.data());
        // Flows and packed names are matched by position, up to the shorter of the two.
        for (int k = 0; k < flows.GetSize() && k < names.siFlows.count; ++k)
            flows[k]->m_dValue = values[static_cast<std::size_t>(k)];
    }
    // The binary search needs the flows sorted by m_strName in the order of Compare. In any other
    // order an existing flow can be missed, and its term would then be updated despite a zero
    // flow.
    auto findFlow = [&flows](const CString& tag) -> const CSiInputValue*
    {
        const CSiInputValue* const* begin = flows.GetData();
        const CSiInputValue* const* end = begin + flows.GetSize();
        const auto at = std::lower_bound(
            begin, end, tag, [](const CSiInputValue* a, const CString& t) { return a->m_strName.Compare(t) < 0; });
        return at != end && (*at)->m_strName == tag ? *at : nullptr;
    };

    // Term values: outputs whose variable is their own equation.
    CQlavOwningArray<CSiOutputValue>& outputs = lists.SiOutputs();
    for (int k = 0; k < outputs.GetSize(); ++k)
    {
        const CSiOutputValue& output = *outputs[k];
        if (output.m_strText3.IsEmpty() || output.m_strText2.IsEmpty())
            continue;
        if (traced)
        {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "  Row: %s  Column: %s  Value: %g\n", output.m_strText1.GetString(),
                          output.m_strText2.GetString(), output.m_dValue);
            m_pContext->WriteSiWarning(CString(buffer));
        }
        // An output on (E, E) carries the value of the term in equation E, while one on (E, X)
        // carries its derivative by X.
        if (output.m_strText4 != output.m_strText3)
            continue;
        // Only a flow of exactly zero blocks the update, and the term then keeps its earlier
        // value. An output with no matching flow goes on to the update.
        if (const CSiInputValue* flow = findFlow(output.m_strText5); flow != nullptr && flow->m_dValue == 0.0)
        {
            m_pContext->WriteSiWarning("Do not update " + output.m_strText3 + " since the flow " + flow->m_strText2 +
                                       " is zero.\n");
            continue;
        }
        NonLinearityGenSim* term = FindTerm(output.m_strText3.str());
        if (term == nullptr)
            continue;
        const double value = output.m_dValue;
        // With no result the term keeps its value, unless that value is 1e20 or more in size; it
        // is then set to 0 so that an unusable number does not stay in the term.
        if (output.m_nNumber2 == kStatusNoResult)
        {
            if (std::fabs(term->GetValue()) >= kLimit)
                term->SetValue(0.0);
        }
        else if (output.m_nNumber2 == kStatusInvalid)
        {
            m_pContext->WriteSiWarning(InvalidStatus(output));
            term->SetValue(0.0);
        }
        else if (std::fabs(value) < kLimit)
            term->SetValue(-value * term->FrstNLConst());
        else if (value != kNotSet)
        {
            m_pContext->WriteSiWarning(TooLarge(output));
            term->SetValue(0.0);
        }
    }

    // Coefficients the servers own.
    CQlavOwningArray<CSiOutputValue>& coefficients = lists.SiLinearOutputs();
    if (coefficients.GetSize() == 0 || m_pControl == nullptr)
        return;
    std::vector<double> values;
    for (int k = 0; k < coefficients.GetSize(); ++k)
    {
        const CSiOutputValue& output = *coefficients[k];
        double value = kKeep;
        // Each output adds exactly one entry, even after a warning, because the values are matched
        // to the packed coefficient names by position.
        if (output.m_nNumber2 == kStatusValid)
        {
            if (std::fabs(output.m_dValue) < kLimit)
                value = output.m_dValue;
            else if (output.m_dValue != kNotSet)
                m_pContext->WriteSiWarning(TooLarge(output));
        }
        else if (output.m_nNumber2 != kStatusNoResult)
            m_pContext->WriteSiWarning(InvalidStatus(output));
        values.push_back(value);
    }
    // The count must not exceed either the names or the values, since the call is given bare
    // pointers.
    const int count = std::min(names.siCoefficients.count, static_cast<int>(values.size()));
    const int result = m_pControl->SetCoefficientValues(names.siCoefficients.packed, count, values.data());
    std::string text;
    // The message is read on success too: text that comes with result 0 lists sign changes, and
    // with any other result it explains the failure.
    m_pControl->GetLastMessage(1, text);
    if (result != 0)
        m_pContext->WriteSiWarning("Failed to update the Output Variables in the model: " + CString(text.c_str()) +
                                   "\n");
    else if (!text.empty())
        m_pContext->WriteSiWarning("The following Coefficients have a sign change:\n" + CString(text.c_str()) + "\n");
}

// Uses the outputs as the last server run left them and does not start a run, so it belongs after
// EvaluateSimulation for the same model.
void GenSimManager::UpdateSimulationDerivatives(CQuorModelFile& model)
{
    CQlavOwningArray<CSiOutputValue>& outputs = model.m_nonlinearVars.SiOutputs();
    for (auto& [key, server] : m_servers)
    {
        // Only simulator terms take their derivatives from the outputs; the
        // other sections set theirs while they evaluate.
        if (server->GetName() != "SI")
            continue;
        for (NonLinearityGenSim* term : server->List())
        {
            double* derivatives = term->AllocateDerivatives(term->NumberOfVariableTerms());
            const std::vector<CNonLinearityNonZero>& nonZeros = term->NonZeros();
            const CString equation(term->GetEquationName().c_str());
            // Derivative k belongs to nonzero k, so both share one index, and the second test
            // keeps it inside the allocated array.
            for (std::size_t k = 0; k < nonZeros.size() && static_cast<int>(k) < term->DerivativeCount(); ++k)
            {
                const CString variable(nonZeros[k].m_strVariable.c_str());
                const CSiOutputValue* found = nullptr;
                // A linear search that stops at the first match, so of two outputs for the same
                // pair the earlier one is used. It is repeated for each nonzero, so the cost grows
                // with nonzeros times outputs.
                for (int o = 0; o < outputs.GetSize() && found == nullptr; ++o)
                    if (outputs[o]->m_strText3 == equation && outputs[o]->m_strText4 == variable)
                        found = outputs[o];
                if (found == nullptr)
                {
                    m_pContext->WriteSiWarning("Cannot find QUOR-SI Output sheet row [" + equation + "] column [" +
                                               variable + "].\n");
                    continue;
                }
                // Only a valid output below 1e20 in size replaces the derivative, with its sign
                // reversed: 3 is stored as -3. With no result the entry is kept unless it is
                // itself 1e20 or more, when it becomes 0. In the other cases it stays unchanged.
                if (found->m_nNumber2 == kStatusNoResult)
                {
                    if (std::fabs(derivatives[k]) >= kLimit)
                        derivatives[k] = 0.0;
                }
                else if (found->m_nNumber2 == kStatusValid)
                {
                    if (std::fabs(found->m_dValue) < kLimit)
                        derivatives[k] = -found->m_dValue;
                    else if (found->m_dValue != kNotSet)
                        m_pContext->WriteSiWarning(TooLarge(*found));
                }
                else
                    m_pContext->WriteSiWarning(InvalidStatus(*found));
            }
        }
    }
}
