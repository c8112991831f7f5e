// Entry point of the console program quor.
//
//   quor run MODEL   runs every case of a standard model unattended: the
//                    matrix is generated, the base case and each case solved
//                    with its recursion passes, listings and the run log
//                    written in the model folder; progress is shown per case
//                    and pass.
//   quor validate MODEL
//                    checks the model's input data without solving it: the
//                    validation summary, the matrix listing and the case
//                    documentor are written into the model folder.
//   quor nlp MODEL [MATRIX]
//                    writes the model's nonlinear model (NEXF) from its
//                    matrix file: nexf.mps and nexf-log.txt from the run's
//                    MPSPROB.MPS, or, given a matrix file of the model folder,
//                    the NLP export of that file under the report name.
//   quor protect MODEL, quor unprotect MODEL
//                    write the model file in its protected form or as plain
//                    XML; otherwise a model file keeps the form it was read in.
//   quor info MODEL  opens the model (a model of the older layout is
//                    converted in memory; no model file is written) and
//                    prints its tables with their sources, the settings that
//                    differ from the defaults, the periods, the local models
//                    and the submodels.
#include "formats/RunFiles.h"
#include "analysis/goal/AnalysisCommands.h"
#include "appcore/AppSession.h"
#include "appcore/EventPump.h"
#include "appcore/NonlinearAppState.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "appcore/ProgramVersion.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "appcore/UnhandledExceptionLog.h"
#include "run/AppSessionAdapter.h"
#include "run/ApplicationStartup.h"
#include "run/CaseStackWorkers.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "nonlinear/matrixgen/QvtMatrixGenerator.h"
#include "nonlinear/solve/QlavGenSim.h"
#include "nonlinear/scd/run/ScdService.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "run/DataValidationRun.h"
#include "cases/CaseState.h"
#include "run/MipDetection.h"
#include "run/RunCommands.h"
#include "run/RunFolderGuard.h"
#include "platform/os/MessagePath.h"
#include "run/RunReports.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "run/StandardModelRun.h"
#include "integration/IntegrationCommands.h"
#include "integration/assay/IntegrationAppAdapter.h"
#include "model/GlobalModelOfLocal.h"
#include "model/ModelFileProtection.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "nonlinear/generation/GenerateNexf.h"
#include "schedule/document/SchedulePassDocument.h"
#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"
#include "platform/afx/PathBytes.h"
#include "appcore/ResultsDatabase.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "ui/settings/NonDefaultSettings.h"

#include <unistd.h>

#include <algorithm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Version numbers as the program reports them, and the text shown to the user.
const char* const kVersionNumbers = kProgramVersionNumbers;
const std::string kVersion = std::string(kProgramVersionNumbers) + " (development build)";

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitNotDone = 1; // bad input, or the run could not start or was aborted
constexpr int kExitUsage = 2;
constexpr int kExitCaseFailed = 3;   // the run ended, one or more cases failed
constexpr int kExitStopped = 4;      // the run was stopped by the user
constexpr int kExitDataIgnored = 5;  // every case solved, but table entries with invalid data were ignored
constexpr int kExitNotStored = 6;    // a case's results were not stored in the results database
constexpr int kExitReportFailed = 7; // the cases were solved and stored, a report was not written

const char* const kSynopsis = "Usage: quor run [--cases LIST] MODEL   (or: quor MODEL)\n"
                              "       quor report [--cases LIST] MODEL\n"
                              "       quor validate MODEL\n"
                              "       quor nlp MODEL [MATRIX]\n"
                              "       quor info MODEL\n"
                              "       quor protect MODEL | quor unprotect MODEL\n";

