// Start values of the nonlinear model: the LP solution's activities or a
// stored nonlinear solution, moved onto nearby bounds; then the pool columns'
// start values and the quality variables moved by their recursion errors.
#include "nonlinear/generation/NLPExport.h"

#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "formats/ModelType.h"
#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace
{

// Turns solver noise into a true zero. The limit is strict: 1e-6 itself stays.
double RoundZero(double value)
{
    return std::fabs(value) < 1e-6 ? 0.0 : value;
}

// Gives the spelling found on disk, or the name as asked for when there is no such file. The path
// is thus always usable in a message, and the caller must still test that the file exists.
CString ResolveInFolder(const CString& folder, const CString& name)
{
    CString actual;
    return JoinPath(folder, FindFileInFolder(folder, name, actual) ? actual : name);
}

} // namespace

// Derives the solution file from the three characters before the last four of the matrix path:
// "Case005.mps" gives "005" and so "Solution005.fil". FALSE means the name could not be derived;
// TRUE does not mean that the file exists.
BOOL CNLPExport::GetLpSolutionFileName(const CString& mpsPath, const CString& folder, CString& solutionPath)
{
    const std::string path = mpsPath.str();
    // A shorter path would make size() - 7 wrap round to a huge position.
    if (path.size() < 7)
        return FALSE;
    const std::string tag = path.substr(path.size() - 7, 3);
    if (tag == "rob" || tag == "Bcd")
    {
        // layout-allow: run-file a missing file is named in this spelling
        solutionPath = ResolveInFolder(folder, "Solution.Fil");
        return TRUE;
    }
    char* end = nullptr;
    const long number = std::strtol(tag.c_str(), &end, 10);
    // The whole tag must be a number from 1 to 999, so "0a5" and "000" are refused. The file name
    // uses the tag itself and keeps its leading zeros.
    if (end != tag.c_str() + tag.size() || number < 1 || number >= 1000)
        return FALSE;
    solutionPath = ResolveInFolder(folder, CString(("Solution" + tag + ".fil").c_str()));
    return TRUE;
}

// Gives linear columns their LP activity as start value and stores the recursion errors in the
// quality columns. It must run before FinishPoolColumns, which reads both. When the solution file
// cannot be named, found or read, it logs why and leaves the start values as they are.
void CNLPExport::InitializeLinearVariables(CNLPFile& file)
{
    Log log(m_strLogFile);
    const char* heading = " WARNING: Cannot initialize LP variables:\n";
    const CString folder = m_model ? m_model->GetModelDirectory() : GetPathDirectory(m_strMpsFile);
    CString solutionPath;
    if (!GetLpSolutionFileName(m_strMpsFile, folder, solutionPath))
    {
        log("%s  -> Cannot parse the solution file name for %s\n\n", heading, m_strMpsFile.GetString());
        return;
    }
    if (!IsFilePath(solutionPath))
    {
        log("%s  -> Missing %s\n\n", heading, solutionPath.GetString());
        return;
    }
    // The activities at full precision (the doubles file beside the
    // solution file): rounded to single precision they miss the linear rows
    // by a few units in 1e-6 at 20 units, and the solve then takes a start
    // of its own instead of the point the LP road reached.
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFileWithDoubles(solutionPath, data, error))
    {
        log("%s  -> Corrupted %s\n\n", heading, solutionPath.GetString());
        return;
    }
    const bool periodic = IsPeriodicModelType(m_nModelType);
    // The records list the rows first, so the columns begin at RowCount().
    for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
    {
        std::string name = data.records[i].name.str();
        // For a name of blanks only, find_last_not_of gives npos, and adding 1 makes it 0, so the
        // whole name is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        // Blanks inside the name become underscores to match the spelling of the columns.
        for (char& c : name)
            if (c == ' ')
                c = '_';
        if (!m_strLocalModel.IsEmpty())
        {
            // In a global solution only names that end in this model's code belong to it. With
            // code "A", "BVBLXYZA" is looked up as "BVBLXYZ", and names with another ending are
            // skipped. The length test comes first, so back() is not called on an empty name.
            if (name.size() < (periodic ? 9u : 8u) || name.back() != m_strLocalModel.str()[0])
                continue;
            name.pop_back();
        }
        const double activity = data.records[i].values[0];
        if (CNLPCol* col = file.m_AuxCols.BinarySearch(CNLPCol(CString(name.c_str()))))
        {
            // External model columns keep the start value of their own variable.
            if (!col->m_bGlobalName)
                col->m_dInitial = RoundZero(activity);
        }
        else if (!name.empty() && name[0] == 'R')
        {
            // A name with R that is no linear column is the error of the quality with the same
            // ending: "RSULABC" goes to "QSULABC". The value is kept unrounded and apart from the
            // start value until FinishPoolColumns divides it by the pool's activity.
            if (CNLPCol* q = FindNlpCol(file, "Q" + name.substr(1)))
                q->m_dLpActivity = activity;
        }
    }
    // Must follow the loop and come before the error moves, because the LP's errors are measured
    // from the estimates this call puts in place.
    StartQualitiesAtTheSolvedEstimates(file, log);
    log(" Done initializing LP Variables ...\n\n");
}

