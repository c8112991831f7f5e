// The sections of one model's evaluation: curves (every evaluation), blend
// correlations, user equations and external-model equations (each only when
// its inputs changed by at least 1e-8 since its last calculation).
#include "nonlinear/gensim/GenSimManager.h"
#include "resources/StringIds.h"

#include "nonlinear/gensim/GenSimContext.h"
#include "nonlinear/gensim/NonLinearityGenSim.h"
#include "nonlinear/gensim/PackedNames.h"

#include "appcore/BlendCorrelations.h"
#include "model/Curve.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/Dorf.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <set>

namespace
{

// The text is cut at 1023 characters rather than running past the buffer, so longer traces have to
// be put together from several calls.
std::string Format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "\n->  Equation: ..." with the inputs, the value and the derivatives.
std::string EquationTrace(const CString& row, const std::vector<CString>& names, const std::vector<double>& inputs,
                          double y, const std::vector<double>& derivatives)
{
    // The inputs and derivatives are read by the position of the names without a check, so both
    // need at least as many entries as there are names.
    std::string text = Format("\n->  Equation: %s\n", row.GetString());
    for (std::size_t k = 0; k < names.size(); ++k)
        text += Format("  %s = %g", names[k].GetString(), inputs[k]);
    text += "\n" + Format("  %s = %g\n", row.GetString(), y);
    for (std::size_t k = 0; k < names.size(); ++k)
        text += Format("  PD(%s) = %g", names[k].GetString(), derivatives[k]);
    return text + "\n";
}

// Stores y and the derivatives of the inputs into the term.
void StoreTerm(NonLinearityGenSim& term, double y, const std::vector<double>& derivatives)
{
    GenSimManager::Store(term, y);
    double* d = term.AllocateDerivatives(static_cast<int>(derivatives.size()));
    // The shorter of the two lengths limits the copy, so neither the vector nor the term's array
    // is overrun.
    const std::size_t n = std::min(derivatives.size(), static_cast<std::size_t>(term.DerivativeCount()));
    std::copy(derivatives.begin(), derivatives.begin() + static_cast<std::ptrdiff_t>(n), d);
}

template <class T>
T* FindRecord(CQlavOwningArray<CObject>& items, const CString& row)
{
    // The lists are sorted by row name; a list that is not is searched through.
    int lo = 0, hi = items.GetSize() - 1;
    // The search halves the closed range lo to hi. An empty list starts with hi at -1 and goes
    // straight past both loops to null.
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        auto* r = dynamic_cast<T*>(items[mid]);
        // An element of another type has no name to compare, so halving stops here and the plain
        // scan below takes over.
        if (r == nullptr)
            break;
        const int c = r->m_strName.Compare(row);
        if (c == 0)
            return r;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A name that is not in the list costs a full scan after the halving, which makes a miss the
    // dearest case. The user-equation section looks its records up once and keeps the result.
    for (int i = 0; i < items.GetSize(); ++i)
        if (auto* r = dynamic_cast<T*>(items[i]); r != nullptr && r->m_strName == row)
            return r;
    return nullptr;
}

} // namespace

