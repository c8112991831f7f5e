/*
 * Gathers the settings whose values differ from their defaults, puts chosen rows back, and formats
 * the list as an 84-character box for the run log. The catalogue finds the rows and
 * CollectNonDefaultSettings copies them into m_rows, which the reset and log methods read, so it
 * has to run before them. The dialog is reached through a hook set from outside, and the run log
 * through a writer that InstallNonDefaultSettingsLog registers.
 */
#include "ui/settings/NonDefaultSettings.h"

#include "appcore/NonlinearRuns.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingTblRow.h"
#include "platform/afx/StringList.h"
#include "platform/os/Path.h"
#include "resources/StringTable.h"
#include "ui/settings/SettingsFramework.h"
#include "util/MessageBoxes.h"

#include <filesystem>
#include <mutex>

namespace
{
const StringTableEntry kStrings[] = {
    {1583, "Value"},         {2668, "Modifications through User-Defined QLAV_Options.dat Files not Captured below"},
    {62534, "Variable"},     {62573, "Setting Name"},
    {62574, "Tab"},          {62575, "Default Value"},
    {62576, "Actual Value"}, {62580, "Section"},
    {62581, "Default"},
};

// The strings are registered once, ahead of the first lookup, even when several threads get here
// together. Lookups in this code go through here, so callers need no install step of their own.
CString Res(UINT id)
{
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       InstallModelSettingsReportStrings();
                       AddStringTableEntries(kStrings, sizeof kStrings / sizeof kStrings[0]);
                   });
    return LoadResourceString(id);
}

// Pads the text so the line closes at the box width: 3 + 80 + 1 = 84. A text longer than 80 is not
// cut and moves the right edge out.
CString BoxLine(const CString& text)
{
    CString line;
    line.Format("*  %-80s*", text.GetString());
    return line;
}

// The widths add up to the same 84: 3 + 32 + 2 + 11 + 2 + 15 + 2 + 15 + 2. Change one here and the
// heading rule in LogLines has to change with it.
CString Row(const CString& a, const CString& b, const CString& c, const CString& d)
{
    CString line;
    line.Format("*  %-32s  %-11s  %-15s  %-15s *", a.GetString(), b.GetString(), c.GetString(), d.GetString());
    return line;
}

// A local static exists from its first use on, so the hook can be set at any point of program
// start. It is empty until then.
NonDefaultSettingsDialogHook& Hook()
{
    static NonDefaultSettingsDialogHook hook;
    return hook;
}
} // namespace

CNonDefaultSettings::CNonDefaultSettings(CQuorModelFile& model, const CString& section)
    : m_model(model), m_section(section),
      m_catalogue(
          std::make_unique<CModelSettings>(model, section.GetString(), GetDefaultModelSettings(), GetProgramOptions()))
{
    // The text is dropped; the call is made for its side effect of registering the report strings
    // before the object is used.
    Res(62572);
}

void CNonDefaultSettings::CollectNonDefaultSettings()
{
    m_catalogue->BuildNonDefaultRows();
    // Cleared first, so a second call replaces the list instead of adding to it. The rows are
    // copies and do not follow later changes of the catalogue.
    m_rows.clear();
    for (int i = 0; i < m_catalogue->GetRowCount(); ++i)
    {
        const CSettingTblRow& r = m_catalogue->GetRow(i);
        m_rows.push_back({r.m_strSection, r.m_strTab, r.m_strVariable, r.m_strValue, r.m_strDefault});
    }
}

CString CNonDefaultSettings::Caption() const
{
    CString caption;
    caption.Format("%s %s", m_section.GetString(), Res(62572).GetString());
    return caption;
}

std::vector<CNonDefaultSettings::Column> CNonDefaultSettings::Columns(int clientWidth) const
{
    const bool all = m_catalogue->GetColumnCount() == 5;
    // One column's average share is 8 units. With a width of 800 and five columns, u is 800 / 40 =
    // 20, which gives widths of 120, 200, 200, 160 and 160.
    const int u = clientWidth / (8 * (all ? 5 : 4));
    if (all)
        return {
            {Res(62580), 6 * u}, {Res(62574), 10 * u}, {Res(62534), 10 * u}, {Res(1583), 8 * u}, {Res(62581), 8 * u}};
    return {{Res(62574), 8 * u}, {Res(62534), 10 * u}, {Res(1583), 8 * u}, {Res(62581), 8 * u}};
}

bool CNonDefaultSettings::CanReset(const std::vector<int>& selected) const
{
    for (int i : selected)
        if (i >= 0 && i < static_cast<int>(m_rows.size()) && m_rows[i].value != m_rows[i].defaultValue)
            return true;
    return false;
}

