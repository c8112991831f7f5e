/*
 * Decides from a file's name whether it counts as left-over output that a clean-up may claim.
 * IsCleanupFile cuts the path into base name and extension with SplitName, which also lower-cases
 * them, and asks the category tests whose mask bits are set; the first yes settles it. The
 * categories overlap, so clearing one bit need not spare a file: "basis.dat" is claimed as a work
 * file and as a basis file. Extensions are compared with lower-case literals by ==, so code
 * calling a category test directly has to pass lower-cased text.
 */
#include "management/CleanupFiles.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{

// Compares the whole text without regard to case, which is why the lists below can mix "BASIS" and
// "VENK_Solution" with lower-case names.
bool Is(const CString& text, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (text.CompareNoCase(n) == 0)
            return true;
    return false;
}

// A text equal to the prefix counts as well: "penalty" and "penalty3" both begin with "PENALTY".
bool Begins(const CString& text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

bool BeginsAny(const CString& text, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (Begins(text, p))
            return true;
    return false;
}

// Numbered matrix files: a prefix, then the decimal text of a non-zero
// integer, leading zeros allowed.
bool IsNumberedMatrixName(const CString& name)
{
    // The shortest prefix, "nexf", has four characters, so a name needs at least a fifth to carry
    // a number.
    if (name.GetLength() <= 4)
        return false;
    // "nexf_new" has to stand before "nexf", because the first prefix that fits decides:
    // "nexf_new12" tried against "nexf" would leave "_new12", which is no number, and be refused.
    for (const char* prefix : {"nexf_new", "nexf", "qvt_new", "linearmps"})
    {
        if (!Begins(name, prefix))
            continue;
        CString rest = name.Mid(static_cast<int>(std::strlen(prefix)));
        // Leading zeros go before the length is checked, so they don't count towards the ten
        // digits: "nexf007" leaves "7" and matches, while "nexf000" leaves nothing and is refused.
        rest.TrimLeft('0');
        if (rest.IsEmpty() || rest.GetLength() > 10)
            return false;
        // With one to ten characters, digits only, the conversion below can neither throw nor
        // overflow: 9999999999 still fits a long long.
        for (int i = 0; i < rest.GetLength(); ++i)
            if (rest[i] < '0' || rest[i] > '9')
                return false;
        const long long value = std::stoll(rest.str());
        // The number has to fit a signed 32-bit integer: "nexf2147483647" matches,
        // "nexf2147483648" does not.
        return value > 0 && value <= 0x7FFFFFFF;
    }
    return false;
}

// The result-table scheme without a one-table-per-file format: the workbook
// named like the results database.
bool IsResultsWorkbook(const CString& name, const CString& extension, const CString& resultsFileTitle)
{
    // Without the check for an empty title, a file called just ".xls", whose base name is empty,
    // would match it. With the title "results", "results.xls" matches and "results.xlsx" does not.
    return extension == ".xls" && !resultsFileTitle.IsEmpty() && name.CompareNoCase(resultsFileTitle) == 0;
}

void SplitName(const CString& path, CString& name, CString& extension)
{
    // Either kind of separator ends the folder part. ReverseFind gives -1 where there is none, so
    // a bare name is taken from position 0, that is, whole.
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    CString file = path.Mid(slash + 1);
    // The dot is looked for in the last component alone, so one in a folder name does no harm.
    // "nexf.mps.log" splits into "nexf.mps" and ".log"; ".flo" gives an empty name and the
    // extension ".flo".
    const int dot = file.ReverseFind('.');
    if (dot < 0)
    {
        name = file;
        extension.Empty();
    }
    else
    {
        name = file.Left(dot);
        extension = file.Mid(dot);
    }
    name.MakeLower();
    extension.MakeLower();
}

} // namespace

