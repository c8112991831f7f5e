/*
 * Fills the model's two lists of simulation inputs and outputs from the workbook tables of its
 * enabled servers. For each server the workbook and sheets are located first, then the input table
 * and after it the output table is read row by row, and each row is parsed into an entry that is
 * dropped, added once or copied for each period code. The lists live in the model and are emptied
 * at the start of a load. A load that stops early leaves the rows gathered so far in them, so
 * ReadSiServerTables empties them again before it reports the failure.
 */
#include "nonlinear/simulation/SimulationDefinitions.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/ServerPass.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "tables/IoTable.h"
#include "tables/IoTableDescription.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <memory>

namespace
{

// The workbook and the two sheets of a server's tables.
struct ServerTables
{
    CString workbook, inputSheet, outputSheet;
};

ServerTables TablesOf(const CQuorModelFile& model, const CServer& server)
{
    ServerTables t;
    CString file, part;
    SplitSourceText(server.m_strSpreadSheetFile.GetString(), file, part);
    if (server.m_nServerType == 1)
    {
        t.workbook = GetModelFilePathIn(model.m_strModelName.GetString(), file.GetString());
        t.inputSheet = part;
        // The output sheet is named after the input sheet: part "Plant" gives "Plant_Output". An
        // empty part, or "Input" in any case, gives plain "Output".
        t.outputSheet = part.IsEmpty() || part.CompareNoCase("Input") == 0 ? CString("Output") : part + "_Output";
    }
    else
    {
        // Other server types are not split: the whole text is the file name and the sheet names
        // are fixed.
        t.workbook = GetModelFilePathIn(model.m_strModelName.GetString(), server.m_strSpreadSheetFile.GetString());
        t.inputSheet = "Input";
        t.outputSheet = "Output";
    }
    return t;
}

// Reports to the interface log, the run messages and a warning box, then returns the code so that
// a caller can report and leave in one statement.
int TableError(const CString& workbook, const CString& sheet)
{
    const CString text = "Error Reading QUOR-SI Table:\n\n" + workbook + "[" + sheet + "]";
    WriteSimulationInterfaceLog(text + "\n");
    WriteRunMessage(text, RUNMSG_ERROR);
    ShowWarning(text.GetString());
    return SIMDEF_TABLE_ERROR;
}

// Kinds of inputs that are copied per period, and of outputs.
bool PeriodInput(int kind)
{
    return kind >= 1 && kind <= 14;
}

bool PeriodOutput(int kind)
{
    return kind == 1 || kind == 2 || kind == 15;
}

} // namespace

