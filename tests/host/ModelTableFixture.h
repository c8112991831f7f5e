// A small model made at test time for the table request tests: a model file
// object in a temporary folder whose tables have .xlsx sources written with
// the program's own workbook editor, a run log that keeps its lines, the
// current case, and buffers with guard bytes around every area the reader
// may write.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "host/ModelTableReader.h"
#include "formats/engine/TableRequest.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tablefixture
{

// Rows of cells: "" is an empty cell, "=..." a formula, a text that reads
// wholly as a number a number, anything else a text.
using Sheet = std::vector<std::vector<std::string>>;
using Workbook = std::vector<std::pair<CString, Sheet>>;

// A longer text is cut as well as a shorter one filled: Padded("ANS", 8) is ANS and five blanks,
// Padded("LONGKEY1XY", 8) is LONGKEY1. The width must not be negative, since the cast would turn
// it into a huge size.
inline std::string Padded(const char* text, int width)
{
    std::string s(text);
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

// The caller's side of a request, with 16 guard bytes after every buffer.
struct Buffers
{
    // Counted in elements of each buffer, so the guard after the values is 16 floats, not 16
    // bytes.
    static constexpr int kGuard = 16;
    int maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth;
    std::vector<char> rowKeys, columnKeys, texts;
    std::vector<float> values;
    // The reader fills these through the pointers Read hands it; -1 shows that no read has set
    // them yet.
    int rows = -1, columns = -1, textColumns = -1;
    char error1[8 + kGuard];
    char error2[8 + kGuard];

    // The defaults hold a full table, 20 rows by 10 columns making 200 values, and the row keys
    // take 20 * 8 + 16 = 176 bytes. Capacities must not be negative, because they size the vectors
    // here; a test of negative ones has to call the reader directly.
    explicit Buffers(int maxRows_ = 20, int maxColumns_ = 10, int valueCapacity_ = 200, int rowKeyWidth_ = 8,
                     int columnKeyWidth_ = 8, int textWidth_ = 24)
        : maxRows(maxRows_), maxColumns(maxColumns_), valueCapacity(valueCapacity_), rowKeyWidth(rowKeyWidth_),
          columnKeyWidth(columnKeyWidth_), textWidth(textWidth_),
          rowKeys(static_cast<std::size_t>(maxRows_ * rowKeyWidth_ + kGuard), '?'),
          columnKeys(static_cast<std::size_t>(maxColumns_ * columnKeyWidth_ + kGuard), '?'),
          texts(static_cast<std::size_t>(maxRows_ * textWidth_ + kGuard), '?'),
          values(static_cast<std::size_t>(valueCapacity_ + kGuard), -1.0f)
    {
        // The whole array is marked first and its first 8 bytes blanked afterwards, so the 16
        // marks behind them stay for GuardsIntact.
        std::fill(std::begin(error1), std::end(error1), '?');
        std::fill(std::begin(error2), std::end(error2), '?');
        std::fill(error1, error1 + 8, ' ');
        std::fill(error2, error2 + 8, ' ');
    }

    char* RowKeys() { return rowKeys.data(); }
    char* ColumnKeys() { return columnKeys.data(); }
    char* Texts() { return texts.data(); }
    float* Values() { return values.data(); }

    // The buffers as one table request.
    EngineTableRequest Request()
    {
        // The request holds pointers into this object, so it can be used only while the object
        // lives and its vectors keep their storage.
        return MakeTableRequest(maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth, &rows,
                                &columns, &textColumns, RowKeys(), ColumnKeys(), Texts(), Values(), error1, error2);
    }

    // Only the error fields are reset before a read. Counts, keys, texts and values keep what an
    // earlier read left, so a test that needs fresh marks must make new Buffers.
    int Read(const CString& table, const char* model = "")
    {
        // The reader gets names as blank-filled fields of fixed width; both strings live until the
        // call has returned.
        std::string name = Padded(table.GetString(), 8);
        std::string modelField = Padded(model, kModelNameWidth);
        std::fill(error1, error1 + 8, ' ');
        std::fill(error2, error2 + 8, ' ');
        return ReadModelTable(name.c_str(), modelField.c_str(), maxRows, maxColumns, valueCapacity, rowKeyWidth,
                              columnKeyWidth, textWidth, &rows, &columns, &textColumns, RowKeys(), ColumnKeys(),
                              Texts(), Values(), error1, error2, 1);
    }

    // The key comes back at its full width with its blanks, so it is compared with Padded("ANS",
    // 8) and not with "ANS". No NUL is looked for, as an entry may fill its width.
    std::string RowKey(int r) const
    {
        return std::string(rowKeys.data() + r * rowKeyWidth, static_cast<std::size_t>(rowKeyWidth));
    }
    std::string ColumnKey(int c) const
    {
        return std::string(columnKeys.data() + c * columnKeyWidth, static_cast<std::size_t>(columnKeyWidth));
    }
    std::string Text(int r) const
    {
        return std::string(texts.data() + r * textWidth, static_cast<std::size_t>(textWidth));
    }
    // Rows lie one after another at the delivered column count, not at maxColumns: with 3 columns
    // Value(1, 0) is values[3]. It needs a read that has set columns.
    float Value(int r, int c) const { return values[static_cast<std::size_t>(r * columns + c)]; }
    // Just the 8 bytes of the field, without the guard marks behind them.
    std::string ErrorKey() const { return std::string(error1, 8); }
    std::string ErrorColumn() const { return std::string(error2, 8); }

    // Tells whether everything from an index to the end still holds the mark; from 0 it covers the
    // whole buffer, and an index at or past the end gives true.
    static bool Tail(const std::vector<char>& v, std::size_t from, char mark)
    {
        for (std::size_t i = from; i < v.size(); ++i)
            if (v[i] != mark)
                return false;
        return true;
    }
    // Nothing was written past the capacities.
    bool GuardsIntact() const
    {
        // Comparing floats exactly is right here, because -1 is stored as it is and not
        // calculated.
        for (int i = 0; i < kGuard; ++i)
            if (values[static_cast<std::size_t>(valueCapacity + i)] != -1.0f || error1[8 + i] != '?' ||
                error2[8 + i] != '?')
                return false;
        // The check starts at the first byte after the capacity, for 20 row keys of width 8 at
        // byte 160. What lies before it may have been written.
        return Tail(rowKeys, static_cast<std::size_t>(maxRows * rowKeyWidth), '?') &&
               Tail(columnKeys, static_cast<std::size_t>(maxColumns * columnKeyWidth), '?') &&
               Tail(texts, static_cast<std::size_t>(maxRows * textWidth), '?');
    }
    // Nothing was written at all.
    bool Untouched() const
    {
        // The out-cells and the error fields are not looked at, so a test that cares about them
        // checks them itself.
        for (float v : values)
            if (v != -1.0f)
                return false;
        return Tail(rowKeys, 0, '?') && Tail(columnKeys, 0, '?') && Tail(texts, 0, '?');
    }
};

// A run log that keeps its lines.
class KeptRunLog : public IRunLog
{
public:
    // The log borrows the vector, which must live as long as the log is installed in the services.
    explicit KeptRunLog(std::vector<std::string>* lines) : m_lines(lines) {}
    BOOL Open(const CString&, int) override { return TRUE; }
    void Close() override {}
    // Reported as open from the start, so code that asks before it writes still gets its lines
    // kept.
    BOOL IsOpen() const override { return TRUE; }
    CString GetPath() const override { return CString(); }
    void AppendLine(const CString& text, int) override { m_lines->push_back(text.str()); }

private:
    std::vector<std::string>* m_lines;
};

// GoogleTest makes a new object of this class for each test, so the folder, the log and the model
// start fresh every time.
class ModelTableFixture : public ::testing::Test
{
protected:
    // The log is installed before the model is created, so lines written from then on land in
    // m_log.
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<KeptRunLog>(&m_log));
        InstallWorksheetTableReaders();
        CQuorModelFile& model = CreateApplicationModel(theApp);
        // Tests name this model in requests and give cases the same name, so a change here has to
        // be followed there.
        model.m_strModelName = "TBLMODEL";
        model.SetModelDirectory(m_dir.string().c_str());
    }
    // Runs before the members are destroyed, so the temporary folder is still there while the
    // cached workbooks are let go.
    void TearDown() override
    {
        ReleaseWksFileCache(TRUE);
        // The current-case pointer is cleared before the array deletes its cases, so it does not
        // point at a deleted one.
        ClearCurrentCase();
        CCaseState& state = GetCaseState(theApp);
        state.m_arrAssembledCases.DeleteAll();
        theApp.m_model.reset();
        GetCaseState(theApp);
    }

    // Valid between SetUp and TearDown, which creates and then resets the model.
    CQuorModelFile& Model() { return *theApp.m_model; }

    CString Path(const CString& file) const { return CString((m_dir / file.GetString()).string().c_str()); }

    // Binary mode keeps the bytes as given, which a copied workbook needs; a file of the same name
    // is replaced.
    void WriteFile(const CString& file, const std::string& bytes)
    {
        std::ofstream out((m_dir / file.GetString()).string(), std::ios::binary);
        out << bytes;
    }

    // Needs at least one sheet. A failed ASSERT here leaves only this helper, so the calling test
    // runs on with the failure recorded.
    void WriteWorkbook(const CString& file, const Workbook& sheets)
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew(sheets.front().first));
        for (std::size_t s = 0; s < sheets.size(); ++s)
        {
            // CreateNew has already made the first sheet, at index 0; only the later ones are
            // added.
            const int index = s == 0 ? 0 : editor.AddSheet(sheets[s].first);
            ASSERT_GE(index, 0);
            const Sheet& cells = sheets[s].second;
            for (std::size_t r = 0; r < cells.size(); ++r)
                for (std::size_t c = 0; c < cells[r].size(); ++c)
                    PutCell(editor, index, static_cast<int>(r), static_cast<int>(c), cells[r][c]);
        }
        ASSERT_TRUE(editor.SaveAs(Path(file))) << editor.GetErrorMessage().GetString();
    }

    // A table of the model with its sources (file and sheet); the workbook
    // of the first source is written when sheets are given.
    void AddTable(const CString& name, const std::vector<std::pair<CString, CString>>& sources, const Workbook& sheets)
    {
        auto* table = new CQuorModelFileTable(name, 0);
        // The source text is the file with the sheet in brackets, as in tables.xlsx[BUY], or the
        // bare file name when no sheet is given.
        for (const auto& [file, sheet] : sources)
            table->AddSourceText(sheet.IsEmpty() ? file : file + "[" + sheet + "]", true, COleDateTime());
        Model().m_tables.Add(table);
        // Sorting after each addition lets a test add its tables in whatever order it likes.
        Model().SortTables();
        // Only the first source is written. A test with a second source writes that workbook
        // itself, and empty sheets leave the file missing or as the test put it there.
        if (!sheets.empty() && !sources.empty())
            WriteWorkbook(sources.front().first, sheets);
    }

    // Each call adds a new case, even for a number already used, and makes it current. Earlier
    // cases stay in the array, so references to them hold until TearDown.
    CAssembledCase& SetCurrentCase(int number)
    {
        CCaseState& state = GetCaseState(theApp);
        auto* c = new CAssembledCase(number, Model().m_strModelName);
        state.m_arrAssembledCases.Add(c);
        state.m_pCurrentCase = c;
        return *c;
    }
    void ClearCurrentCase() { GetCaseState(theApp).m_pCurrentCase = nullptr; }
    static CCaseTable& AddCaseTable(CAssembledCase& c, const CString& name)
    {
        auto* t = new CCaseTable(name);
        c.m_arrTables.Add(t);
        return *t;
    }
    static void AddCaseValue(CCaseTable& t, const CString& row, const CString& column, double value)
    {
        // The last argument is the value's position in its table, taken before the addition: 0 for
        // the first, 1 for the second.
        t.m_arrValues.Add(new CCaseValue(row, column, value, nullptr, static_cast<int>(t.m_arrValues.GetSize())));
    }
    static void AddCaseText(CCaseTable& t, const CString& row, const CString& text)
    {
        t.m_arrTexts.Add(new CCaseText(row, text, static_cast<int>(t.m_arrTexts.GetSize())));
    }

    void ClearLog() { m_log.clear(); }
    // Searches every line kept since the last ClearLog for a part of it, with upper and lower case
    // distinct. Clear the log first when a line must come from one certain read.
    bool LogHas(const char* text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempFolder m_folder{"table-request"};
    // Initialised from m_folder, so it has to be declared after it.
    const std::filesystem::path m_dir = m_folder.path();
    std::vector<std::string> m_log;
    // Declared last: gone first, while the run log's lines still exist.
    testsupport::AppStateGuard m_state;

private:
    // Turns the text form of a Sheet cell into a formula, a number or a text cell.
    static void PutCell(CXlsxEditor& editor, int sheet, int row, int column, const std::string& text)
    {
        // Nothing is written for an empty text, so the cell does not exist in the sheet rather
        // than holding an empty text.
        if (text.empty())
            return;
        if (text[0] == '=')
        {
            // The editor gets the formula without its equals sign.
            editor.SetFormula(sheet, row, column, CString(text.substr(1).c_str()));
            return;
        }
        double value = 0;
        // The number must use up the whole text: "22.5" becomes a number, while "1.5x", " 1" with
        // its leading blank and "1e400", too big for a double, become texts.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            editor.SetNumber(sheet, row, column, value);
        else
            editor.SetText(sheet, row, column, CString(text.c_str()));
    }
};

} // namespace tablefixture
