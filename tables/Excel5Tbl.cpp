#include "tables/Excel5Tbl.h"

#include "platform/workbook/Workbook.h"
#include "tables/TableReaderFactory.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
CString ResourceOr(UINT nID, const char* fallback)
{
    CString text = LoadResourceString(nID);
    return text.IsEmpty() ? CString(fallback) : text;
}

std::unique_ptr<CBaseTbl> MakeExcel5Tbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CExcel5Tbl>(pLog, pOptions);
}
} // namespace

CExcel5Tbl::CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions) : CWksTbl(pLog, pOptions)
{
}

CExcel5Tbl::~CExcel5Tbl() = default;

BOOL CExcel5Tbl::Open(const CIoTableDescription& description)
{
    m_tableEndRow = -1;
    CString sheet = description.tableName;
    if (!sheet.IsEmpty())
    {
        // A workbook that does not open is reported by the worksheet open below.
        CWorkbook workbook;
        if (workbook.Open(description.sourceText) && workbook.FindSheet(sheet) < 0)
        {
            m_description.Copy(description);
            SetSourceName(description.sourceText);
            SetTableName(sheet);
            m_isOpen = FALSE;
            CString text = ResourceOr(10077, "Unable to find the specified worksheet name ");
            text += "[" + sheet + "]";
            ReportError(text);
            if (m_pOptions && m_pOptions->appendRows)
                ReportError(ResourceOr(10079, "To append a new Worksheet, use one of the following append "
                                              "options:\n\nAPPEND_NORMAL\nAPPEND_QUOR\nAPPEND_ZIZ"));
            return FALSE;
        }
    }
    if (!CWksTbl::Open(description))
        return FALSE;
    FindTableEnd();
    return TRUE;
}

void CExcel5Tbl::FindTableEnd()
{
    m_tableEndRow = -1;
    int fileRows = CWksTbl::GetRowCount();
    int row = GetFirstDataRow();
    if (row < 0)
        return;
    while (row < fileRows && !IsCellEmpty(row, 0))
        ++row;
    m_tableEndRow = row;
}

int CExcel5Tbl::GetRowCount()
{
    int fileRows = CWksTbl::GetRowCount();
    return m_tableEndRow < 0 ? fileRows : std::min(fileRows, m_tableEndRow);
}

BOOL CExcel5Tbl::SelectSheet(const CString& strSheet)
{
    if (strSheet.IsEmpty())
        return FALSE;
    CIoTableDescription description;
    description.Copy(m_description);
    description.tableName = strSheet;
    return Open(description);
}

void InstallExcel5TableReader()
{
    SetTableReaderFactory(SourceExcel5, &MakeExcel5Tbl);
}