void PrintUsage(std::FILE* out)
{
    std::fputs(kSynopsis, out);
    std::fprintf(out, "Refinery and petrochemical planning workstation, console program.\n"
                      "MODEL is a model folder (or its QuorModel.qorx).\n"
                      "\n"
                      "  run   runs the model's cases unattended: generates the matrix, solves the\n"
                      "        base case and every case with its recursion passes, writes the\n"
                      "        listings and the run log into the model folder, and shows the\n"
                      "        progress per case and pass. --cases takes case numbers and ranges\n"
                      "        (1,3-5); without it every case of the model runs. A model folder\n"
                      "        given alone is run.\n"
                      "  report  writes the reports of the cases the last run stored in the\n"
                      "        model's results database again (HTML, text and workbooks, as the\n"
                      "        model's report selection asks), without generating or solving;\n"
                      "        no setting of the model changes. --cases as for run.\n"
                      "  validate  checks the model's input data without solving it: writes the\n"
                      "        validation summary, the matrix listing and the case documentor\n"
                      "        (the raw and assembled cases) into the model folder.\n"
                      "  nlp   writes the model's nonlinear model (NEXF file) from its matrix:\n"
                      "        nexf.mps and nexf-log.txt from the last run's matrix file, or, with\n"
                      "        MATRIX (a matrix file of the model folder), its NLP export under the\n"
                      "        report name of the model's settings. With the setting\n"
                      "        VENK_NexfToMpsOn it also writes NexfToMps.mps.\n"
                      "  info  opens the model and prints its tables and their sources, the\n"
                      "        settings that differ from the defaults, its periods, local models\n"
                      "        and submodels; the model file is only read.\n"
                      "  protect, unprotect  write the model file in its protected form (sealed\n"
                      "        under this installation's text protection key, which another\n"
                      "        installation needs to open it) or as plain XML. Otherwise a model\n"
                      "        file keeps the form it was opened in, and new models are plain.\n"
                      "\n"
                      "  -h, --help     show this help and exit\n"
                      "  -V, --version  show the program version and exit\n"
                      "\n"
                      "Exit status: 0 done; 1 could not be done (bad input, the run could not\n"
                      "start or was aborted); 2 wrong command line; 3 a case failed; 4 the run\n"
                      "was stopped (interrupt); 5 every case solved, but table entries with invalid\n"
                      "data were left out (the last line names the first); 6 a case's results were\n"
                      "not stored in the results database or the server results store (the run\n"
                      "stops after that case; the results stored before it stay; a server store that\n"
                      "refuses before the first case: no case is run); 7 a report asked for was not\n"
                      "written (the cases were solved and stored).\n"
                      "The first that holds of 4, 1, 6, 3, 5 and 7 is the status. Text in a\n"
                      "number cell stops an LP run (1, the cell named); a nonlinear run whose matrix\n"
                      "is made by the table load (UseQlavOn and UseVenkMGOn) leaves the entry\n"
                      "out and goes on (5, or 3 when a case also failed: its last line names\n"
                      "both).\n"
                      "\n"
                      "Signals: an interrupt (SIGINT, Ctrl-C) or SIGTERM stops a run after its\n"
                      "current step (status 4); a second one ends the program at once. When the\n"
                      "program is started with SIGINT ignored (a background job of a shell that\n"
                      "is not interactive), SIGINT stays ignored for the whole run; SIGTERM\n"
                      "still stops it.\n"
                      "\n"
                      "Server results store: with the model setting DatabaseOutputFormat \"SQL Server\"\n"
                      "every case is also stored in the PostgreSQL database that the setting\n"
                      "DatabaseOutputConnection names (Data Source=host;Port=port;Initial\n"
                      "Catalog=database;User ID=role;Password=secret). The connection text is sealed\n"
                      "in the model file whenever the program writes it; see quor(1).\n");
}

// A wrong command line: the one thing that is wrong and where the help is.
int UsageError(const std::string& what)
{
    std::fprintf(stderr, "quor: %s\nTry 'quor --help' for the commands.\n", what.c_str());
    return kExitUsage;
}

// The run log of the console program: it echoes errors to standard error.
CHeadlessRunLog* g_consoleLog = nullptr;

// Prints "quor: ARGUMENT: TEXT" on standard error, unless the run log has
// already shown the same error there.
void PrintFailure(const std::string& argument, const CString& text)
{
    // A failure that quotes an error the log has shown already ("the model
    // could not be opened: <the reason>") says only what it adds.
    CString own = text;
    if (g_consoleLog != nullptr)
        for (const RunLogLine& line : g_consoleLog->GetLines())
        {
            if (line.severity < RUNMSG_ERROR || line.text.IsEmpty() || text.IsEmpty())
                continue;
            if (line.text.Find(text) >= 0)
                return;
            if (own.Find(line.text) > 0)
            {
                own.Replace(": " + line.text, ".");
                own.Replace(line.text, "");
            }
        }
    const std::string shown = Cp1252PathForDisplay(own.str());
    // A message that starts with the folder names it already.
    std::string named = argument;
    while (named.size() > 1 && named.back() == '/')
        named.pop_back();
    if (!named.empty() && shown.compare(0, named.size(), named) == 0)
        std::fprintf(stderr, "quor: %s\n", shown.c_str());
    else
        std::fprintf(stderr, "quor: %s: %s\n", argument.c_str(), shown.c_str());
}

// A path as the console shows it: the file system's spelling, with '/'.
std::string ShownPath(const CString& path)
{
    return Cp1252PathToUtf8(PathForMessage(path).str());
}

// Set by the first interrupt whenever it comes: a run it came to ends as
// stopped, however far it had got.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int)
{
    g_interrupted = 1;
    CHeadlessEventPump::RequestStopFromOutside();
}

