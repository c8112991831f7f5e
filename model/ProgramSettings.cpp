/*
 * Loads the user's settings at start-up, saves them at exit, and holds the options object, the
 * hooks and the text-window record that the rest of the program asks for. LoadSettingsAtStartup
 * has to run before SaveSettingsAtExit, because it sets the ready flag without which the exit does
 * not save the settings.
 */
#include "model/ProgramSettings.h"

#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "util/RegistryHelpers.h"

namespace
{
ProgramSettingsHooks g_hooks;
} // namespace

CQuorWinGlobalOptions& GetProgramOptions()
{
    CQUOR32App& app = theApp;
    if (!app.m_options)
        app.m_options = MakeLibraryObject<CQuorWinGlobalOptions>();
    return *app.m_options;
}

BOOL LoadSettingsAtStartup()
{
    CQUOR32App& app = theApp;
    app.m_strOptionsKey = MakeSoftwareRegistryKey("QuorWin", "Options");
    app.m_strOptionsKeyCopy = app.m_strOptionsKey;
    CString strHome;
    // Read before the settings are saved, since saving writes HomeDirectory and would hide that
    // this is a first start.
    ReadRegistryString(strHome, app.m_strOptionsKey, "HomeDirectory", "", HKEY_CURRENT_USER);
    app.LoadSettings();
    app.m_bSettingsReady = true;
    if (!strHome.IsEmpty())
        return FALSE;
    app.SaveSettings(false);
    return TRUE;
}

void SaveSettingsAtExit()
{
    CQUOR32App& app = theApp;
    if (app.m_bSettingsReady)
        app.SaveSettings(true);
    // Written even when the settings were never loaded.
    GetProgramOptions().WriteSolvingModelFlag(true);
}

void SetProgramSettingsHooks(const ProgramSettingsHooks& hooks)
{
    g_hooks = hooks;
}

const ProgramSettingsHooks& GetProgramSettingsHooks()
{
    return g_hooks;
}

CModelSettingValues& GetTextWindowSettings()
{
    static CModelSettingValues settings;
    return settings;
}

CString LookupSettingValueText(const CModelSettingValues& values, const char* pszName)
{
    if (!pszName)
        return CString();
    const CSettingItem* item = values.m_list.FindByName(pszName);
    return item ? item->GetValueText() : CString();
}
