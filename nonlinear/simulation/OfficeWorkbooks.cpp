/*
 * Exchanges values with workbooks that act as simulation servers: inputs go into an edited copy,
 * the copy is recalculated by LibreOffice, and the answers are read from the recalculated file.
 * RunWorkbookServer and RunSpyroServer do this in one call, the latter recalculating twice with
 * the furnace library called in between. COfficeServerWorkbooks spreads the path over OpenServer,
 * ExchangePeriod and CloseServer, keeping one editor open meanwhile. A CWorkbook locates the cells
 * and a CXlsxEditor changes them. The two run functions sort their lists first, because the sheet
 * readers find entries by binary search.
 */
#include "nonlinear/simulation/OfficeWorkbooks.h"

#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "host/ServerPass.h"
#include "host/SpyroFurnaceLibrary.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/SiInputValue.h"
#include "model/nonlinear/SiOutputValue.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/FormulaRecalculation.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace
{

// Stands for "no number in the cell". It is tested with an exact comparison, so code that marks a
// value as missing must use this same constant.
constexpr double kNotSet = 1e30;

void Fail(const CString& text)
{
    ReportSimulationMessage(text, RUNMSG_ERROR);
    ShowWarning(text.GetString());
}

CString UpdateFailed(const CString& path, const char* sheet)
{
    return "Update Failed.  Unable to change value(s) in  table.\n\n" + path + "\n[" + sheet + "]";
}

// The text of a cell that holds text; empty for every other cell.
CString TextOf(const CWorkbookCell* cell)
{
    return cell != nullptr && cell->m_type == WorkbookCellType::Text ? cell->m_strText : CString();
}

// A text cell of length zero counts as empty too, but one that holds only blanks does not.
bool IsEmptyCell(const CWorkbookCell* cell)
{
    return cell == nullptr || cell->IsEmpty() || (cell->m_type == WorkbookCellType::Text && cell->m_strText.IsEmpty());
}

// Text is not converted: a cell holding the text "12" gives 1e30, not 12.
double NumberOf(const CWorkbookCell* cell)
{
    return cell != nullptr && cell->IsNumeric() ? cell->m_dValue : kNotSet;
}

// The header of a sheet: the first row whose first cell does not begin with
// "*", and the columns of the wanted names (a "*" cell ends the scan).
// Header row -1 when every row is a comment.
struct Header
{
    int row = -1;
    std::map<std::string, int> columns;
    // Gives -1 for a column the header lacks; callers test for it before they use the index in
    // GetCell.
    int Column(const char* name) const
    {
        const auto it = columns.find(name);
        return it == columns.end() ? -1 : it->second;
    }
};

Header ReadHeader(const CSheetCells& sheet, std::initializer_list<const char*> names)
{
    Header header;
    for (int r = 0; r <= sheet.GetLastRow() && header.row < 0; ++r)
        if (!IsCommentText(TextOf(sheet.GetCell(r, 0))))
            header.row = r;
    if (header.row < 0)
        return header;
    // Names must match exactly, including case and blanks. If a wanted name stands in two columns,
    // the later column overwrites the earlier one.
    for (int c = 0; c <= sheet.GetLastColumn(); ++c)
    {
        const CString text = TextOf(sheet.GetCell(header.row, c));
        if (IsCommentText(text))
            break;
        for (const char* name : names)
            if (text == name)
                header.columns[name] = c;
    }
    return header;
}

// A name of seven characters gets the period's code.
CString WithPeriod(const CString& name, const CString& code)
{
    // With code "1", "ABCDEFG" becomes "ABCDEFG1", while "ABCDEF" stays as it is. Without a period
    // code nothing changes.
    return name.GetLength() == 7 && !code.IsEmpty() ? name + code : name;
}

// The same order must serve both the sort and the later lower_bound; sorting the inputs any other
// way would make the search miss entries that are there.
bool TagLess(const CSiInputValue* a, const CSiInputValue* b)
{
    return a->m_strName.Compare(b->m_strName) < 0;
}

// Orders by the first text and uses the second only to break ties: ("A","Z") comes before
// ("B","A"). The sort of the outputs and the search in ReadWorkbookOutputSheet both depend on it.
bool PairLess(const CSiOutputValue* a, const CSiOutputValue* b)
{
    const int c = a->m_strText1.Compare(b->m_strText1);
    return c != 0 ? c < 0 : a->m_strText2.Compare(b->m_strText2) < 0;
}

// Saves the edited workbook into the scratch folder and recalculates it;
// the recalculated workbook is opened into `result`.
BOOL Recalculate(CXlsxEditor& editor, const CString& path, CWorkbook& result, CScratchFolder& scratch)
{
    // An empty path means that the constructor of CScratchFolder could not create its folder.
    if (scratch.Path().empty())
    {
        Fail("The workbook " + path + " could not be recalculated: no temporary folder.");
        return FALSE;
    }
    std::error_code ec;
    // The error code is not looked at here; if the folder is missing, SaveAs fails next and names
    // the failure.
    fs::create_directories(scratch.Path() / "in", ec);
    const fs::path input = scratch.Path() / "in" / "book.xlsx";
    if (!editor.SaveAs(CString(input.string().c_str())))
    {
        Fail("The workbook " + path + " could not be copied for its recalculation: " + editor.GetErrorMessage());
        return FALSE;
    }
    // Input and output share a file name, so they are kept in separate subfolders. The "out"
    // folder is created by RecalculateWorkbookCopy.
    const fs::path output = scratch.Path() / "out" / "book.xlsx";
    CString error;
    if (!RecalculateWorkbookCopy(input, output, error))
    {
        Fail("The workbook " + path + " could not be recalculated: " + error + ".");
        return FALSE;
    }
    if (!result.Open(CString(output.string().c_str())))
    {
        Fail("The recalculated copy of the workbook " + path + " could not be read: " + result.GetErrorMessage());
        return FALSE;
    }
    return TRUE;
}

} // namespace

