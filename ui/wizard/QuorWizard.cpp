/*
 * Holds what the table readers and writers of a wizard share: option lookups, the gate before a
 * save, column definitions, record searches and opening a workbook for the planner. Initialize
 * runs the derived wizard's CheckTables first, because the notices and the later
 * ConfirmTableUpdate depend on the access flags that reading leaves behind. The searches walk the
 * loaded record lists, so they find nothing until the tables have been read. The document opener
 * lives outside the wizard object and is shared by all wizards.
 */
#include "ui/wizard/QuorWizard.h"

#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/Database.h"
#include "platform/os/Path.h"
#include "platform/os/Shell.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "tables/Excel5Tbl.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

const char* SupplyDemandTableName(SupplyDemandTable table)
{
    // Indexed by the enum, so both must keep one order: SDT_UTILSEL is 3 and gives "UTILSEL".
    static const char* const kNames[SDT_COUNT] = {"BUY",    "SELL",    "UTILBUY", "UTILSEL",
                                                  "SUPPLY", "GSUPPLY", "DEMAND",  "DEMALLOC"};
    return kNames[table];
}

// m_sdRows follows the SupplyDemandTable order, so SupplyDemandRows(SDT_SELL), index 1, reaches
// m_sellRows. The pointers aim into this same object, which is sound only because the base forbids
// copying.
CQuorWizard::CQuorWizard(CWizardOptions* pOptions, CQuorModelFile* pModel)
    : CBaseWizard(pOptions), m_pModel(pModel), m_sdRows{&m_buyRows,    &m_sellRows,    &m_utilBuyRows, &m_utilSelRows,
                                                        &m_supplyRows, &m_gsupplyRows, &m_demandRows,  &m_demAllocRows}
{
}

CQuorWizard::~CQuorWizard() = default;

CString CQuorWizard::GetBackupExtension() const
{
    return m_pOptions->BackupExtension;
}

CString CQuorWizard::GetModelName() const
{
    return m_pOptions->Home.MODEL;
}

CString CQuorWizard::GetSpreadSheetExt() const
{
    return m_pOptions->Home.SpreadSheetExt;
}

CString CQuorWizard::GetModelDirectory() const
{
    // The loaded model's own folder wins; the options' folder serves when there is no model or its
    // folder is empty.
    if (m_pModel && !m_pModel->GetModelDirectory().IsEmpty())
        return m_pModel->GetModelDirectory();
    return m_pOptions->Home.ModelDirectory;
}

void CQuorWizard::SetProgramOptions(const CQuorWinGlobalOptions* pProgramOptions)
{
    if (!pProgramOptions)
        return;
    m_programOptions.HomeDirectory = pProgramOptions->HomeDirectory;
    m_programOptions.DatabaseLogDir = pProgramOptions->DatabaseLogDir;
    m_programOptions.DatabaseOutputFormat = pProgramOptions->DatabaseOutputFormat;
}

void CQuorWizard::Initialize()
{
    m_pLog = nullptr;
    // CheckTables is pure virtual in the base, so Initialize has to be called on the finished
    // object, not from a base constructor.
    if (CheckTables())
        ShowOpeningNotices();
    else
        m_bFailed = TRUE;
}

void CQuorWizard::ShowOpeningNotices()
{
    // At most one notice appears: read-only hides the message about a workbook open elsewhere.
    if (m_bReadOnly || m_pOptions->UpdateMethod == WIZ_UPDATE_READ_ONLY)
        ShowNotice(LoadResourceString(IDS_WIZ_READ_ONLY_WILL_NOT));
    else if (!m_bWritable)
        ShowNotice(LoadResourceString(IDS_WIZ_OPEN_ELSEWHERE_WILL_NOT));
}

BOOL CQuorWizard::ConfirmTableUpdate()
{
    if (m_bReadOnly || m_pOptions->UpdateMethod == WIZ_UPDATE_READ_ONLY)
    {
        ShowNotice(LoadResourceString(IDS_WIZ_READ_ONLY_CAN_NOT));
        return FALSE;
    }
    if (!m_bWritable)
    {
        ShowNotice(LoadResourceString(IDS_WIZ_OPEN_ELSEWHERE_CAN_NOT));
        return FALSE;
    }
    const CString question = LoadResourceString(IDS_WIZ_UPDATE_QUESTION);
    const CString caption = LoadResourceString(IDS_WIZ_CAPTION);
    // Only IDNO refuses; any other answer lets the save go on.
    return AskYesNo(question, caption) != IDNO;
}

