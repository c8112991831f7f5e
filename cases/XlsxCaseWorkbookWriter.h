// The CASE workbook writer over the .xlsx workbook editor, and the choice of
// the writer that AddCasesFromXml uses when the caller names none.
#pragma once

#include "cases/CaseXml.h"

#include <functional>
#include <memory>

class CXlsxEditor;

// Writes the CASE table into the first sheet of a workbook. A new file is
// created with one sheet "Sheet1"; an existing workbook is opened and edited:
// its other sheets and parts stay as they were, while the CASE sheet is
// emptied first so that rows of an earlier, longer table cannot survive as
// cases. Saving goes through a temporary file and a rename.
class CXlsxCaseWorkbookWriter : public ICaseWorkbookWriter
{
public:
    CXlsxCaseWorkbookWriter();
    ~CXlsxCaseWorkbookWriter() override;

    BOOL Create(const CString& strPath) override;
    void WriteText(int nRow, int nColumn, const CString& strText, BOOL bLeftAligned) override;
    void WriteNumber(int nRow, int nColumn, double dValue) override;
    CString GetSheetName() const override { return m_strSheet; }
    BOOL Close() override;

    // The editor's message of the last failure (create, write or save).
    const CString& GetErrorMessage() const { return m_strError; }

private:
    std::unique_ptr<CXlsxEditor> m_editor;
    CString m_strPath;
    CString m_strSheet;
    CString m_strError;
    bool m_bNew = false;
    bool m_bWriteFailed = false;
};

// The writer used when none is given: the .xlsx writer unless a factory was
// installed (tests). An empty factory restores the .xlsx writer.
using CaseWorkbookWriterFactory = std::function<std::unique_ptr<ICaseWorkbookWriter>()>;
void SetCaseWorkbookWriterFactory(CaseWorkbookWriterFactory factory);
std::unique_ptr<ICaseWorkbookWriter> CreateCaseWorkbookWriter();

// AddCasesFromXml through the default writer.
BOOL AddCasesFromXml(const std::string& strXml, const CString& strWorkbook, CString& strSheetName,
                     const CQuorModelFile& model);
