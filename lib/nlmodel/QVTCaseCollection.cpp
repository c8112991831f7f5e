/*
 * Switches a loaded problem between cases by editing it in place and keeping an undo record of
 * each edit. ApplyCaseNumber first rolls back the records of the previous case, then looks up the
 * new case and hands its changes to the change log, which sorts each into a bound, a right-hand
 * side, a range or a coefficient. Undo records hold positions in the problem's columns, rows and
 * terms, so these must not be reordered between applying a case and rolling it back. Case files
 * are read into local data first and reach the collection only when the last line has parsed.
 */
#include "lib/nlmodel/QVTCaseCollection.h"

#include "formats/ModifyFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtText.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unordered_map>

namespace
{

enum ModifyKind
{
    kModifyLower = 0,
    kModifyUpper = 1,
    kModifyFix = 2,
    kModifyRhs = 3,
    kModifyRange = 4,
    kModifyCoefficient = 5,
};

// Looks at the row field alone and accepts either the engine's code or the name. Bounds are tested
// before any row lookup, so a matrix row called "MIN" or "UP" cannot be reached by a change. The
// result -1 means the row field names a real row.
int BoundKind(const CQVTChange& c)
{
    const std::string& name = c.row;
    if (c.rowCode == MODIFY_LOWER || c.rowCode == MODIFY_CONTINUOUS_LOWER || name == "MIN" || name == "LO")
        return kModifyLower;
    if (c.rowCode == MODIFY_UPPER || c.rowCode == MODIFY_CONTINUOUS_UPPER || name == "MAX" || name == "UP")
        return kModifyUpper;
    if (c.rowCode == MODIFY_FIX || c.rowCode == MODIFY_FIXED_CONTINUOUS || name == "FIX" || name == "FX")
        return kModifyFix;
    return -1;
}

// The terms by row and column, built at the first coefficient change: the
// first linear term of the pair (-1 when none) and whether a product term
// has that row and column. Changes edit coefficients only, so the index
// holds for the whole file.
class TermIndex
{
public:
    explicit TermIndex(const IQVTMgr& problem) : m_problem(problem) {}
    int FindLinearTerm(int row, int column, bool& product)
    {
        // The scan of all terms is put off until a coefficient is asked for, so a case of bounds
        // and right-hand sides does not pay for it.
        if (!m_built)
            Build();
        const auto it = m_terms.find(Key(row, column));
        product = it != m_terms.end() && it->second.product;
        return it != m_terms.end() ? it->second.linear : -1;
    }

private:
    struct Entry
    {
        int linear = -1;
        bool product = false;
    };
    static std::uint64_t Key(int row, int column)
    {
        // Both halves go through a 32-bit unsigned type first, so that a negative column cannot
        // spill sign bits into the row's half. Row 2, column 5 gives 0x0000000200000005.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(column);
    }
    void Build()
    {
        const auto& terms = m_problem.Terms();
        m_terms.reserve(terms.size());
        for (std::size_t k = 0; k < terms.size(); ++k)
        {
            Entry& e = m_terms[Key(terms[k].m_nRow, terms[k].m_nColumn)];
            // A pair can have both a product and a linear term. Both facts are kept, and Apply
            // prefers the linear one; of several linear terms the first position stays.
            if (!terms[k].IsLinear())
                e.product = true;
            else if (e.linear < 0)
                e.linear = static_cast<int>(k);
        }
        m_built = true;
    }
    const IQVTMgr& m_problem;
    bool m_built = false;
    std::unordered_map<std::uint64_t, Entry> m_terms;
};

// A coefficient that the recursion of the matrix carries and the nonlinear
// problem holds as a variable: the coefficient of a pool column that is a
// product term with the pool's quality (the recursion's estimate), or of a
// recursion error column "R..." that the quality variable "Q..." replaced.
bool HeldByAQualityVariable(const IQVTMgr& problem, int column, bool product, const std::string& columnName)
{
    // A column the problem lacks counts as held only through its name: "RSUL" is held when a
    // column "QSUL" exists, while a lone "R" never is.
    if (column < 0)
        return columnName.size() > 1 && columnName[0] == 'R' && problem.FindColumn("Q" + columnName.substr(1)) >= 0;
    return product;
}

} // namespace

