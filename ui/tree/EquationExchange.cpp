/*
 * Carries a model's user equations, groups and variables to and from one workbook sheet, with a
 * flat EquationExchangeRow for each item in between. Export builds the rows from the model and
 * writes them. Import reads and checks the whole sheet first, and only then deletes the model's
 * equations and builds them again, so a sheet that cannot be read leaves the model as it was. Both
 * directions share the column list, and 1e30 stands for a number not set. Problems are gathered as
 * texts in the caller's message array, which can be written to a log.
 */
#include "ui/tree/EquationExchange.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/SectionValues.h"
#include "platform/afx/Codepage.h"
#include "platform/afx/Time.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "util/PathUtils.h"

#include <array>
#include <charconv>
#include <cmath>

namespace
{
// Indexes EquationExchangeColumns() and, on export, the sheet's columns, so a new entry must go in
// at the same place in both: ColRhs is 8 and so is "RHS" in the list. ColumnCount stays last
// because it sizes the loops and the array of found columns.
enum Column
{
    ColKind,
    ColName,
    ColDescription,
    ColParent,
    ColNew,
    ColPeriodic,
    ColFormula,
    ColType,
    ColRhs,
    ColMin,
    ColMax,
    ColObjFn,
    ColInitial,
    ColSuppressed,
    ColumnCount,
};

// These texts are written to the Kind column and compared exactly on the way back, so "Equation"
// in a sheet is an unknown kind.
constexpr const char* kGroupKind = "EQUATION GROUP";
constexpr const char* kEquationKind = "EQUATION";
constexpr const char* kVariableKind = "VARIABLE";

std::string Utf8(const CString& text)
{
    // The program's texts are in code page 1252, while the sheet writer is given UTF-8.
    return Cp1252ToUtf8(text.str());
}

// Numbers come back as text, so a name typed as 12 in the sheet is still read as a name. A cell
// that is absent or of another type gives an empty text.
CString CellText(const CWorkbookCell* cell)
{
    if (!cell)
        return CString();
    switch (cell->m_type)
    {
    case WorkbookCellType::Text: return cell->m_strText;
    case WorkbookCellType::Boolean: return cell->m_dValue != 0.0 ? "TRUE" : "FALSE";
    case WorkbookCellType::Number:
    case WorkbookCellType::Date: return FormatSectionDouble(cell->m_dValue);
    default: return CString();
    }
}

// A number cell, a text that is a whole number, or blank (1e30, or the
// blank value given).
bool ReadNumber(const CWorkbookCell* cell, double blank, double& value)
{
    if (!cell || cell->IsEmpty())
    {
        value = blank;
        return true;
    }
    if (cell->IsNumeric())
    {
        value = cell->m_dValue;
        return true;
    }
    // What is left besides text, such as a TRUE or FALSE cell, is no number.
    if (cell->m_type != WorkbookCellType::Text)
        return false;
    CString text = cell->m_strText;
    text.Trim();
    if (text.IsEmpty())
    {
        value = blank;
        return true;
    }
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    // from_chars ignores the locale and does not skip blanks, hence the trim above. It stops at
    // the first character that does not fit, so the end is checked too: "1.5" is taken, "12 kg" is
    // refused.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

bool ReadFlag(const CWorkbookCell* cell, bool& value)
{
    if (!cell || cell->IsEmpty())
    {
        value = false;
        return true;
    }
    // A number counts as a flag as well: 0 is false and any other value true.
    if (cell->m_type == WorkbookCellType::Boolean || cell->IsNumeric())
    {
        value = cell->m_dValue != 0.0;
        return true;
    }
    CString text = cell->m_strText;
    text.Trim();
    if (text.CompareNoCase("TRUE") == 0 || text.CompareNoCase("FALSE") == 0 || text.IsEmpty())
    {
        value = text.CompareNoCase("TRUE") == 0;
        return true;
    }
    return false;
}

CString RowColumnMessage(const CString& sheet, int row, int column, const char* what)
{
    CString message;
    // Rows count from 0 in the code and from 1 in the spreadsheet, so index 4 is reported as row
    // 5. The column is given by its heading, as it may stand anywhere in the sheet.
    message.Format("Sheet %s, row %d, column %s: %s", sheet.GetString(), row + 1,
                   EquationExchangeColumns()[column].GetString(), what);
    return message;
}
} // namespace

const std::vector<CString>& EquationExchangeColumns()
{
    static const std::vector<CString> columns = {"Kind",     "Name",    "Description", "Parent",    "New",
                                                 "Periodic", "Formula", "Type",        "RHS",       "Min",
                                                 "Max",      "ObjFn",   "Initial",     "Suppressed"};
    return columns;
}

bool QuorImportExportWrapper::ExportNLEquations(const CString& path, const std::vector<EquationExchangeRow>& rows,
                                                CStringArray& messages)
{
    CXlsxSheetWriter writer(kEquationExchangeSheet);
    const std::vector<CString>& columns = EquationExchangeColumns();
    for (int c = 0; c < ColumnCount; ++c)
        writer.AddText(0, c, Utf8(columns[c]));
    // Row 0 holds the headings.
    int r = 1;
    for (const EquationExchangeRow& row : rows)
    {
        const bool group = row.kind == kGroupKind;
        const bool equation = row.kind == kEquationKind;
        const auto text = [&](int c, const CString& value)
        {
            if (!value.IsEmpty())
                writer.AddText(r, c, Utf8(value));
        };
        const auto number = [&](int c, double value, bool used)
        {
            // A number not set leaves its cell blank, and the import turns a blank limit of a
            // variable back into 1e30. A zero is written as 0.
            if (used && value != 1e30)
                writer.AddNumber(r, c, value);
        };
        // Flags are written for each row, false ones too, as the words that ReadFlag accepts.
        const auto flag = [&](int c, bool value) { writer.AddText(r, c, value ? "TRUE" : "FALSE"); };
        text(ColKind, row.kind);
        text(ColName, row.name);
        text(ColDescription, row.description);
        text(ColParent, row.parent);
        flag(ColNew, row.isNew);
        flag(ColPeriodic, row.periodic);
        text(ColFormula, row.formula);
        text(ColType, row.type);
        // The right-hand side belongs to equations, and the limits, objective and initial value to
        // variables; elsewhere the cells stay blank instead of showing a default as if it were
        // data.
        number(ColRhs, row.rhs, equation);
        number(ColMin, row.min, !group && !equation);
        number(ColMax, row.max, !group && !equation);
        number(ColObjFn, row.objFn, !group && !equation);
        number(ColInitial, row.initial, !group && !equation);
        flag(ColSuppressed, row.suppressed);
        ++r;
    }
    CString error;
    if (!writer.Save(path, error))
    {
        messages.Add(error);
        return false;
    }
    return true;
}

bool QuorImportExportWrapper::ImportNLEquations(const CString& path, const CString& sheetName,
                                                std::vector<EquationExchangeRow>& rows, CStringArray& messages)
{
    // The caller's rows are emptied at once and filled at the very end, so a failed import hands
    // back none.
    rows.clear();
    CWorkbook workbook;
    if (!workbook.Open(path))
    {
        messages.Add(workbook.GetErrorMessage());
        return false;
    }
    const CSheetCells* sheet = workbook.GetSheet(sheetName);
    if (!sheet)
    {
        messages.Add(workbook.GetErrorMessage());
        return false;
    }
    const CString name = sheet->GetName();
    // The headings are taken from the first used row, which need not be the top one; a negative
    // answer counts as row 0.
    const int headerRow = sheet->GetFirstRow() < 0 ? 0 : sheet->GetFirstRow();
    // The columns by their header names, in any order and letter case.
    std::array<int, ColumnCount> at;
    // -1 marks a column not found yet. The test for it below also means that of two equal headings
    // the first one counts.
    at.fill(-1);
    const CWorkbookCell* first = nullptr;
    const CWorkbookCell* last = nullptr;
    sheet->GetRowCells(headerRow, first, last);
    for (const CWorkbookCell* cell = first; cell != last; ++cell)
    {
        CString header = CellText(cell);
        header.Trim();
        for (int c = 0; c < ColumnCount; ++c)
            if (at[c] < 0 && header.CompareNoCase(EquationExchangeColumns()[c]) == 0)
                at[c] = cell->m_nColumn;
    }
    bool ok = true;
    // Goes through the whole list so that one run reports each missing column. The return after it
    // is needed, because the cell lookups below rely on valid column numbers.
    for (int c = 0; c < ColumnCount; ++c)
        if (at[c] < 0)
        {
            messages.Add("Sheet " + name + " has no column " + EquationExchangeColumns()[c] + ".");
            ok = false;
        }
    if (!ok)
        return false;

    std::vector<EquationExchangeRow> read;
    for (int r = headerRow + 1; r <= sheet->GetLastRow(); ++r)
    {
        const auto cell = [&](int c) { return sheet->GetCell(r, at[c]); };
        EquationExchangeRow row;
        row.kind = CellText(cell(ColKind));
        row.kind.Trim();
        // Both Kind and Name must be blank for a line to be passed over. A row with a name but no
        // kind is kept, and ApplyEquationExchangeRows reports it.
        if (row.kind.IsEmpty() && CellText(cell(ColName)).IsEmpty())
            continue; // an empty line
        row.name = CellText(cell(ColName));
        row.description = CellText(cell(ColDescription));
        row.parent = CellText(cell(ColParent));
        row.formula = CellText(cell(ColFormula));
        row.type = CellText(cell(ColType));
        const bool variable = row.kind == kVariableKind;
        // A blank limit means "not set" for a variable, but plain 0 for a group or an equation. A
        // blank right-hand side is 0 for each kind.
        const double unset = variable ? 1e30 : 0.0;
        struct NumberField
        {
            int column;
            double* value;
            double blank;
        };
        // A bad cell does not end the loop, so the messages name the wrong numbers and flags of
        // the whole sheet in one run.
        for (const NumberField& f : {NumberField{ColRhs, &row.rhs, 0.0}, NumberField{ColMin, &row.min, unset},
                                     NumberField{ColMax, &row.max, unset}, NumberField{ColObjFn, &row.objFn, unset},
                                     NumberField{ColInitial, &row.initial, unset}})
            if (!ReadNumber(cell(f.column), f.blank, *f.value))
            {
                messages.Add(RowColumnMessage(name, r, f.column, "not a number."));
                ok = false;
            }
        for (const auto& [column, value] :
             {std::pair{ColNew, &row.isNew}, {ColPeriodic, &row.periodic}, {ColSuppressed, &row.suppressed}})
            if (!ReadFlag(cell(column), *value))
            {
                messages.Add(RowColumnMessage(name, r, column, "not TRUE or FALSE."));
                ok = false;
            }
        read.push_back(row);
    }
    // One bad cell refuses the whole sheet, which keeps a half-read set of equations out of the
    // model.
    if (!ok)
        return false;
    rows = std::move(read);
    return true;
}

std::vector<EquationExchangeRow> BuildEquationExchangeRows(const CQuorModelFile& model)
{
    std::vector<EquationExchangeRow> rows;
    rows.reserve(model.m_userEquations.GetSize() + model.m_userEquationVariables.GetSize());
    // Groups and equations come first, in the model's order, and the variables after them.
    for (int i = 0; i < model.m_userEquations.GetSize(); ++i)
    {
        const IUserEquationGroup* node = model.m_userEquations[i];
        if (!node)
            continue;
        EquationExchangeRow row;
        row.name = node->GetName();
        row.description = node->GetDescription();
        // The tree is flattened to names: a node at the top has an empty parent, and the import
        // places nodes by that name.
        row.parent = node->GetParent() ? node->GetParent()->GetName() : CString();
        row.suppressed = node->IsSuppressed(false);
        if (node->IsGroup())
            row.kind = kGroupKind;
        else if (const auto* equation = dynamic_cast<const CUserDefinedEquation*>(node))
        {
            row.kind = kEquationKind;
            row.isNew = equation->m_bIsNew;
            row.periodic = equation->m_bIsPeriodic;
            row.formula = equation->GetExpression();
            row.type = equation->m_strEquationType;
            row.rhs = equation->m_dRHS;
        }
        rows.push_back(row);
    }
    // Variables have no parent, formula, right-hand side or suppressed state to give, so those
    // fields keep the row's defaults.
    for (int i = 0; i < model.m_userEquationVariables.GetSize(); ++i)
    {
        const CUserDefinedEquationVariable* variable = model.m_userEquationVariables[i];
        if (!variable)
            continue;
        EquationExchangeRow row;
        row.kind = kVariableKind;
        row.name = variable->m_strName;
        row.description = variable->m_strDescription;
        row.isNew = variable->m_bIsNew;
        row.periodic = variable->m_bIsPeriodic;
        row.type = variable->m_strVariableType;
        row.min = variable->m_dMin;
        row.max = variable->m_dMax;
        row.objFn = variable->m_dObjFn;
        row.initial = variable->m_dInitial;
        rows.push_back(row);
    }
    return rows;
}

void ApplyEquationExchangeRows(CQuorModelFile& model, const std::vector<EquationExchangeRow>& rows,
                               CStringArray& messages)
{
    // The sheet replaces the equations instead of being merged with them, so the rows must have
    // been read and checked before this call.
    model.DeleteUserEquations();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const EquationExchangeRow& row = rows[i];
        // Stays true for a variable row, whose result is not tested; a group or an equation is
        // refused when the model returns null.
        bool placed = true;
        if (row.kind == kGroupKind)
            placed = model.DefineUserEquationGroup(row.name, row.description, row.parent, row.suppressed) != nullptr;
        else if (row.kind == kEquationKind)
            placed = model.FindOrAddUserEquation(row.name, row.description, row.formula, row.type, row.parent,
                                                 row.suppressed, row.isNew, row.periodic, row.rhs) != nullptr;
        else if (row.kind == kVariableKind)
            model.FindOrAddUserEquationVariable(row.name, row.description, row.type, row.isNew, row.periodic, row.min,
                                                row.max, row.objFn, row.initial);
        else
        {
            CString message;
            // Index 0 is the first line under the headings, which is row 2 in a sheet as exported.
            message.Format("Row %d: the kind \"%s\" is not EQUATION GROUP, EQUATION or VARIABLE; the row is skipped.",
                           static_cast<int>(i) + 2, row.kind.GetString());
            messages.Add(message);
            // An unknown kind costs only its own row; the rest are still applied.
            continue;
        }
        if (!placed)
        {
            CString message;
            message.Format("Row %d: the name %s belongs to a node of another kind; the row is skipped.",
                           static_cast<int>(i) + 2, row.name.GetString());
            messages.Add(message);
        }
    }
    // Sorting and rebinding wait until the last row is in, since an equation may stand before the
    // variables it uses, as it does in an exported sheet.
    model.SortUserEquations();
    model.RebindUserEquationVariables();
}

