/*
 * Builds two name maps, to section and to tab, from a comma-separated catalogue and uses them to
 * place the numeric settings that differ from their defaults. The constructor fills the maps;
 * BuildNonDefaultRows then walks the default record, lets CompareSetting judge and format each
 * pair, and AddNonDefaultRow keeps those whose name has a tab. The section filter acts only
 * through the maps, so CopyDifferingNumericValues, which does not consult them, is not limited by
 * it. Rows gather in m_rows until destruction, so one object serves one listing.
 */
#include "model/settings/ModelSettings.h"
#include "model/settings/SettingLimits.h"

#include "model/settings/SecretSettings.h"

#include "model/settings/ModelSettingValues.h"
#include "platform/afx/StringList.h"
#include "util/LocaleSwitch.h"

#include <clocale>
#include <cmath>
#include <cstring>

namespace
{
// The section text must equal an entry of kSections exactly, or the constructor passes the tab
// over and its settings get no rows.
struct CatalogueTab
{
    const char* section;
    const char* tab;
    const char* variables; // comma-separated
};

#include "model/settings/SettingsCatalogue.inc"
} // namespace

const char* const CModelSettings::kSections[7] = {
    "General", "CPLEX L.P.", "Xpress L.P.", "Recursion", "VENK", "QLAV", "Reporting",
};

bool CSettingTblRow::operator<(const CSettingTblRow& other) const
{
    int c = m_strSection.Compare(other.m_strSection);
    if (c == 0)
        c = m_strTab.Compare(other.m_strTab);
    if (c == 0)
        c = m_strVariable.Compare(other.m_strVariable);
    return c < 0;
}

bool CSettingTblRow::operator==(const CSettingTblRow& other) const
{
    return m_strSection.Compare(other.m_strSection) == 0 && m_strTab.Compare(other.m_strTab) == 0 &&
           m_strVariable.Compare(other.m_strVariable) == 0;
}

// Both records are held by reference and must outlive this object. An empty filter gives five
// columns; any other text drops the Section column.
CModelSettings::CModelSettings(CModelSettingValues& current, const CModelSettingValues& defaults,
                               const char* pszSectionFilter, double dTolerance, bool bScientific)
    : m_current(current), m_defaults(defaults), m_strSectionFilter(pszSectionFilter), m_dTolerance(dTolerance),
      m_bScientific(bScientific), m_nColumns(m_strSectionFilter.IsEmpty() ? 5 : 4)
{
    bool known = false;
    for (const char* section : kSections)
        known = known || m_strSectionFilter.Compare(section) == 0;
    for (const char* section : kSections)
    {
        if (known && m_strSectionFilter.Compare(section) != 0)
            continue;
        // Tabs go in by the order of kSections, whatever order kCatalogue has. That matters for a
        // name listed twice, because the later tab replaces the earlier one in both maps.
        for (const CatalogueTab& tab : kCatalogue)
        {
            if (std::strcmp(tab.section, section) == 0)
                AddTab(tab.section, tab.tab, tab.variables);
        }
    }
}

CModelSettings::~CModelSettings()
{
    m_rows.DeleteAll();
    m_sectionMap.RemoveAll();
    m_tabMap.RemoveAll();
}

void CModelSettings::SetModelInfo(const CString& strModelDir, const CString& strModelName)
{
    m_strModelDir = strModelDir;
    m_strModelName = strModelName;
}

void CModelSettings::AddTab(const char* pszSection, const char* pszTab, const char* pszVariables)
{
    CString variables(pszVariables);
    int pos = 0;
    // Tokenize sets pos to -1 only on the call that finds no further name, so the last name is
    // still stored.
    for (CString name = variables.Tokenize(",", pos); pos >= 0; name = variables.Tokenize(",", pos))
    {
        m_tabMap.SetAt(name, pszTab);
        m_sectionMap.SetAt(name, pszSection);
    }
}

CString CModelSettings::GetSection(const char* pszVariable) const
{
    CString section;
    m_sectionMap.Lookup(pszVariable, section);
    return section;
}

CString CModelSettings::GetTab(const char* pszVariable) const
{
    CString tab;
    m_tabMap.Lookup(pszVariable, tab);
    return tab;
}

// For display only: the changed name is not a setting name, so it cannot be used to find the item
// in a record.
CString CModelSettings::GetDisplayName(const char* pszName)
{
    if (std::strcmp(pszName, "VENK_GO_ProveGlobalOptimalityOn") == 0)
        return CString("VENK_GO_PerformGlobalOptimizationOn");
    return CString(pszName);
}

