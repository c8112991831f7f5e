// Readers of CASE tables: the block layout (CASE rows opening case blocks)
// and the database layout (a header row with CASE, TABLE, COLUMN, ROW and
// VALUE columns, one change per row), the MODELS case list of a global model
// and the entry that decides where a model's cases come from.
#pragma once

#include "cases/CaseSheet.h"
#include "cases/CaseState.h"

class CTableFile;

// What one sheet read needs besides the sheet.
struct CCaseSheetSource
{
    CString m_strFile;                     // the source's file part, for messages
    CString m_strSheet;                    // its sheet (bracket part)
    const CTableFile* m_pSource = nullptr; // the CASE source entry (not owned)
    int m_nSourceId = 0;                   // identity of the source entry (its position, from 1)
};

class CCaseSheetReader
{
public:
    CCaseSheetReader(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases, BOOL bLocalRead);

    // The submodel tables of the model (for the periodic-row check).
    void SetSubmodelNames(const CStringArray& names) { m_submodels.Copy(names); }
    // Whether the MODELS defaults are added at the end of each block.
    void SetModelsDefaults(BOOL b) { m_bModelsDefaults = b; }

    // Reads one sheet in either layout. TRUE when done (also for a sheet
    // without cases); FALSE after the warning was shown.
    BOOL ReadSheet(const ICaseSheet& sheet, const CCaseSheetSource& source);
    // The database layout, header row given (0-based).
    BOOL ReadDatabaseFormat(const ICaseSheet& sheet, int nHeaderRow, const CCaseSheetSource& source);

    int GetDataRowCount() const { return m_nDataRows; }

private:
    struct CBlock;
    struct CDatabaseSheet;

    // The block layout: a CASE row and the rows up to nEnd, one step per
    // kind of row and per kind of table cell.
    BOOL ReadBlock(const ICaseSheet& sheet, int nCaseRow, int nEnd, const CCaseSheetSource& source);
    BOOL ReadModifiesRow(CBlock& b, const CString& t0, const CString& row);
    BOOL ReadSolutionRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0, const CString& row);
    BOOL ReadPeriodRow(CBlock& b, const CString& t0, const CString& row);
    BOOL ReadModelRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& row);
    BOOL ReadTableRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0);
    BOOL ReadHeadingRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& row);
    BOOL ReadDataRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0, const CString& row);
    BOOL ReadSettingCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName);
    void ReadTextCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName);
    BOOL ReadValueCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName, const CString& row);
    void AddModelsDefaults(CRawCase& c);

    // The database layout, one step per part of a row.
    BOOL ReadDatabaseRow(CDatabaseSheet& d, int r);
    BOOL ResolveDatabaseModel(const CDatabaseSheet& d, int r, CString& rowModel);
    BOOL ReadDatabaseCaseFields(CDatabaseSheet& d, int r, int nCase, const CString& rowModel);
    BOOL ReadDatabaseSetting(CDatabaseSheet& d, int r, const CString& strCase, bool& bRowDone);
    BOOL ReadDatabaseValue(CDatabaseSheet& d, int r, int nCase, bool& bRowDone);
    BOOL AddModelsTableDefaults(const CCaseSheetSource& source);

    CRawCase* FindOrAdd(int nCase, const CString& strModel, const CString& strName);
    BOOL Fail(const CString& strText);
    // A cell that must give a number holds text, or a number no table can
    // hold (NaN, an infinity, beyond single precision): the read stops with a
    // message naming the workbook, sheet, row and column. TRUE when the cell
    // may be used (a number, an empty cell, or a comment beginning "*").
    BOOL CheckNumberCell(const ICaseSheet& sheet, int r, int c, double value, const CString& strCase,
                         const CString& table, const CString& column, const CCaseSheetSource& src);

    CCaseState& m_state;
    const CQuorModelFile& m_model;
    CRawCaseArray& m_cases;
    BOOL m_bLocalRead;
    BOOL m_bModelsDefaults = FALSE;
    CStringArray m_submodels;
    int m_nDataRows = 0;
};

// Reads every enabled CASE source of the model into the list.
BOOL ReadCaseTables(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases, BOOL bLocalRead);
// Empties both lists and reads the model's cases (CASE sheets or the model
// database), then post-processes every raw case and runs the bound checks.
BOOL ReadRawCases(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& rawCases,
                  CRawCaseArray& localRawCases);

// The MODELS case list of a global model.
BOOL ReadModelsCaseList(CCaseState& state);
BOOL ReadModelsTableCaseColumn(CCaseState& state);

// Integer at the start of the text (leading blanks, optional sign); 0 without digits.
int ParseLeadingInt(const CString& strText);
