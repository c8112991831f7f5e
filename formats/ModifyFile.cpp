/*
 * Reads and writes modify records, fixed-column lines that each name a row, a column and a new
 * value, and applies them to the problem arrays of an LP driver. Parsing turns text into records
 * and stops at the first bad line. Applying runs in two passes over a ModifyTarget: one checks the
 * records without changing anything, the next stores the values and collects warnings and log
 * lines in the outcome. The negative code list, read separately, says for which rows a coefficient
 * may change sign without a log line.
 */
#include "formats/ModifyFile.h"

#include "formats/FixedFields.h"

#include <algorithm>
#include <cmath>

using namespace formats;

namespace
{

// Trims on the right only, so a name that starts a column late keeps its leading blank and
// compares as a different name.
CString FieldName(std::string_view line, std::size_t column, std::size_t width)
{
    return CString(std::string(TrimRightBlanks(LineColumns(line, column, width))));
}

// Names of the matrix are compared over their first 8 characters, trailing
// blanks not counting.
bool NamesDiffer(std::string_view problemName, const CString& recordName)
{
    auto first8 = [](std::string_view s)
    {
        // Padding to 8 makes "AB" and "AB   " equal; cutting to 8 makes "ABCDEFGH1" and
        // "ABCDEFGH2" equal, although a record's name field holds 9 characters.
        std::string t(s.substr(0, std::min<std::size_t>(8, s.size())));
        t.resize(8, ' ');
        return t;
    };
    return first8(problemName) != first8(recordName.str());
}

// The arguments go to a printf-style Format unconverted, so each must match its conversion
// exactly: a long needs %ld, and strings must be passed as char pointers.
CString Fmt(const char* format, auto... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

} // namespace

// On failure the records ahead of the bad line remain in the list, so callers must go by the
// result and not by whether the list is empty.
bool ParseModifyText(const std::string& text, const CString& displayName, std::vector<ModifyRecord>& records,
                     CString& error)
{
    records.clear();
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        // Counted over the skipped comment and blank lines too, so that messages and
        // ModifyRecord::line give the position in the file itself.
        const int lineNo = static_cast<int>(i) + 1;
        if (!line.empty() && (line[0] == '*' || line[0] == ';'))
            continue;
        if (TrimBlanks(line).empty())
            continue;
        if (line.size() > 259)
        {
            error = FileLineMessage(displayName, lineNo, "line longer than 259 characters");
            return false;
        }
        ModifyRecord r;
        r.line = lineNo;
        if (!ParseLongField(LineColumns(line, 1, 7), r.row))
        {
            error = FileLineMessage(displayName, lineNo,
                                    "row number \"" + std::string(TrimBlanks(LineColumns(line, 1, 7))) +
                                        "\" in columns 1-7 is not a whole number");
            return false;
        }
        if (!ParseLongField(LineColumns(line, 9, 7), r.column))
        {
            error = FileLineMessage(displayName, lineNo,
                                    "column number \"" + std::string(TrimBlanks(LineColumns(line, 9, 7))) +
                                        "\" in columns 9-15 is not a whole number");
            return false;
        }
        if (!ParseDoubleField(LineColumns(line, 16, 13), r.value))
        {
            error = FileLineMessage(displayName, lineNo,
                                    "value \"" + std::string(TrimBlanks(LineColumns(line, 16, 13))) +
                                        "\" in columns 16-28 is not a number");
            return false;
        }
        // Columns 32-40 and 42-50, the places where FormatModifyRecord puts the names. They serve
        // for comparison and messages; the numbers alone choose what is changed.
        r.rowName = FieldName(line, 32, 9);
        r.columnName = FieldName(line, 42, 9);
        records.push_back(std::move(r));
    }
    return true;
}

// The list is emptied before the read, so a file that cannot be read never leaves an earlier
// file's records behind.
bool ReadModifyFile(const CString& path, std::vector<ModifyRecord>& records, CString& error, bool* missing)
{
    records.clear();
    std::string text;
    if (!ReadWholeFile(path, text, error, missing))
        return false;
    return ParseModifyText(text, path, records, error);
}

