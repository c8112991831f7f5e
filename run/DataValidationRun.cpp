/*
 * Validates the open model's input data and writes the listings its settings ask for, collecting
 * the outcome, the failure text and the paths of the written files in one report. A run starts
 * from the stored settings, takes the run folder guard, and then goes either through the matrix
 * generator or through the engine's own entries for the validation, matrix generation and matrix
 * listing. The engine steps are chained: each runs only while the earlier ones succeeded. The
 * model and case documentors come after that chain and do not depend on its result, but unreadable
 * case tables still fail the run. Session flags such as stop requested, idle and run failed are
 * shared with the rest of the program, so they are set and put back around the work.
 */
#include "run/DataValidationRun.h"

#include "run/RunMessages.h"
#include "reports/ModelDocumentor.h"

#include "appcore/AppSession.h"
#include "appcore/EventPump.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseListing.h"
#include "cases/CaseTableReader.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/RunSourceStamps.h"
#include "run/RunFolderGuard.h"
#include "run/FileOpening.h"
#include "run/RunLogLines.h"
#include "run/StandardEngineCalls.h"
#include "run/StandardModelRun.h"
#include "formats/engine/EngineContract.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "matrixtools/MatrixListingReport.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <chrono>
#include <sstream>
#include <string>

namespace
{
// The extension is appended, never exchanged: the name "VALID" with ".lst" gives "VALID.lst",
// while "VALID.lst" would give "VALID.lst.lst". Names held in the settings are therefore expected
// without an extension.
CString InFolder(const CString& folder, const CString& name, const char* extension)
{
    return PathFromUtf8(PathToUtf8(JoinPath(folder, name + extension)));
}

// The engine's answer as the run's failure text; FALSE when it failed.
BOOL EngineStep(const EngineCallResult& r, const char* entry, CValidationReport& report)
{
    // The stop request is looked at before the engine's answer, so an interrupted call is reported
    // as an interruption whatever it answered. This way out sets the failure text but writes no
    // run message.
    if (AppSession().StopRequested())
    {
        report.failure = "Execution interrupted by user";
        return FALSE;
    }
    if (!r.aborted && r.result == 0)
        return TRUE;
    // An abort is told apart first, since the result code is only looked at for a call that came
    // back. An input error points the user to the log and summary; any other nonzero answer is
    // shown as its number, so an answer of 7 from QUORMG1 reads "Execution aborted: QUORMG1
    // answered 7".
    if (r.aborted)
        report.failure = CString("Execution aborted: ") + entry + (r.failure.IsEmpty() ? CString() : ": " + r.failure);
    else if (r.result == qengine::ENGINE_INPUT_ERROR)
        report.failure =
            "the validation found errors in the model's tables (listed in the run log and the validation summary with "
            "their table, row and column)";
    else
        report.failure.Format("Execution aborted: %s answered %d", entry, r.result);
    WriteRunMessage(report.failure, RUNMSG_ERROR);
    return FALSE;
}

// The validation data flag of the engine for the length of the run.
class ValidationRunning
{
public:
    // Construct this before the first engine or matrix generator call of the run: the host area
    // flag and the session flag are raised together, and the source stamps kept from earlier work
    // are dropped.
    ValidationRunning()
    {
        GetHostArea().parameters.dataValidationRunning = 1;
        IAppSession& session = AppSession();
        session.SetDataValidationRunning(true);
        session.SetIdle(false);
        // An interrupt that came while the model was opened is kept: the
        // next pump raises it again.
        session.SetStopRequested(false);
        CRunSourceStamps::Get().Clear();
    }
    // Runs on every way out of the scope, early returns included. It also drops a stop request,
    // the one from outside the program too, so an interrupt meant for this validation does not end
    // the next run.
    ~ValidationRunning()
    {
        GetHostArea().parameters.dataValidationRunning = 0;
        IAppSession& session = AppSession();
        session.SetDataValidationRunning(false);
        session.SetIdle(true);
        session.SetStopRequested(false);
        CHeadlessEventPump::ClearOutsideStopRequest();
    }
    ValidationRunning(const ValidationRunning&) = delete;
    ValidationRunning& operator=(const ValidationRunning&) = delete;
};

// FALSE when the model's case tables could not be read (the reader has said why).
bool WriteCaseDocumentor(const CQuorModelFile& model, const CString& path, CValidationReport& report)
{
    // Works in the session's own case state, so the raw and assembled cases found there afterwards
    // are those of this listing. The assembled cases are emptied first.
    CCaseState& state = AppSession().Cases();
    state.m_arrAssembledCases.DeleteAll();
    // A failed read does not end the listing: whatever was read is still assembled and listed, and
    // the error block marks the result as incomplete.
    const bool read = ReadRawCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases) != FALSE;
    AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    const std::string separator(80, '-');
    const std::string errorBlock =
        "\n" + separator + "\n" + separator + "\n\nError:  Unable to retrieve table CASE cases.\n\n";
    std::ostringstream out;
    // The text has two parts, the raw cases and then the assembled ones. After a failed read the
    // error block follows each part, so it is seen at the end of either.
    WriteRawCaseListing(state, state.m_arrRawCases, out);
    if (!read)
        out << errorBlock;
    WriteAssembledCaseListing(state, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases, out);
    if (!read)
        out << errorBlock;
    std::string error;
    if (WriteFileAtomically(PathToUtf8(path), out.str(), error))
        report.written.push_back(path);
    else
        WriteRunMessage("The case documentor could not be written: " + CString(error.c_str()), RUNMSG_ERROR);
    // The answer tells whether the case tables were read, not whether the file was written; a
    // failed write only leaves a run message and no entry in the report's written files.
    return read;
}
// The extended-tag dictionaries of the run, filled before any table reaches
// the engine (the validation reads every table under the codes).
BOOL PrepareTagsForValidation(CValidationReport& report)
{
    // Preparation can fail in two ways: a FALSE answer, when the reference tables could not be
    // read, and an exception when the tag codes run out. Both become a failure text and a run
    // message here, so the exception does not reach the caller.
    try
    {
        if (AppSession().PrepareExtendedTags())
            return TRUE;
        report.failure = "Execution aborted: the reference tables of the extended tags could not be read";
    }
    catch (const CTagCodeSpaceExhausted& e)
    {
        report.failure = CString("Execution aborted: ") + e.what();
    }
    WriteRunMessage(report.failure, RUNMSG_ERROR);
    return FALSE;
}

