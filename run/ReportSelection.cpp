/*
 * Keeps a model's choice of reports, an XML tree of groups, reports and sections with on/off
 * attributes, in step with the program's default tree and with the model's settings.
 * LoadReportSelectionXml fetches the stored tree and reconciles it with the default;
 * CReportSelection then parses such text and answers or changes single choices.
 * CExecutionReportRows merges the HTML, text, spreadsheet and listing choices into one row per
 * report. Its Update must run before Store, because Store works from the format flags and row
 * states that Update leaves behind. The name functions translate between report nodes, group codes
 * and displayed names.
 */
#include "run/ReportSelection.h"

#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "reports/ReportCatalogue.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/xml/XmlDocument.h"
#include "util/MessageBoxes.h"

#include <cstdlib>

namespace
{
const char kHtml[] = "HtmlReports";
const char kText[] = "TextReports";
const char kSheets[] = "ExcelSpreadSheets";
const char kFlowsheet[] = "FlowsheetFile";
// Update pairs entry i here with m_sheets[i] and counts to a fixed 7, so a new sheet needs the
// array size and that loop changed together. Store also goes through this list to see whether a
// map sheet was asked for.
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
    // Only the front attribute is looked at, so attribute order in the XML matters to the callers:
    // a ReportOn that stands second is not found by IsOn or SetReportSelection.
    const std::vector<std::pair<CString, CString>> attributes = e.GetAttributes();
    if (attributes.empty())
        return false;
    name = attributes.front().first;
    value = attributes.front().second;
    return true;
}

// An element with no attributes counts as on in the HTML group and as off in the others. Otherwise
// the first attribute must be ReportOn, in upper or lower case, with exactly the value "1".
bool IsOn(const CXmlElement& report, const char* group)
{
    CString name, value;
    if (!FirstAttribute(report, name, value))
        return CString(group).CompareNoCase(kHtml) == 0;
    return name.CompareNoCase("ReportOn") == 0 && value == "1";
}

// Ties a report node to the text shown for it, with one column for global models and one for the
// rest. Group and report together form the key.
struct CDisplayName
{
    const char* group;
    const char* report;
    const char* standard; // null: not shown; "#86" and the like: a string id
    const char* global;
};

// Report names stand here without the "QuorReporting." prefix that the selection tree and the rows
// use, so callers of the name functions must pass and expect the short form. Both full solution
// reports of a global model share string 86, which is why the reverse lookup also needs to know
// whether the model is periodic.
const CDisplayName kDisplayNames[] = {
    {"HtmlReports", "PrimalReport", "L.P. Primal/Dual", "L.P. Primal/Dual"},
    {"HtmlReports", "DownReport", "#down", nullptr},
    {"HtmlReports", "AcrossReport", "#87", nullptr},
    {"HtmlReports", "SummarySolutionReport", "#85", nullptr},
    {"HtmlReports", "GlobalFullSolutionReport", nullptr, "#86"},
    {"HtmlReports", "GlobalPeriodicFullSolutionReport", nullptr, "#86"},
    {"HtmlReports", "RangeReport", "#62151", "#62151"},
    {"HtmlReports", "TrancolReport", "Trancol", "Trancol"},
    {"TextReports", "PrimalTextReport", "L.P. Primal/Dual", "L.P. Primal/Dual"},
    {"TextReports", "DownTextReport", "#down", nullptr},
    {"TextReports", "AcrossTextReport", "#87", nullptr},
    {"TextReports", "SummarySolutionTextReport", "#85", nullptr},
    {"TextReports", "GlobalFullSolutionTextReport", nullptr, "#86"},
    {"TextReports", "GlobalPeriodicFullSolutionTextReport", nullptr, "#86"},
    {"TextReports", "RangeTextReport", "#62151", "#62151"},
    {"TextReports", "TrancolTextReport", "Trancol", "Trancol"},
    {"ExcelSpreadSheets", "PrimalExcelSheet", "Primal/Dual", "Primal/Dual"},
    {"ExcelSpreadSheets", "TrancolExcelSheet", "Trancol", "Trancol"},
    {"ExcelSpreadSheets", "SummarySolutionExcelSheet", "#62152", nullptr},
    {"ExcelSpreadSheets", "GlobalSummarySolutionExcelSheet", nullptr, "#62152"},
    {"ExcelSpreadSheets", "BlendMapExcelSheet", "BLMAP", nullptr},
    {"ExcelSpreadSheets", "PropertyMapExcelSheet", "PRMAP", nullptr},
    {"ExcelSpreadSheets", "StreamDispositionMapExcelSheet", "SDMAP", nullptr},
    {"ExcelSpreadSheets", "StreamDispositionSumExcelSheet", "SDSUM", nullptr},
    {"ExcelSpreadSheets", "UtilityDispositionMapExcelSheet", "UTMAP", nullptr},
    {"ExcelSpreadSheets", "ProcessParameterExcelSheet", "PROWS", nullptr},
    {"ExcelSpreadSheets", "FlowMapExcelSheet", "FLOWMAP", nullptr},
    {"FlowsheetFile", "FlowsheetDataFile", "#62153", nullptr},
};

