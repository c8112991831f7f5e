/*
 * Reads and edits an XML selection of reports by group, and turns it, together with the model
 * settings, into check rows and back. CReportSelection owns the parsed document;
 * CExecutionReportRows holds the rows that suit the model type, each pointing at the setting that
 * carries its LST choice. GetReportFormats caches which formats are active, Update calls it and
 * works out the state of the rows, and Store writes the enabled rows back by those cached flags,
 * so Update has to run before Store.
 */
#include "engine/run/ReportSelection.h"

#include "formats/ModelType.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/xml/XmlDocument.h"

namespace
{
const char kHtml[] = "HtmlReports";
const char kText[] = "TextReports";
const char kSheets[] = "ExcelSpreadSheets";
const char kFlowsheet[] = "FlowsheetFile";
// Sheets without a row of their own: Update copies their state into m_sheets by index, and Store
// counts them when it decides whether reports are requested. Update's loop repeats the 7, so the
// two must change together.
const char* const kMapSheets[7] = {"QuorReporting.BlendMapExcelSheet",
                                   "QuorReporting.PropertyMapExcelSheet",
                                   "QuorReporting.ProcessParameterExcelSheet",
                                   "QuorReporting.StreamDispositionMapExcelSheet",
                                   "QuorReporting.StreamDispositionSumExcelSheet",
                                   "QuorReporting.UtilityDispositionMapExcelSheet",
                                   "QuorReporting.TrancolExcelSheet"};

// The first attribute's name and value; false when the element has none.
bool FirstAttribute(const CXmlElement& e, CString& name, CString& value)
{
    // Only the first attribute is looked at, so attribute order in the XML matters: a ReportOn in
    // second place is not seen. On false, name and value keep what the caller had in them.
    const std::vector<std::pair<CString, CString>> attributes = e.GetAttributes();
    if (attributes.empty())
        return false;
    name = attributes.front().first;
    value = attributes.front().second;
    return true;
}

// An element without attributes counts as on in the HTML group and off elsewhere: a bare
// PrimalReport is selected under HtmlReports but not under TextReports.
bool IsOn(const CXmlElement& report, const char* group)
{
    CString name, value;
    if (!FirstAttribute(report, name, value))
        return CString(group).CompareNoCase(kHtml) == 0;
    return name == "ReportOn" && value == "1";
}
} // namespace

CReportSelection::CReportSelection() = default;
CReportSelection::~CReportSelection() = default;

BOOL CReportSelection::Load(const std::string& xml)
{
    // Dropped before parsing, so an empty or failed load leaves no selection at all rather than
    // the previous one.
    m_document.reset();
    if (xml.empty())
        return FALSE;
    auto document = std::make_unique<CXmlDocument>();
    if (!document->LoadFromString(xml, "report selection") || document->GetRoot().IsNull())
        return FALSE;
    // Handed over only once the root is known to exist, so the other methods need to test just the
    // pointer before they use the root.
    m_document = std::move(document);
    return TRUE;
}

BOOL CReportSelection::IsLoaded() const
{
    return m_document != nullptr;
}

std::string CReportSelection::GetXml() const
{
    return m_document ? m_document->GetRoot().GetOuterXml() : std::string();
}

BOOL CReportSelection::IsReportSelected(const char* group, const char* report) const
{
    if (!m_document)
        return FALSE;
    const CXmlElement element = m_document->GetRoot().GetChild(group).GetChild(report);
    // An absent report is off in every group, even in the HTML group, where an element that is
    // present but bare is on.
    return !element.IsNull() && IsOn(element, group) ? TRUE : FALSE;
}

BOOL CReportSelection::IsAnyReportSelected(const char* group) const
{
    if (!m_document)
        return FALSE;
    const CXmlElement g = m_document->GetRoot().GetChild(group);
    if (g.IsNull())
        return FALSE;
    // Goes through all children of the group, so a report that has no row here still makes its
    // format active.
    for (const CXmlElement& report : g.GetChildren())
        if (IsOn(report, group))
            return TRUE;
    return FALSE;
}

// Changes only reports the XML already has; it adds no element and returns FALSE when the report
// is not there. The change is made in memory, and GetXml gives the edited text.
BOOL CReportSelection::SetReportSelection(const char* group, const char* report, bool on)
{
    if (!m_document)
        return FALSE;
    CXmlElement element = m_document->GetRoot().GetChild(group).GetChild(report);
    if (element.IsNull())
        return FALSE;
    CString name, value;
    bool wasOn = false;
    if (FirstAttribute(element, name, value) && name.CompareNoCase("ReportOn") == 0)
    {
        // The old state is read before it is overwritten because the sections depend on it. A
        // report at 0 with sections 1 and 0 that is turned on gets 1 in both; a report already at
        // 1 keeps 1 and 0, whichever way it is switched.
        wasOn = value == "1";
        element.SetAttribute(name, on ? "1" : "0");
    }
    // A report that was on keeps its section choices.
    if (!wasOn)
        for (CXmlElement section : element.GetChildren())
            if (FirstAttribute(section, name, value) && name.CompareNoCase("ReportSectionOn") == 0)
                section.SetAttribute(name, on ? "1" : "0");
    return TRUE;
}

