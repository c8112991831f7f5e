// What every settings sheet shares: fields that name a model setting (with
// the setting's catalogue default), the values of a settings record as the
// pages show them and back, the sheet's start page kept in a program option,
// the state of the application the pages' rules read, and the texts of the
// sheets' messages.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/uicore/PropertyFields.h"

#include <vector>

struct StringTableEntry;
class CModelSettingValues;
class CQuorModelFile;
class CQuorWinGlobalOptions;

// Values of a page that are no setting (the joined title, a derived radio
// button) start with this character; they are neither read nor written.
constexpr char SETTINGS_DERIVED_PREFIX = '@';

// --- Fields naming model settings.

// The setting's default in the default settings object, as text.
CString DefaultSettingText(const char* name);
// A check box of the setting (default from the catalogue).
PropertyField SettingCheck(UINT id, const char* name, const char* caption);
// A text of the setting, at most maxLength characters (0: no limit).
PropertyField SettingText(UINT id, const char* name, const char* caption, int maxLength = 0);
// A number read back as atof reads it, shown with the format.
PropertyField SettingDouble(UINT id, const char* name, const char* caption, const char* format = "%g");
// An integer read back as atoi reads it.
PropertyField SettingAtoi(UINT id, const char* name, const char* caption);
// An integer the sheet checks (whole number, within [minimum, maximum]
// when they differ).
PropertyField SettingInteger(UINT id, const char* name, const char* caption, double minimum = 0, double maximum = 0);
// A drop-down list whose index is the value (listValues: the value of each index).
PropertyField SettingList(UINT id, const char* name, const char* caption, std::vector<CString> choices,
                          std::vector<int> listValues = {});

// A page with its caption, Defaults button id (0: none) and fields.
PropertySheetPage SettingsPage(const char* caption, UINT defaultsId, FieldTable fields);
// The page's field of that control (a programming error when there is none).
PropertyField& PageField(PropertySheetPage& page, UINT controlId);
// Enabled while the check box is checked (or, with checked false, unchecked).
std::function<bool(const ControlValues&)> WhileChecked(UINT box, bool checked = true);
// A number shown empty for the stored `empty` ("1e30", "-1000000").
PropertyField EmptyMeans(PropertyField field, const char* empty);

// --- Values.

// The stored text of every setting the pages name.
PropertyValues SettingsToValues(const CModelSettingValues& settings, const std::vector<PropertySheetPage>& pages);
// Writes the values of settings (derived values skipped) into the record,
// numbers read as atoi/atof read them.
void ValuesToSettings(const PropertyValues& values, CModelSettingValues& settings);
// The value's text; empty when missing.
CString ValueText(const PropertyValues& values, const char* name);
// A control's text; empty when missing.
CString ControlText(const ControlValues& controls, UINT id);
bool IsControlChecked(const ControlValues& controls, UINT id);
// The setting's field in the page (null when the page has none).
const PropertyField* FindField(const PropertySheetPage& page, const char* name);

// --- The state of the application the sheets' rules read.

struct SettingsSheetContext
{
    CQuorModelFile* model = nullptr; // the edited model
    CModelSettingValues* settings = nullptr;
    CQuorModelFile* openModel = nullptr;      // the application's open model (may be the edited one)
    std::vector<CQuorModelFile*> localModels; // the loaded local models of an open global model
    bool editedGlobal = false;
    bool openGlobal = false;
    bool openPeriodic = false;
    bool openPeriodicSchedule = false;
    bool openVenkMG = false;       // the open model's UseVenkMGOn
    bool openFromDatabase = false; // the open model is kept in a model database
    bool openHasPerCase = false;   // the open model has PERCASE rows
    bool fromExecutionDialog = false;
    int periodCount = 0;
    int previousNonlinearMode = 0;
};

// The context for editing that model with the application as it stands.
SettingsSheetContext MakeSettingsSheetContext(CQuorModelFile& model, CModelSettingValues& settings);

// --- Messages.

// Adds the sheets' texts to the string table (once).
void RegisterSettingsStrings();
// Adds one sheet's texts to the string table, once per table.
void AddSettingsSheetStrings(const StringTableEntry* entries, size_t count);
// The resource text with %1 and %2 replaced.
CString FormatSettingsMessage(UINT id, const CString& s1 = CString(), const CString& s2 = CString());
