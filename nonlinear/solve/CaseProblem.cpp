#include "nonlinear/solve/CaseProblem.h"

#include "formats/ModifyFile.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/GenerateNexf.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTCaseCollection.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

} // namespace

CCaseProblemBuilder::CCaseProblemBuilder(CQuorModelFile& model) : m_model(model)
{
    m_store.SetModelName(model.m_strModelName.str());
    m_store.SetModelDirectory(FsPath(model.GetModelDirectory()));
    m_store.SetTraceLevel(model.m_settings.m_QLAV_TraceLevel.GetValue());
}

bool CCaseProblemBuilder::ApplyLpPoint(CString& error)
{
    // The case starts where its LP road ended; a case without an LP
    // solution starts from the problem's own values.
    CQlav reader;
    reader.m_pModel = &m_model;
    CString why;
    if (!reader.ReadLpSolution(why))
        return true;
    for (std::size_t k = 0; k < reader.m_LpStartNames.size(); ++k)
        if (CQVTColumn* c = m_store.GetModelData().FindColumn(reader.m_LpStartNames[k]))
        {
            c->m_dValue = reader.m_LpStartValues[k];
            c->m_bHasValue = true;
        }
    (void)error;
    return true;
}

bool CCaseProblemBuilder::ApplyCaseChanges(CString& error)
{
    CString actual;
    if (!FindFileInFolder(m_model.GetModelDirectory(), runfiles::kModify, actual))
        return true;
    std::vector<ModifyRecord> records;
    bool missing = false;
    if (!ReadModifyFile(MakeAbsolutePath(m_model.GetModelDirectory(), actual), records, error, &missing))
        return true; // a damaged file changes nothing, as in the solve
    std::vector<CQVTChange> changes;
    for (const ModifyRecord& r : records)
        changes.push_back({r.value, r.rowName.str(), r.columnName.str(), r.row, r.column});
    // Each case's problem is saved with its own changes; what they replace
    // is of no further use.
    CQVTChangeLog applied;
    std::ostringstream notes;
    applied.Apply(m_store, changes, m_model.m_settings.m_QLAV_TraceLevel.GetValue(), notes);
    return true;
}

bool CCaseProblemBuilder::BuildCase(bool firstCase, bool regenerated, const CString& qvtName, CString& error)
{
    const CString folder = m_model.GetModelDirectory();
    const std::string base = FsPath(MakeAbsolutePath(folder, BaseProblemFile()));
    const bool generate = firstCase || regenerated || !m_haveBase;
    std::string why;
    if (generate)
    {
        if (!GenerateCaseNexf(m_model))
        {
            error = "the nonlinear model of the case could not be written (see the conversion log)";
            return false;
        }
        if (!m_store.LoadNexf(FsPath(MakeAbsolutePath(folder, "nexf.mps")), why))
        {
            error = why.c_str();
            return false;
        }
        ApplyLpPoint(error);
        if (firstCase || !m_haveBase)
        {
            if (!m_store.SaveProblem(base, why))
            {
                error = why.c_str();
                return false;
            }
            m_haveBase = true;
            if (!ApplyCaseChanges(error))
                return false;
        }
    }
    else
    {
        try
        {
            m_store.RestoreProblem(base);
        }
        catch (const QVT_Exception& e)
        {
            error = e.what();
            return false;
        }
        if (!ApplyCaseChanges(error))
            return false;
        ApplyLpPoint(error);
    }
    if (m_penalties)
        AddInfeasibilityPenalties(m_store, *m_penalties, m_changed);
    if (!m_store.SaveProblem(FsPath(MakeAbsolutePath(folder, qvtName)), why))
    {
        error = why.c_str();
        return false;
    }
    return true;
}

namespace
{

const char* const kCaseRunFiles[] = {runfiles::kSolution,  runfiles::kRecursion, runfiles::kPvtw,
                                     runfiles::kModify,    runfiles::kTableMap,  runfiles::kTableFile,
                                     runfiles::kCaseState, runfiles::kPenalty,   runfiles::kMinMaxLimits};

CString KeptName(int caseNumber, const char* name)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "MG%06d.", caseNumber);
    return CString(prefix) + name;
}

} // namespace

bool KeepCaseRunFiles(const CString& folder, int caseNumber, CString& error)
{
    for (const char* name : kCaseRunFiles)
    {
        const CString kept = MakeAbsolutePath(folder, KeptName(caseNumber, name));
        CString actual;
        if (!FindFileInFolder(folder, name, actual))
        {
            RemovePath(kept);
            continue;
        }
        std::string why;
        if (!CopyFileAtomically(PathToUtf8(MakeAbsolutePath(folder, actual)), PathToUtf8(kept), why, false))
        {
            error = CString("cannot keep ") + name + ": " + why.c_str();
            return false;
        }
    }
    return true;
}

bool RestoreCaseRunFiles(const CString& folder, int caseNumber, CString& error)
{
    for (const char* name : kCaseRunFiles)
    {
        const CString kept = MakeAbsolutePath(folder, KeptName(caseNumber, name));
        CString actual;
        const CString working =
            MakeAbsolutePath(folder, FindFileInFolder(folder, name, actual) ? actual : CString(name));
        std::error_code ec;
        if (!std::filesystem::exists(PathToUtf8(kept), ec))
        {
            RemovePath(working);
            continue;
        }
        // Moved, not copied: a case is put back once, before its solve, and
        // what was kept for it goes at the end of the cases anyway; a rename
        // spares the finish a new file per exchange file.
        std::string why;
        if (!MoveFileReplacing(PathToUtf8(kept), PathToUtf8(working), why))
        {
            error = CString("cannot put back ") + name + ": " + why.c_str();
            return false;
        }
    }
    return true;
}

void RemoveKeptCaseRunFiles(const CString& folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(folder), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > 9 && name.compare(0, 2, "MG") == 0 && name[8] == '.' &&
            name.find_first_not_of("0123456789", 2) == 8)
            std::filesystem::remove(entry.path(), ec);
    }
}