// The rows keep pointers to settings inside s, which must therefore outlive this object. After the
// caption an entry gives the HTML report, the text report, the sheet and the LST setting; a report
// row has no sheet, a table row no reports.
CExecutionReportRows::CExecutionReportRows(CModelSettingValues& s, int modelType, bool local)
    : m_settings(s), m_local(local)
{
    const bool global = IsGlobalModelType(modelType);
    if (local)
    {
        // Local rows exist only for the global model types; otherwise the list stays empty and the
        // row loops of Update and Store do nothing.
        if (!global)
            return;
        m_rows.push_back({"Primal/Dual", "QuorReporting.PrimalReport", "QuorReporting.PrimalTextReport", nullptr,
                          &s.m_LocalPrimalDualReportOn});
        m_rows.push_back({"Summary Solution", "QuorReporting.SummarySolutionReport",
                          "QuorReporting.SummarySolutionTextReport", nullptr, &s.m_LocalSummarySolutionReportOn});
        if (modelType == MODELTYPE_GLOBAL)
            m_rows.push_back({"Full Solution", "QuorReporting.DownReport", "QuorReporting.DownTextReport", nullptr,
                              &s.m_LocalFullSolutionReportOn});
        else
        {
            m_rows.push_back({"Down the Page", "QuorReporting.DownReport", "QuorReporting.DownTextReport", nullptr,
                              &s.m_LocalDownReportOn});
            m_rows.push_back({"Across the Page", "QuorReporting.AcrossReport", "QuorReporting.AcrossTextReport",
                              nullptr, &s.m_LocalAcrossReportOn});
        }
        m_rows.push_back(
            {"Primal/Dual table", nullptr, nullptr, "QuorReporting.PrimalExcelSheet", &s.m_LocalPrimalDualTableOn});
        m_rows.push_back({"Summary table", nullptr, nullptr, "QuorReporting.SummarySolutionExcelSheet",
                          &s.m_LocalSummarySolutionTableOn});
        return;
    }
    m_rows.push_back({"Primal/Dual", "QuorReporting.PrimalReport", "QuorReporting.PrimalTextReport", nullptr,
                      &s.m_PrimalDualReportOn});
    // Global types get no Summary Solution report row in this set, but they keep the summary table
    // row below, with a sheet of their own.
    if (!global)
        m_rows.push_back({"Summary Solution", "QuorReporting.SummarySolutionReport",
                          "QuorReporting.SummarySolutionTextReport", nullptr, &s.m_SummarySolutionReportOn});
    if (modelType == MODELTYPE_STANDARD)
        m_rows.push_back({"Full Solution", "QuorReporting.DownReport", "QuorReporting.DownTextReport", nullptr,
                          &s.m_FullSolutionReportOn});
    else if (modelType == MODELTYPE_GLOBAL)
        m_rows.push_back({"Full Solution", "QuorReporting.GlobalFullSolutionReport",
                          "QuorReporting.GlobalFullSolutionTextReport", nullptr, &s.m_FullSolutionReportOn});
    else if (modelType == MODELTYPE_GLOBAL_PERIODIC)
        m_rows.push_back({"Full Solution", "QuorReporting.GlobalPeriodicFullSolutionReport",
                          "QuorReporting.GlobalPeriodicFullSolutionTextReport", nullptr, &s.m_FullSolutionReportOn});
    else
    {
        m_rows.push_back(
            {"Down the Page", "QuorReporting.DownReport", "QuorReporting.DownTextReport", nullptr, &s.m_DownReportOn});
        m_rows.push_back({"Across the Page", "QuorReporting.AcrossReport", "QuorReporting.AcrossTextReport", nullptr,
                          &s.m_AcrossReportOn});
    }
    m_rows.push_back({"Primal/Dual table", nullptr, nullptr, "QuorReporting.PrimalExcelSheet", &s.m_PrimalDualTableOn});
    m_rows.push_back(
        {"Summary table", nullptr, nullptr,
         global ? "QuorReporting.GlobalSummarySolutionExcelSheet" : "QuorReporting.SummarySolutionExcelSheet",
         &s.m_SummarySolutionTableOn});
}

