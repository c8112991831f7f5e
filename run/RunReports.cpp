#include "run/RunReports.h"

#include "run/RunIdentity.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "run/ReportSelection.h"
#include "run/ScenarioToolBridge.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportText.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include <dirent.h>

namespace
{

// A message of the report generation: the run log's error line (the window
// shows the run log; unattended runs keep it there).
void ReportRunError(const CString& text)
{
    WriteRunMessage(text, RUNMSG_ERROR);
}

// Removes the reports an earlier run wrote for cases the results no longer
// hold: files of the report kinds just written (a name, six digits of a case
// number and an ending, in the same folder) whose case is not stored. The run
// log says how many went.
void RemoveReportsOfUnstoredCases(const std::vector<CString>& written, const std::vector<int>& stored)
{
    // Each written report's folder, name part and ending (split as text: a
    // run writes some hundred reports).
    std::set<std::tuple<std::string, std::string, std::string>> kinds;
    for (const CString& file : written)
    {
        const std::string path = PathToUtf8(file);
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string parent =
            slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? std::size_t(1) : slash);
        for (std::size_t i = 0; i + 6 <= name.size(); ++i)
            if (std::all_of(name.begin() + static_cast<std::ptrdiff_t>(i),
                            name.begin() + static_cast<std::ptrdiff_t>(i + 6),
                            [](char c) { return c >= '0' && c <= '9'; }))
            {
                kinds.emplace(parent, name.substr(0, i), name.substr(i + 6));
                break;
            }
    }
    std::set<std::string> folders;
    for (const auto& kind : kinds)
        folders.insert(std::get<0>(kind));
    int removed = 0;
    for (const std::string& folder : folders)
    {
        // The folder's names as the directory gives them; a file's type is
        // looked at only for a name of a report kind.
        DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        std::vector<std::string> doomed;
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string_view name(entry->d_name);
            for (const auto& [kindFolder, head, tail] : kinds)
            {
                if (kindFolder != folder || name.size() != head.size() + 6 + tail.size() ||
                    name.compare(0, head.size(), head) != 0 || name.compare(head.size() + 6, tail.size(), tail) != 0)
                    continue;
                const std::string_view digits = name.substr(head.size(), 6);
                if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    continue;
                int number = 0;
                for (const char c : digits)
                    number = number * 10 + (c - '0');
                if (std::find(stored.begin(), stored.end(), number) == stored.end())
                    doomed.emplace_back(name);
                break;
            }
        }
        ::closedir(dir);
        for (const std::string& name : doomed)
        {
            const std::filesystem::path path = std::filesystem::path(folder) / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec) && std::filesystem::remove(path, ec))
                ++removed;
        }
    }
    if (removed > 0)
    {
        CString text;
        text.Format("%d report file%s of cases the results no longer hold %s removed.", removed,
                    removed == 1 ? "" : "s", removed == 1 ? "was" : "were");
        WriteRunMessage(text, RUNMSG_INFO);
    }
}

constexpr int kNoSelection = -1; // the selection file could not be written: nothing generated
constexpr int kFailed = 0;       // the component ran and failed
constexpr int kGenerated = 1;

// The selection file and the generation block, which always ends with
// EndReports; `failure` says why it did not generate.
int RunGenerationBlock(IReportGenerator& generator, CQuorModelFile& model, const CString& folder, long long solutionId,
                       CString& failure, const CString& earlierSelection = CString())
{
    const CString selectionPath = JoinDirectoryAndFile(folder, kRunReportSelectionFile);
    if (!WriteRunReportSelectionFile(model, selectionPath, failure, earlierSelection))
        return kNoSelection;
    const CModelSettingValues& s = model.m_settings;
    generator.SetReportSelectionFile(selectionPath);
    generator.BeginReports();
    const bool volume = s.m_VOLBASIS.GetValue() != 0;
    generator.SetVolumeBasis(volume);
    generator.SetUnitText(volume ? s.m_VOL.GetValue() : s.m_WGT.GetValue());
    generator.SetGlobalVolumeText(s.m_GVOL.GetValue());
    CString error;
    const BOOL ok = generator.GenerateReports(solutionId, error);
    generator.EndReports();
    if (ok)
        return kGenerated;
    failure = LoadResourceString(61902) + error;
    if (error.Find("65536") >= 0)
        failure += "  " + LoadResourceString(2693);
    return kFailed;
}

} // namespace