bool CModifyRecord::Rollback(IQVTMgr& problem) const
{
    auto& cols = problem.Columns();
    auto& rows = problem.Rows();
    auto& terms = problem.Terms();
    // Records leave the positions they do not use at -1, which fails these tests, so a record
    // without a valid target is refused before anything is indexed.
    const bool column = m_nColumn >= 0 && m_nColumn < static_cast<int>(cols.size());
    const bool row = m_nRow >= 0 && m_nRow < static_cast<int>(rows.size());
    switch (m_nKind)
    {
    // Only the lower bound is put back although the record holds both. With bounds 0 to 10, MIN 2
    // and then MAX 8, the second record saved 2 and 10; restoring its 2 as well would undo the
    // first record's return to 0.
    case kModifyLower:
        if (!column)
            return false;
        cols[static_cast<std::size_t>(m_nColumn)].m_dLower = m_dValue1;
        return true;
    case kModifyUpper:
        if (!column)
            return false;
        cols[static_cast<std::size_t>(m_nColumn)].m_dUpper = m_dValue2;
        return true;
    case kModifyFix:
        if (!column)
            return false;
        cols[static_cast<std::size_t>(m_nColumn)].m_dLower = m_dValue1;
        cols[static_cast<std::size_t>(m_nColumn)].m_dUpper = m_dValue2;
        return true;
    case kModifyRhs:
        if (!row)
            return false;
        rows[static_cast<std::size_t>(m_nRow)].m_dRhs = m_dValue1;
        return true;
    case kModifyRange:
        if (!row)
            return false;
        rows[static_cast<std::size_t>(m_nRow)].m_dRange = m_dValue2;
        // For a range, value1 is a flag and value2 the number, because the row's range value and
        // its has-range mark are separate fields that must return together.
        rows[static_cast<std::size_t>(m_nRow)].m_bHasRange = m_dValue1 != 0;
        return true;
    case kModifyCoefficient:
        if (m_nCoefficient < 0 || m_nCoefficient >= static_cast<int>(terms.size()))
            return false;
        terms[static_cast<std::size_t>(m_nCoefficient)].m_dCoef = m_dValue1;
        return true;
    default: return false;
    }
}

void CQVTChangeLog::Rollback(IQVTMgr& problem, int trace, std::ostream& log)
{
    for (const CModifyRecord& r : m_Records)
    {
        if (trace > 0)
        {
            log << "\n  Rollback type " << r.m_nKind << " value1 " << r.m_dValue1 << " value2 " << r.m_dValue2 << "\n";
            // The first position in bounds decides what is printed, in the order column, row,
            // coefficient; Apply therefore leaves just one of them set in each record.
            if (r.m_nColumn >= 0 && r.m_nColumn < static_cast<int>(problem.Columns().size()))
                log << "   Column " << problem.Columns()[static_cast<std::size_t>(r.m_nColumn)].m_strName << "\n";
            else if (r.m_nRow >= 0 && r.m_nRow < static_cast<int>(problem.Rows().size()))
                log << "   Row " << problem.Rows()[static_cast<std::size_t>(r.m_nRow)].m_strName << "\n";
            else if (r.m_nCoefficient >= 0)
                log << "   Coefficient \n";
        }
        if (!r.Rollback(problem))
            log << "\n  Failed to rollback type " << r.m_nKind << " value " << r.m_dValue1 << "\n";
    }
    // Records that failed are dropped too, so the next case starts from an empty log and no value
    // is put back twice.
    m_Records.clear();
}

