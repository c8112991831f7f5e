#include "validation/ModelComparison.h"
#include "model/settings/SettingLimits.h"

#include "validation/ModelComparisonSections.h"
#include "appcore/QUOR32App.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseChecks.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "cases/CaseTableReader.h"
#include "cases/RawCase.h"
#include "host/ModelTableReader.h"
#include "formats/engine/EngineContract.h"
#include "formats/engine/TableRequest.h"
#include "formats/FixedFields.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelComparisonFilter.h"
#include "model/ModelDatabaseReads.h"
#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tables/IoCell.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/TableReaderFactory.h"
#include "tables/WksSheetTable.h"
#include "tables/WksTbl.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/TextHash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <future>
#include <iterator>
#include <list>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace
{

const StringTableEntry kRunStrings[] = {
    {416, "Error reading table: "},
    {417, "Row       Column    Model1          Model2\n"
          "--------  --------  --------------  --------------\n"},
    {419, "Creating Model Comparison Report..."},
    {633, "Row with key value(s) [%1] missing"},
    {973, "Duplicate Rowname"},
    {IDS_HEADING_ROW, "Row"},
    {IDS_HEADING_COLUMN, "Column"},
    {IDS_SX_READING_TABLE, ""},
};

constexpr double kNoValue = 1e30;
constexpr int kTextWidth = 24;

CString Text(UINT id)
{
    return LoadResourceString(id);
}

template <class... Args>
std::string Printf(const char* format, Args... args)
{
    CString text;
    text.Format(format, args...);
    return text.str();
}

const char* C(const CString& s)
{
    return static_cast<const char*>(s);
}

CString MissingKeyText(const CString& keyText)
{
    CString text = Text(633);
    text.Replace("%1", keyText);
    return text;
}

// A folder as the file system names it.
CString ShownPath(const CString& folder)
{
    return PathFromUtf8(PathToUtf8(folder));
}

bool UsesExtendedTags(const CQuorModelFile& model)
{
    return model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

// The comparison's indexes hold tens of thousands of names and keys of one
// table, eight characters wide: hashed eight characters at a time.
struct CFieldHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return HashText(text); }
    std::size_t operator()(const std::string& text) const { return HashText(text); }
};

// A model's working buffers for the matrix pass, sized once per run from its
// table limits.
struct CMatrixBuffers
{
    CMatrixBuffers(const CQuorModelFile& model, int nameWidth)
        : maxRows(SizeSettingCapacity(model.m_settings.m_TableRows.GetValue(), "TableRows")),
          maxColumns(SizeSettingCapacity(model.m_settings.m_TableColumns.GetValue(), "TableColumns")),
          maxCells(SizeSettingCapacity(model.m_settings.m_TableRowColumns.GetValue(), "TableRowColumns")),
          width(nameWidth), rowNames(static_cast<std::size_t>(maxRows) * static_cast<std::size_t>(nameWidth), ' '),
          columnNames(static_cast<std::size_t>(maxColumns) * static_cast<std::size_t>(nameWidth), ' '),
          texts(static_cast<std::size_t>(maxRows) * kTextWidth, ' '), values(static_cast<std::size_t>(maxCells), 0.0f)
    {
    }

    // Reads the table of the model through the host's table reader; with
    // `keepExact` the number cells read from a worksheet are kept in double
    // precision too (exact, NaN elsewhere; exactKept unless the read cut the
    // sheet).
    // `fromDatabase`: the model database delivers the table; it may write
    // names past the counts of a read it refuses.
    int Read(const CString& readName, const CString& modelName, bool keepExact, bool fromDatabase)
    {
        // A map cleared keeps its buckets and clearing blanks them all: an
        // index of a large table is dropped whole, and an index never built
        // is left alone.
        if (m_indexed)
        {
            m_rowIndex = {};
            m_columnIndex = {};
        }
        m_indexed = false;
        // The reader writes names and texts only for the rows and columns it
        // delivers: the buffers are blanked as far as the last read wrote
        // (all of them after a read that failed).
        std::fill_n(rowNames.begin(), m_rowsWritten * static_cast<std::size_t>(width), ' ');
        std::fill_n(columnNames.begin(), m_columnsWritten * static_cast<std::size_t>(width), ' ');
        std::fill_n(texts.begin(), m_rowsWritten * kTextWidth, ' ');
        m_rowsWritten = static_cast<std::size_t>(maxRows);
        m_columnsWritten = static_cast<std::size_t>(maxColumns);
        std::string tableField(static_cast<std::size_t>(width), ' ');
        engtext::ToField(tableField.data(), width, readName.str());
        std::string modelField(kModelNameWidth, ' ');
        engtext::ToField(modelField.data(), kModelNameWidth, modelName.str());
        char errorKey[9] = {}, errorColumn[9] = {};
        rows = columns = textColumns = 0;
        int result = TABLE_OK;
        if (keepExact)
        {
            // NaN wherever the read writes no cell: the whole room the first
            // time, then as far as the last read could have written.
            const double none = std::numeric_limits<double>::quiet_NaN();
            if (exact.size() != static_cast<std::size_t>(maxCells))
                exact.assign(static_cast<std::size_t>(maxCells), none);
            else
                std::fill_n(exact.begin(), m_exactWritten, none);
            m_exactWritten = exact.size();
            bool notWhole = false;
            result = ReadModelTableWithExactValues(tableField.c_str(), modelField.c_str(), maxRows, maxColumns,
                                                   maxCells, width, width, kTextWidth, &rows, &columns, &textColumns,
                                                   rowNames.data(), columnNames.data(), texts.data(), values.data(),
                                                   exact.data(), &notWhole, errorKey, errorColumn);
            exactKept = !notWhole; // else not what the case checks would read
        }
        else
        {
            exactKept = false;
            result = ReadModelTable(tableField.c_str(), modelField.c_str(), maxRows, maxColumns, maxCells, width, width,
                                    kTextWidth, &rows, &columns, &textColumns, rowNames.data(), columnNames.data(),
                                    texts.data(), values.data(), errorKey, errorColumn, 0);
        }
        const bool inBuffers = rows >= 0 && columns >= 0 && rows <= maxRows && columns <= maxColumns &&
                               static_cast<long long>(rows) * columns <= maxCells;
        if (result == TABLE_OK && !inBuffers)
            return TABLE_BAD_REQUEST; // the reader answered beyond the buffers: nothing of it is used
        // The worksheets' reader and the tables built from the settings write
        // a row's name, text and cells only as they count it, so a read they
        // refuse has written no further than the counts it reports (a table
        // not found: nothing). Most tables of the comparison's list are not
        // in a given model: their reads blank nothing.
        if (result == TABLE_OK || (!fromDatabase && inBuffers))
        {
            m_rowsWritten = static_cast<std::size_t>(rows);
            m_columnsWritten = static_cast<std::size_t>(columns);
            if (keepExact)
                m_exactWritten = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
        }
        return result;
    }

    const char* RowField(int r) const { return rowNames.data() + static_cast<std::ptrdiff_t>(r) * width; }
    const char* ColumnField(int c) const { return columnNames.data() + static_cast<std::ptrdiff_t>(c) * width; }
    CString RowName(int r) const { return engtext::FromField(RowField(r), width); }
    CString ColumnName(int c) const { return engtext::FromField(ColumnField(c), width); }
    CString RowText(int r) const
    {
        if (textColumns <= 0)
            return CString();
        return engtext::FromField(texts.data() + static_cast<std::ptrdiff_t>(r) * kTextWidth, kTextWidth);
    }
    float Cell(int r, int c) const { return values[static_cast<std::size_t>(r) * columns + c]; }