std::string ModelReportSelectionXml(CQuorModelFile& model)
{
    std::string xml;
    LoadReportSelectionXml(model, xml, AppSession().Version());
    return xml;
}

namespace
{

// The run's selection text made from the model's selection (and a global
// model's first local model's): a run writes it for its reports ahead and
// again for its reports at the end, so the last one made is kept with the
// selections it was made from.
struct CRunSelectionText
{
    bool global = false;
    bool hasLocal = false;
    std::string model;
    std::string local;
    std::string text;
};

std::mutex g_runSelectionMutex;
CRunSelectionText g_runSelectionMade;

// Whether a selection's text parses and selects no report. A run asks it of
// the same text when its reports ahead start and again at its end: the last
// text's answer is kept.
bool SelectsNoReport(const std::string& xml)
{
    static std::mutex mutex;
    static std::string lastXml;
    static bool lastAnswer = false;
    static bool known = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (known && lastXml == xml)
            return lastAnswer;
    }
    CReportSelection selection;
    const bool none = selection.Load(xml) && !selection.HasSelectedReport();
    const std::lock_guard<std::mutex> lock(mutex);
    lastXml = xml;
    lastAnswer = none;
    known = true;
    return none;
}

// A copy of a read selection's element under `parent`: the nodes its text
// would give when read again, without writing and reading that text.
CXmlElement AppendElementCopy(const CXmlElement& parent, const CXmlElement& element)
{
    pugi::xml_node copy = pugi::xml_node(parent.Internal()).append_copy(pugi::xml_node(element.Internal()));
    return CXmlElement(copy.internal_object());
}

// The run's selection text of the selections; false (with `error`) when one
// cannot be read.
bool RunSelectionText(const CQuorModelFile& model, const std::string& modelXml, CQuorModelFile* local,
                      const std::string& localXml, std::string& text, CString& error)
{
    {
        const std::lock_guard<std::mutex> lock(g_runSelectionMutex);
        const CRunSelectionText& made = g_runSelectionMade;
        if (!made.text.empty() && made.global == model.IsGlobal() && made.hasLocal == (local != nullptr) &&
            made.model == modelXml && made.local == localXml)
        {
            text = made.text;
            return true;
        }
    }
    CXmlDocument selection;
    if (!selection.LoadFromString(modelXml, "ReportConfiguration"))
    {
        error = "The report selection of the model file " + model.GetModelFileFullPath() +
                " cannot be read: " + selection.GetLastError().Describe();
        return false;
    }
    CXmlDocument run;
    CXmlElement root = run.Create("AllPlants");
    CXmlElement plant = AppendElementCopy(root, selection.GetRoot());
    plant.SetAttribute("PlantType", model.IsGlobal() ? "Global" : "Local");
    if (local)
    {
        CXmlDocument localSelection;
        if (!localSelection.LoadFromString(localXml, "ReportConfiguration"))
        {
            error = "The report selection of the local model file " + local->GetModelFileFullPath() +
                    " cannot be read: " + localSelection.GetLastError().Describe();
            return false;
        }
        CXmlElement localPlant = AppendElementCopy(root, localSelection.GetRoot());
        localPlant.SetAttribute("PlantType", "Local");
    }
    error.Empty();
    text = run.SaveToString();
    const std::lock_guard<std::mutex> lock(g_runSelectionMutex);
    g_runSelectionMade = CRunSelectionText{model.IsGlobal(), local != nullptr, modelXml, localXml, text};
    return true;
}

} // namespace

BOOL WriteRunReportSelectionFile(CQuorModelFile& model, const CString& path, CString& error, const CString& earlier)
{
    // A global model's reports of its plants follow its first local model's
    // selection (none without local models: the global selection alone).
    const std::string modelXml = ModelReportSelectionXml(model);
    const CLocalModelLists* locals = AppSession().LocalModels();
    CQuorModelFile* local =
        model.IsGlobal() && locals && locals->m_localModelFiles.GetSize() > 0 ? locals->m_localModelFiles[0] : nullptr;
    std::string localXml;
    if (local)
        LoadReportSelectionXml(*local, localXml, AppSession().Version());
    std::string text;
    if (!RunSelectionText(model, modelXml, local, localXml, text, error))
        return FALSE;
    std::string why;
    if (!earlier.IsEmpty())
    {
        // The held selection: a file kept without a name, or one in its folder.
        std::string held;
        if (!ReadReportFile(earlier, held))
            held.clear();
        if (!held.empty() && held == text && MoveFileReplacing(PathToUtf8(earlier), PathToUtf8(path), why, false))
            return TRUE;
        why.clear();
    }
    // The file is made anew by every run for the reports it writes: it is
    // replaced whole, as the reports are, without waiting for the disk.
    if (!WriteOutputFileAtomically(PathToUtf8(path), text, why))
    {
        error = "The report selection file " + path + " could not be written.";
        return FALSE;
    }
    return TRUE;
}

