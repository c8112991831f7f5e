// The solution comparison: the column activities (PrPrimalColumn) of two or
// more stored solutions, the first one the base, compared under a column
// name mask and a relative tolerance, then printed as a text listing and a
// workbook in the current model's folder. The stored solutions are listed
// from PrCase of the model's results database (the results file or the
// server store the model's settings name).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CDbConnection;
class CQuorModelFile;

// One column activity of one solution; 1e30 is no value.
struct CPrimalColActivity
{
    CString m_strName;
    double m_dActivity = 1e30;
};

// One stored solution and case, with its recorded activities sorted by name.
class CSelectedSolution
{
public:
    CSelectedSolution(const CString& solutionId, int caseNumber) : m_nCase(caseNumber), m_strSolutionId(solutionId) {}

    bool IsSameSolution(const CSelectedSolution& other) const
    {
        return m_strSolutionId == other.m_strSolutionId && m_nCase == other.m_nCase;
    }
    bool IsBefore(const CSelectedSolution& other) const;
    // The entry of that name (binary search), or null.
    const CPrimalColActivity* Find(const CString& name) const;
    void SortActivities();

    int m_nCase;
    CString m_strSolutionId;
    std::vector<CPrimalColActivity> m_activities;
};

int CompareSelectedSolutions(const CSelectedSolution& a, const CSelectedSolution& b);

// A stored case as PrCase lists it.
struct CStoredSolution
{
    CString solutionId;
    int caseNumber = 0;
    CString description;
    // "<id>  <case %03d>: <description>".
    CString EntryText() const;
};

// The model's results database, opened read-only for the comparison.
class CSolutionResults
{
public:
    CSolutionResults();
    ~CSolutionResults();
    CSolutionResults(const CSolutionResults&) = delete;
    CSolutionResults& operator=(const CSolutionResults&) = delete;

    // Read status of a table (as the table reader gives it): 0 read, 1 the
    // table cannot be opened, 2 its rows cannot be read.
    enum Status
    {
        Read = 0,
        CannotOpen = 1,
        CannotRead = 2,
    };

    // FALSE (warning 176 with the reason) when the results file is missing or
    // the store cannot be reached.
    BOOL Open(CQuorModelFile& model, const CString& homeDirectory);
    // Opens a results file directly (tests, benchmarks).
    BOOL OpenFile(const CString& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // PrCase in its row order.
    int ReadCases(std::vector<CStoredSolution>& cases);
    // The column names and activities of one solution and case, in row order.
    int ReadActivities(const CSelectedSolution& solution, std::vector<CPrimalColActivity>& rows);

    // The reason of the last failure.
    const CString& GetLastError() const { return m_strError; }

private:
    std::unique_ptr<CDbConnection> m_db;
    CString m_strError;
};

// Shows the warning of a failed table read (202, 10262); FALSE.
BOOL ReportTableReadStatus(int status, const char* table);

// Whether the name matches one of the comma-separated wildcard pieces.
bool MatchesNameMask(const CString& name, const CStringArray& pieces);

// Compares the solutions' activities against the first one's: the base gets
// an entry per matching row and a 1e30 placeholder per name only a later
// solution has; every other solution an entry per name whose activity differs
// (only beyond the tolerance when onlyDifferences is set). The lists are
// emptied first. FALSE after a read failure (warning shown).
BOOL CompareSolutions(CSolutionResults& results, std::vector<CSelectedSolution>& solutions, const CString& mask,
                      bool onlyDifferences, double tolerance);

// The listing of a compared set of solutions, as its text.
std::string ComparisonListingText(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                                  const CString& modelName);
// Writes the listing to the path through a temporary file; FALSE (and the
// reason shown) when it could not be written, the old file kept.
BOOL WriteComparisonListing(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                            const CString& modelName, const CString& path);
// Writes the workbook (an .xlsx workbook when xlsx, else a worksheet file);
// FALSE after warning 733.
BOOL WriteComparisonSpreadsheet(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                                const CString& modelName, const CString& path, bool xlsx);

// Adds the comparison's texts to the string table (once).
void InstallSolutionComparisonStrings();