BOOL CQuorWizard::ShowTableWarning(UINT nID, const CString& strText, const CString& strSource)
{
    CString text = LoadResourceString(nID) + "\n\n" + strText;
    if (!strSource.IsEmpty())
        text += "[" + strSource + "]";
    return ShowWarning(text);
}

BOOL CQuorWizard::ShowColumnMissing(const CString& strColumn, const CString& strText, const CString& strSource)
{
    CString text = LoadResourceString(IDS_REQUIRED_COLUMN_MISSING) + " [" + strColumn + "]\n\n" + strText;
    if (!strSource.IsEmpty())
        text += "[" + strSource + "]";
    return ShowWarning(text);
}

void CQuorWizard::AddKeyColumn(const CString& strName, int nWidth)
{
    m_keyColumns.Add(new CColumn(strName, IOSQL_CHAR, static_cast<UINT>(nWidth), 0, 1, 0U));
}

// Differs from AddKeyColumn only in the list it fills: the column becomes data and is not part of
// the row key.
void CQuorWizard::AddTextColumn(const CString& strName, int nWidth)
{
    m_dataColumns.Add(new CColumn(strName, IOSQL_CHAR, static_cast<UINT>(nWidth), 0, 1, 0U));
}

void CQuorWizard::AddDoubleColumn(const CString& strName, int nWidth)
{
    m_dataColumns.Add(new CColumn(strName, IOSQL_DOUBLE, static_cast<UINT>(nWidth), 0, 1, 3U));
}

void CQuorWizard::AddDecimalColumn(const CString& strName, int nWidth)
{
    m_dataColumns.Add(new CColumn(strName, IOSQL_DECIMAL, static_cast<UINT>(nWidth), 0, 1, 3U));
}

BOOL CQuorWizard::IsRowMarkedForDeletion(const CString& strText, int nKey) const
{
    for (int i = 0; i < m_rowsToDelete.GetSize(); ++i)
    {
        const CIoRow* row = m_rowsToDelete.GetAt(i);
        // A row with too few key cells is passed over, and a negative nKey matches no row.
        if (nKey < 0 || nKey >= row->keyCells.GetSize())
            continue;
        CString text;
        // Cells are compared as formatted text, so strText must be written the way FormatValue
        // writes the value.
        row->keyCells.GetAt(nKey)->FormatValue(text);
        if (text == strText)
            return TRUE;
    }
    return FALSE;
}

namespace
{
// Linear search for an exact code; with duplicates the first wins. The index holds only until the
// list is sorted or changed.
template <class Array>
int FindRecordByCode(const Array& list, const CString& strName)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (list.GetAt(i)->m_code.GetText() == strName)
            return i;
    }
    return -1;
}
} // namespace

int CQuorWizard::FindInRecordList1(const CString& strName) const
{
    return FindRecordByCode(m_blnMixRows, strName);
}

int CQuorWizard::FindInRecordList2(const CString& strName) const
{
    return FindRecordByCode(m_blnSpecRows, strName);
}

int CQuorWizard::FindInRecordList3(const CString& strName) const
{
    return FindRecordByCode(m_blnTargRows, strName);
}

CString CQuorWizard::MapRenamedBlendName(const CString& strName) const
{
    // A name longer than three characters is taken as a one-character prefix and a blend code,
    // unless it starts with "NEW". If blend ABC is now DEF, "ABC" becomes "DEF" and "XABC" is
    // probed as "ABC" and becomes "XDEF".
    const BOOL bWhole = strName.GetLength() <= 3 || strName.Left(3) == "NEW";
    const CString probe = bWhole ? strName : strName.Mid(1);
    for (int i = 0; i < m_blends.GetSize(); ++i)
    {
        const CBlend* blend = m_blends.GetAt(i);
        // Without the empty test, an empty name would match the first blend that has no loaded
        // code.
        if (blend->m_loadedCode.IsEmpty() || blend->m_loadedCode != probe)
            continue;
        return bWhole ? blend->m_code.GetText() : strName.Left(1) + blend->m_code.GetText();
    }
    return strName;
}

