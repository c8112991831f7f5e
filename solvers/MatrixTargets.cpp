/*
 * Overwrites bounds, right-hand sides and coefficients of an LP problem held in memory with values
 * from text files in the model directory. CTargetProblem lets one set of routines serve both
 * drivers: it points at the driver's arrays, and two flags carry the differences. Each line takes
 * effect as soon as it is read, so an error part-way leaves the earlier changes in place. Target
 * and bound files are renamed once read to the end, while the DORF file keeps its name.
 */
#include "solvers/MatrixTargets.h"

#include "formats/FixedFields.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"
#include "platform/os/Path.h"
#include "solvers/LPCol.h"
#include "solvers/SolverSupport.h"
#include "util/MessageBoxes.h"

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace
{

std::string Trimmed(std::string_view s)
{
    return std::string(formats::TrimBlanks(s));
}

// Takes the first name in problem order that starts with the prefix, so a field cut short still
// finds its name, and AB finds ABC if that stands before AB.
int FindByPrefix(const std::vector<CString>& names, const std::string& prefix)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strncmp(names[i], prefix.c_str(), prefix.size()) == 0)
            return static_cast<int>(i);
    return -1;
}

// Scans just the column's own slice of the entry arrays and returns a position that is valid in
// both matind and matval.
int FindEntry(const CTargetProblem& p, int col, int row)
{
    for (int k = (*p.matbeg)[col]; k < (*p.matbeg)[col] + (*p.matcnt)[col]; ++k)
        if ((*p.matind)[k] == row)
            return k;
    return -1;
}

// Keeps both copies of the objective equal where it is also row 0 of the matrix: an existing entry
// is overwritten, and a missing one is added by moving the column.
void SetObjective(CTargetProblem& p, int col, double value)
{
    (*p.obj)[col] = value;
    if (!p.objectiveInMatrix)
        return;
    const int entry = FindEntry(p, col, 0);
    if (entry >= 0)
    {
        (*p.matval)[entry] = value;
        return;
    }
    // The column moves to the end of the entry arrays with its objective entry added.
    const int begin = (*p.matbeg)[col], count = (*p.matcnt)[col];
    (*p.matbeg)[col] = static_cast<int>(p.matind->size());
    // With 50 entries stored and a column at 10 with count 3, the objective goes to 50, the copies
    // to 51 to 53, and the count becomes 4. Slots 10 to 12 stay behind unreferenced, so a column's
    // end must be taken from matbeg plus matcnt, not from the next column's start.
    p.matind->push_back(0);
    p.matval->push_back(value);
    for (int k = begin; k < begin + count; ++k)
    {
        p.matind->push_back((*p.matind)[k]);
        p.matval->push_back((*p.matval)[k]);
    }
    (*p.matcnt)[col] = count + 1;
}

CString Fmt(const char* format, const char* a, const char* b = "")
{
    CString s;
    s.Format(format, a, b);
    return s;
}

// Moves the file out of the way so that the next run does not apply the same updates again; a copy
// left by an earlier run is removed first to free the name.
void ReplaceWithOld(const CLpDriver& d, const char* name, const char* oldName)
{
    const CString from = d.BuildPath(name);
    const CString to = d.BuildPath(oldName);
    if (IsFilePath(to))
        RemovePath(to);
    RenamePath(from, to, TRUE);
}

bool ReadLines(const CLpDriver& d, const char* name, std::string& text)
{
    CString error;
    if (!formats::ReadWholeFile(d.BuildPath(name), text, error))
    {
        ShowWarning(Fmt("Error reading the file %s", (LPCTSTR)d.BuildPath(name)));
        return false;
    }
    return true;
}

// An upper bound of 1e20 or more counts as open, so such columns are left out of scaling and
// relaxing.
bool IsRColumn(const CTargetProblem& p, int j)
{
    return (*p.colNames)[j][0] == 'R' && (*p.upper)[j] < 1e20;
}

} // namespace

// The result points at the driver's own vectors, so it must not outlive lp, and entries can be
// appended through it. The log and warning functions are left empty and must be set before a file
// is applied, as calling an empty std::function throws.
CTargetProblem CTargetProblem::Of(CPlexLP& lp)
{
    CTargetProblem p;
    p.driver = &lp;
    p.rowNames = &lp.m_rowNames;
    p.colNames = &lp.m_colNames;
    p.rhs = &lp.m_rhs;
    p.obj = &lp.m_obj;
    p.lower = &lp.m_lb;
    p.upper = &lp.m_ub;
    p.matbeg = &lp.m_matbeg;
    p.matcnt = &lp.m_matcnt;
    p.matind = &lp.m_matind;
    p.matval = &lp.m_matval;
    return p;
}

CTargetProblem CTargetProblem::Of(CXpressLP& lp)
{
    CTargetProblem p;
    p.driver = &lp;
    p.objectiveInMatrix = true;
    p.exactDorfRows = true;
    p.rowNames = &lp.m_rowNames;
    p.colNames = &lp.m_colNames;
    p.rhs = &lp.m_rhs;
    p.obj = &lp.m_obj;
    p.lower = &lp.m_lb;
    p.upper = &lp.m_ub;
    p.matbeg = &lp.m_matbeg;
    p.matcnt = &lp.m_matcnt;
    p.matind = &lp.m_matind;
    p.matval = &lp.m_matval;
    return p;
}

