/*
 * Writes the numbers of an outside rigorous model into the data grid of one submodel table's
 * worksheet and prepares that table for an evaluation case. The constructor settles the model,
 * workbook and sheet once, and the later steps rely on those fields, which stay empty when the
 * table can't be resolved. An apply checks the grid, makes a tagged copy of the workbook, chooses
 * the original or the copy as target, then parses the XML and writes cell by cell. Separately, the
 * sources of a case table can be kept and later put back.
 */
#include "integration/automation/SubmodelManager.h"

#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "cases/CaseState.h"
#include "cases/CaseXml.h"
#include "integration/automation/AutomationSupport.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Codepage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "platform/xml/XmlDocument.h"
#include "tables/AnyDataTable.h"
#include "tables/QuorIoTable.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"

#include <cstdlib>

namespace
{
// The format must hold exactly one %s. The argument goes in through GetString because a variadic
// call needs the plain character pointer, not the string object.
CString Message(const char* format, const CString& argument)
{
    CString text;
    text.Format(format, argument.GetString());
    return text;
}
} // namespace

BOOL ReadRigorousModelXml(const CString& strXml, std::vector<CRigorousVector>& vectors, CString& error)
{
    vectors.clear();
    CXmlDocument doc;
    // The text arrives in code page 1252, while the parser is given UTF-8, so accented letters in
    // names and tags have to be converted first.
    if (!doc.LoadFromString(Cp1252ToUtf8(strXml.str()), "rigorous model XML"))
    {
        error = doc.GetLastError().Describe();
        return FALSE;
    }
    const CXmlElement root = doc.GetRoot();
    // A missing root gives an empty element and the loop doesn't run: the result is then TRUE with
    // no vectors, so a caller must test for an empty list as well.
    for (CXmlElement v = root ? root.FirstChild() : CXmlElement(); v; v = v.NextSibling())
    {
        CRigorousVector vector;
        vector.rowKey = "*Type=" + v.GetAttribute("Type") + ",Id=" + v.GetAttribute("Id") +
                        ",RxTag=" + v.GetAttribute("RxTag") + ",Units=" + v.GetAttribute("Units");
        for (CXmlElement x = v.FirstChild(); x; x = x.NextSibling())
            vector.variables.push_back({x.GetAttribute("Name"), std::strtod(x.GetAttribute("Value"), nullptr)});
        vectors.push_back(vector);
    }
    return TRUE;
}

BOOL CopyFileTagged(const CString& strPath, const CString& strTag, CString& strCopy)
{
    // The extension comes without its dot, hence the extra 1 taken off: "plant.xlsx" with the tag
    // "T1" keeps 10 - 4 - 1 = 5 characters, "plant", and gives "plant_T1.xlsx". Without an
    // extension the result is just "plant_T1".
    const CString extension = GetPathExtension(strPath);
    CString base = strPath;
    if (!extension.IsEmpty())
        base = strPath.Left(strPath.GetLength() - extension.GetLength() - 1);
    strCopy = base + "_" + strTag + (extension.IsEmpty() ? CString() : "." + extension);
    std::string error;
    return CopyFileAtomically(PathToUtf8(strPath), PathToUtf8(strCopy), error, false) ? TRUE : FALSE;
}

CSubmodelManager::CSubmodelManager(const CString& strModel, const CString& strTable)
    : m_strModel(strModel), m_strTable(strTable)
{
    if (m_strModel.IsEmpty() || m_strTable.IsEmpty())
        return;
    m_pModel = AppSession().Cases().FindModelByName(m_strModel);
    if (!m_pModel)
        return;
    CStringArray paths;
    CStringArray sheets;
    // Only a table with exactly one source is accepted, as otherwise it would be unclear which
    // sheet to write. In any other case workbook and sheet stay empty, which HasDataGrid later
    // reports as no grid.
    if (m_pModel->GetTableSources(m_strTable, paths, sheets) && paths.GetSize() == 1 && sheets.GetSize() == 1)
    {
        // The model file keeps its own spelling of the file name; the copy and
        // the edit below need the file as it is on disk.
        m_strWorkbook = paths[0];
        CString resolved;
        if (ResolvePathNoCase(m_strWorkbook, resolved))
            m_strWorkbook = resolved;
        m_strSheet = sheets[0];
    }
}