// Reads a stored nonlinear solution into placeholder columns and copies the values found to the
// real ones, pulling those just outside a bound onto it. Columns the file does not name keep their
// start value, and a failed read changes none.
void CNLPExport::InitializeNexf(CNLPFile& file)
{
    CString name = "VENK_Solution.dat";
    if (!NonlinearApp().UsePreviousSolution())
    {
        char suffix[16];
        // Case 7 reads "VENK_Solution.007".
        std::snprintf(suffix, sizeof suffix, ".%03d", NonlinearApp().StartSolutionCase());
        name = CString("VENK_Solution") + suffix;
    }
    const CString folder = !m_strLocalModel.IsEmpty() && AppSession().Model()
                               ? AppSession().Model()->GetModelDirectory()
                               : (m_model ? m_model->GetModelDirectory() : CString());
    const CString path = ResolveInFolder(folder, name);
    // Every column by the name the solution file gives it (with the local
    // model's code in a global model), its value unset until read.
    const double unset = std::nan("");
    CRecordArray<CNLPCol> values;
    std::unordered_map<std::string, CNLPCol*> columns;
    auto addKeys = [&](CRecordArray<CNLPCol>& list)
    {
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const CString key = list[i]->m_strName + m_strLocalModel;
            // emplace keeps the first column of a name, so each key has one placeholder and the
            // order of the two calls below decides which column wins.
            if (columns.emplace(key.str(), list[i]).second)
                values.Add(new CNLPCol(key, unset, true));
        }
    };
    addKeys(file.m_NlpCols); // a "Q" name is a quality variable before a linear column
    addKeys(file.m_AuxCols);
    values.Sort();
    const BOOL read = IsFilePath(path) && ReadNexfSolutionValues(path, values);
    // Stands before the return for a failed read, so that a missing file is reported too. The flag
    // is cleared to give the message once.
    if (NonlinearApp().ReportSolutionFile())
    {
        char line[100];
        std::snprintf(line, sizeof line, LoadResourceString(read ? 61952 : 61953).GetString(), name.GetString());
        WriteRunMessage(CString(" "), 0);
        WriteRunMessage(CString(line), 0);
        NonlinearApp().SetReportSolutionFile(false);
    }
    if (!read)
        return;
    // In input-output-map mode the engine's independent variables start its
    // next simulation from the stored solution.
    const bool mapped = m_pExternalModels != nullptr && m_pExternalModels->GetInputOutputMap() != FALSE;
    std::unordered_map<std::string, const CNLPCol*> external;
    for (int i = 0; i < values.GetSize(); ++i)
    {
        if (std::isnan(values[i]->m_dInitial))
            continue;
        // The key is always present, since each placeholder was added together with its map entry.
        CNLPCol* col = columns[values[i]->m_strName.str()];
        if (mapped && col->m_bGlobalName)
            external.emplace(col->m_strName.str(), col);
        double value = RoundZero(values[i]->m_dInitial);
        if (col->m_dLower != 1e30 && col->m_dLower > value)
        {
            // The distance is relative to the value. With a lower bound of 10, 9.99996 is off by
            // 4e-6 and moves to 10, while 9.9999 is off by 1e-5 and stays below the bound. A value
            // of 0 cannot be divided by, so it takes the bound at any distance.
            if (value == 0 || std::fabs((value - col->m_dLower) / value) < 5e-6)
                value = col->m_dLower;
        }
        else if (col->m_dUpper != 1e30 && value > col->m_dUpper)
        {
            if (value == 0 || std::fabs((value - col->m_dUpper) / value) < 5e-6)
                value = col->m_dUpper;
        }
        col->m_dInitial = value;
    }
    // Runs after the loop so that the variables get the values already rounded and moved onto
    // their bounds.
    if (mapped)
        for (CUserDefinedEquationVariable* v : m_pExternalModels->GetVariables())
            if (v != nullptr && v->m_bIsIndependent)
                if (const auto found = external.find(v->m_strQuorName.str()); found != external.end())
                    v->m_dStartValue = found->second->m_dInitial;
}