CScratchFolder::CScratchFolder()
{
    // mkdtemp replaces the six X in the string itself, so afterwards the pattern holds the real
    // folder name. On failure m_path stays empty, which users of the folder check through Path().
    std::string pattern = (fs::temp_directory_path() / "quor-server-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

CScratchFolder::~CScratchFolder()
{
    // The error code form of remove_all is used because a destructor must not throw; a folder that
    // cannot be removed is left behind. The test for an empty path keeps a failed construction
    // from removing anything.
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}

// Converts the input inside a scratch folder of its own and moves the finished file to `output`
// only at the end, so a failed conversion leaves `output` untouched. Nothing is shown to the user
// here: the reason goes into `error`, and the caller builds the message from it.
BOOL RecalculateWorkbookCopy(const fs::path& input, const fs::path& output, CString& error)
{
    const CString office = CXlsxEditor::FindOfficeProgram();
    if (office.IsEmpty())
    {
        error = FormatNotAvailable("LibreOffice", "the workbook's recalculation");
        return FALSE;
    }
    CScratchFolder scratch;
    if (scratch.Path().empty())
    {
        error = "no temporary folder";
        return FALSE;
    }
    fs::path result;
    if (!ConvertRecalculated(office, scratch.Path(), input, scratch.Path() / "out", "xlsx:Calc MS Excel 2007 XML",
                             result, error))
        return FALSE;
    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);
    std::string why;
    // The move has to happen while `scratch` is alive, since its destructor deletes the folder
    // with everything still in it. An existing file at the output path is replaced.
    if (!MoveFileReplacing(result.string(), output.string(), why))
    {
        error = "the recalculated workbook could not be kept";
        return FALSE;
    }
    return TRUE;
}

CString MacroNotAvailableText(const CString& macro, const CString& workbook)
{
    return "Microsoft Excel Macro " + macro + " failed to execute in Excel Workbook " + workbook +
           "\nExcel macros are not available on this platform.";
}

// Needs `outputs` sorted by PairLess. Sheet rows without a matching entry are ignored, and entries
// without a sheet row keep their old value and m_nNumber2. TRUE therefore means that the sheet
// could be read, not that every output got a value.
BOOL ReadWorkbookOutputSheet(CWorkbook& book, const CServer& server, std::vector<CSiOutputValue*>& outputs,
                             const CString& periodCode)
{
    SetStatusBarText("Executing " + server.m_strProgram);
    const int index = book.FindSheet("Output");
    const CSheetCells* sheet = index >= 0 ? book.GetSheet(index) : nullptr;
    if (sheet == nullptr)
    {
        Fail(UpdateFailed(server.m_strSpreadSheetFile, "Output"));
        return FALSE;
    }
    const Header header = ReadHeader(*sheet, {"Row", "Column", "Value"});
    const int rowColumn = header.Column("Row"), columnColumn = header.Column("Column"),
              valueColumn = header.Column("Value");
    if (header.row < 0 || rowColumn < 0 || columnColumn < 0 || valueColumn < 0)
    {
        Fail("The sheet Output of the workbook " + server.m_strSpreadSheetFile +
             " has no header row with the columns Row, Column and Value.");
        return FALSE;
    }
    for (int r = header.row + 1; r <= sheet->GetLastRow(); ++r)
    {
        // TextOf gives an empty string for a numeric cell, so a row whose Row cell holds a number
        // is skipped like a blank one.
        CString row = TextOf(sheet->GetCell(r, rowColumn));
        if (row.IsEmpty() || IsCommentText(row))
            continue;
        // A row marked MESSAGE, in any case, is a line for the log and not a result. Column "Feed
        // limit" with value 3.5 is reported as "Feed limit 3.5"; without a number only the text is
        // reported. This is why an empty column is accepted for messages alone.
        const bool message = row.CompareNoCase("MESSAGE") == 0;
        CString column = TextOf(sheet->GetCell(r, columnColumn));
        if (column.IsEmpty() && !message)
            continue;
        const double value = NumberOf(sheet->GetCell(r, valueColumn));
        if (message)
        {
            CString text = column;
            if (value != kNotSet)
                text.Format("%s %g", column.GetString(), value);
            ReportSimulationMessage(text, RUNMSG_INFO);
            continue;
        }
        // The code is added before the search, so a seven character name from the sheet matches
        // only a list entry that already carries the period's code.
        row = WithPeriod(row, periodCode);
        column = WithPeriod(column, periodCode);
        CSiOutputValue key(row, column);
        // lower_bound returns the first entry that is not less than the key, which may be a
        // different pair, hence the comparison of both texts. If the sheet repeats a pair, the
        // last row wins. A matched row without a number stores 1e30 and still sets m_nNumber2 to
        // 1.
        const auto at = std::lower_bound(outputs.begin(), outputs.end(), &key, PairLess);
        if (at != outputs.end() && (*at)->m_strText1 == row && (*at)->m_strText2 == column)
        {
            (*at)->m_dValue = value;
            (*at)->m_nNumber2 = 1;
        }
    }
    return TRUE;
}

namespace
{

// Opens the server's workbook for reading and for the copy's edits, and
// writes the inputs into the copy's Input sheet (USER values are read from
// it). FALSE after the failure is named.
BOOL WriteInputSheet(const CString& path, CWorkbook& book, CXlsxEditor& editor, std::vector<CSiInputValue*>& inputs,
                     const CString& periodCode)
{
    // The editor is opened only after the reader succeeded, so book.IsOpen() tells which of the
    // two holds the error text.
    if (!book.Open(path) || !editor.Open(path))
    {
        Fail(UpdateFailed(path, "Input") + "\n" + (book.IsOpen() ? editor.GetErrorMessage() : book.GetErrorMessage()));
        return FALSE;
    }
    const int index = book.FindSheet("Input");
    const CSheetCells* sheet = index >= 0 ? book.GetSheet(index) : nullptr;
    // The editor has its own sheet lookup, so the sheet is searched again there under the name the
    // reader reports; the reader's index is not reused.
    const int editSheet = index >= 0 ? editor.FindSheet(book.GetSheetName(index)) : -1;
    if (sheet == nullptr || editSheet < 0)
    {
        Fail(UpdateFailed(path, "Input"));
        return FALSE;
    }
    const Header header = ReadHeader(*sheet, {"Tag", "Value"});
    const int tagColumn = header.Column("Tag"), valueColumn = header.Column("Value");
    if (header.row < 0 || tagColumn < 0 || valueColumn < 0)
    {
        Fail("The sheet Input of the workbook " + path + " has no header row with the columns Tag and Value.");
        return FALSE;
    }
    for (int r = header.row + 1; r <= sheet->GetLastRow(); ++r)
    {
        const CWorkbookCell* tagCell = sheet->GetCell(r, tagColumn);
        if (IsEmptyCell(tagCell))
            continue;
        // A tag cell with a number cannot name an input, so it is logged and passed over without
        // failing the exchange. Rows count from 0 in the code and from 1 in the log: r = 4 is
        // reported as row 5.
        if (tagCell->m_type != WorkbookCellType::Text)
        {
            CString note;
            note.Format("Skipping invalid QUOR-SI server entries in row %d in %s\n", r + 1, path.GetString());
            WriteSimulationInterfaceLog(note);
            continue;
        }
        CString tag = tagCell->m_strText;
        const int colon = tag.Find(':');
        // Only the part after the first colon decides about the period code, but the code is added
        // to the whole tag. With code "1", "P1:ABCDEFG" has the seven character name "ABCDEFG" and
        // becomes "P1:ABCDEFG1". A tag without a colon, or starting with one, is measured whole.
        const CString name = colon > 0 ? tag.Mid(colon + 1) : tag;
        if (name.GetLength() == 7 && !periodCode.IsEmpty())
            tag += periodCode;
        CSiInputValue key(tag);
        // Relies on `inputs` being sorted by TagLess. A tag that is not in the list is left alone,
        // so its cell keeps the workbook's own value.
        const auto at = std::lower_bound(inputs.begin(), inputs.end(), &key, TagLess);
        if (at == inputs.end() || (*at)->m_strName != tag)
            continue;
        CSiInputValue& input = **at;
        // For this kind the direction is reversed: the sheet's value is taken into the input and
        // the cell is not edited. It comes from the workbook as stored, before any recalculation,
        // and is 1e30 if the cell holds no number. Other kinds are written to the editor, and one
        // failed write ends the exchange.
        if (input.m_nNumber1 == 17)
            input.m_dValue = NumberOf(sheet->GetCell(r, valueColumn));
        else if (!editor.SetNumber(editSheet, r, valueColumn, input.m_dValue))
        {
            Fail(UpdateFailed(path, "Input") + "\n" + editor.GetErrorMessage());
            return FALSE;
        }
    }
    return TRUE;
}

// The furnace exchange's arrays: one program-wide block, as the library keeps
// its sensitivities between calls.
struct FurnaceArrays
{
    // Item n of the sheets is stored at index n - 1 in these arrays. An input of -1 marks an item
    // that was not given. The sensitivities are one flat block by result, then input: result 2 and
    // input 3 lie at (2 - 1) * 300 + 2 = 302.
    std::vector<float> inputs = std::vector<float>(300, -1.0f);
    std::vector<float> deltas = std::vector<float>(300, 0.0f);
    std::vector<float> results = std::vector<float>(300, 0.0f);
    std::vector<bool> hasDelta = std::vector<bool>(300, false);
    std::vector<float> sensitivities = std::vector<float>(300 * 300, 0.0f);
    // Clears what the previous run left, so that its inputs and deltas are not sent again. The
    // sensitivities are deliberately not touched, as they have to survive between calls.
    void Reset()
    {
        std::fill(inputs.begin(), inputs.end(), -1.0f);
        std::fill(deltas.begin(), deltas.end(), 0.0f);
        std::fill(results.begin(), results.end(), 0.0f);
        std::fill(hasDelta.begin(), hasDelta.end(), false);
    }
};

// Every call returns the same static block, so a run has to call Reset before it fills the arrays.
FurnaceArrays& Furnace()
{
    static FurnaceArrays arrays;
    return arrays;
}

CString SheetNote(const char* format, const char* what, const CString& path, const char* sheet)
{
    CString note;
    note.Format(format, what, path.GetString(), sheet);
    return note;
}

// Reads SpyroIn into the arrays. FALSE after a named failure; `skip` when the
// run switch (item 0) says the furnace is not to be called.
BOOL ReadSpyroIn(CWorkbook& book, const CString& path, FurnaceArrays& arrays, bool& skip)
{
    skip = false;
    const int index = book.FindSheet("SpyroIn");
    const CSheetCells* sheet = index >= 0 ? book.GetSheet(index) : nullptr;
    if (sheet == nullptr)
    {
        Fail(UpdateFailed(path, "SpyroIn"));
        return FALSE;
    }
    // Stricter than ReadHeader: a first cell that is blank or numeric is logged and passed over,
    // and the first text that is no comment makes its row the header.
    int headerRow = -1;
    for (int r = 0; r <= sheet->GetLastRow() && headerRow < 0; ++r)
    {
        const CWorkbookCell* first = sheet->GetCell(r, 0);
        if (first == nullptr || first->m_type != WorkbookCellType::Text)
        {
            CString note;
            note.Format("Skipping invalid QUOR-SI server entries in row %d in %s\n", r + 1, path.GetString());
            WriteSimulationInterfaceLog(note);
        }
        else if (!IsCommentText(first->m_strText))
            headerRow = r;
    }
    // The test of headerRow in the loop condition keeps the scan from reading row -1 when no
    // header was found; the check after the loop then reports it.
    int item = -1, value = -1, delta = -1;
    for (int c = 0; headerRow >= 0 && c <= sheet->GetLastColumn(); ++c)
    {
        const CWorkbookCell* cell = sheet->GetCell(headerRow, c);
        if (IsEmptyCell(cell))
            continue;
        if (cell->m_type != WorkbookCellType::Text)
        {
            CString note;
            note.Format("Skipping invalid non-text column %d in file %s sheet %s\n", c + 1, path.GetString(),
                        "SpyroIn");
            WriteSimulationInterfaceLog(note);
            continue;
        }
        if (IsCommentText(cell->m_strText))
            break;
        if (cell->m_strText == "Item")
            item = c;
        else if (cell->m_strText == "Value")
            value = c;
        else if (cell->m_strText == "Delta")
            delta = c;
    }
    if (headerRow < 0 || item < 0 || value < 0 || delta < 0)
    {
        Fail("The sheet SpyroIn of the workbook " + path +
             " has no header row with the columns Item, Value and Delta.");
        return FALSE;
    }
    const char* kNonNumeric = "Skipping invalid non-numeric entry in column %s of %s sheet %s\n";
    for (int r = headerRow + 1; r <= sheet->GetLastRow(); ++r)
    {
        const CWorkbookCell* itemCell = sheet->GetCell(r, item);
        if (IsEmptyCell(itemCell))
            continue;
        if (!itemCell->IsNumeric())
        {
            WriteSimulationInterfaceLog(SheetNote(kNonNumeric, "Item", path, "SpyroIn"));
            continue;
        }
        // The cast drops a fraction, so 12.7 is taken as item 12. The range test comes before any
        // array access, and rows outside it are ignored without a log entry.
        const int n = static_cast<int>(itemCell->m_dValue);
        if (n < 0 || n > 299)
            continue;
        const CWorkbookCell* valueCell = sheet->GetCell(r, value);
        if (IsEmptyCell(valueCell))
            continue;
        // A value that is text loses only its own row, except for item 0: an unreadable run switch
        // means that the furnace is not called. Reading goes on afterwards, but no later row sets
        // `skip` back to false. An empty value cell was already passed over above, without this
        // effect.
        if (!valueCell->IsNumeric())
        {
            WriteSimulationInterfaceLog(SheetNote(kNonNumeric, "Value", path, "SpyroIn"));
            if (n == 0)
            {
                skip = true;
                CString text;
                text.Format(" Skip Spyro. Missing Value on Row %d for %s", r + 1, path.GetString());
                ReportSimulationMessage(text, RUNMSG_INFO);
            }
            continue;
        }
        const double v = valueCell->m_dValue;
        if (n == 0)
        {
            // A positive switch ends the reading at once and leaves the arrays partly filled; this
            // does no harm because RunSpyroServer returns before the library call. With 0 or a
            // negative number the furnace runs.
            if (v > 0)
            {
                skip = true;
                break;
            }
            continue;
        }
        // Item 12 goes to index 11. Item 0 never gets here, so the index cannot become negative.
        arrays.inputs[static_cast<std::size_t>(n - 1)] = static_cast<float>(v);
        const CWorkbookCell* deltaCell = sheet->GetCell(r, delta);
        // An empty delta cell keeps the delta at 0 and hasDelta false; WriteSpyroOut then writes
        // no sensitivities for this input and needs no PD column for it.
        if (!IsEmptyCell(deltaCell))
        {
            arrays.deltas[static_cast<std::size_t>(n - 1)] = static_cast<float>(NumberOf(deltaCell));
            arrays.hasDelta[static_cast<std::size_t>(n - 1)] = true;
        }
    }
    return TRUE;
}

// Writes the results and sensitivities into the copy's SpyroOut sheet.
BOOL WriteSpyroOut(CWorkbook& book, CXlsxEditor& editor, const CString& path, const FurnaceArrays& arrays)
{
    const int index = book.FindSheet("SpyroOut");
    const CSheetCells* sheet = index >= 0 ? book.GetSheet(index) : nullptr;
    const int editSheet = index >= 0 ? editor.FindSheet(book.GetSheetName(index)) : -1;
    if (sheet == nullptr || editSheet < 0)
    {
        Fail(UpdateFailed(path, "SpyroOut"));
        return FALSE;
    }
    // Returns FALSE after the report, so that a caller can report and leave in one statement.
    auto missingColumn = [&](const CString& name)
    {
        Fail("Column " + name + " is missing the SpyroOut worksheet in the " + path + " workbook.");
        return FALSE;
    };
    int item = -1, value = -1;
    std::map<int, int> sensitivity; // input item -> column
    for (int c = 0; c <= sheet->GetLastColumn(); ++c)
    {
        // Here the header has to be the sheet's first used row; leading comment rows are not
        // skipped as they are in the other sheets.
        const CWorkbookCell* cell = sheet->GetCell(sheet->GetFirstRow(), c);
        if (IsEmptyCell(cell))
            continue;
        const CString text = TextOf(cell);
        if (cell->m_type != WorkbookCellType::Text)
        {
            CString note;
            note.Format("Skipping invalid QUOR-SI server entries in row %d in %s\n", 1, path.GetString());
            WriteSimulationInterfaceLog(note);
            continue;
        }
        if (IsCommentText(text))
            break;
        if (text == "Item")
            item = c;
        else if (text == "Value")
            value = c;
        else if (text.GetLength() == 5 && text.Left(2) == "PD")
        {
            // "PD007" gives input item 7. Text without digits, such as "PDxyz", gives 0 from atoi
            // and is dropped by the range test.
            const int j = std::atoi(text.Mid(2).GetString());
            if (j >= 1 && j <= 300)
                sensitivity[j] = c;
        }
    }
    if (item < 0)
        return missingColumn("Item");
    if (value < 0)
        return missingColumn("Value");
    std::map<int, int> rows; // result item -> row
    for (int r = sheet->GetFirstRow() + 1; r <= sheet->GetLastRow(); ++r)
    {
        const CWorkbookCell* cell = sheet->GetCell(r, item);
        // If an item number occurs twice, the first row is kept and later ones are ignored. Rows
        // without a number in the Item column are passed over.
        if (cell != nullptr && cell->IsNumeric() && rows.count(static_cast<int>(cell->m_dValue)) == 0)
            rows[static_cast<int>(cell->m_dValue)] = r;
    }
    // Each of the 300 results needs its row, whether or not the model uses it. A missing one stops
    // the writing midway, with earlier results already in the editor; the caller then gives up
    // before the editor is saved.
    for (int k = 1; k <= 300; ++k)
    {
        const auto row = rows.find(k);
        if (row == rows.end())
        {
            CString text;
            text.Format("Entry %d missing in Item column in the SpyroOut worksheet in the %s workbook.", k,
                        path.GetString());
            Fail(text);
            return FALSE;
        }
        editor.SetNumber(editSheet, row->second, value, arrays.results[static_cast<std::size_t>(k - 1)]);
        for (int j = 1; j <= 300; ++j)
        {
            const std::size_t at = static_cast<std::size_t>(j - 1);
            // A sensitivity is written only for an input that was both given and perturbed by a
            // delta, so PD columns are required for those inputs alone.
            if (arrays.inputs[at] == -1.0f || !arrays.hasDelta[at])
                continue;
            const auto column = sensitivity.find(j);
            if (column == sensitivity.end())
            {
                CString name;
                name.Format("PD%03d", j);
                return missingColumn(name);
            }
            editor.SetNumber(editSheet, row->second, column->second,
                             arrays.sensitivities[static_cast<std::size_t>(k - 1) * 300 + at]);
        }
    }
    return TRUE;
}

} // namespace

BOOL RunWorkbookServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                       std::vector<CSiOutputValue*>& outputs, const CString& periodCode)
{
    const CString path = GetModelFilePathIn(model.m_strModelName.GetString(), server.m_strSpreadSheetFile.GetString());
    SetStatusBarText("Executing " + server.m_strProgram);
    // Both lists are the caller's own and stay in this order afterwards. Without the sorts the
    // binary searches in WriteInputSheet and ReadWorkbookOutputSheet would miss entries.
    std::sort(inputs.begin(), inputs.end(), TagLess);
    std::sort(outputs.begin(), outputs.end(), PairLess);
    // A server with a macro is refused before its workbook is opened, since results calculated
    // without the macro would not be the server's.
    if (!server.m_strMacro.IsEmpty())
    {
        Fail(MacroNotAvailableText(server.m_strMacro, path));
        return FALSE;
    }
    CWorkbook book;
    CXlsxEditor editor;
    if (!WriteInputSheet(path, book, editor, inputs, periodCode))
        return FALSE;
    // Declared before `result`, so the workbook is destroyed first and the folder it was read from
    // is removed after it.
    CScratchFolder scratch;
    CWorkbook result;
    if (!Recalculate(editor, path, result, scratch))
        return FALSE;
    return ReadWorkbookOutputSheet(result, server, outputs, periodCode);
}