// Defined here rather than in the header, where CQuorModelFileTable is only declared: the
// unique_ptr needs the complete type to delete it.
CSubmodelManager::~CSubmodelManager() = default;

BOOL CSubmodelManager::HasDataGrid() const
{
    if (m_strWorkbook.IsEmpty() || m_strSheet.IsEmpty())
        return FALSE;
    CAnyDataTable grid(m_strWorkbook, m_strSheet, "BEGINMATRIX", "ENDMATRIX", "ROWNAMES", "*", "*");
    return grid.GetReadStatus() == 0 ? TRUE : FALSE;
}

BOOL CSubmodelManager::ApplyRigorousModelXml(const CString& strXml, const CString& strTag, BOOL bCopy,
                                             CString& strWorkbook, CString& strMessage)
{
    strMessage.Empty();
    if (strXml.IsEmpty())
    {
        strMessage = "The rigorous model XML is empty.";
        return FALSE;
    }
    // The read-only state matters only when the workbook itself is to be changed; with bCopy the
    // original is just read.
    if (!bCopy && (m_strWorkbook.IsEmpty() || IsFileReadOnly(m_strWorkbook)))
    {
        strMessage = Message("Can not update the submodel file because it is read-only.  Please change the "
                             "read-only attribute of the file %s.",
                             m_strWorkbook);
        return FALSE;
    }
    if (!HasDataGrid())
    {
        strMessage = Message("The submodel table %s does not have a rigorous model data grid or has too many excel "
                             "sheets attached to it.  There should only be one excel sheet for a submodel table",
                             m_strTable);
        return FALSE;
    }
    CString copy;
    // Made in both modes and before any value is written, so for an update in place the tagged
    // file holds the workbook as it was before.
    const BOOL copied = CopyFileTagged(m_strWorkbook, strTag, copy);
    if (!copied)
    {
        strMessage = Message("Making a copy of the submodel table %s failed", m_strTable);
        return FALSE;
    }
    if (bCopy)
        strWorkbook = copy;
    else
    {
        // The values go into the original; the copy only joins the table's sources, and the model
        // file is saved so that the entry lasts.
        AddTableToModelFile(m_pModel, m_strTable, copy, m_strSheet, false);
        automation::SaveModelFileCommand();
        IntegrationModels().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
        strWorkbook = m_strWorkbook;
    }
    return WriteRigorousDataToGrid(strWorkbook, strXml, strMessage);
}