// Makes one record in m_SosCols for each MIP row and period that has a type, a set and a column. A
// missing table or heading simply means no sets, so each path returns TRUE.
BOOL CNLPExport::ReadSosSets(CNLPFile& file)
{
    // A run that relaxes the integer part relaxes the sets too.
    if (!m_bDiscrete)
        return TRUE;
    CTableFilTable mip;
    if (!ReadTable("MIP", mip, TRUE))
        return TRUE;
    const int setColumn = mip.FindColumn("SOSSET"), typeColumn = mip.FindColumn("SOSTYPE");
    if (setColumn < 0 || typeColumn < 0)
        return TRUE;
    // Set numbers of a later period follow those of the earlier ones.
    int largest = 0;
    for (int r = 0; r < mip.GetRowCount(); ++r)
        if (mip.HasCellAt(r, typeColumn) && mip.HasCellAt(r, setColumn))
            largest = std::max(largest, static_cast<int>(mip.CellAt(r, setColumn)));
    const int periods = static_cast<int>(m_periodNames.size());
    for (int j = 0; j < periods; ++j)
        for (int r = 0; r < mip.GetRowCount(); ++r)
        {
            if (!mip.HasCellAt(r, typeColumn) || !mip.HasCellAt(r, setColumn))
                continue;
            const int type = static_cast<int>(mip.CellAt(r, typeColumn));
            // Only types 1 and 2 are taken, the two usual kinds of special ordered set.
            if (type <= 0 || type >= 3)
                continue;
            // The period's column: the row name and the period name.
            const CString name = mip.m_arrRowNames[r] + CString(m_periodNames[static_cast<std::size_t>(j)].c_str());
            const CNLPCol* col = file.m_AuxCols.BinarySearch(CNLPCol(name));
            if (col == nullptr)
                col = file.m_NlpCols.BinarySearch(CNLPCol(name));
            if (col == nullptr)
                continue;
            // A new record that carries only the name, type and set; the model's column stays as
            // it is.
            auto entry = std::make_unique<CNLPCol>(col->m_strName);
            entry->m_nSosType = type;
            // If the largest set number is 3, set 2 stays 2 in the first period and becomes 5 in
            // the second, so sets of different periods do not merge.
            entry->m_nSosSet = static_cast<int>(mip.CellAt(r, setColumn)) + j * largest;
            m_SosCols.Add(entry.release());
        }
    return TRUE;
}