BOOL RunSpyroServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                    std::vector<CSiOutputValue*>& outputs, const CString& periodCode)
{
    ISpyroFurnaceLibrary& library = GetSpyroFurnaceLibrary();
    if (!library.Load())
        return FALSE;
    const CString title = GetPathFileTitle(server.m_strModelFile.GetString());
    if (title.IsEmpty())
    {
        Fail("A Spyro model file must be specified.");
        return FALSE;
    }
    if (title.GetLength() > 20)
    {
        Fail("The " + server.m_strModelFile +
             " Spyro model file name is too long.\n\nThis file must be less than 20 characters.");
        return FALSE;
    }
    const CString modelPath = GetModelFilePathIn(model.m_strModelName.GetString(), server.m_strModelFile.GetString());
    if (!FileExists(modelPath))
    {
        Fail("Can not open Spyro model file " + modelPath);
        return FALSE;
    }
    const CString path = GetModelFilePathIn(model.m_strModelName.GetString(), server.m_strSpreadSheetFile.GetString());
    SetStatusBarText("Executing " + server.m_strProgram);
    std::sort(inputs.begin(), inputs.end(), TagLess);
    std::sort(outputs.begin(), outputs.end(), PairLess);
    // Marks every output as not delivered. ReadWorkbookOutputSheet changes the mark to 1 for the
    // pairs it finds, so after a skipped or failed furnace call, which still returns TRUE, the
    // outputs keep 4.
    for (CSiOutputValue* output : outputs)
        output->m_nNumber2 = 4;
    if (!server.m_strMacro.IsEmpty())
    {
        Fail(MacroNotAvailableText(server.m_strMacro, path));
        return FALSE;
    }
    CWorkbook book;
    CXlsxEditor editor;
    if (!WriteInputSheet(path, book, editor, inputs, periodCode))
        return FALSE;
    FurnaceArrays& arrays = Furnace();
    arrays.Reset();
    // The furnace inputs are formulas of the Input sheet: recalculated first.
    CScratchFolder first;
    CWorkbook furnaceIn;
    if (!Recalculate(editor, path, furnaceIn, first))
        return FALSE;
    bool skip = false;
    if (!ReadSpyroIn(furnaceIn, path, arrays, skip))
        return FALSE;
    if (skip)
        return TRUE;
    // The library gets the title as a field of 20 characters filled up with blanks: "FURN1" is
    // followed by 15 of them. The length check above ensures that resize only pads and never cuts.
    std::string padded = title.GetString();
    padded.resize(20, ' ');
    const CString folder = GetHomeDirectoryPath(model.m_strModelName.GetString());
    const int code = library.Call(padded.c_str(), folder, arrays.inputs.data(), arrays.deltas.data(),
                                  arrays.results.data(), arrays.sensitivities.data());
    // An error code from the furnace is reported together with the model's .dat path, but the run
    // goes on: TRUE is returned, and the mark 4 on the outputs shows that they have no new values.
    if (code != 0)
    {
        CString text;
        text.Format("%d", code);
        ReportSimulationMessage(text, RUNMSG_ERROR);
        ReportSimulationMessage(JoinPath(folder, title + ".dat"), RUNMSG_ERROR);
        ShowSpyroError(code);
        return TRUE;
    }
    // Cell positions come from the recalculated copy, but the edits go into the editor, which
    // still holds the inputs from WriteInputSheet. The second recalculation thus sees inputs and
    // furnace results together.
    if (!WriteSpyroOut(furnaceIn, editor, path, arrays))
        return FALSE;
    // The first folder still belongs to the open `furnaceIn`, so the second recalculation gets its
    // own.
    CScratchFolder second;
    CWorkbook result;
    if (!Recalculate(editor, path, result, second))
        return FALSE;
    return ReadWorkbookOutputSheet(result, server, outputs, periodCode);
}