// Fetched values, stored terms and the loops share one curve-major layout: curve i in period p
// stands at i × periods + p, so with 3 periods curve 2 in period 1 is entry 7. There is no input
// cache to consult, and a failed fetch leaves every term as it was.
void GenSimManager::EvaluateCurves(CQuorModelFile& model, int index, const CString& plant)
{
    CQlavOwningArray<CObject>& curves = model.m_nonlinearVars.Items(CQLAV_Vars::ItemCurve);
    const int periods = std::max(1, m_pContext->PeriodCount(index));
    // This is the buffer shared with the user equations, so the values hold only until the next
    // section fetches into it.
    std::vector<double>& x = m_fetched;
    if (!Fetch(m_pContext->ModelNames(index).curves, x))
        return;
    if (m_curveSections.size() <= static_cast<std::size_t>(index))
        m_curveSections.resize(static_cast<std::size_t>(index) + 1);
    CurveSection& section = m_curveSections[static_cast<std::size_t>(index)];
    // The stored terms are reused only for the same curve objects and the same number of periods.
    // Going from 3 to 4 periods shows up in the length of the term list although the curves are
    // unchanged.
    bool same = section.built && section.curves.size() == static_cast<std::size_t>(curves.GetSize()) &&
                section.terms.size() == section.curves.size() * static_cast<std::size_t>(periods);
    for (int i = 0; same && i < curves.GetSize(); ++i)
        same = section.curves[static_cast<std::size_t>(i)] == curves[i];
    if (!same)
    {
        // Each curve's term per period, found by its equation's name once.
        section = CurveSection();
        section.built = true;
        for (int i = 0; i < curves.GetSize(); ++i)
        {
            section.curves.push_back(curves[i]);
            auto* curve = dynamic_cast<CCurve*>(curves[i]);
            for (int p = 0; p < periods; ++p)
            {
                NonLinearityGenSim* term = nullptr;
                if (curve != nullptr)
                {
                    // The name is put together as equation, period name, plant code, in that
                    // order, and has to equal the term's equation name exactly: "CRV", "1" and "A"
                    // look for "CRV1A".
                    CString equation = curve->m_strEquation;
                    if (model.IsPeriodic())
                        equation += m_pContext->PeriodName(index, p);
                    equation += plant;
                    term = FindTerm(equation.str());
                }
                // A null is stored as well, for a missing term or an element that is no curve.
                // Leaving it out would shift each later entry onto the wrong curve.
                section.terms.push_back(term);
            }
        }
    }
    for (int i = 0; i < curves.GetSize(); ++i)
    {
        auto* curve = dynamic_cast<CCurve*>(curves[i]);
        if (curve == nullptr)
            continue;
        // Starting at 0 limits the warnings to changes of state within one pass: states 1, 1, 0, 1
        // over four periods write two messages when warnings are on, one for the first period and
        // one for the last.
        curve->m_nState = 0;
        for (int p = 0; p < periods; ++p)
        {
            const std::size_t at =
                static_cast<std::size_t>(i) * static_cast<std::size_t>(periods) + static_cast<std::size_t>(p);
            // A name list shorter than curves × periods ends this curve's periods here instead of
            // reading past the values.
            if (at >= x.size())
                break;
            double y = 0, slope = 0;
            const int state = curve->Interpolate(x[at], y, slope);
            if (state != curve->m_nState)
            {
                curve->m_nState = state;
                if (state != 0 && m_pContext->CurveWarnings())
                {
                    CString text;
                    AfxFormatString2(text,
                                     state == 1   ? IDS_CURVE_LEFT_END
                                     : state == 2 ? IDS_CURVE_RIGHT_END
                                                  : IDS_CURVE_PROBLEM,
                                     curve->m_strRowName, curve->m_strColumnName);
                    m_pContext->WriteRunMessage(text, 0);
                }
            }
            if (NonLinearityGenSim* term = section.terms[at])
            {
                Store(*term, y);
                // A curve has one argument, so its slope is the term's single derivative.
                term->AllocateDerivatives(1)[0] = slope;
            }
        }
    }
}

