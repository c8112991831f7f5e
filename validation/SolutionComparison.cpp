/*
 * Compares the column activities of several stored solutions with those of the first, the base,
 * and presents the result as a text listing or a spreadsheet. CSolutionResults must be open before
 * CompareSolutions reads through it. That function fills the activity lists in the solutions
 * themselves: the base gets every name, the others only the rows that deviate. Both writers depend
 * on this, since for them an entry in a later solution is what marks a name as different. The
 * lists must stay sorted by name, because all lookups bisect them.
 */
#include "validation/SolutionComparison.h"

#include "appcore/AppSession.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "tables/TableText.h"
#include "tables/Wildcard.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>

namespace
{

const StringTableEntry kStrings[] = {
    {15213, "MODEL:"},
    {IDS_OUTPUT_FILE_REQUIRED, "A non-blank output file must be specified.\n\nSolutionComparison is the default."},
    {IDS_TOLERANCE_REQUIRED, "A relative tolerance must be specified.\n\n0.001 is the default."},
    {IDS_NAME_MASK_REQUIRED, "A non-blank name mask must be specified.\n\n* is the default."},
};

// Stands for "no activity" and is shown as an empty cell. It is only assigned and never
// calculated, so testing it with == is exact.
constexpr double kNoValue = 1e30;

// Takes over the caught exception: the text is copied out before Delete, and the caller must not
// touch the pointer afterwards.
CString TakeError(CDbException* e)
{
    CString text = e->m_strError;
    e->Delete();
    return text;
}

// Never shortens; a name longer than the width moves the rest of its line to the right.
CString Pad(const CString& text, int width)
{
    CString padded = text;
    while (padded.GetLength() < width)
        padded += ' ';
    return padded;
}

// At least three digits: 7 becomes 007, while 1234 keeps its four.
CString CaseText(int caseNumber)
{
    CString text;
    text.Format("%03d", caseNumber);
    return text;
}

CString Now()
{
    char date[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%c", &local);
    return date;
}

bool ByName(const CPrimalColActivity& a, const CPrimalColActivity& b)
{
    return std::strcmp(a.m_strName, b.m_strName) < 0;
}

// Measures the difference against the larger of the two magnitudes. 100 and 100.2 give 0.2 /
// 100.2, about 0.002, which exceeds a tolerance of 0.001. Against a base of kNoValue an ordinary
// activity gives about 1, so a name missing in the base differs under any tolerance below 1. Two
// zeros would divide 0 by 0; CompareSolutions sorts out equal values before the call.
bool Differs(double base, double value, double tolerance)
{
    const double m = std::fabs(base) > std::fabs(value) ? std::fabs(base) : std::fabs(value);
    return std::fabs(base - value) / m > tolerance;
}

// A name differs when a solution after the base recorded an entry for it.
bool NameDiffers(const std::vector<CSelectedSolution>& solutions, const CString& name)
{
    // Starts at 1 because the base has an entry for every name and would make them all differ.
    for (std::size_t i = 1; i < solutions.size(); ++i)
        if (solutions[i].Find(name) != nullptr)
            return true;
    return false;
}

// The value a solution shows for a name: its own entry, else in full mode
// the base's activity; 1e30 for none.
double PrintedValue(const CSelectedSolution& solution, const CPrimalColActivity& base, bool onlyDifferences)
{
    if (const CPrimalColActivity* own = solution.Find(base.m_strName))
        return own->m_dActivity;
    return onlyDifferences ? kNoValue : base.m_dActivity;
}

} // namespace

void InstallSolutionComparisonStrings()
{
    // Registers the texts a single time, even if several threads get here together; further calls
    // do nothing.
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kStrings, std::size(kStrings)); });
}

bool CSelectedSolution::IsBefore(const CSelectedSolution& other) const
{
    // Orders by solution name and, within one name, by case number.
    const int c = std::strcmp(m_strSolutionId, other.m_strSolutionId);
    return c < 0 || (c == 0 && m_nCase < other.m_nCase);
}

// Bisects, so SortActivities must have run since the last insertion. The pointer aims into
// m_activities and is invalid once rows are added or sorted; nullptr means the solution has no
// entry of that name.
const CPrimalColActivity* CSelectedSolution::Find(const CString& name) const
{
    // ByName looks at the name alone, so the key needs no activity.
    CPrimalColActivity key;
    key.m_strName = name;
    const auto it = std::lower_bound(m_activities.begin(), m_activities.end(), key, ByName);
    return it != m_activities.end() && it->m_strName == name ? &*it : nullptr;
}

void CSelectedSolution::SortActivities()
{
    std::stable_sort(m_activities.begin(), m_activities.end(), ByName);
}