void CNonDefaultSettings::ResetToDefault(const std::vector<int>& selected)
{
    CStringList names;
    for (int i : selected)
    {
        // Indexes out of range are skipped. An index given twice acts once, because the first pass
        // makes value and default equal.
        if (i < 0 || i >= static_cast<int>(m_rows.size()) || m_rows[i].value == m_rows[i].defaultValue)
            continue;
        m_rows[i].value = m_rows[i].defaultValue;
        // The list shows display names; the catalogue resets by setting name.
        for (POSITION pos = m_model.m_settings.m_list.GetHeadPosition(); pos;)
        {
            // GetNext moves pos on before the names are compared. The first setting whose display
            // name matches is taken, so a row adds at most one name.
            const CString name = m_model.m_settings.m_list.GetNext(pos)->GetName();
            if (CModelSettings::GetDisplayName(name) == m_rows[i].variable)
            {
                names.AddTail(name);
                break;
            }
        }
    }
    m_catalogue->CopyDifferingNumericValues(names);
}

BOOL CNonDefaultSettings::Print()
{
    // The catalogue is asked to print by itself; m_rows is not passed to it.
    return m_catalogue->PrintReport();
}

std::vector<CString> CNonDefaultSettings::LogLines(bool qlavOptionFiles, bool useCplex) const
{
    const CString stars('*', 84);
    // 1 + 82 + 1 characters, as wide as the line of stars.
    const CString blank = "*" + CString(' ', 82) + "*";
    std::vector<CString> lines = {stars, BoxLine(Res(62572)), blank};
    if (qlavOptionFiles)
    {
        lines.push_back(BoxLine(Res(2668)));
        lines.push_back(blank);
    }
    lines.push_back(Row(Res(62573), Res(62574), Res(62575), Res(62576)));
    lines.push_back("*  " + CString('-', 32) + "  " + CString('-', 11) + "  " + CString('-', 15) + "  " +
                    CString('-', 15) + " *");
    for (const NonDefaultRow& r : m_rows)
    {
        if (r.section == Res(96) || r.section == Res(74) || r.section == Res(827))
            continue;
        if (r.section == (useCplex ? "Xpress L.P." : "CPLEX L.P."))
            continue;
        // Name and section are cut to their column widths to keep the right edge in line; default
        // and value go in whole.
        lines.push_back(Row(r.variable.Left(32), r.section.Left(11), r.defaultValue, r.value));
    }
    lines.push_back(stars);
    return lines;
}

void CNonDefaultSettings::WriteNonDefaultSettingsToLog(bool qlavOptionFiles)
{
    // With no model in the session the solver flag is false, and the rows of the CPLEX section are
    // the ones left out.
    for (const CString& line :
         LogLines(qlavOptionFiles, AppSession().Model() && AppSession().Model()->m_settings.m_UseCplex.GetValue() != 0))
        // The box lists settings, it warns of nothing: written as plain run
        // output, so that the console neither echoes nor counts it as warnings.
        WriteRunMessage(line, RUNMSG_INFO);
}

bool HasQlavOptionFiles(const CString& modelFolder)
{
    for (const char* name : {"QLAV_Options_STD.dat", "QLAV_Options_MS.dat", "QLAV_Options_PA.dat"})
    {
        // With an error code the check does not throw; a folder that cannot be read counts as one
        // without the file.
        std::error_code ec;
        if (std::filesystem::exists(PathToUtf8(JoinPath(modelFolder, name)), ec))
            return true;
    }
    return false;
}

void SetNonDefaultSettingsDialogHook(NonDefaultSettingsDialogHook hook)
{
    Hook() = std::move(hook);
}

void ShowNonDefaultSettingsDialog(CQuorModelFile& model, const CString& section)
{
    // The rows are not collected here: the hook receives an empty list and has to call
    // CollectNonDefaultSettings itself. The object ends with this call, so the hook must not keep
    // the reference.
    CNonDefaultSettings settings(model, section);
    if (!Hook())
    {
        ShowWarning("Non-Default Settings: not available in this build (no window to show the list).");
        return;
    }
    Hook()(settings);
}

void InstallNonDefaultSettingsLog()
{
    SetNonDefaultSettingsLogWriter(
        [](CQuorModelFile& model)
        {
            // The empty section stands for all sections. Collecting comes first, since the report
            // is made from the collected rows.
            CNonDefaultSettings settings(model, CString());
            settings.CollectNonDefaultSettings();
            settings.WriteNonDefaultSettingsToLog(HasQlavOptionFiles(model.GetModelDirectory()));
        });
}