COfficeServerWorkbooks::COfficeServerWorkbooks() = default;
COfficeServerWorkbooks::~COfficeServerWorkbooks() = default;

int COfficeServerWorkbooks::OpenServer(const CServer& server, const CString&, const CString& workbookPath)
{
    m_path = workbookPath;
    m_kind = server.m_nServerType;
    // Kind 5 uses this fixed macro name and ignores the server's own; ExchangePeriod checks
    // m_macro later.
    m_macro = m_kind == 5 ? CString("Initialise") : server.m_strMacro;
    if (m_kind == 4)
    {
        // The furnace model's exchange needs its library, which has no build here.
        Fail("QUOR-SI server " + server.m_strSpreadSheetFile + ": " +
             FormatNotAvailable("The furnace model exchange", "the server's exchange"));
        return -2;
    }
    m_editor = std::make_unique<CXlsxEditor>();
    if (!m_editor->Open(workbookPath))
    {
        Fail(UpdateFailed(workbookPath, "Input") + "\n" + m_editor->GetErrorMessage());
        // An empty m_editor is the sign that no server is open, and ExchangePeriod tests for it; a
        // failed open must not leave a half-opened editor there.
        m_editor.reset();
        return -1;
    }
    return 0;
}

// Reads from m_path, so OpenServer has to come first. Failures return FALSE without a message.
// Only the Tag column is required; the flags in `spec` tell whether Text and Value exist at all,
// while hasValue tells whether a single row holds a number.
BOOL COfficeServerWorkbooks::ReadInputSpecification(SiInputSpecification& spec)
{
    CWorkbook book;
    if (!book.Open(m_path))
        return FALSE;
    const CSheetCells* sheet = book.GetSheet(book.FindSheet("Input"));
    if (book.FindSheet("Input") < 0 || sheet == nullptr)
        return FALSE;
    const Header header = ReadHeader(*sheet, {"Tag", "Text", "Value"});
    const int tag = header.Column("Tag"), text = header.Column("Text"), value = header.Column("Value");
    if (header.row < 0 || tag < 0)
        return FALSE;
    spec.hasTextColumn = text >= 0;
    spec.hasValueColumn = value >= 0;
    for (int r = header.row + 1; r <= sheet->GetLastRow(); ++r)
    {
        SiInputSpecRow row;
        row.tag = TextOf(sheet->GetCell(r, tag));
        if (row.tag.IsEmpty() || IsCommentText(row.tag))
            continue;
        if (text >= 0)
            row.text = TextOf(sheet->GetCell(r, text));
        if (value >= 0 && sheet->GetCell(r, value) != nullptr && sheet->GetCell(r, value)->IsNumeric())
        {
            row.hasValue = TRUE;
            row.value = sheet->GetCell(r, value)->m_dValue;
        }
        spec.rows.push_back(row);
    }
    return TRUE;
}