    // The index of the row or column whose blank-padded field equals the name.
    int FindRow(const CString& name) const { return Find(m_rowIndex, name); }
    int FindColumn(const CString& name) const { return Find(m_columnIndex, name); }

    int maxRows, maxColumns, maxCells, width;
    std::string rowNames, columnNames, texts;
    std::vector<float> values;
    std::vector<double> exact; // the last read's cells in double precision, where exactKept
    bool exactKept = false;
    int rows = 0, columns = 0, textColumns = 0;

private:
    // How far the last read may have written the names and texts (rows,
    // columns); the buffers start blank.
    std::size_t m_rowsWritten = 0, m_columnsWritten = 0;
    // The first row or column of each padded field, indexed once per read:
    // a table of many rows is matched in linear time, not rows x rows.
    int Find(const std::unordered_map<std::string_view, int, CFieldHash>& index, const CString& name) const
    {
        if (!m_indexed)
        {
            BuildIndex(m_rowIndex, rowNames, rows);
            BuildIndex(m_columnIndex, columnNames, columns);
            m_indexed = true;
        }
        std::string key(static_cast<std::size_t>(width), ' ');
        engtext::ToField(key.data(), width, name.str());
        const auto it = index.find(std::string_view(key));
        return it == index.end() ? -1 : it->second;
    }
    // The keys are views of the fields in the buffers, which keep their room
    // and are written again only by the next read (which drops the index).
    void BuildIndex(std::unordered_map<std::string_view, int, CFieldHash>& index, const std::string& fields,
                    int count) const
    {
        index.clear();
        index.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            index.emplace(std::string_view(fields).substr(static_cast<std::size_t>(i) * static_cast<std::size_t>(width),
                                                          static_cast<std::size_t>(width)),
                          i);
    }

    mutable std::unordered_map<std::string_view, int, CFieldHash> m_rowIndex, m_columnIndex;
    mutable bool m_indexed = false;
    std::size_t m_exactWritten = 0; // how far the last read may have written into exact
};

// A table the case checks look at (CAPS, PROCLIM, PINV, SELL, BUY) as the
// matrix pass read it, its cells in double precision: the case section's
// checks run on it instead of reading the table again.
class CKeptBoundTable final : public CBoundCheckTable
{
public:
    // FALSE when the read left out or cut rows or columns of the sheet, or
    // some cell was not read from the worksheet as it stands (another
    // source, a case value): the checks then read the table themselves.
    BOOL Take(const CMatrixBuffers& b)
    {
        if (!b.exactKept || b.exact.size() < static_cast<std::size_t>(b.rows) * static_cast<std::size_t>(b.columns))
            return FALSE;
        m_width = b.width;
        m_columns = b.columns;
        m_cells.resize(static_cast<std::size_t>(b.rows) * static_cast<std::size_t>(b.columns));
        for (std::size_t i = 0; i < m_cells.size(); ++i)
        {
            const double d = b.exact[i];
            const float f = b.values[i];
            if (std::isnan(d))
            {
                if (f != kQuorMissingValue)
                    return FALSE;
                m_cells[i] = kNoValue;
            }
            else if (formats::ToNearestFloat(d) != f)
                return FALSE;
            else
                m_cells[i] = d;
        }
        m_columnNames.clear();
        for (int c = 0; c < b.columns; ++c)
            m_columnNames.push_back(b.ColumnName(c));
        m_rows.clear();
        m_rows.reserve(static_cast<std::size_t>(b.rows));
        for (int r = 0; r < b.rows; ++r)
            m_rows.emplace(std::string(b.RowField(r), static_cast<std::size_t>(b.width)), r);
        return TRUE;
    }

    int GetColumnCount() const override { return m_columns; }
    CString GetColumnName(int column) const override { return m_columnNames[static_cast<std::size_t>(column)]; }
    int FindRow(const CString& name) const override
    {
        if (name.GetLength() > m_width)
            return -1;
        std::string key(static_cast<std::size_t>(m_width), ' ');
        engtext::ToField(key.data(), m_width, name.str());
        const auto it = m_rows.find(key);
        return it == m_rows.end() ? -1 : it->second;
    }
    // The matrix read refuses a table with a row twice: a name has one row.
    int NextRowNamed(const CString& name, int from) const override
    {
        const int r = FindRow(name);
        return r >= from ? r : -1;
    }
    double Cell(int row, int column) const override
    {
        return m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                       static_cast<std::size_t>(column)];
    }

private:
    int m_width = 8, m_columns = 0;
    std::vector<CString> m_columnNames;
    std::unordered_map<std::string, int, CFieldHash> m_rows;
    std::vector<double> m_cells;
};

BOOL IsBoundCheckedTable(const CString& table)
{
    return table == "CAPS" || table == "PROCLIM" || table == "PINV" || table == "SELL" || table == "BUY";
}

void AddOnce(CStringArray& list, const CString& name)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == name)
            return;
    list.Add(name);
}

std::vector<CCrudeCutAliasRecord> AliasRecords(const CCrdCutList& cuts)
{
    std::vector<CCrudeCutAliasRecord> records;
    for (int i = 0; i < cuts.GetSize(); ++i)
    {
        const CCrdCut* cut = cuts.GetAt(i);
        CCrudeCutAliasRecord record;
        record.name = cut->name;
        for (int k = 0; k < cut->numbers.GetSize(); ++k)
            record.pools.push_back(static_cast<int>(cut->numbers.GetAt(k)));
        records.push_back(std::move(record));
    }
    return records;
}

// A keyed table as the comparison reads it: its data columns (and the key
// column the read was asked for), and each cell as the typed read holds it.
class CKeyedTable
{
public:
    virtual ~CKeyedTable() = default;
    virtual int GetReadStatus() const = 0;
    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual const CColumn& Column(int column, bool key) const = 0;
    virtual int FindColumn(const CString& name) const = 0;
    virtual int FindKeyColumn(const CString& name) const = 0;
    // Cells of a data column, or of a key column with `key`.
    virtual bool IsNull(int row, int column, bool key = false) const = 0;
    virtual int SqlType(int row, int column, bool key = false) const = 0;
    // A text cell's text; valid until the next String of this table.
    virtual const char* String(int row, int column, bool key = false) const = 0;
    virtual double Double(int row, int column, bool key = false) const = 0;
    virtual COleDateTime DateTime(int row, int column, bool key = false) const = 0;
    // The cell as its text shows it.
    virtual CString Text(int row, int column, bool key = false) const = 0;
};

