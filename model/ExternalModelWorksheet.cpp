/*
 * Copies a worksheet's parameter and variable rows into a block of the external-model engine. The
 * entry function opens the workbook, fetches the block and has ReadTable find each table's heading
 * row, columns and data rows through a SheetView. Only after the needed tables have been read do
 * ApplyParameter and ApplyVariable write cells into the objects the block points to. Rows are
 * paired with those objects by internal name, and a parameter whose value changed is also sent to
 * the engine. The column map is sorted by heading text, and the parameter step depends on that
 * order.
 */
#include "model/ExternalModelWorksheet.h"

#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{

const char* const kParameterHeadings[] = {"Internal Name", "Quor Name",      "Description",
                                          "Display Flag",  "Parameter Type", "Parameter Value"};
const char* const kVariableHeadings[] = {"Internal Name",   "Quor Name",     "Description", "Display Flag",
                                         "Independent",     "Block Control", "MIP State",   "Operational Min",
                                         "Operational Max", "Process Min",   "Process Max", "Initial Value",
                                         "Calculated Value"};

// Read access to the cells by zero-based row and column. It holds a reference, so the cells must
// outlive the view.
class SheetView
{
public:
    explicit SheetView(const CSheetCells& sheet) : m_sheet(sheet) {}
    const CWorkbookCell* Cell(int row, int column) const { return m_sheet.GetCell(row, column); }
    bool IsText(int row, int column) const
    {
        const CWorkbookCell* c = Cell(row, column);
        return c != nullptr && c->m_type == WorkbookCellType::Text;
    }
    bool IsNumber(int row, int column) const
    {
        const CWorkbookCell* c = Cell(row, column);
        return c != nullptr && c->m_type == WorkbookCellType::Number;
    }
    CString Text(int row, int column) const
    {
        const CWorkbookCell* c = Cell(row, column);
        return c != nullptr && c->m_type == WorkbookCellType::Text ? c->m_strText : CString();
    }
    // Dereferences the cell unchecked, so IsNumber must have answered TRUE for the same position
    // first.
    double Number(int row, int column) const { return Cell(row, column)->m_dValue; }
    int LastRow() const { return m_sheet.GetLastRow(); }
    int LastColumn() const { return m_sheet.GetLastColumn(); }

private:
    const CSheetCells& m_sheet;
};

// A table of the sheet: its heading row and the columns of its headings
// (by heading text), and the data rows up to the row that ends it.
struct Table
{
    int headingRow = -1;
    std::map<CString, int> columns;
    std::vector<int> rows;
    int endRow = -1; // the "*Parameters Complete" row, or -1
};

// Blank and starred rows carry no data. Text is empty for a number, so a row with a number in its
// first column is skipped too.
bool Skipped(const SheetView& sheet, int row)
{
    const CString text = sheet.Text(row, 0);
    return text.IsEmpty() || text.Left(1) == "*";
}