// Replaces wide bounds by the reciprocals of the matching SPG column's bounds. TRUE means the
// column has usable bounds, its own or derived; FALSE leaves it unchanged. The columns must be
// sorted by name for the search.
BOOL CNLPExport::DeriveSpvBounds(CNLPCol& column, const CRecordArray<CNLPCol>& columns)
{
    // Two bounds below 1e8 in size count as real ones and are kept.
    if (std::fabs(column.m_dLower) < 1e8 && std::fabs(column.m_dUpper) < 1e8)
        return TRUE;
    const std::string name = column.m_strName.str();
    // Characters 2 to 4 are replaced: "QSPvABC" looks for "QSPGABC".
    const std::string twinName = name.substr(0, 1) + "SPG" + (name.size() > 4 ? name.substr(4) : std::string());
    const CNLPCol* twin = columns.BinarySearch(CNLPCol(CString(twinName.c_str())));
    // Both bounds of the twin must be given and not zero, since both are divided by.
    if (twin == nullptr || twin->m_dLower == 1e30 || twin->m_dUpper == 1e30 || twin->m_dLower == 0 ||
        twin->m_dUpper == 0)
        return FALSE;
    // The reciprocal reverses the order, so the twin's upper bound gives the lower one: 0.5 to 0.8
    // becomes 1.25 to 2.
    column.m_dLower = 1 / twin->m_dUpper;
    column.m_dUpper = 1 / twin->m_dLower;
    return TRUE;
}