// Must stay in step with ParseModifyText: row in columns 1-7, column in 9-15, value in 16-28,
// three blanks, then the names from 32 and 42. A null name is written as blanks.
std::string FormatModifyRecord(long row, long column, double value, const char* rowName, const char* columnName)
{
    // The shortest text is kept if it fits the 13 columns. Otherwise the exponent form is tried
    // with 8 decimals, then 7 and so on, giving up precision until it fits, since a longer text
    // would push the names out of their columns.
    std::string v = FormatShortest(value);
    for (int precision = 8; v.size() > 13 && precision >= 0; --precision)
        v = FormatExp(value, precision, true);
    std::string line = PadLeft(std::to_string(row), 7);
    line += ' ';
    line += PadLeft(std::to_string(column), 7);
    line += PadLeft(v, 13);
    line += "   ";
    line += PadRight(rowName ? rowName : "", 9);
    line += ' ';
    line += columnName ? columnName : "";
    return std::string(TrimRightBlanks(line));
}

// The text is built completely before the file is touched, so a record that does not fit leaves an
// existing file as it was.
bool WriteModifyFile(const CString& path, const std::vector<ModifyRecord>& records, CString& error)
{
    std::string text;
    for (const ModifyRecord& r : records)
    {
        // The number limits are what 7 characters can hold: -999999 and 9999999 both take exactly
        // 7.
        if (r.row < -999999 || r.row > 9999999 || r.column < -999999 || r.column > 9999999 ||
            r.rowName.GetLength() > 9 || r.columnName.GetLength() > 9)
        {
            error = Fmt("Cannot write \"%s\": the record for row %ld column %ld (%s, %s) does not fit its columns",
                        path.GetString(), r.row, r.column, r.rowName.GetString(), r.columnName.GetString());
            return false;
        }
        text += FormatModifyRecord(r.row, r.column, r.value, r.rowName, r.columnName);
        text += '\n';
    }
    return WriteWholeFile(path, text, error);
}

// A file that cannot be read gives an empty list and no message; every larger sign change is then
// logged.
void CNegativeCodeList::Read(const CString& path)
{
    m_codes.clear();
    std::string text;
    CString error;
    if (ReadWholeFile(path, text, error))
        Parse(text);
}

// Takes the first three characters of each line as a code and ignores the rest, until the text
// ends or kMaxCodes codes are held; further lines are dropped silently.
void CNegativeCodeList::Parse(const std::string& text)
{
    m_codes.clear();
    std::size_t b = 0;
    while (b < text.size() && static_cast<int>(m_codes.size()) < kMaxCodes)
    {
        std::size_t e = text.find('\n', b);
        const std::size_t next = e == std::string::npos ? text.size() : e + 1;
        // A line of fewer than three characters gives what it holds, its line end included.
        m_codes.push_back(text.substr(b, std::min<std::size_t>(3, next - b)));
        b = next;
    }
}