// Knows names only; IsWorkFile asks it for ".dat" files. The first list needs the whole name, the
// second is of prefixes, so "modif" with any ending matches. Both ignore case.
BOOL IsWorkDataFile(const CString& name)
{
    return Is(name, {"BASIS",
                     "LOCAL",
                     "QUORCYCL",
                     "QUORNEG",
                     "XQRSRPT",
                     "TRANS",
                     "PD",
                     "PVTW",
                     "RECURSE",
                     "BLNSPEC",
                     "MIPORD",
                     "MIPSOS",
                     "SET",
                     "QUORSTEP",
                     "QUORMSG",
                     "VTWORG",
                     "TVPROP",
                     "TANKPREV",
                     "OPENINVVTW",
                     "DORFCOEFF",
                     "DORFControl",
                     "DORFScaledLimits",
                     "ADDITIVE",
                     "VENK_Solution",
                     "_PERIODSPANSTUFF",
                     "_ESPCROWSTUFF",
                     "DEPOTRECURSE",
                     "DEPOTRECURSETABLE",
                     "PROCLIM",
                     "MINMAX", // the case's MIN/MAX bounds (minmax.dat)
                     "VENK-MS_Solution",
                     "NEXF_POOLTEMP",
                     "NEXF_Convert_POOLTEMP",
                     "QLAV_Options",
                     "QLAV_Options_MPI"}) ||
           BeginsAny(name,
                     {"PENALTY", "MODIF", "MS_Solution", "MS_Initial", "MPI_CASE_INFO", "GOMS_Options", "QbarMap"});
}

// Each rule can only say yes, and a file that fits none reaches the FALSE at the end. The order of
// the rules therefore doesn't change the answer, and a new one can go anywhere before that return.
BOOL IsWorkFile(const CString& name, const CString& ext)
{
    if (ext == ".dat" && IsWorkDataFile(name))
        return TRUE;
    if (Is(name, {"target_out"}) && (ext == ".txt" || ext == ".old"))
        return TRUE;
    // Both halves of a pair must fit: "nexf.qvt" is found here, "nexf.mps" is not and belongs to
    // IsReportFile. The extension is compared exactly, so an entry needs its dot and lower case.
    static const struct
    {
        const char* name;
        const char* ext;
    } pairs[] = {{"minus", ".gif"},    {"plus", ".gif"},    {"solid", ".gif"},      {"cplex", ".bas"},
                 {"config", ".lps"},   {"vtworg", ".tmp"},  {"solution", ".tmp"},   {"xpress", ".bss"},
                 {"cplex", ".bss"},    {"ms_best", ".bss"}, {"excel2data", ".dat"}, {"mpi_finalsolve", ".dat"},
                 {"mpsprob", ".sol"},  {"nexf", ".qvt"},    {"qvt_new", ".qvt"},    {"qvtfromxlr", ".qvt"},
                 {"ms_best", ".qvt"},  {"mpi_qvt", ".qvt"}, {"basevenk", ".qvt"},   {"basevenk", ".fil"},
                 {"tablelim", ".lim"}, {"unmet", ".lim"}};
    for (const auto& p : pairs)
        if (name.CompareNoCase(p.name) == 0 && ext == p.ext)
            return TRUE;
    // The name still holds a dot only when another extension follows, so this catches files such
    // as "cplex.bss.old". Plain "cplex.bss" splits into "cplex" and ".bss" and is found in the
    // table above.
    if (name == "cplex.bss")
        return TRUE;
    if (Begins(name, "msobjfns") && (ext == ".xls" || ext == ".xlsx"))
        return TRUE;
    if (BeginsAny(name, {"xpress", "cplex"}) && (ext == ".bss" || ext == ".log"))
        return TRUE;
    if (Begins(name, "lpsolver") && ext == ".inf")
        return TRUE;
    if (Begins(name, "scd") && (ext == ".qvt" || ext == ".scd"))
        return TRUE;
    if (ext == ".csv")
        return TRUE;
    // This rule takes logs by name, not every log. The entry "nexf.mps" stands for the file
    // "nexf.mps.log", since only the last extension is cut off.
    if (ext == ".log" &&
        (Is(name, {"qlav_multistart", "qlav_multistart_mpi", "xpress", "xpressbasisfailed", "cplex", "nexf.mps", "qvt",
                   "nexf", "mpi_qlav_controlcallback", "mpi_ms_thread_socket_comm", "VENKParallelResults",
                   "VENKParallelSolve", "quorunhandledexcp"}) ||
         BeginsAny(name, {"qlav_control", "qlav_presolve", "qlav_report", "qlav_history", "qlav_dorf", "qlav_eqns",
                          "qlav_scd", "qlav_varbounds", "qlav_epsilon_rbal", "qlav_epsilon_rppp", "mpi_qvt",
                          "ao execution report", "caseparallelrank", "rankthread", "qvt_new", "qvtmgerrors",
                          "matrixcomparison", "kriv_service", "dbexport"})))
        return TRUE;
    if (ext == ".dat" && BeginsAny(name, {"ms_best", "trancolreport"}))
        return TRUE;
    if (Is(ext, {".xlr", ".xlz", ".qvttc", ".lp", ".mglog"}))
        return TRUE;
    if (ext == ".xml" &&
        Is(name, {"quorremote", "quorreports", "quorreports_sam", "feedstockformsetting", "quordbexportdata"}))
        return TRUE;
    // The two prefixes count with any extension, "parametricoverrides" only as ".dat".
    if (BeginsAny(name, {"newmgdata", "mgdatapartial"}) || (name == "parametricoverrides" && ext == ".dat"))
        return TRUE;
    // One half is enough here: these extensions count under any name, and the three names under
    // any extension, so "tables.xlsx" is a work file too.
    if (Is(ext, {".fil", ".dbl", ".rpt", ".fst", ".shd", ".svf", ".sol", ".prt", ".xpresslog", ".original"}) ||
        Is(name, {"lpcommon", "tables", "errmsg"}))
        return TRUE;
    return FALSE;
}

