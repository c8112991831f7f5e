/*
 * Builds the list of column bounds a user can edit and saves it back into the model folder.
 * ReadSolutionColumns yields the sorted solved columns, which every later lookup relies on, so it
 * has to run first. Rows then come from the previously saved list (ReadTargetUserOld) or from
 * EDITBNDS entries (ReadEditBoundsTable, then AddRowsFromSolution); names the solution lacks go to
 * MissingVar.txt, which both routes replace. WriteEditBoundsFiles checks the rows, then writes the
 * changed bounds to one file and the whole list to another, in the layout ReadTargetUserOld
 * parses.
 */
#include "matrixtools/EditBoundsFiles.h"

#include "appcore/AppSession.h"
#include "formats/Negligible.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/ApplicationModel.h"
#include "model/OpenModelSupport.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/Wildcard.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// A file of the model folder: found without regard to case, else as named.
CString ModelFile(const CString& modelDirectory, const char* name)
{
    const CString path = JoinPath(modelDirectory, name);
    CString actual;
    return ResolvePathNoCase(path, actual) ? actual : path;
}

// The result is FALSE so that a failing BOOL function can warn and return in one statement.
BOOL WarnFile(const char* what, const CString& path)
{
    ShowWarning("Cannot " + CString(what) + " the file " + path, FALSE);
    return FALSE;
}

bool WriteWhole(const CString& path, const std::string& bytes)
{
    std::string err;
    return WriteFileAtomically(PathToUtf8(path), bytes, err);
}

// A binary search, so solved must be in the byte order of name.str() that ReadSolutionColumns
// leaves. Among duplicates the first is returned; null means not solved. The pointer goes into the
// vector and lasts only until that is changed.
const CSolCol* FindSolved(const std::vector<CSolCol>& solved, const CString& name)
{
    auto it = std::lower_bound(solved.begin(), solved.end(), name.str(),
                               [](const CSolCol& c, const std::string& key) { return c.name.str() < key; });
    return it != solved.end() && it->name.str() == name.str() ? &*it : nullptr;
}

// Writes the names to MissingVar.txt (replacing it), one per line.
void WriteMissing(const CString& modelDirectory, const std::vector<CString>& names)
{
    std::string bytes;
    for (const CString& n : names)
        bytes += n.str() + "\n";
    const CString path = JoinPath(modelDirectory, "MissingVar.txt");
    if (!WriteWhole(path, bytes))
        WarnFile("write", path);
}

// Takes one number off the front of text, so successive calls walk along the line. The whole token
// must be numeric: "12abc" fails, and so does an empty rest. from_chars ignores the locale, so the
// decimal sign is always a point.
bool ParseDouble(std::string_view& text, double& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    const std::string_view token = text.substr(0, end);
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || ptr != token.data() + token.size())
        return false;
    text.remove_prefix(end);
    return true;
}

// One line of TARGET_USER.OLD: name, 20 characters of text, lower bound,
// upper bound, changed flag. FALSE for a line that does not hold them.
bool ParseTargetLine(const std::string& line, CEdtBndTblRow& row)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    size_t end = line.find_first_of(" \t", i);
    if (end == std::string::npos)
        return false;
    row.name = CString(line.substr(i, end - i));
    i = line.find_first_not_of(" \t", end);
    if (i == std::string::npos)
        return false;
    // The text is taken by width, not up to a blank, because it may contain blanks itself.
    CString text(line.substr(i, 20));
    text.TrimRight(' ');
    // WriteEditBoundsFiles stores an empty text as BLANK. With the field left blank, the search
    // for its first character would run on into the lower bound.
    row.text = text == "BLANK" ? CString() : text;
    // The test keeps substr from throwing on a short line; the empty rest then makes ParseDouble
    // refuse it.
    std::string_view rest = i + 20 < line.size() ? std::string_view(line).substr(i + 20) : std::string_view();
    double changed = 0;
    if (!ParseDouble(rest, row.lower) || !ParseDouble(rest, row.upper) || !ParseDouble(rest, changed))
        return false;
    row.changed = changed != 0 ? 1 : 0;
    return true;
}
} // namespace

BOOL HasWildcard(const CString& text)
{
    return text.Find('*') >= 0 || text.Find('?') >= 0 ? TRUE : FALSE;
}

