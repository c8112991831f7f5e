#include "host/TableBufferFill.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "host/HostSmallServices.h"
#include "host/TableReadCache.h"
#include "host/TableRequestStrings.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"
#include "tables/TableSources.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/TableNumbers.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int kCellTextLength = 256;

BOOL IsOneOf(const CString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return TRUE;
    return FALSE;
}

// The key cut to the width and blank-padded, as it stands in a buffer.
std::string PadKey(const CString& key, int width)
{
    std::string out;
    formats::AppendBlankPadded(out, key.str(), static_cast<std::size_t>(width));
    return out;
}

void PutEntry(char* buffer, int index, int width, std::string_view text)
{
    if (buffer == nullptr || width <= 0)
        return;
    engtext::ToField(buffer + static_cast<std::ptrdiff_t>(index) * width, width, text);
}

void SetErrorKey(const EngineTableRequest& req, std::string_view text)
{
    engtext::ToField(req.errorKey8, 8, text);
}

void SetErrorColumn(const EngineTableRequest& req, std::string_view text)
{
    engtext::ToField(req.errorColumn8, 8, text);
}

std::string FormatCount(const char* format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The first three characters of a text, trailing blanks removed.
CString FirstThree(const CString& text)
{
    CString s = text.Left(3);
    s.TrimRight(" ");
    return s;
}

long long Cells(int rows, int columns)
{
    return static_cast<long long>(rows) * static_cast<long long>(columns);
}

// Where each key of a packed key buffer stands: the first of the entries that
// hold it, as FindFixedLengthKey finds it, without searching the buffer. It
// refers to the buffer's bytes, so it is valid while the entries it holds are
// not rewritten; every key appended to the buffer is told to it (Added), and
// a buffer that is emptied needs a new index.
class PackedKeyIndex
{
public:
    // `expected` is how many entries the buffer may come to hold.
    PackedKeyIndex(const char* buffer, int count, int width, int expected = 0) : m_buffer(buffer), m_width(width)
    {
        if (buffer == nullptr || width <= 0)
            return;
        std::size_t size = 64;
        while (size <
               2 * (static_cast<std::size_t>(std::max(count, 0)) + static_cast<std::size_t>(std::max(expected, 0))))
            size *= 2;
        m_slots.assign(size, -1);
        for (int i = 0; i < count; ++i)
            Added(i); // an entry met again keeps its first position
    }
    // Position of the first entry equal to the key (width bytes), or -1.
    int Find(const std::string& key) const
    {
        if (m_buffer == nullptr || m_width <= 0 || key.size() < static_cast<std::size_t>(m_width))
            return -1;
        const std::string_view k(key.data(), static_cast<std::size_t>(m_width));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(k) & mask;; i = (i + 1) & mask)
        {
            const int at = m_slots[i];
            if (at < 0)
                return -1;
            if (Entry(at) == k)
                return at;
        }
    }
    // The entry at `index` was just written.
    void Added(int index)
    {
        if (m_buffer == nullptr || m_width <= 0)
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        const std::string_view k = Entry(index);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Hash(k) & mask;
        for (; m_slots[i] >= 0; i = (i + 1) & mask)
            if (Entry(m_slots[i]) == k)
                return; // the first entry of the key stays
        m_slots[i] = index;
        ++m_count;
    }

private:
    std::string_view Entry(int index) const
    {
        return std::string_view(m_buffer + static_cast<std::ptrdiff_t>(index) * m_width,
                                static_cast<std::size_t>(m_width));
    }
    static std::size_t Hash(std::string_view key) { return std::hash<std::string_view>()(key); }
    void Grow()
    {
        std::vector<int> old(m_slots.size() * 2, -1);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const int at : old)
            if (at >= 0)
            {
                std::size_t i = Hash(Entry(at)) & mask;
                while (m_slots[i] >= 0)
                    i = (i + 1) & mask;
                m_slots[i] = at;
            }
    }

    const char* m_buffer;
    int m_width;
    // Open addressing: the position of an entry, -1 for a free slot.
    std::vector<int> m_slots;
    std::size_t m_count = 0;
};

