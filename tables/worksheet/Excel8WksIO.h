// The worksheet reader for workbooks the binary readers do not read (BIFF8
// .xls, .xlsx/.xlsm): the selected sheet of a workbook read whole by the
// workbook library, answering the cell queries from its typed cells. The
// workbook comes from the kept workbooks (KeptWorkbooks.h): a file opened
// again unchanged is not read again, nor are the sheets it keeps read.
// Read-only: cell writes and saving are refused.
#pragma once

#include "tables/worksheet/WksIOInnards.h"

#include <memory>
#include <vector>

class CKeptWorkbook;
class CSheetCells;
struct CWorkbookCell;

class excel8WksIO : public TWksIOInnards
{
public:
    // Opens the workbook and selects the sheet (the first when the name is
    // empty); a failure sets the failed flag with the workbook's message.
    excel8WksIO(LPCTSTR path, LPCTSTR sheet);
    ~excel8WksIO() override;

    void SelectSheet(const CString& sheet) override;
    void BeginRead() override {}
    void ReadAllRecords() override {}
    // Numbers, booleans (TRUE is -1) and dates (flags 0x380, the serial day
    // number as stored) with 0x80; texts 0x40; empty and error cells 0.
    int GetNumber(int row, int column, double& value) override;
    // The same for several cells of a row in one walk along the row's cells.
    void GetRowNumbers(int row, const int* columns, int count, double* values, int* flags) override;
    int GetCellText(int row, int column, char* buffer, int size, BOOL useColumnWidth) override;
    int FormatCellText(int row, int column, char* buffer, int size, int labelMode) override;
    // Text cells are held whole, so their text is lent rather than copied.
    BOOL GetTextView(int row, int column, std::string_view& text, int& flags) override;
    BOOL IsCellStartEmpty(int row, int column) override;
    BOOL PutLabel(int, int, LPCTSTR, int) override { return FALSE; }
    BOOL PutNumber(int, int, double, int) override { return FALSE; }
    void SetCellFormat(int, int, int) override {}
    BOOL Save(LPCTSTR) override { return FALSE; }
    BOOL CanSave() const override { return FALSE; }
    void GetActiveCell(int& row, int& column) override { row = column = 0; }
    void SetActiveCell(int, int) override {}
    int GetColumnWidth(int column) override;
    void SetColumnWidth(int column, int width) override;
    BOOL HasFormula(int row, int column) override;
    CString GetFormula(int row, int column) override;
    BOOL IsTextLossy(int row, int column) override;
    CString SelectedSheetName() const override;

    CKeptWorkbook& GetWorkbook() const { return *m_book; }

private:
    const CWorkbookCell* Cell(int row, int column) const;

    std::shared_ptr<CKeptWorkbook> m_book;
    std::shared_ptr<const CSheetCells> m_held; // the selected sheet
    const CSheetCells* m_sheet = nullptr;
};