// Appends to solved without clearing it, then sorts the whole vector. When the file cannot be
// read, the user is warned and solved stays as it was.
BOOL ReadSolutionColumns(const CString& modelDirectory, std::vector<CSolCol>& solved,
                         const std::function<bool(const CString&)>& isPeriod)
{
    const CString path = ModelFile(modelDirectory, runfiles::kSolution);
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFile(path, data, error))
    {
        ShowWarning(error, FALSE);
        return FALSE;
    }
    // The records of the rows come first, so the columns start at index RowCount().
    for (size_t i = static_cast<size_t>(data.RowCount()); i < data.records.size(); ++i)
    {
        const SolutionRecord& record = data.records[i];
        CString name = record.name;
        name.TrimRight(' ');
        // A column counts only if the last character of its trimmed name is a period: for "ABC1",
        // isPeriod is asked about "1".
        if (name.IsEmpty() || !isPeriod(name.Right(1)))
            continue;
        CSolCol column;
        column.name = name;
        column.activity = ZeroIfNegligible(record.values[0]);
        column.lower = ZeroIfNegligible(record.values[2]);
        column.upper = ZeroIfNegligible(record.values[3]);
        solved.push_back(column);
    }
    // Must use the same comparison as FindSolved. Being stable, it keeps equal names in the order
    // they were added.
    std::stable_sort(solved.begin(), solved.end(),
                     [](const CSolCol& a, const CSolCol& b) { return a.name.str() < b.name.str(); });
    return TRUE;
}

BOOL ReadSolutionColumns(const CString& modelDirectory, std::vector<CSolCol>& solved)
{
    return ReadSolutionColumns(modelDirectory, solved,
                               [](const CString& name) { return AppSession().FindPeriod(name) >= 0; });
}

// Turns table rows into a list without duplicates in which the first mention of a name wins: if
// "AB?1" has already brought in ABC1, a later row ABC1 does not replace its text. A plain name is
// taken even if it is not solved; AddRowsFromSolution reports it later.
void FillEditBoundsDefaults(const CQuorIoTable& table, std::vector<CEdtBndScrtch>& defaults,
                            const std::vector<CSolCol>& solved)
{
    defaults.clear();
    auto listed = [&](const CString& name)
    { return std::any_of(defaults.begin(), defaults.end(), [&](const CEdtBndScrtch& e) { return e.name == name; }); };
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString name;
        table.GetRowName(name, r);
        name.Trim(' ');
        // A leading '*' marks a row to skip, so a mask can use '*' only after its first character.
        if (name.IsEmpty() || name[0] == '*')
            continue;
        const CString text = table.GetRowText(r);
        if (HasWildcard(name))
        {
            for (const CSolCol& column : solved)
                if (MatchWildcard(column.name, name) && !listed(column.name))
                    defaults.push_back({column.name, text});
        }
        else if (!listed(name))
            defaults.push_back({name, text});
    }
}

// On FALSE the defaults are already emptied. A readable table without usable rows still gives
// TRUE.
BOOL ReadEditBoundsTable(std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved)
{
    defaults.clear();
    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("EDITBNDS", AppSession().EnsureModel());
    if (!table || table->GetReadStatus() >= 1)
        return FALSE;
    FillEditBoundsDefaults(*table, defaults, solved);
    return TRUE;
}

// Merges the saved list into rows and returns how many names are not solved, or -999 if the file
// cannot be opened, in which case MissingVar.txt is left alone. Malformed lines are warned about
// and skipped but not counted.
int ReadTargetUserOld(const CString& modelDirectory, const std::vector<CSolCol>& solved,
                      std::vector<CEdtBndTblRow>& rows)
{
    const CString path = ModelFile(modelDirectory, "TARGET_USER.OLD");
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return -999;
    std::vector<CString> missing;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        // Counted before blank lines are skipped, so the warning gives the line's real position in
        // the file.
        ++lineNumber;
        // The stream is binary, so the carriage return of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        CEdtBndTblRow read;
        if (!ParseTargetLine(line, read))
        {
            ShowWarning(path + ", line " + CString(std::to_string(lineNumber)) +
                            ": a name, a text and three numbers were expected",
                        FALSE);
            continue;
        }
        const CSolCol* column = FindSolved(solved, read.name);
        if (!column)
        {
            missing.push_back(read.name);
            continue;
        }
        auto it = std::find_if(rows.begin(), rows.end(), [&](const CEdtBndTblRow& r) { return r.name == read.name; });
        // insert may move the vector's storage, hence the iterator is taken from its result.
        if (it == rows.end())
            it = rows.insert(rows.end(), read);
        it->text = read.text;
        it->lower = read.lower;
        it->upper = read.upper;
        it->changed = read.changed;
        // The bounds come from the saved file, but the activity is that of the current solution.
        it->activity = column->activity;
    }
    WriteMissing(modelDirectory, missing);
    if (!missing.empty())
        ShowWarning("Variables in target_user.old not valid.  See MissingVar.txt", TRUE);
    return static_cast<int>(missing.size());
}

