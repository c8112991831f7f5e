#include "tests/support/AppStateGuard.h"

#include "appcore/Services.h"
#include "platform/os/SettingsStore.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <cstdlib>
#include <system_error>

namespace testsupport
{

AppStateGuard::AppStateGuard(Settings settings) : m_app(SaveApp()), m_messageBoxes(AreMessageBoxesEnabled())
{
    std::error_code error;
    m_workingFolder = std::filesystem::current_path(error);
    if (const char* dir = std::getenv("QUOR_SETTINGS_DIR"))
        m_settingsDirVariable = dir;
    CSettingsStore::ResetGlobal();
    if (settings == Settings::OwnFolder)
    {
        m_settingsFolder = std::make_unique<TempFolder>("settings");
        ::setenv("QUOR_SETTINGS_DIR", m_settingsFolder->str().c_str(), 1);
    }
    SwapOwnedState();
    Services::Get().ResetToHeadless();
}

AppStateGuard::~AppStateGuard()
{
    Services::Get().ResetToHeadless();
    SwapOwnedState();
    // What the test made goes now, while its settings folder is still in force.
    m_options.reset();
    m_model.reset();
    m_recentFiles.reset();
    m_recentModels.reset();
    RestoreApp(m_app);
    CSettingsStore::ResetGlobal();
    if (m_settingsDirVariable)
        ::setenv("QUOR_SETTINGS_DIR", m_settingsDirVariable->c_str(), 1);
    else
        ::unsetenv("QUOR_SETTINGS_DIR");
    EnableMessageBoxes(m_messageBoxes);
    InstallStringTable();
    if (!m_workingFolder.empty())
    {
        std::error_code error;
        std::filesystem::current_path(m_workingFolder, error);
    }
}

void AppStateGuard::SwapOwnedState()
{
    CQUOR32App& app = theApp;
    m_options.swap(app.m_options);
    m_model.swap(app.m_model);
    m_recentFiles.swap(app.m_pRecentFileList);
    m_recentModels.swap(app.m_pRecentModelList);
}

std::filesystem::path AppStateGuard::SettingsDir() const
{
    return m_settingsFolder ? m_settingsFolder->path() : std::filesystem::path();
}

void AppStateGuard::RestartSettings()
{
    CSettingsStore::ResetGlobal();
}

AppStateGuard::AppMembers AppStateGuard::SaveApp()
{
    const CQUOR32App& app = theApp;
    return AppMembers{app.m_bUnattended,
                      app.m_bStopRequested,
                      app.m_bIdle,
                      app.m_bRunCancelled,
                      app.m_bAutomated,
                      app.m_bModelReadOnly,
                      app.m_bConversionAccepted,
                      app.m_bModelFileSavingEnabled,
                      app.m_bModelSaveAllowed,
                      app.m_bReloadMatrixGenerator,
                      app.m_bNonlinearSolveRunning,
                      app.m_bSettingsReady,
                      app.m_bInputImageExportRunning,
                      app.m_bStopAtIntegerSolution,
                      app.m_bRecursionPassDone,
                      app.m_recursionPass,
                      app.m_solveCount,
                      app.m_nEngineStopCode,
                      app.m_nCurrentCaseNumber,
                      app.m_nRunKind,
                      app.m_nCompareModelSelector,
                      app.m_nNumPreviewPages,
                      app.m_nNonlinearMode,
                      app.m_firstConditionNumber,
                      app.m_lastConditionNumber,
                      app.m_pCompareModel1,
                      app.m_pCompareModel2,
                      app.m_modelDirectory,
                      app.m_strModelTitle,
                      app.m_strVersion,
                      app.m_strOptionsKey,
                      app.m_strModelToOpen,
                      GetHomeDirectory(),
                      GetCurrentModelName()};
}

void AppStateGuard::RestoreApp(const AppMembers& saved)
{
    CQUOR32App& app = theApp;
    app.m_bUnattended = saved.unattended;
    app.m_bStopRequested = saved.stopRequested;
    app.m_bIdle = saved.idle;
    app.m_bRunCancelled = saved.runCancelled;
    app.m_bAutomated = saved.automated;
    app.m_bModelReadOnly = saved.modelReadOnly;
    app.m_bConversionAccepted = saved.conversionAccepted;
    app.m_bModelFileSavingEnabled = saved.modelFileSavingEnabled;
    app.m_bModelSaveAllowed = saved.modelSaveAllowed;
    app.m_bReloadMatrixGenerator = saved.reloadMatrixGenerator;
    app.m_bNonlinearSolveRunning = saved.nonlinearSolveRunning;
    app.m_bSettingsReady = saved.settingsReady;
    app.m_bInputImageExportRunning = saved.inputImageExportRunning;
    app.m_bStopAtIntegerSolution = saved.stopAtIntegerSolution;
    app.m_bRecursionPassDone = saved.recursionPassDone;
    app.m_recursionPass = saved.recursionPass;
    app.m_solveCount = saved.solveCount;
    app.m_nEngineStopCode = saved.engineStopCode;
    app.m_nCurrentCaseNumber = saved.currentCaseNumber;
    app.m_nRunKind = saved.runKind;
    app.m_nCompareModelSelector = saved.compareModelSelector;
    app.m_nNumPreviewPages = saved.numPreviewPages;
    app.m_nNonlinearMode = saved.nonlinearMode;
    app.m_firstConditionNumber = saved.firstConditionNumber;
    app.m_lastConditionNumber = saved.lastConditionNumber;
    app.m_pCompareModel1 = saved.compareModel1;
    app.m_pCompareModel2 = saved.compareModel2;
    app.m_modelDirectory = saved.modelDirectory;
    app.m_strModelTitle = saved.modelTitle;
    app.m_strVersion = saved.version;
    app.m_strOptionsKey = saved.optionsKey;
    app.m_strModelToOpen = saved.strModelToOpen;
    app.SetCurrentModelFolder(saved.homeDirectory, saved.currentModel);
}

} // namespace testsupport
