// The case's changes to the loaded nonlinear problem: "modify.dat", the
// matrix update file the engine's case entry writes for the LP solvers, is
// applied by row and column name. Every change first records the value it
// replaces, so that the next case can put the base problem back.
#include "formats/ModifyFile.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "platform/nlmodel/QVTMgr.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <ostream>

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

// A bound record: by the engine's row code, or by the names MIN, MAX and FIX
// (LO, UP and FX as the engine's writer names them).
int BoundKind(const ModifyRecord& r)
{
    const CString name = r.rowName;
    if (r.row == MODIFY_LOWER || r.row == MODIFY_CONTINUOUS_LOWER || name == "MIN" || name == "LO")
        return kModifyLower;
    if (r.row == MODIFY_UPPER || r.row == MODIFY_CONTINUOUS_UPPER || name == "MAX" || name == "UP")
        return kModifyUpper;
    if (r.row == MODIFY_FIX || r.row == MODIFY_FIXED_CONTINUOUS || name == "FIX" || name == "FX")
        return kModifyFix;
    return -1;
}

// The linear coefficient's place in the term list, -1 when there is none.
int FindLinearTerm(const IQVTMgr& problem, int row, int column)
{
    const auto& terms = problem.Terms();
    for (std::size_t k = 0; k < terms.size(); ++k)
        if (terms[k].m_nRow == row && terms[k].m_nColumn == column && terms[k].IsLinear())
            return static_cast<int>(k);
    return -1;
}

} // namespace

bool CModifyRecord::Rollback(IQVTMgr& problem) const
{
    auto& cols = problem.Columns();
    auto& rows = problem.Rows();
    auto& terms = problem.Terms();
    const bool column = m_nColumn >= 0 && m_nColumn < static_cast<int>(cols.size());
    const bool row = m_nRow >= 0 && m_nRow < static_cast<int>(rows.size());
    switch (m_nKind)
    {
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

void CQlav::RollbackModifications(int traceLevel, std::ostream& log)
{
    for (const CModifyRecord& r : m_ModifyRecords)
    {
        if (traceLevel > 0)
        {
            log << "\n  Rollback type " << r.m_nKind << " value1 " << r.m_dValue1 << " value2 " << r.m_dValue2 << "\n";
            if (r.m_nColumn >= 0 && m_pProblem && r.m_nColumn < static_cast<int>(m_pProblem->Columns().size()))
                log << "   Column " << m_pProblem->Columns()[static_cast<std::size_t>(r.m_nColumn)].m_strName << "\n";
            else if (r.m_nRow >= 0 && m_pProblem && r.m_nRow < static_cast<int>(m_pProblem->Rows().size()))
                log << "   Row " << m_pProblem->Rows()[static_cast<std::size_t>(r.m_nRow)].m_strName << "\n";
            else if (r.m_nCoefficient >= 0)
                log << "   Coefficient \n";
        }
        if (m_pProblem == nullptr || !r.Rollback(*m_pProblem))
            log << "\n  Failed to rollback type " << r.m_nKind << " value " << r.m_dValue1 << "\n";
    }
    m_ModifyRecords.clear();
}

int CQlav::ApplyCaseModifications(std::ostream& log)
{
    if (m_pModel == nullptr || m_pProblem == nullptr)
        return 0;
    // The engine's update file, found whatever the case of its name.
    CString actual;
    if (!FindFileInFolder(m_pModel->GetModelDirectory(), runfiles::kModify, actual))
        return 0;
    const CString path = MakeAbsolutePath(m_pModel->GetModelDirectory(), actual);
    std::vector<ModifyRecord> records;
    CString error;
    bool missing = false;
    if (!ReadModifyFile(path, records, error, &missing))
    {
        if (missing)
            return 0;
        // A damaged file changes nothing: the case is solved on the problem
        // as it stands, and the log says why.
        log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n"
            << "  The case modifications were not applied: " << error.GetString() << "\n";
        return 0;
    }
    log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n";
    const int trace = m_pModel->m_settings.m_QLAV_TraceLevel.GetValue();
    RollbackModifications(trace, log);
    auto& cols = m_pProblem->Columns();
    auto& rows = m_pProblem->Rows();
    for (const ModifyRecord& r : records)
    {
        const std::string rowName = r.rowName.str(), columnName = r.columnName.str();
        if (trace > 0)
            log << " Updating row " << rowName << " column " << columnName << " value " << r.value << "\n";
        const int column = m_pProblem->FindColumn(columnName);
        const int kind = BoundKind(r);
        if (kind >= 0)
        {
            if (column < 0)
            {
                log << "  Failed to find column " << columnName
                    << (kind == kModifyFix ? "\n" : " or conflicting bounds\n");
                continue;
            }
            CQVTColumn& c = cols[static_cast<std::size_t>(column)];
            CModifyRecord undo;
            undo.m_nKind = kind;
            undo.m_nColumn = column;
            undo.m_dValue1 = c.m_dLower;
            undo.m_dValue2 = c.m_dUpper;
            m_ModifyRecords.push_back(undo);
            if (kind != kModifyUpper)
                c.m_dLower = r.value;
            if (kind != kModifyLower)
                c.m_dUpper = r.value;
            continue;
        }
        const int row = m_pProblem->FindRow(rowName);
        if (row < 0)
        {
            log << "  Failed to find row " << rowName << "\n";
            continue;
        }
        CQVTRow& target = rows[static_cast<std::size_t>(row)];
        CModifyRecord undo;
        undo.m_nRow = row;
        if (r.column == MODIFY_RHS || columnName == "RHS")
        {
            undo.m_nKind = kModifyRhs;
            undo.m_dValue1 = target.m_dRhs;
            m_ModifyRecords.push_back(undo);
            target.m_dRhs = r.value;
            continue;
        }
        if (r.column == MODIFY_RANGE || columnName == "RNG" || columnName == "RANGE")
        {
            // A range of 0 is the engine's "no range"; the record keeps
            // whether the row had one.
            undo.m_nKind = kModifyRange;
            undo.m_dValue1 = target.m_bHasRange ? 1 : 0;
            undo.m_dValue2 = target.m_dRange;
            m_ModifyRecords.push_back(undo);
            target.m_dRange = r.value;
            target.m_bHasRange = r.value != 0;
            continue;
        }
        const int term = column < 0 ? -1 : FindLinearTerm(*m_pProblem, row, column);
        if (term < 0)
        {
            log << "  Failed to find row " << rowName << " column " << columnName << "\n";
            continue;
        }
        undo.m_nRow = -1;
        undo.m_nKind = kModifyCoefficient;
        undo.m_nCoefficient = term;
        undo.m_dValue1 = m_pProblem->Terms()[static_cast<std::size_t>(term)].m_dCoef;
        m_ModifyRecords.push_back(undo);
        m_pProblem->Terms()[static_cast<std::size_t>(term)].m_dCoef = r.value;
    }
    return 0;
}