bool CModelSettings::CompareSetting(const char* pszName, CString& value, CString& defaultText) const
{
    const CSettingItem* current = m_current.m_list.FindByName(pszName);
    const CSettingItem* def = m_defaults.m_list.FindByName(pszName);
    // Equal value types are what make the casts below valid, since the type of the current item
    // alone picks the cast for both.
    if (current == nullptr || def == nullptr || current->GetValueType() != def->GetValueType())
        return false;

    double c = 0.0;
    double d = 0.0;
    switch (current->GetValueType())
    {
    case SETTING_TYPE_INT:
    {
        int ci = static_cast<const CSettingInt*>(current)->GetValue();
        int di = static_cast<const CSettingInt*>(def)->GetValue();
        // As doubles, two ints of opposite sign can be subtracted below without overflow.
        c = ci;
        d = di;
        value.Format("%d", ci);
        defaultText.Format("%d", di);
        break;
    }
    case SETTING_TYPE_DOUBLE:
    {
        c = static_cast<const CSettingDouble*>(current)->GetValue();
        d = static_cast<const CSettingDouble*>(def)->GetValue();
        const char* format = m_bScientific ? "%25.6e" : "%25.6f";
        value.Format(format, c);
        defaultText.Format(format, d);
        break;
    }
    default: return false;
    }
    // Both zero gives no number, and so no difference.
    double relative = std::fabs(c - d) / std::fmax(std::fabs(c), std::fabs(d));
    // The difference is measured against the larger magnitude. With a tolerance of 0.001, 100
    // against 100.05 gives about 0.0005 and counts as equal, while 0 against 0.000001 gives 1 and
    // counts as different.
    return relative > m_dTolerance;
}

void CModelSettings::BuildNonDefaultRows()
{
    CLocaleSwitch locale(LC_NUMERIC, "C");
    POSITION pos = m_defaults.m_list.GetHeadPosition();
    while (pos)
    {
        const CSettingItem* item = m_defaults.m_list.GetNext(pos);
        CString value;
        CString defaultText;
        if (!CompareSetting(item->GetName(), value, defaultText))
            continue;
        // The double formats pad to 25 characters, so the blanks come off before the texts are
        // compared and shown.
        value.Trim(' ');
        defaultText.Trim(' ');
        AddNonDefaultRow(GetSection(item->GetName()), GetTab(item->GetName()), item->GetName(), value, defaultText);
    }
    m_rows.Sort(m_rows.m_pfnCompare);
}

void CModelSettings::AddNonDefaultRow(const CString& section, const CString& tab, const char* pszName,
                                      const CString& value, const CString& defaultText)
{
    // An empty tab means the catalogue, as filtered, lacks the name. Equal texts are dropped too:
    // in fixed notation 0.0000001 and 0.0000002 differ by half, yet both read 0.000000.
    if (tab.IsEmpty() || value.Compare(defaultText) == 0)
        return;
    // Masking looks at the setting name, not the display name, and comes after the comparison
    // above, which needs the real texts.
    m_rows.Add(new CSettingTblRow(GetDisplayName(pszName), section, tab, MaskedSettingValue(pszName, defaultText),
                                  MaskedSettingValue(pszName, value)));
}

CString CModelSettings::GetNonDefaultSettingsXml()
{
    BuildNonDefaultRows();
    CString xml("<NonDefaultSettings>\n");
    for (int i = 0; i < m_rows.GetSize(); ++i)
    {
        const CSettingTblRow& row = *m_rows.GetAt(i);
        xml += "<Section name=\"" + row.m_strSection + "\">\n";
        xml += "\t<Tab name=\"" + row.m_strTab + "\">\n";
        xml += "\t\t<Var name=\"" + row.m_strVariable + "\">\n";
        xml += "\t\t<Value>" + row.m_strValue + "</Value>\n";
        xml += "\t\t<Default>" + row.m_strDefault + "</Default>\n";
        xml += "\t\t</Var>\n";
        xml += "\t</Tab>\n";
        xml += "</Section>\n";
    }
    xml += "</NonDefaultSettings>";
    return xml;
}

CString CModelSettings::CopyDifferingNumericValues(const CStringList& names)
{
    CString refused;
    POSITION pos = names.GetHeadPosition();
    while (pos)
    {
        const CString& name = names.GetNext(pos);
        CString value;
        CString defaultText;
        // Unknown names, text settings and values within the tolerance are passed over without a
        // word in the answer. Past this point both lookups are known to succeed.
        if (!CompareSetting(name, value, defaultText))
            continue;
        CSettingItem* current = m_current.m_list.FindByName(name);
        const CSettingItem* def = m_defaults.m_list.FindByName(name);
        // The defaults' value is stored as any other value is: checked first.
        const CString why = SettingValueProblem(*current, def->GetValueText());
        if (!why.IsEmpty())
        {
            refused += (refused.IsEmpty() ? "" : "; ") + why;
            continue;
        }
        // Takes the default's own value text, not defaultText, which is rounded to six decimals
        // and padded for display.
        current->SetValueText(def->GetValueText());
    }
    return refused;
}
