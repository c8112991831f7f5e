// A results-table writer that keeps what it is given in memory: the tables
// in the order they were opened, their columns with kinds and widths, and
// their rows as texts (numbers with "%.10g"). A table named to fail refuses
// its open, or the declaration of a named column.
#pragma once

#include "appcore/ResultTableWriter.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace schedtest
{
// Turns handle-based table calls into named in-memory rows that a test can look through
// afterwards. A handle is the 1-based position of a name in the opened list, and calls that reach
// a table go from handle to name to RecordedTable. AddNewRecord starts an empty row and the
// setters then fill the last one, so it has to come first. A value is visible as soon as it is
// set, since UpdateRecord only reports success.
struct RecordedTable
{
    std::vector<std::pair<std::string, ResultFieldKind>> columns;
    std::vector<std::map<std::string, std::string>> rows;

    // The column's values row by row ("" where a row left it unset).
    std::vector<std::string> Column(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
        {
            // Rows hold only the fields that were set, so a miss still adds an entry and the
            // result lines up with the rows: {A=1} then {} gives "1", "". An unset field and one
            // set to empty text look the same here.
            const auto it = row.find(name);
            out.push_back(it == row.end() ? std::string() : it->second);
        }
        return out;
    }
    std::vector<std::string> ColumnNames() const
    {
        std::vector<std::string> out;
        for (const auto& c : columns)
            out.push_back(c.first);
        return out;
    }
};

class CRecordingResultWriter : public IResultTableWriter
{
public:
    std::vector<std::string> opened;
    std::map<std::string, RecordedTable> tables;
    std::string failOpen;
    std::string failColumn; // "TABLE.Column"
    int closes = 0;

    static std::string Number(double v)
    {
        // Ten significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3" and 1234567.891234
        // reads "1234567.891".
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.10g", v);
        return buffer;
    }

    ResultTableHandle OpenTable(const CString& table, const CString&, int, int*) override
    {
        // A refusal comes before anything is recorded, so the opened list holds successful opens
        // only.
        if (table.GetString() == failOpen)
            return 0;
        opened.push_back(table.GetString());
        // Opening a name again discards its earlier columns and rows, and the older handle then
        // reaches the new table too.
        tables[table.GetString()] = RecordedTable{};
        // Taken after the push, so the first handle is 1 and 0 stays free to mean failure.
        return static_cast<ResultTableHandle>(opened.size());
    }
    BOOL DefineField(ResultTableHandle h, const CString& field, ResultFieldKind kind, int, BOOL) override
    {
        // Columns declared before the refused one stay recorded.
        if (Name(h) + "." + field.GetString() == failColumn)
            return FALSE;
        Table(h).columns.emplace_back(field.GetString(), kind);
        return TRUE;
    }
    BOOL EndDefineFields(ResultTableHandle h, BOOL) override { return h > 0; }
    BOOL AddNewRecord(ResultTableHandle h) override
    {
        Table(h).rows.emplace_back();
        return TRUE;
    }
    BOOL EditRecord(ResultTableHandle) override { return FALSE; }
    BOOL SetText(ResultTableHandle h, const CString& f, const CString& t) override { return Set(h, f, t.GetString()); }
    BOOL SetInteger(ResultTableHandle h, const CString& f, long v) override { return Set(h, f, std::to_string(v)); }
    BOOL SetShortInteger(ResultTableHandle h, const CString& f, int v) override { return Set(h, f, std::to_string(v)); }
    BOOL SetDouble(ResultTableHandle h, const CString& f, double v) override { return Set(h, f, Number(v)); }
    BOOL SetDateTime(ResultTableHandle h, const CString& f, double v) override { return Set(h, f, Number(v)); }
    BOOL UpdateRecord(ResultTableHandle) override { return TRUE; }
    int GetHandleField(ResultTableHandle) override { return -1; }
    void SetHandleField(ResultTableHandle, int) override {}
    void CloseDatabases() override { ++closes; }

private:
    // Handle 0 wraps to a huge index, so at() throws instead of reading outside the list.
    std::string Name(ResultTableHandle h) const { return opened.at(static_cast<size_t>(h - 1)); }
    RecordedTable& Table(ResultTableHandle h) { return tables[Name(h)]; }
    BOOL Set(ResultTableHandle h, const CString& f, std::string v)
    {
        RecordedTable& t = Table(h);
        // back() on an empty vector is undefined, so a value set before the first AddNewRecord is
        // refused.
        if (t.rows.empty())
            return FALSE;
        // A field set twice in one row keeps the later value, and its name is not checked against
        // the declared columns.
        t.rows.back()[f.GetString()] = std::move(v);
        return TRUE;
    }
};
} // namespace schedtest