// Turns a table entry into shown text: null gives an empty string, "#87" loads string 87, and
// plain text such as "Trancol" is returned as it stands. "#down" depends on the model: string 88
// when periodic, 86 when not.
CString DisplayText(const char* text, bool periodic)
{
    if (!text)
        return CString();
    if (text[0] != '#')
        return text;
    if (CString(text) == "#down")
        return LoadResourceString(periodic ? 88 : 86);
    return LoadResourceString(static_cast<UINT>(std::atoi(text + 1)));
}

void CopyAttributes(const CXmlElement& from, CXmlElement to)
{
    for (const auto& [name, value] : from.GetAttributes())
        to.SetAttribute(name, value);
}

// A deep copy of `from` inserted into `parent` before `before` (at the end when null).
CXmlElement InsertCopy(const CXmlElement& from, CXmlElement parent, const CXmlElement& before)
{
    // A null `before` means append. The recursion passes a null element for the children, so they
    // keep the order they have in `from`.
    CXmlElement copy =
        before.IsNull() ? parent.AddChild(from.GetName()) : parent.InsertChildBefore(from.GetName(), before);
    CopyAttributes(from, copy);
    for (const CXmlElement& child : from.GetChildren())
        InsertCopy(child, copy, CXmlElement());
    return copy;
}

int VersionNumber(const CString& text)
{
    return std::atoi(text.GetString());
}
} // namespace

// The match is case-sensitive, and an unknown group gives an empty code.
CString ReportGroupToCode(const CString& group)
{
    static const char* const pairs[][2] = {
        {"HtmlReports", "HTM"}, {"TextReports", "TXT"}, {"ExcelSpreadSheets", "XLS"}, {"FlowsheetFile", "FLO"}};
    for (const auto& p : pairs)
        if (group == p[0])
            return p[1];
    return CString();
}

// Inverts ReportGroupToCode by trying the four groups, so the code pairs are kept in one place
// only. An empty or unknown code gives an empty group.
CString ReportCodeToGroup(const CString& code)
{
    for (const char* group : {kHtml, kText, kSheets, kFlowsheet})
        if (!code.IsEmpty() && ReportGroupToCode(group) == code)
            return group;
    return CString();
}

// An unknown code leaves the group empty, which matches no table entry, so the result is empty. It
// is empty too for a report that has no name in the chosen column, such as AcrossReport in a
// global model.
CString ReportNodeToDisplayName(const CString& report, const CString& code, bool global, bool periodic)
{
    const CString group = ReportCodeToGroup(code);
    for (const CDisplayName& d : kDisplayNames)
        if (group == d.group && report == d.report)
            return DisplayText(global ? d.global : d.standard, periodic);
    return CString();
}