// Stops at the first table that can't be read, without trying later servers. With no enabled
// server it still returns SIMDEF_LOADED, with both lists empty.
int LoadSimulationDefinitions(CQuorModelFile& model, const std::vector<CString>& periodCodes)
{
    CQLAV_Vars& lists = model.m_nonlinearVars;
    CQlavOwningArray<CSiInputValue>& inputs = lists.SiInputs();
    CQlavOwningArray<CSiOutputValue>& outputs = lists.SiOutputs();
    inputs.DeleteAll();
    outputs.DeleteAll();
    const CModelSettingValues& s = model.m_settings;
    const int modelType = s.m_ModelType.GetValue();
    IExtendedTagLookup& tags = Services::Get().tags();
    const BOOL extended = tags.IsActive();
    const BOOL preserve = s.m_PreserveOrigTagsOn.GetValue() != 0;
    const BOOL inDatabase = model.m_dbConnection.IsModelDatabase();

    for (int i = 0; i < model.m_servers.GetSize(); ++i)
    {
        const CServer& server = *model.m_servers[i];
        // Skipped servers still count in i, which the entries are parsed with: if servers 0 and 2
        // are enabled, their entries get 0 and 2, not 0 and 1.
        if (server.m_nEnabled == 0)
            continue;
        WriteRunMessage("Processing QUOR-SI Server: " + server.m_strSpreadSheetFile, RUNMSG_INFO);
        const ServerTables where = TablesOf(model, server);

        CIoTable in(where.workbook, where.inputSheet, "Tag", "*", "*", SourceWks);
        // At least one key column is required because the loop reads the tag from key column 0.
        if (in.GetReadStatus() != 0 || in.GetKeyColumnCount() < 1)
            return TableError(where.workbook, where.inputSheet);
        // Both columns are optional for inputs; a negative index means the column is absent and is
        // tested before each use.
        const int valueColumn = in.FindColumn("Value");
        const int textColumn = in.FindColumn("Text");
        for (int r = 0; r < in.GetRowCount(); ++r)
        {
            CString tag;
            in.GetKeyText(tag, r, 0);
            tag.TrimRight();
            // Expansion has to come before ParseItem, which works on the expanded tag.
            if (extended)
                tag = tags.ExpandSimInputTag(tag, modelType, preserve, inDatabase);
            auto entry = std::make_unique<CSiInputValue>();
            entry->ParseItem(tag, i, modelType);
            if (entry->m_nNumber1 == 17)
            {
                if (valueColumn >= 0 && !in.IsNull(r, valueColumn))
                    entry->m_dValue = in.GetDouble(r, valueColumn);
                if (textColumn >= 0 && !in.IsNull(r, textColumn))
                    in.GetText(entry->m_strText3, r, textColumn);
            }
            if (entry->m_nNumber2 == 2)
                continue;
            // A flagged entry is added once, whether or not there are period codes, and its
            // m_nNumber3 is not set here.
            if (entry->m_bFlag2)
                inputs.Add(entry.release());
            else if (!periodCodes.empty())
            {
                // This filter applies only when period codes are given; without them an unflagged
                // entry of another kind, such as 17, is still added.
                if (!PeriodInput(entry->m_nNumber1))
                    continue;
                for (std::size_t p = 0; p < periodCodes.size(); ++p)
                {
                    auto copy = std::make_unique<CSiInputValue>();
                    copy->CopyFrom(*entry);
                    // With codes "A" and "B", an entry named "X" becomes "XA" numbered 1 and "XB"
                    // numbered 2.
                    copy->m_strName += periodCodes[p];
                    copy->m_nNumber3 = static_cast<int>(p) + 1;
                    inputs.Add(copy.release());
                }
            }
            else
            {
                entry->m_nNumber3 = 1;
                inputs.Add(entry.release());
            }
        }

        CIoTable out(where.workbook, where.outputSheet, "Row", "*", "*", SourceWks);
        if (out.GetReadStatus() != 0 || out.GetKeyColumnCount() < 1)
            return TableError(where.workbook, where.outputSheet);
        const int columnColumn = out.FindColumn("Column");
        // Unlike the value column, this one is mandatory, and its absence is returned without a
        // message from here.
        if (columnColumn < 0)
            return SIMDEF_NO_COLUMN;
        const int outValue = out.FindColumn("Value");
        for (int r = 0; r < out.GetRowCount(); ++r)
        {
            CString row, column;
            out.GetKeyText(row, r, 0);
            row.TrimRight();
            // A null cell leaves the column text empty, and the row is still parsed.
            if (!out.IsNull(r, columnColumn))
                out.GetText(column, r, columnColumn);
            column.TrimRight();
            if (extended)
            {
                row = tags.ExpandSimOutputTag(row, modelType, preserve, inDatabase);
                column = tags.ExpandSimCodeTag(column, modelType, preserve, inDatabase);
            }
            auto entry = std::make_unique<CSiOutputValue>();
            entry->ParseItem(row, column, i);
            if (outValue >= 0 && !out.IsNull(r, outValue))
                entry->m_dValue = out.GetDouble(r, outValue);
            if (entry->m_nNumber2 == 2)
                continue;
            if (entry->m_bFlag2)
                outputs.Add(entry.release());
            else if (!periodCodes.empty())
            {
                if (!PeriodOutput(entry->m_nNumber1))
                    continue;
                for (std::size_t p = 0; p < periodCodes.size(); ++p)
                {
                    // Taken as a copy so that an alias can replace it for this output only; the
                    // input names above use the codes as passed in.
                    CString code = periodCodes[p];
                    if (extended)
                    {
                        BOOL found = FALSE;
                        const CString alias = tags.FindShortTag(TagKind::Period, code, found);
                        if (found)
                            code = alias;
                    }
                    auto copy = std::make_unique<CSiOutputValue>();
                    copy->CopyFrom(*entry);
                    copy->m_strText1 += code;
                    copy->m_strText2 += code;
                    // The number is the position in periodCodes, counted from 1, whether or not an
                    // alias was used.
                    copy->m_nNumber3 = static_cast<int>(p) + 1;
                    outputs.Add(copy.release());
                }
            }
            else
            {
                entry->m_nNumber3 = 1;
                outputs.Add(entry.release());
            }
        }
    }
    return SIMDEF_LOADED;
}

int CSimulationServers::ReadSiServerTables(CQuorModelFile& model)
{
    const int result = LoadSimulationDefinitions(model);
    if (result == SIMDEF_LOADED)
        return SISERVER_TABLES_READ;
    // Removes what earlier rows or servers had already added, so a failed read leaves no partial
    // lists.
    model.m_nonlinearVars.SiInputs().DeleteAll();
    model.m_nonlinearVars.SiOutputs().DeleteAll();
    // A missing "Column" heading thus reaches the caller as SISERVER_NOTHING_READ.
    return result == SIMDEF_TABLE_ERROR ? SISERVER_TABLE_ERROR : SISERVER_NOTHING_READ;
}

void CSimulationServers::WriteSiMessage(const CString& text)
{
    // The line end is added for the log only, and only if the text lacks one; the base class gets
    // the text unchanged.
    WriteSimulationInterfaceLog(text.Right(1) == "\n" ? text : text + "\n");
    ISimulationServers::WriteSiMessage(text);
}
