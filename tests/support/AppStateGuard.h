// Keeps one test from leaving the program-wide state changed for the tests
// that follow, also when an assertion ends the test early: what the guard
// saves when it is made is put back when it goes.
//
// Saved and restored:
//   - the application object's run and model-opening state that tests set
//     (unattended, stop request, idle flag, recursion pass, model directory
//     text, model title, comparison models, the current model folder, ...);
//   - the program options, the current model file and the recent lists: the
//     guard takes theApp's away, so that the test starts without them (and
//     reads its options from its own settings store), and puts them back;
//   - the services: every service is headless while the guard is made and
//     again when it goes (a test installs what it needs in between);
//   - the settings store: QUOR_SETTINGS_DIR, by default pointed at a new
//     temporary folder for the test; the process-wide store is saved and
//     dropped at both ends, so the next use reads the right folder;
//   - the message-box switch and the string table as CString's text source;
//   - the working folder (opening a model moves into its folder, which the
//     test's temporary folder may take away with it).
#pragma once

#include "appcore/QUOR32App.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace testsupport
{

class AppStateGuard
{
public:
    enum class Settings
    {
        OwnFolder, // a new, empty settings folder for the test
        Unchanged  // the settings folder in force stays
    };

    explicit AppStateGuard(Settings settings = Settings::OwnFolder);
    ~AppStateGuard();
    AppStateGuard(const AppStateGuard&) = delete;
    AppStateGuard& operator=(const AppStateGuard&) = delete;

    // The test's settings folder (OwnFolder); empty otherwise.
    std::filesystem::path SettingsDir() const;
    // Saves the process-wide settings store and drops it, as the end of a
    // process would; the next use reads the files again.
    static void RestartSettings();

private:
    // The members of the application object that tests change.
    struct AppMembers
    {
        bool unattended;
        bool stopRequested;
        BOOL idle;
        bool runCancelled;
        bool automated;
        bool modelReadOnly;
        bool conversionAccepted;
        bool modelFileSavingEnabled;
        bool modelSaveAllowed;
        bool reloadMatrixGenerator;
        bool nonlinearSolveRunning;
        bool settingsReady;
        bool inputImageExportRunning;
        BOOL stopAtIntegerSolution;
        BOOL recursionPassDone;
        int recursionPass;
        int solveCount;
        int engineStopCode;
        int currentCaseNumber;
        int runKind;
        int compareModelSelector;
        int numPreviewPages;
        int nonlinearMode;
        double firstConditionNumber;
        double lastConditionNumber;
        CQuorModelFile* compareModel1;
        CQuorModelFile* compareModel2;
        CString modelDirectory;
        CString modelTitle;
        CString version;
        CString optionsKey;
        CString strModelToOpen;
        CString homeDirectory; // the current model folder (SetCurrentModelFolder)
        CString currentModel;
    };
    static AppMembers SaveApp();
    // Exchanges the options, model file and recent lists with theApp's.
    void SwapOwnedState();
    static void RestoreApp(const AppMembers& saved);

    AppMembers m_app;
    std::unique_ptr<CQuorWinGlobalOptions, void (*)(CQuorWinGlobalOptions*)> m_options{nullptr, nullptr};
    std::unique_ptr<CQuorModelFile, void (*)(CQuorModelFile*)> m_model{nullptr, nullptr};
    std::unique_ptr<CRecentFileList> m_recentFiles;
    std::unique_ptr<CRecentFileList> m_recentModels;
    BOOL m_messageBoxes;
    std::optional<std::string> m_settingsDirVariable; // QUOR_SETTINGS_DIR before; empty when unset
    std::unique_ptr<TempFolder> m_settingsFolder;
    std::filesystem::path m_workingFolder; // empty when it could not be read
};

} // namespace testsupport