// Existing records are kept and new ones appended; a caller that wants the problem's base values
// under this case must call Rollback first, as ApplyCaseNumber does.
void CQVTChangeLog::Apply(IQVTMgr& problem, const std::vector<CQVTChange>& changes, int trace, std::ostream& log)
{
    auto& cols = problem.Columns();
    auto& rows = problem.Rows();
    TermIndex terms(problem);
    int held = 0;
    for (const CQVTChange& c : changes)
    {
        if (trace > 0)
            log << " Updating row " << c.row << " column " << c.column << " value " << c.value << "\n";
        // A result of -1 is no failure yet: for a right-hand side or a range the column field
        // holds a keyword such as "RHS", not a column's name.
        const int column = problem.FindColumn(c.column);
        const int kind = BoundKind(c);
        if (kind >= 0)
        {
            if (column < 0)
            {
                log << "  Failed to find column " << c.column
                    << (kind == kModifyFix ? "\n" : " or conflicting bounds\n");
                continue;
            }
            CQVTColumn& target = cols[static_cast<std::size_t>(column)];
            CModifyRecord undo;
            undo.m_nKind = kind;
            undo.m_nColumn = column;
            // Both bounds are saved whatever the kind, before either is touched; Rollback picks
            // the ones that belong to the kind.
            undo.m_dValue1 = target.m_dLower;
            undo.m_dValue2 = target.m_dUpper;
            m_Records.push_back(undo);
            // A fix passes both tests and a single bound passes one. On a column with bounds 0 to
            // 100, MAX 40 gives 0 to 40 and FIX 40 gives 40 to 40.
            if (kind != kModifyUpper)
                target.m_dLower = c.value;
            if (kind != kModifyLower)
                target.m_dUpper = c.value;
            continue;
        }
        const int row = problem.FindRow(c.row);
        if (row < 0)
        {
            log << "  Failed to find row " << c.row << "\n";
            continue;
        }
        CQVTRow& target = rows[static_cast<std::size_t>(row)];
        CModifyRecord undo;
        undo.m_nRow = row;
        // The keywords are tested before the column is used, so a matrix column named "RHS", "RNG"
        // or "RANGE" cannot have its coefficients changed here.
        if (c.columnCode == MODIFY_RHS || c.column == "RHS")
        {
            undo.m_nKind = kModifyRhs;
            undo.m_dValue1 = target.m_dRhs;
            m_Records.push_back(undo);
            target.m_dRhs = c.value;
            continue;
        }
        if (c.columnCode == MODIFY_RANGE || c.column == "RNG" || c.column == "RANGE")
        {
            // A range of 0 is the engine's "no range".
            undo.m_nKind = kModifyRange;
            undo.m_dValue1 = target.m_bHasRange ? 1 : 0;
            undo.m_dValue2 = target.m_dRange;
            m_Records.push_back(undo);
            target.m_dRange = c.value;
            target.m_bHasRange = c.value != 0;
            continue;
        }
        bool product = false;
        // For an unknown column the index is not consulted and product stays false, which leaves
        // the decision to the name test for "R..." columns.
        const int term = column < 0 ? -1 : terms.FindLinearTerm(row, column, product);
        if (term < 0 && HeldByAQualityVariable(problem, column, product, c.column))
        {
            ++held;
            continue;
        }
        if (term < 0)
        {
            log << "  Failed to find row " << c.row << " column " << c.column << "\n";
            continue;
        }
        // The row was set for the right-hand side and range records. Left in place, it would make
        // the trace in Rollback print a row instead of a coefficient.
        undo.m_nRow = -1;
        undo.m_nKind = kModifyCoefficient;
        undo.m_nCoefficient = term;
        undo.m_dValue1 = problem.Terms()[static_cast<std::size_t>(term)].m_dCoef;
        m_Records.push_back(undo);
        problem.Terms()[static_cast<std::size_t>(term)].m_dCoef = c.value;
    }
    if (held > 0)
        log << "  " << held << " coefficients of the matrix's recursion left to the quality variables\n";
}

bool ParseQVTChanges(const std::string& text, const std::string& file, std::vector<CQVTChange>& changes,
                     std::string& error)
{
    std::vector<ModifyRecord> records;
    CString why;
    changes.clear();
    if (!ParseModifyText(text, CString(file.c_str()), records, why))
    {
        error = why.str();
        return false;
    }
    // The braces fill CQVTChange in the order of its members: value, the two names, then the two
    // codes. Reordering that struct would silently mix up the fields of the same type.
    for (const ModifyRecord& r : records)
        changes.push_back({r.value, r.rowName.str(), r.columnName.str(), r.row, r.column});
    return true;
}

// The problem is held by reference and must outlive the collection. The option setter may be
// empty; ApplyCaseNumberSettings then sets nothing.
CQVTCaseCollection::CQVTCaseCollection(IQVTMgr& problem, OptionSetter setOption)
    : m_problem(problem), m_setOption(std::move(setOption))
{
}

void CQVTCaseCollection::AddCase(int number, std::vector<CQVTChange> changes,
                                 std::vector<std::pair<std::string, std::string>> options)
{
    // A number already present has its changes and options replaced, whereas a file that repeats a
    // case number is refused.
    m_Cases[number] = Case{std::move(changes), std::move(options)};
}

bool CQVTCaseCollection::WriteXLMFile(const std::string& path, std::string& error) const
{
    std::string text = "QVZ 1\nBASE " + m_strBase + "\n";
    // The map is walked in ascending case number, so the file's order does not depend on the order
    // of the AddCase calls.
    for (const auto& [number, c] : m_Cases)
    {
        text += "CASE " + std::to_string(number) + "\n";
        for (const CQVTChange& change : c.changes)
            text += FormatModifyRecord(change.rowCode, change.columnCode, change.value, change.row.c_str(),
                                       change.column.c_str()) +
                    "\n";
        for (const auto& [keyword, value] : c.options)
            text += "OPTION " + keyword + " " + value + "\n";
    }
    return WriteQvtFile(path, text, error);
}

