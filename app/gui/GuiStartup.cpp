#include "app/gui/GuiStartup.h"

#include "analysis/goal/AnalysisCommands.h"
#include "analysis/gui/AnalysisResultsWindow.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "ui/tree/ExternalModelCommands.h"
#include "analysis/gui/BasketReductionDlg.h"
#include "analysis/gui/GoalProgrammingDlg.h"
#include "analysis/gui/ParametricAnalysisDlg.h"
#include "analysis/gui/RangingDlg.h"
#include "ui/commands/AppCommands.h"
#include "ui/commands/ApplicationHelpers.h"
#include "ui/commands/ModelCommands.h"
#include "ui/commands/ProgramOptionsFields.h"
#include "ui/commands/UserTools.h"
#include "ui/commands/MultipleModelExecution.h"
#include "appcore/Integration.h"
#include "appcore/NotAvailable.h"
#include "appcore/ProgramVersion.h"
#include "util/LocaleInfo.h"
#include "appcore/QUOR32App.h"
#include "appcore/UserToolList.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "app/gui/FileOpeningWindows.h"
#include "management/gui/ManagementDialogs.h"
#include "reports/gui/CaseComparisonDialog.h"
#include "analysis/gui/CompareModelsDlg.h"
#include "analysis/gui/DataValidationDlg.h"
#include "analysis/diagnostics/gui/ErrorAssistantDlg.h"
#include "analysis/diagnostics/gui/SolutionEvaluationWindow.h"
#include "analysis/gui/SolutionComparisonDlg.h"
#include "gui/framework/QtClipboardText.h"
#include "reports/gui/ExplorerView.h"
#include "app/gui/MainFrame.h"
#include "app/gui/SplashWindow.h"
#include "run/AppSessionAdapter.h"
#include "run/ApplicationStartup.h"
#include "run/FileOpening.h"
#include "run/StandardModelRun.h"
#include "integration/IntegrationCommands.h"
#include "integration/assay/IntegrationAppAdapter.h"
#include "integration/gui/IntegrationDialogs.h"
#include "model/ProgramSettings.h"
#include "modeldb/ProductBanner.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/afx/Codepage.h"
#include "gui/framework/QtFonts.h"
#include "gui/framework/QtText.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "ui/settings/AoToggle.h"
#include "nonlinear/solve/QlavGenSim.h"
#include "nonlinear/scd/run/ScdService.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "platform/os/Path.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "schedule/document/SchedulePassDocument.h"
#include "schedule/gui/SchedView.h"
#include "smc/gui/SubmodelCalculatorWindow.h"
#include "matrixtools/gui/EditBoundsWindow.h"
#include "ui/assistants/gui/AssistantWindows.h"
#include "ui/flowsheet/gui/QuorflowView.h"
#include "gui/views/QuorTxtView.h"
#include "gui/views/TxtView.h"
#include "util/MessageBoxes.h"
#include "ui/settings/NonDefaultSettings.h"

#include <QFileInfo>