// Name expansions of the worksheet path and the case values.
class NameExpander
{
public:
    explicit NameExpander(const TableFillContext& ctx) : m_ctx(ctx)
    {
        // A crude unit's assay table holds the unit's submodel rows (VBAL:cut,
        // I:quality:cut, UBAL:utility ...): they take the rules of a submodel
        // table's rows, not those of rows by prefix, which would leave a
        // utility row as written.
        m_assay = ctx.tableName.Left(5) == "ASSAY" && ctx.tableName != "ASSAYLIB";
        if (ctx.model)
        {
            m_submodel = ctx.model->IsSubmodelTable(ctx.tableName) || m_assay ? TRUE : FALSE;
            m_modelType = ctx.model->m_settings.m_ModelType.GetValue();
            m_preserve = ctx.model->m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
            m_inDatabase = ctx.model->m_dbConnection.IsModelDatabase();
        }
        m_rowsKept = !ctx.expandNames || ctx.tableName == "RFG";
        m_textsExpanded = ctx.expandNames && IsOneOf(ctx.tableName, {"ALTTAGS", "LOCTAGS", "RFG"});
    }
    CString Column(const CString& key) const
    {
        if (!m_ctx.expandNames)
            return key;
        return Services::Get().tags().ExpandBoundsTableEntry(key, m_ctx.tableName, m_submodel, m_modelType, m_preserve,
                                                             m_inDatabase);
    }
    CString Row(const CString& key) const
    {
        if (m_rowsKept)
            return key;
        return Services::Get().tags().ExpandTableEntry(key, m_ctx.tableName, m_submodel, m_modelType, m_preserve,
                                                       m_inDatabase, m_ctx.inList && !m_assay ? TRUE : FALSE);
    }
    CString Text(const CString& text) const
    {
        if (!m_textsExpanded)
            return text;
        return Services::Get().tags().ExpandTableEntry(text, m_ctx.tableName, FALSE, m_modelType, m_preserve,
                                                       m_inDatabase, m_ctx.inList);
    }

private:
    const TableFillContext& m_ctx;
    BOOL m_submodel = FALSE;
    bool m_assay = false; // a crude unit's assay table
    int m_modelType = MODELTYPE_STANDARD;
    BOOL m_preserve = FALSE;
    BOOL m_inDatabase = FALSE;
    BOOL m_rowsKept = TRUE;       // row names reach the engine as they stand
    BOOL m_textsExpanded = FALSE; // the TEXT column holds names too
};

// Reads the cell's text (at most length - 1 characters, length at most
// kCellTextLength); answers its flags.
int CellText(WksFile& wks, int row, int column, int length, CString& text)
{
    const std::size_t n = static_cast<std::size_t>(std::min(length, kCellTextLength));
    // A text the reader holds is taken from it directly.
    std::string_view view;
    int viewFlags = 0;
    if (wks.WksGetTextView(row, column, view, viewFlags))
    {
        text.str().assign(view.substr(0, n > 0 ? n - 1 : 0));
        return viewFlags;
    }
    std::array<char, kCellTextLength + 1> buffer;
    std::memset(buffer.data(), 0, n + 1);
    const int flags = wks.WksGetCellText(row, column, buffer.data(), static_cast<int>(n), -3);
    buffer[n] = '\0';
    text = buffer.data();
    return flags;
}

// A cell holding a formula: flagged by the reader, or known to the workbook.
BOOL IsFormula(WksFile& wks, int row, int column, int flags)
{
    return (flags & WksFlags::Formula) != 0 || wks.WksHasFormula(row, column);
}

// Finds the header row; -1 with the result code in `result` when there is none.
int FindHeaderRow(WksFile& wks, int& result)
{
    CTimingTrace trace("Loop> Find the first row");
    const int rowCount = wks.WksGetRowCount();
    const int columnCount = wks.WksGetColumnCount();
    for (int r = 0; r < rowCount; ++r)
    {
        CString first;
        CellText(wks, r, 0, kCellTextLength, first);
        first.TrimRight(" ");
        if (first.Left(1) == "*")
            continue;
        if (first == "ROWNAMES")
            return r;
        CString label;
        label.Format("Loop> %s row %d", first.GetString(), r);
        CTimingTrace rowTrace(label.GetString());
        for (int c = 0; c < columnCount; ++c)
        {
            CString cell;
            CellText(wks, r, c, kCellTextLength, cell);
            if (!FirstThree(cell).IsEmpty())
            {
                if (!first.IsEmpty())
                {
                    result = TABLE_NOT_ROWNAMES;
                    return -1;
                }
                return r;
            }
        }
    }
    result = columnCount == 1 ? TABLE_EMPTY_SHEET : TABLE_NO_HEADER;
    return -1;
}

} // namespace

void SetAllValuesMissing(const EngineTableRequest& req)
{
    if (req.values != nullptr && req.valueCapacity > 0)
        std::fill_n(req.values, req.valueCapacity, kQuorMissingValue);
}

void SetRowValuesMissing(const EngineTableRequest& req, int row, int columns)
{
    if (req.values != nullptr && columns > 0)
        std::fill_n(req.values + Cells(row, columns), columns, kQuorMissingValue);
}

BOOL IsTableRequestUsable(const EngineTableRequest& req, CString& reason)
{
    reason.Empty();
    if (req.maxRows < 0 || req.maxColumns < 0 || req.valueCapacity < 0)
        reason = "a capacity is negative";
    else if (req.rowKeyWidth < 1 || req.rowKeyWidth > kMaxTableFieldWidth || req.columnKeyWidth < 1 ||
             req.columnKeyWidth > kMaxTableFieldWidth)
        reason = "a key width is not between 1 and 255";
    else if (req.textWidth < 0 || req.textWidth > kMaxTableFieldWidth)
        reason = "the text width is not between 0 and 255";
    else if (!req.rows || !req.columns || !req.textColumns)
        reason = "an out-cell is missing";
    else if ((req.maxRows > 0 && !req.rowKeys) || (req.maxRows > 0 && req.textWidth > 0 && !req.texts) ||
             (req.maxColumns > 0 && !req.columnKeys) || (req.valueCapacity > 0 && !req.values))
        reason = "a buffer is missing";
    return reason.IsEmpty();
}

