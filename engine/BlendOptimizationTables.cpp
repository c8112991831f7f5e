/*
 * Reads one table for the optimisation engine into fixed-width text and float buffers that the
 * engine owns. The host function guards the call against exceptions; the reader behind it checks
 * the capacities, picks the model, and takes the table either from the model database or from a
 * workbook, merging several sources into one workbook first. It then matches headings to the
 * requested columns, copies the rows, repeats expert rules per period and records the result in
 * the input image. Failures come back as result codes, and the row count is kept current so that
 * rows already stored can still be used.
 */
#include "engine/BlendOptimizationTables.h"

#include "app/core/ExtendedTagLookup.h"
#include "app/core/InputImage.h"
#include "app/core/ModelDatabase.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "cases/CaseState.h"
#include "engine/CombinedTableWorkbook.h"
#include "engine/TableRequestStrings.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/Exception.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/TimingTrace.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

// The request carries the table name in an 8-character field, too narrow for a name such as
// ZBL_Blend_Targets, so the engine sends a short name that is translated here.
struct ShortName
{
    const char* engine;
    const char* table;
};

const ShortName kShortNames[] = {
    {"ZBLComp", "ZBL_Components"}, {"ZBLBlnd", "ZBL_Blenders"},      {"ZBLCfg", "ZBL_Config"},
    {"ZBLProd", "ZBL_Products"},   {"ZBLBMix", "ZBL_Blend_Mix"},     {"ZBLTarg", "ZBL_Blend_Targets"},
    {"ZBLQual", "ZBL_Qualities"},  {"ZBLSpec", "ZBL_Product_Specs"}, {"ZBLTnks", "ZBL_Tanks"},
    {"ZBLInit", "ZBL_Initial_Tank_Service"},
};

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

bool IsOneOf(const CString& text, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (text == item)
            return true;
    return false;
}

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}

// The names of a packed list of `count` entries of `width` characters.
void NameList(const char* names, int count, int width, CStringArray& out)
{
    out.RemoveAll();
    for (int i = 0; i < count; ++i)
        out.Add(engtext::FromField(names + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width));
}

// The model a request names and the sources of the table in it.
struct ModelChoice
{
    // The model is borrowed, not owned. Entry i of paths and entry i of sheets describe the same
    // source.
    CQuorModelFile* model = nullptr;
    CString name;
    CStringArray paths;
    CStringArray sheets;
};

// Looks at the open model first, then at the local model lists, comparing names without case. For
// the open model it succeeds even when the table has no source, which lets a database model go on
// to read from its database. For local models at least one source is required.
BOOL ChooseModel(const CString& modelName, const CString& table, ModelChoice& choice)
{
    CQUOR32App& app = theApp;
    if (app.m_model && modelName.CompareNoCase(app.m_model->m_strModelName) == 0)
    {
        choice.model = app.m_model.get();
        choice.name = app.m_model->m_strModelName;
        choice.model->GetTableSources(table, choice.paths, choice.sheets);
        return TRUE;
    }
    if (!app.m_localModels)
        return FALSE;
    const CLocalModelLists& lists = *app.m_localModels;
    // The names and files are parallel lists, so the loop stops at the shorter one. Several local
    // files may share the model name: their sources are gathered in list order, and the last match
    // supplies the model and its settings.
    for (INT_PTR i = 0; i < lists.m_localModelNames.GetSize() && i < lists.m_localModelFiles.GetSize(); ++i)
    {
        if (modelName.CompareNoCase(lists.m_localModelNames[i]) != 0 || lists.m_localModelFiles[i] == nullptr)
            continue;
        choice.model = lists.m_localModelFiles[i];
        choice.name = lists.m_localModelNames[i];
        CStringArray paths, sheets;
        choice.model->GetTableSources(table, paths, sheets);
        choice.paths.Append(paths);
        choice.sheets.Append(sheets);
    }
    return choice.model != nullptr && choice.paths.GetSize() > 0;
}