// The listing of a model with extended tags: the matrix is generated under
// the tags, its extended-tag copies are written, and the HTML listing reads
// the copy that the listing's matrix setting selects.
BOOL WriteExtendedTagListing(const CString& folder, const std::string& name, const CValidationChoices& choices,
                             CValidationReport& report)
{
    // The matrix is generated every time on this road, even when the folder already holds one,
    // unlike the listing of a model without extended tags.
    WriteRunMessage("The matrix is generated for its listing", RUNMSG_INFO);
    if (!EngineStep(runengine::Generate(name), "QUORMG1", report))
        return FALSE;
    // The order matters: generation comes first, then the dictionaries are sorted, then the copies
    // are written, because the listing below reads one of those copies.
    AppSession().SortExtendedTagDictionaries();
    AppSession().WriteExtendedTagMatrixCopies(folder);
    CMatrixListingReport listing(choices.listingFile + ".htm", choices.bcdSource ? TRUE : FALSE);
    if (listing.OpenOutput())
    {
        listing.WriteDocument(false);
        // The listing counts as written only once its output was committed; the path is taken from
        // the report object, which was given the bare file name without the folder.
        if (!listing.CommitFailed())
            report.written.push_back(listing.GetOutputPath());
    }
    return TRUE;
}
} // namespace