int FindFixedLengthKey(const char* key, const char* buffer, int count, int width)
{
    if (key == nullptr || buffer == nullptr || width <= 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (std::memcmp(buffer + static_cast<std::ptrdiff_t>(i) * width, key, static_cast<std::size_t>(width)) == 0)
            return i;
    return -1;
}

namespace
{

// The run-log error naming the workbook, its sheet and the cell of an error
// value in a number column.
void ReportErrorValueCell(WksFile& wks, int row, int column, const CString& table)
{
    std::array<char, kCellTextLength + 1> value{};
    wks.WksGetCellText(row, column, value.data(), static_cast<int>(value.size()), -3);
    char cell[8];
    MakeCellReference(row, column, cell);
    CString sheet = wks.SheetName();
    if (sheet.IsEmpty())
        sheet = table;
    CString text;
    text.Format("Table %s: the cell %s of the sheet [%s] of %s holds the error value %s where a number belongs.",
                table.GetString(), cell, sheet.GetString(), PathForMessage(wks.path).GetString(),
                value[0] != 0 ? value.data() : "#N/A");
    WriteRunMessage(text, RUNMSG_ERROR);
}

BadTableCellHandler& BadCellHandler()
{
    static BadTableCellHandler handler;
    return handler;
}

// Offers a bad value cell to the installed handler; true when it took it.
bool OfferBadCell(WksFile& wks, int row, int column, const TableFillContext& ctx, const std::string& rowKey,
                  const CString& columnKey, int result)
{
    const BadTableCellHandler& handler = BadCellHandler();
    if (!handler)
        return false;
    std::array<char, kCellTextLength + 1> value{};
    wks.WksGetCellText(row, column, value.data(), static_cast<int>(value.size()), -3);
    char cell[8];
    MakeCellReference(row, column, cell);
    CBadTableCell bad;
    bad.workbook = PathForMessage(wks.path);
    bad.sheet = wks.SheetName();
    bad.table = ctx.tableName;
    bad.rowKey = CString(rowKey.c_str());
    bad.rowKey.TrimRight();
    bad.columnKey = columnKey;
    bad.columnKey.TrimRight();
    bad.cell = cell;
    bad.value = value.data();
    bad.result = result;
    return handler(bad);
}

// A warning the case's own record keeps (its run description's errors), said
// once in the run log and on the console.
void NoteForCase(CAssembledCase* pCase, const CString& text)
{
    if (pCase != nullptr)
    {
        for (INT_PTR i = 0; i < pCase->m_arrStrings1.GetSize(); ++i)
            if (pCase->m_arrStrings1[i] == text)
                return;
        pCase->m_arrStrings1.Add(text);
    }
    WriteRunMessage(text, RUNMSG_WARNING);
}

// A row of a sheet that holds something but has no row name is not read:
// said once for each row of each version of the workbook, so that a value
// left without its name never drops out of the plan unnoticed.
void ReportRowWithoutKey(WksFile& wks, int row, const CString& table)
{
    CString sheet = wks.SheetName();
    if (sheet.IsEmpty())
        sheet = table;
    CString text;
    text.Format("Table %s: row %d of the sheet [%s] of %s holds values but no row name; the row is not read.",
                table.GetString(), row + 1, sheet.GetString(), PathForMessage(wks.path).GetString());
    static std::mutex lock;
    static std::set<std::string> said;
    const WksFileStamp& stamp = wks.OpenedStamp();
    const std::string key = text.str() + "|" + std::to_string(stamp.size) + "|" + std::to_string(stamp.modifiedNs);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!said.insert(key).second)
            return;
    }
    CCaseState& state = AppSession().Cases();
    NoteForCase(state.m_pCurrentCase, text);
}

} // namespace

void NoteSheetNotWhole(const EngineTableRequest& req)
{
    if (req.sheetNotWhole != nullptr)
        *req.sheetNotWhole = true;
}

// The heading row ends at `column`: noted when a heading follows.
void NoteColumnsLeftOut(WksFile& wks, int headerRow, int column, const EngineTableRequest& req)
{
    if (req.sheetNotWhole == nullptr)
        return;
    CString header;
    for (int c = column + 1; c < wks.WksGetColumnCount(); ++c)
    {
        CellText(wks, headerRow, c, kCellTextLength, header);
        header.TrimRight(" ");
        if (!header.IsEmpty())
        {
            *req.sheetNotWhole = true;
            return;
        }
    }
}