// A keyed table read as a typed table (cells built for every row).
class CTypedKeyedTable final : public CKeyedTable
{
public:
    CTypedKeyedTable(const CString& table, const ITableSourceList& sources, const CString& keyColumn)
        : m_table(table, "*", "*", &sources, nullptr, keyColumn, FALSE)
    {
    }
    int GetReadStatus() const override { return m_table.GetReadStatus(); }
    int GetRowCount() const override { return m_table.GetRowCount(); }
    int GetColumnCount() const override { return m_table.GetColumnCount(); }
    const CColumn& Column(int column, bool key) const override
    {
        return key ? *m_table.keyColumns.At(column) : *m_table.dataColumns.At(column);
    }
    int FindColumn(const CString& name) const override { return m_table.FindColumn(name); }
    int FindKeyColumn(const CString& name) const override { return m_table.FindKeyColumn(name); }
    bool IsNull(int row, int column, bool key) const override
    {
        return (key ? m_table.IsKeyNull(row, column) : m_table.IsNull(row, column)) != FALSE;
    }
    int SqlType(int row, int column, bool key) const override
    {
        return key ? m_table.GetKeySqlType(row, column) : m_table.GetCellSqlType(row, column);
    }
    const char* String(int row, int column, bool key) const override
    {
        return key ? m_table.GetKeyString(row, column) : m_table.GetString(row, column);
    }
    double Double(int row, int column, bool key) const override
    {
        return key ? m_table.GetKeyDouble(row, column) : m_table.GetDouble(row, column);
    }
    COleDateTime DateTime(int row, int column, bool key) const override
    {
        COleDateTime value;
        if (key)
            m_table.GetKeyDateTime(value, row, column);
        else
            m_table.GetDateTime(value, row, column);
        return value;
    }
    CString Text(int row, int column, bool key) const override
    {
        CString text;
        if (key)
            m_table.GetKeyText(text, row, column);
        else
            m_table.GetText(text, row, column);
        return text;
    }

private:
    const CQuorIoTable m_table;
};

// A keyed table of one worksheet read as its sheet's cells: the typed read's
// rows, columns and status, with no cell objects built (most cells are only
// paired and compared, never shown).
class CSheetKeyedTable final : public CKeyedTable
{
public:
    CSheetKeyedTable(const CString& path, const CString& sheet, const CString& keyColumn,
                     std::unique_ptr<WksFile> openedAhead)
        : m_status(m_sheet.Read(path, sheet, keyColumn, std::move(openedAhead)))
    {
    }
    int GetReadStatus() const override { return m_status; }
    int GetRowCount() const override { return m_sheet.GetRowCount(); }
    int GetColumnCount() const override { return m_sheet.GetColumnCount(); }
    const CColumn& Column(int column, bool key) const override
    {
        return key ? m_sheet.GetKeyColumn(column) : m_sheet.GetColumn(column);
    }
    int FindColumn(const CString& name) const override { return m_sheet.FindColumn(name); }
    int FindKeyColumn(const CString& name) const override { return m_sheet.FindKeyColumn(name); }
    bool IsNull(int row, int column, bool key) const override { return m_sheet.Cell(row, column, key).null != FALSE; }
    int SqlType(int row, int column, bool key) const override { return m_sheet.Cell(row, column, key).sqlType; }
    const char* String(int row, int column, bool key) const override { return m_sheet.String(row, column, key); }
    double Double(int row, int column, bool key) const override { return m_sheet.Cell(row, column, key).number; }
    COleDateTime DateTime(int row, int column, bool key) const override { return m_sheet.DateTime(row, column, key); }
    CString Text(int row, int column, bool key) const override { return m_sheet.Text(row, column, key); }

private:
    CWksSheetTable m_sheet;
    const int m_status;
};

// The keyed table of a model: read as its sheet's cells where that gives
// what the typed read gives, else as a typed table.
std::unique_ptr<CKeyedTable> ReadKeyedTable(const CString& table, const CQuorModelFile& model, const CString& keyColumn,
                                            std::unique_ptr<WksFile> openedAhead)
{
    const CTableSourceListOf<CQuorModelFile> sources(model);
    CStringArray paths, sheets;
    sources.GetTableSources(table, paths, sheets);
    if (CWksSheetTable::CanRead(paths, sheets))
        return std::make_unique<CSheetKeyedTable>(paths.GetAt(0), sheets.GetAt(0), keyColumn, std::move(openedAhead));
    return std::make_unique<CTypedKeyedTable>(table, sources, keyColumn);
}

// The workbooks of one model's keyed tables of one worksheet each, opened
// (and their sheets read) on a thread of their own while the matrix pass
// reads on the comparison's thread; the keyed pass takes each as it comes
// to its table, or opens the workbook itself where it cannot take it.
class CKeyedWorkbooksAhead
{
public:
    CKeyedWorkbooksAhead(const CQuorModelFile& model, const CStringArray& tableNames)
    {
        if (GetWorksheetTableReader() != &ReadWorksheetTable)
            return;
        const CTableSourceListOf<CQuorModelFile> sources(model);
        for (int i = 0; i < tableNames.GetSize(); ++i)
        {
            const CString& table = tableNames[i];
            bool skipped = false;
            if (table == "CASE" || IsMatrixCompareTable(table))
                continue;
            KeyColumnsOfComparedTable(table, skipped);
            if (skipped)
                continue;
            CStringArray paths, sheets;
            sources.GetTableSources(table, paths, sheets);
            if (paths.GetSize() != 1 || sheets.GetSize() != 1)
                continue;
            m_jobs.push_back({paths.GetAt(0), sheets.GetAt(0), {}});
            m_files.emplace(table.str(), m_jobs.back().file.get_future());
        }
        if (!m_jobs.empty())
            m_worker = std::async(std::launch::async,
                                  [this]
                                  {
                                      for (CJob& job : m_jobs)
                                          try
                                          {
                                              job.file.set_value(CWksSheetTable::OpenAhead(job.path, job.sheet));
                                          }
                                          catch (...)
                                          {
                                              job.file.set_exception(std::current_exception());
                                          }
                                  });
    }
    ~CKeyedWorkbooksAhead()
    {
        if (m_worker.valid())
            m_worker.wait();
    }
    CKeyedWorkbooksAhead(const CKeyedWorkbooksAhead&) = delete;
    CKeyedWorkbooksAhead& operator=(const CKeyedWorkbooksAhead&) = delete;

    // The table's workbook as opened ahead (waiting for it); null when none was.
    std::unique_ptr<WksFile> Take(const CString& table)
    {
        const auto it = m_files.find(table.str());
        if (it == m_files.end())
            return nullptr;
        std::future<std::unique_ptr<WksFile>> file = std::move(it->second);
        m_files.erase(it);
        try
        {
            return file.get();
        }
        catch (...)
        {
            return nullptr; // opened again where it is read
        }
    }

private:
    struct CJob
    {
        CString path, sheet;
        std::promise<std::unique_ptr<WksFile>> file;
    };
    std::list<CJob> m_jobs;
    std::map<std::string, std::future<std::unique_ptr<WksFile>>> m_files;
    std::future<void> m_worker;
};

// One comparison run over the application's two compare models.
class CComparisonRun
{
public:
    CComparisonRun(CQUOR32App& app, const CString& name1, const CString& name2, double tolerance)
        : m_app(app), m_model1(*app.m_pCompareModel1), m_model2(*app.m_pCompareModel2), m_name1(name1), m_name2(name2),
          m_tolerance(tolerance), m_scientific(app.m_nCompareScientificNotation != 0),
          m_sections(m_out, tolerance, m_scientific, name1, name2)
    {
    }

