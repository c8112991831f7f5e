// PVTW.DAT and Recursion.fil of a solved case read into the solution, and
// the recursion passes of Recursion.fil turned into the case's solution states.
#include "formats/RecursionFiles.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "platform/bridge/CaseFileNames.h"
#include "platform/os/Path.h"
#include "results/objects/DbObjects.h"
#include "results/ResultsContext.h"
#include "util/FileUtils.h"

#include <algorithm>

namespace
{

RecursionPrecision PrecisionOf(const CModelSettingValues& s)
{
    return s.m_UseVenkMGOn.GetValue() != 0 || s.m_UseQlavOn.GetValue() != 0 ? RecursionPrecision::Double
                                                                            : RecursionPrecision::Single;
}

// The submodel calculator's export reads the per-case file of the model
// folder; a multi-case nonlinear run to SQL Server alone its per-case file
// of the run folder; otherwise the fixed name in the run folder. The name is
// matched without regard to case, as the engine writes it.
CString SideFilePath(const CResultsContext& e, CQuorModelFile* pModel, const CString& strFixed,
                     const CString& strPerCase)
{
    CModelSettingValues& s = pModel->m_settings;
    CString folder = e.GetRunDirectory();
    CString name = strFixed;
    if (e.m_nExportKind == CResultsContext::EXPORT_SMC)
    {
        folder = pModel->GetModelDirectory();
        name = strPerCase;
    }
    else if (s.IsSqlServerOutput() && s.m_CreateAccessDbAlso.GetValue() == 0 && s.m_UseVenkMGOn.GetValue() != 0 &&
             e.m_pAssembledCases && e.m_pAssembledCases->GetSize() > 1 &&
             s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0)
        name = strPerCase;
    CString actual;
    if (FindFileInFolder(folder, name, actual))
        return actual.Find('/') >= 0 ? actual : JoinPath(folder, actual);
    return JoinPath(folder, name);
}

} // namespace

BOOL CDbSolution::ReadPvtwFile(CQuorModelFile* pModel, const CDbCase& dbCase)
{
    if (!pModel || !m_pExport)
        return FALSE;
    const CString path = SideFilePath(*m_pExport, pModel, runfiles::kPvtw, CCaseFileNames::Pvtw(dbCase.m_nId));
    if (!FileExists(path))
        return FALSE;
    CString error;
    CPvtwFile file;
    if (!::ReadPvtwFile(path, PrecisionOf(pModel->m_settings), file, error))
    {
        m_pvtw = CPvtwFile();
        m_pExport->ReportSolutionFileFailure(path, error);
        return FALSE;
    }
    m_pvtw = std::move(file);
    return TRUE;
}

BOOL CDbSolution::ReadRecursionFile(CQuorModelFile* pModel, const CDbCase& dbCase)
{
    m_recursion = CRecursionFile();
    if (!pModel || !m_pExport)
        return FALSE;
    const CString path =
        SideFilePath(*m_pExport, pModel, runfiles::kRecursion, CCaseFileNames::Recursion(dbCase.m_nId));
    if (!FileExists(path))
        return FALSE;
    CString error;
    CRecursionFile file;
    if (!::ReadRecursionFile(path, PrecisionOf(pModel->m_settings), file, error))
    {
        m_pExport->ReportSolutionFileFailure(path, error);
        return FALSE;
    }
    m_recursion = std::move(file);
    return TRUE;
}

void CDbCase::BuildRecursionLog(long nModelId, const CRecursionFile& recursion)
{
    const long passes = static_cast<long>(recursion.passes.size());
    for (long i = 1; i <= passes; ++i)
    {
        const CRecursionPass& pass = recursion.passes[static_cast<size_t>(i - 1)];
        CDbSolutionState* state = nullptr;
        for (const auto& s : m_states)
            if (s->m_nId == i)
                state = s.get();
        if (!state)
        {
            auto made = std::make_unique<CDbSolutionState>(m_pExport);
            made->m_nId = i;
            made->m_outOfTol.push_back(CDbOutofTol());
            state = made.get();
            m_states.push_back(std::move(made));
            std::stable_sort(m_states.begin(), m_states.end(),
                             [](const auto& a, const auto& b) { return a->m_nId < b->m_nId; });
        }
        state->m_outOfTol.front().m_nProperties += pass.propertiesOut;
        state->m_outOfTol.front().m_nDistributions += pass.distributionsOut;
        state->m_nPasses = static_cast<short>(pass.iterations);
        state->m_dObjective = pass.objective;
        state->m_nRecursionType = 1;
        state->m_nStatus = pass.status == 'O' ? 1 : 5;
        state->m_outOfTol.push_back({nModelId, pass.propertiesOut, pass.distributionsOut});
    }
    if (m_states.empty() || m_states.front()->m_nId != 0 || m_states.front()->m_outOfTol.empty())
        return;
    // The closing state totals the last pass of every model of the case. A
    // model without recursion passes adds nothing: in a run of several
    // plants it must not wipe what the plants before it added.
    if (passes < 1)
        return;
    CDbOutofTol& closing = m_states.front()->m_outOfTol.front();
    closing.m_nProperties += recursion.passes.back().propertiesOut;
    closing.m_nDistributions += recursion.passes.back().distributionsOut;
}
