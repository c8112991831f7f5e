// The recursion validation: every coefficient of a generated matrix that uses
// a recursed pool quality (a submodel, blend or formula-blend column in a row
// of the pool's quality) should be matched by a coefficient of that quality's
// error column in the same row, and the other way round. Both sides are
// collected as rows of entries (pool, destination, quality, column, value),
// equal entries cancel pairwise, and what is left goes to a text report.
#pragma once

#include "validation/Recursion.h"

#include <string>
#include <vector>

struct CPoolGroup
{
    std::string name;
    std::vector<std::string> members;
};

struct CRecursionInfo
{
    std::string pool;        // after PCALC resolution
    std::string destination; // characters 5-7 of the row
    std::string quality;
    std::string column;
    float value = 0;

    bool SameItem(const CRecursionInfo& o) const
    {
        return pool == o.pool && destination == o.destination && quality == o.quality;
    }
};

struct CRecursionRow
{
    std::string name;
    std::vector<CRecursionInfo> entries;
};

class CRecursionValidation : public CRecursion
{
public:
    CRecursionValidation(CQuorModelFile* model, CString matrixPath, CString reportPath)
        : CRecursion(model), m_matrixPath(std::move(matrixPath)), m_reportPath(std::move(reportPath))
    {
    }

    BOOL LoadBlendGroups();
    BOOL LoadBlendMixGroups();
    int CollectRecursedCoefficients(const CMpsFile& matrix);
    int CollectErrorDistributions(const CMpsFile& matrix, BOOL groupsPresent, BOOL mixesPresent);
    int CountPcalcGroupMembers(const std::string& pool, const std::string& quality, const CPoolGroup& group,
                               const std::string& period) const;
    void MatchEntries();
    // FALSE when the report file cannot be written.
    BOOL WriteReport(int recursedTotal, int errorTotal) const;

    const std::vector<CRecursionRow>& RecursedRows() const { return m_recursedRows; }
    const std::vector<CRecursionRow>& ErrorRows() const { return m_errorRows; }

    // The names of the model's periods in order: a recursion column's
    // coefficient in the same column's row of the next period links the
    // periods and is no error distribution. A run takes the application's
    // period list.
    std::vector<std::string> m_periodNames;

    // Lines per page of the report (a form feed and the header follow); a
    // run takes the model's TextLinesPerPage.
    int m_pageLength = 66;

    // TRUE when row r (8 characters) is column c's own row of the period
    // that follows the column's period.
    bool IsPeriodLink(const std::string& row, const std::string& column) const;

protected:
    std::vector<CRecursionRow> m_recursedRows;
    std::vector<CRecursionRow> m_errorRows;

private:
    void Record(const std::string& row, const std::string& poolPart, const CRecursionInfo& entry, int& added);
    static const CPoolGroup* FindGroup(const std::vector<CPoolGroup>& list, const std::string& name);

    CString m_matrixPath;
    CString m_reportPath;
    std::vector<CPoolGroup> m_blendNames;
    std::vector<CPoolGroup> m_productGroups;
    std::vector<CPoolGroup> m_blendMixes;
};

// Validates the recursion of a model's generated matrix and writes the
// report, paged by the model's TextLinesPerPage. FALSE with `message` when no report was written (a matrix that
// cannot be read or is empty, a matrix without pools or a PGUESS that cannot
// be read, a stop request).
bool RunRecursionValidation(CQuorModelFile* model, const CString& matrixPath, const CString& reportPath,
                            CString& message);