// Two settings need care: a sequence of 0 means alphabetic, and the listing file name comes from
// one of two settings depending on the matrix source, so the source has to be read before the
// name.
CValidationChoices ValidationChoicesFromSettings(const CModelSettingValues& s)
{
    CValidationChoices c;
    c.summary = s.m_ValidationSummaryOn.GetValue() != 0;
    c.matrixListing = s.m_MatrixListingOn.GetValue() != 0;
    c.caseDocumentor = s.m_CaseDocumentorOn.GetValue() != 0;
    c.modelDocumentor = s.m_ModelDocumentorOn.GetValue() != 0;
    c.alphabetic = s.m_MatrixListingSequence.GetValue() == 0;
    c.bcdSource = s.m_MatrixListingSource.GetValue() != 0;
    c.summaryFile = s.m_Validation.GetValue();
    c.listingFile = c.bcdSource ? s.m_MatrixBCDListing.GetValue() : s.m_MatrixListingFile.GetValue();
    c.caseDocumentorFile = s.m_CaseDocumentorReport.GetValue();
    c.modelDocumentorFile = s.m_ModelDocumentorReport.GetValue();
    return c;
}

// The reverse of ValidationChoicesFromSettings. Only the listing name of the chosen source is
// stored; with the BCD source chosen, the name kept for the other source stays as it was.
void StoreValidationChoices(const CValidationChoices& c, CModelSettingValues& s)
{
    s.m_ValidationSummaryOn.SetValue(c.summary ? 1 : 0);
    s.m_MatrixListingOn.SetValue(c.matrixListing ? 1 : 0);
    s.m_CaseDocumentorOn.SetValue(c.caseDocumentor ? 1 : 0);
    s.m_ModelDocumentorOn.SetValue(c.modelDocumentor ? 1 : 0);
    s.m_MatrixListingSequence.SetValue(c.alphabetic ? 0 : 1);
    s.m_MatrixListingSource.SetValue(c.bcdSource ? 1 : 0);
    s.m_Validation.SetValue(c.summaryFile);
    (c.bcdSource ? s.m_MatrixBCDListing : s.m_MatrixListingFile).SetValue(c.listingFile);
    s.m_CaseDocumentorReport.SetValue(c.caseDocumentorFile);
    s.m_ModelDocumentorReport.SetValue(c.modelDocumentorFile);
}

// Models whose matrix our matrix generator builds: the tables loaded again
// (the generator reads the model as the program holds it, so the model file
// is left as it is) and the component's validation; no matrix listing.
static BOOL ValidateThroughMatrixGenerator(CQuorModelFile& model, CValidationReport& report)
{
    IMatrixGeneratorOperations& mg = MatrixGeneratorOperations();
    if (!mg.IsAvailable())
    {
        report.failure = FormatNotAvailable("The matrix generator", "the validation of the model");
        WriteRunMessage(report.failure, RUNMSG_ERROR);
        return FALSE;
    }
    mg.ResetModelData();
    WriteRunMessage(" ", RUNMSG_INFO);
    // Asked after the reset above, which loads the tables again. Load errors stop the validation
    // only when the setting says so; otherwise it goes on despite them.
    if (model.m_settings.m_AO_DisableSolveIfTableLoadHasErrors.GetValue() != 0 && AppSession().TableLoadErrors())
    {
        report.failure.Format(LoadResourceString(IDS_TABLE_LOAD_NO_VALIDATION).GetString(),
                              (model.m_settings.m_ExecutionLog.GetValue() + ".lst").GetString());
        WriteRunMessage("*** " + report.failure, RUNMSG_ERROR);
        return FALSE;
    }
    mg.ValidateModelData(TRUE, FALSE);
    // Asked before the validation's verdict, so that an interrupted validation is reported as
    // interrupted and not as errors in the model.
    if (AppSession().StopRequested())
    {
        report.failure = "Execution interrupted by user";
        return FALSE;
    }
    if (MatrixGeneratorHold().m_bValidationFailed)
    {
        if (report.failure.IsEmpty())
            report.failure = "the matrix generator's validation found errors in the model (listed in the run log)";
        return FALSE;
    }
    mg.SendTextToTableGrid(model.m_strModelName);
    mg.ReloadTableGrid();
    return TRUE;
}

// Runs just the engine's validation step and passes back its failure text, empty on success. It
// neither loads an edition nor prepares the parameter block or raises the validation flags, as
// ValidateAndListModel does; that state is the caller's to provide. An earlier summary at the path
// is removed first.
BOOL RunEngineValidationEntry(const CQuorModelFile& model, const CString& summaryPath, CString& failure)
{
    CValidationReport report;
    RemovePath(summaryPath);
    const BOOL ok = EngineStep(runengine::Validate(model.m_strModelName.GetString(), PathToUtf8(summaryPath)),
                               runengine::EntryName("VS1").c_str(), report);
    failure = report.failure;
    return ok;
}