std::unique_ptr<IReportGenerator> StartRunReportsAhead(CQuorModelFile& model, long long solutionId,
                                                       const CString& homeDirectory)
{
    CModelSettingValues& s = model.m_settings;
    if ((s.m_UseHtmlReportsOn.GetValue() == 0 && s.m_UseTxtReportsOn.GetValue() == 0) || s.IsSqlServerOutput() ||
        solutionId <= 0)
        return nullptr;
    if (SelectsNoReport(ModelReportSelectionXml(model)))
        return nullptr;
    std::unique_ptr<IReportGenerator> generator = CreateReportGenerator();
    if (!generator)
        return nullptr;
    const CString folder = JoinDirectoryAndFile(homeDirectory, model.m_strModelName);
    const CString held = JoinDirectoryAndFile(folder, kHeldReportsFolder);
    // A folder left by a run that was killed goes first.
    RemovePathTree(held);
    CString error;
    const CString selectionPath = JoinDirectoryAndFile(held, kRunReportSelectionFile);
    // Held new, the folder is the run's own: its files are known to the run,
    // and saves and checks in it look for nothing that is not there. It is
    // made only for a file written there under its name (beyond the files
    // kept open at once): the selection file and the reports are made in
    // the model folder without a name and linked in when taken, with no
    // move across folders, and nothing left of them when the run stops or
    // is killed first.
    if (!HoldOwnFolderMadeWhenNeeded(held) && !MakeOwnFolder(held) && !MakeDirectories(held))
    {
        RemovePathTree(held);
        return nullptr;
    }
    SetOwnFolderDestination(PathToUtf8(held), PathToUtf8(folder));
    if (!WriteRunReportSelectionFile(model, selectionPath, error))
    {
        RemovePathTree(held);
        return nullptr;
    }
    generator->SetResultsDatabasePath(GetDatabaseOutputPath(model, homeDirectory));
    generator->SetUniqueCases(s.m_CaseStackOn.GetValue() != 0 || s.m_WriteDatabase.GetValue() != 0);
    generator->SetReportSelectionFile(selectionPath);
    if (!generator->HoldReports(solutionId, GetPathDirectory(JoinDirectoryAndFile(folder, kRunReportSelectionFile))))
    {
        RemovePathTree(held);
        return nullptr;
    }
    return generator;
}

void AddUniqueCaseNumber(std::vector<int>& accumulated, int caseNumber)
{
    if (std::find(accumulated.begin(), accumulated.end(), caseNumber) == accumulated.end())
        accumulated.push_back(caseNumber);
}

std::vector<int> MergeRunCases(const std::vector<int>& accumulated, const std::vector<int>& runCases)
{
    std::vector<int> merged = accumulated;
    for (const int number : runCases)
        AddUniqueCaseNumber(merged, number);
    return merged;
}

