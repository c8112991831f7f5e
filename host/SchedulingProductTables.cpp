// Tables a model takes from the scheduling product: each one linked to the
// requested table is read through the scheduling-product connection and
// written into a workbook of the model folder in the standard table layout;
// the workbook becomes one more source of the table.
#include "appcore/RunLog.h"
#include "appcore/SchedulingProduct.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/GeneratedTableStrings.h"
#include "host/PseudoTables.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/OleDateTime.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <cstdlib>
#include <vector>

namespace
{

void RunError(const CString& text)
{
    WriteRunMessage(text, RUNMSG_ERROR);
}

// Fills the one placeholder of the string resource and goes on through the text overload, so both
// kinds of message reach the run log as errors.
void RunError(UINT id, const CString& argument)
{
    CString text;
    AfxFormatString1(text, id, argument);
    RunError(text);
}

// Writes the table into the workbook at `path`; FALSE with the reason in
// `error` (`created` tells whether the workbook could be created at all).
BOOL WriteSchedulingWorkbook(const CString& path, bool xlsx, const CString& productTable,
                             const SchedulingProductTable& table, bool& created, CString& error)
{
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    // Create returns 0 on success. The caller needs `created` to choose its message: without a
    // workbook it reports the path, after that a failed table.
    created = writer.WksWriterCreate(path) == 0;
    if (!created)
        return FALSE;
    // Two columns more than the product delivers, for the row names (0) and the row texts (1): a
    // table of 3 product columns makes a sheet of 5, each 9 wide.
    const int columnCount = static_cast<int>(table.columns.size()) + 2;
    std::vector<int> columns(static_cast<size_t>(columnCount)), widths(static_cast<size_t>(columnCount), 9);
    for (int c = 0; c < columnCount; ++c)
        columns[static_cast<size_t>(c)] = c;
    writer.WksWriterWriteHeader(columns.data(), widths.data(), columnCount);

    CString title;
    AfxFormatString1(title, IDS_GEN_TIBO_TITLE, productTable + " " + COleDateTime::GetCurrentTime().Format("%x %H:%M"));
    writer.WksWriterWriteText(0, 0, title, TRUE);
    writer.WksWriterWriteText(1, 0, "*", TRUE);
    writer.WksWriterWriteText(2, 0, "ROWNAMES", TRUE);
    writer.WksWriterWriteText(2, 1, "TEXT", TRUE);
    for (size_t c = 0; c < table.columns.size(); ++c)
        writer.WksWriterWriteText(2, static_cast<int>(c) + 2, table.columns[c], TRUE);
    for (size_t r = 0; r < table.rowNames.size(); ++r)
    {
        // Title, star and heading take sheet rows 0 to 2, so product row 0 lands in sheet row 3.
        const int row = static_cast<int>(r) + 3;
        writer.WksWriterWriteText(row, 0, table.rowNames[r], TRUE);
        // The row names decide how many rows are written; texts and cells may be fewer. A missing
        // text is written empty, and a row without cells keeps just its name and text.
        writer.WksWriterWriteText(row, 1, r < table.rowTexts.size() ? table.rowTexts[r] : CString(), TRUE);
        if (r >= table.cells.size())
            continue;
        // A row may hold fewer cells than there are columns; the columns beyond its end stay
        // empty.
        for (size_t c = 0; c < table.columns.size() && c < table.cells[r].size(); ++c)
        {
            // Trimmed on a copy, since the table is const. A cell of blanks alone becomes empty
            // and is not written, while "12.5 t" is written as 12.5.
            CString cell = table.cells[r][c];
            cell.TrimRight(' ');
            // Empty cells stay empty; text that does not begin with a number reads as 0.
            if (!cell.IsEmpty())
                writer.WksWriterWriteNumber(row, static_cast<int>(c) + 2, std::strtod(cell, nullptr), -1);
        }
    }
    // The single writes are not checked one by one; the writer's error state is asked for once,
    // after the close, and decides the result.
    writer.WksWriterClose();
    if (writer.GetError() != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Adds one path and one empty sheet name for each entry linked to the table, so both arrays stay
// in step. Without a linked entry it returns TRUE and adds nothing. The first failure returns
// FALSE, and sources added before it stay in the arrays.
BOOL ReadSchedulingProductTable(CQuorModelFile& model, const CString& tableName, CStringArray& paths,
                                CStringArray& sheets)
{
    const CString processName = GetProgramOptions().TiboProcName;
    for (int i = 0; i < model.m_tiboTables.GetSize(); ++i)
    {
        CQuorTiboTable& entry = *model.m_tiboTables[i];
        // The program option, not the stored value, names the process.
        entry.m_strProcName = processName;
        // No early exit after a match: several entries may feed the same table, each through its
        // own workbook.
        if (entry.m_strSpreadSheet.Compare(tableName) != 0)
            continue;
        CString status;
        status.LoadString(IDS_GEN_TIBO_READING);
        Services::Get().status().SetStatusText(status);
        // Asked only once an entry matches, so a model that takes nothing from the product for
        // this table runs without a process name.
        if (processName.IsEmpty())
        {
            RunError(IDS_GEN_TIBO_NO_PROCESS, entry.m_strName);
            return FALSE;
        }

        SchedulingProductTable table;
        CString error;
        // Each step but Done ends the whole read. A connection failure has only the product's own
        // text, cut to 1000 characters; a read failure, or a step not listed, gives that text
        // first, if there is one, and then the message naming the table.
        switch (GetSchedulingProduct().ReadTable(processName, entry.m_strName, table, error))
        {
        case SchedulingProductStep::Done: break;
        case SchedulingProductStep::Connection: RunError(error.Left(1000)); return FALSE;
        case SchedulingProductStep::ProcessName: RunError(IDS_GEN_TIBO_PROCESS_REFUSED, processName); return FALSE;
        case SchedulingProductStep::Table: RunError(IDS_GEN_TIBO_TABLE_FAILED, entry.m_strName); return FALSE;
        case SchedulingProductStep::RowSet: RunError(IDS_GEN_TIBO_ROWSET_FAILED, entry.m_strName); return FALSE;
        case SchedulingProductStep::ColumnSet: RunError(IDS_GEN_TIBO_COLSET_FAILED, entry.m_strName); return FALSE;
        case SchedulingProductStep::Read:
        default:
            if (!error.IsEmpty())
                RunError(error.Left(1000));
            RunError(IDS_GEN_TIBO_READ_FAILED, entry.m_strName);
            return FALSE;
        }

        const CString extension = model.GetWorkbookExtension();
        const CString path = GetModelFilePath(BuildSchedulingTableFileName(entry, extension));
        bool created = false;
        if (!WriteSchedulingWorkbook(path, extension == "Xlsx", entry.m_strName, table, created, error))
        {
            if (!created)
                RunError(IDS_UNABLE_TO_CREATE_TABLE, path);
            else
            {
                if (!error.IsEmpty())
                    RunError(error.Left(1000));
                RunError(IDS_GEN_TIBO_READ_FAILED, entry.m_strName);
            }
            return FALSE;
        }
        // Reached only when the workbook was written and closed without error, so no failed
        // workbook becomes a source.
        paths.Add(path);
        sheets.Add(CString());
    }
    return TRUE;
}