int CompareSelectedSolutions(const CSelectedSolution& a, const CSelectedSolution& b)
{
    if (a.IsSameSolution(b))
        return 0;
    return a.IsBefore(b) ? -1 : 1;
}

CString CStoredSolution::EntryText() const
{
    return solutionId + "  " + CaseText(caseNumber) + ": " + description;
}

CSolutionResults::CSolutionResults() = default;
CSolutionResults::~CSolutionResults() = default;

// Connects to the server store or to the model's own results file, as the settings say. Any
// earlier connection is closed first, so after a failure nothing is open and the read functions
// answer CannotOpen. Failures are shown to the user here.
BOOL CSolutionResults::Open(CQuorModelFile& model, const CString& homeDirectory)
{
    Close();
    if (model.m_settings.IsSqlServerOutput())
    {
        const CStoreConnectItems store =
            CStoreConnectItems::Parse(model.m_settings.m_DatabaseOutputConnection.GetValue());
        auto db = std::make_unique<CDbConnection>();
        try
        {
            db->OpenOdbc(store.OdbcString(), true, store.Describe());
        }
        catch (CDbException* e)
        {
            m_strError = "The results store " + store.Describe() + " cannot be reached: " + TakeError(e);
            ShowWarningWithDetail(IDS_RESULTS_DATABASE_NOT_OPEN, m_strError, nullptr);
            return FALSE;
        }
        // The member is set only after the connection has opened; in the failing case the local
        // pointer frees it.
        m_db = std::move(db);
        return TRUE;
    }
    (void)homeDirectory;
    const CString path = AppSession().ResultsDatabasePath(model.m_strModelName);
    if (!OpenFile(path))
    {
        ShowWarningWithDetail(IDS_RESULTS_DATABASE_NOT_OPEN, m_strError, nullptr);
        return FALSE;
    }
    return TRUE;
}

// Unlike Open, shows no message and leaves the reason in m_strError. The kind of the file is
// checked before it is opened, so a missing or foreign file gets a text of its own.
BOOL CSolutionResults::OpenFile(const CString& path)
{
    Close();
    if (CDbConnection::DetectFileKind(path) != CDbConnection::fileSqlite)
    {
        m_strError = "The results database " + path + " does not exist or is not a results database of this program.";
        return FALSE;
    }
    auto db = std::make_unique<CDbConnection>();
    try
    {
        db->OpenFile(path, true, false);
    }
    catch (CDbException* e)
    {
        m_strError = "The results database " + path + " cannot be opened: " + TakeError(e);
        return FALSE;
    }
    m_db = std::move(db);
    return TRUE;
}

void CSolutionResults::Close()
{
    m_db.reset();
}

// CannotOpen stands for no connection or no PrCase table, CannotRead for a database error, whose
// text goes to m_strError. After CannotRead the list may hold the rows read before the error. No
// order is requested from the database.
int CSolutionResults::ReadCases(std::vector<CStoredSolution>& cases)
{
    cases.clear();
    if (!m_db)
        return CannotOpen;
    try
    {
        if (!m_db->TableExists("PrCase"))
            return CannotOpen;
        // Names quoted: the server store keeps them in their mixed case.
        const CDbDialect& d = m_db->GetDialect();
        auto rs =
            m_db->OpenRecordset("SELECT " + d.QuoteIdentifier("SolutionID") + ", " + d.QuoteIdentifier("Description") +
                                ", " + d.QuoteIdentifier("CaseID") + " FROM " + d.QuoteIdentifier("PrCase"));
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CStoredSolution c;
            c.solutionId = rs->GetValue(0).AsText();
            // A missing description becomes empty text and a missing case number 0, so incomplete
            // rows still appear in the list.
            c.description = rs->GetValue(1).IsNull() ? CString() : rs->GetValue(1).AsText();
            c.caseNumber = rs->GetValue(2).IsNull() ? 0 : static_cast<int>(rs->GetValue(2).AsInt());
            cases.push_back(c);
        }
    }
    catch (CDbException* e)
    {
        m_strError = TakeError(e);
        return CannotRead;
    }
    return Read;
}

