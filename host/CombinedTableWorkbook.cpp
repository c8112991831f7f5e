/*
 * Gathers an input table from all its sources into memory and writes it to one sheet of a new
 * workbook. Whether the table has a key column decides the reader: keyed tables are merged by the
 * table reader, others are appended row by row from the raw sheets. Both fill the same
 * CombinedTable, so the writing step does not depend on the path taken. The requested column names
 * decide which columns get their cells written. A failed read, create or close yields a default
 * result, whose written flag is FALSE. InstallBlendTableStrings supplies texts used here, among
 * them the title, and so belongs before the first write.
 */
#include "host/CombinedTableWorkbook.h"

#include "host/GeneratedTableStrings.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tables/excel/WksWriter.h"
#include "tables/IoCell.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/TimingTrace.h"

#include <memory>
#include <mutex>
#include <variant>
#include <vector>

namespace
{

const StringTableEntry kBlendTableStrings[] = {
    {371, "  *** ERROR.   %1 table %2[%3] is missing required column %4."},
    {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
    {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
    {62540, "Combined Table Created from Individual %s Tables"},
};

// One cell of the combined table: empty, a number (dates as day numbers
// with the time as the fraction) or a text.
using Value = std::variant<std::monostate, double, CString>;

// A row may be shorter than the column list, because a later source can add columns after the row
// was stored. Readers of the rows must check the row's own size.
struct CombinedTable
{
    std::vector<CString> columns;
    std::vector<std::vector<Value>> rows;

    // Finds a heading or adds it at the end, so indexes handed out earlier stay valid. The
    // comparison is exact, including case; equal headings share one index.
    int Column(const CString& name)
    {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Compare(name) == 0)
                return static_cast<int>(c);
        columns.push_back(name);
        return static_cast<int>(columns.size()) - 1;
    }
};

// None marks a column that was not requested: it keeps its heading but gets no cells.
enum class Kind
{
    None,
    Text,
    Number,
    Date,
};

// Text names are searched first, so a name in both lists is Text. Only the number columns named
// exactly "Date" or "Time" become Date.
Kind KindOf(const CString& name, const CStringArray& textNames, const CStringArray& numberNames)
{
    for (INT_PTR i = 0; i < textNames.GetSize(); ++i)
        if (name.Compare(textNames[i]) == 0)
            return Kind::Text;
    for (INT_PTR i = 0; i < numberNames.GetSize(); ++i)
        if (name.Compare(numberNames[i]) == 0)
            return (name == "Date" || name == "Time") ? Kind::Date : Kind::Number;
    return Kind::None;
}

// A table with a key column: every source read and merged by the key with
// the table reader's merge rules. FALSE after a warning when it failed.
BOOL ReadKeyedTable(const CQuorModelFile& model, const CString& tableName, const CString& keyColumn,
                    const CStringArray& textNames, const CStringArray& numberNames, CombinedTable& out)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table(tableName, "*", "*", &sources, nullptr, keyColumn, FALSE);
    // The statuses listed here stop the read before anything is put in the result; other values go
    // on to the copy.
    switch (table.GetReadStatus())
    {
    case 1: return FALSE;
    case 2: ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, table.sourceName, table.sheetName); return FALSE;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return FALSE;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, table.sourceName, table.sheetName); return FALSE;
    default: break;
    }
    const int columnCount = table.GetColumnCount();
    // Worked out once per column and kept in step with the column list, so the cell loop need not
    // compare names.
    std::vector<Kind> kinds;
    for (int c = 0; c < columnCount; ++c)
    {
        out.columns.push_back(table.GetColumnNameText(c));
        kinds.push_back(KindOf(out.columns.back(), textNames, numberNames));
    }
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        // The row starts at full width with empty cells, so a skipped cell needs no further
        // handling.
        std::vector<Value>& row = out.rows.emplace_back(static_cast<std::size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c)
        {
            const Kind kind = kinds[static_cast<std::size_t>(c)];
            // The cell stays empty, and the writer puts nothing on the sheet for it.
            if (kind == Kind::None || table.IsNull(r, c))
                continue;
            Value& cell = row[static_cast<std::size_t>(c)];
            const int type = table.GetCellSqlType(r, c);
            const bool textCell = type == IOSQL_CHAR || type == IOSQL_VARCHAR || type == IOSQL_LONGVARCHAR;
            const bool dateCell = type == IOSQL_DATE || type == IOSQL_TIME || type == IOSQL_TIMESTAMP;
            if (kind == Kind::Text || textCell)
            {
                // A text under a number column stays a text, so that the
                // read of the combined workbook reports it.
                CString text;
                table.GetText(text, r, c);
                cell = text;
            }
            else if (kind == Kind::Date && dateCell)
            {
                COleDateTime when;
                table.GetDateTime(when, r, c);
                // A DATE counts days, with the time as the fraction: noon adds 0.5.
                cell = static_cast<double>(static_cast<DATE>(when));
            }
            else
                cell = table.GetDouble(r, c);
        }
    }
    return TRUE;
}

