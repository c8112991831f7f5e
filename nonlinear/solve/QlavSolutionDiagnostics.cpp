/*
 * Turns the columns of a finished nonlinear solve into run-log lines and into a workbook of pool
 * qualities. Both CQlav methods take their own SolvedColumns snapshot from the solver and hand it
 * to plain functions that know nothing of the solver. For the log, DiagnosticsWalk makes three
 * passes over name lists and finds the pool behind a quality through a PoolColumnIndex per model
 * tag. For the workbook, the guess names are split by model, reordered and paired with solved
 * values. WriteSolutionDiagnostics reads m_nSolveStatus, so the status of the solve must be
 * recorded before it is called.
 */
#include "nonlinear/solve/QlavSolutionDiagnostics.h"

#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "formats/TableFilTable.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "lib/slp/QLAV_Control.h"
#include "resources/StringTable.h"
#include "results/ResultsContext.h"
#include "results/builders/Pguess.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace
{

// A null list counts as an empty one, so a caller may leave out a list it does not have.
std::vector<CString> Names(const CStringList* list)
{
    std::vector<CString> names;
    if (list == nullptr)
        return names;
    for (POSITION p = list->GetHeadPosition(); p != nullptr;)
        names.push_back(list->GetNext(p));
    return names;
}

CString Trimmed(CString s)
{
    s.TrimRight();
    return s;
}

// The pool columns of one model's recursed qualities: "Q" + the last six
// characters of a POOLCOLT row (+ the period's code, + the model's tag)
// to the column that collects that pool.
class PoolColumnIndex
{
public:
    PoolColumnIndex(const SolutionDiagnosticsInput& input, const CString& tag) : m_input(input), m_tag(tag) {}

    // The table is read at the first lookup, so a tag that is never asked for costs no file
    // access. The name must be complete, with the period's code and the model's tag, and without
    // trailing blanks.
    int Find(const CString& name)
    {
        if (!m_built)
            Build();
        const auto it = m_index.find(name.str());
        return it != m_index.end() ? it->second : -1;
    }

private:
    void Build()
    {
        // Set before the read, so a model without a readable table is tried once; later lookups
        // then find an empty index and return -1.
        m_built = true;
        CTableFilTable table;
        if (!m_input.readPoolColumns || !m_input.readPoolColumns(m_tag, table))
            return;
        const SolvedColumns& columns = *m_input.columns;
        std::vector<CString> codes = m_input.periodCodes;
        // Without periods a single empty code keeps the inner loop running once, with nothing
        // added to the names.
        if (codes.empty())
            codes.emplace_back();
        for (int r = 0; r < table.GetRowCount() && r < table.m_arrRowTexts.GetSize(); ++r)
        {
            const CString row = table.m_arrRowNames[r];
            // The key takes the last six characters of the row name, so the length test makes sure
            // that exactly the first character is dropped.
            if (row.GetLength() != 7)
                continue;
            for (const CString& code : codes)
            {
                const CString t = table.m_arrRowTexts[r] + code;
                int j = columns.Find((t + m_tag).str());
                // The two fallbacks do not chain, because t itself stays unchanged. With code "1"
                // and no tag, a text "qVBLABC" is tried as "qVBLABC1" and then "QVBLABC1"; a text
                // "QVBLABC" is tried as "QVBLABC1" and then "BVBLABC1".
                if (j < 0 && (t.Left(4) == "qVBL" || t.Left(4) == "qWBL"))
                    j = columns.Find(("Q" + t.Mid(1) + m_tag).str());
                if (j < 0 && (t.Left(4) == "QVBL" || t.Left(4) == "QWBL"))
                    j = columns.Find(("B" + t.Mid(1) + m_tag).str());
                // Row "XSPGABC" with code "1" and tag "A" gets the key "QSPGABC1A", which is the
                // form the recursed quality's own name has. When two rows give the same key,
                // emplace keeps the first.
                if (j >= 0)
                    m_index.emplace(("Q" + row.Right(6) + code + m_tag).str(), j);
            }
        }
    }

    // Held by reference: the input, and the columns it points to, must outlive the index.
    const SolutionDiagnosticsInput& m_input;
    CString m_tag;
    bool m_built = false;
    std::unordered_map<std::string, int> m_index;
};

// One pass over one solution. It keeps references into the input's columns, so these must be
// non-null and unchanged while it runs; SolutionDiagnosticLines makes the null check before
// constructing it.
class DiagnosticsWalk
{
public:
    explicit DiagnosticsWalk(const SolutionDiagnosticsInput& input)
        : m_in(input), m_x(input.columns->values), m_d(input.columns->reducedCosts), m_lo(input.columns->lower),
          m_up(input.columns->upper)
    {
    }

    // The order of the three calls is the order of the lines in the run log. The lines are moved
    // out at the end, so an object serves for one run.
    std::vector<CString> Run()
    {
        GoAndStepBounds();
        RecursedAtBounds();
        EmptyPcalcPools();
        return std::move(m_lines);
    }

private:
    int Column(const CString& name) const { return m_in.columns->Find(name.str()); }
    // NameOf and X do not check their index: callers must first rule out the -1 that a failed
    // lookup gives.
    const std::string& NameOf(int j) const { return m_in.columns->names[static_cast<std::size_t>(j)]; }
    double X(int j) const { return m_x[static_cast<std::size_t>(j)]; }

    // The model a name belongs to: a nine-character name not ending in "i"
    // (an inventory quality) ends in its model's tag, as does every short
    // name of a global model; other names belong to the model itself.
    CString TagOf(const CString& name) const
    {
        // "QSPGABC1A" has nine characters and gives "A". "QSPGABC1i" gives an empty tag, since it
        // is also too long for the second test. "QSPGABCA" gives "A" in a global model and an
        // empty tag elsewhere.
        if (name.GetLength() == 9 && name.Right(1) != "i")
            return name.Right(1);
        if (name.GetLength() <= 8 && m_in.globalModel && !name.IsEmpty())
            return name.Right(1);
        return CString();
    }

    // Keeps one index per tag, so that a model's table is read once for all its qualities.
    // References into a std::map stay valid when other tags are added later.
    PoolColumnIndex& PoolsOf(const CString& tag)
    {
        auto it = m_pools.find(tag);
        if (it == m_pools.end())
            it = m_pools.emplace(tag, PoolColumnIndex(m_in, tag)).first;
        return it->second;
    }

    void GoAndStepBounds()
    {
        const double go = m_in.goUpperBound;
        for (const CString& name : Names(m_in.goColumns))
        {
            const int i = Column(name);
            if (i < 0)
                continue;
            const std::size_t k = static_cast<std::size_t>(i);
            // At the upper bound, or at a lower bound that mirrors it (a
            // free variable given the bound both ways).
            const bool atBound = m_x[k] == m_up[k] || (m_x[k] == m_lo[k] && m_lo[k] == -m_up[k]);
            // Being at a bound is not enough: the size of the value must be exactly the setting or
            // ten times it. With 1e5, a variable at 100000 or 1000000 is reported, while one
            // resting on its own upper bound of 5000 is not.
            if (atBound && (std::fabs(m_x[k]) == go || std::fabs(m_x[k]) == 10 * go))
            {
                CString line;
                line.Format(" GO Variable %s at bound %g with DJ %g", name.GetString(), m_x[k], m_d[k]);
                m_lines.push_back(line);
            }
        }
        // These names come from the solver as already being at a step bound, so no value is
        // tested. A name missing from the columns still gets its line, with a DJ of 0.
        for (const std::string& name : m_in.stepBoundColumns)
        {
            const int i = m_in.columns->Find(name);
            CString line;
            line.Format(" Variable %s at STEP bound with DJ %g", name.c_str(),
                        i >= 0 ? m_d[static_cast<std::size_t>(i)] : 0.0);
            m_lines.push_back(line);
        }
    }

    // Reports a quality at a bound when that bound matters: its pool is in use and its reduced
    // cost is noticeable.
    void RecursedAtBounds()
    {
        const double z = m_in.smallestPoolActivity != 0 ? m_in.smallestPoolActivity : 1e-8;
        for (const CString& n : Names(m_in.recursedVariables))
        {
            const int i = Column(n);
            if (i < 0)
                continue;
            const std::size_t k = static_cast<std::size_t>(i);
            // A fixed variable sits at its bounds by definition and would be reported after each
            // solve, so equal bounds are skipped along with values strictly between the bounds.
            if (m_lo[k] == m_up[k] || (m_x[k] != m_lo[k] && m_x[k] != m_up[k]))
                continue;
            const CString name = Trimmed(n);
            // A specific-volume quality of a weight model is pooled as its
            // specific gravity.
            CString lookup = name;
            // "QSPvABC1" is looked up as "QSPGABC1". The changed name serves the pool lookup
            // alone; the message keeps the variable's own name.
            if (!m_in.volumeBasis && m_in.autoVolumeWeight && name.Mid(1, 3) == "SPv")
                lookup = name.Left(1) + "SPG" + name.Mid(4);
            const int j = PoolsOf(TagOf(n)).Find(lookup);
            // A pool with activity at or below z counts as unused, and a reduced cost of up to
            // 0.001 in size counts as zero. Activity 50 with DJ 0.0005 therefore gives no line,
            // and neither does activity 0 with DJ 3.
            if (j < 0 || std::fabs(X(j)) <= z || std::fabs(m_d[k]) <= 0.001)
                continue;
            CString line;
            line.Format(" Variable %s at bound %g with DJ %g for %s = %g", name.GetString(), m_x[k], m_d[k],
                        NameOf(j).c_str(), X(j));
            m_lines.push_back(line);
        }
    }

    void EmptyPcalcPools()
    {
        // The two lists belong together by position: entry n of the second calculates entry n of
        // the first. If their lengths differ, the surplus of the longer one is ignored.
        const std::vector<CString> pcalced = Names(m_in.pcalcVariables), sources = Names(m_in.pcalcSources);
        for (std::size_t n = 0; n < pcalced.size() && n < sources.size(); ++n)
        {
            const CString p = Trimmed(pcalced[n]);
            const CString q = sources[n];
            const int source = Column(q);
            const double v = source >= 0 ? X(source) : 0.0;
            // Missing, zero and negative sources all end here; a line needs a source value of at
            // least 1e-8.
            if (source < 0 || v < 1e-8)
                continue;
            // The pool is found through the source's name, and the PCALCed name appears only in
            // the message. The pool must then be exactly zero: even a tiny activity suppresses the
            // line.
            const int j = PoolsOf(TagOf(q)).Find(Trimmed(q));
            if (j < 0 || X(j) != 0)
                continue;
            CString line;
            line.Format(" The flow for PCALCed variable %s (%s = %g) is non-zero, but %s is zero", p.GetString(),
                        Trimmed(q).GetString(), v, NameOf(j).c_str());
            m_lines.push_back(line);
        }
    }

    const SolutionDiagnosticsInput& m_in;
    const std::vector<double>&m_x, &m_d, &m_lo, &m_up;
    std::map<CString, PoolColumnIndex> m_pools;
    std::vector<CString> m_lines;
};

} // namespace