// Finds the source of the table that keeps a database model's table in a
// workbook: receipts and crude-mix files do not count.
BOOL HasQualifyingFileSource(const CQuorModelFile& model, const CString& table)
{
    const CQuorModelFileTable* entry = model.FindTableLinear(table);
    if (entry == nullptr)
        return FALSE;
    for (int i = 0; i < entry->GetSourceCount(); ++i)
    {
        const CTableFile* source = entry->GetSource(i);
        if (source == nullptr)
            continue;
        const CString file = source->GetFilePart();
        if (StartsWithNoCase(file, "RECEIVE_BUY") || StartsWithNoCase(file, "RECEIVE_CRDMIX"))
            continue;
        // A source that is switched off does not count, so a table with only disabled files is
        // still read from the database.
        if (entry->IsSourceEnabled(i))
            return TRUE;
    }
    return FALSE;
}

// The engine's buffers, with every cell address checked against the
// capacities the request gives.
struct Buffers
{
    // Both buffers are stored row by row. With 7 text columns of width 8, the text cell in row 2,
    // column 3 starts at (2 * 7 + 3) * 8 = 136. The accessors do no range check themselves: code
    // that adds rows must compare the row count with maxRows first.
    int n = 0;         // number columns
    int a = 0;         // text columns
    int w = 0;         // text width
    int maxRows = 0;   // c / a
    char* texts = nullptr;
    float* values = nullptr;

    char* TextCell(int row, int column) const
    {
        return texts + (static_cast<std::size_t>(row) * static_cast<std::size_t>(a) + static_cast<std::size_t>(column)) *
                           static_cast<std::size_t>(w);
    }
    float& Value(int row, int column) const
    {
        return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(n) + static_cast<std::size_t>(column)];
    }
    CString Text(int row, int column) const { return engtext::FromField(TextCell(row, column), w); }
    void SetText(int row, int column, const CString& text) const
    {
        engtext::ToField(TextCell(row, column), w, text.str());
    }
};

// Records the delivered table in the model's input image when one is
// requested; TRUE when nothing had to be written or the table was written.
BOOL WriteInputImageTable(const CQuorModelFile& model, const CString& modelName, const CString& table,
                          const CStringArray& numberNames, const CStringArray& textNames, int rowCount,
                          const Buffers& buffers)
{
    if (model.m_settings.m_SaveInputToSpreadsheetsOn.GetValue() == 0)
        return TRUE;
    CQUOR32App& app = theApp;
    // While a global model is open, tables of its non-global models are not recorded; that counts
    // as success.
    if (app.m_model && app.m_model->IsGlobalModel() && !model.IsGlobalModel())
        return TRUE;
    if (rowCount == 0)
        return TRUE;
    CResultsTable image;
    image.m_strName = table;
    // Text columns come first, then number columns, so number j sits at index a + j when the rows
    // are filled below.
    for (INT_PTR i = 0; i < textNames.GetSize(); ++i)
        image.m_columns.push_back({textNames[i], ColumnType::Text, buffers.w});
    for (INT_PTR j = 0; j < numberNames.GetSize(); ++j)
        image.m_columns.push_back({numberNames[j], ColumnType::Double, 0});
    for (int r = 0; r < rowCount; ++r)
    {
        std::vector<CResultsValue>& row = image.AddRow();
        for (int i = 0; i < buffers.a; ++i)
        {
            CString text = buffers.Text(r, i);
            // Blank texts and missing numbers are left unset, so the image shows them as absent
            // and not as an empty string or the missing-value marker.
            if (!text.IsEmpty())
                row[static_cast<std::size_t>(i)] = text;
        }
        for (int j = 0; j < buffers.n; ++j)
        {
            const float v = buffers.Value(r, j);
            if (v != kQuorMissingValue)
                row[static_cast<std::size_t>(buffers.a + j)] = static_cast<double>(v);
        }
    }
    return Services::Get().inputImage().WriteTable(modelName, model.GetModelDirectory(), app.m_nCurrentCaseNumber,
                                                   image);
}

