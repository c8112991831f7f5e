// An external-model block in workbooks: the review sheet of its parameters,
// port variables and internal variables, and the container submodel table
// that wraps the block in an ordinary submodel of the planning model. Both
// read the block from the engine's instance through the external-models
// service and write one sheet through the workbook writer.
#include "ui/tree/QuorTreeViewBase.h"

#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/afx/OleDateTime.h"
#include "tables/excel/OleExcelWriter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Marks a number that is not set; WriteVariableRow leaves the cell unwritten at or beyond it in
// either direction.
constexpr double kUnset = 1e30;
constexpr int kLongTextPiece = 250;

// The order is tied to the column numbers in WriteVariableRow: 0 to 6 are the names, flags and
// state, 7 to 12 the six numbers. A heading added or moved here needs the same change there.
const char* const kVariableHeadings[] = {"Internal Name",   "Quor Name",     "Description", "Display Flag",
                                         "Independent",     "Block Control", "MIP State",   "Operational Min",
                                         "Operational Max", "Process Min",   "Process Max", "Initial Value",
                                         "Calculated Value"};
const char* const kParameterHeadings[] = {"Internal Name", "Quor Name",      "Description",
                                          "Display Flag",  "Parameter Type", "Parameter Value"};
// Indexed directly by the parameter type, from TypeBool to TypeStringList, so the order must
// follow those type numbers.
const char* const kParameterTypeNames[] = {"Boolean", "Integer", "Double", "String", "String List"};

CString Stamp(const CString& lead, const CString& modelName)
{
    return lead + modelName + " AT " + COleDateTime::GetCurrentTime().Format("%c");
}

// The writer opened on the path, or null with "Cannot open <path>" as the
// error.
std::unique_ptr<OleExcelWriter> OpenWriter(const char* sheet, const CString& path, CString& error)
{
    // The writer belongs to the caller from here on; on a failed open it is destroyed with this
    // function's return.
    auto writer = std::make_unique<OleExcelWriter>(sheet);
    if (!writer->Open(path))
    {
        error = "Cannot open " + path;
        return nullptr;
    }
    return writer;
}

// The block of the name, or FALSE with the error saying so.
bool FindBlock(const CString& blockName, const CQuorModelFile& model, ExternalModelBlockData& data, CString& error)
{
    if (Services::Get().externalModels().GetBlockData(blockName, model.m_strModelName, data))
        return true;
    error = "The external model " + blockName + " is not a block of the model " + model.m_strModelName;
    return false;
}

// The Quor name as the sheet shows it: the internal name's own text when
// the two differ only in letter case.
CString QuorNameText(const CString& quorName, const CString& ownName)
{
    return quorName.CompareNoCase(ownName) == 0 ? ownName : quorName;
}

void WriteParameterRow(ExcelWriter& writer, int row, const CUserDefinedParameter& p)
{
    writer.WriteText(row, 0, p.m_strName, FALSE);
    writer.WriteText(row, 1, QuorNameText(p.m_strQuorName, p.m_strName), FALSE);
    writer.WriteText(row, 2, p.m_strDescription, FALSE);
    writer.WriteNumber(row, 3, p.m_bDisplayFlag ? 1 : 0, 0);
    // The range check keeps an unknown type from reading outside the name table; such a row ends
    // after the display flag, as the switch below writes nothing for it either.
    if (p.m_nParameterType >= CUserDefinedParameter::TypeBool &&
        p.m_nParameterType <= CUserDefinedParameter::TypeStringList)
        writer.WriteText(row, 4, kParameterTypeNames[p.m_nParameterType], FALSE);
    switch (p.m_nParameterType)
    {
    case CUserDefinedParameter::TypeBool: writer.WriteText(row, 5, p.m_bValue ? "True" : "False", FALSE); break;
    case CUserDefinedParameter::TypeInteger: writer.WriteNumber(row, 5, p.m_nValue, 0); break;
    case CUserDefinedParameter::TypeDouble: writer.WriteNumber(row, 5, p.m_dParameterValue, -1); break;
    case CUserDefinedParameter::TypeString:
    {
        // A cell takes 250 characters of a long text, the rest goes on in
        // the next cells.
        const CString& text = p.m_strValue;
        int column = 5;
        // The test for at == 0 lets an empty text still write its one cell. A text of 600
        // characters fills columns 5, 6 and 7 with 250, 250 and 100.
        for (int at = 0; at < text.GetLength() || at == 0; at += kLongTextPiece, ++column)
            writer.WriteText(row, column, text.Mid(at, kLongTextPiece), FALSE);
        break;
    }
    case CUserDefinedParameter::TypeStringList:
    {
        CString joined;
        for (int k = 0; k < p.m_stringListValue.GetSize(); ++k)
            joined += (k > 0 ? "," : "") + p.m_stringListValue[k];
        writer.WriteText(row, 5, joined, FALSE);
        break;
    }
    default: break;
    }
}