namespace
{
// A data column of the sheet and the buffers' column it fills.
struct SheetColumn
{
    int sheetColumn;
    int index; // column of the buffers
    std::string key;
};

std::string ReservedKeys(std::size_t size)
{
    std::string keys;
    keys.reserve(size);
    return keys;
}

// The column keys of the sheet read so far: packed, with where each stands
// (the room is reserved, so that the index's view of the keys stays valid),
// the buffers' own keys and the keys a merge adds after them.
struct SheetColumnKeys
{
    SheetColumnKeys(const EngineTableRequest& req, int columns, int columnCount)
        : sheetKeys(ReservedKeys(static_cast<std::size_t>(std::max(columnCount, 0)) *
                                 static_cast<std::size_t>(req.columnKeyWidth))),
          sheetKeyIndex(sheetKeys.data(), 0, req.columnKeyWidth, columnCount),
          columnIndex(req.columnKeys, columns, req.columnKeyWidth, columnCount)
    {
    }

    std::string sheetKeys;
    PackedKeyIndex sheetKeyIndex;
    PackedKeyIndex columnIndex;
    CStringArray newKeys;
};

// One sheet read into the buffers: its heading row's column keys, then its
// rows with their texts and values.
class SheetFill
{
public:
    SheetFill(WksFile& wks, const EngineTableRequest& req, TableFillContext& ctx, int headerRow)
        : m_wks(wks), m_req(req), m_ctx(ctx), m_expand(ctx), m_headerRow(headerRow), m_rowCount(wks.WksGetRowCount()),
          m_columnCount(wks.WksGetColumnCount()), m_rows(*req.rows), m_columns(*req.columns)
    {
    }

    int ReadColumnKeys();
    // The sheet gave no column (with several sources: none of its own).
    bool NoColumns() const
    {
        return m_ctx.severalSources ? (m_dataColumns.empty() && m_textColumn < 0)
                                    : (m_columns == 0 && *m_req.textColumns == 0);
    }
    int ReadRows();

private:
    // What the row stage does with a row of the sheet.
    enum class RowStep
    {
        Read,
        Skip,
        End,
        Failed
    };

    int PlaceColumnKey(int c, const CString& header, SheetColumnKeys& keys);
    int AppendNewColumns(SheetColumnKeys& keys);
    RowStep FindRow(int r, PackedKeyIndex& rowIndex, std::string& padded, int& row, int& code);
    int ReadRowText(int r, int row, const std::string& padded);
    int ReadCell(int r, int row, const std::string& padded, const SheetColumn& col, double value, int flags);
    int Fail(std::string_view key, std::string_view column, int code)
    {
        SetErrorKey(m_req, key);
        SetErrorColumn(m_req, column);
        return code;
    }