BOOL IsCaseCurrent()
{
    CQUOR32App& app = theApp;
    return app.m_caseState && app.m_caseState->m_pCurrentCase != nullptr;
}

// Repeats the expert rules that end in a period placeholder for every period
// of the model; FALSE when the rows to append did not fit.
BOOL ExpandExpertRulesPerPeriod(const Buffers& b, int& rowCount, BOOL globalPeriodic)
{
    // Text columns 0 to 2 hold the table, row and column of the rule's first part, columns 4 to 6
    // those of its second part, and column 3 is carried over unchanged. The first period replaces
    // the placeholder in the row itself and later periods append copies. With periods "1", "2" and
    // "3", a BUY rule on "MIN." becomes "MIN1" in place, and "MIN2" and "MIN3" are added at the
    // end.
    CQUOR32App& app = theApp;
    if (!app.m_periods || b.a < 7)
        return TRUE;
    const auto& periods = app.m_periods->m_periods;
    // Fixed before the loop, so that appended rows are not expanded again.
    const int original = rowCount;
    BOOL fitted = TRUE;
    for (int r = 0; r < original; ++r)
    {
        BOOL ifRow = FALSE, ifColumn = FALSE, setRow = FALSE, setColumn = FALSE;
        FindExpertPeriodPlaceholders(b.Text(r, 0), b.Text(r, 1), b.Text(r, 2), ifRow, ifColumn, globalPeriodic);
        FindExpertPeriodPlaceholders(b.Text(r, 4), b.Text(r, 5), b.Text(r, 6), setRow, setColumn, globalPeriodic);
        if (!ifRow && !ifColumn && !setRow && !setColumn)
            continue;
        const BOOL flags[7] = {FALSE, ifRow, ifColumn, FALSE, FALSE, setRow, setColumn};
        // Taken before the first period overwrites the row, since the later periods still need the
        // text with its placeholder.
        CString base[7];
        for (int i = 0; i < 7; ++i)
            base[i] = b.Text(r, i);
        for (INT_PTR p = 0; p < periods.GetSize(); ++p)
        {
            const CString& periodName = periods[p]->name;
            if (periodName.IsEmpty())
                continue;
            CString prepared[7];
            for (int i = 0; i < 7; ++i)
            {
                prepared[i] = base[i];
                // Only the first character of the period name is used, and it takes the place of
                // the key's last character, so the key keeps its length.
                if (flags[i] && !prepared[i].IsEmpty())
                    prepared[i].SetAt(prepared[i].GetLength() - 1, periodName[0]);
            }
            if (p == 0)
            {
                for (int i : {1, 2, 5, 6})
                    if (flags[i])
                        b.SetText(r, i, prepared[i]);
                continue;
            }
            // Two periods whose names start with the same character give the same text; this
            // comparison with the rewritten row keeps a copy equal to the first period's rule from
            // being appended.
            bool differs = false;
            for (int i : {0, 1, 2, 4, 5, 6})
                if (prepared[i] != b.Text(r, i))
                    differs = true;
            if (!differs)
                continue;
            if (rowCount >= b.maxRows)
            {
                // Carries on instead of stopping, so the remaining rules still get their
                // first-period text in place; the caller learns of the overflow from the result.
                fitted = FALSE;
                continue;
            }
            for (int i = 0; i < 7; ++i)
                b.SetText(rowCount, i, i == 3 ? b.Text(r, 3) : prepared[i]);
            // At most the first three numbers are copied. Further cells of the new row keep the
            // blanks and missing values that the buffers were filled with at the start.
            for (int j = 0; j < b.n && j < 3; ++j)
                b.Value(rowCount, j) = b.Value(r, j);
            ++rowCount;
        }
    }
    return fitted;
}

}  // namespace