void SetProblemObjective(CTargetProblem& p, int column, double value)
{
    SetObjective(p, column, value);
}

void RelaxRColumns(CTargetProblem& p)
{
    const CModelSettingValues& s = CurrentModelSettings();
    const int option = s.m_P4Option.GetValue();
    const double factor = s.m_P4.GetValue();
    for (size_t j = 0; j < p.colNames->size(); ++j)
    {
        if (!IsRColumn(p, static_cast<int>(j)))
            continue;
        // Option 1 opens both bounds, after which IsRColumn no longer accepts the column; option 2
        // multiplies them, and other options leave them as they are.
        if (option == 1)
        {
            (*p.lower)[j] = -1e30;
            (*p.upper)[j] = 1e30;
        }
        else if (option == 2)
        {
            (*p.lower)[j] *= factor;
            (*p.upper)[j] *= factor;
        }
    }
}

// A factor of exactly 1 hands the work to the P4 settings. Above 1 and up to 1000 both bounds are
// multiplied: with 1.5, bounds 2 and 10 become 3 and 15. Other factors change nothing.
void ScaleRColumns(CTargetProblem& p)
{
    const double factor = CurrentModelSettings().m_TargetBoundRelaxation.GetValue();
    if (factor < 1 || factor > 1000)
        return;
    if (factor == 1)
    {
        RelaxRColumns(p);
        return;
    }
    for (size_t j = 0; j < p.colNames->size(); ++j)
        if (IsRColumn(p, static_cast<int>(j)))
        {
            (*p.lower)[j] *= factor;
            (*p.upper)[j] *= factor;
        }
}

int ApplySxUpdateFile(CTargetProblem& p)
{
    const CLpDriver& d = *p.driver;
    if (!IsPeriodicScheduleModel() || !ModelFileExists(d, "SxUpdates.Txt"))
        return 1;
    std::string text;
    if (!ReadLines(d, "SxUpdates.Txt", text))
        return 0;
    for (std::string_view line : formats::SplitLines(text))
    {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed == "BOUNDS")
            continue;
        if (trimmed == "ENDATA")
            break;
        // The length check must come before the fixed cuts below, since substr throws when it
        // starts past the end of the line.
        if (line.size() < 34)
        {
            ShowWarning(Fmt("Incorrectly formatted simulator %s input file line:\n\n%s",
                            (LPCTSTR)d.BuildPath("SxUpdates.Txt"), std::string(line).c_str()));
            return 0;
        }
        const std::string type(line.substr(1, 2));
        const std::string column = std::string(formats::TrimRightBlanks(formats::LineColumns(line, 15, 8)));
        if (column == "RHS1" || (type != "LO" && type != "UP"))
            continue;
        double value = 0;
        formats::ParseDoubleField(line.substr(24), value);
        const int j = FindByPrefix(*p.colNames, column);
        if (j < 0)
        {
            p.log(Fmt("*** Warning. Coefficient column %s missing\n", column.c_str()));
            continue;
        }
        (type == "LO" ? *p.lower : *p.upper)[j] = value;
    }
    ReplaceWithOld(d, "SxUpdates.Txt", "SxUpdates.Old");
    return 1;
}