BOOL IsReportFile(const CString& name, const CString& ext)
{
    // These extensions are enough by themselves, whatever the file is called: "notes.txt" counts
    // as a report.
    if (Is(ext, {".lst", ".htm", ".html", ".txt"}))
        return TRUE;
    if (BeginsAny(name, {"mpsprob", "mpsbcd", "extendedtagmpsprob", "extendedtagmpsbcd"}))
        return TRUE;
    if (ext == ".mps" &&
        (BeginsAny(name, {"xpress_", "cplex_"}) || Is(name, {"nexf", "nexf_new", "linearmps", "nexftomps"})))
        return TRUE;
    if (ext == ".qvt" && Is(name, {"nexf_new_convertedfromnexf", "nexf_convertedfromnexf"}))
        return TRUE;
    // The extension is not looked at: "nexf12.qvt" and "nexf12.mps" are claimed alike.
    if (IsNumberedMatrixName(name))
        return TRUE;
    // The first two names are also in IsWorkDataFile, so either category bit claims them;
    // "DORFTemp" is listed only here.
    if (ext == ".dat" && Is(name, {"DORFControl", "DORFScaledLimits", "DORFTemp"}))
        return TRUE;
    return FALSE;
}

BOOL IsLegacyResultTableFile(const CString& name, const CString& ext, const CString& resultsFileTitle)
{
    return IsResultsWorkbook(name, ext, resultsFileTitle) || (name == "schema" && ext == ".ini");
}

// Differs from the legacy test only by "schema.ini". The results workbook is thus claimed by any
// of the bits 0x004, 0x200 and 0x400, and is spared by these three only when all are clear.
BOOL IsAnalysisResultTableFile(const CString& name, const CString& ext, const CString& resultsFileTitle)
{
    return IsResultsWorkbook(name, ext, resultsFileTitle);
}

BOOL IsDistillationResultTableFile(const CString& name, const CString& ext, const CString& resultsFileTitle)
{
    return IsResultsWorkbook(name, ext, resultsFileTitle);
}

BOOL IsExclamationOutputFile(const CString& name, const CString&)
{
    return Begins(name, "!");
}