// Completes the start values in a fixed order: collect the pool activities, override and derive
// bounds, move the qualities by their errors, recompute the calculated ones, then fill gaps and
// check against the bounds. Each step uses what the earlier ones left, so bounds must be final
// before the moves are limited by them.
void CNLPExport::FinishPoolColumns(CNLPFile& file)
{
    const CModelSettingValues& settings = Settings();
    const double small = settings.m_SMALL.GetValue();
    // A setting of 0 counts as not set and gives 0.001.
    const double tolerance = small != 0 ? small : 0.001;
    const bool linearInit = m_bInitialize && settings.m_VENK_UseLinearInitialization.GetValue() != 0;
    Log log(m_strLogFile);
    // The pool collectors: each quality variable's pool column with its start value.
    std::unordered_map<std::string, std::pair<std::string, double>> collectors;
    CTableFilTable poolcolt;
    if (ReadTable("POOLCOLT", poolcolt, FALSE) && poolcolt.m_arrRowTexts.GetSize() > 0)
    {
        for (int r = 0; r < poolcolt.GetRowCount() && r < poolcolt.m_arrRowTexts.GetSize(); ++r)
        {
            // Changes the table's text in place, so it must run once per row and not inside the
            // period loop.
            AddProductColumnPrefix(poolcolt.m_arrRowTexts[r]);
            const std::string row = poolcolt.m_arrRowNames[r].str();
            if (row.size() != 7)
                continue;
            // In each period the quality variable and its collector carry
            // the period name.
            for (const std::string& period : m_periodNames)
            {
                const CString text = poolcolt.m_arrRowTexts[r] + CString(period.c_str());
                // The row's first letter is replaced by Q: row "PSULABC" in period "1" gives
                // "QSULABC1".
                const std::string q = "Q" + row.substr(1, 6) + period;
                // Stands for no activity found. It lies below the tolerance, so the error move is
                // skipped later without the warning for a missing collector.
                double value = -999.0;
                if (const CNLPCol* c = file.m_AuxCols.BinarySearch(CNLPCol(text)))
                    value = c->m_dInitial;
                else if (q.rfind("QVBL", 0) == 0 || q.rfind("QWBL", 0) == 0)
                {
                    // For these two kinds the blend column can stand in: "QVBLABC" takes the value
                    // of "BVBLABC".
                    const std::string blend = (q[1] == 'V' ? "BVBL" : "BWBL") + q.substr(4);
                    if (const CNLPCol* b = file.m_AuxCols.BinarySearch(CNLPCol(CString(blend.c_str()))))
                        value = b->m_dInitial;
                }
                // emplace keeps the first entry, so a later row for the same quality changes
                // nothing.
                collectors.emplace(q, std::make_pair(text.str(), value));
                if (linearInit)
                {
                    auto link = std::make_unique<CSiInputValue>();
                    link->m_strName = GetGlobalName(CString(q.c_str()));
                    link->m_strText2 = GetGlobalName(text);
                    OpenLists().LinearInitLinks().Add(link.release());
                }
            }
        }
    }
    // PROPRNG overrides the ranges of the columns it names.
    ModelTable range;
    if (ReadModelTable("PROPRNG", range))
    {
        const int minmin = range.FindColumn("MINMIN"), maxmax = range.FindColumn("MAXMAX");
        if (minmin >= 0 || maxmax >= 0)
            for (int r = 0; r < static_cast<int>(range.rows.size()); ++r)
            {
                CNLPCol* col = FindNlpCol(file, range.rows[r]);
                if (col == nullptr)
                    continue;
                // 1e30 in a cell leaves that bound alone. The message is written before the
                // assignment because it shows the old value.
                if (const double v = range.At(r, minmin); v != 1e30)
                {
                    log(" -> Warning: Override MIN value (%f) for %s by (%f) .\n", col->m_dLower,
                        col->m_strName.GetString(), v);
                    col->m_dLower = v;
                }
                if (const double v = range.At(r, maxmax); v != 1e30)
                {
                    log(" -> Warning: Override MAX value (%f) for %s by (%f) .\n", col->m_dUpper,
                        col->m_strName.GetString(), v);
                    col->m_dUpper = v;
                }
            }
    }
    // The start values of the nonlinear columns before the error moves, for
    // the solve's linear initialisation.
    if (linearInit)
        for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
        {
            auto value = std::make_unique<CSiInputValue>();
            value->m_strName = GetGlobalName(file.m_NlpCols[i]->m_strName);
            value->m_dValue = file.m_NlpCols[i]->m_dInitial;
            OpenLists().LinearInitValues().Add(value.release());
        }
    const bool spvBounds =
        !m_volumeBasis && m_bAutoVolumeWeight && settings.m_UseTighterBoundsOnQualitiesOn.GetValue() != 0;
    // Comes after PROPRNG so that the reciprocals are built from overridden SPG ranges.
    if (spvBounds)
        for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
        {
            CNLPCol& col = *file.m_NlpCols[i];
            if (!col.m_bGlobalName && NamePart(col.m_strName.str(), 2, 3) == "SPv")
                DeriveSpvBounds(col, file.m_NlpCols);
        }
    // Without a POOLCOLT table the pool column a quality variable was made
    // from is its collector.
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        const CNLPCol& q = *file.m_NlpCols[i];
        // Qualities already matched through the table keep that collector; calculated ones and
        // those without a source text have none to add.
        if (q.m_bAux1 || q.m_strText.IsEmpty() || collectors.count(q.m_strName.str()) != 0)
            continue;
        if (const CNLPCol* c = file.m_AuxCols.BinarySearch(CNLPCol(q.m_strText)))
            collectors.emplace(q.m_strName.str(), std::make_pair(q.m_strText.str(), c->m_dInitial));
    }
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        CNLPCol& col = *file.m_NlpCols[i];
        if (col.m_bGlobalName || col.m_bAux1)
            continue;
        // A quality whose bounds are equal is fixed; both at 1e30 means it has none.
        const bool fixed = col.m_dLower != 1e30 && col.m_dLower == col.m_dUpper;
        // Only a quality with an error above 1e-6 that is free to move is changed, and only if
        // linear initialisation is on.
        if (!linearInit || std::fabs(col.m_dLpActivity) <= 1e-6 || fixed)
            continue;
        const auto it = collectors.find(col.m_strName.str());
        if (it == collectors.end())
        {
            log(" -> Warning: Missing PCC for %s with error vector (%f) .\n", col.m_strName.GetString(),
                col.m_dLpActivity);
            continue;
        }
        const double p = it->second.second;
        // An unset, negative or very small activity is passed over, as dividing by it would give a
        // meaningless or huge move.
        if (p == 1e30 || p <= tolerance * 1.0001)
            continue;
        // The error is spread over the pool's quantity. A start of 2.0, an error of 5, an activity
        // of 50 and a scale factor of 1 give 2.0 + 5 / 50 = 2.1.
        double value = col.m_dInitial + col.m_dLpActivity / p * GetScaleFactor(NamePart(col.m_strName.str(), 2, 3));
        value = RoundZero(value);
        // A move past a bound stops at the bound and is logged with the value it would have had.
        if (col.m_dLower != 1e30 && col.m_dLower > value)
        {
            log(" -> Warning: Change to %s (%f) limited by MIN value (%f) .\n", col.m_strName.GetString(), value,
                col.m_dLower);
            value = col.m_dLower;
        }
        else if (col.m_dUpper != 1e30 && value > col.m_dUpper)
        {
            log(" -> Warning: Change to %s (%f) limited by MAX value (%f) .\n", col.m_strName.GetString(), value,
                col.m_dUpper);
            value = col.m_dUpper;
        }
        col.m_dInitial = value;
    }
    // Calculated qualities follow their sources.
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        CNLPCol& col = *file.m_NlpCols[i];
        if (!col.m_bAux1)
            continue;
        // Linear in the source: with factor 2 and offset 1, a source of 3 gives 7. It runs after
        // the error moves so that the moved value is used. If the source has no start value, the
        // column keeps its own.
        if (const CNLPCol* source = FindNlpCol(file, col.m_strText.str()); source && source->m_dInitial != 1e30)
            col.m_dInitial = col.m_dAux2 * source->m_dInitial + col.m_dAux3;
    }
    const double defaultValue = settings.m_VENK_DefaultInitialValue.GetValue();
    for (int i = 0; i < file.m_NlpCols.GetSize(); ++i)
    {
        CNLPCol& col = *file.m_NlpCols[i];
        // 1e30 marks a start value that nothing has set so far.
        if (col.m_dInitial == 1e30)
        {
            col.m_dInitial = defaultValue;
            log(" -> Warning: Variable %s initialized as %f\n", col.m_strName.GetString(), defaultValue);
        }
        else if (col.m_dLower != 1e30 && (col.m_dInitial < col.m_dLower || col.m_dInitial > col.m_dUpper))
        {
            // A fixed column is put on its bound without a message. Others outside their bounds
            // are only reported and keep their value.
            if (col.m_dLower == col.m_dUpper)
                col.m_dInitial = col.m_dLower;
            else
                log(" -> Warning: Initial value (%f) for %s is outside of bounds [%f,%f] .\n", col.m_dInitial,
                    col.m_strName.GetString(), col.m_dLower, col.m_dUpper);
        }
    }
    const double smallest = settings.m_QLAV_SmallestNzPoolColActivity.GetValue();
    for (int i = 0; i < file.m_AuxCols.GetSize(); ++i)
    {
        CNLPCol& col = *file.m_AuxCols[i];
        if (col.m_dInitial == 1e30)
        {
            col.m_dInitial = defaultValue;
            log(" -> Warning: Variable %s initialized as %f\n", col.m_strName.GetString(), defaultValue);
        }
        else if (col.m_dLower != 1e30 && (col.m_dInitial < col.m_dLower || col.m_dInitial > col.m_dUpper))
            log(" -> Warning: Initial value (%f) for %s is outside of bounds [%f,%f].\n", col.m_dInitial,
                col.m_strName.GetString(), col.m_dLower, col.m_dUpper);
        // Lifts pool collector columns off zero: with a setting of 0.001, activities of 0 and of
        // -0.0005 both become 0.001. A setting of 0 turns this off. The error moves above used the
        // activity from before this change.
        if (smallest > std::fabs(col.m_dInitial) && m_productPrefixIndex.count(col.m_strName.str().substr(0, 7)) != 0)
        {
            col.m_dInitial = smallest;
            log(" -> Warning: Initial value for Pool Collector Column %s changed to %f.\n", col.m_strName.GetString(),
                smallest);
        }
    }
}

