// Cases as XML: the Cases document of the automation method that adds cases
// (read into raw cases and written out as a CASE table workbook), the remote
// case list named by "CaseRemoteXml", the matrix generator's case list and
// the Cases document built from a submodel table.
#pragma once

#include "cases/CaseState.h"

#include <string>
#include <utility>
#include <vector>

class CIoTable;

// The worksheet writer the CASE workbook goes through (the spreadsheet
// writers of the table library implement it; tests use a grid in memory).
class ICaseWorkbookWriter
{
public:
    virtual ~ICaseWorkbookWriter() = default;
    // Creates the workbook at the path, or opens the workbook of that name for
    // editing (the default .xlsx writer: cases/XlsxCaseWorkbookWriter.h).
    virtual BOOL Create(const CString& strPath) = 0;
    virtual void WriteText(int nRow, int nColumn, const CString& strText, BOOL bLeftAligned) = 0;
    virtual void WriteNumber(int nRow, int nColumn, double dValue) = 0;
    virtual CString GetSheetName() const = 0;
    // Saves and closes; FALSE when saving failed.
    virtual BOOL Close() = 0;
};

// Reads a Cases document into raw cases, sorted by case number and model.
// FALSE when the text is not well-formed XML.
BOOL ReadCasesXml(const std::string& strXml, const CString& strCurrentModel, CRawCaseArray& cases);

// Writes the raw cases as a CASE table in the block layout. Rows past 65400
// are left out as the layout's limits say.
void WriteCaseTable(const CRawCaseArray& cases, const CString& strCurrentModel, ICaseWorkbookWriter& writer);

// Reads the document and writes the workbook (name resolved against the
// model folder). A workbook that cannot be created is reported and tried
// again, at most three times in all; then FALSE.
BOOL AddCasesFromXml(const std::string& strXml, const CString& strWorkbook, CString& strSheetName,
                     const CQuorModelFile& model, ICaseWorkbookWriter& writer);

// The remote case list: load and save solution numbers by case number. The
// arrays hold nCount entries (case numbers 0 .. nCount-1); a Case outside
// that range is dropped.
void ReadCaseRemoteXml(const CString& strPath, int* pLoadSol, int* pSaveSol, int nCount);

// The matrix generator's case list into raw and assembled cases.
void BuildCasesFromCaseList(CCaseState& state);
void AddCaseListTables(CAssembledCase& assembled, const BasicCaseInfo& entry);
void MergeChainSettings(CCaseState& state, CAssembledCase& assembled);

// The Cases document of a submodel table: a base case and one case carrying
// the table (rows in order, data columns from the third on). The case
// numbers are the first two comma-separated pieces of strCaseNumbers. Empty
// when the table has no data rows.
std::string BuildSubmodelCaseXml(const CString& strCaseNumbers, const CString& strTable, const CIoTable& table);

// The same over a grid: the data column names and, per row, its key and one
// value per data column (1e30 for an empty cell).
struct CSubmodelGrid
{
    std::vector<CString> m_columns;
    std::vector<std::pair<CString, std::vector<double>>> m_rows;
};
std::string BuildSubmodelCaseXml(const CString& strCaseNumbers, const CString& strTable, const CSubmodelGrid& grid);
