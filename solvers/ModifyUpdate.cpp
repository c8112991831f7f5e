/*
 * Changes an LP problem in memory by the records of a modify file. Each entry function describes
 * its driver's arrays in a ModifyTarget, with a map from file row to matrix row, and the shared
 * Apply reads the records, applies them and then reports the outcome. The Xpress side has two
 * further steps after that: it passes on column type changes and repeats objective changes in row
 * 0 of the matrix.
 */
#include "solvers/ModifyUpdate.h"

#include "formats/FixedFields.h"
#include "formats/ModifyFile.h"
#include "formats/RunFiles.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"
#include "solvers/SolverSupport.h"

#include <string>
#include <vector>

namespace
{

constexpr const char* kNonExistentText = "Attempt to modify non-existent matrix coefficients";

std::vector<std::string> Strings(const std::vector<CString>& v)
{
    return std::vector<std::string>(v.begin(), v.end());
}

// Reads the records; FALSE when there is nothing to apply (no file) or the
// file is unreadable (then `abortText` is set).
bool ReadRecords(const CLpDriver& lp, std::vector<ModifyRecord>& records, CString& abortText, bool& missing)
{
    missing = false;
    if (!ModelFileExists(lp, runfiles::kModify))
    {
        missing = true;
        return false;
    }
    CString error;
    // The read can still report the file as missing after the check above found it, and that case
    // too leaves abortText alone.
    if (!ReadModifyFile(lp.BuildPath(runfiles::kModify), records, error, &missing))
    {
        if (!missing)
            abortText = error;
        return false;
    }
    return true;
}

bool Apply(CLpDriver& lp, ModifyTarget& target, const CModifyUpdateContext& context, CString& abortText,
           ModifyOutcome& outcome)
{
    std::vector<ModifyRecord> records;
    bool missing = false;
    // A missing file gives true, as there is nothing to apply; an unreadable one gives false with
    // abortText set.
    if (!ReadRecords(lp, records, abortText, missing))
        return missing;
    if (context.log)
        context.log("\f");
    if (context.stepTime)
        context.stepTime("\nCommence Updating Matrix       ");
    CNegativeCodeList negative;
    if (ModelFileExists(lp, "QUORNEG.DAT"))
        negative.Read(lp.BuildPath("QUORNEG.DAT"));
    const CModelSettingValues& s = CurrentModelSettings();
    ModifySettings settings;
    settings.rsmall = s.m_RSMALL.GetValue();
    settings.edsmall = s.m_EDSMALL.GetValue();
    target.updateCoefficient = [&lp](const CString& row, const CString& col, double value)
    { return lp.UpdateCoefficient(value, row, col) != FALSE; };
    const CString path = lp.BuildPath(runfiles::kModify);
    // On failure the function leaves here, so the warnings, log lines and BLNSPEC.DAT lines in the
    // outcome are not passed on.
    if (!ApplyModifyRecords(records, target, negative, settings, outcome))
    {
        abortText = formats::FileLineMessage(path, outcome.abortLine, outcome.abortMessage.str());
        return false;
    }
    for (const CString& w : outcome.warnings)
        if (context.warning)
            context.warning(w);
    for (const CString& l : outcome.logLines)
        if (context.log)
            context.log(l);
    if (!outcome.blnspecLines.empty())
    {
        std::string text;
        // The lines are joined as they are, so each must bring its own line end.
        for (const std::string& l : outcome.blnspecLines)
            text += l;
        CString error;
        formats::AppendToFile(lp.BuildPath("BLNSPEC.DAT"), text, error);
    }
    // This does not fail the update: the message is written and the result is still true.
    if (outcome.nonExistentCoefficient)
        lp.writeQuorMsg(kNonExistentText, CXpressLP::m_quorMsgFile);
    return true;
}

} // namespace