// The comparison respects case, and a name that is not in the list is returned unchanged.
// "ZBLTnks" gives "ZBL_Tanks", while "EXPERT" stays as it is.
CString MapBlendOptimizationTableName(const CString& engineName)
{
    for (const ShortName& s : kShortNames)
        if (engineName == s.engine)
            return s.table;
    return engineName;
}

// Splits the last character off each key, decides by table whether the remaining stem is one that
// varies by period, and finally requires the split-off character to be a dot. For BUY, "MIN." is
// flagged; "MIN1" has the same stem but loses the flag at the end.
void FindExpertPeriodPlaceholders(const CString& tableName, const CString& rowEntry, const CString& columnEntry,
                                  BOOL& rowFlag, BOOL& columnFlag, BOOL globalPeriodic)
{
    rowFlag = FALSE;
    columnFlag = FALSE;
    const CString table = TrimmedRight(tableName);
    const CString rowText = TrimmedRight(rowEntry);
    const CString columnText = TrimmedRight(columnEntry);
    const CString row = rowText.IsEmpty() ? rowText : rowText.Left(rowText.GetLength() - 1);
    const CString column = columnText.IsEmpty() ? columnText : columnText.Left(columnText.GetLength() - 1);
    bool keepWithoutTest = false;

    // In a global periodic model, rules on ROWS and RATIO are never expanded.
    if (globalPeriodic && (table == "ROWS" || table == "RATIO"))
        return;
    if (table == "BUY" || table == "UTILBUY")
        columnFlag = IsOneOf(column, {"MIN", "MAX", "FIX", "COST"});
    else if (table == "SELL" || table == "UTILSEL")
        columnFlag = IsOneOf(column, {"MIN", "MAX", "FIX", "PRICE"});
    else if (IsOneOf(table, {"BOUNDS", "GOBOUNDS", "XBOUNDS", "PROCLIM", "CAPS"}))
        columnFlag = IsOneOf(column, {"MIN", "MAX", "FIX"});
    else if (table == "PINV")
        columnFlag = IsOneOf(column, {"MIN", "MAX", "FIX", "PCOST", "TARG", "HCOST"});
    else if (table == "BLNSPEC")
        rowFlag = !row.IsEmpty() && !IsOneOf(row, {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION", "XVOC", "XTOX",
                                                    "XNOX", "XEXB", "XEXT", "XCNX", "XTHC", "XPOT"});
    else if (IsOneOf(table, {"BLNPROP", "PDIST", "PGUESS"}))
        rowFlag = row.GetLength() == 3;
    else if (table == "ROWS")
    {
        // The stem has 7 characters, so only full 8-character keys qualify, with the period in the
        // last place.
        rowFlag = row.GetLength() == 7;
        columnFlag = column.GetLength() == 7;
    }
    else if (table.GetLength() == 4 && table[0] == 'S')
    {
        rowFlag = row.GetLength() == 7;
        if (column.GetLength() == 3)
        {
            // For a four-character table starting with S, a four-character column is flagged
            // whatever its last character is. The early return below then also keeps the row flag
            // without the dot test.
            columnFlag = TRUE;
            keepWithoutTest = true;
        }
    }
    if (keepWithoutTest)
        return;
    if (rowFlag && (rowText.IsEmpty() || rowText.Right(1) != "."))
        rowFlag = FALSE;
    if (columnFlag && (columnText.IsEmpty() || columnText.Right(1) != "."))
        columnFlag = FALSE;
}