void WriteVariableRow(ExcelWriter& writer, int row, const CUserDefinedEquationVariable& v)
{
    // The Quor name is compared with the part after the last dot: for "Feed.Temp" that is "Temp",
    // so a Quor name "TEMP" is shown as "Temp". A name without a dot is compared whole.
    const int dot = v.m_strName.ReverseFind('.');
    const CString last = dot >= 0 ? v.m_strName.Mid(dot + 1) : v.m_strName;
    writer.WriteText(row, 0, v.m_strName, FALSE);
    writer.WriteText(row, 1, QuorNameText(v.m_strQuorName, last), FALSE);
    writer.WriteText(row, 2, v.m_strDescription, FALSE);
    writer.WriteNumber(row, 3, v.m_bDisplayFlag ? 1 : 0, 0);
    writer.WriteNumber(row, 4, v.m_bIsIndependent ? 1 : 0, 0);
    writer.WriteNumber(row, 5, v.m_bBlockControlVar ? 1 : 0, 0);
    if (v.m_bBlockControlVar)
        writer.WriteText(row, 6, CUserDefinedEquationVariable::SwitchStateText(v.m_nSwitchState), FALSE);
    // Without a calculated value the initial value is shown in its column too.
    const double calculated = v.m_dValue == kUnset ? v.m_dInitial : v.m_dValue;
    // Same order as the last six headings, since the loop writes element k to column 7 + k.
    const double numbers[] = {v.m_dMin, v.m_dMax, v.m_dMinProcess, v.m_dMaxProcess, v.m_dInitial, calculated};
    for (int k = 0; k < 6; ++k)
        if (numbers[k] > -kUnset && numbers[k] < kUnset)
            writer.WriteNumber(row, 7 + k, numbers[k], -1);
}

// The three characters of a Quor name from its fifth on.
CString TagOf(const CString& quorName)
{
    // For a name "QABCXYZ" the tag is "XYZ". A name of four characters or fewer has no tag and
    // gives an empty text.
    return quorName.GetLength() > 4 ? quorName.Mid(4, 3) : CString();
}

// Keeps the order in which tags are first met, which becomes the order of rows and columns in the
// submodel table. A tag shared by several variables gets one entry.
void AddOnce(std::vector<CString>& list, const CString& tag)
{
    if (std::find(list.begin(), list.end(), tag) == list.end())
        list.push_back(tag);
}

bool Listed(const std::vector<CString>& list, const CString& tag)
{
    return std::find(list.begin(), list.end(), tag) != list.end();
}

} // namespace

void CQuorTreeViewBase::WriteVariableHeadings(ExcelWriter& writer, int row)
{
    int column = 0;
    for (const char* heading : kVariableHeadings)
        writer.WriteText(row, column++, heading, FALSE);
}

void CQuorTreeViewBase::WriteParameterHeadings(ExcelWriter& writer, int row)
{
    int column = 0;
    for (const char* heading : kParameterHeadings)
        writer.WriteText(row, column++, heading, FALSE);
}