// Fetches all activities of one solution and case, with the same three results as ReadCases. A
// null activity counts as 0, which makes it a real value in the comparison and not a blank cell.
int CSolutionResults::ReadActivities(const CSelectedSolution& solution, std::vector<CPrimalColActivity>& rows)
{
    rows.clear();
    if (!m_db)
        return CannotOpen;
    try
    {
        if (!m_db->TableExists("PrPrimalColumn"))
            return CannotOpen;
        const CDbDialect& d = m_db->GetDialect();
        // Solution and case are bound as parameters, so quotes in a solution name cannot upset the
        // statement.
        auto rs = m_db->OpenRecordset(
            "SELECT " + d.QuoteIdentifier("ColumnName") + ", " + d.QuoteIdentifier("Activity") + " FROM " +
                d.QuoteIdentifier("PrPrimalColumn") + " WHERE " + d.QuoteIdentifier("SolutionID") + " = ? AND " +
                d.QuoteIdentifier("CaseID") + " = ?",
            {CDbValue(solution.m_strSolutionId), CDbValue(static_cast<long long>(solution.m_nCase))});
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CPrimalColActivity row;
            row.m_strName = rs->GetValue(0).IsNull() ? CString() : rs->GetValue(0).AsText();
            row.m_dActivity = rs->GetValue(1).IsNull() ? 0.0 : rs->GetValue(1).AsDouble();
            rows.push_back(row);
        }
    }
    catch (CDbException* e)
    {
        m_strError = TakeError(e);
        return CannotRead;
    }
    return Read;
}

// Returns FALSE whatever the status, so that a caller can report and leave in one statement.
BOOL ReportTableReadStatus(int status, const char* table)
{
    if (status == CSolutionResults::CannotOpen)
        ShowWarningFormat1(IDS_TABLE_NOT_OPENED, table);
    else if (status == CSolutionResults::CannotRead)
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, table, nullptr);
    return FALSE;
}

// One matching piece is enough; with no pieces nothing matches.
bool MatchesNameMask(const CString& name, const CStringArray& pieces)
{
    for (int i = 0; i < pieces.GetSize(); ++i)
        if (MatchWildcard(name, pieces[i]))
            return true;
    return false;
}

// The first solution is read completely and sorted before the others are held against it. A failed
// read reports itself and returns FALSE, leaving the lists partly filled and perhaps unsorted, so
// they should not be printed then.
BOOL CompareSolutions(CSolutionResults& results, std::vector<CSelectedSolution>& solutions, const CString& mask,
                      bool onlyDifferences, double tolerance)
{
    CStringArray pieces;
    SplitCommaList(pieces, mask);
    // Clears the results of an earlier comparison, which would otherwise be added to.
    for (CSelectedSolution& s : solutions)
        s.m_activities.clear();
    std::vector<CPrimalColActivity> rows;
    for (std::size_t i = 0; i < solutions.size(); ++i)
    {
        CSelectedSolution& s = solutions[i];
        const int status = results.ReadActivities(s, rows);
        if (status != CSolutionResults::Read)
            return ReportTableReadStatus(status, "PrPrimalColumn");
        CSelectedSolution& base = solutions.front();
        for (const CPrimalColActivity& row : rows)
        {
            if (!MatchesNameMask(row.m_strName, pieces))
                continue;
            if (i == 0)
            {
                base.m_activities.push_back(row);
                continue;
            }
            const CPrimalColActivity* b = base.Find(row.m_strName);
            if (b == nullptr)
            {
                // A name the base lacks is entered there without a value, because the writers go
                // through the base's names and would miss it. Adding and sorting both move the
                // elements, hence the second Find.
                base.m_activities.push_back(CPrimalColActivity{row.m_strName, kNoValue});
                base.SortActivities();
                b = base.Find(row.m_strName);
            }
            // Exactly equal values leave no entry. This also keeps the pair 0 and 0 away from the
            // division in Differs.
            if (row.m_dActivity == b->m_dActivity)
                continue;
            // The tolerance applies only when differences alone are wanted. With 0.001, 100
            // against 100.05 is then dropped, at about 0.0005; in full mode it is recorded and
            // gets the star.
            if (!onlyDifferences || Differs(b->m_dActivity, row.m_dActivity, tolerance))
                s.m_activities.push_back(row);
        }
        // Has to happen before the second solution is read, as its rows are looked up in the base.
        if (i == 0)
            base.SortActivities();
    }
    for (std::size_t i = 1; i < solutions.size(); ++i)
        solutions[i].SortActivities();
    return TRUE;
}