// Everything that can refuse the run (no model, a folder that cannot be written, an engine library
// that does not load) is checked before the validation flags are raised and the log is opened. The
// report is emptied first, so nothing a caller put in it survives.
BOOL ValidateAndListModel(const CValidationChoices& choices, CValidationReport& report)
{
    report = CValidationReport();
    if (!AppSession().Model())
    {
        report.failure = "No model is open.";
        return FALSE;
    }
    CQuorModelFile& model = *AppSession().Model();
    const CString folder = model.GetModelDirectory();
    const std::string name = model.m_strModelName.GetString();
    const int type = model.m_settings.m_ModelType.GetValue();
    // The validation writes its listings and the engine's files into the model folder.
    const CString refusal = FolderWriteRefusal(folder);
    if (!refusal.IsEmpty())
    {
        report.failure = "The model folder " + PathFromUtf8(PathToUtf8(folder)) + " cannot be written (" + refusal +
                         "): the validation writes its listings there; nothing was validated.";
        return FALSE;
    }
    // The matrix listing is the standard edition's for every model type.
    const EngineEdition edition = type == MODELTYPE_PERIODIC          ? EngineEdition::Periodic
                                  : type == MODELTYPE_GLOBAL          ? EngineEdition::Global
                                  : type == MODELTYPE_GLOBAL_PERIODIC ? EngineEdition::GlobalPeriodic
                                                                      : EngineEdition::Standard;
    // The standard edition is loaded whatever the model type because the matrix listing needs it.
    // For a standard model both calls name the same edition; a periodic model needs the standard
    // and the periodic one.
    if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard) || !GetEngineLibraries().LoadEdition(edition))
    {
        report.failure = GetEngineLibraries().GetLastError();
        if (report.failure.IsEmpty())
            report.failure = "The engine library could not be loaded";
        return FALSE;
    }
    // Declared before the running flags, so on return the flags are lowered first and the edition
    // scope ends last.
    const runengine::RunEditionScope editionScope(edition);
    ValidationRunning running;
    AppSession().BuildWarningSuppressionLists();
    PrepareEngineParameterBlock(model);
    const auto start = std::chrono::system_clock::now();

    bool logOpen = false;
    BOOL ok = TRUE;
    if (choices.summary)
    {
        const CString logPath = InFolder(folder, model.m_settings.m_ExecutionLog.GetValue(), ".lst");
        // A run log that cannot be opened does not stop the validation. Its path is then left out
        // of the report, and the closing calls below are skipped.
        logOpen = OpenRunLog(logPath, true) != FALSE;
        if (logOpen)
            report.runLogPath = logPath;
    }
    // Taken only when the summary is wanted and both settings are on. This road returns from
    // inside the block, so no matrix listing is made on it even if one was chosen; with the
    // listing alone chosen, the engine road below is used.
    if (choices.summary && model.m_settings.m_UseQlavOn.GetValue() != 0 &&
        model.m_settings.m_UseVenkMGOn.GetValue() != 0)
    {
        ok = ValidateThroughMatrixGenerator(model, report);
        if (ok)
        {
            const CString summary = InFolder(folder, choices.summaryFile, ".lst");
            if (FileExists(summary))
                report.written.push_back(summary);
        }
        if (logOpen)
            CloseRunLog(start);
        report.completed = ok;
        return ok;
    }
    // Done once for both steps below, outside the summary's condition, because a listing without a
    // summary needs the dictionaries as well.
    if (model.m_settings.m_UseExtendedTagsOn.GetValue() != 0)
        ok = PrepareTagsForValidation(report);
    if (ok && choices.summary)
    {
        // The old summary is removed before the engine runs, so a file found afterwards comes from
        // this validation and may be reported as written.
        const CString summary = InFolder(folder, choices.summaryFile, ".lst");
        RemovePath(summary);
        ok = EngineStep(runengine::Validate(name, PathToUtf8(summary)), runengine::EntryName("VS1").c_str(), report);
        if (ok && FileExists(summary))
            report.written.push_back(summary);
    }
    if (ok && choices.matrixListing)
    {
        if (model.m_settings.m_UseExtendedTagsOn.GetValue() != 0)
            ok = WriteExtendedTagListing(folder, name, choices, report);
        else
        {
            const CString listing = InFolder(folder, choices.listingFile, ".lst");
            // The engine appends to its listing: an earlier listing is replaced.
            RemovePath(listing);
            // A model that was never generated has no matrix to list yet.
            CString actual;
            // A matrix already in the folder is listed as it stands; only when there is none is
            // one generated first. A failed generation skips the listing.
            if (!FindFileInFolder(folder, runfiles::kMatrix, actual))
            {
                WriteRunMessage("The matrix is generated for its listing", RUNMSG_INFO);
                ok = EngineStep(runengine::Generate(name), "QUORMG1", report);
            }
            if (ok)
                ok = EngineStep(
                    runengine::ListMatrix(name, PathToUtf8(listing), choices.alphabetic ? "ALPH" : "NATL", ""),
                    "QUORLS1", report);
            if (ok)
                report.written.push_back(listing);
        }
    }
    if (logOpen)
        CloseRunLog(start);
    report.completed = ok;
    return ok;
}

