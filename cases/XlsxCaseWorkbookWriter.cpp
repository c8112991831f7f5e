/*
 * Writes a table cell by cell into the first sheet of an .xlsx workbook and decides which writer a
 * caller without one gets. Create must come first, then the cell writes, then Close, which alone
 * saves. Cell writes return nothing, so a failure is remembered and makes Close refuse to save.
 * The editor exists only between Create and Close, and outside that span writes do nothing and
 * Close fails.
 */
#include "cases/XlsxCaseWorkbookWriter.h"

#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/MessageBoxes.h"

#include <utility>

// Constructor and destructor are defined here because the header only declares CXlsxEditor, and
// unique_ptr needs the complete type to delete it.
CXlsxCaseWorkbookWriter::CXlsxCaseWorkbookWriter() = default;
CXlsxCaseWorkbookWriter::~CXlsxCaseWorkbookWriter() = default;

BOOL CXlsxCaseWorkbookWriter::Create(const CString& strPath)
{
    m_editor = std::make_unique<CXlsxEditor>();
    m_strPath = strPath;
    m_strSheet.Empty();
    m_strError.Empty();
    m_bWriteFailed = false;
    // Chosen once here and used again in Close: a new workbook needs SaveAs with the path, an
    // opened one a plain Save.
    m_bNew = !PathExists(strPath);
    if (m_bNew)
    {
        if (!m_editor->CreateNew("Sheet1"))
        {
            m_strError = m_editor->GetErrorMessage();
            m_editor.reset();
            return FALSE;
        }
    }
    else if (!m_editor->Open(strPath) || m_editor->GetSheetCount() < 1 || !m_editor->ClearSheet(0))
    {
        m_strError = m_editor->GetErrorMessage();
        m_editor.reset();
        return FALSE;
    }
    m_strSheet = m_editor->GetSheetName(0);
    return TRUE;
}

void CXlsxCaseWorkbookWriter::WriteText(int nRow, int nColumn, const CString& strText, BOOL bLeftAligned)
{
    if (!m_editor)
        return;
    if (!m_editor->SetText(0, nRow, nColumn, strText) ||
        (bLeftAligned && !m_editor->SetCellFormat(0, nRow, nColumn, WorkbookAlign::Left)))
    {
        // Only the first failure sets the message; later ones often just follow from it.
        if (!m_bWriteFailed)
            m_strError = m_editor->GetErrorMessage();
        m_bWriteFailed = true;
    }
}

void CXlsxCaseWorkbookWriter::WriteNumber(int nRow, int nColumn, double dValue)
{
    if (!m_editor)
        return;
    if (!m_editor->SetNumber(0, nRow, nColumn, dValue))
    {
        if (!m_bWriteFailed)
            m_strError = m_editor->GetErrorMessage();
        m_bWriteFailed = true;
    }
}

BOOL CXlsxCaseWorkbookWriter::Close()
{
    if (!m_editor)
        return FALSE;
    // A table with a cell that could not be written is not saved: an
    // incomplete CASE table would be read back as other cases.
    BOOL bOk = !m_bWriteFailed;
    if (bOk)
    {
        bOk = m_bNew ? m_editor->SaveAs(m_strPath) : m_editor->Save();
        if (!bOk)
            m_strError = m_editor->GetErrorMessage();
    }
    m_editor->Close();
    m_editor.reset();
    return bOk;
}

namespace
{
CaseWorkbookWriterFactory& Factory()
{
    // Built on first use, so a factory can be installed at any point of start-up.
    static CaseWorkbookWriterFactory factory;
    return factory;
}
} // namespace

void SetCaseWorkbookWriterFactory(CaseWorkbookWriterFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<ICaseWorkbookWriter> CreateCaseWorkbookWriter()
{
    // A factory that returns null also falls through to the .xlsx writer.
    if (Factory())
        if (auto writer = Factory()())
            return writer;
    return std::make_unique<CXlsxCaseWorkbookWriter>();
}

BOOL AddCasesFromXml(const std::string& strXml, const CString& strWorkbook, CString& strSheetName,
                     const CQuorModelFile& model)
{
    std::unique_ptr<ICaseWorkbookWriter> writer = CreateCaseWorkbookWriter();
    if (AddCasesFromXml(strXml, strWorkbook, strSheetName, model, *writer))
        return TRUE;
    // A workbook that was created but could not be written or saved says why.
    const auto* xlsx = dynamic_cast<const CXlsxCaseWorkbookWriter*>(writer.get());
    // The message exists only on the .xlsx writer, not on the interface, hence the cast above;
    // another writer fails without a warning from here.
    if (xlsx && !strSheetName.IsEmpty() && !xlsx->GetErrorMessage().IsEmpty())
        ShowWarning(xlsx->GetErrorMessage());
    return FALSE;
}