BOOL GenerateRunReports(CQuorModelFile& model, const std::vector<int>& caseNumbers, bool resultsStored,
                        const CString& homeDirectory, std::vector<CString>* written, const std::vector<int>& infeasible,
                        std::unique_ptr<IReportGenerator> ahead, CString* failure)
{
    if (failure)
        failure->Empty();
    CModelSettingValues& s = model.m_settings;
    RemoveSetCreatedTablesFromModelTree(model);
    const bool asked = s.m_UseHtmlReportsOn.GetValue() != 0 || s.m_UseTxtReportsOn.GetValue() != 0;
    // The reports read the stored results: without them there is nothing to report.
    if (!asked || !resultsStored || caseNumbers.empty())
        return FALSE;
    if (SelectsNoReport(ModelReportSelectionXml(model)))
        return FALSE;
    // The reports written ahead were chosen by the selection file in their
    // held folder, which becomes the model folder's when it still holds.
    const CString earlierSelection =
        ahead ? JoinDirectoryAndFile(
                    JoinDirectoryAndFile(JoinDirectoryAndFile(homeDirectory, model.m_strModelName), kHeldReportsFolder),
                    kRunReportSelectionFile)
              : CString();
    std::unique_ptr<IReportGenerator> generator = ahead ? std::move(ahead) : CreateReportGenerator();
    if (!generator)
    {
        // The results are stored and the listings written: the reports are
        // the one thing missing, which the run log notes.
        NoteNotAvailable("The reporting component", "generating the HTML and text reports");
        return FALSE;
    }
    const CString folder = JoinDirectoryAndFile(homeDirectory, model.m_strModelName);
    generator->SetResultsDatabasePath(GetDatabaseOutputPath(model, homeDirectory));
    if (s.IsSqlServerOutput())
        generator->SetResultsConnection(s.m_DatabaseOutputConnection.GetValue());
    generator->SetUniqueCases(s.m_CaseStackOn.GetValue() != 0 || s.m_WriteDatabase.GetValue() != 0);
    CString error;
    if (generator->CheckSolution(AppSession().SolutionId(), 10, error) > 0)
    {
        // A server store that cannot be read at the end (it stopped during
        // the run): the run's results file holds what the store holds, case
        // for case, and the stored cases' reports are written from it.
        std::unique_ptr<IReportGenerator> fromFile = s.IsSqlServerOutput() ? CreateReportGenerator() : nullptr;
        CString fileError;
        if (fromFile)
        {
            fromFile->SetResultsDatabasePath(GetDatabaseOutputPath(model, homeDirectory));
            fromFile->SetUniqueCases(s.m_CaseStackOn.GetValue() != 0 || s.m_WriteDatabase.GetValue() != 0);
        }
        if (fromFile && fromFile->CheckSolution(AppSession().SolutionId(), 10, fileError) <= 0)
        {
            WriteRunMessage("The server results store cannot be read; the reports of the cases it holds are written "
                            "from the run's results file " +
                                GetDatabaseOutputPath(model, homeDirectory) + ", which holds the same.",
                            RUNMSG_INFO);
            generator = std::move(fromFile);
        }
        else
        {
            error = error.IsEmpty() ? LoadResourceString(2694) : LoadResourceString(2694) + " " + error;
            ReportRunError(error);
            if (failure)
                *failure = error;
            return FALSE;
        }
    }
    // The cases the results hold, read while the database is open.
    std::vector<int> stored;
    CString listError;
    const bool storedKnown = generator->ListStoredCases(stored, listError) != FALSE;
    const bool skipInfeasible = s.m_AutomaticPenaltiesMode.GetValue() != 0 && s.m_ApplyPenalties.GetValue() == 0;
    for (const int number : caseNumbers)
        if (!skipInfeasible || std::find(infeasible.begin(), infeasible.end(), number) == infeasible.end())
            generator->AddCaseToReport(number);
    const int block = RunGenerationBlock(*generator, model, folder, AppSession().SolutionId(), error, earlierSelection);
    if (block != kGenerated)
    {
        ReportRunError(error);
        if (failure)
            *failure = error;
    }
    if (block == kNoSelection)
        return FALSE;
    if (written)
        *written = generator->GetWrittenFiles();
    // An analysis solves its own case only: the reports of the cases it did
    // not solve again stay with the earlier run's results.
    if (storedKnown && AppSession().AnalysisMode() == 0)
        RemoveReportsOfUnstoredCases(generator->GetWrittenFiles(), stored);
    return TRUE;
}