    WksFile& m_wks;
    const EngineTableRequest& m_req;
    TableFillContext& m_ctx;
    const NameExpander m_expand;
    const int m_headerRow;
    const int m_rowCount;
    const int m_columnCount;
    int& m_rows;
    int& m_columns;
    std::vector<SheetColumn> m_dataColumns;
    int m_textColumn = -1;
    BOOL m_reuseRows = FALSE;
    BOOL m_keepFirstValue = FALSE;
    // The texts of a row, kept across rows so that their room is reused.
    CString m_first, m_text;
};

int SheetFill::ReadColumnKeys()
{
    SheetColumnKeys keys(m_req, m_columns, m_columnCount);
    CTimingTrace trace("Loop> Get Column Names");
    CString header;
    for (int c = 1; c < m_columnCount; ++c)
    {
        const int flags = CellText(m_wks, m_headerRow, c, kCellTextLength, header);
        if (IsFormula(m_wks, m_headerRow, c, flags))
            return TABLE_HEADER_FORMULA;
        if (!header.IsEmpty() && header.GetAt(0) == '*')
        {
            NoteColumnsLeftOut(m_wks, m_headerRow, c, m_req);
            break;
        }
        // A heading that starts with a blank (one of blanks only too) is
        // refused rather than read as the end of the columns.
        if (!header.IsEmpty() && header.GetAt(0) == ' ')
        {
            header.TrimRight(" ");
            SetErrorKey(m_req, PadKey(header, m_req.columnKeyWidth));
            return TABLE_BLANK_COLUMN_KEY;
        }
        header.TrimRight(" ");
        if (header.IsEmpty())
        {
            NoteColumnsLeftOut(m_wks, m_headerRow, c, m_req);
            break;
        }
        if (header.GetAt(0) == '!')
            continue;
        if (const int placed = PlaceColumnKey(c, header, keys); placed != TABLE_OK)
            return placed;
    }
    return AppendNewColumns(keys);
}

// The heading of a sheet column: the TEXT column, or a data column and the
// buffers' column it fills.
int SheetFill::PlaceColumnKey(int c, const CString& header, SheetColumnKeys& keys)
{
    // TEXT is recognised before the key is cut, so that a narrow
    // column-key width does not turn it into a data column.
    const CString expanded = header == "TEXT" ? header : m_expand.Column(header);
    const CString key = expanded.Left(m_req.columnKeyWidth);
    if (key.GetLength() < expanded.GetLength())
        NoteSheetNotWhole(m_req);
    if (expanded == "TEXT")
    {
        if (m_textColumn >= 0)
            return TABLE_SECOND_TEXT_COLUMN;
        m_textColumn = c;
        *m_req.textColumns = 1;
        return TABLE_OK;
    }
    const std::string padded = PadKey(key, m_req.columnKeyWidth);
    {
        CTimingTrace dupTrace("Loop> ii");
        if (keys.sheetKeyIndex.Find(padded) >= 0)
        {
            SetErrorKey(m_req, padded);
            return TABLE_DUPLICATE_COLUMN;
        }
    }
    keys.sheetKeys += padded;
    keys.sheetKeyIndex.Added(static_cast<int>(keys.sheetKeys.size() / padded.size()) - 1);
    int index = keys.columnIndex.Find(padded);
    if (index < 0 && !m_ctx.merge)
    {
        if (m_columns >= m_req.maxColumns)
        {
            SetErrorKey(m_req, FormatCount("%3d", m_req.maxColumns));
            return TABLE_TOO_MANY_COLUMNS;
        }
        // Appending a column to rows already delivered would change
        // the row stride: only the first source has no rows yet.
        PutEntry(m_req.columnKeys, m_columns, m_req.columnKeyWidth, padded);
        keys.columnIndex.Added(m_columns);
        index = m_columns++;
    }
    else if (index < 0)
    {
        index = m_columns + static_cast<int>(keys.newKeys.GetSize());
        keys.newKeys.Add(CString(padded.c_str()));
    }
    m_dataColumns.push_back({c, index, padded});
    return TABLE_OK;
}

// The columns a merge found that the buffers lack, appended to the rows
// already delivered.
int SheetFill::AppendNewColumns(SheetColumnKeys& keys)
{
    if (keys.newKeys.GetSize() > 0)
    {
        const int added =
            AppendColumnsToEngineTable(keys.newKeys, m_req.columnKeyWidth, m_req.valueCapacity, m_req.maxColumns,
                                       m_rows, m_columns, m_req.columnKeys, m_req.values);
        if (added == TABLE_TOO_MANY_COLUMNS)
            SetErrorKey(m_req, FormatCount("%3d", m_req.maxColumns));
        if (added != 0)
            return added;
    }
    return TABLE_OK;
}

int SheetFill::ReadRows()
{
    CTimingTrace trace("Loop> Read Row Names");
    m_reuseRows = IsOneOf(m_ctx.tableName, {"MSGSUP", "DISPLAY"});
    m_keepFirstValue = IsOneOf(m_ctx.tableName, {"PDIST", "PGUESS", "NCRDCUTS", "TESTRUN"});
    PackedKeyIndex rowIndex(m_req.rowKeys, m_rows, m_req.rowKeyWidth,
                            std::min(m_rowCount - m_headerRow, m_req.maxRows));
    // The numbers of a row's data columns, read in one walk along the row.
    std::vector<int> sheetColumns, cellFlags(m_dataColumns.size());
    std::vector<double> cellValues(m_dataColumns.size());
    for (const SheetColumn& col : m_dataColumns)
        sheetColumns.push_back(col.sheetColumn);
    for (int r = m_headerRow + 1; r < m_rowCount; ++r)
    {
        std::string padded;
        int row = -1, code = TABLE_OK;
        const RowStep step = FindRow(r, rowIndex, padded, row, code);
        if (step == RowStep::Skip)
            continue;
        if (step == RowStep::End)
            break;
        if (step == RowStep::Failed)
            return code;
        if (const int text = ReadRowText(r, row, padded); text != TABLE_OK)
            return text;
        m_wks.WksGetRowNumbers(r, sheetColumns.data(), static_cast<int>(sheetColumns.size()), cellValues.data(),
                               cellFlags.data());
        for (std::size_t i = 0; i < m_dataColumns.size(); ++i)
            if (const int cell = ReadCell(r, row, padded, m_dataColumns[i], cellValues[i], cellFlags[i]);
                cell != TABLE_OK)
                return cell;
    }
    return TABLE_OK;
}

// The row name of sheet row `r` and the buffers' row it fills (a new one
// when the buffers have none of that name).
SheetFill::RowStep SheetFill::FindRow(int r, PackedKeyIndex& rowIndex, std::string& padded, int& row, int& code)
{
    auto failed = [&](std::string_view key, int result)
    {
        SetErrorKey(m_req, key);
        code = result;
        return RowStep::Failed;
    };
    if (IsSheetRowEmpty(r, m_wks))
        return RowStep::Skip;
    const int flags = CellText(m_wks, r, 0, kCellTextLength, m_first);
    if (IsFormula(m_wks, r, 0, flags))
    {
        // The formula itself when it has no value to show.
        return failed(m_first.IsEmpty() ? m_wks.WksGetFormula(r, 0).str() : m_first.str(), TABLE_ROWKEY_FORMULA);
    }
    if (!(flags & WksFlags::Text) || (!m_first.IsEmpty() && m_first.GetAt(0) == '*'))
    {
        if (!(flags & WksFlags::Text))
        {
            ReportRowWithoutKey(m_wks, r, m_ctx.tableName);
            NoteSheetNotWhole(m_req);
        }
        return RowStep::Skip;
    }
    m_first.TrimRight(" ");
    if (m_first.IsEmpty())
    {
        // A text cell of blanks is no name either.
        ReportRowWithoutKey(m_wks, r, m_ctx.tableName);
        NoteSheetNotWhole(m_req);
        return RowStep::Skip;
    }
    if (m_first == "#QUOREND")
    {
        NoteSheetNotWhole(m_req);
        return RowStep::End;
    }
    CString key = m_expand.Row(m_first);
    if (!key.IsEmpty() && key.GetAt(0) == ' ')
        return failed(key.str(), TABLE_BLANK_ROW_KEY);
    // A full table takes no further row, even one it already holds.
    if (m_rows >= m_req.maxRows)
        return failed(FormatCount("%3d", m_req.maxRows), TABLE_TOO_MANY_ROWS);
    if (key.GetLength() > m_req.rowKeyWidth)
        NoteSheetNotWhole(m_req);
    padded = PadKey(key, m_req.rowKeyWidth);
    row = rowIndex.Find(padded);
    if (row >= 0 && !m_ctx.merge && !m_reuseRows)
        return failed(padded, TABLE_DUPLICATE_ROW);
    if (row < 0)
    {
        // The row number as the workbook shows it (from 1).
        if (Cells(m_rows + 1, m_columns) > m_req.valueCapacity)
            return failed(FormatCount("%8d", r + 1), TABLE_VALUES_FULL);
        SetRowValuesMissing(m_req, m_rows, m_columns);
        row = m_rows++;
        PutEntry(m_req.rowKeys, row, m_req.rowKeyWidth, padded);
        rowIndex.Added(row);
    }
    return RowStep::Read;
}

// Row text: a sheet without TEXT blanks the texts of the rows it holds, those
// an earlier source gave too.
int SheetFill::ReadRowText(int r, int row, const std::string& padded)
{
    if (m_textColumn < 0)
        PutEntry(m_req.texts, row, m_req.textWidth, "");
    else
    {
        const int textFlags = CellText(m_wks, r, m_textColumn, m_req.textWidth + 1, m_text);
        if (IsFormula(m_wks, r, m_textColumn, textFlags))
            return Fail(padded, "TEXT", TABLE_TEXT_FORMULA);
        PutEntry(m_req.texts, row, m_req.textWidth, m_expand.Text(m_text).str());
    }
    return TABLE_OK;
}

// One cell of a data column: refused, left out or stored in the buffers.
int SheetFill::ReadCell(int r, int row, const std::string& padded, const SheetColumn& col, double value, int flags)
{
    if ((flags & WksFlags::Error) &&
        OfferBadCell(m_wks, r, col.sheetColumn, m_ctx, padded, col.key, TABLE_VALUE_IS_ERROR))
        return TABLE_OK;
    if (flags & WksFlags::Error)
    {
        // An error value is no number: read as empty it would price
        // or bound the plan at 0 without a word.
        ReportErrorValueCell(m_wks, r, col.sheetColumn, m_ctx.tableName);
        return Fail(padded, col.key, TABLE_VALUE_IS_ERROR);
    }
    if ((flags & WksFlags::Text) && !IsFormula(m_wks, r, col.sheetColumn, flags))
    {
        CString cell;
        CellText(m_wks, r, col.sheetColumn, kCellTextLength, cell);
        const CString three = FirstThree(cell);
        if (!three.IsEmpty() && three.GetAt(0) != '*' &&
            OfferBadCell(m_wks, r, col.sheetColumn, m_ctx, padded, col.key, TABLE_VALUE_IS_TEXT))
            return TABLE_OK;
        if (!three.IsEmpty() && three.GetAt(0) != '*')
            return Fail(padded, col.key, TABLE_VALUE_IS_TEXT);
        return TABLE_OK;
    }
    if (value == 1e30)
        return TABLE_OK;
    if (!IsTableNumber(value) &&
        OfferBadCell(m_wks, r, col.sheetColumn, m_ctx, padded, col.key, TABLE_VALUE_NOT_A_NUMBER))
        return TABLE_OK;
    if (!IsTableNumber(value))
        return Fail(padded, col.key, TABLE_VALUE_NOT_A_NUMBER);
    if (std::fabs(value) > 1e30)
    {
        // The first such cell is named with the warning.
        if (!m_ctx.valueOutOfRange)
        {
            SetErrorKey(m_req, padded);
            SetErrorColumn(m_req, col.key);
        }
        m_ctx.valueOutOfRange = TRUE;
    }
    const float stored = formats::ToNearestFloat(value);
    const long long at = Cells(row, m_columns) + col.index;
    float& cell = m_req.values[at];
    if (m_ctx.merge && cell != kQuorMissingValue)
    {
        if (std::fabs(stored - cell) < 1e-6f || m_keepFirstValue)
            return TABLE_OK;
        return Fail(padded, col.key, TABLE_MERGE_CONFLICT);
    }
    cell = stored;
    if (m_req.exactValues != nullptr)
        m_req.exactValues[at] = value;
    return TABLE_OK;
}
} // namespace