namespace {

// Result codes: 0 read; 1 empty first heading; 2 no heading row; 3 numeric heading; 5 text in a
// number column; 7 data in a row without a first cell; 10 no model or source, or two models being
// compared; 12 too many rows; 20 file missing, unreadable or input image not written; 33 required
// column missing; 100 empty sheet; 121 read, but with a number beyond 1e30. Refused requests,
// database reads and merges return codes of their own.
int ReadBlendTable(const char* tableName8, const char* modelName256, int n, int a, int nameWidth, int w, int c,
                   const char* numberNames, const char* textNames, int* rows, char* texts, float* values,
                   const int* numberOptional, const int* textOptional)
{
    EnsureBlendTableStrings();
    // Every capacity is checked before anything is written.
    const int maxRows = (a > 0 && c >= 0) ? c / a : 0;
    // c is the capacity in cells per width unit: c = 75 with 7 text columns gives 10 whole rows.
    // The products are formed in 64 bits, because a 32-bit product could wrap round and pass the
    // test. Pointers are required only where the counts mean they will be used.
    const bool impossible =
        rows == nullptr || tableName8 == nullptr || modelName256 == nullptr || n < 0 || a < 1 || nameWidth < 1 ||
        w < 1 || c < 0 || (n > 0 && (numberNames == nullptr || (c > 0 && values == nullptr))) ||
        textNames == nullptr || (maxRows > 0 && texts == nullptr) ||
        static_cast<std::int64_t>(n) * c > INT32_MAX ||
        static_cast<std::int64_t>(maxRows) * a * w > INT32_MAX;
    // Set to zero even for a refused request, so the engine never reads an old count.
    if (rows != nullptr)
        *rows = 0;
    if (impossible)
    {
        WriteRunMessage(CString("Blend-optimisation table request refused: impossible counts, widths or buffers."),
                        RUNMSG_ERROR);
        return kBlendTableBadRequest;
    }
    Buffers b;
    b.n = n;
    b.a = a;
    b.w = w;
    b.maxRows = maxRows;
    b.texts = texts;
    b.values = values;
    // Fills the whole number buffer up front. Empty cells, absent optional columns and rows added
    // later can then simply be skipped and still read as missing.
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(n) * c; ++i)
        values[i] = kQuorMissingValue;
    // Text fields are padded with blanks, without a terminating zero, so an unused field is all
    // spaces.
    if (maxRows > 0)
        std::memset(texts, ' ', static_cast<std::size_t>(maxRows) * static_cast<std::size_t>(a) * static_cast<std::size_t>(w));

    CString table = MapBlendOptimizationTableName(engtext::FromField(tableName8, 8));
    const CString modelName = engtext::FromField(modelName256, kModelNameWidth);
    ReleaseWksFileCache(TRUE);

    CQUOR32App& app = theApp;
    // Column names are read here already: the combined workbook needs them.
    CStringArray numberList, textList;
    {
        CTimingTrace trace("Loop> i(Extract Column Names)");
        NameList(numberNames, n, nameWidth, numberList);
        NameList(textNames, a, nameWidth, textList);
    }

    if (app.m_pCompareModel1 != nullptr && app.m_pCompareModel2 != nullptr)
        return 10;
    ModelChoice choice;
    if (!ChooseModel(modelName, table, choice))
        return 10;
    CQuorModelFile& model = *choice.model;

    // A database model is read from its database unless an enabled file source overrides it; that
    // reader fills the same buffers and its code is passed on as it is.
    if (model.m_dbConnection.IsModelDatabase() && !HasQualifyingFileSource(model, table))
        return Services::Get().modelDb().ReadExpertRules(choice.name, table, n, a, nameWidth, w, maxRows,
                                                         numberNames, textNames, rows, texts, values,
                                                         numberOptional, textOptional);

    // Reached when the open model has no source for the table; the first source is indexed just
    // below.
    if (choice.paths.GetSize() == 0)
        return 10;
    CString path = choice.paths[0];
    CString sheet = choice.sheets[0];
    CString shownSheet = sheet;
    // Several sources are merged into one workbook, which is then read like a single source. The
    // empty sheet name keeps it out of the workbook cache, and the "_NEW" suffix marks the table
    // in messages.
    if (choice.paths.GetSize() > 1)
    {
        CombinedTableWorkbookResult combined = WriteCombinedTableWorkbook(model, choice.name, table, textList, numberList);
        if (!combined.written)
            return combined.code;
        path = combined.path;
        sheet.Empty();
        shownSheet = combined.shownSheet;
        table += "_NEW";
    }