// Reads the modify file on the first call and answers later calls from memory. Null means there is
// no usable file, while an empty list means it was read but held nothing for this model. The
// caller must not keep the pointer beyond this object's life, as it points to a member.
const std::vector<ModifyRecord>* CNLPExport::OwnModifyRecords()
{
    if (m_bModifyRead)
        return m_bModifyUsable ? &m_ModifyRecords : nullptr;
    // Set before reading, so a missing or damaged file is tried and logged only once.
    m_bModifyRead = true;
    m_bModifyUsable = false;
    m_ModifyRecords.clear();
    const CString folder = !m_strLocalModel.IsEmpty() && AppSession().Model()
                               ? AppSession().Model()->GetModelDirectory()
                               : (m_model ? m_model->GetModelDirectory() : CString());
    CString path;
    if (!FindFileInFolder(folder, runfiles::kModify, path))
        return nullptr;
    path = JoinPath(folder, path);
    std::vector<ModifyRecord> read;
    CString error;
    if (!ReadModifyFile(path, read, error))
    {
        // A damaged file changes nothing.
        Log log(m_strLogFile);
        log(" WARNING: %s: nothing of it applied\n", error.GetString());
        return nullptr;
    }
    const bool local = !m_strLocalModel.IsEmpty();
    // In a local model every name ends in the model's code; other lines are not its.
    auto own = [&](CString& name)
    {
        if (!local)
            return true;
        // With code "X", "BVBLABC1X" is accepted and shortened to "BVBLABC1". Any other length or
        // last character means the line belongs to another model.
        if (name.GetLength() != 9 || name.GetAt(8) != m_strLocalModel.GetAt(0))
            return false;
        name = name.Left(8);
        return true;
    };
    for (ModifyRecord& r : read)
    {
        // Trailing blanks must go first, since the test for the model's code counts characters.
        r.rowName.TrimRight();
        r.columnName.TrimRight();
        // MIN, MAX and FIX in the row field and RHS and RNG in the column field are keywords, not
        // names. They carry no model code and must not be tested for one or shortened.
        const bool bound = r.rowName == "MIN" || r.rowName == "MAX" || r.rowName == "FIX";
        const bool rowValue = r.columnName == "RHS" || r.columnName == "RNG";
        if ((!bound && !own(r.rowName)) || (!rowValue && !own(r.columnName)))
            continue;
        m_ModifyRecords.push_back(std::move(r));
    }
    // Set only when the whole list is filtered, so the later calls see either all of it or
    // nothing.
    m_bModifyUsable = true;
    return &m_ModifyRecords;
}

