// The changes a case makes to a loaded problem, and the case collection of
// a generated problem (the ".qvz" file).
//
// A change names a row and a column as the matrix update file does
// ("modify.dat"): a bound of a column (row field MIN, MAX or FIX, or the
// engine's LO, UP and FX and bound codes), a row's right-hand side or range
// (column field RHS, RNG or RANGE, or the engine's codes) or a linear
// coefficient. Applying changes records every value it replaces, so that
// the next case can put the problem back first.
//
// The ".qvz" file, text lines:
//   QVZ 1
//   BASE <the base problem's file name>
//   CASE <number>                 (the records and options of that case follow)
//   <a record in the columns of the matrix update file>
//   OPTION <keyword> <value>      (a solver option of the case)
// Lines beginning with "*" are comments.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IQVTMgr;

struct CQVTChange
{
    double value = 0;
    std::string row;    // the row field
    std::string column; // the column field
    long rowCode = 0;   // the engine's number field of the row (a bound code)
    long columnCode = 0;
};

// One change made, with the value(s) it replaced: kind 0 lower bound, 1
// upper bound, 2 both bounds (a column), 3 right-hand side, 4 range (a row;
// value1 tells whether the row had a range), 5 a linear coefficient (a term).
struct CModifyRecord
{
    int m_nKind = 0;
    double m_dValue1 = 0;
    double m_dValue2 = 0;
    int m_nColumn = -1;
    int m_nRow = -1;
    int m_nCoefficient = -1;
    // Puts the saved value(s) back; false (nothing done) when the record's
    // object is not in the problem.
    bool Rollback(IQVTMgr& problem) const;
};

class CQVTChangeLog
{
public:
    // Applies the changes in order, each recorded before it is made; a
    // change whose row or column is not there writes its line to `log` and
    // changes nothing. The coefficients of a matrix's recursion that a
    // quality variable holds (a pool column's product term with the quality,
    // a recursion error column "R..." replaced by "Q...") change nothing
    // either and are counted in one line. With `trace` above 0 every change
    // is written.
    void Apply(IQVTMgr& problem, const std::vector<CQVTChange>& changes, int trace, std::ostream& log);
    // Puts back every recorded value, in the order of the records, and
    // forgets them.
    void Rollback(IQVTMgr& problem, int trace, std::ostream& log);
    // Forgets the records (the problem they were made on is gone).
    void Forget() { m_Records.clear(); }
    const std::vector<CModifyRecord>& Records() const { return m_Records; }
    std::size_t size() const { return m_Records.size(); }
    bool empty() const { return m_Records.empty(); }

private:
    std::vector<CModifyRecord> m_Records;
};

// Changes of matrix update file text; false with "<file>(<line>): ..." for
// a damaged record (then no change is given).
bool ParseQVTChanges(const std::string& text, const std::string& file, std::vector<CQVTChange>& changes,
                     std::string& error);

class CQVTCaseCollection
{
public:
    using OptionSetter = std::function<int(const std::string& keyword, const std::string& value)>;
    // The problem the cases change, and where their options go.
    CQVTCaseCollection(IQVTMgr& problem, OptionSetter setOption);

    // Reads the ".qvz" file; false with the file and line of the damage
    // (the collection then holds nothing).
    bool RestoreXLMFile(const std::string& path, std::string& error);
    bool WriteXLMFile(const std::string& path, std::string& error) const;

    void SetBaseProblemName(const std::string& name) { m_strBase = name; }
    const std::string& GetBaseProblemName() const { return m_strBase; }
    void AddCase(int number, std::vector<CQVTChange> changes,
                 std::vector<std::pair<std::string, std::string>> options = {});
    bool HasCase(int number) const { return m_Cases.count(number) != 0; }

    // Puts back what the previous case changed, then makes the case's
    // changes: the number of changes, or -1 (nothing changed but the put
    // back) when the collection lacks the case.
    int ApplyCaseNumber(int number, std::ostream& log, int trace = 0);
    // Sets the case's options: their number, -1 when the collection lacks the case.
    int ApplyCaseNumberSettings(int number);
    void Destroy();

private:
    struct Case
    {
        std::vector<CQVTChange> changes;
        std::vector<std::pair<std::string, std::string>> options;
    };
    IQVTMgr& m_problem;
    OptionSetter m_setOption;
    std::string m_strBase;
    std::map<int, Case> m_Cases;
    CQVTChangeLog m_log;
};