    std::string Run(const CStringArray& tableNames)
    {
        const int nameWidth = UsesExtendedTags(m_model1) || UsesExtendedTags(m_model2) ? 80 : 8;
        SetStatusBarTextFromResource(419);
        WriteHeader();
        PrepareExtendedTags();
        CKeyedWorkbooksAhead ahead1(m_model1, tableNames), ahead2(m_model2, tableNames);
        m_ahead1 = &ahead1;
        m_ahead2 = &ahead2;
        {
            CMatrixBuffers buffers1(m_model1, nameWidth), buffers2(m_model2, nameWidth);
            for (int i = 0; i < tableNames.GetSize(); ++i)
                if (IsMatrixCompareTable(tableNames[i]))
                    CompareMatrixTable(tableNames[i], buffers1, buffers2);
        }
        for (int i = 0; i < tableNames.GetSize(); ++i)
            if (tableNames[i] != "CASE" && !IsMatrixCompareTable(tableNames[i]))
                CompareKeyedTable(tableNames[i]);
        m_ahead1 = m_ahead2 = nullptr;
        // A setting the program filled in at the open (the session's start
        // time, this machine's processor counts) is compared as the two
        // model files hold it.
        const auto filledAlike = [this](const CString& name)
        {
            const auto filled = [&name](const CQuorModelFile& model)
            {
                const CSettingItem* item = model.m_settings.m_list.FindByName(name);
                for (const SFilledSetting& f : model.m_filledSettings)
                    if (item && f.name == name && f.filled == item->GetValueText())
                        return true;
                return false;
            };
            if (!filled(m_model1) && !filled(m_model2))
                return false;
            const CSettingItem* a = m_model1.m_settings.m_list.FindByName(name);
            const CSettingItem* b = m_model2.m_settings.m_list.FindByName(name);
            return a && b && m_model1.StoredValueText(*a) == m_model2.StoredValueText(*b);
        };
        m_sections.WriteSettingsSection(m_model1.m_settings.m_list, m_model2.m_settings.m_list, filledAlike);
        CAssembledCaseArray cases1, cases2;
        ReadCases(m_model1, m_kept1, cases1);
        ReadCases(m_model2, m_kept2, cases2);
        m_sections.WriteCaseSection(cases1, cases2);
        return m_out.str();
    }

private:
    void WriteHeader()
    {
        char date[128] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%c", &local);
        m_out << date << "\n"
              << Text(413).str() << " " << ShownPath(m_model1.GetModelDirectory()).str() << "\n"
              << Text(414).str() << " " << ShownPath(m_model2.GetModelDirectory()).str() << "\n\n";
    }

    // The alias dictionaries the table reader uses for models with extended
    // tags, from the crude cuts of both models.
    void PrepareExtendedTags()
    {
        const bool extended1 = UsesExtendedTags(m_model1), extended2 = UsesExtendedTags(m_model2);
        const BOOL keep = m_app.m_bKeepThreeLetterAliases ? TRUE : FALSE;
        CExtendedTagProcessor& tags = GetTagProcessor(m_app);
        CCrdCutList cuts1, cuts2;
        CStringArray first1, second1, first2, second2;
        if (extended1)
            tags.SortAliasDictionaries();
        if (extended1 && m_model1.m_dbConnection.IsModelDatabase())
            ReadCrudePoolsFromModelDatabase(m_model1, cuts1, first1, second1);
        LoadCrudeCutDefinitions(m_app, cuts1, m_model1);
        tags.GenerateAliases(AliasRecords(cuts1), CString(m_model1.m_settings.m_POOLCHAR.GetValue()), keep);
        ReadCrudeCutsTable(m_app, &m_model1, first1);
        if (extended2 && m_model2.m_dbConnection.IsModelDatabase())
            ReadCrudePoolsFromModelDatabase(m_model2, cuts2, first2, second2);
        LoadCrudeCutDefinitions(m_app, cuts2, m_model2);
        if (!extended1)
            return;
        tags.GenerateAliases(AliasRecords(cuts2), CString(m_model2.m_settings.m_POOLCHAR.GetValue()), keep);
        ReadCrudeCutsTable(m_app, &m_model2, first2);
        for (int i = 0; i < first2.GetSize(); ++i)
            AddOnce(first1, first2[i]);
        for (int i = 0; i < second2.GetSize(); ++i)
            AddOnce(second1, second2[i]);
        tags.AddPrefixedCodeAliases(first1, keep);
        tags.AddThreeLetterNames(second1, keep);
    }

    // ---- Matrix tables ----

    void CompareMatrixTable(const CString& table, CMatrixBuffers& b1, CMatrixBuffers& b2)
    {
        const CString readName = table == "BLNPROP" ? CString("BLNALL") : table;
        const bool textOnly = readName == "ALTTAGS" || readName == "VPOOL";
        m_tableHeading = m_differenceHeading = false;
        m_reportedRows.clear();
        m_app.m_nCompareModelSelector = 1;
        if (!IsTableComparedForModel(m_model1, readName) || !IsTableComparedForModel(m_model2, readName))
            return;
        SetStatusBarTextFormatted(257, table);
        const bool keep1 = KeepsForBoundChecks(m_model1, readName, b1.width),
                   keep2 = KeepsForBoundChecks(m_model2, readName, b2.width);
        const int result1 = b1.Read(readName, m_name1, keep1, TableComesFromDatabase(m_model1, readName) != FALSE);
        if (keep1 && result1 == TABLE_OK)
            KeepForBoundChecks(m_kept1, readName, b1);
        m_app.m_nCompareModelSelector = 2;
        const int result2 = b2.Read(readName, m_name2, keep2, TableComesFromDatabase(m_model2, readName) != FALSE);
        if (keep2 && result2 == TABLE_OK)
            KeepForBoundChecks(m_kept2, readName, b2);
        if (result1 == TABLE_NOT_FOUND && result2 == TABLE_NOT_FOUND)
            return;
        MatrixReadProblem(table, result1, m_name1);
        MatrixReadProblem(table, result2, m_name2);
        if (result1 != TABLE_OK || result2 != TABLE_OK)
            return;

        CStringArray columns, rows;
        std::unordered_set<std::string, CFieldHash> seenColumns, seenRows;
        const auto addOnce =
            [](CStringArray& list, std::unordered_set<std::string, CFieldHash>& seen, const CString& name)
        {
            if (seen.insert(name.str()).second)
                list.Add(name);
        };
        for (int c = 0; c < b1.columns; ++c)
            addOnce(columns, seenColumns, b1.ColumnName(c));
        for (int c = 0; c < b2.columns; ++c)
            addOnce(columns, seenColumns, b2.ColumnName(c));
        for (int r = 0; r < b1.rows; ++r)
            addOnce(rows, seenRows, b1.RowName(r));
        for (int r = 0; r < b2.rows; ++r)
            addOnce(rows, seenRows, b2.RowName(r));

        if (columns.GetSize() == 0)
        {
            for (int i = 0; i < rows.GetSize(); ++i)
            {
                const int r1 = b1.FindRow(rows[i]), r2 = b2.FindRow(rows[i]);
                if (r1 < 0 || r2 < 0)
                {
                    MissingRowLine(table, rows[i], r1 >= 0, r2 >= 0);
                    continue;
                }
                if (!textOnly)
                    continue;
                const CString text1 = b1.RowText(r1), text2 = b2.RowText(r2);
                if (text1 != text2)
                {
                    DifferenceHeading(table);
                    m_out << Printf("%-8s  %-8s  %14s  %14s\n", C(rows[i]), "TEXT", C(text1), C(text2));
                }
            }
            return;
        }
        // Each row of either model paired once, not once per column.
        std::vector<std::pair<int, int>> pairedRows(static_cast<std::size_t>(rows.GetSize()));
        for (int k = 0; k < rows.GetSize(); ++k)
            pairedRows[static_cast<std::size_t>(k)] = {b1.FindRow(rows[k]), b2.FindRow(rows[k])};
        for (int i = 0; i < columns.GetSize(); ++i)
        {
            const int c1 = b1.FindColumn(columns[i]), c2 = b2.FindColumn(columns[i]);
            if (c1 < 0 || c2 < 0)
            {
                DifferenceHeading(table);
                m_out << Printf("          %-8s  %14s  %14s\n", C(columns[i]), c1 < 0 ? C(Text(418)) : "",
                                c2 < 0 ? C(Text(418)) : "");
                continue;
            }
            for (int k = 0; k < rows.GetSize(); ++k)
            {
                const auto [r1, r2] = pairedRows[static_cast<std::size_t>(k)];
                if (r1 < 0 || r2 < 0)
                {
                    MissingRowLine(table, rows[k], r1 >= 0, r2 >= 0);
                    continue;
                }
                const float v1 = b1.Cell(r1, c1), v2 = b2.Cell(r2, c2);
                if (!RelativeFloatValuesDiffer(v1, v2, m_tolerance))
                    continue;
                DifferenceHeading(table);
                m_out << Printf("%-8s  %-8s  %14s  %14s\n", C(rows[k]), C(columns[i]), C(CellText(v1)),
                                C(CellText(v2)));
            }
        }
    }