// Reads the table starting at `from`: the first row not skipped is the
// heading row. FALSE with the reason when the headings are not found.
template <std::size_t N>
bool ReadTable(const SheetView& sheet, int from, const char* const (&headings)[N], bool parameters,
               const CString& sheetName, Table& table, CString& error)
{
    for (int row = from; row <= sheet.LastRow(); ++row)
    {
        // Tested before Skipped, which would pass over this row as well because it starts with a
        // star.
        if (parameters && sheet.Text(row, 0).CompareNoCase("*Parameters Complete") == 0)
        {
            table.endRow = row;
            break;
        }
        if (Skipped(sheet, row))
            continue;
        if (table.headingRow < 0)
        {
            table.headingRow = row;
            // Each heading keeps the leftmost column that matches it, stored under the spelling of
            // the list. A heading absent from the sheet gets no entry, and the apply steps then
            // leave its field alone.
            for (const char* heading : headings)
                for (int column = 0; column <= sheet.LastColumn(); ++column)
                    if (sheet.IsText(row, column) && sheet.Text(row, column).CompareNoCase(heading) == 0)
                    {
                        table.columns.emplace(heading, column);
                        break;
                    }
            if (table.columns.empty())
            {
                error.Format("Unable to find the required column heading row in worksheet[%s] (row %d)",
                             sheetName.GetString(), row + 1);
                return false;
            }
            // The apply loops look this column up with at(), which throws on a missing key, so its
            // presence is settled here.
            if (table.columns.count("Internal Name") == 0)
            {
                error.Format("Unable to find the required column heading [Internal Name] in worksheet[%s] (row %d)",
                             sheetName.GetString(), row + 1);
                return false;
            }
            continue;
        }
        table.rows.push_back(row);
    }
    if (table.headingRow < 0)
    {
        error.Format("Unable to find the required column heading row in worksheet[%s]", sheetName.GetString());
        return false;
    }
    return true;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

// The fields shared by parameters and variables.
void ApplyCommon(const SheetView& sheet, int row, const Table& table, CUserDefinedEquationVariable& v)
{
    // Applied in the order of the heading texts.
    for (const auto& [heading, column] : table.columns)
    {
        // A description cell that isn't text clears the description, a display flag that isn't a
        // number is ignored, and a Quor Name that isn't text falls back to the internal name.
        if (heading == "Description")
            v.m_strDescription = sheet.Text(row, column);
        else if (heading == "Display Flag" && sheet.IsNumber(row, column))
            v.m_bDisplayFlag = sheet.Number(row, column) == 1;
        else if (heading == "Quor Name")
            v.m_strQuorName = sheet.IsText(row, column) ? sheet.Text(row, column) : v.m_strName;
    }
}

// A parameter row; TRUE when the parameter's value changed.
bool ApplyParameter(const SheetView& sheet, int row, const Table& table, CUserDefinedParameter& p)
{
    ApplyCommon(sheet, row, table, p);
    bool changed = false;
    // Parameter Type sorts before Parameter Value, so the value is read by the type this same row
    // has just set. The other way round, a row that turns an integer into a string would still be
    // read as an integer.
    for (const auto& [heading, column] : table.columns)
    {
        if (heading == "Parameter Type")
        {
            static const char* const names[] = {"Boolean", "Integer", "Double", "String", "String List"};
            const CString text = sheet.Text(row, column);
            int type = CUserDefinedParameter::TypeNone;
            // The index is stored as the type, so the order of names must match the enumerators in
            // the switch below. Text matching no name leaves TypeNone, and the value is then not
            // read. A sheet without this column uses the type the parameter already has.
            for (int k = 0; k < 5; ++k)
                if (text.CompareNoCase(names[k]) == 0)
                    type = k;
            p.m_nParameterType = type;
        }
        else if (heading == "Parameter Value")
        {
            switch (p.m_nParameterType)
            {
            case CUserDefinedParameter::TypeBool:
            {
                // Text other than "true", in whatever case, counts as FALSE, and so does a cell
                // that isn't text.
                const bool value = sheet.Text(row, column).CompareNoCase("true") == 0;
                changed = value != p.m_bValue;
                p.m_bValue = value;
                break;
            }
            case CUserDefinedParameter::TypeInteger:
                if (sheet.IsNumber(row, column))
                {
                    const int value = static_cast<int>(sheet.Number(row, column));
                    changed = value != p.m_nValue;
                    p.m_nValue = value;
                }
                break;
            case CUserDefinedParameter::TypeDouble:
                if (sheet.IsNumber(row, column))
                {
                    const double value = sheet.Number(row, column);
                    changed = value != p.m_dParameterValue;
                    p.m_dParameterValue = value;
                }
                break;
            case CUserDefinedParameter::TypeString:
            {
                CString value;
                // The string may run over several cells: pieces are trimmed and joined without a
                // separator up to the first blank one. Cells "ab ", "cd", "" and "ef" give "abcd".
                for (int c = column; c <= sheet.LastColumn(); ++c)
                {
                    const CString piece = Trimmed(sheet.Text(row, c));
                    if (piece.IsEmpty())
                        break;
                    value += piece;
                }
                changed = value != p.m_strValue;
                p.m_strValue = value;
                break;
            }
            case CUserDefinedParameter::TypeStringList:
            {
                p.m_stringListValue.RemoveAll();
                const std::string text = sheet.Text(row, column).str();
                std::size_t at = 0;
                // Splits at commas and drops empty pieces. In "A,,B" (size 4) the pieces start at
                // 0, 2 and 3; the one at 2 is empty, and after "B" the position becomes 5, which
                // ends the loop.
                while (at <= text.size())
                {
                    const std::size_t comma = std::min(text.find(',', at), text.size());
                    if (comma > at)
                        p.m_stringListValue.Add(CString(text.substr(at, comma - at).c_str()));
                    at = comma + 1;
                }
                // The old list is gone without being compared, so the row is reported as changed
                // even when the texts are the same.
                changed = true;
                break;
            }
            default: break;
            }
        }
    }
    return changed;
}

void ApplyVariable(const SheetView& sheet, int row, const Table& table, CUserDefinedEquationVariable& v)
{
    ApplyCommon(sheet, row, table, v);
    for (const auto& [heading, column] : table.columns)
    {
        const bool number = sheet.IsNumber(row, column);
        if (heading == "Independent" && number)
            v.m_bIsIndependent = sheet.Number(row, column) == 1;
        else if (heading == "Operational Min" && number)
            v.m_dMin = sheet.Number(row, column);
        else if (heading == "Operational Max" && number)
            v.m_dMax = sheet.Number(row, column);
        else if (heading == "Initial Value" && number)
            v.m_dInitial = sheet.Number(row, column);
        else if (heading == "MIP State" && v.m_bBlockControlVar)
        {
            // Read only for variables the block itself marks as block control. Text other than On
            // or Switchable, blank included, sets the state to off.
            const CString text = sheet.Text(row, column);
            v.m_nSwitchState = text.CompareNoCase("On") == 0           ? CUserDefinedEquationVariable::SwitchOn
                               : text.CompareNoCase("Switchable") == 0 ? CUserDefinedEquationVariable::SwitchSwitchable
                                                                       : CUserDefinedEquationVariable::SwitchOff;
        }
    }
}

} // namespace