// Looks up each modify record by its row and column and gives the quality that came from this
// matrix coefficient the record's value as its start. It relies on the records' names being
// already stripped of the local model's code.
void CNLPExport::StartQualitiesAtTheSolvedEstimates(CNLPFile& file, const Log& log)
{
    if (m_estimateSources.empty())
        return;
    const std::vector<ModifyRecord>* records = OwnModifyRecords();
    if (records == nullptr)
        return;
    std::unordered_map<std::string, const std::string*> byCoefficient;
    // Turns the map round, from coefficient to quality. The bar keeps row and column apart, so
    // "AB" with "C" differs from "A" with "BC". The stored pointers refer to names inside
    // m_estimateSources, which must not change during the loop below.
    for (const auto& [quality, source] : m_estimateSources)
        byCoefficient.emplace(source.first + "|" + source.second, &quality);
    for (const ModifyRecord& r : *records)
    {
        const auto it = byCoefficient.find(r.rowName.str() + "|" + r.columnName.str());
        if (it == byCoefficient.end())
            continue;
        CNLPCol* q = file.m_NlpCols.BinarySearch(CNLPCol(CString(it->second->c_str())));
        // When the start already equals the estimate, the reciprocal is left alone as well.
        if (q == nullptr || q->m_dInitial == r.value)
            continue;
        log(" -> %s starts from %f, the estimate the LP solution was solved with (not %f)\n", q->m_strName.GetString(),
            r.value, q->m_dInitial);
        q->m_dInitial = r.value;
        // An additive quality's reciprocal follows it.
        if (CNLPCol* reciprocal = file.m_NlpCols.BinarySearch(CNLPCol(q->m_strName + "i")); reciprocal && r.value != 0)
            reciprocal->m_dInitial = 1.0 / r.value;
    }
}

