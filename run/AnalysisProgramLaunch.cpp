/*
 * Drives two external programs through automation documents whose members are addressed by number.
 * A matrix analysis document is created for each launch, checked for its version, given the
 * database settings where needed and then handed the file; the reference held here ends with the
 * call. The solution browser is instead kept in one shared reference, which later calls reuse and
 * ReleaseSolutionBrowser drops. Both launches check that the program is available before creating
 * a document.
 */
#include "run/AnalysisProgramLaunch.h"

#include "appcore/AnalysisPrograms.h"
#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <iterator>
#include <memory>
#include <mutex>

namespace
{

const StringTableEntry kStrings[] = {
    {19, "The matrix analysis program could not be started. It must be installed and registered for automation."},
    {20, "The matrix analysis program is version %1; version %2 or later is needed."},
};

constexpr double kMinimumVersion = 3.5;

// Dispatch ids of the matrix analysis document.
enum MatrixAnalysisId : int
{
    MA_VISIBLE = 1,
    MA_DATABASE_USER = 4,
    MA_DATABASE_PATH = 5,
    MA_SOLUTION_TABLE = 8,
    MA_COLUMN_TABLE = 6,
    MA_ROW_TABLE = 7,
    MA_OPEN_FILE = 9,
    MA_SHOW = 11,
    MA_VERSION = 13,
    MA_BUSY = 16,
    MA_CONNECTION = 18,
};

// Dispatch ids of the solution browser document.
enum SolutionBrowserId : int
{
    SB_VISIBLE = 1,
    SB_OPEN_MODEL = 8,
};

void InstallStrings()
{
    static std::once_flag once;
    // Each matrix launch comes through here, but the entries are added once, even if two threads
    // arrive together.
    std::call_once(once, [] { AddStringTableEntries(kStrings, std::size(kStrings)); });
}

// The reference to the browser, kept while the program lives.
std::shared_ptr<IAutomationDocument>& Browser()
{
    static std::shared_ptr<IAutomationDocument> browser;
    // Returned by reference, so callers can reset or replace the kept browser itself.
    return browser;
}

void SayNotAvailable(const char* program, const char* operation)
{
    ReportNotAvailable(program, operation);
    if (!AppSession().UserInterfaceSuppressed())
        ShowWarning(FormatNotAvailable(program, operation));
}

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    const CString p(prefix);
    return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()).CompareNoCase(p) == 0;
}

} // namespace

bool IsResultsDatabaseListing(const CString& fileName)
{
    // The match begins at the first character and ignores case: "mpsbcd01.mps" is a listing, while
    // the same name with a folder in front is not.
    return StartsWithNoCase(fileName, "MPSBCD") || StartsWithNoCase(fileName, "ExtendedTagMpsBcd");
}

BOOL LaunchMatrixAnalysis(const CQuorModelFile* model, const CString& fileName)
{
    InstallStrings();
    IAnalysisPrograms& programs = GetAnalysisPrograms();
    if (!programs.HasMatrixAnalysis())
    {
        // Files are opened by type from lists and drops too: the run log says
        // it, a message box would stop each of them.
        ReportNotAvailable("The matrix analysis program", "opening the matrix");
        return FALSE;
    }
    CString databasePath = JoinPath(JoinPath(GetHomeDirectory(), GetCurrentModelName()), "");
    CString connection;
    if (model != nullptr && model->m_settings.IsAccessOutput())
        databasePath += model->m_settings.m_DatabaseOutputFile.GetValue();
    else
    {
        // At most one of the two is filled: the file path for Access output, the connection string
        // for other output. Without a model both stay empty.
        databasePath.Empty();
        if (model != nullptr)
            connection = model->m_settings.m_DatabaseOutputConnection.GetValue();
    }
    // Tested on the name as passed in, because the resolved path below may begin with a folder and
    // would then not match the prefixes.
    const bool databaseMode = model != nullptr && IsResultsDatabaseListing(fileName);
    const CString file = model != nullptr ? ResolveFilePath(model->GetModelDirectory(), fileName) : fileName;

    const std::shared_ptr<IAutomationDocument> document = programs.CreateMatrixAnalysis();
    if (!document)
    {
        ShowWarningId(19);
        return FALSE;
    }
    try
    {
        const double version = document->CallForDouble(MA_VERSION);
        // Checked before the program is made visible. Version 3.25 is refused with the texts
        // "3.25" and "3.50", while exactly 3.5 passes.
        if (version < kMinimumVersion)
        {
            CString found, needed;
            found.Format("%.2f", version);
            needed.Format("%.2f", kMinimumVersion);
            ShowWarningFormat2(20, found, needed);
            return FALSE;
        }
        document->PutBool(MA_VISIBLE, TRUE);
        document->PutBool(MA_BUSY, TRUE);
        if (databaseMode)
        {
            // The database settings go in before MA_OPEN_FILE is called; for other files this
            // block is skipped.
            document->PutText(MA_DATABASE_USER, CString());
            document->PutText(MA_DATABASE_PATH, databasePath);
            document->PutText(MA_CONNECTION, connection);
            document->PutText(MA_SOLUTION_TABLE, "PrSolution");
            document->PutText(MA_COLUMN_TABLE, "PrPrimalColumn");
            document->PutText(MA_ROW_TABLE, "PrPrimalRow");
        }
        if (!document->CallWithText(MA_OPEN_FILE, file))
            return FALSE;
        document->CallWithLong(MA_SHOW, 1);
        // Runs in both modes, and only after the file has been opened, so the open call still
        // finds the values set above.
        for (int id : {MA_DATABASE_PATH, MA_SOLUTION_TABLE, MA_COLUMN_TABLE, MA_ROW_TABLE})
            document->PutText(id, CString());
        document->PutBool(MA_BUSY, FALSE);
    }
    catch (const CAutomationError& e)
    {
        ShowWarning(CString("The matrix analysis program failed: ") + e.what());
        return FALSE;
    }
    return TRUE;
}

BOOL OpenSolutionBrowser()
{
    IAnalysisPrograms& programs = GetAnalysisPrograms();
    if (!programs.HasSolutionBrowser())
    {
        SayNotAvailable("The solution browser", "the solution was not shown");
        return FALSE;
    }
    std::shared_ptr<IAutomationDocument>& browser = Browser();
    if (browser)
    {
        try
        {
            // Also tests whether the kept browser still answers: if the call throws, the reference
            // is dropped and the block below creates a new one.
            browser->PutBool(SB_VISIBLE, TRUE);
        }
        catch (const CAutomationError&)
        {
            browser.reset(); // the program was closed since
        }
    }
    try
    {
        if (!browser)
        {
            browser = programs.CreateSolutionBrowser();
            // The kept reference stays null here, so the next call tries to create the browser
            // again.
            if (!browser)
                return FALSE;
            browser->PutBool(SB_VISIBLE, TRUE);
        }
        const CQuorModelFile* model = AppSession().Model();
        // With no model open the browser is still called, with an empty file name and the current
        // model directory.
        const CString modelFile = model ? model->GetModelFileFullPath() : CString();
        browser->CallWithTwoTexts(SB_OPEN_MODEL, modelFile, GetCurrentModelDirectory());
    }
    catch (const CAutomationError& e)
    {
        // Dropping the reference makes the next call start with a new browser instead of the one
        // that has just failed.
        browser.reset();
        ShowWarning(CString("The solution browser failed: ") + e.what());
        return FALSE;
    }
    return TRUE;
}

void ReleaseSolutionBrowser()
{
    // Harmless when no browser is held; a later OpenSolutionBrowser creates a new one.
    Browser().reset();
}