// Besides building the text, this refreshes the flags that Update and Store rely on. HTML and TXT
// follow from the selection, LST from a setting; HTML and LST active give "HTML,LST".
CString CExecutionReportRows::GetReportFormats(const CReportSelection& document)
{
    m_html = document.IsAnyReportSelected(kHtml) != FALSE;
    m_text = document.IsAnyReportSelected(kText) != FALSE;
    m_listing = m_settings.m_UseLstReportsOn.GetValue() != 0;
    CString list;
    for (const auto& [on, word] : {std::pair{m_html, "HTML"}, {m_text, "TXT"}, {m_listing, "LST"}})
        if (on)
            list += (list.IsEmpty() ? "" : ",") + CString(word);
    return list.IsEmpty() ? CString("< No report formats active >") : list;
}

void CExecutionReportRows::Update(const CReportSelection& document, bool reporting)
{
    GetReportFormats(document);
    // Update writes to the settings here, not only to the rows; the local set leaves this setting
    // alone.
    if (!m_local)
        m_settings.m_CreateResultFlowsheetsOn.SetValue(
            document.IsReportSelected(kFlowsheet, "QuorReporting.FlowsheetDataFile") ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        m_sheets[i] = document.IsReportSelected(kSheets, kMapSheets[i]) != FALSE;
    const bool generatorInUse = m_settings.m_UseVenkMGOn.GetValue() != 0;
    const int formats = (m_html ? 1 : 0) + (m_text ? 1 : 0) + (m_listing ? 1 : 0);
    for (Row& row : m_rows)
    {
        // The stored LST choice counts only while LST is active, so a 1 left in the setting does
        // not check the row by itself.
        const bool listing = m_listing && row.listing->GetValue() != 0;
        if (row.IsTableRow())
        {
            row.checked = document.IsReportSelected(kSheets, row.sheet) || listing;
            row.enabled = reporting;
            continue;
        }
        const bool html = document.IsReportSelected(kHtml, row.htmlReport) != FALSE;
        const bool text = document.IsReportSelected(kText, row.textReport) != FALSE;
        row.checked = html || text || listing;
        // One check box stands for several formats, so with more than one active it can be edited
        // only when they agree. With HTML and TXT active, a report on in HTML and off in TXT shows
        // as checked but disabled, and Store then leaves both choices as they are.
        if (!reporting || formats == 0)
            row.enabled = false;
        else if (formats == 1)
            row.enabled = true;
        else if (!m_listing || generatorInUse)
            row.enabled = html == text;
        else
            row.enabled = html == text && text == listing;
    }
}

BOOL CExecutionReportRows::Store(CReportSelection& document)
{
    bool requested = false;
    // A model without a report selection has chosen no formats here: its own
    // settings stay, so that a run from the window stores its results as a
    // console run of the same model does.
    if (!m_local && document.IsLoaded())
    {
        m_settings.m_UseHtmlReportsOn.SetValue(m_html ? 1 : 0);
        m_settings.m_UseTxtReportsOn.SetValue(m_text ? 1 : 0);
    }
    requested = m_html || m_text;
    const bool listingReports = m_settings.m_UseLstReportsOn.GetValue() != 0;
    for (Row& row : m_rows)
    {
        if (row.IsTableRow())
        {
            // Counted before the enabled test: a checked table asks for output even when its row
            // cannot be edited.
            requested = requested || row.checked;
            if (!row.enabled)
                continue;
            document.SetReportSelection(kSheets, row.sheet, row.checked);
            // With LST off the setting keeps its value, so the earlier LST choice is still there
            // when the format is turned on again.
            if (listingReports)
                row.listing->SetValue(row.checked ? 1 : 0);
            continue;
        }
        if (!row.enabled)
            continue;
        if (m_html)
            document.SetReportSelection(kHtml, row.htmlReport, row.checked);
        if (m_text)
            document.SetReportSelection(kText, row.textReport, row.checked);
        if (m_listing)
            row.listing->SetValue(row.checked ? 1 : 0);
        // For the local set these are the only writes to the two format settings, so it can turn
        // them on here but not off.
        if (row.checked && m_html)
        {
            m_settings.m_UseHtmlReportsOn.SetValue(1);
            requested = true;
        }
        if (row.checked && m_text)
        {
            m_settings.m_UseTxtReportsOn.SetValue(1);
            requested = true;
        }
    }
    if (document.IsReportSelected(kFlowsheet, "QuorReporting.FlowsheetDataFile"))
        requested = true;
    for (const char* sheet : kMapSheets)
        requested = requested || document.IsReportSelected(kSheets, sheet);
    return requested ? TRUE : FALSE;
}