    if (!FileExists(path))
    {
        EnsureTableRequestStrings();
        CString message;
        FormatResourceString4(message, kIdsTableFileMissing, path, table, shownSheet, "");
        WriteRunMessage(message, RUNMSG_ERROR);
        return 20;
    }
    if (app.m_options && app.m_options->PrintFileNamesToLog)
    {
        // The name is padded to 8 characters so the colons line up: "EXPERT" is logged as "EXPERT
        // : " followed by the path and the sheet in brackets.
        CString line = table;
        while (line.GetLength() < 8)
            line += ' ';
        line += ": " + path;
        if (!shownSheet.IsEmpty())
            line += "[" + shownSheet + "]";
        WriteRunMessage(line, RUNMSG_INFO);
    }

    // Open the workbook: the cached one when it is the same sheet's workbook.
    std::unique_ptr<WksFile> owned;
    // Borrowed: it points either to the cached workbook or to the one held by the owned pointer
    // above, and must not outlive either.
    WksFile* file = nullptr;
    if (!sheet.IsEmpty())
    {
        file = WksFindCachedFile(path, sheet);
        if (file != nullptr)
            file->WksSelectSheet(sheet);
    }
    if (file == nullptr)
    {
        const int mode = app.m_options ? app.m_options->WorkbookIoMode : WksOpenAutomatic;
        owned = OpenWksFile(path, sheet, mode);
        file = owned.get();
    }
    if (file->error)
    {
        // The text is fetched before the cache is released, because the release may destroy the
        // workbook it comes from.
        CString reason = file->GetErrorText();
        if (file == WksGetCachedFile())
            ReleaseWksFileCache(TRUE);
        if (!reason.IsEmpty())
            WriteRunMessage(table + ": " + reason, RUNMSG_ERROR);
        return 20;
    }
    const int sheetRows = file->WksGetRowCount();
    const int sheetColumns = file->WksGetColumnCount();
    if (sheetRows <= 0 && sheetColumns <= 0)
        return 100;
    if (owned && !sheet.IsEmpty())
    {
        // The cache may take the workbook over. If it declines, the local pointer remains the
        // owner and the workbook is closed after reading.
        if (WksFile* cached = WksCacheFile(owned, path, sheet))
            file = cached;
        else
            file = owned.get();
    }

    // Trims trailing blanks, so a cell holding only spaces counts as empty. The flags tell whether
    // the cell is a number.
    auto cellText = [&](int row, int column, int& flags) {
        CString text;
        flags = file->WksGetCellString(row, column, text);
        return TrimmedRight(text);
    };

    // For each requested column, the sheet column that supplies it; -1 until a heading matches.
    std::vector<int> numberSource(static_cast<std::size_t>(n), -1);
    std::vector<int> textSource(static_cast<std::size_t>(a), -1);

    // Rows whose first cell starts with "*" are comments. The first other row holds the headings,
    // even if its first cell is empty, which is then reported as code 1.
    int headingRow = -1;
    {
        CTimingTrace trace("Loop> i(Find First Row)");
        for (int r = 0; r < sheetRows && headingRow < 0; ++r)
        {
            int flags = 0;
            if (cellText(r, 0, flags).Left(1) != "*")
                headingRow = r;
        }
        if (headingRow < 0)
            return 2;
        int flags = 0;
        if (cellText(headingRow, 0, flags).IsEmpty())
            return 1;
    }