// Replaces everything held before. The number of names decides the length of the other arrays,
// which are cut or filled with zeros to match, so a position returned by Find is valid in all of
// them.
void SolvedColumns::ReadFrom(const IQLAV_Control& control)
{
    control.GetColumnNames(names);
    control.GetColumnValues(values);
    control.GetReducedCosts(reducedCosts);
    control.GetColumnBounds(lower, upper);
    const std::size_t n = names.size();
    values.resize(n);
    reducedCosts.resize(n);
    lower.resize(n);
    upper.resize(n);
    index.clear();
    index.reserve(n);
    // Should a name occur twice, the index keeps its first position.
    for (std::size_t j = 0; j < n; ++j)
        index.emplace(names[j], static_cast<int>(j));
}

// An exact match: blanks and case count, so callers must pass the name as the solver spells it.
int SolvedColumns::Find(const std::string& name) const
{
    const auto it = index.find(name);
    return it != index.end() ? it->second : -1;
}

std::vector<CString> SolutionDiagnosticLines(const SolutionDiagnosticsInput& input)
{
    if (input.columns == nullptr)
        return {};
    return DiagnosticsWalk(input).Run();
}

// Case 12 with extension "XLSX" gives "!PGUESS_AO000012.xlsx", and no case gives
// "!PGUESS_AO.xlsx". A separator is added where the folder lacks one; an empty folder leaves the
// bare file name.
CString PguessAoWorkbookPath(const CQuorModelFile& model, int caseNumber, bool hasCase)
{
    CString extension = model.GetWorkbookExtension();
    extension.MakeLower();
    CString name;
    if (hasCase)
        name.Format("!PGUESS_AO%06d.%s", caseNumber, extension.GetString());
    else
        name = "!PGUESS_AO." + extension;
    CString folder = model.GetModelDirectory();
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    return folder + name;
}