// Each entry takes two library calls: the set-up names the input and output codes, and the
// calculation gets the fetched values arranged by those codes. The result goes to the term whose
// equation has the entry's name. The fetched values are a local vector because outputs are written
// back into it during the loop.
void GenSimManager::EvaluateDorf(CQuorModelFile& model, int index, const CString& plantCode)
{
    CQlavOwningArray<CObject>& entries = model.m_nonlinearVars.Items(CQLAV_Vars::ItemDorf);
    const GenSimNameList& names = m_pContext->ModelNames(index).dorf;
    std::vector<double> fetched;
    if (!Fetch(names, fetched))
        return;
    if (!Changed(m_dorfCache, m_dorfOffset, fetched))
        return;
    std::ostream* trace = m_pContext->DorfTrace();
    if (trace != nullptr)
        *trace << Format("\n-> Iteration: %d\n", m_pContext->PassCounter());
    // The library gets one character for the plant: the first of the code, or a blank when the run
    // has a single model.
    const CString plant = plantCode.IsEmpty() ? CString(" ") : plantCode.Left(1);
    IBlendCorrelations& library = m_pContext->BlendCorrelations();
    std::set<std::string> traced;
    for (int e = 0; e < entries.GetSize(); ++e)
    {
        auto* entry = dynamic_cast<CDorf*>(entries[e]);
        if (entry == nullptr || entry->m_OutputPositions.empty())
            continue;
        const std::string name = entry->m_strName.str();
        // The key is the name from character 4 on plus the correlation number, so entries that
        // differ only in their first four characters share one trace block: "XSPGABC" and
        // "XRVPABC" under correlation 5 both give "ABC5", and only the first is written.
        const bool tracing =
            trace != nullptr &&
            traced.insert(name.substr(std::min<std::size_t>(4, name.size())) + std::to_string(entry->m_nCorrelation))
                .second;
        // The entry's name is read by position: characters 1-3 are the output code, 4-6 the
        // stream, and the rest the period or plant. "XSPGABC1" gives output "SPG", stream "ABC"
        // and rest "1".
        const CString stream = entry->m_strName.Mid(4, 3);
        CString outputs, inputs;
        int outputCount = 0, inputCount = 0, handle = 0, width = 3;
        int flags[100] = {};
        const int setUp = library.SetUpCalc(entry->m_nCorrelation, stream, plant, outputs, outputCount, inputs,
                                            inputCount, handle, flags, width);
        // The counts come from the library and index arrays of 100 entries below, so they are held
        // to 0-100 before use.
        inputCount = std::clamp(inputCount, 0, 100);
        outputCount = std::clamp(outputCount, 0, 100);
        std::string text;
        if (tracing)
        {
            text = name.size() <= 7
                       ? Format("--> Stream: %s \n", stream.GetString())
                       : Format("--> Stream: %s  Period/Plant: %s\n", stream.GetString(), name.substr(7).c_str());
            if (setUp == 0)
            {
                std::string distinct;
                std::set<std::string> seen;
                for (int k = 0; k < inputCount; ++k)
                {
                    const std::string code = GetPackedName(inputs, k, width).str();
                    if (seen.insert(code).second)
                        distinct += code;
                }
                text += Format("    nOut: %d Out: %s  - nIn: %d In: %s\n", outputCount, outputs.GetString(), inputCount,
                               distinct.c_str());
            }
            else
                text += Format("    Error: %d\n", setUp);
        }
        std::vector<double> inputValues(100, 0.0), outputValues(100, 0.0), matrix(2000, 0.0);
        for (int k = 0; k < inputCount; ++k)
        {
            // An input without a position gets the length of the list, which fails the range test
            // below just as a negative position does once cast to an unsigned type. Both end up as
            // 1e30.
            const std::size_t at = k < static_cast<int>(entry->m_InputPositions.size())
                                       ? static_cast<std::size_t>(entry->m_InputPositions[static_cast<std::size_t>(k)])
                                       : fetched.size();
            double v = at < fetched.size() ? fetched[at] : 1e30;
            // A fetched 99999 is handed over as 1e30, the same value an input without a position
            // gets, so the library sees a single marker for both.
            if (v == 99999.0)
                v = 1e30;
            SetPackedValues(GetPackedName(inputs, k, width), inputs, v, inputValues.data(), width);
        }
        // The calculation gets character 7 of the entry's own name, or a blank for a name of up to
        // seven characters, whereas the set-up got the run's plant code.
        const CString plant2 = name.size() > 7 ? entry->m_strName.Mid(7, 1) : CString(" ");
        const int calc = library.DoCalc(entry->m_nCorrelation, handle, plant2, stream, inputValues.data(),
                                        outputValues.data(), matrix.data());
        ++m_nCalculations;
        // The first flag tells how the derivatives are laid out. The 0 that
        // CBlendCorrelationLibrary sets selects the matrix; a positive value or -888 selects the
        // form that has to be extracted output by output.
        const bool matrixForm = flags[0] <= 0 && flags[0] != -888;
        const CString output = entry->m_strName.Mid(1, 3);
        const std::size_t outputAt = static_cast<std::size_t>(entry->m_OutputPositions[0]);
        // The solver's present value of the output quality is kept as the fallback for a
        // calculation that fails.
        const double current = outputAt < fetched.size() ? fetched[outputAt] : 0.0;
        // The distinct inputs, in first-seen order.
        std::vector<CString> distinct;
        // A code that the packed list repeats is taken once: "SPGRVPSPG" at width 3 gives SPG and
        // RVP.
        for (int k = 0; k < inputCount; ++k)
        {
            const CString code = GetPackedName(inputs, k, width);
            if (std::find(distinct.begin(), distinct.end(), code) == distinct.end())
                distinct.push_back(code);
        }
        if (tracing && setUp == 0)
        {
            text += "    Out:";
            for (int j = 0; j < outputCount; ++j)
                text += Format("  %g", outputValues[static_cast<std::size_t>(j)]);
            text += "\n    In:";
            for (std::size_t k = 0; k < distinct.size(); ++k)
                text += Format("  %g", inputValues[k]);
            text += "\n";
            for (int j = 0; j < outputCount; ++j)
            {
                const CString out = GetPackedName(outputs, j, width);
                text += Format("     %s : ", out.GetString());
                std::vector<double> vector(100, 0.0);
                if (!matrixForm)
                    ExtractOutputDerivatives(inputs, out, outputs, matrix.data(), flags, vector.data(), width);
                for (std::size_t k = 0; k < distinct.size(); ++k)
                    text += Format("  %g", matrixForm ? LookupPackedMatrixValue(outputCount, distinct[k], inputs, out,
                                                                                outputs, matrix.data(), -1, width)
                                                      : vector[k]);
                text += "\n";
            }
            if (calc != 0)
                text += Format("    Error: %d  VALUE: %g for %s <====\n", calc, current, output.GetString());
        }
        if (tracing)
            *trace << text;
        // After a failed calculation the term takes the quality's present value, and its
        // derivatives stay at zero below, so it acts as a constant. The cap also holds for that
        // fallback: 1e30 is stored as 1e20.
        double y = calc == 0 ? LookupPackedValue(output, outputs, outputValues.data(), width) : current;
        y = std::min(y, 1e20);
        // Later entries that read this quality as an input see the new value in the same pass, so
        // the order of the entries matters. A failed calculation writes nothing back.
        if (calc == 0 && entry->m_OutputPositions[0] >= 0 && outputAt < fetched.size())
            fetched[outputAt] = y;
        // The term is looked up only after the write-back, so an entry without a term still feeds
        // the entries behind it.
        NonLinearityGenSim* term = FindTerm(name);
        if (term == nullptr)
            continue;
        Store(*term, y);
        const int n = term->NumberOfVariableTerms();
        double* d = term->AllocateDerivatives(n);
        const int count = std::min(n, term->DerivativeCount());
        // Clearing first means that a failed calculation, or a slot that no input fills, reads as
        // no dependence instead of showing the derivatives of an earlier point.
        std::fill(d, d + count, 0.0);
        if (calc != 0)
            continue;
        if (matrixForm)
        {
            // The number of variables tells two term layouts apart. With 4 inputs, a term of 6
            // variables has 1 in slot 0, zero in slot 1 and the inputs from slot 2 on, repeated
            // codes included. Any other number means one slot per distinct input, starting at slot
            // 0.
            const bool withVariable = n == inputCount + 2;
            if (withVariable)
            {
                d[0] = 1.0;
                for (int k = 2; k < count; ++k)
                    d[k] = LookupPackedMatrixValue(outputCount, GetPackedName(inputs, k - 2, width), inputs, output,
                                                   outputs, matrix.data(), k - 2, width);
            }
            else
            {
                // The term's non-zeros are its distinct inputs, in first-seen order.
                for (int k = 0; k < count && k < static_cast<int>(distinct.size()); ++k)
                    d[k] = LookupPackedMatrixValue(outputCount, distinct[static_cast<std::size_t>(k)], inputs, output,
                                                   outputs, matrix.data(), -1, width);
            }
        }
        else
        {
            std::vector<double> vector(100, 0.0);
            // The extracted derivatives go to the term in the order they come. The scratch vector
            // has 100 entries, so a longer term keeps zeros behind them.
            ExtractOutputDerivatives(inputs, output, outputs, matrix.data(), flags, vector.data(), width);
            std::copy(vector.begin(), vector.begin() + std::min(count, 100), d);
        }
    }
}

