// Editing and writing .xlsx workbooks: a new workbook, or an existing one
// opened with every part kept as it is. Only the parts an edit touches are
// written anew; in them, elements that were not edited keep their text (so
// untouched cells keep their formulas, formats and cached values).
//
// Row and column inserts and deletes shift every reference that points across
// them: formulas on every sheet (shared and array formulas included), defined
// names, merged cells, hyperlinks, the auto filter and column widths. What
// cannot be shifted safely (conditional formats, data validations, tables,
// comments, drawings and charts on the sheet, pivot tables, 3-D references)
// makes the edit fail with a message and leaves the workbook unchanged.
//
// An existing .xls is edited through LibreOffice when it is installed: it is
// converted to .xlsx on opening and back on saving; without LibreOffice the
// open fails with a message saying so. Saving writes through a temporary file
// and a rename (platform/os/AtomicFile.h). A workbook that another program
// holds open (its lock file, or a lock on the file) is refused.
//
// Rows and columns are zero-based. Texts are Windows-1252 (CString).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One cell value of a block write.
struct CWorkbookValue
{
    enum Kind
    {
        Keep,  // leave the cell as it is (formula, value and format)
        Empty, // clear the value, keep the format
        Number,
        Text,
        Boolean,
        Formula, // m_strText without '='
    };
    Kind m_kind = Keep;
    double m_dValue = 0.0;
    CString m_strText;

    static CWorkbookValue MakeNumber(double v)
    {
        CWorkbookValue x;
        x.m_kind = Number;
        x.m_dValue = v;
        return x;
    }
    static CWorkbookValue MakeText(const CString& t)
    {
        CWorkbookValue x;
        x.m_kind = Text;
        x.m_strText = t;
        return x;
    }
    static CWorkbookValue MakeFormula(const CString& f)
    {
        CWorkbookValue x;
        x.m_kind = Formula;
        x.m_strText = f;
        return x;
    }
    static CWorkbookValue MakeEmpty()
    {
        CWorkbookValue x;
        x.m_kind = Empty;
        return x;
    }
};

// Horizontal alignments of SetCellFormat.
enum class WorkbookAlign
{
    Keep = -1,
    General = 0,
    Left = 1,
    Center = 2,
    Right = 3,
};

class CXlsxEditor
{
public:
    CXlsxEditor();
    ~CXlsxEditor();
    CXlsxEditor(const CXlsxEditor&) = delete;
    CXlsxEditor& operator=(const CXlsxEditor&) = delete;

    // A new workbook with one empty sheet, to be saved with SaveAs.
    BOOL CreateNew(const CString& firstSheetName = "Sheet1");
    // Opens a workbook file for editing (.xlsx/.xlsm; .xls through LibreOffice).
    BOOL Open(const CString& path);
    // Opens .xlsx bytes held in memory; `displayName` names it in messages.
    BOOL OpenMemory(const std::vector<unsigned char>& bytes, const CString& displayName);
    void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsModified() const { return m_bModified; }

    // Saves over the file opened. Editing formulas asks the reading program to
    // recalculate when it loads the workbook.
    BOOL Save();
    // Saves under another path; a path ending in .xls is converted through
    // LibreOffice (refused without it). The editor then belongs to that path.
    BOOL SaveAs(const CString& path);
    BOOL SaveToMemory(std::vector<unsigned char>& bytes);

    const CString& GetErrorMessage() const { return m_strError; }
    const CString& GetPath() const { return m_strPath; }

    int GetSheetCount() const;
    CString GetSheetName(int sheet) const;
    // Without regard to case; -1 when none.
    int FindSheet(const CString& name) const;
    // Appends a sheet; its index, or -1 (a name in use or not allowed).
    int AddSheet(const CString& name);
    BOOL RenameSheet(int sheet, const CString& name);

    BOOL SetNumber(int sheet, int row, int column, double value);
    BOOL SetText(int sheet, int row, int column, const CString& text);
    BOOL SetBoolean(int sheet, int row, int column, BOOL value);
    BOOL SetFormula(int sheet, int row, int column, const CString& formula);
    BOOL ClearCell(int sheet, int row, int column);
    BOOL SetValue(int sheet, int row, int column, const CWorkbookValue& value);
    // Writes values down one column from `firstRow`; Keep entries leave their
    // cells untouched.
    BOOL WriteColumnBlock(int sheet, int column, int firstRow, const std::vector<CWorkbookValue>& values);

    // Alignment and number of decimals of a cell (creating it blank when
    // absent): decimals -2 keeps the number format, -1 is General, 0-15 fixed.
    BOOL SetCellFormat(int sheet, int row, int column, WorkbookAlign align, int decimals = -2);
    // Gives a cell one of the built-in number formats (14 a date, 21 a time
    // of day, 22 a date and time), creating it blank when absent.
    BOOL SetBuiltinNumberFormat(int sheet, int row, int column, int numFmtId);
    // Fills a cell with a solid colour ("FFFFFF00", ARGB), or takes the fill
    // away (nullptr); the cell is created blank when absent.
    BOOL SetCellFill(int sheet, int row, int column, const char* argb);
    // Clears every cell of a sheet (values and formats) and its merged cells.
    BOOL ClearSheet(int sheet);
    // Width in characters as the column-width box shows it.
    BOOL SetColumnWidth(int sheet, int column, double width);

    // Formula of a cell without '=' (followers of a shared formula give their
    // own text); empty when the cell has none.
    CString GetFormula(int sheet, int row, int column) const;
    BOOL HasFormula(int sheet, int row, int column) const;
    // The cell's element as it stands in the sheet part (UTF-8); empty when absent.
    std::string GetCellXml(int sheet, int row, int column) const;

    // Copies the formula of one cell to another, its relative references moved.
    BOOL CopyFormula(int sheet, int fromRow, int fromColumn, int toRow, int toColumn);

    BOOL InsertRows(int sheet, int row, int count);
    BOOL DeleteRows(int sheet, int row, int count);
    // Deletes the cells of rows row..row+count-1 in columns firstColumn..lastColumn;
    // the cells below them in those columns move up. References wholly
    // inside the columns move with the cells (to deleted cells they become
    // #REF!); others keep their place. Merged cells, hyperlinks, the auto
    // filter or an array formula reaching across the columns' edges below
    // the first deleted row make the edit fail, leaving the workbook unchanged.
    BOOL DeleteCellsShiftUp(int sheet, int row, int count, int firstColumn, int lastColumn);
    BOOL InsertColumns(int sheet, int column, int count);
    BOOL DeleteColumns(int sheet, int column, int count);

    // Where LibreOffice is looked for (tests); empty restores the default.
    static void SetOfficeProgramForTesting(const CString& program);
    // The LibreOffice program when installed, else empty.
    static CString FindOfficeProgram();

    struct Impl;

private:
    BOOL Fail(const CString& message);
    BOOL ApplyCellFormat(int sheet, int row, int column, WorkbookAlign align, int decimals, int builtinId);
    BOOL Structural(int sheet, bool rows, int at, int count, int bandFirst = -1, int bandLast = -1);

    std::unique_ptr<Impl> m_impl;
    CString m_strPath;
    CString m_strError;
    BOOL m_bOpen = FALSE;
    BOOL m_bModified = FALSE;
    BOOL m_bFromXls = FALSE;
};

// TRUE when another program has the workbook open: its office lock file
// (".~lock.NAME#" or "~$NAME") beside it, or a lock held on the file; the
// message names the file and the sign found.
BOOL IsWorkbookLockedByOther(const CString& path, CString& message);