int FillTableFromSheet(WksFile& wks, const EngineTableRequest& req, TableFillContext& ctx)
{
    int result = TABLE_OK;
    const int headerRow = FindHeaderRow(wks, result);
    if (headerRow < 0)
        return result;
    SheetFill fill(wks, req, ctx, headerRow);
    if (const int columns = fill.ReadColumnKeys(); columns != TABLE_OK)
        return columns;
    if (fill.NoColumns())
        return TABLE_NO_HEADER;
    return fill.ReadRows();
}

CAssembledCase* FindCaseForTable(const CString& modelName, BOOL mainModel)
{
    CCaseState& state = AppSession().Cases();
    CAssembledCase* current = state.m_pCurrentCase;
    if (mainModel)
        return current;
    if (current)
    {
        for (INT_PTR i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        {
            CAssembledCase* c = state.m_arrAssembledCases[i];
            if (c && c->m_nCase == current->m_nCase && !c->m_strModel.IsEmpty() && c->m_strModel == modelName &&
                c->m_bFlagB)
                return c;
        }
        return nullptr;
    }
    // A local model that runs cases of its own: its current case number is
    // kept beside its name in the MODELS case list.
    int index = 0;
    int caseNumber = -1;
    for (POSITION pos = state.m_lstModelsCaseModels.GetHeadPosition(); pos; ++index)
    {
        const CString& name = state.m_lstModelsCaseModels.GetNext(pos);
        if (name == modelName)
        {
            if (index < state.m_pnModelsCases.GetSize())
                caseNumber = state.m_pnModelsCases[index];
            break;
        }
    }
    if (caseNumber < 0)
        return nullptr;
    for (INT_PTR i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        CAssembledCase* c = state.m_arrAssembledCases[i];
        if (c && c->m_nCase == caseNumber && c->m_strModel == modelName)
        {
            // Its modifications are built on first use.
            if (!c->m_bFlagB)
                BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *c);
            return c;
        }
    }
    return nullptr;
}