    // A table whose matrix read the case checks can use: one worksheet
    // source, names of the matrix width, no extended tags.
    bool KeepsForBoundChecks(const CQuorModelFile& model, const CString& table, int width) const
    {
        if (!IsBoundCheckedTable(table) || width != 8 || UsesExtendedTags(model) ||
            (m_app.m_model != nullptr && UsesExtendedTags(*m_app.m_model)) || TableComesFromDatabase(model, table))
            return false;
        CStringArray paths, sheets;
        model.GetTableSources(table, paths, sheets);
        return paths.GetSize() == 1;
    }

    static void KeepForBoundChecks(std::map<std::string, CKeptBoundTable>& kept, const CString& table,
                                   const CMatrixBuffers& b)
    {
        CKeptBoundTable& entry = kept[table.str()];
        if (!entry.Take(b))
            kept.erase(table.str());
    }

    CString CellText(float value) const
    {
        if (static_cast<double>(value) == kNoValue || value == static_cast<float>(kNoValue))
            return CString();
        return m_sections.NumberText(value);
    }

    void MatrixReadProblem(const CString& table, int result, const CString& modelName)
    {
        if (result == TABLE_OK)
            return;
        m_sections.WriteTableHeading(table, m_tableHeading);
        if (result == TABLE_NOT_FOUND)
            m_out << Text(415).str() << modelName.str() << "\n\n";
        else if (result == TABLE_DUPLICATE_ROW)
            m_out << Text(416).str() << modelName.str() << " - " << table.str() << " " << Text(973).str() << "\n\n";
        else
            m_out << Text(416).str() << modelName.str() << "\n\n";
    }

    void DifferenceHeading(const CString& table)
    {
        m_sections.WriteTableHeading(table, m_tableHeading);
        if (!m_differenceHeading)
            m_out << Text(417).str();
        m_differenceHeading = true;
    }

    // A row missing from one model, reported once per table.
    void MissingRowLine(const CString& table, const CString& row, bool in1, bool in2)
    {
        DifferenceHeading(table);
        if (!m_reportedRows.insert(row.str()).second)
            return;
        m_out << Printf("%-8s            %14s  %14s\n", C(row), in1 ? "" : C(Text(418)), in2 ? "" : C(Text(418)));
    }

    // ---- Keyed tables ----

    struct CKeyColumn
    {
        bool data = true; // a data column, else one of the table's key columns
        int index = -1;
        bool numeric = false;
    };

    // The key column of that name, among the data columns first.
    static CKeyColumn FindKeyColumn(const CKeyedTable& table, const CString& name)
    {
        CKeyColumn key;
        key.index = table.FindColumn(name);
        if (key.index >= 0)
        {
            key.numeric = table.Column(key.index, false).IsNumericType() != FALSE;
            return key;
        }
        key.data = false;
        key.index = table.FindKeyColumn(name);
        if (key.index >= 0)
            key.numeric = table.Column(key.index, true).IsNumericType() != FALSE;
        return key;
    }

    static bool IsNullAt(const CKeyedTable& table, const CKeyColumn& key, int row)
    {
        return table.IsNull(row, key.index, !key.data);
    }
    static double NumberAt(const CKeyedTable& table, const CKeyColumn& key, int row)
    {
        if (IsNullAt(table, key, row))
            return kNoValue;
        return table.Double(row, key.index, !key.data);
    }
    static CString TextAt(const CKeyedTable& table, const CKeyColumn& key, int row)
    {
        if (IsNullAt(table, key, row))
            return CString();
        return table.Text(row, key.index, !key.data);
    }

    // One keyed table's key values, taken from its cells once per comparison:
    // the text of each text key (formatted once, kept in one buffer) and the
    // kind of each key (a key the table lacks is a number that matches any
    // row of the other table). A key whose every cell is a valid date, time
    // or time stamp of one kind can be taken as the parts its text shows
    // (year, month, day for a date), so that no row's text is made: two such
    // cells of one kind have equal texts exactly when those parts are equal.
    class CKeyedSide
    {
    public:
        CKeyedSide(const CKeyedTable& table, const std::vector<CString>& keys) : table(table)
        {
            for (const CString& name : keys)
                columns.push_back(FindKeyColumn(table, name));
            m_keys.resize(keys.size());
        }

        bool IsText(std::size_t k) const { return columns[k].index >= 0 && !columns[k].numeric; }

        // The kind (IOSQL_DATE, IOSQL_TIME or IOSQL_TIMESTAMP) shared by every
        // cell of key k that is not null, each a valid value; 0 otherwise.
        // The parts are kept for TakeTexts(k, true).
        int DateKind(std::size_t k)
        {
            CKey& key = m_keys[k];
            if (key.dateKind >= 0)
                return key.dateKind;
            key.dateKind = 0;
            const CKeyColumn& column = columns[k];
            if (column.index < 0)
                return 0;
            const int count = table.GetRowCount();
            int kind = 0;
            std::vector<int> parts;
            parts.reserve(static_cast<std::size_t>(count) * 6);
            COleDateTime value;
            // The parts of the values last met, by their day counts: a key
            // column repeats its dates and times over many rows.
            struct CRecent
            {
                std::uint64_t bits = 0;
                bool used = false;
                int parts[6] = {};
            };
            std::vector<CRecent> recent(256);
            for (int r = 0; r < count; ++r)
            {
                if (IsNullAt(table, column, r))
                    continue;
                const int type = table.SqlType(r, column.index, !column.data);
                if ((type != IOSQL_DATE && type != IOSQL_TIME && type != IOSQL_TIMESTAMP) ||
                    (kind != 0 && type != kind))
                    return 0;
                kind = type;
                value = table.DateTime(r, column.index, !column.data);
                int y = -1, mo = -1, d = -1, h = -1, mi = -1, sec = -1;
                if (value.GetStatus() == COleDateTime::valid)
                {
                    const double serial = static_cast<DATE>(value);
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &serial, sizeof bits);
                    CRecent& slot = recent[(bits * 0x9E3779B97F4A7C15u) >> 56];
                    if (!slot.used || slot.bits != bits)
                    {
                        GetIoDateTimeParts(value, slot.parts[0], slot.parts[1], slot.parts[2], slot.parts[3],
                                           slot.parts[4], slot.parts[5]);
                        slot.bits = bits;
                        slot.used = true;
                    }
                    y = slot.parts[0], mo = slot.parts[1], d = slot.parts[2];
                    h = slot.parts[3], mi = slot.parts[4], sec = slot.parts[5];
                }
                if (y < 0)
                    return 0; // not a valid value: its text is what the rows are matched on
                if (kind != IOSQL_TIME)
                {
                    parts.push_back(y);
                    parts.push_back(mo);
                    parts.push_back(d);
                }
                if (kind != IOSQL_DATE)
                {
                    parts.push_back(h);
                    parts.push_back(mi);
                    parts.push_back(sec);
                }
            }
            key.dateKind = kind;
            key.parts = std::move(parts);
            return kind;
        }

