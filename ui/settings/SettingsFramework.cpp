/*
 * Describes model settings as fields of property sheets and carries their values between a
 * settings object and the sheet. The Setting builders take a field's default and its value check
 * from the default model settings, found by name, and then adjust format, limits and leniency for
 * the kind of control. Values cross as text: one map is keyed by setting name for a whole sheet,
 * another by control id for a page. A helper gathers what the sheets need to know about the open
 * model and its session. The message strings are registered once, on first use, and tables of
 * single sheets are added after them.
 */
#include "ui/settings/SettingsFramework.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingLimits.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <mutex>
#include <stdexcept>
#include <set>

// An unknown name gives an empty text, the same as a setting whose default is empty.
CString DefaultSettingText(const char* name)
{
    const CSettingItem* item = GetDefaultModelSettings().m_list.FindByName(name);
    return item ? item->GetValueText() : CString();
}

namespace
{
// The common base of the builders below. A name the default settings do not know still gives a
// field, but with an empty default and no value check, so a misspelt name does not show up here.
PropertyField Setting(UINT id, const char* name, FieldKind kind, const char* caption)
{
    PropertyField f = KindField(id, name, kind, caption);
    f.defaultValue = DefaultSettingText(name);
    // A value typed on a sheet takes the one check every road to a setting
    // goes through, as the setting will hold it (a number read as atoi or
    // atof reads it; the planner has been asked about a large size already).
    if (const CSettingItem* item = GetDefaultModelSettings().m_list.FindByName(name))
        f.check = [item](const CString& stored)
        {
            // Numbers are normalised first, so that the check sees what will be stored: "12abc"
            // typed for an integer setting is checked as 12. Other types are checked as typed.
            CString value = stored;
            if (item->GetValueType() == SETTING_TYPE_INT)
                value = FormatSettingInt(ParseSettingInt(stored));
            else if (item->GetValueType() == SETTING_TYPE_DOUBLE)
                value = FormatSettingDouble(ParseSettingDouble(stored));
            return SettingValueProblem(*item, value, true);
        };
    return f;
}
} // namespace

PropertyField SettingCheck(UINT id, const char* name, const char* caption)
{
    return Setting(id, name, FieldKind::Check, caption);
}

PropertyField SettingText(UINT id, const char* name, const char* caption, int maxLength)
{
    PropertyField f = Setting(id, name, FieldKind::Text, caption);
    f.maxLength = maxLength;
    return f;
}

// Lenient unless the caller turns that off afterwards, as the report value filters do.
PropertyField SettingDouble(UINT id, const char* name, const char* caption, const char* format)
{
    PropertyField f = Setting(id, name, FieldKind::Double, caption);
    f.format = format;
    f.lenient = true;
    return f;
}

// The lenient integer without limits. SettingInteger below is the strict one, with a range such as
// 80 to 500 for the validation line length.
PropertyField SettingAtoi(UINT id, const char* name, const char* caption)
{
    PropertyField f = Setting(id, name, FieldKind::Integer, caption);
    f.format = "%d";
    f.lenient = true;
    return f;
}