    int lastNamed = -1;
    // True only when a blank or starred heading ended the scan. Columns from there on are ignored,
    // so notes may stand to the right of the table.
    bool hasLastNamed = false;
    {
        CTimingTrace trace("Loop> i(Get Column Names)");
        for (int col = 0; col < sheetColumns; ++col)
        {
            int flags = 0;
            CString heading = cellText(headingRow, col, flags);
            if (flags & WksFlags::Number)
                return 3;
            if (heading.IsEmpty() || heading[0] == '*')
            {
                lastNamed = col - 1;
                hasLastNamed = true;
                break;
            }
            // Headings must match exactly, including case, and the first match wins. Text and
            // number columns are searched separately, so one sheet column can serve both.
            for (int i = 0; i < a; ++i)
                if (textSource[static_cast<std::size_t>(i)] < 0 && heading.Compare(textList[i]) == 0)
                {
                    textSource[static_cast<std::size_t>(i)] = col;
                    break;
                }
            for (int j = 0; j < n; ++j)
                if (numberSource[static_cast<std::size_t>(j)] < 0 && heading.Compare(numberList[j]) == 0)
                {
                    numberSource[static_cast<std::size_t>(j)] = col;
                    break;
                }
        }
    }

    {
        CTimingTrace trace("Loop> i(Checking Req Columns)");
        // Reports the first missing column and ends the read. A null optional list makes every
        // column of that kind required.
        auto missing = [&](const CString& column) {
            CString message;
            FormatResourceString4(message, 371, table, path, shownSheet, column);
            WriteRunMessage(message, RUNMSG_ERROR);
            return 33;
        };
        for (int i = 0; i < a; ++i)
            if (textSource[static_cast<std::size_t>(i)] < 0 && (textOptional == nullptr || textOptional[i] == 0))
                return missing(textList[i]);
        for (int j = 0; j < n; ++j)
            if (numberSource[static_cast<std::size_t>(j)] < 0 &&
                (numberOptional == nullptr || numberOptional[j] == 0))
                return missing(numberList[j]);
    }

    // Whether tags are expanded depends on the open model, while the settings passed to the
    // expansion come from the model being read.
    const BOOL extendedTags = app.m_model && app.m_model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const int modelType = model.m_settings.m_ModelType.GetValue();
    const BOOL preserveTags = model.m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
    const BOOL inDatabase = model.m_dbConnection.IsModelDatabase();
    bool beyondRange = false;
    int rowCount = 0;
    {
        CTimingTrace trace("Loop> i(Read Data)");
        for (int r = headingRow + 1; r < sheetRows; ++r)
        {
            int flags = 0;
            const CString first = cellText(r, 0, flags);
            if (first.IsEmpty())
            {
                // A row with an empty first cell is a spacer, but only if its other named columns
                // are empty too; a filled cell there means a forgotten key and ends the read.
                if (!hasLastNamed)
                    continue;
                for (int col = 1; col <= lastNamed; ++col)
                {
                    int cellFlags = 0;
                    if (!cellText(r, col, cellFlags).IsEmpty() || (cellFlags & WksFlags::Number))
                    {
                        *rows = rowCount;
                        return 7;
                    }
                }
                continue;
            }
            if (first[0] == '*')
                continue;
            // Tested only when a real data row arrives, so a table that fills the buffer exactly
            // may still be followed by comment or blank rows.
            if (rowCount >= maxRows)
            {
                *rows = rowCount;
                return 12;
            }
            // The latest table name seen in this row, needed to expand the row and column entries
            // after it. Text columns are handled in the order requested, so a table column has to
            // come before the entries that belong to it.
            CString tableText;
            for (int i = 0; i < a; ++i)
            {
                const int col = textSource[static_cast<std::size_t>(i)];
                CString text;
                if (col >= 0)
                {
                    int cellFlags = 0;
                    text = cellText(r, col, cellFlags).Left(w);
                    const CString& name = textList[i];
                    // A name containing both "Column" and "Row" is treated as a column. The
                    // expanded tag may be longer than the field, so it is cut to the width again.
                    if (extendedTags && name.Find("Column") >= 0)
                        text = Services::Get().tags().ExpandBoundsTableEntry(text, tableText, FALSE, modelType,
                                                                             preserveTags, inDatabase).Left(w);
                    else if (extendedTags && name.Find("Row") >= 0)
                        text = Services::Get().tags().ExpandTableEntry(text, tableText, FALSE, modelType,
                                                                       preserveTags, inDatabase, FALSE).Left(w);
                    if (name.Find("Table") >= 0)
                        tableText = text;
                }
                b.SetText(rowCount, i, text);
            }
            for (int j = 0; j < n; ++j)
            {
                const int col = numberSource[static_cast<std::size_t>(j)];
                if (col < 0)
                    continue;
                double number = 0;
                const int cellFlags = file->WksGetCellNumber(r, col, number);
                if (cellFlags & WksFlags::Number)
                {
                    // The number is still stored and reading goes on; only the final result code
                    // tells the engine about it.
                    if (number > 1e30 || number < -1e30)
                        beyondRange = true;
                    b.Value(rowCount, j) = formats::ToNearestFloat(number);
                    continue;
                }
                // The cell is not a number: empty leaves the missing value in place, while any
                // text is an error. The row in progress is not counted then.
                int textFlags = 0;
                if (!cellText(r, col, textFlags).IsEmpty())
                {
                    *rows = rowCount;
                    return 5;
                }
            }
            // Counted only once the row is complete, and published at once, so an exception in a
            // later row leaves the engine a correct count.
            ++rowCount;
            *rows = rowCount;
        }
    }
    // Closes a workbook that the cache did not take. The file pointer and the cell reader above
    // must not be used after this.
    if (file != WksGetCachedFile())
        owned.reset();