BOOL CQuorWizard::IsExtendedTagModel() const
{
    return m_pModel && m_pModel->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

BOOL CQuorWizard::IsCodeListed(const CString& strCode) const
{
    // Without extended tags only the second to fourth characters count: "XABCD" is looked up as
    // "ABC".
    const CString code = IsExtendedTagModel() ? strCode : strCode.Mid(1, 3);
    for (int i = 0; i < m_crudeUnitColumns.GetSize(); ++i)
    {
        if (m_crudeUnitColumns.GetAt(i) == code)
            return TRUE;
    }
    return FALSE;
}

BOOL CQuorWizard::FindAltTag(const CString& strCode, CString& strText) const
{
    const int i = FindRecordByCode(m_altTags, strCode);
    if (i < 0)
    {
        // Emptied on a miss so that the caller is not left with the text of an earlier lookup.
        strText.Empty();
        return FALSE;
    }
    strText = m_altTags.GetAt(i)->m_text.GetText();
    return TRUE;
}

BOOL CQuorWizard::EnsureExcel()
{
    // This only keeps a flag and starts no program. Once it is set, the update method is not
    // looked at again until CloseOleProgram clears it.
    if (m_bExcelAttached)
        return TRUE;
    if (m_pOptions->UpdateMethod != WIZ_UPDATE_EDIT)
        return FALSE;
    m_bExcelAttached = TRUE;
    return TRUE;
}

BOOL CQuorWizard::CloseOleProgram()
{
    if (m_pOptions->UpdateMethod != WIZ_UPDATE_EDIT)
        return ShowWarningId(IDS_WIZ_BAD_CLOSE_ARGUMENT);
    m_bExcelAttached = FALSE;
    return TRUE;
}

namespace
{
std::function<BOOL(const CString&, CString*)>& DocumentOpener()
{
    // A static inside the function is built on first use, so an opener can be installed even
    // during static initialization.
    static std::function<BOOL(const CString&, CString*)> opener;
    return opener;
}
} // namespace

void SetWizardDocumentOpener(std::function<BOOL(const CString& path, CString* pError)> opener)
{
    // Installing an empty function brings ShellOpenDocument back, since the opener is tested
    // before each use.
    DocumentOpener() = std::move(opener);
}

BOOL CQuorWizard::OpenWorkbookSheetInExcel(const CString& strFile, const CString& strSheet)
{
    CString resolved;
    // When no file matches whatever the case, the name goes on as given.
    const CString path = ResolvePathNoCase(strFile, resolved) ? resolved : strFile;
    const CString ext = GetPathExtension(path);
    const BOOL bWorkbook =
        ext.CompareNoCase("xls") == 0 || ext.CompareNoCase("xlw") == 0 || ext.CompareNoCase("xlsx") == 0;
    // Other file types skip these checks and go straight to the opener. A missing workbook or
    // sheet returns FALSE without a warning, and for xls and xlw the sheet name is not checked.
    if (bWorkbook)
    {
        if (!FileExists(path))
            return FALSE;
        // A sheet is looked for where the editor can read the workbook.
        if (!strSheet.IsEmpty() && ext.CompareNoCase("xlsx") == 0)
        {
            CXlsxEditor editor;
            if (!editor.Open(path) || editor.FindSheet(strSheet) < 0)
                return FALSE;
        }
    }
    CString error;
    const BOOL bOpened = DocumentOpener() ? DocumentOpener()(path, &error) : ShellOpenDocument(path, &error);
    if (!bOpened)
    {
        CString text;
        AfxFormatString1(text, IDS_WIZ_ERROR_EXECUTING, strFile);
        // The warning names the file as the caller gave it, with the opener's reason below an
        // empty line if there is one.
        return ShowWarning(text + (error.IsEmpty() ? CString() : "\n\n" + error));
    }
    return TRUE;
}
