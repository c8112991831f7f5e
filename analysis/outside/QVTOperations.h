// Operations on the problem the SLP solver holds that the analyses need
// beyond the store's own edits: the level column of a capacity row. A
// capacity is a row of the problem (its use against its limit); ranging moves
// columns, so each capacity ranged gets a column "<row>_LVL" equal to the
// row's activity through the equality row of the same name, bounded by the
// row's own limits, so that the column's bounds tell when a solve has the
// capacity at its limit.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IQVTMgr;

class IQVTOperations
{
public:
    // Names the rows whose level columns CompleteLevels makes.
    void PrepareLevels(IQVTMgr& problem, const std::vector<std::string>& rows);
    // Makes (or finds again) each prepared row's level column and equality
    // row; FALSE with the first row the problem lacks in `error`, nothing
    // changed then.
    bool CompleteLevels(IQVTMgr& problem, std::string& error);

    static constexpr const char* kLevelSuffix = "_LVL";

private:
    std::vector<std::string> m_rows;
};

std::unique_ptr<IQVTOperations> CreateQVTOperationsObject();
