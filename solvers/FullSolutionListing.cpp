/*
 * Turns a model's solution file into a paged text report, with the rows first and the columns
 * after them. WriteFullSolutionListing prepares the heading lines, reads the solution, collects
 * all pages in one string and writes the file in a single step at the end. Until then a failure
 * leaves the listing file untouched. Failures to open, read or write are logged and return 1,
 * while a failed copy of the solution file throws.
 */
#include "solvers/FullSolutionListing.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "formats/FixedFields.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Exception.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace
{

CString FolderFile(const CString& folder, const CString& name)
{
    CString actual;
    // A result that holds a separator is taken as a path already; a bare name gets the folder in
    // front. If nothing is found the plain path is returned, so the caller can name it in its
    // message.
    if (FindFileInFolder(folder, name, actual))
        return actual.Find('/') >= 0 || actual.Find('\\') >= 0 ? actual : folder + "/" + actual;
    return folder + "/" + name;
}

const char* StatusCode(int status)
{
    switch (status)
    {
    case 1: return "FR";
    case 2: return "BS";
    case 3: return "EQ";
    case 4: return "UL";
    case 5: return "LL";
    case 6: return "**";
    case 8: return "++";
    // Two blanks keep the following columns in place for other status values.
    default: return "  ";
    }
}

} // namespace

// Gives up decimals as the value grows, to stay in a field of 12: 1234.5 gives "   1234.5000",
// 12345.6 gives "   12345.600" and 123456 gives "  1.2346E+05".
CString FormatListingNumber(double x)
{
    CString s;
    const double a = std::fabs(x);
    if (a < 9999.9)
        s.Format("%12.4f", x);
    else if (a < 99999.9)
        s.Format("%12.3f", x);
    else
    {
        s.Format("%12.4e", x);
        s.MakeUpper();
    }
    // No negative zero.
    if (std::strtod(s, nullptr) == 0)
    {
        // The printed text is tested, not the value, so -0.00001 loses its sign too. A blank
        // replaces the minus and the width stays 12.
        const int minus = s.Find('-');
        if (minus >= 0)
            s.SetAt(minus, ' ');
    }
    return s;
}

// Puts the case number, with at least three digits, between stem and extension. "out/run.lst" with
// case 7 gives "run007.lst" without the folder; with a '#' the stem is everything before it, so
// "out/run#.lst" gives "out/run007.lst".
CString MakeCaseListingFileName(const CString& name, int caseNumber)
{
    const std::string n = name.str();
    std::string ext;
    const size_t slash = n.find_last_of("/\\");
    const size_t dot = n.find_last_of('.');
    // A dot before the last separator belongs to a folder name and starts no extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = n.substr(dot + 1);
    std::string stem;
    const size_t hash = n.find('#');
    if (hash != std::string::npos)
        stem = n.substr(0, hash);
    else
    {
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        const size_t end =
            (dot != std::string::npos && dot > start && (slash == std::string::npos || dot > slash)) ? dot : n.size();
        stem = n.substr(start, end - start);
    }
    CString out;
    out.Format("%s%03d.%s", stem.c_str(), caseNumber, ext.c_str());
    return out;
}