bool ExportUserEquations(const CQuorModelFile& model, const CString& path, CStringArray& messages)
{
    QuorImportExportWrapper bridge;
    return bridge.ExportNLEquations(path, BuildEquationExchangeRows(model), messages);
}

bool ImportUserEquations(CQuorModelFile& model, const CString& path, const CString& sheet, CStringArray& messages)
{
    std::vector<EquationExchangeRow> rows;
    QuorImportExportWrapper bridge;
    // Leaves before the model is marked as changed or any equation is deleted.
    if (!bridge.ImportNLEquations(path, sheet, rows, messages))
        return false;
    model.m_bTablesChanged = true;
    // Rows skipped here add messages but do not make the import fail, so the caller should look at
    // the messages even after true.
    ApplyEquationExchangeRows(model, rows, messages);
    return true;
}

CString WriteEquationExchangeLog(const CString& folder, const CStringArray& messages)
{
    const CString path = JoinPath(folder, kEquationExchangeLog);
    // The path tells where the log belongs, not that it exists: without messages no file is
    // written.
    if (messages.GetSize() == 0)
        return path;
    // The log opens with the time and the folder, followed by one line for each message, and is
    // written as a whole, not appended to.
    std::string text = CTime::GetCurrentTime().Format("%x %H:%M\n").str();
    text += folder.str() + "\n";
    for (int i = 0; i < messages.GetSize(); ++i)
        text += messages[i].str() + "\n";
    std::string error;
    WriteFileAtomically(PathToUtf8(path), text, error);
    return path;
}
