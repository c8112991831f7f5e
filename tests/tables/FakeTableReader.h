// An in-memory table reader for tests: sheets are grids of texts registered
// by path and sheet name; row 0 holds the column names. A column is typed by
// its first non-empty data cell (a number or a text; a number column when no
// row decides), "TEXT" and "ROWNAMES" are text, a column named "Date" (any
// case) holds dates written YYYY-MM-DD; an empty text is an empty cell. Rows whose first cell
// begins with '*' are not data rows: the fake worksheet read hands them out
// as special rows (7 characters ending in "CRD", or the *IFVT/*IIVT/*IFBP/
// *IIBP prefixes) and comment rows, as the worksheet reader does.
#pragma once

#include "tables/BaseTbl.h"
#include "tables/TableReaderFactory.h"

#include <map>
#include <string>
#include <vector>

using FakeGrid = std::vector<std::vector<std::string>>;

// Registers a sheet (replacing one of the same path and sheet).
void AddFakeSheet(const CString& strPath, const CString& strSheet, const FakeGrid& grid);
void ClearFakeSheets();

class CFakeGridTbl : public CBaseTbl
{
public:
    CFakeGridTbl(CIOOptions* pOptions, std::ostream* pLog, int nPart = -1) : CBaseTbl(pLog, pOptions), m_part(nPart) {}

    int GetSourceType() const override { return SourceWks; }
    BOOL Open(const CIoTableDescription& description) override;
    BOOL Close(BOOL) override;
    int GetRowCount() override { return static_cast<int>(m_grid.size()); }
    int GetColumnCount() override { return m_tableColumns.GetSize(); }
    BOOL IsAtLastRow() override { return m_currentRow + 1 >= GetRowCount(); }
    BOOL IsAtLastColumn() override { return m_currentColumn + 1 >= GetColumnCount(); }
    int GetPositionBase() const override { return 0; }
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    BOOL ReadColumns() override;
    int AddColumn(const CColumn& column) override;
    CString GetFormatName() const override { return "Fake"; }

    // Star rows of the sheet (rows whose first cell begins with '*').
    void ReadStarredRows(CIoRowArray& special, CIoRowArray& comments);

    void SetOpenFlag(int n) { m_openFlag = n; }

private:
    CIoCell* MakeCell(int nRow, int nColumn) const;
    void FillRow(CIoRow& row, int nRow) const;

    int m_part;
    FakeGrid m_grid;
};

// Installs the fake for SourceWks and as the worksheet table read; restores
// the previous entries when destroyed.
class CFakeReaderScope
{
public:
    CFakeReaderScope();
    ~CFakeReaderScope();

private:
    TableReaderFactory m_oldFactory;
    WorksheetTableReader m_oldRead;
};

// Paths whose sources report themselves open elsewhere (open flag 0).
void SetFakeOpenElsewhere(const CString& strPath);

#include "platform/afx/Exception.h"

// TRUE when the call raises the invalid-argument exception (which it deletes).
template <class F>
bool ThrowsInvalidArg(F f)
{
    try
    {
        f();
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}