BOOL ReadExternalModelWorksheet(const CQuorModelFile& model, const CString& strBlock, const CString& strWorkbook,
                                const CString& strSheet, CString& strError)
{
    strError.Empty();
    CWorkbook workbook;
    const CSheetCells* cells = nullptr;
    if (workbook.Open(strWorkbook) && workbook.FindSheet(strSheet) >= 0)
        cells = workbook.GetSheet(strSheet);
    if (!cells || cells->GetCells().empty())
    {
        strError = "Worksheet [" + strSheet + "] is empty or bad.";
        return FALSE;
    }
    IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
    {
        strError = ExternalModelEngineNotAvailableText();
        return FALSE;
    }
    ExternalModelBlockData block;
    if (!engine.GetBlockData(strBlock, model.m_strModelName, block))
    {
        strError = "The external model " + strBlock + " is not a block of the model " + model.m_strModelName;
        return FALSE;
    }
    const SheetView sheet(*cells);

    // Both tables are read before anything changes: a sheet whose headings
    // are wrong leaves the block as it was.
    Table parameters, variables;
    // A parameter table is expected only when the block has parameters and the fifth row starts
    // with "*Parameters"; otherwise the sheet is read from its top as one variable table.
    const bool parameterPhase = !block.parameters.empty() && sheet.Text(4, 0).CompareNoCase("*Parameters") == 0;
    if (parameterPhase && !ReadTable(sheet, 0, kParameterHeadings, true, strSheet, parameters, strError))
        return FALSE;
    // The search for variables starts on the "*Parameters Complete" row itself, which ReadTable
    // skips for its star.
    const int variablesFrom = parameterPhase ? std::max(parameters.endRow, 0) : 0;
    if (parameterPhase && parameters.endRow < 0)
    {
        strError.Format("Worksheet[%s] has no \"*Parameters Complete\" row after its parameters", strSheet.GetString());
        return FALSE;
    }
    if (!ReadTable(sheet, variablesFrom, kVariableHeadings, false, strSheet, variables, strError))
        return FALSE;

    if (parameterPhase)
    {
        const int nameColumn = parameters.columns.at("Internal Name");
        for (const int row : parameters.rows)
        {
            const CString name = sheet.Text(row, nameColumn);
            if (name.IsEmpty())
                continue;
            // Names must match exactly, case included, unlike the headings. A row naming no
            // parameter of the block is passed over.
            auto found = std::find_if(block.parameters.begin(), block.parameters.end(),
                                      [&](const CUserDefinedParameter* p) { return p->m_strName == name; });
            if (found == block.parameters.end())
                continue;
            // ApplyParameter has to run first: it writes the value, and only a change is sent.
            // When sending fails the user is warned, but the written value stays, later rows are
            // still handled and the result is still TRUE.
            if (ApplyParameter(sheet, row, parameters, **found) &&
                !engine.SendBlockParameter(strBlock, model.m_strModelName, name))
                ShowWarning("Error occurred while setting the Parameter value in ZEQA");
        }
    }
    const int nameColumn = variables.columns.at("Internal Name");
    for (const int row : variables.rows)
    {
        const CString name = sheet.Text(row, nameColumn);
        if (name.IsEmpty())
            continue;
        // Port variables are searched before internals, and the null test keeps the first match,
        // so a name held by both goes to the port's variable.
        CUserDefinedEquationVariable* variable = nullptr;
        for (const ExternalModelBlockData::Port& port : block.ports)
            for (CUserDefinedEquationVariable* v : port.variables)
                if (variable == nullptr && v->m_strName == name)
                    variable = v;
        for (CUserDefinedEquationVariable* v : block.internals)
            if (variable == nullptr && v->m_strName == name)
                variable = v;
        if (variable != nullptr)
            ApplyVariable(sheet, row, variables, *variable);
    }
    return TRUE;
}