// Answers the stored section of the model, or builds it when the records or their equations are no
// longer the same. The reference points into m_userSections, so it holds only until that vector
// grows or is cleared.
GenSimManager::UserSection& GenSimManager::UserSectionOf(CQuorModelFile& model, int index)
{
    if (m_userSections.size() <= static_cast<std::size_t>(index))
        m_userSections.resize(static_cast<std::size_t>(index) + 1);
    UserSection& section = m_userSections[static_cast<std::size_t>(index)];
    CQlavOwningArray<CObject>& records = model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    if (SameUserRecords(model, section))
        return section;
    // The terms' records and the placement of their variables, looked up by
    // name once rather than at every evaluation.
    section = UserSection();
    section.built = true;
    for (int i = 0; i < records.GetSize(); ++i)
        section.records.push_back(records[i]);
    for (auto& [key, server] : m_servers)
    {
        // User equations can sit in a server named "NLEQ" or in the blank one that takes names
        // without a colon. The blank one may mix kinds, so a term without a user-equation record
        // is passed over.
        if (server->GetName() != "NLEQ" && server->GetName() != " ")
            continue;
        for (NonLinearityGenSim* term : server->List())
        {
            CUsrEqn* record = FindRecord<CUsrEqn>(records, CString(term->GetEquationName().c_str()));
            if (record == nullptr)
                continue;
            UserTerm ut;
            ut.term = term;
            ut.record = record;
            ut.equation = record->m_pEquation;
            ut.inputIndexes = record->m_inputIndexes;
            ut.run = CUserEquationRun(ut.equation);
            if (ut.equation != nullptr)
            {
                const int bound = static_cast<int>(ut.equation->m_variables.GetSize());
                for (int v = 0; v < bound; ++v)
                {
                    const CString& name = ut.equation->m_variables[v]->m_strName;
                    // Each variable of the equation is matched to the first record name equal to
                    // its own. Variables B, A, C against record names A, B give places 1, 0, -1;
                    // the variable at -1 is evaluated at 0 and its derivative is dropped.
                    int place = -1;
                    for (int k = 0; k < record->m_VariableNames.GetSize(); ++k)
                        if (record->m_VariableNames[k] == name)
                        {
                            place = k;
                            break;
                        }
                    ut.place.push_back(place);
                }
            }
            section.terms.push_back(std::move(ut));
        }
    }
    return section;
}