// With codes "1" and "2", the guess "QSPGABC1" is cut to the base "QSPGABC" and comes out as
// "QABCSPG1" and "QABCSPG2", with the values of columns "QSPGABC1" and "QSPGABC2". A later guess
// "QSPGABC2" has the same base and adds nothing.
std::vector<PguessExportVariable> PguessExportVariables(const CStringList& guessVariables, const SolvedColumns& columns,
                                                        const std::vector<CString>& periodCodes, bool longNames)
{
    // Each quality of each pool once, in the order of its first name; a
    // periodic model's names end in the period's code.
    const bool periodic = !periodCodes.empty();
    std::vector<CString> bases;
    std::map<CString, bool> seen;
    for (const CString& raw : Names(&guessVariables))
    {
        CString base = Trimmed(raw);
        // Exactly one character is removed, so this relies on one-character period codes.
        if (periodic && base.GetLength() > 1)
            base = base.Left(base.GetLength() - 1);
        // Seven characters are the least that hold the first letter, a three-character quality and
        // a three-character pool.
        if (base.GetLength() < 7 || seen.count(base))
            continue;
        seen[base] = true;
        bases.push_back(base);
    }
    std::vector<PguessExportVariable> out;
    std::vector<CString> codes = periodCodes;
    if (codes.empty())
        codes.emplace_back();
    for (const CString& base : bases)
    {
        const CString quality = base.Mid(1, 3), pool = base.Mid(4);
        // The writer splits short names at fixed places: a pool of any
        // other length than three characters only fits the long form.
        if (pool.GetLength() != 3 && !(longNames && pool.GetLength() == 6))
            continue;
        for (const CString& code : codes)
        {
            PguessExportVariable v;
            v.name = base.Left(1) + pool + quality + code;
            v.column = columns.Find((base + code).str());
            // A missing column still yields an entry, with value 0 and column -1. Each accepted
            // quality thus has one entry per code, which WritePguessAoWorkbook relies on when it
            // divides the entry count by the number of codes.
            v.value = v.column >= 0 ? columns.values[static_cast<std::size_t>(v.column)] : 0.0;
            out.push_back(v);
        }
    }
    return out;
}