bool CQVTCaseCollection::RestoreXLMFile(const std::string& path, std::string& error)
{
    // The old contents go before the file is even opened, which is why each failure below leaves
    // the collection empty rather than as it was.
    Destroy();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot open the file";
        return false;
    }
    std::map<int, Case> cases;
    std::string base, line, records;
    int current = -1, lineNo = 0, firstRecordLine = 0;
    // A case's records are parsed together, their lines counted from the file's.
    auto flush = [&]() -> bool
    {
        if (current < 0)
            return true;
        std::vector<CQVTChange> changes;
        std::string why;
        std::string text;
        for (int k = 1; k < firstRecordLine; ++k)
            text += "*\n";
        if (!ParseQVTChanges(text + records, path, changes, why))
        {
            error = why;
            return false;
        }
        cases[current].changes = std::move(changes);
        records.clear();
        return true;
    };
    bool sawHeader = false;
    while (std::getline(in, line))
    {
        ++lineNo;
        // The file is opened in binary mode, so the carriage return of a CRLF line end is still
        // there and would spoil the comparison with the header.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto bad = [&](const std::string& what)
        {
            error = path + "(" + std::to_string(lineNo) + "): " + what;
            return false;
        };
        if (!sawHeader)
        {
            if (line != "QVZ 1")
                return bad("not a case collection (its first line must be \"QVZ 1\")");
            sawHeader = true;
            continue;
        }
        if (line.empty() || line[0] == '*')
        {
            // Skipped lines inside a case still take up a line in the record text. Those before
            // the first CASE need none, since flush pads up to the first record.
            if (current >= 0)
                records += "*\n";
            continue;
        }
        if (line.rfind("BASE ", 0) == 0 && current < 0)
        {
            base = line.substr(5);
            continue;
        }
        if (line.rfind("CASE ", 0) == 0)
        {
            // The gathered records belong to the case still in current, so they must be filed
            // before current takes the new number.
            if (!flush())
                return false;
            double number = 0;
            // Compared as a double before any cast: a number beyond int
            // (or not a number at all) is refused, never converted.
            if (!ParseQvtNumber(line.substr(5), number) || !(number >= 0 && number <= 999999) ||
                number != std::floor(number))
                return bad("a case number (0 to 999999) must follow CASE");
            current = static_cast<int>(number);
            // Has to be tested before the next statement, because indexing the map creates the
            // entry.
            if (cases.count(current) != 0)
                return bad("case " + std::to_string(current) + " appears twice");
            cases[current];
            firstRecordLine = lineNo + 1;
            continue;
        }
        if (current < 0)
            return bad("a record before the first CASE line");
        if (line.rfind("OPTION ", 0) == 0)
        {
            std::istringstream words(line.substr(7));
            std::string keyword, value;
            if (!(words >> keyword >> value))
                return bad("an OPTION line must hold a keyword and a value");
            cases[current].options.emplace_back(keyword, value);
            records += "*\n"; // keeps the record lines' numbers
            continue;
        }
        // Record lines are not checked here; a damaged one is reported when flush parses the case,
        // at the next CASE line or at the end of the file.
        records += line + "\n";
    }
    // Reached without a header only when the file has no lines at all, since a wrong first line
    // has already returned.
    if (!sawHeader)
    {
        error = path + "(1): not a case collection (its first line must be \"QVZ 1\")";
        return false;
    }
    // No CASE line follows the last case, so its records are still waiting.
    if (!flush())
        return false;
    m_strBase = base;
    m_Cases = std::move(cases);
    return true;
}

int CQVTCaseCollection::ApplyCaseNumber(int number, std::ostream& log, int trace)
{
    // Runs before the lookup, so asking for a number that does not exist still takes the previous
    // case off the problem.
    m_log.Rollback(m_problem, trace, log);
    const auto found = m_Cases.find(number);
    if (found == m_Cases.end())
        return -1;
    m_log.Apply(m_problem, found->second.changes, trace, log);
    // Counts the changes the case holds, including those Apply logged as not found or left to a
    // quality variable.
    return static_cast<int>(found->second.changes.size());
}

int CQVTCaseCollection::ApplyCaseNumberSettings(int number)
{
    const auto found = m_Cases.find(number);
    if (found == m_Cases.end())
        return -1;
    // Options go straight to the setter and leave no undo record, so applying another case does
    // not take them back.
    for (const auto& [keyword, value] : found->second.options)
        if (m_setOption)
            m_setOption(keyword, value);
    return static_cast<int>(found->second.options.size());
}

void CQVTCaseCollection::Destroy()
{
    m_Cases.clear();
    m_strBase.clear();
    // Drops the undo records without putting values back; the problem keeps what the last applied
    // case set.
    m_log.Forget();
}