// A table without a key column (several rows may share their first cell):
// the rows of every source appended in the sources' order, the columns
// joined by their headings. FALSE after a warning when a source could not be
// read.
BOOL ReadAppendedTable(const CQuorModelFile& model, const CString& tableName, CombinedTable& out)
{
    CStringArray paths, sheets;
    if (!model.GetTableSources(tableName, paths, sheets))
        return FALSE;
    // The two lists run in parallel, one path and one sheet per source; the loop ends with the
    // shorter one.
    for (INT_PTR s = 0; s < paths.GetSize() && s < sheets.GetSize(); ++s)
    {
        std::unique_ptr<WksFile> file = OpenWksFile(paths[s], sheets[s]);
        if (file->error)
        {
            ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, paths[s], sheets[s]);
            return FALSE;
        }
        // Trailing blanks are cut, so a cell holding only spaces counts as empty in the tests
        // below. Leading blanks stay.
        auto text = [&](int row, int column)
        {
            CString t;
            file->WksGetCellString(row, column, t);
            t.TrimRight();
            return t;
        };
        const int rowCount = file->WksGetRowCount();
        const int columnCount = file->WksGetColumnCount();
        // Rows whose first cell starts with "*" are comments above the table. A sheet with "*
        // title", "*" and then the headings gives heading = 2, the layout the writer below also
        // produces.
        int heading = 0;
        while (heading < rowCount && text(heading, 0).Left(1) == "*")
            ++heading;
        if (heading >= rowCount || text(heading, 0).IsEmpty())
            continue; // no table on this sheet: nothing to add
        // Maps each sheet column to its combined column. If the first source has headings K, A, B
        // and the second K, B, C, the second one's map is 0, 2, 3.
        std::vector<int> target;
        for (int c = 0; c < columnCount; ++c)
        {
            const CString name = text(heading, c);
            // The first blank or "*" heading ends the table; columns to its right are not read.
            if (name.IsEmpty() || name[0] == '*')
                break;
            target.push_back(out.Column(name));
        }
        for (int r = heading + 1; r < rowCount; ++r)
        {
            const CString first = text(r, 0);
            // Comment rows and rows with a blank first cell are left out, even when they have
            // values further right.
            if (first.IsEmpty() || first[0] == '*')
                continue;
            std::vector<Value>& row = out.rows.emplace_back();
            for (std::size_t c = 0; c < target.size(); ++c)
            {
                // Grows the row only as far as the column being filled; an index past the end
                // would otherwise be written.
                if (row.size() <= static_cast<std::size_t>(target[c]))
                    row.resize(static_cast<std::size_t>(target[c]) + 1);
                double number = 0;
                const int flags = file->WksGetCellNumber(r, static_cast<int>(c), number);
                // What the cell holds decides, not the requested kind: a number is stored as a
                // number, other non-blank content as text. A blank cell stays empty.
                if (flags & WksFlags::Number)
                    row[static_cast<std::size_t>(target[c])] = number;
                else if (!text(r, static_cast<int>(c)).IsEmpty())
                    row[static_cast<std::size_t>(target[c])] = text(r, static_cast<int>(c));
            }
        }
    }
    return TRUE;
}

} // namespace

void InstallBlendTableStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (const StringTableEntry& e : kBlendTableStrings)
                           if (FindStringResource(e.nID) == nullptr)
                               AddStringTableEntries(&e, 1);
                   });
}

CombinedTableWorkbookResult WriteCombinedTableWorkbook(const CQuorModelFile& model, const CString& modelName,
                                                       const CString& tableName, const CStringArray& textNames,
                                                       const CStringArray& numberNames)
{
    CombinedTable table;
    const CString keyColumn = GetTableKeyColumnName(tableName);
    // Merging by key would join rows that share their first cell, so tables without a key column
    // take the appending reader.
    const BOOL read = keyColumn.IsEmpty() ? ReadAppendedTable(model, tableName, table)
                                          : ReadKeyedTable(model, tableName, keyColumn, textNames, numberNames, table);
    if (!read)
        return CombinedTableWorkbookResult{};

    // Used both in the file name and as the sheet name shown in messages.
    const CString newName = tableName + "_NEW";
    const CString path = GetModelFilePathIn(modelName, newName, model.GetWorkbookExtension());
    const bool xlsx = model.GetWorkbookExtension() == "Xlsx";
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return CombinedTableWorkbookResult{};
    }

    const int columnCount = static_cast<int>(table.columns.size());
    // The header call takes column numbers and widths as parallel arrays: 0, 1, 2 and so on, each
    // 9 wide.
    std::vector<int> columns(static_cast<size_t>(columnCount)), widths(static_cast<size_t>(columnCount), 9);
    for (int c = 0; c < columnCount; ++c)
        columns[static_cast<size_t>(c)] = c;
    writer.WksWriterWriteHeader(columns.data(), widths.data(), columnCount);

    CString pattern, title;
    pattern.LoadString(62540);
    // The loaded text must contain one %s for the table name, as entry 62540 does.
    title.Format(pattern.GetString(), tableName.GetString());
    // The leading "*" makes these two rows comments, so a reader that skips such rows finds the
    // headings on row 2.
    writer.WksWriterWriteText(0, 0, "* " + title, TRUE);
    writer.WksWriterWriteText(1, 0, "*", TRUE);

    // Worked out again here because the appending reader does not record kinds.
    std::vector<Kind> kinds(static_cast<size_t>(columnCount));
    {
        CTimingTrace trace("Loop> i(write column headings)");
        for (int c = 0; c < columnCount; ++c)
        {
            writer.WksWriterWriteText(2, c, table.columns[static_cast<size_t>(c)], TRUE);
            kinds[static_cast<size_t>(c)] = KindOf(table.columns[static_cast<size_t>(c)], textNames, numberNames);
        }
    }
    {
        CTimingTrace trace("Loop> i(write rows)");
        for (std::size_t r = 0; r < table.rows.size(); ++r)
        {
            const std::vector<Value>& row = table.rows[r];
            // Two comment rows and the heading row come first, so record 0 goes to sheet row 3.
            const int sheetRow = static_cast<int>(r) + 3;
            // The second bound covers appended rows that ended before columns were added by a
            // later source.
            for (int c = 0; c < columnCount && c < static_cast<int>(row.size()); ++c)
            {
                if (kinds[static_cast<size_t>(c)] == Kind::None)
                    continue;
                const Value& cell = row[static_cast<size_t>(c)];
                // An empty cell matches neither type and is not written.
                if (const double* number = std::get_if<double>(&cell))
                    writer.WksWriterWriteNumber(sheetRow, c, *number, -1);
                else if (const CString* text = std::get_if<CString>(&cell))
                    writer.WksWriterWriteText(sheetRow, c, *text, TRUE);
            }
        }
    }
    // A workbook that could not be written completely is not read: the engine
    // would otherwise get a stale or partial table.
    if (writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return CombinedTableWorkbookResult{};
    }

    CombinedTableWorkbookResult result;
    result.written = TRUE;
    result.path = path;
    result.shownSheet = newName;
    return result;
}