// --- The solve driver's end of a solve.

namespace
{

// The walk formats its lines from literals of its own, so a change to one of the four line texts
// here must be made there as well to show in the run log.
const StringTableEntry kDiagnosticStrings[] = {
    {62085, "Generating Solution Diagnostics ..."},
    {62086, " GO Variable %s at bound %g with DJ %g"},
    {62087, " Variable %s at STEP bound with DJ %g"},
    {62088, " Variable %s at bound %g with DJ %g for %s = %g"},
    {62089, " The flow for PCALCed variable %s (%s = %g) is non-zero, but %s is zero"},
};

void Message(const CString& text, int severity = RUNMSG_INFO)
{
    WriteRunMessage(text, severity);
}

void RegisterDiagnosticStrings()
{
    // Diagnostics are written after each solve of a run, but the strings need adding just once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kDiagnosticStrings, std::size(kDiagnosticStrings)); });
}

// An empty result means a model without periods; the functions that receive it then work with a
// single empty code.
std::vector<CString> PeriodCodes(const CQuorModelFile& model)
{
    std::vector<CString> codes;
    if (!model.IsPeriodic())
        return codes;
    const CQuorPeriodList& periods = GetPeriodList();
    for (int p = 0; p < periods.m_periods.GetSize(); ++p)
        codes.push_back(periods.m_periods[p]->name);
    return codes;
}

// The model of a tag: the local model of that code in a global model, the
// model itself otherwise.
CQuorModelFile* ModelOfTag(CQuorModelFile* main, const CString& tag)
{
    // In a model that is not global, the tag is ignored and the model itself is returned. In a
    // global model an unknown tag gives null, which the table reader in WriteSolutionDiagnostics
    // reports as having no table.
    if (tag.IsEmpty() || main == nullptr || !main->IsGlobal())
        return main;
    CLocalModelLists& locals = GetLocalModelLists();
    for (int i = 0; i < locals.m_localModelCodes.GetSize() && i < locals.m_localModelFiles.GetSize(); ++i)
        if (locals.m_localModelCodes[i] == tag)
            return locals.m_localModelFiles[i];
    return nullptr;
}

// An export object of the model's run folder, for its table cache.
std::unique_ptr<CResultsContext> RunFolderOf(CQuorModelFile& model, int caseNumber)
{
    auto e = std::make_unique<CResultsContext>();
    CString folder = model.GetModelDirectory();
    // Trailing slashes must go first, or the last slash would end the model's folder instead of
    // its parent. "/runs/plant/" becomes "/runs/plant" and gives the base directory "/runs"; a
    // folder name without a slash gives ".".
    while (folder.GetLength() > 1 && folder.Right(1) == "/")
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = folder.ReverseFind('/');
    e->m_strBaseDirectory = slash > 0 ? folder.Left(slash) : CString(".");
    // The context holds a plain pointer to the model, so the model must outlive the returned
    // object.
    e->m_pMainModel = &model;
    e->m_nExportKind = CResultsContext::EXPORT_SMC;
    e->m_nCase = caseNumber;
    e->m_pPeriodList = &GetPeriodList();
    return e;
}

} // namespace

