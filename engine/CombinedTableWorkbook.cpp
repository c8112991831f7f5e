/*
 * Merges one model table from its sources and writes it as a workbook named after the table with
 * "_NEW" added. The table object does the reading, the two name lists decide how each column's
 * cells are converted, and the writer receives a title block, headings and rows. The message texts
 * have to be installed before the first warning or the title needs them. A failed read, create or
 * close returns the default result; the path and sheet name are filled in only after a clean
 * close.
 */
#include "engine/CombinedTableWorkbook.h"

#include "model/QuorModelFile.h"
#include "resources/StringTable.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/TimingTrace.h"

#include <iterator>
#include <mutex>
#include <vector>

namespace {

const StringTableEntry kBlendTableStrings[] = {
    {371, "  *** ERROR.   %1 table %2[%3] is missing required column %4."},
    {15026, "An internal Data Assistant error has occurred."},
    {15289, "Mixed numeric/text data cells in ROWNAMES column"},
    {62540, "Combined Table Created from Individual %s Tables"},
};

enum class Kind
{
    None,
    Text,
    Number,
    Date,
};

// Names are compared with regard to case and the text list is searched first, so a name in both
// lists counts as text. "Date" and "Time" become dates only when the number list holds them; a
// name in neither list gives None.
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

CombinedTableWorkbookResult EndWith0()
{
    return CombinedTableWorkbookResult{};
}

}  // namespace

// An entry is added only while its number is absent, so a text installed earlier is kept. The once
// flag lets every caller invoke this without repeating the search.
void EnsureBlendTableStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const StringTableEntry& e : kBlendTableStrings)
            if (FindStringResource(e.nID) == nullptr)
                AddStringTableEntries(&e, 1);
    });
}

CombinedTableWorkbookResult WriteCombinedTableWorkbook(const CQuorModelFile& model, const CString& modelName,
                                                       const CString& tableName, const CStringArray& textNames,
                                                       const CStringArray& numberNames)
{
    EnsureBlendTableStrings();
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table(tableName, "*", "*", &sources, nullptr, GetTableKeyColumnName(tableName), FALSE);
    switch (table.GetReadStatus())
    {
    // Status 1 ends without a message, unlike the three codes below. A code not listed here goes
    // on to the writing.
    case 1:
        return EndWith0();
    case 2:
        ShowWarningWithDetail(10262, table.sourceName, table.sheetName);
        return EndWith0();
    case 4:
        ShowWarningId(15026);
        return EndWith0();
    case 21:
        ShowWarningWithDetail(15289, table.sourceName, table.sheetName);
        return EndWith0();
    default:
        break;
    }

    const CString newName = tableName + "_NEW";
    const CString path = GetModelFilePathIn(modelName, newName, model.GetWorkbookExtension());
    const bool xlsx = model.GetWorkbookExtension() == "Xlsx";
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        ShowWarningFormat1(733, path);
        return EndWith0();
    }

    // The merged table's columns (the key column among them).
    const int columnCount = table.GetColumnCount();
    // The header gets the columns in table order, 0 to columnCount - 1, each with width 9.
    std::vector<int> columns(static_cast<size_t>(columnCount)), widths(static_cast<size_t>(columnCount), 9);
    for (int c = 0; c < columnCount; ++c)
        columns[static_cast<size_t>(c)] = c;
    writer.WksWriterWriteHeader(columns.data(), widths.data(), columnCount);

    CString pattern, title;
    pattern.LoadString(62540);
    title.Format(pattern.GetString(), tableName.GetString());
    writer.WksWriterWriteText(0, 0, "* " + title, TRUE);
    writer.WksWriterWriteText(1, 0, "*", TRUE);

    // The kind is settled once per column while the headings are written, so the row loop need not
    // compare names for each cell.
    std::vector<Kind> kinds(static_cast<size_t>(columnCount));
    {
        CTimingTrace trace("Loop> i(write column headings)");
        for (int c = 0; c < columnCount; ++c)
        {
            CString name = table.GetColumnNameText(c);
            writer.WksWriterWriteText(2, c, name, TRUE);
            kinds[static_cast<size_t>(c)] = KindOf(name, textNames, numberNames);
        }
    }
    {
        CTimingTrace trace("Loop> i(write rows)");
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            for (int c = 0; c < columnCount; ++c)
            {
                const Kind kind = kinds[static_cast<size_t>(c)];
                // A column found in neither list keeps its heading but gets no values.
                if (kind == Kind::None)
                    continue;
                // A null cell is left unwritten, so it cannot be mistaken for a 0 or an empty
                // text.
                if (table.IsNull(r, c))
                    continue;
                if (kind == Kind::Text)
                {
                    CString text;
                    table.GetText(text, r, c);
                    // Sheet rows 0 to 2 hold the title, the "*" line and the headings, so table
                    // row 0 lands in sheet row 3.
                    writer.WksWriterWriteText(r + 3, c, text, TRUE);
                }
                else if (kind == Kind::Number)
                    writer.WksWriterWriteNumber(r + 3, c, table.GetDouble(r, c), -1);
                else
                {
                    COleDateTime when;
                    table.GetDateTime(when, r, c);
                    // A DATE is a count of days with the time of day as its fraction, so 1.5 is
                    // noon on 31 December 1899.
                    writer.WksWriterWriteNumber(r + 3, c, static_cast<double>(static_cast<DATE>(when)), -1);
                }
            }
        }
    }
    // A workbook that could not be written completely is not read: the engine
    // would otherwise get a stale or partial table.
    if (writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        ShowWarningFormat1(733, path);
        return EndWith0();
    }

    CombinedTableWorkbookResult result;
    result.written = TRUE;
    result.path = path;
    result.shownSheet = newName;
    return result;
}