// Finds the node whose shown text equals `display` within one group, given as a group name and not
// as a code. Entries not shown for this kind of model are passed over, and an empty result means
// that nothing matched.
CString ReportDisplayNameToNode(const CString& display, const CString& group, bool global, bool periodic)
{
    if (global && group == kFlowsheet)
        return CString();
    for (const CDisplayName& d : kDisplayNames)
    {
        if (group != d.group)
            continue;
        const char* shown = global ? d.global : d.standard;
        if (!shown)
            continue;
        // A non-global model's down report answers to both of its names.
        if (!global && CString(shown) == "#down")
        {
            if (display == LoadResourceString(86) || display == LoadResourceString(88))
                return d.report;
            continue;
        }
        if (display != DisplayText(shown, periodic))
            continue;
        // A global model's full solution: the periodic report for periodic models.
        const CString report = d.report;
        if (global && report.Find("FullSolution") >= 0)
        {
            // Example: in a periodic global model string 86 first meets GlobalFullSolutionReport,
            // which is skipped because it is not the periodic one, and the next entry,
            // GlobalPeriodicFullSolutionReport, is returned.
            const bool periodicReport = report.Find("GlobalPeriodic") == 0;
            if (periodicReport != periodic)
                continue;
        }
        return report;
    }
    return CString();
}

// The sign is that of the program against the file: -1 when the file is newer, 1 when it is older,
// 0 when equal. Parts compare as numbers, so a file of 5.10.0 against a program of 5.9.0 gives -1,
// where a text comparison would order them the other way.
int CompareReportSelectionVersions(const CString& fileVersion, const CString& programVersion)
{
    const auto parts = [](const CString& v, int out[3])
    {
        const int first = v.Find('.');
        const int last = v.ReverseFind('.');
        // A version without a dot supplies the first part alone and the other two become 0, so "5"
        // reads as 5, 0, 0.
        out[0] = VersionNumber(first < 0 ? v : v.Left(first));
        out[1] = first < 0 ? 0 : VersionNumber(v.Mid(first + 1, last - first - 1));
        out[2] = last < 0 ? 0 : VersionNumber(v.Mid(last + 1));
    };
    int a[3], b[3];
    parts(fileVersion, a);
    parts(programVersion, b);
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? -1 : 1;
    return 0;
}

// Prunes, at every depth, the elements of `target` that have no namesake at the same place in
// `reference`. The two top elements are taken as matching; their own names are not compared.
// Attributes of the elements that stay are not touched, so the user's choices survive.
void RemoveUnknownReportNodes(const CXmlElement& reference, CXmlElement target)
{
    // The children are collected before any is removed, so the loop does not walk a list that it
    // is changing.
    std::vector<CXmlElement> children = target.GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        const CXmlElement known = reference.GetChild(it->GetName());
        if (known.IsNull())
            target.RemoveChild(*it);
        else
            RemoveUnknownReportNodes(known, *it);
    }
}

// Fills in what `target` lacks from `reference`, at every depth. Elements already there keep their
// attributes, while new ones arrive with the default's attributes.
void AddMissingReportNodes(const CXmlElement& reference, CXmlElement target)
{
    CXmlElement insertBefore;
    const std::vector<CXmlElement> children = reference.GetChildren();
    // Going backwards means that the following sibling is already in `target` and can serve as the
    // insertion point. With A, B, C in the reference and A, C in the target, C is found first, B
    // is then inserted before it, and the result is A, B, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CXmlElement present = target.GetChild(it->GetName());
        if (present.IsNull())
            present = InsertCopy(*it, target, insertBefore);
        else
            AddMissingReportNodes(*it, present);
        insertBefore = present;
    }
}