void CQlav::WriteSolutionDiagnostics()
{
    if (m_pControl == nullptr || m_pModel == nullptr)
        return;
    RegisterDiagnosticStrings();
    SetStatusBarText(LoadResourceString(62085));
    // An infeasible or unbounded end has no solution to comment on; the status bar text has
    // already been set by then.
    if (m_nSolveStatus == NonlinearStatus::Infeasible || m_nSolveStatus == NonlinearStatus::Unbounded)
        return;
    const CModelSettingValues& s = m_pModel->m_settings;
    CQLAV_Vars& vars = m_pModel->m_nonlinearVars;
    SolvedColumns columns;
    columns.ReadFrom(*m_pControl);
    SolutionDiagnosticsInput input;
    // The input borrows the local columns and the model's name lists by pointer. That holds
    // because the lines are produced before this method returns.
    input.columns = &columns;
    m_pControl->GetStepBoundColumns(input.stepBoundColumns);
    input.goColumns = &vars.GoBoundedColumns();
    input.recursedVariables = &vars.QualityVariableNames();
    input.pcalcVariables = &vars.CalcVariableNames();
    input.pcalcSources = &vars.PcalcSourceNames();
    input.smallestPoolActivity = s.m_QLAV_SmallestNzPoolColActivity.GetValue();
    input.goUpperBound = s.m_VENK_GO_UpperBound.GetValue();
    input.volumeBasis = s.m_VOLBASIS.GetValue() != 0;
    input.autoVolumeWeight = s.m_AutoVolumeWeightOn.GetValue() != 0;
    input.globalModel = m_pModel->GetModelType() == MODELTYPE_GLOBAL;
    input.periodCodes = PeriodCodes(*m_pModel);
    const CAssembledCase* current = GetCaseState().m_pCurrentCase;
    const int caseNumber = current != nullptr ? current->m_nCase : 0;
    // Called back by PoolColumnIndex, once per tag it meets. A table that was read but has no row
    // texts is reported as missing too.
    input.readPoolColumns = [this, caseNumber](const CString& tag, CTableFilTable& table)
    {
        CQuorModelFile* model = ModelOfTag(m_pModel, tag);
        if (model == nullptr)
            return false;
        auto e = RunFolderOf(*model, caseNumber);
        return e->RunFolder().ReadFilTable("POOLCOLT", model, table, FALSE) != FALSE &&
               table.m_arrRowTexts.GetSize() > 0;
    };
    for (const CString& line : SolutionDiagnosticLines(input))
        Message(line);
}