PropertyField SettingInteger(UINT id, const char* name, const char* caption, double minimum, double maximum)
{
    PropertyField f = Setting(id, name, FieldKind::Integer, caption);
    f.format = "%d";
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

PropertyField SettingList(UINT id, const char* name, const char* caption, std::vector<CString> choices,
                          std::vector<int> listValues)
{
    PropertyField f = Setting(id, name, FieldKind::ListIndex, caption);
    // The count is taken before the next line moves the choices away; in the other order it would
    // be read from a moved-from vector.
    f.listCount = static_cast<int>(choices.size());
    f.choices = std::move(choices);
    f.listValues = std::move(listValues);
    f.listFallback = -1; // a value without an entry shows none and stays
    return f;
}

PropertySheetPage SettingsPage(const char* caption, UINT defaultsId, FieldTable fields)
{
    PropertySheetPage page;
    page.caption = caption;
    page.defaultsId = defaultsId;
    page.fields = std::move(fields);
    return page;
}

// Meant for adjusting a field after its page was built. The reference points into the page's field
// list and is lost when fields are added. A wrong id is a programming error and throws, whereas
// FindField returns null for an unknown name.
PropertyField& PageField(PropertySheetPage& page, UINT controlId)
{
    for (PropertyField& f : page.fields)
        if (f.controlId == controlId)
            return f;
    throw std::logic_error("the page has no such control");
}

// With `checked` false the rule holds while the box is clear. A box missing from the map counts as
// clear, so the rule then holds as well.
std::function<bool(const ControlValues&)> WhileChecked(UINT box, bool checked)
{
    return [box, checked](const ControlValues& c) { return IsControlChecked(c, box) == checked; };
}

// Takes and returns the field by value, so it can be wrapped around a builder call inside a field
// list.
PropertyField EmptyMeans(PropertyField field, const char* empty)
{
    field.emptyMeans = empty;
    return field;
}

// The pages decide which settings are read. A field whose setting is missing gets no entry at all,
// which ValueText later reports as an empty text.
PropertyValues SettingsToValues(const CModelSettingValues& settings, const std::vector<PropertySheetPage>& pages)
{
    PropertyValues values;
    for (const PropertySheetPage& page : pages)
        for (const PropertyField& f : page.fields)
        {
            // The test for an empty name comes first because the next one reads the first
            // character. Derived names stand for values a sheet computes itself and have no
            // setting of their own.
            if (f.name.IsEmpty() || f.name[0] == SETTINGS_DERIVED_PREFIX)
                continue;
            if (const CSettingItem* item = settings.m_list.FindByName(f.name))
                values[f.name] = item->GetValueText();
        }
    return values;
}

// Goes by the names in the map, not by pages, and skips names without a setting. Nothing is
// validated here; the checks belong to the fields.
void ValuesToSettings(const PropertyValues& values, CModelSettingValues& settings)
{
    for (const auto& [name, text] : values)
    {
        if (name.IsEmpty() || name[0] == SETTINGS_DERIVED_PREFIX)
            continue;
        if (CSettingItem* item = settings.m_list.FindByName(name))
            if (item->GetValueText() != text)
                item->SetValueText(text);
    }
}

// A missing name and an empty value look the same to the caller.
CString ValueText(const PropertyValues& values, const char* name)
{
    auto it = values.find(name);
    return it == values.end() ? CString() : it->second;
}

CString ControlText(const ControlValues& controls, UINT id)
{
    auto it = controls.find(id);
    return it == controls.end() ? CString() : it->second;
}

bool IsControlChecked(const ControlValues& controls, UINT id)
{
    // Exactly "1" counts as checked; an empty text, "0" or any other text is clear.
    return ControlText(controls, id) == "1";
}

const PropertyField* FindField(const PropertySheetPage& page, const char* name)
{
    for (const PropertyField& f : page.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Takes a snapshot of flags and pointers for one sheet. The models and settings are not owned, so
// the context must not outlive them.
SettingsSheetContext MakeSettingsSheetContext(CQuorModelFile& model, CModelSettingValues& settings)
{
    IAppSession& session = AppSession();
    SettingsSheetContext c;
    c.model = &model;
    c.settings = &settings;
    // Without an open model in the session the edited model stands in, so openModel is never null.
    c.openModel = session.Model() ? session.Model() : &model;
    c.editedGlobal = model.IsGlobal();
    c.openGlobal = c.openModel->IsGlobal();
    c.openPeriodic = c.openModel->IsPeriodic();
    c.openPeriodicSchedule = IsPeriodicScheduleModel(*c.openModel) != FALSE;
    c.openVenkMG = c.openModel->m_settings.m_UseVenkMGOn.GetValue() != 0;
    c.openFromDatabase = c.openModel->m_dbConnection.IsModelDatabase() != FALSE;
    c.fromExecutionDialog = theApp.m_bSettingsFromExecutionDialog;
    c.previousNonlinearMode = session.NonlinearMode();
    // The lists are requested only when the session has local models. Otherwise localModels stays
    // empty and openHasPerCase keeps its default.
    if (session.LocalModels())
    {
        CLocalModelLists& lists = session.EnsureLocalModels();
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (lists.m_localModelFiles[i] != nullptr && lists.m_localModelFiles[i] != &model)
                c.localModels.push_back(lists.m_localModelFiles[i]);
        c.openHasPerCase = lists.m_perCaseRows.GetSize() > 0;
    }
    // The period count is filled in only when the session already has a period list; otherwise the
    // default stays.
    if (const CQuorPeriodList* periods = session.PeriodsIfMade())
        c.periodCount = static_cast<int>(periods->m_periods.GetSize());
    return c;
}

namespace
{
// %1 and %2 are filled in by FormatSettingsMessage, so a changed text has to keep the placeholders
// its callers supply.
const StringTableEntry kSettingsStrings[] = {
    {359, "Ratio receipt to tanks used"},
    {360, "Sequence receipt to tanks used"},
    {362, "Defer MIP Invocation until Converged Tank Control Solution"},
    {363, "MIP Invocation before Converged Tank Control Solution"},
    {385, "Replace only bounds provided"},
    {386, "Replace both MIN and MAX bounds if either provided"},
    {474, "Defer MIP Invocation until SubMinBatch Converged Tank Control Solution"},
    {608, "Resolve all together"},
    {609, "Resolve sequentially by period"},
    {610, "Resolve largest conflict in each group sequentially by period"},
    {616, "Number of specifed Scheduled Rest Periods %1 must be less than number of periods %2 specified in table "
          "PERIODS."},
    {617, "Number of Scheduled Rest Periods %1 exceeds number of Rest Periods %2."},
    {886, "Alternate Output Database Directory"},
    {926, "Scenario Evaluation Tool Configuration Files (*.set)|*.set||"},
    {1819, "Invalid value for the MSCALE factor.  MSCALE factor value will be set to 1.0."},
    {1871, "Database Connection dialog failed; COM error = %1; Error Message = %2"},
    {1873, "Database Connection dialog failed with unknown error"},
    {1875, "Enterprise Database Connection"},
    {1876, "ODBC"},
    {1877, "OLE-DB"},
    {1938, "The database connection string is empty.  Please enter a connection string for SQL Server or change the "
           "database type to Access."},
    {2678, "The \"Number of Cases To Solve Before Restarting Excel\" field can not be empty."},
    {2679, "The \"Number of Cases To Solve Before Restarting Excel\" field can not be zero."},
    {10007, "<None>"},
    {15083, "Weight"},
    {15207, "General Model Settings"},
    {15209, "%1 is below the minimum size limit of %2"},
    {15303, "Volume"},
    {15485, "%1 is above the normal maximum size of %2 by more than a factor of 10.\n\nExcesively large settings may "
            "impact system performance or may cause the system to fail.\n\nDo you wish to use the specified limit? "},
    {15486, "Total Model Tables"},
    {15487, "Rows in a Table"},
    {15488, "Columns in a Table"},
    {15489, "Rows * Columns in a Table"},
    {15490, "Matrix Rows"},
    {15491, "Matrix Columns"},
    {15492, "Non-Zero Matrix Coefficients"},
    {15493, "Recursed Items"},
    {15494, "Recursed Matrix Coefficients"},
    {15530, "The value for the Relax Step Bounds entry must be in the range  of 1 to 1000."},
};
} // namespace

void RegisterSettingsStrings()
{
    static std::once_flag once;
    std::call_once(once, []()
                   { AddStringTableEntries(kSettingsStrings, sizeof kSettingsStrings / sizeof kSettingsStrings[0]); });
}

// Registers the strings first, so a caller needs no set-up. Id 15209 with "Matrix Rows" and "100"
// gives "Matrix Rows is below the minimum size limit of 100".
CString FormatSettingsMessage(UINT id, const CString& s1, const CString& s2)
{
    RegisterSettingsStrings();
    CString text;
    AfxFormatString2(text, id, s1, s2);
    return text;
}

// A table is recognised by its address, not its content: the same array is added once however
// often a sheet opens, but two arrays with equal ids are both added. Pass tables with static
// lifetime, since a later array at a reused address would be skipped.
void AddSettingsSheetStrings(const StringTableEntry* entries, size_t count)
{
    static std::mutex mutex;
    static std::set<const StringTableEntry*> added;
    RegisterSettingsStrings();
    // The lock covers both the lookup and the adding, so two threads cannot add one table twice.
    // The common strings are registered before it is taken, under their own once flag.
    std::lock_guard<std::mutex> lock(mutex);
    if (added.insert(entries).second)
        AddStringTableEntries(entries, count);
}
