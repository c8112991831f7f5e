// The export sequence of the older result tables: run by the per-case export
// after the case's Pr* tables, with UseOldOutputDatabaseFormatOn on (and
// SolveOn on, UseQlavOn and UseExtendedTagsOn off, Access output or
// CreateAccessDbAlso). The engine writes its own older tables first, then
// the writers run for the main model and each reported local model; the
// first failure stops the case's export.
#include "appcore/AppSession.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/export/ExportHooks.h"
#include "results/runrecords/LegacyTables.h"

#include <memory>
#include <utility>

namespace
{

bool IsReported(const CLocalModelLists& lists, const CString& strName)
{
    for (int j = 0; j < lists.m_reportedLocalModelNames.GetSize(); ++j)
        if (lists.m_reportedLocalModelNames[j].CompareNoCase(strName) == 0)
            return true;
    return false;
}

class CLegacyTablesWriter : public ILegacyTablesWriter
{
public:
    explicit CLegacyTablesWriter(EngineTablesEntry entry) : m_entry(std::move(entry)) {}

    BOOL WriteCase(CResultsContext& e, bool bFirstCase, CString& strWhy) override
    {
        CQuorModelFile* main = e.m_pMainModel;
        if (!main)
            return TRUE;
        const bool global = main->IsGlobal();
        if (!CallEngine(e, main->m_strModelName, global, strWhy))
            return FALSE;
        if (!WriteMainModel(e, *main, bFirstCase))
            return Failed(e, strWhy, *main);
        if (!global)
            return TRUE;
        const CLocalModelLists& lists = AppSession().EnsureLocalModels();
        const bool queries = e.Settings().m_CreateReportWriterQueriesOn.GetValue() != 0;
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        {
            CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
            if (!local)
                continue;
            if (!CallEngine(e, local->m_strModelName, FALSE, strWhy))
                return FALSE;
            if (IsReported(lists, local->m_strModelName))
            {
                bool ok =
                    WriteQrPrimalTables(e, *local) && WriteQrPeriodTable(e, *local) && WriteQrSettingsTable(e, *local);
                if (ok && bFirstCase)
                    ok = WriteQrTablesTable(e, *local) && WriteQrRunIdTable(e, *local) &&
                         WriteQrEcoIdTable(e, *local) && (!queries || ReportQueries(e, *local));
                ok = ok && (!queries || WriteReportWriterTables(e, *local)) && WriteQrCaseTable(e, *local);
                ok = ok && (!bFirstCase || !queries || CreateReportWriterQueries(e, *local));
                if (!ok)
                    return Failed(e, strWhy, *local);
            }
        }
        return TRUE;
    }

    // A global model's local models are models 1 to n in the order of its
    // list, the global model n + 1; without the list nothing is written.
    // Any other model is model 1.
    void ReadSpreadsheetTables(CResultsContext& e) override
    {
        e.m_tableSources.clear();
        CQuorModelFile* main = e.m_pMainModel;
        if (!main)
            return;
        if (!main->IsGlobal())
        {
            e.m_tableSources.push_back(ReadTableSources(e, *main, 1));
            return;
        }
        if (!e.m_pLocalModels)
            return;
        const int n = e.m_pLocalModels->GetSize();
        for (int i = 0; i < n; ++i)
            if (CQuorModelFile* local = e.m_pLocalModels->GetAt(i))
                e.m_tableSources.push_back(ReadTableSources(e, *local, i + 1));
        e.m_tableSources.push_back(ReadTableSources(e, *main, n + 1));
    }

    BOOL WriteSpreadsheetTables(CResultsContext& e, CString& strWhy) override
    {
        for (const CResultsContext::CModelTableSources& model : e.m_tableSources)
            if (!WriteSpreadsheetTablesTable(e, model))
                return Failed(e, strWhy, model.m_strModelName);
        return TRUE;
    }

private:
    static BOOL Failed(CResultsContext& e, CString& strWhy, const CQuorModelFile& model)
    {
        return Failed(e, strWhy, model.m_strModelName);
    }
    static BOOL Failed(CResultsContext& e, CString& strWhy, const CString& strModel)
    {
        strWhy = "The older result tables of model " + strModel + " could not be written";
        if (!e.GetLastError().IsEmpty())
            strWhy += ": " + e.GetLastError();
        return FALSE;
    }

    // The report-query step's tables; its views follow the case table.
    static bool ReportQueries(CResultsContext& e, CQuorModelFile& model)
    {
        return WriteQrFilterTable(e, model) && CreateQrVtwSortTable(e, model);
    }

    static bool WriteMainModel(CResultsContext& e, CQuorModelFile& main, bool bFirstCase)
    {
        if (!(WriteQrPrimalTables(e, main) && WriteQrPeriodTable(e, main) && WriteQrSettingsTable(e, main) &&
              WriteQrDepotsTable(e, main) && WriteQrLinksTables(e, main, TRUE) && WriteQrLinksTables(e, main, FALSE)))
            return false;
        if (bFirstCase && !(WriteQrModelsTable(e, main) && WriteQrTablesTable(e, main) && WriteQrRunIdTable(e, main) &&
                            WriteQrEcoIdTable(e, main) && ReportQueries(e, main)))
            return false;
        // The queries' views go in once the case's tables are there: a view
        // is made only over tables that exist.
        return WriteReportWriterTables(e, main) && WriteQrCaseTable(e, main) &&
               (!bFirstCase || CreateReportWriterQueries(e, main));
    }

    // The engine's own older tables; an answer other than 0 or 1 stops the run.
    BOOL CallEngine(CResultsContext& e, const CString& strModel, bool bGlobal, CString& strWhy)
    {
        const int result = m_entry ? m_entry(strModel, bGlobal) : -1;
        if (result == -1)
        {
            e.LogExport("The engine's older tables of model " + strModel + " were not written: no engine is loaded.\n");
            return TRUE;
        }
        if (result == 0 || result == 1)
            return TRUE;
        strWhy.Format("The engine stopped writing the older tables of model %s (code %d).", (LPCTSTR)strModel, result);
        return FALSE;
    }

    EngineTablesEntry m_entry;
};

} // namespace

void InstallLegacyTablesWriter(EngineTablesEntry entry)
{
    SetLegacyTablesWriter(std::make_unique<CLegacyTablesWriter>(std::move(entry)));
}