// Writes the sheet from top to bottom: a three-line head, the parameters, each port that has
// variables, then the internal variables. FALSE comes with a text in error, whether the workbook
// did not open, the block was not found or the writer reported a failure.
BOOL CQuorTreeViewBase::ExportExternalModelData(const CString& blockName, const CString& path,
                                                const CQuorModelFile& model, CString& error)
{
    error.Empty();
    std::unique_ptr<OleExcelWriter> writer = OpenWriter("External Model Data", path, error);
    if (!writer)
        return FALSE;
    // With no engine instance there is no block to read; the workbook is closed without rows and
    // the call still counts as done.
    if (!Services::Get().externalModels().HasInstance())
    {
        writer->Close();
        return TRUE;
    }
    ExternalModelBlockData block;
    if (!FindBlock(blockName, model, block, error))
        return FALSE;
    // Holds the last row written, so each further line steps it first. A row that is left out
    // below must not step it, or a gap would appear.
    int row = 0;
    writer->WriteText(row, 0, "*MODEL: " + block.name, FALSE);
    writer->WriteText(++row, 0, Stamp("*EXPORTED FROM ", model.m_strModelName), FALSE);
    writer->WriteText(++row, 0, "*", FALSE);
    if (!block.parameters.empty())
    {
        writer->WriteText(++row, 0, "*", FALSE);
        writer->WriteText(++row, 0, "*Parameters", FALSE);
        WriteParameterHeadings(*writer, ++row);
        // Parameters with the display flag off are left out, though the headings and the closing
        // line stay even if none is shown.
        for (const CUserDefinedParameter* p : block.parameters)
            if (p->m_bDisplayFlag)
                WriteParameterRow(*writer, ++row, *p);
        writer->WriteText(++row, 0, "*Parameters Complete", FALSE);
    }
    for (const ExternalModelBlockData::Port& port : block.ports)
    {
        if (port.variables.empty())
            continue;
        // The last branch is made a CString so that both sides of the conditional have one type.
        const CString title = port.direction == 1   ? "*Input Port: " + port.name
                              : port.direction == 2 ? "*Output Port: " + port.name
                                                    : CString("*Port Unknown");
        writer->WriteText(++row, 0, title, FALSE);
        WriteVariableHeadings(*writer, ++row);
        // A port's variables are written whatever their display flag says; that flag filters
        // parameters and internal variables.
        for (const CUserDefinedEquationVariable* v : port.variables)
            WriteVariableRow(*writer, ++row, *v);
    }
    if (!block.internals.empty())
    {
        writer->WriteText(++row, 0, "*", FALSE);
        writer->WriteText(++row, 0, "*Internal Variables", FALSE);
        WriteVariableHeadings(*writer, ++row);
        // The block's showAllVariables overrides the flag of the single variable.
        for (const CUserDefinedEquationVariable* v : block.internals)
            if (v->m_bDisplayFlag || block.showAllVariables)
                WriteVariableRow(*writer, ++row, *v);
    }
    writer->Close();
    // No write above is checked on its own; a failure is known from the writer's error text,
    // looked at once after closing.
    if (!writer->GetErrorText().IsEmpty())
    {
        error = writer->GetErrorText();
        return FALSE;
    }
    return TRUE;
}