BOOL IsSpreadsheetReportFile(const CString& name, const CString& ext)
{
    // One letter after the dot decides, which lets ".wk1", ".xls" and ".xlsx" through, and ".xml"
    // as well; the name prefixes below do the narrowing.
    if (!Begins(ext, ".w") && !Begins(ext, ".x"))
        return FALSE;
    return BeginsAny(name,
                     {"prim", "solut", "sdmap", "utmap", "prmap", "blmap", "sdsum", "sprice", "trancol", "prows",
                      "capacityranging", "feedstockranging", "productranging", "parametrics", "parametricmarginals",
                      "feedstockbasketreduction", "goalprogramming", "summarysolution", "quordoctor"});
}

BOOL IsFlowsheetFile(const CString&, const CString& ext)
{
    return ext == ".flo";
}

BOOL IsFlowsheetLayoutFile(const CString&, const CString& ext)
{
    return ext == ".flx";
}

BOOL IsBasisFile(const CString& name, const CString&)
{
    return name == "basis";
}

// The name "results" is fixed and counts with any extension, whatever title the model's setting
// gives its database.
BOOL IsAccessDatabaseFile(const CString& name, const CString& ext)
{
    return ext == ".mdb" || name == "results";
}

BOOL IsCaseComparisonTraceFile(const CString&, const CString& ext)
{
    // Finds the text anywhere in the extension, so ".cctrace1" counts too.
    return ext.Find("cctrace") >= 0;
}

// Folder and extension of the setting are dropped: "Results.Mdb" becomes "results". An empty
// setting gives an empty title, with which no workbook is claimed as a result table.
CString CurrentResultsFileTitle()
{
    CString file = "Results.Mdb";
    if (const CQuorModelFile* model = AppSession().Model())
        file = model->m_settings.m_DatabaseOutputFile.GetValue();
    CString name, extension;
    SplitName(file, name, extension);
    return name;
}

// Looks the title up anew on each call; a loop over many files can fetch it once and use the form
// with three arguments.
BOOL IsCleanupFile(const CString& path, DWORD mask)
{
    return IsCleanupFile(path, mask, CurrentResultsFileTitle());
}

BOOL IsCleanupFile(const CString& path, DWORD mask, const CString& resultsFileTitle)
{
    CString name, ext;
    SplitName(path, name, ext);
    CString title = resultsFileTitle;
    title.MakeLower();
    // The bit is tested first, so a category switched off isn't asked at all. The default mask 55
    // is 1 + 2 + 4 + 16 + 32: work files, reports, database tables, spreadsheet reports and
    // flowsheets. Under it "!a.dat" stays, as bit 8 is clear, but "!a.txt" is still claimed as a
    // report.
    return ((mask & CleanupWorkFiles) && IsWorkFile(name, ext)) ||
           ((mask & CleanupReportFiles) && IsReportFile(name, ext)) ||
           ((mask & CleanupDatabaseTables) && IsLegacyResultTableFile(name, ext, title)) ||
           ((mask & CleanupRangingTables) && IsAnalysisResultTableFile(name, ext, title)) ||
           ((mask & CleanupDistillationTables) && IsDistillationResultTableFile(name, ext, title)) ||
           ((mask & CleanupExclamationFiles) && IsExclamationOutputFile(name, ext)) ||
           ((mask & CleanupSpreadsheetReports) && IsSpreadsheetReportFile(name, ext)) ||
           ((mask & CleanupFlowsheetFiles) && IsFlowsheetFile(name, ext)) ||
           ((mask & CleanupFlowsheetLayouts) && IsFlowsheetLayoutFile(name, ext)) ||
           ((mask & CleanupBasisFiles) && IsBasisFile(name, ext)) ||
           ((mask & CleanupAccessDatabases) && IsAccessDatabaseFile(name, ext)) ||
           ((mask & CleanupTraceFiles) && IsCaseComparisonTraceFile(name, ext));
}