bool ApplyModifyToPlex(CPlexLP& lp, const CModifyUpdateContext& context, CString& abortText)
{
    // File row 0 is the objective and maps to -1; free rows keep the negative value that marks
    // them in m_rowOrder. An m_rowOrder of 0, -1, 1 gives the map -1, 0, -1, 1 and a file row
    // count of 4.
    std::vector<int> rowMap;
    rowMap.push_back(-1);
    rowMap.insert(rowMap.end(), lp.m_rowOrder.begin(), lp.m_rowOrder.end());
    const std::vector<std::string> rowNames = Strings(lp.m_rowNames);
    const std::vector<std::string> colNames = Strings(lp.m_colNames);
    ModifyTarget t;
    t.convention = ModifyTarget::Convention::Cplex;
    t.fileRowCount = static_cast<int>(rowMap.size());
    t.rowMap = rowMap;
    t.rowNames = rowNames;
    t.columnNames = colNames;
    t.colStart = lp.m_matbeg;
    t.colCount = lp.m_matcnt;
    t.rowIndex = lp.m_matind;
    t.values = lp.m_matval;
    t.objective = lp.m_obj;
    t.lower = lp.m_lb;
    t.upper = lp.m_ub;
    t.colType = lp.m_ctype;
    t.rhs = lp.m_rhs;
    t.range = lp.m_rngval;
    ModifyOutcome outcome;
    return Apply(lp, t, context, abortText, outcome);
}

bool ApplyModifyToXpress(CXpressLP& lp, const CModifyUpdateContext& context, CString& abortText)
{
    const int rows = lp.m_nRows;
    std::vector<int> rowMap(rows);
    // The objective is matrix row 0 here, so the other file rows keep their number: three rows
    // give -1, 1, 2.
    for (int i = 0; i < rows; ++i)
        rowMap[i] = i == 0 ? -1 : i;
    const std::vector<std::string> rowNames = Strings(lp.m_rowNames);
    const std::vector<std::string> colNames = Strings(lp.m_colNames);
    // Must be copied before Apply, which can change m_obj; the loop below finds the changed
    // columns by comparing with it.
    const std::vector<double> objBefore = lp.m_obj;
    ModifyTarget t;
    t.convention = ModifyTarget::Convention::Xpress;
    t.fileRowCount = rows;
    t.rowMap = rowMap;
    t.rowNames = rowNames;
    t.columnNames = colNames;
    t.colStart = lp.m_matbeg;
    t.colCount = lp.m_matcnt;
    t.rowIndex = lp.m_matind;
    t.values = lp.m_matval;
    t.objective = lp.m_obj;
    t.lower = lp.m_lb;
    t.upper = lp.m_ub;
    t.rhs = lp.m_rhs;
    t.range = lp.m_range;
    ModifyOutcome outcome;
    if (!Apply(lp, t, context, abortText, outcome))
        return false;
    // The column types are handed to the problem for the global search.
    lp.m_colTypeChanges.insert(lp.m_colTypeChanges.end(), outcome.typeChanges.begin(), outcome.typeChanges.end());
    // The objective is row 0 of the matrix on this path: keep its entries in step.
    for (int j = 0; j < lp.m_nCols; ++j)
    {
        if (lp.m_obj[j] == objBefore[j])
            continue;
        int entry = -1;
        for (int k = lp.m_matbeg[j]; k < lp.m_matbeg[j] + lp.m_matcnt[j]; ++k)
            if (lp.m_matind[k] == 0)
            {
                entry = k;
                break;
            }
        if (entry >= 0)
        {
            lp.m_matval[entry] = lp.m_obj[j];
            continue;
        }
        // No objective entry yet: the column moves to the end with one added.
        const int begin = lp.m_matbeg[j], count = lp.m_matcnt[j];
        // Taken before the appends, since it is where the column will begin. With 20 entries
        // stored and a count of 2, the objective goes to 20, the copies to 21 and 22, and the
        // count becomes 3.
        const int start = static_cast<int>(lp.m_matind.size());
        lp.m_matind.push_back(0);
        lp.m_matval.push_back(lp.m_obj[j]);
        for (int k = begin; k < begin + count; ++k)
        {
            lp.m_matind.push_back(lp.m_matind[k]);
            lp.m_matval.push_back(lp.m_matval[k]);
        }
        lp.m_matbeg[j] = start;
        lp.m_matcnt[j] = count + 1;
    }
    return true;
}
