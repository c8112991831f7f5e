#include "schedule/document/SchedTableFrame.h"

#include "appcore/AppSession.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "tables/TableSourceList.h"
#include "tables/TableText.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

namespace
{
// The table list of no model: it names no table.
class CNoTables : public ITableSourceList
{
public:
    BOOL GetTableSources(const CString&, CStringArray&, CStringArray&) const override { return FALSE; }
};
} // namespace

namespace schedframe
{
std::unique_ptr<CQuorIoTable> ReadTable(const char* pszTable, const char* pszRows, const char* pszColumns,
                                        const char* pszKey)
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
    {
        CNoTables none;
        return std::make_unique<CQuorIoTable>(pszTable, pszRows, pszColumns, &none, nullptr, pszKey, FALSE);
    }
    CTableSourceListOf<CQuorModelFile> sources(*model);
    return std::make_unique<CQuorIoTable>(pszTable, pszRows, pszColumns, &sources, nullptr, pszKey, FALSE);
}

std::unique_ptr<CQuorIoTable> ReadAllTable(const char* pszTable)
{
    return ReadTable(pszTable, "*", "*", "ROWNAMES");
}

Status Check(const CQuorIoTable& table, const char* pszTable, bool bAbsentIsError)
{
    switch (table.GetReadStatus())
    {
    case 1:
        if (!table.sourceName.IsEmpty())
        {
            ShowWarning(MissingSheetText(pszTable, table.sourceName, table.sheetName));
            return Status::Failed;
        }
        if (bAbsentIsError)
        {
            ShowWarningFormat1(IDS_TABLE_NOT_OPENED, pszTable);
            return Status::Failed;
        }
        return Status::Absent;
    case 2:
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, table.sourceName, table.sheetName);
        return Status::Failed;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return Status::Failed;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, table.sourceName, table.sheetName); return Status::Failed;
    default: return Status::Read;
    }
}

CString SourceText(const CQuorIoTable& table)
{
    CString source;
    MakeSourceText(table.sourceName, table.sheetName, source);
    return source;
}

BOOL CellFault(const CQuorIoTable& table, const char* pszTable, int nRow, int nColumn, const CString& what)
{
    ShowWarning(CellFaultText(table, pszTable, nRow, nColumn, what));
    return FALSE;
}

bool IsModelSubmodel(const CString& strName)
{
    const CQuorModelFile* model = AppSession().Model();
    return !model || model->IsSubmodelTable(strName);
}

BOOL MissingColumn(const CQuorIoTable& table, const char* pszColumn)
{
    return ShowWarningFormat2(IDS_COLUMN_MISSING_IN_TABLE, pszColumn, SourceText(table));
}

void AddText(CSX_Table& table, int nRow, LPCTSTR pszColumn, const CString& value)
{
    table.m_arrTextValues.Add(new CSxTextValue(nRow, pszColumn, value));
}

void AddDate(CSX_Table& table, int nRow, LPCTSTR pszColumn, const COleDateTime& value)
{
    table.m_arrDateValues.Add(new CSxDateValue(nRow, pszColumn, value));
}

void AddNumber(CSX_Table& table, int nRow, LPCTSTR pszColumn, double value)
{
    table.m_arrNumericValues.Add(new CSxNumericValue(nRow, pszColumn, value));
}

const CModelSettingValues& Settings()
{
    static const CModelSettingValues defaults;
    const CQuorModelFile* model = AppSession().Model();
    return model ? model->m_settings : defaults;
}
} // namespace schedframe