// Start-up of a console run: the program-wide start-up (services, options,
// recent lists, crash log), then warnings and errors of the run log echoed to
// the standard error stream; message boxes stay silent. FALSE when the
// program is to end at once.
bool StartConsoleProgram()
{
    CStartupRequest request;
    request.consoleProgram = true;
    request.version = kVersionNumbers;
    // External models go to the equation-oriented engine (not available
    // without its host library), also for the model the start-up opens.
    request.installServices = [] { InstallExternalModelHost(); };
    // The shared facts of the application reach the subsystems through
    // the session, from the start-up on.
    InstallAppSession(theApp);
    CStartupOutcome outcome;
    const bool running = StartApplication(request, outcome) != FALSE;
    for (const CString& warning : outcome.warnings)
        std::fprintf(stderr, "quor: warning: %s\n", Cp1252ToUtf8(warning.str()).c_str());
    auto log = std::make_unique<CHeadlessRunLog>();
    // Warnings too: a change the run makes to what it solves (a row added
    // to a table, a row not read) is said where the user sees it.
    log->SetEcho(stderr, RUNMSG_WARNING);
    g_consoleLog = log.get();
    Services::Get().SetRunLog(std::move(log));
    EnableMessageBoxes(FALSE);
    // A model that asks for the SLP solver has its cases solved by it.
    SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
    // The engine's shortcut distillation requests go to our crude model.
    InstallScdCrudeModel();
    // User equations, curves and correlations are the solve's own terms.
    InstallGenSimNonLinearities();
    // A case that asks for a basket reduction has it on its nonlinear solve.
    InstallSolutionAnalyses();
    // The matrix generator component, and the run with the table load of a
    // model that uses it (in place of the runs above for such a model).
    InstallMatrixGenerator();
    InstallNonDefaultSettingsLog();
    // A scheduling model's passes build their schedules on schedule documents.
    InstallSchedulePassDocuments();
    // The integration commands answer that their outside components are
    // not part of this program; they reach the application through their
    // services.
    InstallIntegrationAppState(theApp);
    InstallIntegration(IntegrationWindows());
    return running;
}

// The first interrupt (Ctrl-C, or SIGTERM from a service manager or kill)
// asks a running model to stop; a second one ends the program at once. An
// ignore of SIGINT the program inherits (a background job of a shell that is
// not interactive) is kept for the whole run, as the shells keep it: were
// the handler put in its place, an interrupt sent before it was there would
// be lost and one sent after would stop the run. SIGTERM stops it either way.
// Installed first of all, before the command line is read, so that an
// interrupt during the start-up or while the model opens is kept for the
// run. A program that started this one with the signals blocked would keep
// them from it for good: once the handler is there they are let through
// (one already pending is taken at once).
void InstallInterruptHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    struct sigaction inherited
    {
    };
    const bool interruptIgnored = sigaction(SIGINT, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
    if (!interruptIgnored)
        sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t stops;
    sigemptyset(&stops);
    if (!interruptIgnored)
        sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// Case numbers and ranges separated by commas ("1,3-5"); false when malformed.
bool ParseCaseList(const std::string& text, std::vector<int>& cases)
{
    std::size_t at = 0;
    while (at <= text.size())
    {
        const std::size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const std::size_t dash = item.find('-');
        char* end = nullptr;
        const long first = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || end == item.c_str() || first <= 0)
            return false;
        long last = first;
        if (dash != std::string::npos)
        {
            const char* from = item.c_str() + dash + 1;
            last = std::strtol(from, &end, 10);
            if (end == from || last < first)
                return false;
        }
        if (*end != '\0')
            return false;
        for (long n = first; n <= last; ++n)
            cases.push_back(static_cast<int>(n));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return !cases.empty();
}

// Progress on the terminal: one line that is rewritten while the output is a
// terminal, plain lines otherwise.
class ConsoleProgress : public IRunObserver
{
public:
    explicit ConsoleProgress(bool terminal) : m_terminal(terminal) {}

    void OnRunStart(int selectedCases) override
    {
        if (selectedCases == 0)
            std::printf("Running the base case (the model has no cases)\n");
        else
            std::printf("Running %d case%s\n", selectedCases, selectedCases == 1 ? "" : "s");
        std::fflush(stdout);
    }
    void OnPass(int caseNumber, int pass, double objective, int itemsOutOfTolerance, double seconds) override
    {
        char line[200];
        if (objective != 1e30)
            std::snprintf(line, sizeof line, "case %3d  pass %2d (LP)  objective %16.6f  out of tolerance %d  %7.2fs",
                          caseNumber, pass, objective, itemsOutOfTolerance, seconds);
        else
            std::snprintf(line, sizeof line, "case %3d  pass %2d (LP)  objective %16s  out of tolerance %d  %7.2fs",
                          caseNumber, pass, "none", itemsOutOfTolerance, seconds);
        if (m_terminal)
            std::printf("\r\033[K%s", line);
        else
            std::printf("%s\n", line);
        std::fflush(stdout);
    }
    void OnCaseEnd(const CRunCaseOutcome& c) override
    {
        if (m_terminal)
            std::printf("\r\033[K");
        const char* word = c.truncated ? "truncated" : c.skipped ? "skipped" : RunStatusWord(c.statusCode);
        // A nonlinear case ends on the nonlinear solve started from its LP
        // passes: the line says whose objective it is.
        const char* solve = c.nonlinear ? "nonlinear solve " : "";
        const char* passes = c.nonlinear ? " LP" : "";
        if (c.objective != 1e30 && c.statusCode != RUNSTATUS_INFEASIBLE)
            std::printf("case %3d  %-12s %sobjective %16.6f  %d%s pass%s  %.2fs  %s\n", c.caseNumber, word, solve,
                        c.objective, c.passes, passes, c.passes == 1 ? "" : "es", c.seconds,
                        Cp1252ToUtf8(c.title.str()).c_str());
        else
            std::printf("case %3d  %-12s %s%s\n", c.caseNumber, word, c.nonlinear ? "(nonlinear solve)  " : "",
                        Cp1252ToUtf8(c.title.str()).c_str());
        // A nonlinear solve names the row it blames for its end in the run
        // log; the rows named here are another answer, those outside their
        // limits at the point where the solve ended.
        if (!c.infeasibleRows.IsEmpty())
            std::printf("          outside their limits%s: %s\n", c.nonlinear ? " where the nonlinear solve ended" : "",
                        Cp1252ToUtf8(c.infeasibleRows.str()).c_str());
        if (!c.unmetLimits.IsEmpty())
            std::printf("          table limits it cannot meet: %s\n", Cp1252ToUtf8(c.unmetLimits.str()).c_str());
        std::fflush(stdout);
    }

private:
    bool m_terminal;
};

CString ModelFolder(const std::string& argument)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(argument, ec);
    const std::string text = ec ? argument : p.lexically_normal().string();
    return ModelFolderOfArgument(PathFromUtf8(text));
}