int ApplyTargetFile(CTargetProblem& p)
{
    // This setting swaps the source: SxUpdates.Txt is read instead, Target_Out.Txt stays untouched
    // and the R columns are not scaled.
    if (CurrentModelSettings().m_UseQuorSxDllOn.GetValue())
        return ApplySxUpdateFile(p);
    const CLpDriver& d = *p.driver;
    if (!IsPeriodicScheduleModel() || !ModelFileExists(d, "Target_Out.Txt"))
        return 1;
    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);
    std::strftime(stamp, sizeof stamp, "%A, %B %d, %Y, %H:%M:%S", &tmNow);
    p.warning(Fmt("Commence SX Matrix Updates      --> %s\n", stamp));
    // The R bounds are scaled before the lines are read, so a LOBND or UPBND target for an R
    // column replaces the scaled bound and is not multiplied itself.
    ScaleRColumns(p);
    std::string text;
    if (!ReadLines(d, "Target_Out.Txt", text))
        return 2;
    for (std::string_view line : formats::SplitLines(text))
    {
        if (line.empty())
            continue;
        if (line.size() < 20)
        {
            ShowWarning(Fmt("Incorrectly formatted simulator %s input file line:\n\n%s",
                            (LPCTSTR)d.BuildPath("Target_Out.Txt"), std::string(line).c_str()));
            return 2;
        }
        const std::string first = Trimmed(line.substr(0, 9));
        const std::string second = Trimmed(line.substr(10, 9));
        double parsed = 0;
        formats::ParseDoubleField(line.substr(20), parsed);
        // Going through float rounds the target, so 0.1 is stored as about 0.1000000015.
        const double value = static_cast<float>(parsed); // targets carry single precision
        const bool lobnd = first == "LOBND", upbnd = first == "UPBND", objfn = first == "OBJFN";
        const bool keyword = lobnd || upbnd || objfn;
        int row = -1;
        if (!keyword)
        {
            row = FindByPrefix(*p.rowNames, first);
            if (row < 0)
            {
                if (first != "MINOBJ")
                    p.log(Fmt("*** Warning. Coefficient row %s missing at column %s\n", first.c_str(), second.c_str()));
                continue;
            }
        }
        if (second == "RHS1")
        {
            if (!keyword)
                (*p.rhs)[row] = value;
            continue;
        }
        const int col = FindByPrefix(*p.colNames, second);
        if (col < 0)
        {
            p.log(Fmt("*** Warning. Coefficient column %s missing at row %s\n", second.c_str(), first.c_str()));
            continue;
        }
        if (lobnd)
            (*p.lower)[col] = value;
        else if (upbnd)
            (*p.upper)[col] = value;
        else if (objfn)
            SetObjective(p, col, value);
        else
        {
            const int entry = FindEntry(p, col, row);
            if (entry < 0)
            {
                p.log(Fmt("*** Warning. Coefficient missing at row %s column %s\n", (*p.rowNames)[row],
                          (*p.colNames)[col]));
                continue;
            }
            // The product is negative when the signs differ; a zero on either side gives no
            // warning. The new value is stored in both cases.
            if ((*p.matval)[entry] * value < 0)
                p.log(Fmt("*** Warning. Coefficient sign change at row %s column %s\n", (*p.rowNames)[row],
                          (*p.colNames)[col]));
            (*p.matval)[entry] = value;
        }
    }
    ReplaceWithOld(d, "Target_Out.Txt", "Target_Out.Old");
    return 1;
}

int ApplyDorfCoefficientFile(CTargetProblem& p)
{
    const CLpDriver& d = *p.driver;
    if (!ModelFileExists(d, "DORFCOEFF.DAT"))
        return 2;
    std::string text;
    CString error;
    const CString path = d.BuildPath("DORFCOEFF.DAT");
    if (!formats::ReadWholeFile(path, text, error))
        return 2;
    CLPColIndex& index = ColumnNameIndex();
    // An index with as many columns as the problem is taken as current; a different count forces a
    // refill, since its positions belong to another set of columns.
    if (index.IsEmpty() || index.Items().size() != p.colNames->size())
        index.Fill(*p.colNames);
    int lineNo = 0;
    for (std::string_view line : formats::SplitLines(text))
    {
        ++lineNo;
        if (line.empty())
            continue;
        if (line.size() < 20)
        {
            p.log(Fmt("*** Warning. Internal Error. Incorrectly formatted DORF matrix modification file \n    file %s, "
                      "line %s\n",
                      (LPCTSTR)path, std::to_string(lineNo).c_str()));
            return 2;
        }
        const std::string rowField = Trimmed(formats::LineColumns(line, 2, 9));
        const std::string colField = Trimmed(formats::LineColumns(line, 12, 9));
        // An empty field would match every row under the prefix comparison.
        if (rowField.empty())
            continue;
        double parsed = 0;
        // A line of exactly 20 characters passes the check above, yet substr(21) would throw on
        // it, so it gets an empty number field.
        formats::ParseDoubleField(line.size() > 21 ? line.substr(21) : std::string_view(), parsed);
        const double value = static_cast<float>(parsed);
        const int col = index.Find(CString(colField));
        if (col < 0 || col >= static_cast<int>(p.colNames->size()))
        {
            p.log(Fmt("*** Warning. Coefficient column %s missing at row %s\n", colField.c_str(), rowField.c_str()));
            continue;
        }
        int entry = -1;
        for (int k = (*p.matbeg)[col]; k < (*p.matbeg)[col] + (*p.matcnt)[col]; ++k)
        {
            CString name = (*p.rowNames)[(*p.matind)[k]];
            const bool match = p.exactDorfRows ? (name.TrimRight(), name == rowField.c_str())
                                               : std::strncmp(name, rowField.c_str(), rowField.size()) == 0;
            if (match)
            {
                // The first whole-name match ends the search; under prefix comparison the search
                // runs on and the last match in the column is kept.
                entry = k;
                if (p.exactDorfRows)
                    break;
            }
        }
        if (entry < 0)
        {
            // The row is looked up again just to tell a missing row from one in which the column
            // has no entry.
            const int row = FindByPrefix(*p.rowNames, rowField);
            if (row < 0)
                p.log(
                    Fmt("*** Warning. Coefficient row %s missing at column %s\n", rowField.c_str(), colField.c_str()));
            else
                p.log(Fmt("*** Warning. Coefficient missing at row %s column %s\n", (*p.rowNames)[row],
                          (*p.colNames)[col]));
            continue;
        }
        const int row = (*p.matind)[entry];
        if ((*p.matval)[entry] * value < 0)
            p.log(Fmt("*** Warning. Coefficient sign change at row %s column %s\n", (*p.rowNames)[row],
                      (*p.colNames)[col]));
        (*p.matval)[entry] = value;
    }
    return 1;
}