void SayCaseValuesMerged(const CString& tableName)
{
    CString message;
    AfxFormatString1(message, IDS_MERGING_CASE_VALUES, tableName.GetString());
    WriteRunMessage(message, RUNMSG_INFO);
}

int MergeCaseValues(CAssembledCase* pCase, const EngineTableRequest& req, TableFillContext& ctx)
{
    if (pCase == nullptr)
        return TABLE_OK;
    CCaseTable* table = FindCaseTable(pCase->m_arrTables, ctx.tableName);
    if (table == nullptr)
        return TABLE_OK;
    const NameExpander expand(ctx);
    int& rows = *req.rows;
    int& columns = *req.columns;

    if (table->m_bReplace || table->m_bReplaceAll)
    {
        // The entries dropped are left blank, as the buffers came: nothing
        // is left past the counts delivered.
        if (req.rowKeys != nullptr && rows > 0)
            std::memset(req.rowKeys, ' ', static_cast<std::size_t>(Cells(rows, req.rowKeyWidth)));
        if (req.texts != nullptr && rows > 0)
            std::memset(req.texts, ' ', static_cast<std::size_t>(Cells(rows, req.textWidth)));
        if (req.columnKeys != nullptr && columns > 0)
            std::memset(req.columnKeys, ' ', static_cast<std::size_t>(Cells(columns, req.columnKeyWidth)));
        rows = 0;
        columns = 0;
        if (table->m_arrTexts.GetSize() == 0)
            *req.textColumns = 0;
        // The values need no blanking: each row added from here is set
        // missing as it is added.
    }

    // The column keys of the changes, found or added. A submodel's column is
    // one of its vectors: a vector the submodel lacks, which only the case
    // makes (a misspelt vector code), is named as a new row is.
    std::vector<std::string> columnKeys;
    const BOOL submodel = ctx.model != nullptr && ctx.model->IsSubmodelTable(ctx.tableName) && !table->m_bReplace &&
                          !table->m_bReplaceAll;
    {
        CTimingTrace trace("Loop> i(add extra columns)");
        CStringArray newKeys;
        for (INT_PTR i = 0; i < table->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* v = table->m_arrValues[i];
            if (i == 0)
                SayCaseValuesMerged(ctx.tableName);
            if (v->m_strColumn == "DUMMY")
            {
                columnKeys.emplace_back();
                continue;
            }
            const std::string padded =
                PadKey(expand.Column(v->m_strColumn).Left(req.columnKeyWidth), req.columnKeyWidth);
            columnKeys.push_back(padded);
            if (FindFixedLengthKey(padded.c_str(), req.columnKeys, columns, req.columnKeyWidth) >= 0)
                continue;
            if (submodel)
            {
                CString name(padded.c_str());
                name.TrimRight(" ");
                CString text;
                text.Format("Case %d: table %s has no column %s; the CASE change adds it as a new vector.",
                            pCase->m_nCase, ctx.tableName.GetString(), name.GetString());
                NoteForCase(pCase, text);
            }
            BOOL noted = FALSE;
            for (INT_PTR k = 0; k < newKeys.GetSize() && !noted; ++k)
                noted = newKeys[k] == padded.c_str();
            if (!noted)
                newKeys.Add(CString(padded.c_str()));
        }
        if (newKeys.GetSize() + columns > req.maxColumns)
        {
            SetErrorKey(req, FormatCount("%3d", req.maxColumns));
            return TABLE_TOO_MANY_COLUMNS;
        }
        const int added = AppendColumnsToEngineTable(newKeys, req.columnKeyWidth, req.valueCapacity, req.maxColumns,
                                                     rows, columns, req.columnKeys, req.values);
        if (added != 0)
            return added;
    }

    CTimingTrace trace("Loop> i4");
    const BOOL hasTexts = table->m_arrTexts.GetSize() > 0;
    PackedKeyIndex rowIndex(req.rowKeys, rows, req.rowKeyWidth);
    for (INT_PTR i = 0; i < table->m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* v = table->m_arrValues[i];
        // A full table takes no further change, even one to a row it holds.
        if (rows >= req.maxRows)
        {
            SetErrorKey(req, FormatCount("%3d", req.maxRows));
            return TABLE_TOO_MANY_ROWS;
        }
        const std::string rowKey = PadKey(expand.Row(v->m_strRow).Left(req.rowKeyWidth), req.rowKeyWidth);
        int row = rowIndex.Find(rowKey);
        if (row < 0)
        {
            if (Cells(rows + 1, columns) > req.valueCapacity)
            {
                SetErrorKey(req, FormatCount("%8d", static_cast<int>(i + 1)));
                return TABLE_VALUES_FULL;
            }
            SetRowValuesMissing(req, rows, columns);
            row = rows++;
            PutEntry(req.rowKeys, row, req.rowKeyWidth, rowKey);
            rowIndex.Added(row);
            PutEntry(req.texts, row, req.textWidth, "");
            // A change to a row the table does not hold adds it: a misspelt
            // stream would leave the case solving the base case unnoticed.
            if (!table->m_bReplace && !table->m_bReplaceAll)
            {
                CString name(rowKey.c_str());
                name.TrimRight(" ");
                CString text;
                text.Format("Case %d: table %s has no row %s; the CASE change adds it.", pCase->m_nCase,
                            ctx.tableName.GetString(), name.GetString());
                NoteForCase(pCase, text);
            }
        }
        if (hasTexts)
        {
            if (const CCaseText* text = table->FindText(v->m_strRow))
            {
                PutEntry(req.texts, row, req.textWidth, text->m_strText.str());
                if (req.textWidth > 0)
                    *req.textColumns = 1;
            }
        }
        if (columnKeys[static_cast<std::size_t>(i)].empty())
            continue; // DUMMY: the row only
        const int column = FindFixedLengthKey(columnKeys[static_cast<std::size_t>(i)].c_str(), req.columnKeys, columns,
                                              req.columnKeyWidth);
        if (column < 0)
            continue;
        if (!IsTableNumber(v->m_dValue))
        {
            SetErrorKey(req, rowKey);
            SetErrorColumn(req, columnKeys[static_cast<std::size_t>(i)]);
            return TABLE_VALUE_NOT_A_NUMBER;
        }
        if (std::fabs(v->m_dValue) > 1e30)
        {
            if (!ctx.valueOutOfRange)
            {
                SetErrorKey(req, rowKey);
                SetErrorColumn(req, columnKeys[static_cast<std::size_t>(i)]);
            }
            ctx.valueOutOfRange = TRUE;
        }
        req.values[Cells(row, columns) + column] =
            v->m_dValue == 1e30 ? kQuorMissingValue : formats::ToNearestFloat(v->m_dValue);
    }
    return TABLE_OK;
}

void SetBadTableCellHandler(BadTableCellHandler handler)
{
    // A table read with bad cells left empty is not what a read without the
    // handler answers: nothing kept from before or under it is given again.
    CTableReadCache::Get().Clear();
    BadCellHandler() = std::move(handler);
}