void CQlav::WritePguessAoWorkbook(int caseOverride)
{
    if (m_pControl == nullptr || m_pModel == nullptr || m_pModel->m_settings.m_VENK_CreatePguessAO.GetValue() == 0)
        return;
    SolvedColumns columns;
    columns.ReadFrom(*m_pControl);
    const CAssembledCase* current = GetCaseState().m_pCurrentCase;
    // An override of 0 or more comes from a case solved elsewhere and wins over the current case;
    // -1 means the current case. Override 3 gives a file numbered 000003, while override 0 counts
    // as no case and gives the file name without a number.
    const int caseNumber = caseOverride >= 0 ? caseOverride : current != nullptr ? current->m_nCase : 0;
    const bool hasCase = caseOverride >= 0 ? caseOverride >= 1 : current != nullptr;
    const std::vector<CString> codes = PeriodCodes(*m_pModel);
    // One workbook per model of the solve: the local models of a global
    // model each in their own folder, with the qualities of their tag.
    std::vector<std::pair<CQuorModelFile*, CString>> targets;
    if (m_pModel->IsGlobal())
    {
        CLocalModelLists& locals = GetLocalModelLists();
        for (int i = 0; i < locals.m_localModelCodes.GetSize() && i < locals.m_localModelFiles.GetSize(); ++i)
            targets.emplace_back(locals.m_localModelFiles[i], locals.m_localModelCodes[i]);
    }
    else
        targets.emplace_back(m_pModel, CString());
    const bool longNames = m_pModel->m_settings.m_UseVenkMGOn.GetValue() != 0;
    for (auto& [model, tag] : targets)
    {
        if (model == nullptr)
            continue;
        // The guess variables of this model, without its tag.
        CStringList guesses;
        std::map<std::string, std::string> tagged;
        const CStringList& all = m_pModel->m_nonlinearVars.GuessVariableNames();
        for (POSITION p = all.GetHeadPosition(); p != nullptr;)
        {
            CString name = Trimmed(all.GetNext(p));
            if (!tag.IsEmpty())
            {
                // For tag "A", "QSPGABC1A" is kept as "QSPGABC1" and names ending in another tag
                // are left to their own model. The tag has to go before the export, which takes
                // the last character for the period's code.
                if (name.Right(1) != tag)
                    continue;
                name = name.Left(name.GetLength() - 1);
            }
            guesses.AddTail(name);
        }
        // The table-load road names no guess variables: the recursed pool
        // qualities of the model's recursion file are the guesses there.
        if (guesses.IsEmpty())
        {
            std::vector<std::pair<std::string, double>> recursed;
            CString ignored;
            if (ReadRecursedQualities(model->GetModelDirectory(), recursed, ignored))
                for (const auto& [name, value] : recursed)
                    guesses.AddTail(CString(name.c_str()));
        }
        // Only the index is rebuilt for a tagged model. The value and bound arrays stay complete,
        // so the positions in the new index are still the solver's own.
        SolvedColumns own = columns;
        if (!tag.IsEmpty())
        {
            // The solver's columns of this model under their untagged names.
            own.index.clear();
            for (std::size_t j = 0; j < own.names.size(); ++j)
                if (own.names[j].size() > 1 && own.names[j].back() == tag[0])
                    own.index.emplace(own.names[j].substr(0, own.names[j].size() - 1), static_cast<int>(j));
        }
        const std::vector<PguessExportVariable> exported = PguessExportVariables(guesses, own, codes, longNames);
        // Without variables to export, no workbook is written for this model and an existing one
        // is left as it is.
        if (exported.empty())
            continue;
        std::vector<CPguessVariable> solution;
        std::vector<CPguessNameIndex> index;
        std::vector<double> lower, upper;
        CStringList names;
        for (const PguessExportVariable& v : exported)
        {
            solution.push_back({v.name, v.value});
            names.AddTail(v.name);
            // The position is taken before the bounds are appended, so it points at this
            // variable's own pair in lower and upper.
            index.push_back({v.name, static_cast<int>(lower.size())});
            const std::size_t j = v.column >= 0 ? static_cast<std::size_t>(v.column) : 0;
            // A variable without a solver column gets 1e30 for both bounds; the 0 in j is then not
            // used.
            lower.push_back(v.column >= 0 ? own.lower[j] : 1e30);
            upper.push_back(v.column >= 0 ? own.upper[j] : 1e30);
        }
        // Sorting moves the index entries alone. The solution, the names and the bounds stay in
        // export order, and each entry's stored position still leads to the right bounds.
        std::sort(index.begin(), index.end(),
                  [](const CPguessNameIndex& a, const CPguessNameIndex& b) { return a.m_strName < b.m_strName; });
        auto e = RunFolderOf(*model, caseNumber);
        // A solved quality at its bound starts the next run from the
        // model's own guess instead, as a guess does at the start.
        CTableFilTable pguess;
        // If the PGUESS table cannot be read, the solved values go into the workbook unchanged.
        if (e->RunFolder().ReadFilTable("PGUESS", model, pguess, FALSE))
            ApplyPguessInitialValues(solution, pguess, *model, names, index, lower.data(), upper.data(), FALSE);
        // Six entries over three periods make two pools. The inner maximum avoids dividing by zero
        // for a model without periods.
        const int pools = static_cast<int>(solution.size() / std::max<std::size_t>(1, codes.size()));
        const CString path = PguessAoWorkbookPath(*model, caseNumber, hasCase);
        // A failed write costs a warning and nothing more: the loop goes on to the next model.
        if (!ExportPguessWorkbook(path, std::max(1, pools), model->m_strModelName, solution, *model, names, *e))
            Message("The solved pool qualities were not written to " + path, RUNMSG_WARNING);
    }
}