BOOL CSubmodelManager::WriteRigorousDataToGrid(const CString& strWorkbook, const CString& strXml,
                                               CString& strMessage) const
{
    std::vector<CRigorousVector> vectors;
    CString error;
    // Unreadable XML and XML without vectors share one message; the parser's reason is added only
    // in the first case.
    if (!ReadRigorousModelXml(strXml, vectors, error) || vectors.empty())
    {
        strMessage = "The rigorous model XML did not have any variable data (AKA, row data).";
        if (!error.IsEmpty())
            strMessage += " " + error;
        return FALSE;
    }
    // The grid serves only to find positions by name; the editor, opened on the same file, does
    // the writing. Both must therefore see the same sheet layout.
    CAnyDataTable grid(strWorkbook, m_strSheet, "BEGINMATRIX", "ENDMATRIX", "ROWNAMES", "*", "*");
    CXlsxEditor editor;
    // A workbook that won't open and a sheet that isn't found both end as a negative index.
    const int sheet = editor.Open(strWorkbook) ? editor.FindSheet(m_strSheet) : -1;
    if (sheet < 0)
    {
        strMessage = Message("Opening the excel file %s for writing failed", strWorkbook);
        return FALSE;
    }
    for (const CRigorousVector& vector : vectors)
        for (const CRigorousVariable& variable : vector.variables)
        {
            const int row = grid.GetSheetRowByName(vector.rowKey, variable.name);
            const int column = grid.GetSheetColumnByName(vector.rowKey, variable.name);
            if (row < 0 || column < 0)
            {
                strMessage.Format("Failed to write data grid value because can't find row %s or column %s for excel "
                                  "sheet %s.",
                                  vector.rowKey.GetString(), variable.name.GetString(), m_strSheet.GetString());
                return FALSE;
            }
            if (!editor.SetNumber(sheet, row, column, variable.value))
            {
                strMessage.Format("Failed to write data grid value for row %s and column %s for excel sheet %s. %s",
                                  vector.rowKey.GetString(), variable.name.GetString(), m_strSheet.GetString(),
                                  editor.GetErrorMessage().GetString());
                return FALSE;
            }
        }
    // Saving comes once, after all values are set; a name that isn't found returns earlier, so
    // this save is never reached with only part of the values.
    if (!editor.Save())
    {
        strMessage = editor.GetErrorMessage();
        return FALSE;
    }
    return TRUE;
}

std::string CSubmodelManager::BuildEvaluationCaseXml(const CString& strCaseNumbers, const CString& strWorkbook,
                                                     const CString& strSheet) const
{
    // The table's sheet of the workbook copy (source and sheet given apart, as
    // the worksheet table read takes them).
    CQuorIoTable table(strWorkbook, strSheet, SourceWks);
    // An unreadable table and one without rows both give an empty string, so the caller has one
    // failure to test for.
    if (table.GetReadStatus() != 0 || table.GetRowCount() == 0)
        return std::string();
    return BuildSubmodelCaseXml(strCaseNumbers, m_strTable, table);
}

void CSubmodelManager::SaveCaseTable(const CQuorModelFileTable* pCaseTable)
{
    if (!pCaseTable)
        return;
    if (!m_savedCaseTable)
        m_savedCaseTable = std::make_unique<CQuorModelFileTable>(pCaseTable->m_strName);
    // Emptied first, so that a second call replaces the kept sources instead of adding to them.
    m_savedCaseTable->m_sources.DeleteAll();
    for (int i = 0; i < pCaseTable->GetSourceCount(); ++i)
    {
        const CTableFile* source = pCaseTable->GetSource(i);
        // Each list gets its own objects, so the kept sources outlast changes to the original
        // entry.
        auto* copy = new CTableFile(source->m_strSource, source->m_bEnabled, source->m_timeStamp);
        // The constructor doesn't take the given source, so it is carried over separately.
        copy->m_strGivenSource = source->m_strGivenSource;
        m_savedCaseTable->m_sources.Add(copy);
    }
}

void CSubmodelManager::RestoreCaseTable(CQuorModelFileTable& caseTable) const
{
    if (!m_savedCaseTable)
        return;
    // The entry's present sources are discarded and fresh copies put in; the kept set stays intact
    // and can be restored again. Without an earlier save the entry is left untouched.
    caseTable.m_sources.DeleteAll();
    for (int i = 0; i < m_savedCaseTable->GetSourceCount(); ++i)
    {
        const CTableFile* source = m_savedCaseTable->GetSource(i);
        auto* copy = new CTableFile(source->m_strSource, source->m_bEnabled, source->m_timeStamp);
        copy->m_strGivenSource = source->m_strGivenSource;
        caseTable.m_sources.Add(copy);
    }
}

CString CSubmodelManager::GetTempCaseFileName() const
{
    // Without a model the extension falls back to "Xls": a table "Feed" gives "Feed_TempCase.Xls",
    // a bare name with no folder.
    const CString extension = m_pModel ? m_pModel->m_settings.m_ModelExt.GetValue() : CString("Xls");
    return m_strTable + "_TempCase." + extension;
}