namespace
{

// The integration commands; their outside components are not part of this
// program, so each says so when chosen. An exchange's evaluation runs the
// model through the standard run without its dialog.
void InstallWindowIntegration(QWidget* parent)
{
    IntegrationWindows integration;
    AddIntegrationDialogs(integration, parent);
    integration.runModel = []
    {
        const CRunRequest request = ConfirmedExecutionRequest();
        CRunReport report;
        return RunCurrentStandardModel(nullptr, &request, &report) != FALSE && !AppSession().RunFailed();
    };
    integration.saveModelFile = [] { SaveModelFileCommand(); };
    InstallIntegration(std::move(integration));
}

// The document strings of the templates' resource ids (window title,
// document name, new-file name, filter name, extension, type id, type name).
CString DocumentStrings(UINT id)
{
    switch (id)
    {
    case 128: return "Tarvo Quor\nQuor\nQuor\nQuor Model Files (*.qorx)\n.qorx\nQuorWin.Document\nQuor Document";
    case 131: return "Assistant\n\n\n\n\nAssistantDocument\nAssistantDocument";
    case 158: return "Text Viewer\n\nText View\n\n\nTextViewDocument\nTextViewDocument";
    case 167:
        return "QUORFLOW Flowsheet\n\nQUORFLOW\nQUORFLOW Files (*.flo)\n.FLO\nQuorflow.Document\nQUORFLOW Document";
    default: return CString();
    }
}
// The text views take the fonts and colours of the program options.
void ApplyTextViewSettings(BOOL bSystemColours, const LOGFONT& screenFont, const LOGFONT& printerFont)
{
    SetTextViewColorScheme(bSystemColours != FALSE);
    if (screenFont.lfFaceName[0])
        SetTextViewFont(FontFromLogFont(screenFont));
    if (printerFont.lfFaceName[0])
        SetTextViewPrintFont(FontFromLogFont(printerFont));
}

CString BuildOpenFileFilter(BOOL bHtml)
{
    return bHtml ? GetFileFilterHtml() : GetFileFilterHtm();
}

ProgramSettingsHooks g_headlessSettingsHooks;
} // namespace

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments)
{
    GuiCommandLine line;
    for (const QString& arg : arguments)
    {
        // "/NAME" is a switch only when NAME is one of the program's switches;
        // any other text starting with '/' is a path.
        const QString name = arg.size() > 1 ? arg.mid(1).toUpper() : QString();
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("/?"))
        {
            line.help = true;
            continue;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-V"))
        {
            line.version = true;
            continue;
        }
        const bool known = name == QLatin1String("REGSERVER") || name == QLatin1String("UNREGSERVER") ||
                           name == QLatin1String("AUTOMATION") || name == QLatin1String("EMBEDDING");
        if ((arg.startsWith(QLatin1Char('/')) && known) || (arg.startsWith(QLatin1Char('-')) && arg.size() > 1))
        {
            if (name == QLatin1String("REGSERVER"))
                line.registerOnly = true;
            else if (name == QLatin1String("UNREGSERVER"))
                line.unregisterOnly = true;
            else if (name == QLatin1String("AUTOMATION") || name == QLatin1String("EMBEDDING"))
                line.automation = true;
            else
                line.unknownSwitches << arg;
            continue;
        }
        if (line.modelPath.isEmpty())
            line.modelPath = arg;
    }
    return line;
}

const char* GuiUsageText()
{
    return "Usage: quorwin [MODEL]\n"
           "       quorwin /REGSERVER | /UNREGSERVER | /Automation\n"
           "Refinery and petrochemical planning workstation, desktop window.\n"
           "\n"
           "  MODEL         a model folder (or its QuorModel.qorx) to open; without it\n"
           "                the model open at the last exit is opened again\n"
           "  /REGSERVER    registers the program, its file types and its icon with\n"
           "                the desktop (under the XDG data folder), and ends\n"
           "  /UNREGSERVER  removes that registration, and ends\n"
           "  /Automation   serves the document's automation members on the session\n"
           "                bus (name QuorWin.Document); /Embedding is the same\n"
           "  -h, --help    shows this help and ends\n"
           "  -V, --version shows the program version and ends\n"
           "\n"
           "One window runs at a time for each user; console runs (quor) are not\n"
           "counted. Runs without a window: quor run MODEL (see quor --help).\n";
}

