/*
 * Shrinks an MPS matrix by removing recursion pairs: a column whose name begins with R and whose
 * coefficients all lie in the row of the same name, together with that row. SimplifyMpsPass does
 * one round of read, remove and write; RunMpsSimplification repeats it, copying the output back
 * over the input, until a pass removes nothing or a step fails. The removals are noted in a log
 * file, from which WriteSimplificationReport rebuilds its list, so the log's line layout ties the
 * two together. Records are found by LowerBound and BinarySearch, which need the matrix lists in
 * sorted order.
 */
#include "matrixtools/MpsSimplification.h"

#include "validation/Recursion.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

int ModelType(const ISessionModels& session)
{
    // A session without a model is treated as the standard type, neither looked up nor reported as
    // an error.
    return session.Model() ? session.Model()->GetModelType() : MODELTYPE_STANDARD;
}

std::string Format(const char* format, const std::string& a = {}, const std::string& b = {}, const std::string& c = {},
                   const std::string& d = {})
{
    // Text over 511 characters is cut. A format may use fewer than four %s, since snprintf ignores
    // spare arguments.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str(), c.c_str(), d.c_str());
    return buffer;
}

// A record line of the simplified file: " %2s %-9s %-9s %13s".
std::string RecordLine(const char* first, const CString& name, const CString& row, double value)
{
    char buffer[256];
    // The widths are minimums: a name of more than 9 characters is written whole and pushes the
    // rest of the line to the right.
    std::snprintf(buffer, sizeof buffer, " %2s %-9s %-9s %13s\n", first, name.GetString(), row.GetString(),
                  FormatNexfValue(value).c_str());
    return buffer;
}

std::string RowLine(char type, const CString& name)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %c  %-12s\n", type, name.GetString());
    return buffer;
}

template <class T>
void DeleteFound(CRecordArray<T>& list, const T& key)
{
    // LowerBound gives the place where the key is or would go, so the record there still has to be
    // compared. An absent key deletes nothing.
    const int i = list.LowerBound(key);
    if (i < list.GetSize() && T::Compare(key, *list[i]) == 0)
        list.DeleteAt(i);
}

bool HasRow(const CMpsFile& matrix, const CString& name)
{
    return matrix.m_Rows.BinarySearch(CMpsRow(name)) != nullptr;
}

// Removes the coefficients in rows no longer in the matrix, then the columns
// left without a coefficient.
void DropCoefficientsOfRemovedRows(CMpsFile& matrix)
{
    // Both loops go backwards, because DeleteAt moves the later items down and a forward loop
    // would step over the next one.
    for (int c = matrix.m_Cols.GetSize() - 1; c >= 0; --c)
    {
        CMpsCol& column = *matrix.m_Cols[c];
        for (int v = column.m_Values.GetSize() - 1; v >= 0; --v)
            if (!HasRow(matrix, column.m_Values[v]->m_strName))
                column.m_Values.DeleteAt(v);
        // This is also where the columns of the removed pairs go, as their only row is no longer
        // there.
        if (column.m_Values.GetSize() == 0)
            matrix.m_Cols.DeleteAt(c);
    }
}