        // Takes key k of every row (once): its texts, or with `dateParts` the
        // parts DateKind(k) found.
        void TakeTexts(std::size_t k, bool dateParts = false)
        {
            CKey& key = m_keys[k];
            if (columns[k].index < 0 || (key.taken && key.dateParts == dateParts))
                return;
            key.taken = true;
            key.dateParts = dateParts;
            key.starts.clear();
            key.ends.clear();
            const CKeyColumn& column = columns[k];
            const int count = table.GetRowCount();
            key.starts.reserve(static_cast<std::size_t>(count));
            key.ends.reserve(static_cast<std::size_t>(count));
            const std::size_t width = (key.dateKind == IOSQL_TIMESTAMP ? 6 : 3) * sizeof(int);
            std::size_t part = 0;
            CString formatted;
            for (int r = 0; r < count; ++r)
            {
                key.starts.push_back(m_texts.size());
                if (!IsNullAt(table, column, r))
                {
                    const int type = table.SqlType(r, column.index, !column.data);
                    if (dateParts)
                    {
                        m_texts.append(reinterpret_cast<const char*>(key.parts.data() + part), width);
                        part += width / sizeof(int);
                    }
                    else if (type == IOSQL_CHAR) // a text cell's own characters, nothing formatted
                        m_texts += table.String(r, column.index, !column.data);
                    else
                    {
                        formatted = TextAt(table, column, r);
                        m_texts += formatted.str();
                    }
                }
                key.ends.push_back(m_texts.size());
            }
        }

        // Key k of row r as taken: its text, or its date parts.
        std::string_view Text(std::size_t k, int r) const
        {
            const CKey& key = m_keys[k];
            const std::size_t begin = key.starts[static_cast<std::size_t>(r)];
            return std::string_view(m_texts).substr(begin, key.ends[static_cast<std::size_t>(r)] - begin);
        }
        // The text of key k of row r, as a report shows it.
        CString ShownText(std::size_t k, int r)
        {
            if (m_keys[k].taken && m_keys[k].dateParts)
                return TextAt(table, columns[k], r);
            TakeTexts(k);
            return CString(std::string(Text(k, r)).c_str());
        }
        double Number(std::size_t k, int r) const { return NumberAt(table, columns[k], r); }

        const CKeyedTable& table;
        std::vector<CKeyColumn> columns;