// Returns the number of unsolved names. An empty add list returns at once and leaves
// MissingVar.txt as it is.
int AddRowsFromSolution(const CString& modelDirectory, const std::vector<CEdtBndScrtch>& add,
                        const std::vector<CSolCol>& solved, std::vector<CEdtBndTblRow>& rows)
{
    if (add.empty())
        return 0;
    std::vector<CString> missing;
    for (const CEdtBndScrtch& entry : add)
    {
        const CSolCol* column = FindSolved(solved, entry.name);
        if (!column)
        {
            missing.push_back(entry.name);
            continue;
        }
        auto it = std::find_if(rows.begin(), rows.end(), [&](const CEdtBndTblRow& r) { return r.name == entry.name; });
        if (it == rows.end())
        {
            CEdtBndTblRow row;
            row.name = entry.name;
            row.text = entry.text;
            row.marked = 1;
            it = rows.insert(rows.end(), row);
        }
        // A row already listed is reset too: its bounds go back to the solution's and its changed
        // flag is cleared, while its text and mark stay.
        it->activity = column->activity;
        it->lower = column->lower;
        it->upper = column->upper;
        it->changed = 0;
    }
    WriteMissing(modelDirectory, missing);
    if (!missing.empty())
        ShowWarning("Variables in EDITBNDS not valid.  See MissingVar.txt", TRUE);
    return static_cast<int>(missing.size());
}

// If any row has crossed bounds, those rows are marked, their names shown, and neither file is
// touched.
BOOL WriteEditBoundsFiles(const CString& modelDirectory, std::vector<CEdtBndTblRow>& rows)
{
    CString crossed = "\n";
    int count = 0;
    for (CEdtBndTblRow& row : rows)
    {
        // Bounds are compared only when the lower is above -1e30 and the upper below 1e30. So 5
        // and 3 are crossed, 5 and 1e30 are not, and equal bounds pass.
        if (row.lower > -1e30 && row.upper < 1e30 && row.lower > row.upper)
        {
            row.marked = 1;
            // Breaks the message after every nine names.
            if (count > 0 && count % 9 == 0)
                crossed += "\n";
            crossed += " " + row.name;
            ++count;
        }
    }
    if (count > 0)
    {
        ShowNotice(crossed, "Minimum Values Greater Than Maximum");
        return FALSE;
    }

    std::string target;
    for (const CEdtBndTblRow& row : rows)
    {
        if (!row.changed)
            continue;
        CString lines;
        // Each changed row gives two lines of fixed columns: keyword at 0, name at 10, number
        // right-aligned in the 17 characters from 18.
        lines.Format("%-10s%-8s%17.6E\n%-10s%-8s%17.6E\n", "LOBND", row.name.GetString(), row.lower, "UPBND",
                     row.name.GetString(), row.upper);
        target += lines.str();
    }
    // The last line has no line end when the last row of the list changed.
    if (!rows.empty() && rows.back().changed && !target.empty())
        target.pop_back();
    const CString targetPath = JoinPath(modelDirectory, "Target_Out.Txt");
    // With nothing changed the file is removed, so that bounds from an earlier save do not linger.
    if (target.empty())
    {
        CString existing;
        if (ResolvePathNoCase(targetPath, existing))
            std::remove(PathToUtf8(existing).c_str());
    }
    else if (!WriteWhole(targetPath, target))
        return WarnFile("write", targetPath);

    std::string user;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const CEdtBndTblRow& row = rows[i];
        // The text is cut to the 20 characters the reader takes, so that a
        // longer one cannot shift the numbers.
        CString text = row.text;
        text.TrimRight(' ');
        if (text.IsEmpty())
            text = "BLANK";
        text = text.Left(20);
        CString line;
        // ParseTargetLine depends on this layout: for a name such as X1 the text starts at 10 and
        // fills 20 characters, so the numbers begin at 30.
        line.Format("%-10s%-20s%20.6E%20.6E%3i", row.name.GetString(), text.GetString(), row.lower, row.upper,
                    row.changed ? 1 : 0);
        if (i > 0)
            user += "\n";
        user += line.str();
    }
    const CString userPath = JoinPath(modelDirectory, "Target_user.old");
    CString existingUser;
    // An existing file is rewritten under its own spelling, so that no second one differing only
    // in case appears beside it.
    if (!WriteWhole(ResolvePathNoCase(userPath, existingUser) ? existingUser : userPath, user))
        return WarnFile("write", userPath);
    return TRUE;
}