// Applies the records in file order, so the last one for the same item wins. Bounds go to the
// nonlinear column or, for a linear one, to the file's bound list; the others change a row's
// right-hand side, range or coefficient. Names the model does not have are passed over.
void CNLPExport::ApplyModifyFile(CNLPFile& file)
{
    const std::vector<ModifyRecord>* records = OwnModifyRecords();
    if (records == nullptr)
        return;
    const bool local = !m_strLocalModel.IsEmpty();
    // The rows by name, found once for all records.
    std::unordered_map<std::string, CNLPRow*> rows;
    // The map holds plain pointers, which stay good because no row is added or deleted here.
    rows.reserve(static_cast<std::size_t>(file.m_NlpRows.GetSize()));
    for (int i = 0; i < file.m_NlpRows.GetSize(); ++i)
        rows.emplace(file.m_NlpRows[i]->m_strName.str(), file.m_NlpRows[i]);
    for (const ModifyRecord& r : *records)
    {
        const CString& n = r.rowName;
        const CString& m = r.columnName;
        if (n == "MIN" || n == "MAX" || n == "FIX")
        {
            if (CNLPCol* col = file.m_NlpCols.BinarySearch(CNLPCol(m)))
            {
                // MIN sets the lower bound, MAX the upper and FIX both, which is why each test
                // names the one keyword it leaves out.
                if (n != "MAX")
                    col->m_dLower = r.value;
                if (n != "MIN")
                    col->m_dUpper = r.value;
                continue;
            }
            auto set = [&](int type)
            {
                // Changes a bound only if the list has one of this type; none is added. FIX
                // therefore tries all three types, whichever the column carries.
                if (CMpsBound* b = file.m_Bounds.BinarySearch(CMpsBound(m, 0, type, 0)))
                    b->m_dValue = r.value;
            };
            if (n != "MAX")
                set(MPSBOUND_LO);
            if (n != "MIN")
                set(MPSBOUND_UP);
            if (n == "FIX")
                set(MPSBOUND_FX);
            continue;
        }
        const auto found = rows.find(n.str());
        if (found == rows.end())
            continue;
        CNLPRow* row = found->second;
        if (m == "RHS" || m == "RNG")
        {
            // In a local model these rows keep the right-hand side and range they already have.
            if (local && (n.Left(4) == "CCAP" || n.Left(6) == "XPSPAN"))
                continue;
            CRecordArray<CMpsRowVal>& list = m == "RHS" ? file.m_Rhs : file.m_Ranges;
            if (CMpsRowVal* v = list.BinarySearch(CMpsRowVal(n)))
                v->m_dValue = r.value;
            else
            {
                // The size is read before the Add, so the entry is numbered next in line. The sort
                // must follow at once, because the next record searches the same list.
                list.Add(new CMpsRowVal(n, r.value, list.GetSize()));
                list.Sort();
            }
            continue;
        }
        // A product term's coefficient is not the matrix's: the quality
        // variable stands for the estimate the matrix coefficient held, so a
        // new estimate changes nothing here.
        for (int k = 0; k < row->m_Values.GetSize(); ++k)
            if (row->m_Values[k]->m_strColumn == m && row->m_Values[k]->m_strVar1.IsEmpty())
            {
                // Only the first matching linear entry changes. A coefficient the row does not
                // have is not added.
                row->m_Values[k]->m_dValue = r.value;
                break;
            }
    }
}