    private:
        struct CKey
        {
            bool taken = false, dateParts = false;
            int dateKind = -1; // not looked at yet
            std::vector<int> parts;
            std::vector<std::size_t> starts, ends;
        };
        std::string m_texts;
        std::vector<CKey> m_keys;
    };

    // The rows of one table by a hash of their text keys, so that a row of
    // the other table finds its first match among the rows of equal hash, not
    // by a scan of the whole table. The kinds of the keys are the probing
    // table's: its text keys match exact texts, its numeric keys match within
    // the relative tolerance; keys the indexed table lacks match any row.
    class CKeyedRowIndex
    {
    public:
        CKeyedRowIndex(CKeyedSide& indexed, CKeyedSide& probing, double tolerance)
            : m_indexed(indexed), m_probing(probing), m_tolerance(tolerance)
        {
            for (std::size_t k = 0; k < indexed.columns.size(); ++k)
                if (indexed.columns[k].index >= 0 && probing.IsText(k))
                {
                    m_textKeys.push_back(k);
                    const int kind = indexed.DateKind(k);
                    const bool dateParts = kind != 0 && probing.DateKind(k) == kind;
                    indexed.TakeTexts(k, dateParts);
                    probing.TakeTexts(k, dateParts);
                }
            // Each bucket chains its rows in row order (the last row chained
            // first), so a probe meets the rows of its hash in row order.
            const int count = indexed.table.GetRowCount();
            std::size_t buckets = 16;
            while (buckets < 2 * static_cast<std::size_t>(count))
                buckets *= 2;
            m_mask = buckets - 1;
            m_heads.assign(buckets, -1);
            m_next.resize(static_cast<std::size_t>(count));
            m_hashes.resize(static_cast<std::size_t>(count));
            for (int r = count - 1; r >= 0; --r)
            {
                const std::size_t hash = Hash(indexed, r);
                int& head = m_heads[hash & m_mask];
                m_hashes[static_cast<std::size_t>(r)] = hash;
                m_next[static_cast<std::size_t>(r)] = head;
                head = r;
            }
        }

        // The first row of the indexed table whose keys all match those of
        // the probing table's row; -1 when none.
        int Match(int probe) const
        {
            const std::size_t hash = Hash(m_probing, probe);
            for (int r = m_heads[hash & m_mask]; r >= 0; r = m_next[static_cast<std::size_t>(r)])
                if (m_hashes[static_cast<std::size_t>(r)] == hash && RowMatches(probe, r))
                    return r;
            return -1;
        }

    private:
        std::size_t Hash(const CKeyedSide& side, int r) const
        {
            std::size_t hash = 0;
            for (std::size_t k : m_textKeys)
                hash = hash * 1000003u ^ CFieldHash {}(side.Text(k, r));
            return hash;
        }

        bool RowMatches(int probe, int r) const
        {
            for (std::size_t k = 0; k < m_indexed.columns.size(); ++k)
            {
                if (m_indexed.columns[k].index < 0)
                    continue;
                if (m_probing.IsText(k))
                {
                    if (m_indexed.Text(k, r) != m_probing.Text(k, probe))
                        return false;
                }
                else if (RelativeValuesDiffer(m_indexed.Number(k, r), m_probing.Number(k, probe), m_tolerance))
                    return false;
            }
            return true;
        }

        const CKeyedSide& m_indexed;
        const CKeyedSide& m_probing;
        const double m_tolerance;
        std::vector<std::size_t> m_textKeys;
        std::size_t m_mask = 0;
        std::vector<int> m_heads, m_next;  // the first row of each bucket, the next row of each row
        std::vector<std::size_t> m_hashes; // each row's hash
    };

    // The key text of a row for the report, made only for rows it names.
    CString KeyText(CKeyedSide& side, int r, const std::vector<CString>& keys) const
    {
        CString text;
        for (std::size_t k = 0; k < keys.size(); ++k)
        {
            if (k > 0)
                text += ", ";
            text += keys[k] + ": ";
            if (side.IsText(k))
                text += side.ShownText(k, r);
            else
                text += m_sections.NumberText(side.columns[k].index < 0 ? kNoValue : side.Number(k, r));
        }
        return text;
    }

    // A data column both tables have, paired once per table.
    struct CPairedColumn
    {
        CString name;
        int c1 = -1, c2 = -1;
        bool text = false, numeric = false;
    };

    void CompareKeyedTable(const CString& table)
    {
        bool skipped = false;
        const std::vector<CString> keys = KeyColumnsOfComparedTable(table, skipped);
        if (skipped)
            return;
        SetStatusBarTextFormatted(257, table);
        m_tableHeading = false;
        const CString firstKey = keys.empty() ? CString() : keys.front();
        const std::unique_ptr<CKeyedTable> read1 = ReadKeyedTable(table, m_model1, firstKey, m_ahead1->Take(table));
        const std::unique_ptr<CKeyedTable> read2 = ReadKeyedTable(table, m_model2, firstKey, m_ahead2->Take(table));
        const CKeyedTable& t1 = *read1;
        const CKeyedTable& t2 = *read2;
        const int s1 = t1.GetReadStatus(), s2 = t2.GetReadStatus();
        if (s1 == 1 && s2 == 1)
            return;
        KeyedReadProblem(table, s1, m_name1);
        KeyedReadProblem(table, s2, m_name2);
        if (s1 != 0 || s2 != 0)
            return;

        bool columnLines = false;
        std::vector<CPairedColumn> paired;
        for (int c = 0; c < t1.GetColumnCount(); ++c)
        {
            const CString name = t1.Column(c, false).columnName;
            const int c2 = t2.FindColumn(name);
            if (c2 < 0)
            {
                KeyedColumnLine(table, name, "", C(Text(418)));
                columnLines = true;
                continue;
            }
            const CColumn& type = t1.Column(c, false);
            paired.push_back({name, c, c2, type.IsTextType() != FALSE, type.IsNumericType() != FALSE});
        }
        for (int c = 0; c < t2.GetColumnCount(); ++c)
            if (t1.FindColumn(t2.Column(c, false).columnName) < 0)
            {
                KeyedColumnLine(table, t2.Column(c, false).columnName, C(Text(418)), "");
                columnLines = true;
            }
        if (columnLines)
            return;

        CKeyedSide side1(t1, keys), side2(t2, keys);
        if (t1.GetRowCount() > 0)
        {
            const CKeyedRowIndex index2(side2, side1, m_tolerance);
            for (int r = 0; r < t1.GetRowCount(); ++r)
            {
                const int match = index2.Match(r);
                if (match < 0)
                {
                    m_sections.WriteTableHeading(table, m_tableHeading);
                    m_out << Text(413).str() << " " << MissingKeyText(KeyText(side1, r, keys)).str() << "\n";
                    continue;
                }
                CompareKeyedRow(table, paired, side1, r, t2, match, keys);
            }
        }
        if (t2.GetRowCount() > 0)
        {
            const CKeyedRowIndex index1(side1, side2, m_tolerance);
            for (int r = 0; r < t2.GetRowCount(); ++r)
            {
                if (index1.Match(r) >= 0)
                    continue;
                m_sections.WriteTableHeading(table, m_tableHeading);
                m_out << Text(414).str() << " " << MissingKeyText(KeyText(side2, r, keys)).str() << "\n";
            }
        }
    }

    // Whether two text cells read the same; cells of one kind are compared by
    // what they hold, and only cells of different kinds are formatted.
    static bool SameText(const CKeyedTable& t1, int r1, int c1, const CKeyedTable& t2, int r2, int c2)
    {
        const bool null1 = t1.IsNull(r1, c1), null2 = t2.IsNull(r2, c2);
        const int type1 = null1 ? -1 : t1.SqlType(r1, c1), type2 = null2 ? -1 : t2.SqlType(r2, c2);
        if (null1 && null2)
            return true;
        if (type1 == type2 && type1 == IOSQL_CHAR)
            return std::strcmp(t1.String(r1, c1), t2.String(r2, c2)) == 0;
        if (type1 == type2 && (type1 == IOSQL_DATE || type1 == IOSQL_TIME || type1 == IOSQL_TIMESTAMP))
        {
            const COleDateTime d1 = t1.DateTime(r1, c1), d2 = t2.DateTime(r2, c2);
            if (d1.GetStatus() == d2.GetStatus() && static_cast<DATE>(d1) == static_cast<DATE>(d2))
                return true;
        }
        CString text1, text2;
        if (!null1)
            text1 = t1.Text(r1, c1);
        if (!null2)
            text2 = t2.Text(r2, c2);
        return text1 == text2;
    }

    void CompareKeyedRow(const CString& table, const std::vector<CPairedColumn>& paired, CKeyedSide& side1, int r1,
                         const CKeyedTable& t2, int r2, const std::vector<CString>& keys)
    {
        const CKeyedTable& t1 = side1.table;
        CString keyText;
        const auto keyTextOnce = [&]() -> const CString&
        {
            if (keyText.IsEmpty())
                keyText = KeyText(side1, r1, keys);
            return keyText;
        };
        for (const CPairedColumn& column : paired)
        {
            const int c1 = column.c1, c2 = column.c2;
            if (column.text)
            {
                if (SameText(t1, r1, c1, t2, r2, c2))
                    continue;
                CString text1, text2;
                if (!t1.IsNull(r1, c1))
                    text1 = t1.Text(r1, c1);
                if (!t2.IsNull(r2, c2))
                    text2 = t2.Text(r2, c2);
                const CString missing = "<" + Text(418) + ">";
                m_sections.WriteTableHeading(table, m_tableHeading);
                m_out << Printf("[%s: %s] [%s: %s] %s %s  %s %s\n", C(Text(132)), C(keyTextOnce()), C(Text(133)),
                                C(column.name), C(Text(413)), C(text1.IsEmpty() ? missing : text1), C(Text(414)),
                                C(text2.IsEmpty() ? missing : text2));
            }
            else if (column.numeric)
            {
                const double v1 = t1.IsNull(r1, c1) ? kNoValue : t1.Double(r1, c1);
                const double v2 = t2.IsNull(r2, c2) ? kNoValue : t2.Double(r2, c2);
                if (!RelativeValuesDiffer(v1, v2, m_tolerance))
                    continue;
                const auto shown = [this](double v) { return v == kNoValue ? Text(418) : m_sections.NumberText(v); };
                m_sections.WriteTableHeading(table, m_tableHeading);
                m_out << Printf("[%s: %s] [%s: %s] %s %14s  %s %14s\n", C(Text(132)), C(keyTextOnce()), C(Text(133)),
                                C(column.name), C(Text(413)), C(shown(v1)), C(Text(414)), C(shown(v2)));
            }
        }
    }
    void KeyedReadProblem(const CString& table, int status, const CString& modelName)
    {
        if (status == 0)
            return;
        m_sections.WriteTableHeading(table, m_tableHeading);
        m_out << (status == 1 ? Text(415) : Text(416)).str() << modelName.str() << "\n\n";
    }

    void KeyedColumnLine(const CString& table, const CString& column, const char* value1, const char* value2)
    {
        m_sections.WriteTableHeading(table, m_tableHeading);
        m_out << Printf("          %-8s  %14s  %14s\n", C(column), value1, value2);
    }

    // ---- Cases ----

    // The model's cases as its CASE tables define them: each assembled case
    // with the tables, values, texts and period its own definition gives
    // (what it inherits through MODIFIES shows as the MODIFIES difference).
    static void ReadCases(CQuorModelFile& model, const std::map<std::string, CKeptBoundTable>& kept,
                          CAssembledCaseArray& assembled)
    {
        CCaseState state;
        state.m_pModel = &model;
        // The case checks run on the tables the matrix pass read.
        state.m_checkBoundsOnTableRead = [&kept](const CString& table, CRawCaseArray& cases)
        {
            const auto it = kept.find(table.str());
            if (it == kept.end())
                return FALSE;
            CheckCaseBoundChangesOn(it->second, table, cases);
            return TRUE;
        };
        if (!ReadRawCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases) ||
            !AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, assembled))
            return;
        for (int i = 0; i < assembled.GetSize(); ++i)
        {
            CAssembledCase& c = *assembled[i];
            const CRawCase* raw = FindRawCase(state.m_arrRawCases, c.m_nCase, c.m_strModel);
            if (raw == nullptr)
                continue;
            if (raw->HasPeriod())
                c.m_chPeriod = raw->m_chPeriod;
            for (int t = 0; t < raw->m_arrTables.GetSize(); ++t)
            {
                const CCaseTable& own = *raw->m_arrTables[t];
                auto* table = new CCaseTable(own.m_strName, own.m_nOrder);
                for (int v = 0; v < own.m_arrValues.GetSize(); ++v)
                    table->m_arrValues.Add(new CCaseValue(*own.m_arrValues[v]));
                for (int x = 0; x < own.m_arrTexts.GetSize(); ++x)
                    table->m_arrTexts.Add(new CCaseText(*own.m_arrTexts[x]));
                c.m_arrTables.Add(table);
            }
        }
    }

    CQUOR32App& m_app;
    CQuorModelFile& m_model1;
    CQuorModelFile& m_model2;
    CString m_name1, m_name2;
    double m_tolerance;
    bool m_scientific;
    std::ostringstream m_out;
    CModelComparisonSections m_sections;
    std::map<std::string, CKeptBoundTable> m_kept1, m_kept2; // the matrix pass's reads for the case checks
    CKeyedWorkbooksAhead* m_ahead1 = nullptr;                // the keyed tables' workbooks opened ahead, during the run
    CKeyedWorkbooksAhead* m_ahead2 = nullptr;
    bool m_tableHeading = false;
    bool m_differenceHeading = false;
    std::unordered_set<std::string> m_reportedRows;
};

} // namespace

void InstallModelComparisonRunStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       InstallModelComparisonStrings();
                       AddStringTableEntries(kRunStrings, std::size(kRunStrings));
                   });
}

BOOL IsMatrixCompareTable(const CString& tableName)
{
    for (const char* name : {"CASE", "EXPERT", "HOLIDAYS", "ZBL_Products", "ZBL_Tanks", "ZBL_Components",
                             "ZBL_Qualities", "ZBL_Product_Specs", "RECEIVE", "SERVERS", "SEQUENCE", "SHIP", "SXSKDLNK",
                             "SXSKDSRE", "SKDSLICE", "TNK2TNK", "TRNSTIME"})
        if (tableName == name)
            return FALSE;
    return TRUE;
}

std::vector<CString> KeyColumnsOfComparedTable(const CString& tableName, bool& skipped)
{
    skipped = false;
    for (const char* name :
         {"ZBL_Products", "ZBL_Tanks", "ZBL_Components", "ZBL_Config", "ZBL_Qualities", "ZBL_Product_Specs", "SERVERS"})
        if (tableName == name)
        {
            skipped = true;
            return {};
        }
    if (tableName == "HOLIDAYS")
        return {"Date"};
    if (tableName == "RECEIVE" || tableName == "SHIP")
        return {"Date", "Time", "Code"};
    if (tableName == "SEQUENCE")
        return {"TimeSlice"};
    if (tableName == "SXSKDLNK" || tableName == "SKDSLICE")
        return {"Code", "Mode"};
    if (tableName == "SXSKDSRE")
        return {"QuorCode", "HalvikCode", "Mode"};
    if (tableName == "TNK2TNK")
        return {"Line", "TankFrom", "TankTo"};
    if (tableName == "TRNSTIME")
        return {"Unit", "FromMode", "ToMode"};
    if (tableName == "EXPERT")
        return {"IfTable", "Row", "Column", "Relation", "Value", "SetTable", "SetRow", "SetColumn"};
    return {};
}

BOOL CQUOR32App::CompareModels(const CString& model1Name, const CString& model2Name, const CString& reportFileName,
                               const CStringArray& tableNames, double tolerance)
{
    InstallModelComparisonRunStrings();
    if (m_pCompareModel1 == nullptr || m_pCompareModel2 == nullptr)
        return FALSE;
    CComparisonRun run(*this, model1Name, model2Name, tolerance);
    const std::string report = run.Run(tableNames);
    // The report replaces the old one whole, or not at all.
    const CString path = GetModelFilePath(reportFileName);
    std::string error;
    if (!WriteOutputFileAtomically(PathToUtf8(path), report, error))
    {
        ShowWarning("The model comparison report " + path + " could not be written: " + CString(error.c_str()) +
                    ". The previous report is kept.");
        return FALSE;
    }
    return TRUE;
}

void SplitComparedModelPath(const CString& path, CString& folder, CString& modelName, CString& homeDirectory)
{
    CString p = path;
    p.Trim();
    while (p.GetLength() > 1 && (p.Right(1) == "/" || p.Right(1) == "\\"))
        p = p.Left(p.GetLength() - 1);
    if (IsDirectoryPath(p))
        folder = p;
    else
    {
        folder = p;
        const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
        folder = slash >= 0 ? folder.Left(slash) : CString();
    }
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    modelName = slash >= 0 ? folder.Mid(slash + 1) : folder;
    homeDirectory = slash >= 0 ? folder.Left(slash) : CString();
}

BOOL RunModelComparison(const CModelComparisonRequest& request)
{
    InstallModelComparisonRunStrings();
    CQUOR32App& app = theApp;
    auto model1 = std::make_unique<CQuorModelFile>();
    auto model2 = std::make_unique<CQuorModelFile>();
    CQuorModelFile* models[] = {model1.get(), model2.get()};
    const CString paths[] = {request.model1Path, request.model2Path};
    CString names[2];
    for (int i = 0; i < 2; ++i)
    {
        CString folder, home;
        SplitComparedModelPath(paths[i], folder, names[i], home);
        if (!models[i]->Load(names[i], home, app.GetTableLibraryExtension(), FALSE, TRUE))
        {
            ShowWarning("The model " + paths[i] + " could not be loaded: " + models[i]->GetLastError());
            return FALSE;
        }
    }
    // The table list: model 1's tables, then those only model 2 has.
    CStringArray tables, tables2;
    model1->GetTableNames(tables);
    model2->GetTableNames(tables2);
    for (int i = 0; i < tables2.GetSize(); ++i)
        AddOnce(tables, tables2[i]);

    app.m_nCompareModelSelector = -1;
    app.m_pCompareModel1 = model1.get();
    app.m_pCompareModel2 = model2.get();
    app.m_nCompareScientificNotation = request.scientific ? 1 : 0;
    const BOOL written = app.CompareModels(names[0], names[1], request.reportFileName, tables, request.tolerance);
    app.m_pCompareModel1 = nullptr;
    app.m_pCompareModel2 = nullptr;
    app.m_nCompareModelSelector = -1;
    SetStatusBarTextFromResource(57345);
    return written;
}
