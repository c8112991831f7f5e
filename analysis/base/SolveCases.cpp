/*
 * Stores single solves of an analysis as cases of their own by borrowing the run folder's solution
 * files. Begin sets the folder and the first number for an analysis and has to come before Store.
 * Store saves the analysed case's files in memory, overwrites them with those of the solve, lets
 * the current store take the case from there and then restores them. The numbers that were stored
 * are collected in m_stored.
 */
#include "analysis/base/SolveCases.h"

#include "appcore/RunLog.h"
#include "appcore/SolutionAnalyses.h"
#include "formats/RunFiles.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace
{

// A run-folder file as it was before a solve's files replaced it (none: it
// was not there).
struct KeptFile
{
    CString path;
    std::optional<std::string> bytes;
};

// Reads the whole file as bytes. One that cannot be opened leaves bytes without a value, while an
// empty file holds an empty string and is later restored as an empty file.
KeptFile Keep(const CString& path)
{
    KeptFile kept{path, std::nullopt};
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (in)
    {
        std::ostringstream all;
        all << in.rdbuf();
        kept.bytes = all.str();
    }
    return kept;
}

bool PutBack(const KeptFile& kept, CString& error)
{
    const std::string path = PathToUtf8(kept.path);
    // The file was not there before the solve, so putting it back means removing what the solve
    // wrote.
    if (!kept.bytes)
    {
        RemovePath(kept.path);
        return true;
    }
    std::string why;
    if (WriteFileAtomically(path, *kept.bytes, why))
        return true;
    error = CString(why.c_str());
    return false;
}

} // namespace

int CAnalysisSolveCases::FirstNumber(int analysedCase)
{
    // Case 3 starts at 3000. Case 0 would start at 0, so it takes 500 instead.
    return analysedCase * 1000 != 0 ? analysedCase * 1000 : 500;
}

void CAnalysisSolveCases::Begin(bool enabled, int analysedCase, const CString& folder)
{
    m_strFolder = folder;
    m_bEnabled = enabled;
    m_bNoStoreSaid = false;
    m_nNext = FirstNumber(analysedCase);
    m_stored.clear();
}

void CAnalysisSolveCases::TitleAnalysedCase(int analysedCase)
{
    const AnalysisSolveStore& store = CurrentAnalysisSolveStore();
    if (!m_bEnabled || !store.titleCase)
        return;
    CString title;
    title.Format("CASE %d: Final Economic Solve", analysedCase);
    store.titleCase(title);
}

BOOL CAnalysisSolveCases::Store(const IQLAV_Control& control, const CString& title, double objective)
{
    const CString& folder = m_strFolder;
    if (!m_bEnabled)
        return FALSE;
    // The number is taken before the outcome is known: if 3000 is refused, the next solve still
    // becomes 3001, and m_stored shows the gap.
    const int number = m_nNext++;
    const AnalysisSolveStore& store = CurrentAnalysisSolveStore();
    if (!store)
    {
        // Said once for each Begin, not for every solve.
        if (!m_bNoStoreSaid)
            WriteRunMessage("The solves of the analysis are not stored as cases of their own: the run keeps no "
                            "results for them",
                            RUNMSG_WARNING);
        m_bNoStoreSaid = true;
        return FALSE;
    }
    // The analysed case's own files stay what the run stores for it.
    const KeptFile kept[] = {Keep(JoinPath(folder, "solutionfil.fil")), Keep(JoinPath(folder, runfiles::kRecursion)),
                             Keep(JoinPath(folder, runfiles::kPvtw))};
    CString message;
    BOOL stored = FALSE;
    // Each step needs the one before it, and store.store reads a complete set. Recursion files are
    // written only if the analysed case had one.
    if (!WriteNonlinearSolutionFile(control, control.LastStatus(), kept[0].path, message))
        message = "its solution file was not written: " + message;
    else if (kept[1].bytes && !WriteNonlinearRecursionFiles(control, folder, message))
        message = "its recursion files were not written: " + message;
    else
        stored = store.store(number, title, objective, message);
    // Runs after a failure too, since some files may already be replaced by then.
    for (const KeptFile& file : kept)
    {
        CString error;
        if (!PutBack(file, error))
            WriteRunMessage("The file " + file.path + " of the analysed case was not put back: " + error, RUNMSG_ERROR);
    }
    CString line;
    if (stored)
    {
        m_stored.push_back(number);
        line.Format("Stored as case %d: %s", number, title.GetString());
        WriteRunMessage(line, RUNMSG_INFO);
        return TRUE;
    }
    line.Format("The solve %s was not stored as case %d: %s", title.GetString(), number,
                message.IsEmpty() ? "no reason was given" : message.GetString());
    WriteRunMessage(line, RUNMSG_WARNING);
    return FALSE;
}