int WriteFullSolutionListing(const CQuorModelFile& model, const CString& listingName)
{
    const IAppSession& session = AppSession();
    const CModelSettingValues& s = model.m_settings;
    int caseNumber = 0;
    CString caseText;
    session.CurrentCaseInfo(caseNumber, caseText);

    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);
    std::strftime(stamp, sizeof stamp, "%c", &tmNow);
    CString title = stamp;
    // The length of the date text depends on the locale; padding it to 27 keeps the title after it
    // in one place unless the date is longer.
    while (title.GetLength() < 27)
        title += ' ';
    title += "QUOR PRIMAL/DUAL SOLUTION REPORT";
    title += "          PAGE";

    CString second;
    second.Format(" QUOR   %-12s", (LPCTSTR)session.Version());
    const CString legalNotice = session.LegalNotice();
    // Centres the notice in the 40 columns after the version. A notice of 20 characters gets 10 +
    // 1 blanks in front; one too long for the space gets none.
    const int pad = second.GetLength() + (40 - legalNotice.GetLength()) / 2 + 1;
    while (second.GetLength() < pad)
        second += ' ';
    second += legalNotice;

    CString modelLine;
    modelLine.Format(" %s %s", "MODEL NAME:", (LPCTSTR)model.m_strModelName);
    if (!caseText.IsEmpty())
        modelLine += "  CASE: " + caseText;

    const CString folder = model.GetModelDirectory();
    const CString solutionPath = FolderFile(folder, runfiles::kSolution);
    CString message;
    if (!IsFilePath(solutionPath))
    {
        message.Format("Unable to open solution file %s", (LPCTSTR)solutionPath);
        WriteRunMessage(message, RUNMSG_ERROR);
        return 1;
    }
    // Keeps a numbered copy for each case, "Solution007.fil" for case 7. It is made before the
    // file is read, so it exists even when reading then fails.
    if (s.m_PRESVMOD.GetValue() && caseNumber > 0)
    {
        CString copy;
        copy.Format("Solution%03d.fil", caseNumber);
        std::string error;
        if (!CopyFileAtomically(PathToUtf8(solutionPath), PathToUtf8(folder + "/" + copy), error, false))
            AfxThrowUserException();
    }
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFileWithDoubles(solutionPath, data, error))
    {
        message.Format("Invalid solution file %s", (LPCTSTR)solutionPath);
        WriteRunMessage(message, RUNMSG_ERROR);
        return 1;
    }
    for (const CString& note : data.notes)
        WriteRunMessage(note, RUNMSG_INFO);

    const CString name = s.m_CaseStackOn.GetValue() ? MakeCaseListingFileName(listingName, caseNumber) : listingName;
    CString listingPath = name;
    // A name that starts with a separator is used unchanged. Any other loses its folder part and
    // goes to the model's directory, so "sub/run.lst" becomes run.lst there.
    if (!(name.GetLength() > 0 && (name[0] == '/' || name[0] == '\\')))
    {
        std::string base = name.str();
        const size_t slash = base.find_last_of("/\\");
        listingPath = folder + "/" + CString(slash == std::string::npos ? base : base.substr(slash + 1));
    }

    const double objective = data.header.objective;
    // Only an optimal solve's objective is the plan's value; any other end
    // gives the value where the solver stopped, said to be no solution.
    const char* label = data.header.statusCode == "OP" ? "FUNCTION VALUE:"
                                                       : "FUNCTION VALUE WHERE THE SOLVER STOPPED (NOT A SOLUTION):";
    CString value;
    if (std::fabs(objective) < 10000)
        value.Format(" %s%12.4f     ", label, objective);
    else if (std::fabs(objective) < 100000)
        value.Format(" %s%12.3f     ", label, objective);
    else
    {
        value.Format(" %s%12.4e     ", label, objective);
        value.MakeUpper();
    }
    value += "STATUS: ";
    const std::string& code = data.header.statusCode;
    // The status text follows for "OP", and for "UN" and "NO" only while the gap field is five
    // blanks. Otherwise nothing stands after "STATUS: ".
    if (code == "OP" || (data.header.statusGap == "     " && (code == "UN" || code == "NO")))
        value += data.header.ListingStatusText();

    // A setting of 60 leaves 44 records a page. At least 1 is kept, so small settings still put a
    // record on each page.
    const int perPage = std::max(1, s.m_TextLinesPerPage.GetValue() - 16);
    const double tolerance = data.header.tolerance;
    std::string out;
    int page = 0;
    int onPage = 0;
    // Counts the page and restarts the record count. It reads the title, model and value lines by
    // reference, so they must be complete before the first call.
    auto pageHead = [&](const char* heading)
    {
        CString head;
        head.Format("\f %s%4d\n%s\n\n%s\n%s\n\n\n%s\n\n", (LPCTSTR)title, ++page, (LPCTSTR)second, (LPCTSTR)modelLine,
                    (LPCTSTR)value, heading);
        out += head.str();
        onPage = 0;
    };
    const char* rowHeading = "   INDEX ROW.NAME  ST    ACTIVITY   ROW.SLACK     LO.RHS      UP.RHS    PI.VALUE";
    const char* colHeading = "   INDEX COL.NAME  ST    ACTIVITY   COL.PRICE     LO.BND      UP.BND  MARG.VALUE";
    // The records hold all rows before the columns, so the second pass starts at the row count.
    // Each part opens with its own page, even when it has no records.
    for (int part = 0; part < 2; ++part)
    {
        const bool rows = part == 0;
        const int first = rows ? 0 : data.RowCount();
        const int last = rows ? data.RowCount() : static_cast<int>(data.records.size());
        pageHead(rows ? rowHeading : colHeading);
        for (int k = first; k < last; ++k)
        {
            // Tested before a record is written, so a full last page is not followed by an empty
            // one.
            if (onPage >= perPage)
                pageHead(rows ? rowHeading : colHeading);
            const SolutionRecord& r = data.records[k];
            const double* v = r.values;
            // A column whose second value is zero shows its sixth value in the price field; rows
            // keep the second.
            const double cost = (!rows && v[1] == 0) ? v[5] : v[1];
            // The infinity texts are 12 wide like the formatted numbers, which keeps the columns
            // aligned.
            const CString lower = IsSolutionMinusInfinity(v[2]) ? CString("        -INF") : FormatListingNumber(v[2]);
            const CString upper = IsSolutionPlusInfinity(v[3]) ? CString("         INF") : FormatListingNumber(v[3]);
            // Marks with 'A' a record of status EQ, UL or LL whose last printed value is below the
            // tolerance in size.
            const bool alternative = std::fabs(v[4]) < tolerance && (r.status == 3 || r.status == 4 || r.status == 5);
            CString nameField = r.name;
            while (nameField.GetLength() < 9)
                nameField += ' ';
            CString line;
            // Indexes are stored from 0 and printed from 1. The lower limit loses its first
            // character, which makes that field 11 wide.
            line.Format(" %c %5d %s %s%s%s%s%s%s\n", alternative ? 'A' : ' ', r.index + 1, (LPCTSTR)nameField,
                        StatusCode(r.status), (LPCTSTR)FormatListingNumber(v[0]), (LPCTSTR)FormatListingNumber(cost),
                        (LPCTSTR)lower.Mid(1), (LPCTSTR)upper, (LPCTSTR)FormatListingNumber(v[4]));
            out += line.str();
            ++onPage;
        }
    }
    // Text file: line feeds are written as CR LF.
    std::string crlf;
    // Only an estimate, one line feed per 40 characters; the string still grows if there are more.
    crlf.reserve(out.size() + out.size() / 40);
    for (char c : out)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    if (!formats::WriteWholeFile(listingPath, crlf, error))
    {
        message.Format("Unable to create %s Primal/Dual Report File", (LPCTSTR)listingPath);
        WriteRunMessage(message, RUNMSG_ERROR);
        return 1;
    }
    return 0;
}
