// The coupling of an outside rigorous model to one submodel table: its
// values replace numbers of the data grid (the block between the rows
// "BEGINMATRIX" and "ENDMATRIX") of the table's worksheet, in the table's
// own workbook (after a backup copy is registered) or in a temporary copy
// whose table becomes an evaluation case.
//
// The rigorous model XML: any root element whose child elements are the
// vectors, each with the attributes Type, Id, RxTag and Units and child
// elements (the variables) with the attributes Name and Value. A vector
// addresses the grid row "*Type=<type>,Id=<id>,RxTag=<tag>,Units=<units>",
// a variable the grid column of its name.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <string>
#include <vector>

class CQuorModelFile;
class CQuorModelFileTable;

struct CRigorousVariable
{
    CString name;
    double value = 0.0;
};

struct CRigorousVector
{
    CString rowKey;
    std::vector<CRigorousVariable> variables;
};

// The vectors of a rigorous model XML text, in order; FALSE when the text is
// not XML (`error` says where).
BOOL ReadRigorousModelXml(const CString& strXml, std::vector<CRigorousVector>& vectors, CString& error);

class CSubmodelManager
{
public:
    CSubmodelManager(const CString& strModel, const CString& strTable);
    ~CSubmodelManager();
    CSubmodelManager(const CSubmodelManager&) = delete;
    CSubmodelManager& operator=(const CSubmodelManager&) = delete;

    // Writes the rigorous values: with bCopy into a copy of the workbook
    // named with the tag (its path in strWorkbook), else into the workbook
    // itself after registering a copy named with the tag as a disabled
    // source of the table and saving the model file. FALSE with the message.
    BOOL ApplyRigorousModelXml(const CString& strXml, const CString& strTag, BOOL bCopy, CString& strWorkbook,
                               CString& strMessage);
    // The Cases document of the evaluation: case a "Base Case", case b the
    // table's case carrying every row of the table in the workbook; empty on
    // failure.
    std::string BuildEvaluationCaseXml(const CString& strCaseNumbers, const CString& strWorkbook,
                                       const CString& strSheet) const;
    // Keeps a copy of the sources of the table entry (null: nothing happens).
    void SaveCaseTable(const CQuorModelFileTable* pCaseTable);
    // Puts the kept sources back into the entry.
    void RestoreCaseTable(CQuorModelFileTable& caseTable) const;
    // The table name, "_TempCase", "." and the model's ModelExt.
    CString GetTempCaseFileName() const;
    const CString& GetSheetName() const { return m_strSheet; }
    const CString& GetWorkbookPath() const { return m_strWorkbook; }
    const CString& GetTableName() const { return m_strTable; }
    CQuorModelFile* GetModel() const { return m_pModel; }

private:
    BOOL HasDataGrid() const;
    BOOL WriteRigorousDataToGrid(const CString& strWorkbook, const CString& strXml, CString& strMessage) const;

    CQuorModelFile* m_pModel = nullptr;
    CString m_strModel;
    CString m_strTable;
    CString m_strWorkbook;
    CString m_strSheet;
    std::unique_ptr<CQuorModelFileTable> m_savedCaseTable;
};

// The copy beside the file: its base name, "_", the tag, "." and its
// extension (an existing copy is replaced); FALSE when it cannot be made.
BOOL CopyFileTagged(const CString& strPath, const CString& strTag, CString& strCopy);