// The removal pass over the matrix; writes the log lines and answers the
// number of pairs removed.
int RemoveRecursionPairs(CMpsFile& matrix, const CRecursion& recursion, bool periodic, bool global, std::FILE* log)
{
    // The dash stands in when the model type has no periods or no local models. It keeps four
    // words ahead of the arrow, as in "P1 Q1 - - -> Removed", which the report reader counts on.
    std::string period = "-";
    std::string model = "-";
    int removed = 0;
    for (int c = 0; c < matrix.m_Cols.GetSize(); ++c)
    {
        const CMpsCol& column = *matrix.m_Cols[c];
        const std::string name = column.m_strName.str();
        if (name.empty() || name[0] != 'R')
            continue;
        // Pool and quality, and further down the period, are taken from fixed places in the name.
        // Only a pair that the recursion data knows can be removed.
        std::string pool = NamePart(name, 5, 3);
        const std::string quality = NamePart(name, 2, 3);
        if (!recursion.FindPoolQuality(pool, quality))
        {
            if (log)
                std::fputs(Format(LoadResourceString(63130).GetString(), name).c_str(), log);
            continue;
        }
        bool removable = true;
        for (int v = 0; v < column.m_Values.GetSize(); ++v)
        {
            const std::string row = column.m_Values[v]->m_strName.str();
            // One coefficient in another row ties the column to the rest of the matrix, so the
            // pair stays.
            if (row != name)
            {
                removable = false;
                break;
            }
            if (periodic)
                period = NamePart(row, 8, 1);
            // The last character of the name tells the local model; the report later matches it
            // against the model codes and names.
            if (global && !row.empty())
                model = row.substr(row.size() - 1);
        }
        if (!removable)
            continue;
        const int rowIndex = matrix.m_Rows.LowerBound(CMpsRow(column.m_strName));
        // LowerBound may land on a following name, so the name is checked before the delete. Only
        // a row really deleted is logged and counted.
        if (rowIndex < matrix.m_Rows.GetSize() && matrix.m_Rows[rowIndex]->m_strName == column.m_strName)
        {
            matrix.m_Rows.DeleteAt(rowIndex);
            if (log)
                std::fprintf(log, "%s %s %s %s -> Removed %s\n", pool.c_str(), quality.c_str(), period.c_str(),
                             model.c_str(), name.c_str());
            ++removed;
        }
        // A column can have bounds of several types, each found under its own key. One left behind
        // would name a column that is about to leave the matrix.
        for (int type : {MPSBOUND_LO, MPSBOUND_UP, MPSBOUND_FR})
            DeleteFound(matrix.m_Bounds, CMpsBound(column.m_strName, 0, type, 0));
        DeleteFound(matrix.m_Rhs, CMpsRowVal(column.m_strName));
        DeleteFound(matrix.m_Ranges, CMpsRowVal(column.m_strName));
    }
    return removed;
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    std::strftime(buffer, sizeof buffer, "%c", &local);
    return buffer;
}

} // namespace

BOOL WriteSimplifiedMps(const CMpsFile& matrix, const CString& outputPath)
{
    // The whole file is built in memory and written with one call at the end.
    std::string text;
    char line[128];
    std::snprintf(line, sizeof line, "NAME      %20s %29s       %c\n", "Simplified MPS", " ", static_cast<char>(255));
    text += line;
    text += "ROWS\n";
    // The objective goes first, because MPS readers commonly take the first N row as the
    // objective; the loop below then skips it by its pointer. Without an OBJFN row the others are
    // simply written in list order.
    const CMpsRow* objective = matrix.m_Rows.BinarySearch(CMpsRow("OBJFN"));
    if (objective)
        text += RowLine('N', objective->m_strName);
    for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
        if (matrix.m_Rows[i] != objective)
            text += RowLine(matrix.m_Rows[i]->m_cType, matrix.m_Rows[i]->m_strName);
    text += "COLUMNS\n";
    for (int c = 0; c < matrix.m_Cols.GetSize(); ++c)
    {
        const CMpsCol& column = *matrix.m_Cols[c];
        for (int v = 0; v < column.m_Values.GetSize(); ++v)
            text += RecordLine(" ", column.m_strName, column.m_Values[v]->m_strName, column.m_Values[v]->m_dValue);
    }
    text += "RHS\n";
    // Set names are fixed texts: RHS1 here, BND1 for ranges and bounds. A section without records
    // still gets its heading line.
    for (int i = 0; i < matrix.m_Rhs.GetSize(); ++i)
        text += RecordLine(" ", "RHS1", matrix.m_Rhs[i]->m_strName, matrix.m_Rhs[i]->m_dValue);
    text += "RANGES\n";
    for (int i = 0; i < matrix.m_Ranges.GetSize(); ++i)
        text += RecordLine(" ", "BND1", matrix.m_Ranges[i]->m_strName, matrix.m_Ranges[i]->m_dValue);
    text += "BOUNDS\n";
    for (int i = 0; i < matrix.m_Bounds.GetSize(); ++i)
    {
        const CMpsBound& bound = *matrix.m_Bounds[i];
        const char* type = MpsBoundTypeText(bound.m_nType);
        // A type without a text gives null, which must not reach the %s in RecordLine.
        text += RecordLine(type ? type : "", "BND1", bound.m_strColumn, bound.m_dValue);
    }
    text += "ENDATA\n";
    std::string err;
    if (!WriteFileAtomically(PathToUtf8(outputPath), text, err))
    {
        ShowWarning(LoadResourceString(63131) + " \"" + outputPath + "\"");
        return FALSE;
    }
    return TRUE;
}