// Sorts the block's port variables into feed, products, operating parameters and utilities by
// their tags, then writes a table in which each tag has a row and a column of its own. All lists
// are complete before the first cell is written, because the column positions depend on how many
// tags each holds.
BOOL CQuorTreeViewBase::WriteContainerSubmodelTable(const CString& blockName, const CString& path,
                                                    const CQuorModelFile& model, const ContainerTags& tags,
                                                    CString& error)
{
    error.Empty();
    std::unique_ptr<OleExcelWriter> writer = OpenWriter("External Model Submodel Data", path, error);
    if (!writer)
        return FALSE;
    // Prefix of the feed's and products' row names: tag "XYZ" gives "VBALXYZ" on a volume basis
    // and "WBALXYZ" otherwise.
    const CString balance = tags.volumeBasis ? "VBAL" : "WBAL";
    if (!Services::Get().externalModels().HasInstance())
    {
        writer->Close();
        return TRUE;
    }
    ExternalModelBlockData block;
    if (!FindBlock(blockName, model, block, error))
        return FALSE;

    // The tags, port by port: the feed is the first material of an input
    // port whose Quor name begins with "Q"; the input port's other variables
    // are operating parameters; an output port gives utilities and products.
    CString feed;
    bool feedFound = false;
    std::vector<CString> products, operating, utilities;
    for (const ExternalModelBlockData::Port& port : block.ports)
    {
        if (port.variables.empty())
            continue;
        if (port.direction == 1)
        {
            // A pass of its own before the operating parameters, because those are compared with
            // the feed's tag, which may come from a later variable of the same port.
            for (const CUserDefinedEquationVariable* v : port.variables)
                if (!feedFound && v->m_strQuorName.Left(1) == "Q" && tags.materials.count(TagOf(v->m_strQuorName)))
                {
                    feed = TagOf(v->m_strQuorName);
                    feedFound = true;
                }
            for (const CUserDefinedEquationVariable* v : port.variables)
                if (v->m_strQuorName.Left(1) != "Q")
                {
                    const CString tag = TagOf(v->m_strQuorName);
                    if (tag != feed)
                        AddOnce(operating, tag);
                }
        }
        else if (port.direction == 2)
            for (const CUserDefinedEquationVariable* v : port.variables)
            {
                const CString tag = TagOf(v->m_strQuorName);
                // The utilities set is asked before the materials, so a tag met for the first time
                // that is in both goes to the utilities. The feed's tag is passed over because the
                // feed has its own row.
                if (tags.utilities.count(tag) && tag != feed && !Listed(utilities, tag))
                    utilities.push_back(tag);
                else if (tags.materials.count(tag) && tag != feed)
                    AddOnce(products, tag);
            }
    }

    // Fixed rows that are filled along the way: each new column puts its name in the heading row,
    // and some add a number to FIX or FREE.
    constexpr int heading = 3, fix = 4, free = 5;
    writer->WriteText(0, 0, "*TABLE " + block.name, FALSE);
    writer->WriteText(1, 0, Stamp("*SUBMODEL EXPORTED FROM ", model.m_strModelName), FALSE);
    writer->WriteText(2, 0, "*", FALSE);
    writer->WriteText(heading, 1, "TEXT", FALSE);
    writer->WriteText(fix, 0, "FIX", FALSE);
    writer->WriteText(free, 0, "FREE", FALSE);
    writer->WriteText(6, 0, "* FEED AND PRODUCTS", FALSE);
    // Column 0 holds the row names and column 1 is TEXT, so the tags start at column 2, below the
    // comment in row 6.
    int row = 7, column = 2;
    // Uses the current row and column by reference and moves neither; the caller steps both
    // afterwards. The entries therefore run down a diagonal: the feed at row 7, column 2, the
    // first product at row 8, column 3.
    auto entry = [&](const CString& rowName, const CString& columnName, double value)
    {
        writer->WriteText(row, 0, rowName, FALSE);
        writer->WriteText(heading, column, columnName, FALSE);
        writer->WriteNumber(row, column, value, 0);
    };
    // The feed enters its balance row with 1 and each product its own with -1.
    entry(balance + feed, feed, 1);
    ++row, ++column;
    for (const CString& p : products)
    {
        entry(balance + p, p, -1);
        ++row, ++column;
    }
    // Remembered because the operating parameter rows refer back to it. With two products the feed
    // and products take columns 2 to 4, ONE is column 5 and the next tag starts at 6.
    const int one = column++;
    writer->WriteText(heading, one, "ONE", FALSE);
    writer->WriteNumber(fix, one, 1, 0);
    // A comment line takes a row but no column, so from here the diagonal shifts down by one.
    writer->WriteText(row++, 0, "* OPERATING PARAMETERS", FALSE);
    for (const CString& z : operating)
    {
        // Each operating parameter has 1 in its own column, 0 under ONE and a 1 in the FREE row.
        // The FREE mark needs the column before it is stepped.
        entry("ZLIM" + z, z, 1);
        writer->WriteNumber(row, one, 0, 0);
        writer->WriteNumber(free, column, 1, 0);
        ++row, ++column;
    }
    writer->WriteText(row++, 0, "* UTILITIES", FALSE);
    for (const CString& u : utilities)
    {
        entry("UBAL" + u, u, 1);
        ++row, ++column;
    }
    writer->Close();
    if (!writer->GetErrorText().IsEmpty())
    {
        error = writer->GetErrorText();
        return FALSE;
    }
    return TRUE;
}