bool GenSimManager::SameUserRecords(CQuorModelFile& model, const UserSection& section) const
{
    CQlavOwningArray<CObject>& records = model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    // The lengths have to agree before the comparison below, which runs over the stored records
    // and trusts the model's array to be as long. Pointers are compared, not contents.
    if (!section.built || section.records.size() != static_cast<std::size_t>(records.GetSize()))
        return false;
    if (!section.records.empty() && !std::equal(section.records.begin(), section.records.end(), records.GetData()))
        return false;
    // The records are the same objects; an equation relinked to them makes
    // the section anew, as do bound variables added or removed. (The driver sizes the caches, which forgets the
    // sections, whenever it rebuilds the lists or their input places.)
    for (const UserTerm& ut : section.terms)
        if (ut.record->m_pEquation != ut.equation ||
            (ut.equation != nullptr && static_cast<std::size_t>(ut.equation->m_variables.GetSize()) != ut.place.size()))
            return false;
    return true;
}

// Values pass through two mappings on the way in and one on the way back. With fetched values 5,
// 7, 9, input indexes 2, 0 and places 1, 0, the record's inputs are 9, 5 and the equation receives
// 5, 9; a gradient g0, g1 comes back as g1, g0. m_inputs and m_derivatives keep these results only
// until the next call.
bool GenSimManager::RunUserTerm(UserTerm& ut, const std::vector<double>& fetched, UserRun run, double& y)
{
    // The record's inputs follow its variable names; the equation takes its
    // bound variables in their own order.
    const std::size_t n = static_cast<std::size_t>(ut.record->m_VariableNames.GetSize());
    m_inputs.assign(n, 0.0);
    for (std::size_t k = 0; k < n && k < ut.inputIndexes.size(); ++k)
    {
        // An index outside the fetched values, negative ones included after the cast, gives the
        // input 0.
        const std::size_t at = static_cast<std::size_t>(ut.inputIndexes[k]);
        m_inputs[k] = at < fetched.size() ? fetched[at] : 0.0;
    }
    const std::size_t bound = ut.place.size();
    m_x.assign(bound, 0.0);
    m_g.assign(bound, 0.0);
    for (std::size_t v = 0; v < bound; ++v)
        if (ut.place[v] >= 0)
            m_x[v] = m_inputs[static_cast<std::size_t>(ut.place[v])];
    int code = 0;
    switch (run)
    {
    // This run leaves the gradient at zero and sets only y, which is what makes it cheap enough
    // for trial points.
    case UserRun::Value: code = ut.run.Value(m_x.data(), y); break;
    case UserRun::ValueAndDerivatives: code = ut.equation->EvaluateWithGradient(m_x.data(), y, m_g.data()); break;
    case UserRun::Derivatives: code = ut.run.Differences(m_x.data(), y, m_g.data()); break;
    }
    ++m_nCalculations;
    // A value that is infinite or not a number counts as a failure even when the code is 0, so it
    // is never stored in a term from here.
    if (code != 0 || !std::isfinite(y))
        return false;
    if (run != UserRun::Value)
    {
        // The result has one entry per input of the record; an input that no variable of the
        // equation takes keeps derivative 0.
        m_derivatives.assign(n, 0.0);
        for (std::size_t v = 0; v < bound; ++v)
            if (ut.place[v] >= 0)
                m_derivatives[static_cast<std::size_t>(ut.place[v])] = m_g[v];
    }
    return true;
}

