// The settings catalogue: places the model's settings in sections and tabs,
// lists the numeric settings that differ from the built-in defaults (as rows,
// as the NonDefaultSettings XML text and as a printable page) and puts chosen
// numeric settings back to their defaults. A catalogue is short-lived; it
// keeps no copy of any value and compares the two records when asked.
#pragma once

#include "platform/afx/MapStringToString.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "util/OwningContainers.h"
#include "model/settings/SettingTblRow.h"

class CModelSettingValues;
class CStringList;

class CModelSettings
{
public:
    // The section names, in catalogue order.
    static const char* const kSections[7];

    // current: the model's settings (changed only by CopyDifferingNumericValues);
    // defaults: the program-wide record of built-in defaults. A filter that
    // names one section builds that section only; any other filter builds all.
    // dTolerance and bScientific come from the program options "CompareDelta"
    // and "UseScientificNotation".
    CModelSettings(CModelSettingValues& current, const CModelSettingValues& defaults, const char* pszSectionFilter,
                   double dTolerance = 0.001, bool bScientific = true);
    // The same for a model file object (its m_settings, GetModelDirectory() and
    // m_strModelName) with the program options (CompareDelta,
    // UseScientificNotation) of the user.
    template <class TModelFile, class TOptions>
    CModelSettings(TModelFile& model, const char* pszSectionFilter, const CModelSettingValues& defaults,
                   const TOptions& options)
        : CModelSettings(model.m_settings, defaults, pszSectionFilter, options.CompareDelta,
                         options.UseScientificNotation != 0)
    {
        SetModelInfo(model.GetModelDirectory(), model.m_strModelName);
    }
    virtual ~CModelSettings();
    CModelSettings(const CModelSettings&) = delete;
    CModelSettings& operator=(const CModelSettings&) = delete;

    // The model folder and name used by the printed page.
    void SetModelInfo(const CString& strModelDir, const CString& strModelName);

    // Appends one row per non-default numeric setting in the catalogue, then sorts.
    void BuildNonDefaultRows();
    // Builds the rows and returns the NonDefaultSettings text.
    CString GetNonDefaultSettingsXml();
    // Resets the named settings that are numeric and differ from the defaults.
    // The names are setting names, not display names. Each default goes
    // through the settings' one check; one it refuses is left as it was and
    // named in the answer (empty when every one was taken).
    CString CopyDifferingNumericValues(const CStringList& names);
    // Section of a variable; empty when the catalogue does not hold it.
    CString GetSection(const char* pszVariable) const;
    CString GetTab(const char* pszVariable) const;
    // The text the catalogue keeps under a setting name (its section); empty
    // when the name is not in the catalogue.
    CString LookupValueText(const char* pszName) const { return GetSection(pszName); }
    static CString GetDisplayName(const char* pszName);

    int GetRowCount() const { return m_rows.GetSize(); }
    const CSettingTblRow& GetRow(int nIndex) const { return *m_rows.GetAt(nIndex); }
    int GetColumnCount() const { return m_nColumns; }
    int GetRowsPerPage() const { return m_nRowsPerPage; }
    void SetRowsPerPage(int nRows) { m_nRowsPerPage = nRows; }
    const CString& GetSectionFilter() const { return m_strSectionFilter; }

    // --- The printed page.

    // Writes the page to pszPath (made in the model folder when null), hands it
    // to the print hook and removes earlier "~T*.html" pages of that folder.
    // FALSE, after the message "Unable to print file <path>", when printing
    // could not be started.
    BOOL PrintReport(const char* pszPath = nullptr);
    // Writes the rows as they stand as an HTML page (lines end in CR LF).
    // FALSE when the file cannot be created.
    BOOL WriteHtmlReport(const char* pszPath);
    // A new file name "<prefix><hex>.html" in the folder (the system's temporary
    // folder when null) that no file has yet; empty when none can be made.
    static CString MakeTempReportPath(const char* pszDirectory, const char* pszPrefix);

    // Starts printing a file; FALSE with the reason when it cannot. There is no
    // printing on this platform until the window layer installs a hook.
    using PrintHook = BOOL (*)(const CString& strPath, CString* pError);
    static void SetPrintHook(PrintHook hook);

    // Local date and time text of the page ("%m/%d/%y %H:%M"); replaceable for tests.
    using ClockHook = CString (*)();
    static void SetClockHook(ClockHook hook);

protected:
    void AddTab(const char* pszSection, const char* pszTab, const char* pszVariables);
    void AddNonDefaultRow(const CString& section, const CString& tab, const char* pszName, const CString& value,
                          const CString& defaultText);
    // TRUE when the setting is numeric in both records and differs by more
    // than the tolerance; the two texts formatted for display.
    bool CompareSetting(const char* pszName, CString& value, CString& defaultText) const;

private:
    void WriteTitle(CString& out, bool bWithDate) const;
    void WriteTableStart(CString& out) const;
    void WriteHeaderRow(CString& out) const;

    CAutoDestructArray<CPtrArray, CSettingTblRow*> m_rows;
    CModelSettingValues& m_current;
    const CModelSettingValues& m_defaults;
    CString m_strSectionFilter;
    double m_dTolerance;
    bool m_bScientific;
    int m_nColumns;
    int m_nRowsPerPage = 1000;
    CMapStringToString m_sectionMap;
    CMapStringToString m_tabMap;
    CString m_strModelDir;
    CString m_strModelName;
};

// Adds the texts of the settings report to the string table (at start-up).
void InstallModelSettingsReportStrings();