std::unique_ptr<CMainFrame> StartWindow(const GuiCommandLine& commandLine)
{
    // The splash shows while the program starts (registering never reaches here).
    auto splash = std::make_unique<CSplashWindow>();
    SetSplashBanner(splash.get());
    ShowProductBanner("Tarvo Quor(TM)", "Refinery and petrochemical planning", "", 1985);
    // Translated texts would come as a Windows language resource library,
    // which this platform cannot load: the program keeps its own and says so.
    if (CString library; LanguageResourceLibraryName("QuorWin", library))
        NoteNotAvailable("The Windows language resource library", CString("loading " + library).GetString());

    // The settings read at start-up reach the text views and the Open dialog.
    g_headlessSettingsHooks = GetProgramSettingsHooks();
    ProgramSettingsHooks hooks = g_headlessSettingsHooks;
    hooks.applyTextViewSettings = ApplyTextViewSettings;
    hooks.buildOpenFileFilter = BuildOpenFileFilter;
    SetProgramSettingsHooks(hooks);

    CStartupRequest request;
    // The model path is the window's to open (below); the start-up routine
    // then does not reopen the last model.
    if (!commandLine.modelPath.isEmpty())
        request.arguments.push_back(Utf8ToCp1252(commandLine.modelPath.toStdString()));
    // A client's start: the routine reopens no model and the start-up and
    // shut-down tools stay for the planner's own starts.
    if (commandLine.automation)
        request.arguments.push_back("/Automation");
    request.version = kProgramVersionNumbers;
    request.checkSingleInstance = commandLine.checkSingleInstance;
    // External models go to the equation-oriented engine (not available
    // without its host library), also for the model the start-up opens.
    request.installServices = [] { InstallExternalModelHost(); };
    // The external models tree's commands that are built.
    InstallExternalModelTreeCommands();
    // The shared facts of the application reach the subsystems through
    // the session, from the start-up on.
    InstallAppSession(theApp);
    CStartupOutcome outcome;
    const bool running = StartApplication(request, outcome) != FALSE;
    // The integration commands reach the application through their services.
    InstallIntegrationAppState(theApp);
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    EnableMessageBoxes(TRUE);
    // A model that asks for the SLP solver has its cases solved by it.
    SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
    // The engine's shortcut distillation requests go to our crude model.
    InstallScdCrudeModel();
    // User equations, curves and correlations are the solve's own terms.
    InstallGenSimNonLinearities();
    InstallSolutionAnalyses();
    // The matrix generator component, and the run with the table load of a
    // model that uses it (in place of the runs above for such a model).
    InstallMatrixGenerator();
    InstallNonDefaultSettingsLog();
    // A scheduling model's passes build their schedules on schedule documents.
    InstallSchedulePassDocuments();
    if (!running)
    {
        if (outcome.end == CStartupOutcome::OtherInstance)
            ShowWarning("Quor is already running (" + outcome.otherInstance +
                        "): one window of the program runs for each user and display.");
        return nullptr;
    }
    CDocTemplateRegistry::Get().RegisterProgramTemplates(DocumentStrings);

    auto frame = std::make_unique<CMainFrame>();
    frame->InstallServices();
    RegisterTextWindows(&frame->Router());
    RegisterExplorerWindows();
    RegisterCaseComparisonDialog();
    RegisterCompareModelsDialog();
    RegisterSolutionComparisonDialog();
    RegisterDataValidationDialog();
    RegisterErrorAssistantDialog();
    RegisterSolutionEvaluationWindow();
    InstallQtClipboardText();
    RegisterFlowsheetWindows();
    InstallFileOpeningWindows(true);
    InstallManagementWindows(frame.get(), true);
    InstallBasketReductionDialog(frame.get());
    InstallGoalProgrammingDialog(frame.get());
    InstallParametricAnalysisDialog(frame.get());
    InstallRangingDialog(frame.get());
    InstallAnalysisResultsWindows(frame.get());
    InstallWindowIntegration(frame.get());
    RegisterEditBoundsWindow();
    RegisterDataAssistantWindows();
    RegisterScheduleWindows();
    RegisterSubmodelCalculatorWindows();
    AppCommands().Hooks().toggleAo = [] { OnToggleAo(); };
    AppCommands().Hooks().openSubmodelCalculator = [window = frame.get()]() { RunSubmodelCalculatorCommand(window); };
    frame->RestoreWindowPlacement();
    for (const CString& warning : outcome.warnings)
        ShowWarning(warning);

    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (!commandLine.modelPath.isEmpty())
    {
        const QFileInfo info(commandLine.modelPath);
        if (!info.exists())
        {
            options.Model.Empty();
            ShowWarning("The model " + FromQString(commandLine.modelPath) +
                        " does not exist; the window opens without a model.");
        }
        else if (!OpenModelFolder(FromQString(info.absoluteFilePath())))
            options.Model.Empty();
    }
    else if (!outcome.modelReopened)
        options.Model.Empty();
    frame->ModelChanged();
    // The Tools menu's commands, and the tools that run at start-up (after
    // the model opened, never under automation).
    IAppSession& session = AppSession();
    CUserToolList& tools = session.UserTools();
    tools.m_nFirstCommandId = static_cast<int>(ID_USER_TOOL_FIRST);
    tools.m_nMaxTools = static_cast<int>(ID_USER_TOOL_LAST - ID_USER_TOOL_FIRST + 1);
    // The window is ready: the splash ends.
    SetSplashBanner(nullptr);
    splash->finish(frame.get());
    if (!session.Automated())
        RunStartupTools(tools);
    // Last of the start-up: the program folder's "whatsNew" page, when the option asks for it.
    ShowStartPage();
    return frame;
}

int ShutDownWindow()
{
    InstallFileOpeningWindows(false);
    SetIntegration(nullptr);
    InstallManagementWindows(nullptr, false);
    CDocTemplateRegistry::Get().Clear();
    if (!AppSession().Automated())
        RunShutdownTools(AppSession().UserTools());
    const int status = ShutDownApplication();
    Services::Get().ResetToHeadless();
    SetProgramSettingsHooks(g_headlessSettingsHooks);
    return status;
}