    BOOL fitted = TRUE;
    {
        CTimingTrace trace("Loop> i(Expert Table)");
        // Rules are repeated per period only while a case is current; otherwise the placeholders
        // reach the engine as written.
        if (table == "EXPERT" && IsCaseCurrent())
            fitted = ExpandExpertRulesPerPeriod(b, rowCount, modelType == MODELTYPE_GLOBAL_PERIODIC);
        *rows = rowCount;
    }
    {
        CTimingTrace trace("Loop> i(Read Data)");
        // Written before the overflow is reported, so the image also shows a table whose expanded
        // rules did not all fit.
        if (!WriteInputImageTable(model, choice.name, table, numberList, textList, rowCount, b))
            return 20;
    }
    if (!fitted)
        return 12;
    // Too many rows takes precedence over a number out of range, because 121 still means a
    // complete table.
    return beyondRange ? 121 : 0;
}

}  // namespace

extern "C" int HostReadBlendOptimizationTables(const char* tableName8, const char* modelName256, int n, int a,
                                               int nameWidth, int w, int c, const char* numberNames,
                                               const char* textNames, int* rows, char* texts, float* values,
                                               const int* numberOptional, const int* textOptional)
{
    // A failure inside the table library ends this read with a result code
    // (the rows stored so far stay counted) instead of unwinding the engine.
    CString reason;
    try
    {
        return ReadBlendTable(tableName8, modelName256, n, a, nameWidth, w, c, numberNames, textNames, rows, texts,
                              values, numberOptional, textOptional);
    }
    catch (CException* e)
    {
        // MFC exceptions are thrown as pointers; this guard deletes the object at the end of the
        // handler, after its text has been copied.
        auto owned = AfxDeleteOnExit(e);
        reason = e->GetErrorText();
    }
    catch (const std::exception& e)
    {
        reason = e.what();
    }
    // Both handlers continue here. The cached workbook is dropped before the message is written,
    // so a later request does not pick up one left over from a failed read.
    ReleaseWksFileCache(TRUE);
    WriteRunMessage("Table " + engtext::FromField(tableName8, 8) + " could not be read: " + reason, RUNMSG_ERROR);
    return 20;
}