// Returns the model's stored selection in `xml`, first reconciled with the default when the
// version or the model type calls for it. A reconciled selection is also written back to the
// model. On the early returns `xml` holds the text just as the model gave it.
void LoadReportSelectionXml(CQuorModelFile& model, std::string& xml, const CString& programVersion)
{
    model.GetReportConfigurationXml(xml);
    bool remove = true, add = true;
    // Without a version there is nothing to compare, so the selection is reconciled only if the
    // model type changed and the primal report carries a ReportOn attribute. In other cases it is
    // left alone, and the type-changed flag keeps its value.
    if (model.m_strVersion.IsEmpty())
    {
        CXmlDocument stored;
        if (!stored.LoadFromString(xml, "report selection") || stored.GetRoot().IsNull())
            return;
        const CXmlElement primal = stored.GetRoot().GetChild(kHtml).GetChild("QuorReporting.PrimalReport");
        if (primal.IsNull() || !primal.HasAttribute("ReportOn") || !model.m_bModelTypeChanged)
            return;
    }
    else
    {
        const int comparison = CompareReportSelectionVersions(model.m_strVersion, programVersion);
        if (comparison == 0 && !model.m_bModelTypeChanged)
            return;
        // A selection from a newer program (-1) is only pruned to what this program knows. An
        // older one, or one of the same version whose model type changed, also receives the
        // missing nodes.
        add = comparison != -1;
    }
    // The default of this program for the model's type is the reference.
    CXmlDocument reference;
    reference.LoadFromString(LoadReportSelectionDocument(model.IsGlobal(), model.IsPeriodic()),
                             "default report selection");
    // Emptying the version sends the next call down the branch for unversioned selections, so the
    // same reconciliation is not repeated unless the model type changes again.
    model.m_strVersion.Empty();
    CXmlDocument stored;
    if (!stored.LoadFromString(xml, "report selection") || stored.GetRoot().IsNull())
    {
        // Text that cannot be parsed is left as stored, but the type change counts as dealt with.
        model.m_bModelTypeChanged = false;
        return;
    }
    if (remove)
        RemoveUnknownReportNodes(reference.GetRoot(), stored.GetRoot());
    if (add)
        AddMissingReportNodes(reference.GetRoot(), stored.GetRoot());
    xml = stored.GetRoot().GetOuterXml();
    model.SetReportConfigurationXml(xml);
    model.m_bModelTypeChanged = false;
}

CReportSelection::CReportSelection() = default;
CReportSelection::~CReportSelection() = default;

// The old document is dropped first, so after a failed load the object is empty and does not go on
// answering from the previous selection.
BOOL CReportSelection::Load(const std::string& xml)
{
    m_document.reset();
    if (xml.empty())
        return FALSE;
    auto document = std::make_unique<CXmlDocument>();
    if (!document->LoadFromString(xml, "report selection") || document->GetRoot().IsNull())
        return FALSE;
    m_document = std::move(document);
    return TRUE;
}

BOOL CReportSelection::IsLoaded() const
{
    return m_document != nullptr;
}

// Gives an empty string when nothing is loaded, which Load in turn refuses.
std::string CReportSelection::GetXml() const
{
    return m_document ? m_document->GetRoot().GetOuterXml() : std::string();
}

// Group and report are full element names, the report with its "QuorReporting." prefix. With no
// document loaded, or no such element, the report counts as off.
BOOL CReportSelection::IsReportSelected(const char* group, const char* report) const
{
    if (!m_document)
        return FALSE;
    const CXmlElement element = m_document->GetRoot().GetChild(group).GetChild(report);
    return !element.IsNull() && IsOn(element, group) ? TRUE : FALSE;
}

BOOL CReportSelection::IsAnyReportSelected(const char* group) const
{
    if (!m_document)
        return FALSE;
    const CXmlElement g = m_document->GetRoot().GetChild(group);
    if (g.IsNull())
        return FALSE;
    for (const CXmlElement& report : g.GetChildren())
        if (IsOn(report, group))
            return TRUE;
    return FALSE;
}

// Covers all groups and is stricter than IsOn: the attribute name must match in case, and a report
// without attributes does not count, not even in the HTML group. On the other hand, ReportOn may
// stand at any position among the attributes.
BOOL CReportSelection::HasSelectedReport() const
{
    if (!m_document)
        return FALSE;
    for (const CXmlElement& group : m_document->GetRoot().GetChildren())
        for (const CXmlElement& report : group.GetChildren())
        {
            const auto attributes = report.GetAttributes();
            for (const auto& [name, value] : attributes)
                if (name == "ReportOn" && value == "1")
                    return TRUE;
        }
    return FALSE;
}

// Switches a report and, if it was off before, its sections with it. TRUE means that the report
// element was found; FALSE means no document or no such report.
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