int COfficeServerWorkbooks::ExchangePeriod(const std::vector<std::pair<CString, double>>& inputs,
                                           std::vector<SiServerOutputRow>& outputs)
{
    if (!m_editor)
        return -1;
    // The stored workbook is opened anew for each period, but only to find the rows. The values
    // live in m_editor, which is kept between calls, so an input not passed this time keeps what
    // an earlier period wrote.
    CWorkbook book;
    const int index = book.Open(m_path) ? book.FindSheet("Input") : -1;
    const CSheetCells* sheet = index >= 0 ? book.GetSheet(index) : nullptr;
    const int editSheet = index >= 0 ? m_editor->FindSheet(book.GetSheetName(index)) : -1;
    if (sheet == nullptr || editSheet < 0)
    {
        Fail("Table: " + m_path + "\nFailed with:Missing table");
        return -2;
    }
    const Header header = ReadHeader(*sheet, {"Tag", "Value"});
    const int tagColumn = header.Column("Tag"), valueColumn = header.Column("Value");
    if (header.row < 0 || tagColumn < 0 || valueColumn < 0)
    {
        Fail(UpdateFailed(m_path, "Input"));
        return -3;
    }
    // Every row that carries the tag gets the value, so duplicates in the sheet are all filled. A
    // tag found nowhere is passed over silently. Trailing blanks are cut from the cell only, so
    // the caller's tags must come without them.
    for (const auto& [tag, value] : inputs)
        for (int r = header.row + 1; r <= sheet->GetLastRow(); ++r)
        {
            CString cell = TextOf(sheet->GetCell(r, tagColumn));
            cell.TrimRight();
            if (cell == tag && !m_editor->SetNumber(editSheet, r, valueColumn, value))
            {
                Fail(UpdateFailed(m_path, "Input") + "\n" + m_editor->GetErrorMessage());
                return -3;
            }
        }
    if (!m_macro.IsEmpty())
    {
        Fail(MacroNotAvailableText(m_macro, m_path));
        return -2;
    }
    CScratchFolder scratch;
    CWorkbook result;
    if (!Recalculate(*m_editor, m_path, result, scratch))
        return -2;
    const int out = result.FindSheet("Output");
    const CSheetCells* answers = out >= 0 ? result.GetSheet(out) : nullptr;
    if (answers == nullptr)
    {
        Fail("Table: " + m_path + "\nFailed with:Missing table");
        return -2;
    }
    const Header outHeader = ReadHeader(*answers, {"Row", "Column", "Value"});
    const int rowColumn = outHeader.Column("Row"), columnColumn = outHeader.Column("Column"),
              outValue = outHeader.Column("Value");
    // Only the Row column is required here. Without Column or Value the rows are still returned,
    // with an empty column text or without a value.
    if (outHeader.row < 0 || rowColumn < 0)
    {
        Fail("Table Open Failed.\n\nCheck that the file name is correct and that the file is not in use by another "
             "application such as a spreadsheet.\n\n" +
             m_path + "\n[Output]");
        return -2;
    }
    // Rows are appended to `outputs` in sheet order, with no period code, no matching and no
    // special treatment of MESSAGE; the caller has to sort that out and to clear the list if it is
    // reused.
    for (int r = outHeader.row + 1; r <= answers->GetLastRow(); ++r)
    {
        SiServerOutputRow row;
        row.row = TextOf(answers->GetCell(r, rowColumn));
        row.row.TrimRight();
        if (row.row.IsEmpty() || IsCommentText(row.row))
            continue;
        if (columnColumn >= 0)
            row.column = TextOf(answers->GetCell(r, columnColumn));
        row.column.TrimRight();
        const CWorkbookCell* value = outValue >= 0 ? answers->GetCell(r, outValue) : nullptr;
        if (value != nullptr && value->IsNumeric())
        {
            row.hasValue = TRUE;
            row.value = value->m_dValue;
        }
        outputs.push_back(row);
    }
    return 0;
}

// Afterwards ExchangePeriod returns -1 until OpenServer succeeds again. Closing twice does nothing
// more.
int COfficeServerWorkbooks::CloseServer()
{
    // The server's workbook is never written: its inputs went into copies.
    m_editor.reset();
    return 0;
}