// The guard is taken before anything else touches the model's files and is held until the return,
// so the documentors are written under it too.
BOOL RunDataValidation(CValidationReport& report, bool matrixListingOffered)
{
    IAppSession& session = AppSession();
    if (!session.Model())
    {
        report = CValidationReport();
        report.failure = "No model is open.";
        return FALSE;
    }
    CRunFolderGuard guard;
    if (!guard.Acquire(*session.Model(), report.failure))
    {
        report.completed = FALSE;
        session.SetRunFailed(true);
        return FALSE;
    }
    session.SetRunFailed(false);
    // The choices are a copy, so switching the matrix listing off below leaves the model's
    // settings unchanged.
    CValidationChoices choices = ValidationChoicesFromSettings(session.Model()->m_settings);
    if (!matrixListingOffered)
        choices.matrixListing = false;
    session.SetRunKind(session.Model()->m_settings.m_ModelType.GetValue());
    const BOOL ok = ValidateAndListModel(choices, report);
    session.SetRunFailed(!ok);
    // Runs whatever the validation answered, so a model with errors in its tables can still be
    // documented.
    if (choices.modelDocumentor)
    {
        // Both forms when both are asked for, the listing first.
        const CQuorModelFile& model = *session.Model();
        const CModelSettingValues& s = model.m_settings;
        for (const auto& [on, extension] : {std::pair{s.m_LstDocumentorOn.GetValue() != 0, ".lst"},
                                            std::pair{s.m_HtmDocumentorOn.GetValue() != 0, ".htm"}})
        {
            if (!on)
                continue;
            // Both forms share one name and differ by extension: with "DOC" and both settings on,
            // "DOC.lst" is written and then "DOC.htm".
            const CString path = InFolder(model.GetModelDirectory(), choices.modelDocumentorFile, extension);
            if (DocumentModel(model, path))
                report.written.push_back(path);
        }
    }
    // The case tables are input data too: a case that cannot be read fails
    // the validation as it would fail the run.
    bool casesRead;
    if (choices.caseDocumentor)
        casesRead = WriteCaseDocumentor(
            *session.Model(), InFolder(session.Model()->GetModelDirectory(), choices.caseDocumentorFile, ".lst"),
            report);
    else
    {
        CCaseState& state = session.Cases();
        // With no documentor wanted the tables are still read, just to learn whether they can be.
        casesRead = ReadRawCases(state, *session.Model(), state.m_arrRawCases, state.m_arrLocalRawCases) != FALSE;
    }
    if (!casesRead)
    {
        // A failure text from the validation is kept, as it names the earlier cause; the case text
        // is used only when there is none. The run is marked failed again here because the
        // validation itself may have passed.
        if (report.failure.IsEmpty())
            report.failure = "The model's case tables could not be read";
        session.SetRunFailed(true);
        return FALSE;
    }
    return ok;
}