BOOL GenerateStoredResultsReports(CQuorModelFile& model, const CString& homeDirectory, const std::vector<int>& cases,
                                  std::vector<CString>& written, CString& failure)
{
    written.clear();
    std::unique_ptr<IReportGenerator> generator = CreateReportGenerator();
    if (!generator)
    {
        failure = "the reporting component is not available";
        return FALSE;
    }
    CModelSettingValues& s = model.m_settings;
    if (s.m_UseHtmlReportsOn.GetValue() == 0 && s.m_UseTxtReportsOn.GetValue() == 0)
    {
        failure = "the model's settings ask for no HTML or text reports (UseHtmlReportsOn, UseTxtReportsOn)";
        return FALSE;
    }
    const CString folder = JoinDirectoryAndFile(homeDirectory, model.m_strModelName);
    generator->SetResultsDatabasePath(GetDatabaseOutputPath(model, homeDirectory));
    if (s.IsSqlServerOutput())
        generator->SetResultsConnection(s.m_DatabaseOutputConnection.GetValue());
    // The newest solution of this model, as this user and machine stored it
    // from this home folder: never another model's of a shared store.
    const CDbMaintenanceRequest who = MakeDbMaintenanceIdentity(model);
    CReportedModel reported;
    reported.name = model.m_strModelName;
    reported.homeDirectory = model.GetModelDirectory().IsEmpty() ? homeDirectory : who.homeDirectory;
    reported.userName = who.userName;
    reported.machineName = who.machineName;
    generator->SetReportedModel(reported);
    CString error;
    std::vector<int> stored;
    if (generator->CheckSolution(0, 10, error) > 0 || !generator->ListStoredCases(stored, error))
    {
        failure = LoadResourceString(2694);
        if (!error.IsEmpty())
            failure += " " + error;
        return FALSE;
    }
    for (const int number : cases.empty() ? stored : cases)
        generator->AddCaseToReport(number);
    const int block = RunGenerationBlock(*generator, model, folder, 0, failure);
    written = generator->GetWrittenFiles();
    return block == kGenerated;
}

std::vector<CString> ProducedReportsToOpen(const CQuorModelFile& model, const CString& folder,
                                           const std::vector<int>& caseNumbers, bool framePages)
{
    const CModelSettingValues& s = model.m_settings;
    struct Group
    {
        CString name;
        bool listing, html, text;
    };
    const Group groups[] = {
        {s.m_PrimalDualReportOn.GetValue() != 0 ? s.m_PrimalDualReport.GetValue() : CString(), true, false, true},
        {s.m_SummarySolutionReportOn.GetValue() != 0 ? s.m_SummarySolutionReport.GetValue() : CString(), true, true,
         false},
        {s.m_FullSolutionReportOn.GetValue() != 0 ? s.m_FullSolutionReport.GetValue() : CString(), true, true, true},
    };
    std::vector<CString> files;
    const auto add = [&](const CString& name)
    {
        const CString path = JoinDirectoryAndFile(folder, name);
        CString actual;
        if (ResolvePathNoCase(path, actual))
            files.push_back(actual);
    };
    for (const int number : caseNumbers)
    {
        CString digits;
        digits.Format("%06d", number);
        for (const Group& g : groups)
        {
            if (g.name.IsEmpty())
                continue;
            CString base = g.name;
            base.Remove('#');
            base += digits;
            if (g.listing && s.m_UseLstReportsOn.GetValue() != 0)
                add(base + ".lst");
            if (g.html && s.m_UseHtmlReportsOn.GetValue() != 0)
                add(base + (framePages ? "_Frame.html" : ".htm"));
            if (g.text && s.m_UseTxtReportsOn.GetValue() != 0)
                add(base + ".txt");
        }
    }
    return files;
}

CString ConnectionKeywordValue(const CString& connection, const char* keyword)
{
    int start = 0;
    while (start <= connection.GetLength())
    {
        int end = connection.Find(';', start);
        if (end < 0)
            end = connection.GetLength();
        const CString part = connection.Mid(start, end - start);
        const int equals = part.Find('=');
        if (equals >= 0 && part.Find(keyword) >= 0)
        {
            CString value = part.Mid(equals + 1);
            value.Trim();
            return value;
        }
        start = end + 1;
    }
    return CString();
}

BOOL RunAnalyticsExport(CQuorModelFile& model, CAnalyticsRequest* sent)
{
    CModelSettingValues& s = model.m_settings;
    if (!s.IsSqlServerOutput() || s.m_CreateCubeForSqlServer.GetValue() == 0)
        return FALSE;
    CAnalyticsRequest request;
    request.connection = s.m_DatabaseOutputConnection.GetValue();
    request.catalog = ConnectionKeywordValue(request.connection, "Initial Catalog");
    request.server = ConnectionKeywordValue(request.connection, "Data Source");
    if (sent != nullptr)
        *sent = request;
    ReportNotAvailable("The analytics component", "the results cube was not made");
    return FALSE;
}