// The section is in one of two states afterwards. Without a trace only values are stored and the
// derivatives are marked as due; with a trace both are stored and nothing is due. Several value
// passes in a row leave only the last inputs for UpdateUserDerivatives to work at. Unchanged
// inputs return early, so a mark still due stays set.
void GenSimManager::EvaluateUserEquations(CQuorModelFile& model, int index)
{
    std::vector<double>& fetched = m_fetched;
    if (!Fetch(m_pContext->ModelNames(index).userEquations, fetched))
        return;
    if (!Changed(m_userCache, m_userOffset, fetched))
        return;
    std::ostream* trace = m_pContext->EquationTrace();
    if (trace != nullptr)
        *trace << "\n   User Defined Nonlinear Equations:\n"
               << Format("\n-> Iteration: %d\n", m_pContext->PassCounter());
    UserSection& section = UserSectionOf(model, index);
    // The trace shows each equation's derivatives at its values, so a traced
    // evaluation computes both here.
    const bool withDerivatives = trace != nullptr;
    for (UserTerm& ut : section.terms)
    {
        // Cleared before either way of failing, or the later derivative step would pair a value
        // from an earlier point with the new inputs.
        ut.evaluated = false;
        if (ut.equation == nullptr)
        {
            if (trace != nullptr)
                *trace << Format("\n->  ERROR: Cannot find equation %s\n", ut.record->m_strEquation.GetString());
            continue;
        }
        double y = 1e30;
        // On failure the term keeps the value and derivatives it had, and the loop goes on with
        // the other equations.
        if (!RunUserTerm(ut, fetched, withDerivatives ? UserRun::ValueAndDerivatives : UserRun::Value, y))
        {
            if (trace != nullptr)
                *trace << Format("\n->  ERROR: Cannot evaluate equation %s\n", ut.record->m_strEquation.GetString());
            continue;
        }
        ut.value = y;
        ut.evaluated = true;
        if (!withDerivatives)
        {
            Store(*ut.term, y);
            continue;
        }
        std::vector<CString> names;
        for (int k = 0; k < ut.record->m_VariableNames.GetSize(); ++k)
            names.push_back(ut.record->m_VariableNames[k]);
        *trace << EquationTrace(ut.record->m_strName, names, m_inputs, y, m_derivatives);
        StoreTerm(*ut.term, y, m_derivatives);
    }
    // The inputs are handed over without a copy, and only after the loop, since each run reads
    // them. m_fetched gets the previous inputs in return, which the next fetch overwrites.
    std::swap(section.inputs, fetched);
    section.derivativesDue = !withDerivatives;
}