// The code is characters 2 to 4 of the row name: "XABC12" is looked up as "ABC". A name of fewer
// than 4 characters has no code.
bool CNegativeCodeList::ContainsRowCode(const CString& rowName) const
{
    if (rowName.GetLength() < 4)
        return false;
    const std::string code = rowName.str().substr(1, 3);
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

// The column name comes before the row name here, the reverse of their order in a modify record.
std::string FormatBlnspecLine(const CString& columnName, const CString& rowName, double value)
{
    return "BLNSPEC Update: " + PadRight(columnName.str(), 9) + PadRight(rowName.str(), 9) +
           PadLeft(FormatExp(value, 5, false), 16) + "\n";
}

namespace
{

// Relies on the bound codes forming one run of numbers from MODIFY_CONTINUOUS_LOWER to MODIFY_FIX.
// A code added there also needs a case in ApplyBound, or it changes nothing.
bool IsBoundCode(long row)
{
    return row >= MODIFY_CONTINUOUS_LOWER && row <= MODIFY_FIX;
}

bool StartsWithAny(const CString& s, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (StartsWith(s.str(), p))
            return true;
    return false;
}

// Check and Apply are separate so that the caller can check the whole list first. Apply indexes
// the arrays by the record's numbers and relies on Check having accepted the record. The target,
// code list and outcome are held by reference and must outlive the applier.
class ModifyApplier
{
public:
    ModifyApplier(ModifyTarget& t, const CNegativeCodeList& neg, const ModifySettings& s, ModifyOutcome& o)
        : m_t(t), m_neg(neg), m_out(o)
    {
        // The setting can raise this threshold but not lower it: 0 still gives 1e-8. The error
        // distribution threshold has no such floor, and at 0 it drops nothing.
        m_rsmall = std::max(s.rsmall, 1e-8);
        m_edsmall = s.edsmall;
    }

    // Checks a record against the problem; FALSE with the abort message.
    bool Check(const ModifyRecord& r)
    {
        const long R = m_t.fileRowCount;
        const long C = m_t.ColumnCount();
        const bool cplex = m_t.convention == ModifyTarget::Convention::Cplex;
        if (r.row > 999999)
            return Abort(r, Fmt("Attempt to modify row %ld run aborting", r.row));
        if (r.row < MODIFY_CONTINUOUS_LOWER && (r.row < 0 || r.row > R - 1))
            return Abort(
                r, Fmt(cplex ? "Attempt to modify row %ld Run aborting" : "Attempt to modify row %ld run aborting",
                       r.row));
        if (r.column > 999999)
            return Abort(r, Fmt("Attempt to modify column %ld run aborting", r.column));
        if (r.column < MODIFY_RHS && r.column > R + C - 1)
            return Abort(r, Fmt("Attempt to modify column %ld run aborting; rows=%d; cols=%d", r.column,
                                static_cast<int>(cplex ? R - 1 : R), static_cast<int>(C)));
        // Rows and columns share one numbering, rows first. With 100 file rows and 50 columns,
        // column number 100 is position 0 and 149 is position 49; 99 gives -1, which is a row
        // number.
        const long col = r.column - R;
        if (IsBoundCode(r.row))
        {
            if (col >= C)
                return Abort(r, Fmt("bound row index %d >= %d", static_cast<int>(col), static_cast<int>(C)));
            if (col < 0)
                return BelowFirstColumn(r);
            return true;
        }
        if (r.column == MODIFY_RHS || r.column == MODIFY_RANGE)
        {
            // A negative result is a free row and passes: Apply answers it with a warning instead
            // of ending the run.
            const int prow = ProblemRow(r.row);
            if (prow >= 0 && (prow >= m_t.ProblemRowCount() || static_cast<std::size_t>(prow) >= m_t.rhs.size() ||
                              static_cast<std::size_t>(prow) >= m_t.range.size()))
                return Abort(r, Fmt("rhs column coefficient %d >= %d", prow, m_t.ProblemRowCount()));
            return true;
        }
        if (r.row == 0)
        {
            if (col >= C)
                return Abort(r, Fmt("obj coefficient %d >= %d", static_cast<int>(col), static_cast<int>(C)));
            if (col < 0)
                return BelowFirstColumn(r);
            return true;
        }
        if (col < 0)
            return BelowFirstColumn(r);
        const std::size_t start = static_cast<std::size_t>(m_t.colStart[col]);
        const std::size_t count = static_cast<std::size_t>(m_t.colCount[col]);
        // The negative tests must come first, because start and count were already converted to
        // unsigned and a negative one would have become a huge number in the sum.
        if (m_t.colStart[col] < 0 || m_t.colCount[col] < 0 || start + count > m_t.values.size() ||
            start + count > m_t.rowIndex.size())
            return Abort(r, Fmt("column %s: coefficients %zu to %zu lie outside the matrix of %zu",
                                m_t.columnNames[col].c_str(), start, start + count, m_t.values.size()));
        return true;
    }

    // The bound codes are tested first because their row field holds a code, not a row. For
    // right-hand sides and ranges col has no meaning and is not used. Bounds and objective
    // coefficients are stored directly, without going through Update.
    void Apply(const ModifyRecord& r)
    {
        const long R = m_t.fileRowCount;
        const int col = static_cast<int>(r.column - R);
        if (IsBoundCode(r.row))
            ApplyBound(r, col);
        else if (r.column == MODIFY_RHS)
            ApplyRhs(r);
        else if (r.column == MODIFY_RANGE)
            ApplyRange(r);
        else if (r.row == 0)
        {
            CheckColumnName(r, col);
            m_t.objective[col] = r.value;
        }
        else
            ApplyCoefficient(r, col);
    }

    CString abortMessage;
    int abortLine = 0;

private:
    // Returns false so that Check can report and leave in a single return statement.
    bool Abort(const ModifyRecord& r, const CString& message)
    {
        abortMessage = message;
        abortLine = r.line;
        return false;
    }

    bool BelowFirstColumn(const ModifyRecord& r)
    {
        return Abort(r, Fmt("Attempt to modify column %ld, which is a row number (columns are %d to %d)", r.column,
                            m_t.fileRowCount, m_t.fileRowCount + m_t.ColumnCount() - 1));
    }

    // Translates a row number of the file into a row of the problem arrays. Negative means there
    // is no such problem row, either because the map says so or because the number lies outside
    // the map.
    int ProblemRow(long row) const
    {
        if (row < 0 || static_cast<std::size_t>(row) >= m_t.rowMap.size())
            return -1;
        return m_t.rowMap[row];
    }

    // Without a callback every change is accepted; with one, its result decides whether the caller
    // stores the value. It receives the names from the record, not those of the problem.
    bool Update(const ModifyRecord& r, double value) const
    {
        return !m_t.updateCoefficient || m_t.updateCoefficient(r.rowName, r.columnName, value);
    }

    // A mismatch only warns, and the change still goes to the column at that position. "Expected"
    // is the record's name, "found" the problem's.
    void CheckColumnName(const ModifyRecord& r, int col)
    {
        if (NamesDiffer(m_t.columnNames[col], r.columnName))
            m_out.warnings.push_back(Fmt("WARNING. Column %s expected, column %s found", r.columnName.GetString(),
                                         m_t.columnNames[col].c_str()));
    }

    // The change is listed in the outcome even when the target's type array is too short to hold
    // it.
    void SetType(int col, char type)
    {
        if (static_cast<std::size_t>(col) < m_t.colType.size())
            m_t.colType[col] = type;
        m_out.typeChanges.emplace_back(col, type);
    }

    void ApplyBound(const ModifyRecord& r, int col)
    {
        CheckColumnName(r, col);
        switch (r.row)
        {
        case MODIFY_FIX: m_t.lower[col] = m_t.upper[col] = r.value; break;
        case MODIFY_UPPER: m_t.upper[col] = r.value; break;
        case MODIFY_LOWER: m_t.lower[col] = r.value; break;
        // Only the type changes here; the record's value is not used and the bounds stay as they
        // are.
        case MODIFY_BINARY: SetType(col, 'B'); break;
        case MODIFY_FIXED_CONTINUOUS:
            SetType(col, 'C');
            m_t.lower[col] = m_t.upper[col] = r.value;
            break;
        case MODIFY_CONTINUOUS_UPPER:
            SetType(col, 'C');
            m_t.upper[col] = r.value;
            break;
        case MODIFY_CONTINUOUS_LOWER:
            SetType(col, 'C');
            m_t.lower[col] = r.value;
            break;
        default: break;
        }
    }

    void ApplyRhs(const ModifyRecord& r)
    {
        const int prow = ProblemRow(r.row);
        if (prow < 0)
        {
            m_out.warnings.push_back(Fmt("WARNING. Update to RHS ignored for free row %s", r.rowName.GetString()));
            return;
        }
        if (NamesDiffer(m_t.rowNames[prow], r.rowName))
            m_out.warnings.push_back(
                Fmt("WARNING. Row %s expected, row %s found", r.rowName.GetString(), m_t.rowNames[prow].c_str()));
        if (Update(r, r.value))
            m_t.rhs[prow] = r.value;
    }

    void ApplyRange(const ModifyRecord& r)
    {
        const int prow = ProblemRow(r.row);
        if (prow < 0)
        {
            m_out.warnings.push_back(Fmt("WARNING. Update to range ignored for free row %s", r.rowName.GetString()));
            return;
        }
        // The CPLEX convention stores the range negated, so a record value of 5 becomes -5. The
        // callback still gets 5.
        if (Update(r, r.value))
            m_t.range[prow] = m_t.convention == ModifyTarget::Convention::Cplex ? -r.value : r.value;
    }

    void ApplyCoefficient(const ModifyRecord& r, int col)
    {
        const int prow = ProblemRow(r.row);
        // A coefficient of a free row is skipped without a warning, unlike a right-hand side or
        // range.
        if (prow < 0)
            return;
        CheckColumnName(r, col);
        const std::string& colName = m_t.columnNames[col];
        const int start = m_t.colStart[col];
        const int end = start + m_t.colCount[col];
        int entry = -1;
        // The first entry for the row is the one updated, should a column hold the row twice.
        for (int k = start; k < end; ++k)
        {
            if (m_t.rowIndex[k] == prow)
            {
                entry = k;
                break;
            }
        }
        const std::string rowName =
            static_cast<std::size_t>(prow) < m_t.rowNames.size() ? m_t.rowNames[prow] : std::string();
        // Entries are never added to the matrix. A zero for a missing entry is already true and
        // passes silently; any other value is logged and flagged in the outcome, and the run goes
        // on.
        if (entry < 0)
        {
            if (r.value != 0)
            {
                m_out.logLines.push_back(Fmt("*** WARNING. No coefficient in matrix at    row %s column %s\n",
                                             rowName.c_str(), colName.c_str()));
                m_out.nonExistentCoefficient = true;
            }
            return;
        }
        if (NamesDiffer(rowName, r.rowName))
            m_out.warnings.push_back(
                Fmt("WARNING. Row %s expected, row %s found", r.rowName.GetString(), rowName.c_str()));
        double value = r.value;
        // The record's column name, not the problem's, chooses between the two thresholds. Both
        // are strict: with a threshold of 1e-8, 5e-9 becomes 0 while 1e-8 itself is kept.
        const bool errorDistribution = StartsWith(r.columnName.str(), "R");
        if (!errorDistribution && value != 0 && std::fabs(value) < m_rsmall)
        {
            m_out.logLines.push_back(
                Fmt("*** Warning. Recursed Quality less than %s row %s column %s.  Setting it to 0.0\n",
                    FormatExp(m_rsmall, 6, false).c_str(), rowName.c_str(), colName.c_str()));
            value = 0;
        }
        else if (errorDistribution && value != 0 && std::fabs(value) < m_edsmall)
        {
            m_out.logLines.push_back(
                Fmt("*** Warning. Error Distribution Coefficient less than %s row %s column %s.  Setting it to 0.0\n",
                    FormatExp(m_edsmall, 6, false).c_str(), rowName.c_str(), colName.c_str()));
            value = 0;
        }
        const double old = m_t.values[entry];
        // Comes after the thresholds, so a value just set to 0 gives a product of 0 and is no sign
        // change. A tiny change of sign keeps the old sign: with 2 in the matrix, -0.00005 becomes
        // 0.00005 and nothing is logged. A larger one is stored as given, and logged unless the
        // row's code is listed.
        if (old * value < 0)
        {
            if (std::fabs(value) <= 1e-4)
                value = -value;
            else if (!m_neg.ContainsRowCode(CString(rowName)))
                m_out.logLines.push_back(Fmt("*** Warning. Coefficient sign change at     row %s column %s\n",
                                             rowName.c_str(), colName.c_str()));
        }
        if (Update(r, value))
            m_t.values[entry] = value;
        // Reports the value after any zeroing or turned sign, which can differ from the one in the
        // record.
        if (StartsWithAny(r.columnName, {"BVBL", "BWBL", "GVBL", "GWBL"}) && StartsWithAny(r.rowName, {"N", "X"}))
            m_out.blnspecLines.push_back(FormatBlnspecLine(r.columnName, r.rowName, value));
    }

    ModifyTarget& m_t;
    const CNegativeCodeList& m_neg;
    ModifyOutcome& m_out;
    double m_rsmall = 1e-8;
    double m_edsmall = 0;
};

} // namespace

bool ApplyModifyRecords(const std::vector<ModifyRecord>& records, ModifyTarget& target,
                        const CNegativeCodeList& negativeCodes, const ModifySettings& settings, ModifyOutcome& outcome)
{
    const std::size_t C = target.columnNames.size();
    // Must precede the checks, which index these arrays by column position. The lengths of values
    // and rowIndex are tested per column in Check, since they depend on the entries.
    if (target.colStart.size() < C || target.colCount.size() < C || target.objective.size() < C ||
        target.lower.size() < C || target.upper.size() < C ||
        target.rowMap.size() < static_cast<std::size_t>(target.fileRowCount))
    {
        outcome.abortMessage = "The problem arrays are smaller than the problem";
        return false;
    }
    ModifyApplier applier(target, negativeCodes, settings, outcome);
    // The whole list is checked before anything is stored, so one bad record at the end leaves the
    // problem untouched instead of half modified.
    for (const ModifyRecord& r : records)
    {
        if (!applier.Check(r))
        {
            outcome.abortMessage = applier.abortMessage;
            outcome.abortLine = applier.abortLine;
            return false;
        }
    }
    // Applied in list order: of two records for the same bound or coefficient the later counts,
    // and its sign is compared with the value the earlier one left.
    for (const ModifyRecord& r : records)
        applier.Apply(r);
    return true;
}