// Builds the whole listing in memory: the date and model name, three heading lines, then one line
// for each name of the base that is to be shown. Fixed widths hold the columns together, 10
// characters for the name and 16 for each solution.
std::string ComparisonListingText(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                                  const CString& modelName)
{
    // The heading text 15213 is one of those registered here, so this must come before it is
    // loaded.
    InstallSolutionComparisonStrings();
    // In full mode each line of names begins with a star or two blanks; the heading lines are
    // moved by the same two characters.
    const CString mark = onlyDifferences ? CString() : CString("  ");
    std::string out = (Now() + "    " + LoadResourceString(15213) + " " + modelName).str() + "\n\n";
    CString line = mark + CString(' ', 10);
    for (const CSelectedSolution& s : solutions)
        line += Pad(s.m_strSolutionId, 16);
    out += line.str() + "\n";
    line = mark + Pad("NAME", 10);
    for (const CSelectedSolution& s : solutions)
        line += Pad(CaseText(s.m_nCase), 16);
    out += line.str() + "\n";
    line = mark + "--------  ";
    for (std::size_t i = 0; i < solutions.size(); ++i)
        line += "--------------  ";
    out += line.str() + "\n";
    // Without solutions there is no base to take names from, and front() must not be called.
    if (solutions.empty())
        return out;
    // Both forms are 16 wide: 1234.5 becomes 1.234500e+03, set right in 14 characters with two
    // blanks after it.
    const auto cell = [](double value)
    {
        if (value == kNoValue)
            return CString(' ', 16);
        CString text;
        text.Format("%14.6e  ", value);
        return text;
    };
    for (const CPrimalColActivity& base : solutions.front().m_activities)
    {
        const bool differs = NameDiffers(solutions, base.m_strName);
        if (onlyDifferences && !differs)
            continue;
        line = Pad(base.m_strName, 10) + cell(base.m_dActivity);
        for (std::size_t i = 1; i < solutions.size(); ++i)
            line += cell(PrintedValue(solutions[i], base, onlyDifferences));
        if (!onlyDifferences)
            line = (differs ? "* " : "  ") + line;
        out += line.str() + "\n";
    }
    return out;
}

// The text is complete before the file is touched, and the atomic write leaves an existing listing
// in place if it fails.
BOOL WriteComparisonListing(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                            const CString& modelName, const CString& path)
{
    std::string error;
    if (!WriteOutputFileAtomically(PathToUtf8(path), ComparisonListingText(solutions, onlyDifferences, modelName),
                                   error))
    {
        ShowWarning("The solution comparison listing " + path + " could not be written: " + CString(error.c_str()) +
                    ". The previous listing is kept.");
        return FALSE;
    }
    return TRUE;
}

// Lays out the same selection as the listing: date and model in row 0, solution names in row 2,
// case numbers in row 3, activities from row 4. Column 0 holds the names and column i + 1 solution
// i.
BOOL WriteComparisonSpreadsheet(const std::vector<CSelectedSolution>& solutions, bool onlyDifferences,
                                const CString& modelName, const CString& path, bool xlsx)
{
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return FALSE;
    }
    std::vector<int> columns, widths;
    // Runs to solutions.size() inclusive, as the name column comes before those of the solutions.
    for (std::size_t c = 0; c <= solutions.size(); ++c)
    {
        columns.push_back(static_cast<int>(c));
        widths.push_back(c == 0 ? 14 : 12);
    }
    writer.WksWriterWriteHeader(columns.data(), widths.data(), static_cast<int>(columns.size()));
    writer.WksWriterWriteText(0, 0, Now(), TRUE);
    writer.WksWriterWriteText(0, 1, modelName, TRUE);
    writer.WksWriterWriteText(3, 0, "NAME", TRUE);
    for (std::size_t i = 0; i < solutions.size(); ++i)
    {
        writer.WksWriterWriteText(2, static_cast<int>(i) + 1, solutions[i].m_strSolutionId, FALSE);
        writer.WksWriterWriteText(3, static_cast<int>(i) + 1, CaseText(solutions[i].m_nCase), FALSE);
    }
    // Advanced only for names that are written, so skipped ones leave no empty rows.
    int row = 4;
    if (!solutions.empty())
        for (const CPrimalColActivity& base : solutions.front().m_activities)
        {
            const bool differs = NameDiffers(solutions, base.m_strName);
            if (onlyDifferences && !differs)
                continue;
            // Names without a difference get no blanks in front here, since cells need no
            // alignment by characters.
            writer.WksWriterWriteText(row, 0, (!onlyDifferences && differs ? "* " : "") + base.m_strName, TRUE);
            if (base.m_dActivity != kNoValue)
                writer.WksWriterWriteNumber(row, 1, base.m_dActivity, -1);
            for (std::size_t i = 1; i < solutions.size(); ++i)
            {
                // Cells without a value are not written at all, so 1e30 does not turn up as a
                // number in the sheet.
                const double v = PrintedValue(solutions[i], base, onlyDifferences);
                if (v != kNoValue)
                    writer.WksWriterWriteNumber(row, static_cast<int>(i) + 1, v, -1);
            }
            ++row;
        }
    // The write calls are not checked one by one; the error state asked for after closing decides
    // whether the sheet counts as written.
    writer.WksWriterClose();
    if (writer.GetError() != 0)
    {
        ShowWarningFormat1(IDS_UNABLE_TO_CREATE_TABLE, path);
        return FALSE;
    }
    return TRUE;
}