void GenSimManager::UpdateUserDerivatives(CQuorModelFile& model, int index)
{
    // No section exists until a model's user equations have been evaluated, nor after the sections
    // were dropped; there is then no point to take differences at.
    if (static_cast<std::size_t>(index) >= m_userSections.size())
        return;
    UserSection& section = m_userSections[static_cast<std::size_t>(index)];
    // When records or equations were replaced since the value pass, the stored places no longer
    // fit them, so nothing is computed and the term keeps its derivatives. The next evaluation
    // with changed inputs builds the section anew.
    if (!section.derivativesDue || !SameUserRecords(model, section))
        return;
    // Cleared once per value pass, so a second call at the same point does not repeat the
    // differences.
    section.derivativesDue = false;
    for (UserTerm& ut : section.terms)
    {
        // A term that did not evaluate keeps its value and derivatives.
        double y = ut.value;
        // The section's own inputs are used, not m_fetched, which the curves of this or another
        // model may have overwritten by now. The stored value is handed in as the base of the
        // differences.
        if (ut.evaluated && RunUserTerm(ut, section.inputs, UserRun::Derivatives, y))
            StoreTerm(*ut.term, y, m_derivatives);
    }
}

// Calls the engine once per period on equal slices of the fetched values, gathers the results into
// two flat arrays and then hands them out to the terms. The terms are written only after all
// periods have succeeded, so a failure never leaves them half updated.
void GenSimManager::EvaluateExternalEquations(CQuorModelFile& model, int index)
{
    CQlavOwningArray<CObject>& records = model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn);
    const GenSimModelNames& names = m_pContext->ModelNames(index);
    std::vector<double> fetched;
    if (!Fetch(names.externalEquations, fetched))
        return;
    if (!Changed(m_externalCache, m_externalOffset, fetched))
        return;
    std::ostream* trace = m_pContext->EquationTrace();
    if (trace != nullptr)
        *trace << "\n   Zeqa Defined Nonlinear Equations:\n"
               << Format("\n-> Iteration: %d\n", m_pContext->PassCounter());
    // At least one period, because the divisions below would otherwise divide by zero.
    const int periods = std::max(1, model.m_nonlinearVars.Periods);
    // The lists hold equal blocks, one per period: 12 names over 3 periods are 4 each, and period
    // 1 reads fetched values 4 to 7. The totals have to be multiples of the number of periods,
    // since integer division drops a remainder.
    const int variablesPer = names.externalEquations.count / periods;
    const int outputsPer = names.externalOutputs / periods;
    const int derivativesPer = names.externalDerivatives / periods;
    std::vector<double> outputs(static_cast<std::size_t>(std::max(0, names.externalOutputs)), 0.0);
    std::vector<double> derivatives(static_cast<std::size_t>(std::max(0, names.externalDerivatives)), 0.0);
    IExternalModels* engine = m_pContext->ExternalModels();
    // A missing engine counts as a failure: the loop is skipped and the message below is written.
    bool ok = engine != nullptr;
    for (int p = 0; p < periods && engine != nullptr; ++p)
    {
        // Every period is evaluated, also after one failed.
        std::vector<double> slice(fetched.begin() + p * variablesPer, fetched.begin() + (p + 1) * variablesPer);
        std::vector<double> out(static_cast<std::size_t>(outputsPer), 0.0),
            der(static_cast<std::size_t>(derivativesPer), 0.0);
        const BOOL done =
            engine->EvaluateForSolver(slice.data(), variablesPer, out.data(), outputsPer, der.data(), derivativesPer);
        ++m_nCalculations;
        ok = ok && done != FALSE;
        // A period's block goes back at its own offset: with 5 outputs per period, period 2 fills
        // entries 10 to 14.
        std::copy(out.begin(), out.end(), outputs.begin() + p * outputsPer);
        std::copy(der.begin(), der.end(), derivatives.begin() + p * derivativesPer);
    }
    if (!ok)
    {
        const CString text = LoadResourceString(IDS_ZEQA_UPDATE_FAILED);
        if (trace != nullptr)
            *trace << text.str();
        m_pContext->WriteRunMessage(text, 0);
        // A failed calculation leaves the cache open for the next one.
        std::fill(m_externalCache.begin(), m_externalCache.end(), 1e30);
        // The 1e30 put into the cache differs from an ordinary input by far more than 1e-8, so the
        // next pass calculates again even at the same point. The cache is shared, so this holds
        // for the other models of the run too. The terms keep their earlier values.
        return;
    }
    // The engine is not null here, as a missing one has already returned. The answer decides
    // whether a record's positions count over all periods or within one period.
    const bool mapped = engine->GetInputOutputMap() != FALSE;
    for (auto& [key, server] : m_servers)
    {
        if (server->GetName() != "ZEQA" && server->GetName() != " ")
            continue;
        for (NonLinearityGenSim* term : server->List())
        {
            CZeqaEqn* record = FindRecord<CZeqaEqn>(records, CString(term->GetEquationName().c_str()));
            if (record == nullptr)
                continue;
            const int n = static_cast<int>(record->m_ColumnNames.GetSize());
            std::size_t outputAt = 0;
            std::vector<std::size_t> derivativeAt(static_cast<std::size_t>(n));
            if (mapped)
            {
                // With a map the record's positions are used as they stand, without a period
                // offset. The end index is one past the last derivative: for 3 columns and end
                // index 10 the entries are 7, 8 and 9.
                outputAt = static_cast<std::size_t>(record->m_nIndex);
                for (int k = 0; k < n; ++k)
                    derivativeAt[static_cast<std::size_t>(k)] = static_cast<std::size_t>(record->m_nEndIndex - n + k);
            }
            else
            {
                CUserDefinedEquation* equation = record->m_pEquation;
                if (equation == nullptr)
                {
                    if (trace != nullptr)
                        *trace << Format("\n->  ERROR: Cannot find equation %s\n", record->m_strEquation.GetString());
                    continue;
                }
                // A suppressed equation leaves its term with the value and derivatives it had;
                // only the trace mentions it.
                if (equation->IsSuppressed(false))
                {
                    if (trace != nullptr)
                        *trace << Format("\n->  WARNING: The equation %s is suppressed\n",
                                         record->m_strEquation.GetString());
                    continue;
                }
                // The defined equation's output number counts from 1; its
                // derivative entries stand where the engine put them, or
                // (not known) are the last n before its end index.
                outputAt = static_cast<std::size_t>(equation->m_nIndex - 1 + record->m_nPeriod * outputsPer);
                // The engine's own places are taken only when there is one for each column; a list
                // of any other length falls back to the end index.
                const bool placed = record->m_derivativeIndexes.size() == static_cast<std::size_t>(n);
                for (int k = 0; k < n; ++k)
                {
                    const int at =
                        placed ? record->m_derivativeIndexes[static_cast<std::size_t>(k)] : record->m_nEndIndex - n + k;
                    // The place counts within one period, so the period's block is added: place 7
                    // in period 2 with 12 derivatives per period is entry 31.
                    derivativeAt[static_cast<std::size_t>(k)] =
                        static_cast<std::size_t>(at + record->m_nPeriod * derivativesPer);
                }
            }
            // A negative position becomes a very large number in the cast, so this one test stops
            // both ends of the range.
            if (outputAt >= outputs.size())
                continue;
            const double y = outputs[outputAt];
            std::vector<double> d(static_cast<std::size_t>(n), 0.0), inputs(static_cast<std::size_t>(n), 0.0);
            std::vector<CString> inputNames(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k)
            {
                const std::size_t kk = static_cast<std::size_t>(k);
                // A derivative whose position lies outside the array stays 0, and the rest of the
                // term is still stored.
                if (derivativeAt[kk] < derivatives.size())
                    d[kk] = derivatives[derivativeAt[kk]];
                // The inputs and their names serve the trace alone; the term receives only the
                // value and the derivatives.
                const std::size_t at = kk < record->m_inputIndexes.size()
                                           ? static_cast<std::size_t>(record->m_inputIndexes[kk])
                                           : fetched.size();
                inputs[kk] = at < fetched.size() ? fetched[at] : 0.0;
                // A record with fewer variable names than columns shows the column name for the
                // remaining inputs.
                inputNames[kk] =
                    k < record->m_VariableNames.GetSize() ? record->m_VariableNames[k] : record->m_ColumnNames[k];
            }
            if (trace != nullptr)
                *trace << EquationTrace(record->m_strName, inputNames, inputs, y, d);
            StoreTerm(*term, y, d);
        }
    }
}