// Builds the rows that suit the model type. They hold pointers to members of `s`, so the settings
// object must outlive this one. A row has either an HTML and a text node or a sheet node, with the
// others null, which is why Update and Store ask IsTableRow before using them.
CExecutionReportRows::CExecutionReportRows(CModelSettingValues& s, int modelType, bool local)
    : m_settings(s), m_local(local)
{
    const bool global = IsGlobalModelType(modelType);
    // Local rows exist for global models only; other types end up with an empty list. They use the
    // report nodes of non-global models, such as DownReport, but have listing settings of their
    // own.
    if (local)
    {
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
    // A global model gets no summary row among the page reports; its summary appears only as the
    // table row at the end, with the global sheet.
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
        // The remaining types replace the single full solution row by two rows, each with its own
        // listing setting.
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

// Besides building the text, this refreshes m_html, m_text and m_listing, on which Update and
// Store rely. HTML and text count as active when at least one report of the group is on; the
// listing follows its setting. HTML and listing together give "HTML,LST".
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

// Recomputes the ticks and enabled states from the document and the settings, overwriting what the
// rows held. `reporting` false disables the rows but still shows their ticks.
void CExecutionReportRows::Update(const CReportSelection& document, bool reporting)
{
    GetReportFormats(document);
    // The flowsheet setting is changed for the non-local rows only; local rows leave it as it is.
    if (!m_local)
        m_settings.m_CreateResultFlowsheetsOn.SetValue(
            document.IsReportSelected(kFlowsheet, "QuorReporting.FlowsheetDataFile") ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        m_sheets[i] = document.IsReportSelected(kSheets, kMapSheets[i]) != FALSE;
    const bool generatorInUse = m_settings.m_UseVenkMGOn.GetValue() != 0;
    const int formats = (m_html ? 1 : 0) + (m_text ? 1 : 0) + (m_listing ? 1 : 0);
    for (Row& row : m_rows)
    {
        const bool listing = m_listing && row.listing->GetValue() != 0;
        if (row.IsTableRow())
        {
            row.checked = document.IsReportSelected(kSheets, row.sheet) || listing;
            row.enabled = reporting;
            continue;
        }
        const bool html = document.IsReportSelected(kHtml, row.htmlReport) != FALSE;
        const bool text = document.IsReportSelected(kText, row.textReport) != FALSE;
        // One tick stands for all formats, so it is set as soon as one of them has the report on.
        row.checked = html || text || listing;
        // A row can be changed only while its single tick tells the truth for the formats
        // compared. With one format active there can be no disagreement.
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

// Writes the rows back to the document and the settings, and returns whether an HTML, text,
// spreadsheet or flowsheet output is wanted. Page reports chosen for the listing alone do not make
// the result TRUE.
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
            // A ticked table counts as requested even when its row is disabled; being disabled
            // only stops the choice from being written back.
            requested = requested || row.checked;
            if (!row.enabled)
                continue;
            document.SetReportSelection(kSheets, row.sheet, row.checked);
            if (listingReports)
                row.listing->SetValue(row.checked ? 1 : 0);
            continue;
        }
        // Disabled rows are skipped so that differing choices per format stay as they were.
        if (!row.enabled)
            continue;
        // Only active formats are written. An inactive format keeps its stored choice and is not
        // switched on by a tick meant for another one.
        if (m_html)
            document.SetReportSelection(kHtml, row.htmlReport, row.checked);
        if (m_text)
            document.SetReportSelection(kText, row.textReport, row.checked);
        if (m_listing)
            row.listing->SetValue(row.checked ? 1 : 0);
        if (row.checked && m_html)
        {
            // For local rows this is the one place in Store that touches the format settings, so
            // there they can be turned on but not off.
            m_settings.m_UseHtmlReportsOn.SetValue(1);
            requested = true;
        }
        if (row.checked && m_text)
        {
            m_settings.m_UseTxtReportsOn.SetValue(1);
            requested = true;
        }
    }
    // The flowsheet and the map sheets have no rows here, so they are looked up in the document
    // directly.
    if (document.IsReportSelected(kFlowsheet, "QuorReporting.FlowsheetDataFile"))
        requested = true;
    for (const char* sheet : kMapSheets)
        requested = requested || document.IsReportSelected(kSheets, sheet);
    return requested ? TRUE : FALSE;
}