// All checks come before the log is opened, so a pass that answers NotRun has written neither log
// lines nor output.
MpsSimplifyOutcome SimplifyMpsPass(ISessionModels& session, const CString& inputPath, const CString& outputPath,
                                   const CString& logPath)
{
    const int modelType = ModelType(session);
    Services::Get().status().SetStatusText(LoadResourceString(IDS_READING_MPS));
    CMpsFile matrix;
    CString error;
    if (!ReadMpsFile(inputPath, matrix, error))
    {
        ShowWarning(error);
        return MpsSimplifyOutcome::NotRun;
    }
    // A matrix without rows or columns ends the pass without a message, unlike the failures around
    // it.
    if (matrix.m_Rows.GetSize() == 0 || matrix.m_Cols.GetSize() == 0)
        return MpsSimplifyOutcome::NotRun;
    CRecursion recursion(session.Model());
    if (!recursion.ValidatePguess(matrix, CString()))
    {
        ShowWarningFormat1(499, inputPath);
        return MpsSimplifyOutcome::NotRun;
    }
    recursion.LoadPcalcPools();
    // The log is optional for the removal itself: with a null handle the pairs still go, but the
    // report will not know of them.
    std::FILE* log = OpenFileNoFollow(PathToUtf8(logPath).c_str(), true);
    const int removed =
        RemoveRecursionPairs(matrix, recursion, IsPeriodicModelType(modelType), IsGlobalModelType(modelType), log);
    MpsSimplifyOutcome outcome = MpsSimplifyOutcome::NothingRemoved;
    if (removed > 0)
    {
        // Has to follow the row removal, since it decides what to drop by looking for rows that
        // are missing.
        DropCoefficientsOfRemovedRows(matrix);
        // The summary begins with a blank so that the report reader passes over it.
        if (log)
            std::fprintf(log, "\n -> Removed %d Rows/Columns\n\n", removed);
        outcome = WriteSimplifiedMps(matrix, outputPath) ? MpsSimplifyOutcome::Removed
                                                         : MpsSimplifyOutcome::RemovedNotWritten;
    }
    if (log)
        std::fclose(log);
    return outcome;
}

BOOL SimplifyMps(ISessionModels& session, const CString& inputPath, const CString& outputPath, const CString& logPath)
{
    const MpsSimplifyOutcome outcome = SimplifyMpsPass(session, inputPath, outputPath, logPath);
    // TRUE means that pairs were removed, even when the output could not be written; a caller that
    // must tell the two apart uses SimplifyMpsPass.
    return outcome == MpsSimplifyOutcome::Removed || outcome == MpsSimplifyOutcome::RemovedNotWritten;
}