// A local model of a global model, run or validated on its own, lacks the
// global model's tables: the planner is told which model to run instead.
void NoteGlobalModelOfLocal(const std::string& argument)
{
    CGlobalModelOfLocal global;
    const CQuorModelFile* model = AppSession().Model();
    if (!model || model->IsGlobal() || !FindGlobalModelOfLocal(model->GetModelDirectory(), global))
        return;
    std::fprintf(stderr,
                 "quor: note: %s is a local model of the global model %s; it runs as part of that model: "
                 "quor run '%s'\n",
                 argument.c_str(), Cp1252ToUtf8(global.name.str()).c_str(), ShownPath(global.folder).c_str());
}

int Info(const std::string& argument)
{
    CString summary;
    CString error;
    if (!OpenModelAndWriteSummary(ModelFolder(argument), summary, error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    std::fputs(Cp1252ToUtf8(summary.str()).c_str(), stdout);
    return kExitOk;
}

int Validate(const std::string& argument)
{
    CString error;
    if (!OpenApplicationModel(ModelFolder(argument), error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    NoteModelOpened();
    NoteGlobalModelOfLocal(argument);
    // The console's validation also lists the cases; the model file is not
    // written, so the setting lasts for this run only.
    IAppSession& session = AppSession();
    session.Model()->m_settings.m_CaseDocumentorOn.SetValue(1);
    // The matrix generator's route saves the model file before it loads the
    // tables: not this one.
    const bool save = session.SaveModelFileOn();
    session.SetSaveModelFileOn(false);
    CValidationReport report;
    const BOOL ok = RunDataValidation(report);
    session.SetSaveModelFileOn(save);
    for (const CString& file : report.written)
        std::printf("Written:  %s\n", ShownPath(file).c_str());
    if (!report.runLogPath.IsEmpty())
        std::printf("Run log:  %s\n", ShownPath(report.runLogPath).c_str());
    if (!ok)
    {
        std::fprintf(
            stderr, "quor: %s: %s\n", argument.c_str(),
            Cp1252PathForDisplay(report.failure.IsEmpty() ? "the validation failed" : report.failure.str()).c_str());
        return kExitNotDone;
    }
    std::printf("Validation done\n");
    return kExitOk;
}

int Nlp(const std::string& argument, const std::string& matrix)
{
    CString error;
    if (!OpenApplicationModel(ModelFolder(argument), error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    NoteModelOpened();
    IAppSession& session = AppSession();
    CQuorModelFile& model = *session.Model();
    // The generation writes its files into the model folder as a run does:
    // the settings naming them are checked and the folder is held.
    CRunFolderGuard guard;
    if (!guard.Acquire(model, error))
    {
        std::fprintf(stderr, "quor: %s: %s\n", argument.c_str(), Cp1252PathForDisplay(error.str()).c_str());
        return kExitNotDone;
    }
    // The integer columns and sets are written as a run writes them: the
    // model is asked whether it is an integer model, as the run asks it.
    DetermineMipUse(model, session.Cases(), 0);
    CString written;
    BOOL ok = FALSE;
    // The conversion reads the matrix a run writes: before any run there is
    // nothing to convert, and the planner is told which file and how to get it.
    CString found;
    if (matrix.empty() && !model.IsGlobal() && !FindFileInFolder(model.GetModelDirectory(), runfiles::kMatrix, found))
    {
        std::fprintf(stderr,
                     "quor: %s: there is no matrix to convert yet: the model folder holds no %s, which a run of "
                     "the model writes; run the model first (quor run %s)\n",
                     argument.c_str(), runfiles::kMatrix, argument.c_str());
        return kExitNotDone;
    }
    if (matrix.empty())
    {
        session.SetIdle(false); // busy: an interrupt stops the generation between its steps
        // layout-allow: run-file the lower-case name gives the LP solution file of the generation its name
        ok = theApp.GenerateNexfModel(&model, "mpsprob.mps", "nexf", ".mps");
        session.SetIdle(true);
        written = NonlinearApp().NexfPath();
    }
    else
        ok = ExportNlpModel(model, Utf8ToCp1252(matrix).c_str(), written);
    if (!ok)
    {
        std::fprintf(stderr, "quor: %s: unable to create the NLP input file (see the run log and the conversion log)\n",
                     argument.c_str());
        return kExitNotDone;
    }
    std::printf("Written:  %s\n", ShownPath(written).c_str());
    return kExitOk;
}

int Report(const std::string& argument, const std::vector<int>& cases)
{
    CString error;
    if (!OpenApplicationModel(ModelFolder(argument), error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    NoteModelOpened();
    // The run whose results these are: a later run that stored none leaves them.
    {
        long solution = 0;
        CString when;
        const CString database = AppSession().ResultsDatabasePath(CString());
        if (Services::Get().resultsDb().GetLastStoredSolution(database, solution, when))
            std::printf("Results:  of the run of %s (solution %ld) in %s\n", Cp1252ToUtf8(when.str()).c_str(), solution,
                        ShownPath(database).c_str());
    }
    std::vector<CString> written;
    CString failure;
    const BOOL ok =
        GenerateStoredResultsReports(*AppSession().Model(), GetProgramOptions().HomeDirectory, cases, written, failure);
    for (const CString& file : written)
        std::printf("Written:  %s\n", ShownPath(file).c_str());
    if (!ok)
    {
        PrintFailure(argument, failure);
        return kExitNotDone;
    }
    std::printf("%zu report file%s written\n", written.size(), written.size() == 1 ? "" : "s");
    return kExitOk;
}

// The warning and error lines of the run log (without their leading
// stars), in order, each with its severity.
std::vector<std::pair<int, std::string>> RunLogProblems(const CString& runLogPath)
{
    std::vector<std::pair<int, std::string>> problems;
    std::FILE* in = std::fopen(PathToUtf8(runLogPath).c_str(), "rb");
    if (in == nullptr)
        return problems;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, in) != nullptr)
    {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const int severity = RunLogLineSeverity(line);
        if (severity == RUNMSG_INFO)
            continue;
        problems.emplace_back(severity, line.substr(line.find_first_not_of("* ")));
    }
    std::fclose(in);
    return problems;
}

// How many errors and warnings the run wrote to its log, and the first few
// of them, errors first.
void PrintRunWarnings(const CString& runLogPath)
{
    if (const int suppressed = SuppressedWarningCount(); suppressed > 0)
        std::printf("%d warning%s suppressed (MSGSUP)\n", suppressed, suppressed == 1 ? "" : "s");
    std::vector<std::pair<int, std::string>> problems = RunLogProblems(runLogPath);
    // The lines that say the generation or the run stopped for the faults
    // above them ("Matrix generation failed: 1 error in the tables",
    // "Execution aborted: ...") are no faults of their own: beside a fault
    // they are neither counted nor shown again (the run's end was printed).
    const auto stoppedForFaults = [](const std::pair<int, std::string>& p)
    {
        return p.first == RUNMSG_ERROR && (p.second.rfind("Error: Matrix generation failed:", 0) == 0 ||
                                           p.second.rfind("Error: Execution aborted", 0) == 0);
    };
    const bool faults = std::any_of(problems.begin(), problems.end(),
                                    [&](const auto& p) { return p.first == RUNMSG_ERROR && !stoppedForFaults(p); });
    if (faults)
        problems.erase(std::remove_if(problems.begin(), problems.end(), stoppedForFaults), problems.end());
    if (problems.empty())
        return;
    const auto errors =
        std::count_if(problems.begin(), problems.end(), [](const auto& p) { return p.first == RUNMSG_ERROR; });
    const auto warnings = static_cast<std::ptrdiff_t>(problems.size()) - errors;
    std::string counted;
    if (errors > 0)
        counted = std::to_string(errors) + (errors == 1 ? " error" : " errors");
    if (warnings > 0)
        counted +=
            (counted.empty() ? "" : " and ") + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    std::printf("%s: see %s\n", counted.c_str(), Cp1252PathToUtf8(runLogPath.str()).c_str());
    // The first few different messages, each once with how often it came
    // (a warning of the matrix is written again by every generation).
    constexpr std::size_t kShown = 3;
    std::vector<std::string> shown;
    for (const int severity : {RUNMSG_ERROR, RUNMSG_WARNING})
        for (const auto& [level, text] : problems)
            if (level == severity && shown.size() < kShown &&
                std::find(shown.begin(), shown.end(), text) == shown.end())
                shown.push_back(text);
    for (const std::string& w : shown)
    {
        const auto times =
            std::count_if(problems.begin(), problems.end(), [&w](const auto& p) { return p.second == w; });
        if (times > 1)
            std::printf("  %s (%td times)\n", Cp1252ToUtf8(w).c_str(), times);
        else
            std::printf("  %s\n", Cp1252ToUtf8(w).c_str());
    }
}

// The files the run wrote: run log, listings, reports and databases.
void PrintRunFiles(const CRunReport& report)
{
    if (!report.runLogPath.IsEmpty() && std::filesystem::exists(PathToUtf8(report.runLogPath)))
        std::printf("Run log:  %s\n", Cp1252PathToUtf8(report.runLogPath.str()).c_str());
    for (const CString& listing : report.listings)
        std::printf("Listing:  %s\n", Cp1252PathToUtf8(listing.str()).c_str());
    if (!report.reports.empty())
    {
        const std::filesystem::path first(PathToUtf8(report.reports.front()));
        std::printf("Reports:  %zu file%s in %s (the first: %s)\n", report.reports.size(),
                    report.reports.size() == 1 ? "" : "s", first.parent_path().string().c_str(),
                    first.filename().string().c_str());
    }
    if (!report.resultsStore.IsEmpty())
        std::printf("Results store: %s\n", Cp1252ToUtf8(report.resultsStore.str()).c_str());
    for (const CString& database : report.databases)
    {
        const std::string path = Cp1252PathToUtf8(database.str());
        const bool runLogDatabase =
            CString(std::filesystem::path(path).filename().string()).CompareNoCase("QRLOG11.Mdb") == 0;
        std::printf("%s %s\n", runLogDatabase ? "Run-log database:" : "Results database:", path.c_str());
    }
}

int Run(const std::string& argument, const std::vector<int>& cases)
{
    // A local model of a global model lacks the global model's tables: run
    // alone it would solve another problem and replace the plant's run
    // files. It is refused before anything is opened or written.
    CGlobalModelOfLocal global;
    const CString folder = ModelFolder(argument);
    if (FindGlobalModelOfLocal(folder, global) && global.folder.CompareNoCase(folder) != 0)
    {
        std::fprintf(stderr,
                     "quor: %s is a local model of the global model %s and is not run on its own; it runs as part "
                     "of that model: quor run '%s'\n",
                     argument.c_str(), Cp1252ToUtf8(global.name.str()).c_str(),
                     Cp1252PathToUtf8(global.folder.str()).c_str());
        return kExitNotDone;
    }
    CString error;
    if (!OpenApplicationModel(folder, error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    NoteModelOpened();

    ConsoleProgress progress(::isatty(STDOUT_FILENO) != 0);
    CRunRequest request;
    request.cases = cases;
    request.observer = &progress;
    CRunReport report;
    StartModelExecution(request, report);

    // A run that could not start wrote no log of its own: the dated section it
    // added to the last run's log is not this run's log.
    if (!report.started)
        report.runLogPath.Empty();
    PrintRunFiles(report);
    if (!report.runLogPath.IsEmpty())
        PrintRunWarnings(report.runLogPath);
    // A stop after the run's last step, or one that ended a solve as failed,
    // is the user's stop all the same: the interrupted case is not a failure.
    if (report.userExit || g_interrupted != 0)
    {
        std::fprintf(stderr, "quor: the run was stopped (USER EXIT)\n");
        return kExitStopped;
    }
    // The results an earlier run left are named on the last line: nothing
    // of them is this run's.
    const auto earlierResults = [&report]
    {
        if (report.earlierResults.IsEmpty())
            return;
        std::fflush(stdout); // the last line, after what the run wrote
        std::fprintf(stderr, "quor: %s\n", Cp1252ToUtf8(report.earlierResults.str()).c_str());
    };
    if (!report.completed)
    {
        const CString failure = report.failure.IsEmpty() ? CString("the run was aborted") : report.failure;
        PrintFailure(argument, report.started ? failure : "the run could not start: " + failure);
        earlierResults();
        return kExitNotDone;
    }
    if (!report.resultsFailure.IsEmpty())
    {
        // The store's refusal before the first case is in the run log's line already.
        if (report.resultsFailureCase == 0)
            std::fprintf(stderr, "quor: no case was run: the results could not be stored (see the run log)\n");
        else
            // The reason is the run log's error line, said above.
            std::fprintf(stderr,
                         "quor: error: the results of case %d were not stored (see the run log); the run "
                         "stopped after it\n",
                         report.resultsFailureCase);
        earlierResults();
        return kExitNotStored;
    }
    const int failed = report.FailedCases();
    CString firstIgnored;
    const int ignored = IgnoredTableEntries(firstIgnored);
    if (failed > 0)
    {
        // The failed case decides the exit status; entries the table load
        // left out are said on the same last line, since the solved cases
        // solved another problem than the tables hold.
        std::fflush(stdout);
        if (ignored > 0)
            std::fprintf(stderr,
                         "quor: %d of %zu cases failed, and the table load left out %d table entr%s with invalid "
                         "data, the first: %s\n",
                         failed, report.cases.size(), ignored, ignored == 1 ? "y" : "ies",
                         Cp1252PathForDisplay(firstIgnored.str()).c_str());
        else
            std::fprintf(stderr, "quor: %d of %zu cases failed\n", failed, report.cases.size());
        earlierResults();
        return kExitCaseFailed;
    }
    // A report that was not written, and entries the table load could not
    // read, each keep the run from ending as a clean one; the table entries'
    // line is the last, since the cases solved another problem than the
    // tables hold.
    int status = kExitOk;
    if (!report.reportsFailure.IsEmpty())
    {
        std::fprintf(stderr, "quor: %zu case%s solved, but not every report was written: %s\n", report.cases.size(),
                     report.cases.size() == 1 ? "" : "s", Cp1252ToUtf8(report.reportsFailure.str()).c_str());
        status = kExitReportFailed;
    }
    if (ignored > 0)
    {
        std::fflush(stdout); // the last line, after what the run wrote
        std::fprintf(stderr, "quor: %zu case%s solved without %d table entr%s with invalid data, the first: %s\n",
                     report.cases.size(), report.cases.size() == 1 ? "" : "s", ignored, ignored == 1 ? "y" : "ies",
                     Cp1252PathForDisplay(firstIgnored.str()).c_str());
        status = kExitDataIgnored;
    }
    if (status != kExitOk)
        return status;
    if (report.cases.size() == 1 && report.cases.front().caseNumber == 0)
        std::printf("1 case solved: the base case (the model has no cases)\n");
    else
        std::printf("%zu case%s solved\n", report.cases.size(), report.cases.size() == 1 ? "" : "s");
    return kExitOk;
}

// A worker of a stacked run (started by the run itself, never by a planner):
// stacks the cases of the model folder, a copy of the run's own, without
// solving them, and hands each back in the folder. Nothing outside the
// folder is written: the run-log database goes there too, and the program
// options are not saved.
int StackWorker(const std::string& argument, const std::vector<int>& cases)
{
    // The run ends a worker that stops giving this sign of life.
    const standardrun::StackWorkerBeat beat;
    const CString folder = ModelFolder(argument);
    CString error;
    if (!OpenApplicationModel(folder, error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    GetProgramOptions().DatabaseLogDir = folder;
    AppSession().Model()->m_settings.m_SolveOn.SetValue(0);
    CRunRequest request;
    request.cases = cases;
    request.stackWorker = true;
    CRunReport report;
    StartModelExecution(request, report);
    if (!report.completed)
    {
        PrintFailure(argument, report.failure.IsEmpty() ? CString("the run was aborted") : report.failure);
        return kExitNotDone;
    }
    return kExitOk;
}

// Writes the model file in the protected form or as plain XML.
int Protect(const std::string& argument, bool protect)
{
    CString error;
    if (!OpenApplicationModel(ModelFolder(argument), error))
    {
        PrintFailure(argument, error);
        return kExitNotDone;
    }
    CString message;
    const BOOL ok = WriteModelFileForm(*AppSession().Model(), AppSession().Version(), protect, message);
    std::fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "quor: ", Cp1252PathForDisplay(message.str()).c_str());
    return ok ? kExitOk : kExitNotDone;
}
} // namespace

int main(int argc, char** argv)
{
    InstallInterruptHandler();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
    {
        std::fputs(kSynopsis, stderr);
        std::fprintf(stderr, "Try 'quor --help' for the commands.\n");
        return kExitUsage;
    }
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "help")
    {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (args[0] == "-V" || args[0] == "--version")
    {
        std::printf("quor %s\n", kVersion.c_str());
        return kExitOk;
    }
    static const char* const kCommands[] = {"run", "report",  "info",      "validate",
                                            "nlp", "protect", "unprotect", "stack-worker"};
    if (std::find_if(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return args[0] == c; }) ==
        std::end(kCommands))
    {
        // A model folder (or model file) given alone is run, as scripts/run does.
        std::error_code ec;
        if (args[0].empty() || args[0][0] == '-' || !std::filesystem::exists(args[0], ec))
            return UsageError(args[0].size() > 1 && args[0][0] == '-' ? "unknown option '" + args[0] + "'"
                                                                      : "unknown command '" + args[0] + "'");
        args.insert(args.begin(), "run");
    }
    const std::string command = args[0];

    std::vector<std::string> paths;
    std::vector<int> cases;
    bool endOfOptions = false;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (!endOfOptions && arg == "--")
        {
            endOfOptions = true;
            continue;
        }
        if (!endOfOptions && (arg == "-h" || arg == "--help"))
        {
            PrintUsage(stdout);
            return kExitOk;
        }
        if (!endOfOptions && (command == "run" || command == "report" || command == "stack-worker") &&
            (arg == "--cases" || arg.rfind("--cases=", 0) == 0))
        {
            std::string list = arg == "--cases" ? (i + 1 < args.size() ? args[++i] : std::string()) : arg.substr(8);
            if (!ParseCaseList(list, cases))
            {
                return UsageError("'" + list + "' is not a list of case numbers (for example 1,3-5)");
            }
            continue;
        }
        if (!endOfOptions && arg.size() > 1 && arg[0] == '-')
        {
            return UsageError("unknown option '" + arg + "'");
        }
        paths.push_back(arg);
    }
    std::string matrix;
    if (command == "nlp" && paths.size() == 2)
    {
        matrix = paths[1];
        paths.pop_back();
    }
    if (paths.size() != 1)
    {
        return UsageError(paths.empty() ? "give one model folder or file"
                                        : "give one model folder or file, not " + std::to_string(paths.size()));
    }
    // A relative path means nothing once the working folder is removed; an
    // absolute one runs from its model folder.
    if (!paths[0].empty() && paths[0][0] != '/' && !WorkingFolderExists())
    {
        std::fprintf(stderr,
                     "quor: the working folder no longer exists, so '%s' names no folder: give the model folder's "
                     "absolute path\n",
                     paths[0].c_str());
        return kExitNotDone;
    }

    if (!StartConsoleProgram())
    {
        ShutDownApplication();
        return kExitNotDone;
    }

    // The command line as the application object keeps it (single-byte text inside).
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    AppSession().SetCommandLine(Utf8ToCp1252(commandLine).c_str());

    if (command == "stack-worker")
    {
        const int worked = StackWorker(paths[0], cases);
        Services::Get().externalModels().ReleaseInstance();
        return worked;
    }
    int status = kExitNotDone;
    // The last handler: a failure nothing below took ends the command with
    // the status of one that could not be done, named on the console and in
    // the run log, rather than ending the process unexplained.
    const auto failed = [&]
    {
        CString text;
        text.Format("the command '%s' failed: %s", command.c_str(), DescribeCurrentException().c_str());
        WriteRunMessage(text, RUNMSG_ERROR);
        if (g_consoleLog == nullptr)
            std::fprintf(stderr, "quor: %s\n", Cp1252ToUtf8(text.str()).c_str());
    };
    try
    {
        status = command == "run"        ? Run(paths[0], cases)
                 : command == "report"   ? Report(paths[0], cases)
                 : command == "validate" ? Validate(paths[0])
                 : command == "nlp"      ? Nlp(paths[0], matrix)
                 : command == "info"     ? Info(paths[0])
                                         : Protect(paths[0], command == "protect");
    }
    catch (CException* e)
    {
        failed();
        e->Delete();
    }
    catch (...)
    {
        failed();
    }
    if (ShutDownApplication() != 0)
        std::fprintf(stderr, "quor: warning: the program options could not be saved\n");
    // The engine's instance goes while the engine's library still holds its
    // state: at the end of the process the library's own objects may be
    // destroyed before the model that owns the instance.
    Services::Get().externalModels().ReleaseInstance();
    return status;
}
