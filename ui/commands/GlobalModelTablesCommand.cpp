#include "ui/commands/GlobalModelTablesCommand.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/QuorIoTable.h"
#include "tables/excel/WksWriter.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <memory>
#include <vector>

const char* const kGlobalCaseWorkbook = "AUTO_CASE_GLOBAL_000";

namespace
{

// The source text of a CASE source as the restore compares it: the full
// path followed by the bracket part in square brackets.
CString SourceWithPart(const CQuorModelFileTable& table, const CString& folder, int i)
{
    return table.GetSourceFullPath(folder, i) + "[" + table.GetSourceBracketPart(i) + "]";
}

// Makes the case workbook the only enabled source of the CASE table for the
// life of the object; the table has its earlier sources back afterwards,
// however the command ends.
class CCaseSourceSwap
{
public:
    CCaseSourceSwap(CQuorModelFileTable& table, const CString& folder, const CString& workbook)
        : m_table(table), m_folder(folder), m_workbook(workbook)
    {
        for (int i = m_table.GetSourceCount() - 1; i >= 0; --i)
        {
            CTableFile* source = m_table.GetSource(i);
            if (IsWorkbook(i))
                m_table.RemoveSource(source); // a stale one of an earlier run
            else if (source->m_bEnabled)
            {
                m_enabled.push_back(SourceWithPart(m_table, m_folder, i));
                source->m_bEnabled = false;
            }
        }
        m_table.AddSource(m_workbook, "", m_folder, true, GetFileModificationTime(m_workbook));
    }
    ~CCaseSourceSwap()
    {
        for (int i = m_table.GetSourceCount() - 1; i >= 0; --i)
        {
            CTableFile* source = m_table.GetSource(i);
            if (IsWorkbook(i))
            {
                m_table.RemoveSource(source);
                continue;
            }
            const CString text = SourceWithPart(m_table, m_folder, i);
            for (const CString& kept : m_enabled)
                if (kept == text)
                    source->m_bEnabled = true;
        }
    }
    CCaseSourceSwap(const CCaseSourceSwap&) = delete;
    CCaseSourceSwap& operator=(const CCaseSourceSwap&) = delete;

private:
    bool IsWorkbook(int i) const { return IsSamePath(m_table.GetSourceFullPath(m_folder, i), m_workbook); }

    CQuorModelFileTable& m_table;
    CString m_folder;
    CString m_workbook;
    std::vector<CString> m_enabled;
};

// The case workbook: "CASE 0" and, in the row after each MODELS row with a
// CASE value, "MODEL", the local model's name and the number. FALSE after
// message 733.
BOOL WriteCaseWorkbook(const CString& path, bool xlsx, const CQuorIoTable& models, int caseColumn)
{
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) == 0)
    {
        const int columns[] = {0, 1, 2};
        const int widths[] = {14, 12, 12};
        writer.WksWriterWriteHeader(columns, widths, 3);
        writer.WksWriterWriteText(0, 0, "CASE 0", TRUE);
        writer.WksWriterWriteText(0, 1, "AUTO GLOBAL CASE 0", TRUE);
        for (int r = 0; r < models.GetRowCount(); ++r)
        {
            if (models.IsNull(r, caseColumn))
                continue;
            writer.WksWriterWriteText(r + 1, 0, "MODEL", TRUE);
            writer.WksWriterWriteText(r + 1, 1, models.GetRowText(r), TRUE);
            writer.WksWriterWriteNumber(r + 1, 2, models.GetDouble(r, caseColumn), -1);
        }
        if (writer.GetError() == 0 && writer.WksWriterClose() == 0 && writer.GetError() == 0)
            return TRUE;
    }
    WriteRunMessage("Generate Global Model Tables: " + path + ": " + writer.GetErrorText(), RUNMSG_ERROR);
    ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
    return FALSE;
}

// Case 0 of the global model from the case workbook, made current. FALSE
// after the message that says why.
BOOL MakeGlobalCaseCurrent(CQuorModelFile& model, const CQuorIoTable& models, int caseColumn)
{
    const bool xlsx = model.GetWorkbookExtension() == "Xlsx";
    const CString folder = model.GetModelDirectory();
    const CString workbook = JoinPath(folder, CString(kGlobalCaseWorkbook) + "." + model.GetWorkbookExtension());
    if (!WriteCaseWorkbook(workbook, xlsx, models, caseColumn))
        return FALSE;
    CQuorModelFileTable* caseTable = model.FindTable("CASE");
    if (caseTable == nullptr)
    {
        ShowWarningId(IDS_GLOBAL_TABLES_FAILED);
        return FALSE;
    }
    CCaseState& state = AppSession().Cases();
    {
        // The workbook was just written: the sheets are read afresh.
        ReleaseWksFileCache(TRUE);
        CCaseSourceSwap swap(*caseTable, folder, workbook);
        // The workbook's one case is numbered 0, which CASE sheets otherwise never are.
        state.m_bAcceptCaseZero = TRUE;
        const BOOL read = ReadRawCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases);
        state.m_bAcceptCaseZero = FALSE;
        if (read)
            AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    }
    CAssembledCase* case0 = FindAssembledCase(state.m_arrAssembledCases, 0, model.m_strModelName);
    if (case0 == nullptr)
    {
        ShowWarningId(IDS_GLOBAL_TABLES_FAILED);
        return FALSE;
    }
    for (INT_PTR i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        if (CAssembledCase* c = state.m_arrAssembledCases[i])
            BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *c);
    state.m_pCurrentCase = case0;
    return TRUE;
}

} // namespace

BOOL GenerateGlobalModelTablesCommand()
{
    IAppSession& session = AppSession();
    if (!session.Model() || !session.Model()->IsGlobal())
        return FALSE;
    CQuorModelFile& model = *session.Model();
    CCaseState& state = session.Cases();
    state.m_pCurrentCase = nullptr;

    const std::unique_ptr<CQuorIoTable> models = ReadModelInputTable("MODELS", model);
    if (models->GetReadStatus() != 0)
    {
        CString path, part;
        model.GetFirstTableSource("MODELS", path, part);
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, path, part);
        return FALSE;
    }
    int caseColumn = -1;
    for (int c = 0; c < models->GetColumnCount() && caseColumn < 0; ++c)
        if (models->GetColumnNameText(c) == "CASE")
            caseColumn = c;
    // As the case reader takes the MODELS defaults: a CASE column that is not
    // the first one.
    if (caseColumn > 0 && !MakeGlobalCaseCurrent(model, *models, caseColumn))
        return FALSE;

    const BOOL done = theApp.GenerateGlobalModelTables();
    // The case served the generation only: later table reads see the model
    // as it stands.
    state.m_pCurrentCase = nullptr;
    if (!done)
        return FALSE;
    ShowInformationId(IDS_GLOBAL_TABLES_SUCCEEDED);
    return TRUE;
}
