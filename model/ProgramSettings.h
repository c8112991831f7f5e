// The user's settings at start-up and exit: the program options object of the
// application, the window-layer hooks that take fonts, colours and the file
// filter from the options, and the settings look-up by name.
//
// The members CQUOR32App::LoadSettings, SaveSettings,
// SetModelEnvironmentVariables and AddToRecentFileList are defined in
// QUOR32AppSettings.cpp of this library.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/LogFontText.h"

class CModelSettingValues;
class CQuorWinGlobalOptions;

// The application's program options, made (with their defaults, not yet
// loaded) the first time they are asked for.
CQuorWinGlobalOptions& GetProgramOptions();

// The settings step of start-up. When the options key holds no
// "HomeDirectory" (the first start of this user) the settings are loaded and
// at once saved, so that every option is written with its default; otherwise
// they are loaded. TRUE on a first start. Marks the settings as ready, so that
// the exit saves them.
BOOL LoadSettingsAtStartup();
// The settings step of exit: saves the settings (with model-file backups)
// when start-up had loaded them, then writes "SolvingModel" = 1.
void SaveSettingsAtExit();

// What the window layer and the model opening install. Every hook may be
// null; the settings code then leaves that part alone.
struct ProgramSettingsHooks
{
    // The text views' colour scheme (system colours when set), screen font and printer font.
    void (*applyTextViewSettings)(BOOL bSystemColours, const LOGFONT& screenFont, const LOGFONT& printerFont) = nullptr;
    // Whether a spreadsheet instance the program starts skips its add-ins.
    void (*setSkipAddinReload)(BOOL bSkip) = nullptr;
    // The File Open filter text, with the report group for ".html" or ".htm" files.
    CString (*buildOpenFileFilter)(BOOL bHtml) = nullptr;
    // Saves the files of the local models of a global model, in the order of
    // the application's list, with the version text, the header text and the
    // backup flag (the main model file is saved by SaveSettings itself).
    void (*saveLocalModelFiles)(const CString& strVersion, const CString& strHeader, BOOL bBackups) = nullptr;
};
void SetProgramSettingsHooks(const ProgramSettingsHooks& hooks);
const ProgramSettingsHooks& GetProgramSettingsHooks();

// The settings record of the text-window document, at its defaults.
CModelSettingValues& GetTextWindowSettings();

// The value of the named setting of the record as text; empty text when the
// record holds no setting of that name (names are case-sensitive).
CString LookupSettingValueText(const CModelSettingValues& values, const char* pszName);