BOOL WriteSimplificationReport(ISessionModels& session, const CString& inputPath, const CString& logPath,
                               const CString& reportPath)
{
    const int modelType = ModelType(session);
    // The tree: local models (one unnamed for a model that is not global),
    // periods under each (one unnamed for a model that is not periodic),
    // pools with their removed qualities under each period.
    struct PeriodEntry
    {
        CString name;
        std::map<std::string, std::set<std::string>> pools;
    };
    struct ModelEntry
    {
        CString name;
        CString code;
        std::vector<PeriodEntry> periods;
    };
    std::vector<ModelEntry> models;
    std::vector<PeriodEntry> periods;
    if (IsPeriodicModelType(modelType))
    {
        const CQuorPeriodList& list = session.Periods();
        for (int i = 0; i < list.m_periods.GetSize(); ++i)
            periods.push_back({list.m_periods[i]->name, {}});
    }
    else
        periods.push_back({CString(), {}});
    if (IsGlobalModelType(modelType))
    {
        const CLocalModelLists& lists = session.EnsureLocalModels();
        // Every model gets its own copy of the period list, so removals are kept apart by model as
        // well as by period.
        for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
            models.push_back({lists.m_localModelList[i]->TextString, lists.m_localModelList[i]->CodeString, periods});
    }
    else
        models.push_back({CString(), CString(), periods});

    std::ifstream log(PathToUtf8(logPath), std::ios::binary);
    // Also the way out after a first pass that answered NotRun, as RunMpsSimplification has
    // deleted the old log and no new one was made.
    if (!log)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, logPath);
        return FALSE;
    }
    for (std::string line; std::getline(log, line);)
    {
        // The log is read in binary mode, so a carriage return before the line end is taken off
        // here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ' ')
            continue;
        std::istringstream fields(line);
        std::string pool, quality, period, model;
        // "P1 Q1 1 A -> Removed" gives pool P1, quality Q1, period 1 and model A; the rest of the
        // line is not read. A line of fewer than four words is passed over.
        if (!(fields >> pool >> quality >> period >> model))
            continue;
        ModelEntry* target = nullptr;
        if (IsGlobalModelType(modelType))
        {
            for (ModelEntry& m : models)
                if (m.code == model.c_str() || m.name == model.c_str())
                    target = &m;
        }
        else
            target = &models.front();
        // The period list of a periodic model can be empty, and front() on an empty vector is
        // undefined.
        if (target == nullptr || target->periods.empty())
            continue;
        PeriodEntry* periodEntry = &target->periods.front();
        if (IsPeriodicModelType(modelType))
        {
            periodEntry = nullptr;
            for (PeriodEntry& p : target->periods)
                if (p.name == period.c_str())
                    periodEntry = &p;
        }
        // A removal whose period is not in the session's list has no place in the tree and is left
        // out.
        if (periodEntry == nullptr)
            continue;
        // The map and the set sort the names and drop repeats, so a pair logged twice for the same
        // model and period counts once.
        periodEntry->pools[pool].insert(quality);
    }

    std::string text = "\n";
    text += Format(LoadResourceString(63133).GetString(), inputPath.str());
    text += Format("$   %s\n", NowText());
    int total = 0;
    for (const ModelEntry& m : models)
    {
        // A global model's heading is written even when nothing was removed from it; a period's
        // heading needs at least one pool.
        if (IsGlobalModelType(modelType))
            text += Format("\n\nMODEL: %s\n", m.name.str());
        for (const PeriodEntry& p : m.periods)
        {
            if (p.pools.empty())
                continue;
            if (IsPeriodicModelType(modelType))
                text += Format("\n\n PERIOD: %s\n", p.name.str());
            for (const auto& [pool, qualities] : p.pools)
            {
                text += Format("\n -> Pool: %s", pool);
                for (const std::string& quality : qualities)
                {
                    text += Format("\n              %s", quality);
                    ++total;
                }
            }
        }
    }
    if (total > 0)
    {
        char line[128];
        std::snprintf(line, sizeof line, LoadResourceString(63132).GetString(), total);
        text += line;
    }
    std::string err;
    // A failed write shows no message here, unlike in WriteSimplifiedMps; the caller sees only
    // FALSE.
    return WriteFileAtomically(PathToUtf8(reportPath), text, err) ? TRUE : FALSE;
}

BOOL RunMpsSimplification(ISessionModels& session, const CString& modelDirectory, const CString& inputFile,
                          const CString& outputName, CString& reportPath)
{
    const CString input = JoinDirectoryAndFile(modelDirectory, inputFile);
    const CString output = JoinDirectoryAndFile(modelDirectory, outputName + ".txt");
    const CString log = JoinDirectoryAndFile(modelDirectory, outputName + "-log.txt");
    // Matrix output and report share one path: the passes write the simplified matrix there, and
    // the report replaces it at the end. What lasts of the simplified matrix is the input file,
    // which is overwritten after each pass that removed something.
    reportPath = output;
    // The report lists whatever the log holds, so lines from an earlier run have to go first.
    RemovePath(log);
    // Each pass works on the last one's output, so that pairs a removal
    // uncovered go in the next pass. A pass that removed pairs but could not
    // write its output ends the loop: the next would repeat the same removals.
    for (;;)
    {
        // If the passes remove 4, 2 and then 0 pairs, the third answers NothingRemoved and the
        // loop ends. Each further round needs at least one deleted row, so the rounds are bounded
        // by the number of rows.
        const MpsSimplifyOutcome outcome = SimplifyMpsPass(session, input, output, log);
        if (outcome != MpsSimplifyOutcome::Removed)
            break;
        std::string err;
        // Without this copy the next pass would read the same input again, so a failed copy ends
        // the loop too.
        if (!CopyFileAtomically(PathToUtf8(output), PathToUtf8(input), err))
            break;
    }
    // Runs after every way out of the loop, so removals logged before a failure are still
    // reported. Its result is the result of the whole run.
    return WriteSimplificationReport(session, input, log, output);
}
