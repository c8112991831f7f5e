/*
 * Builds a tree of plants, output groups, reports and sections from the model settings and one or
 * two XML texts, and turns the edited tree back into both. The nodes sit in one vector and name
 * each other by index, so an index stays good until the next Build, which has to run first because
 * it stores the context the other steps read. A click sets one check and then spreads it down,
 * across equal listing sections and up; Move swaps the contents of two neighbouring leaves. Apply
 * writes the checks to the settings and returns one XML text per plant. Build can already change
 * settings while it reads the XML.
 */
#include "ui/settings/ReportSelectionPage.h"

#include "run/ReportSelection.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/xml/XmlDocument.h"

#include <cstdlib>
#include <memory>

namespace
{
// These texts are labels and keys at once: PlantKind tells the plant kinds apart by the global and
// local text, so a changed label has to change here and not at a call.
const char* const kCurrentPlant = "Current Plant";
const char* const kGlobalPlant = "Global Plant";
const char* const kLocalPlants = "Local Plants";
// The group with this text is driven by settings alone. CheckDown, Mirror, CheckUp, Defaults and
// Apply test for it to give it other rules than the XML groups.
const char* const kListing = "LST";

struct ListingSection
{
    const char* text;
    const char* setting;
};
// The text is both the label of the section row and the key by which SectionSetting finds the
// setting again in Defaults and Apply.
const ListingSection kListingSections[] = {
    {"Blending", "BlendsSectionOn"},         {"BlendingValue", "BlValSectionOn"},
    {"BoundedVariable", "BoundsSectionOn"},  {"Penalty", "PenaltySectionOn"},
    {"StreamProperty", "PRMapSectionOn"},    {"RecursionLogReport", "RecurseSectionOn"},
    {"StreamDisposition", "SDMapSectionOn"}, {"ProcessSubmodel", "SubmodsSectionOn"},
    {"UtilityDisposition", "UTMapSectionOn"}};
// Each name here must also stand in kListingSections, because AddListing passes what
// SectionSetting returns straight to Get, without a test for null.
const char* const kAcrossSections[] = {"Blending", "Penalty", "RecursionLogReport", "ProcessSubmodel"};

// Ties a report row of the LST group to its setting. Defaults and Apply call ListingReports again
// and match rows by text, so the texts must be unique within one kind.
struct ListingReport
{
    const char* text;
    const char* setting;
    int sections; // 0 none, 1 the nine, 2 the four of "Across the Page"
};

// The LST reports of a plant kind (0 single, 1 global, 2 local plants).
std::vector<ListingReport> ListingReports(int kind, bool periodic)
{
    // The global plant's reports have no section rows, and the periodic flag makes no difference
    // to them.
    if (kind == 1)
        return {{"Full Solution", "FullSolutionReportOn", 0},
                {"L.P. Primal/Dual", "PrimalDualReportOn", 0},
                {"Range", "LstRangeReportOn", 0},
                {"Trancol", "LstTranColReportOn", 0}};
    const bool local = kind == 2;
    std::vector<ListingReport> r;
    // A periodic model gets two reports with sections in place of Full Solution. Sections such as
    // Blending then appear under both, which is why Mirror exists.
    if (periodic)
    {
        r.push_back({"Down the Page", local ? "LocalDownReportOn" : "DownReportOn", 1});
        r.push_back({"Across the Page", local ? "LocalAcrossReportOn" : "AcrossReportOn", 2});
    }
    else
        r.push_back({"Full Solution", local ? "LocalFullSolutionReportOn" : "FullSolutionReportOn", 1});
    r.push_back({"Summary Solution", local ? "LocalSummarySolutionReportOn" : "SummarySolutionReportOn", 0});
    r.push_back({"L.P. Primal/Dual", local ? "LocalPrimalDualReportOn" : "PrimalDualReportOn", 0});
    if (!local)
    {
        r.push_back({"Range", "LstRangeReportOn", 0});
        r.push_back({"Trancol", "LstTranColReportOn", 0});
    }
    return r;
}

// A setting that is not in the list, or whose text does not start with a number, reads as 0, that
// is, off.
int Get(const CModelSettingValues& s, const char* name)
{
    const CSettingItem* item = s.m_list.FindByName(name);
    return item ? std::atoi(item->GetValueText()) : 0;
}
// Any value other than zero is stored as "1". A name that is not in the list is passed over
// silently.
void Put(CModelSettingValues& s, const char* name, int value)
{
    if (CSettingItem* item = s.m_list.FindByName(name))
        item->SetValueText(value ? "1" : "0");
}
// The catalogue default of a setting.
int DefaultOf(const char* name)
{
    // Constructed once, on the first call, and separate from the model's settings, so what Put
    // writes there never changes a default.
    static const CModelSettingValues defaults;
    return Get(defaults, name);
}

// Exact match, case included; null for a text that is no listing section, which Defaults and Apply
// test before they use it.
const char* SectionSetting(const CString& text)
{
    for (const ListingSection& s : kListingSections)
        if (text == s.text)
            return s.setting;
    return nullptr;
}

// The setting whose default decides an XML section's default (null: the report's).
const char* XmlSectionDefaultSetting(const CString& name)
{
    struct Entry
    {
        const char* name;
        const char* setting;
    };
    // Several XML sections share the default of one listing section: both
    // "PenaltyReport-DollarRate" and "PenaltyReport-DollarTotal" follow PenaltySectionOn.
    static const Entry entries[] = {
        {"SpecificationBlend", "BlendsSectionOn"},
        {"SpecificationGroup", "BlendsSectionOn"},
        {"FormulaBlend", "BlendsSectionOn"},
        {"SpecificationBlend-Rate", "BlendsSectionOn"},
        {"SpecificationBlend-PeriodTotal", "BlendsSectionOn"},
        {"SpecificationGroup-Rate", "BlendsSectionOn"},
        {"SpecificationGroup-PeriodTotal", "BlendsSectionOn"},
        {"FormulaBlend-Rate", "BlendsSectionOn"},
        {"FormulaBlend-PeriodTotal", "BlendsSectionOn"},
        {"InteractionBlendingValue", "BlValSectionOn"},
        {"PbonusBlendingValue", "BlValSectionOn"},
        {"BoundedVariableStatus", "BoundsSectionOn"},
        {"PenaltyReport", "PenaltySectionOn"},
        {"PenaltyReport-DollarRate", "PenaltySectionOn"},
        {"PenaltyReport-DollarTotal", "PenaltySectionOn"},
        {"StreamProperty", "PRMapSectionOn"},
        {"RecursionLogReport", "RecurseSectionOn"},
        {"StreamDispositionMap", "SDMapSectionOn"},
        {"StreamDispositionSummary", "SDMapSectionOn"},
        {"ProcessSubmodel", "SubmodsSectionOn"},
        {"ProcessSubmodel-Rate", "SubmodsSectionOn"},
        {"ProcessSubmodel-PeriodTotal", "SubmodsSectionOn"},
        {"UtilityDispositionMap", "UTMapSectionOn"},
    };
    for (const Entry& e : entries)
        if (name == e.name)
            return e.setting;
    return nullptr;
}

// Takes the XML group name, not its code, and the report name without prefix; case does not
// matter. Local plants (kind 2) use the same table as a single plant, and a pair not listed is
// off.
bool ReportOnByDefault(int kind, const CString& group, const CString& report)
{
    static const char* const single[][2] = {
        {"HtmlReports", "PrimalReport"},           {"HtmlReports", "DownReport"},
        {"HtmlReports", "AcrossReport"},           {"HtmlReports", "SummarySolutionReport"},
        {"ExcelSpreadSheets", "PrimalExcelSheet"}, {"ExcelSpreadSheets", "SummarySolutionExcelSheet"}};
    static const char* const global[][2] = {{"HtmlReports", "PrimalReport"},
                                            {"HtmlReports", "GlobalFullSolutionReport"},
                                            {"HtmlReports", "GlobalPeriodicFullSolutionReport"},
                                            {"ExcelSpreadSheets", "PrimalExcelSheet"},
                                            {"ExcelSpreadSheets", "GlobalSummarySolutionExcelSheet"}};
    if (kind == 1)
    {
        for (const auto& p : global)
            if (group.CompareNoCase(p[0]) == 0 && report.CompareNoCase(p[1]) == 0)
                return true;
        return false;
    }
    for (const auto& p : single)
        if (group.CompareNoCase(p[0]) == 0 && report.CompareNoCase(p[1]) == 0)
            return true;
    return false;
}
} // namespace

// A parent of -1 makes a plant. The push_back can move the whole vector, so a reference to a node
// must not be kept across a call; the callers index m_nodes afresh after adding.
int ReportSelectionTree::Add(int parent, const CString& text, bool checked)
{
    ReportSelectionNode node;
    node.text = text;
    node.checked = checked;
    node.parent = parent;
    m_nodes.push_back(node);
    const int index = static_cast<int>(m_nodes.size()) - 1;
    if (parent >= 0)
        m_nodes[static_cast<size_t>(parent)].children.push_back(index);
    else
        m_plants.push_back(index);
    return index;
}

// Looks only at direct children, or at the plants when parent is negative, and returns the first
// exact match or -1.
int ReportSelectionTree::Find(int parent, const CString& text) const
{
    const std::vector<int>& list = parent < 0 ? m_plants : m_nodes[static_cast<size_t>(parent)].children;
    for (int i : list)
        if (m_nodes[static_cast<size_t>(i)].text == text)
            return i;
    return -1;
}

int ReportSelectionTree::PlantKind(int plant) const
{
    const CString& text = m_nodes[static_cast<size_t>(plant)].text;
    return text == kGlobalPlant ? 1 : text == kLocalPlants ? 2 : 0;
}

int ReportSelectionTree::GrandParent(int item) const
{
    const int parent = m_nodes[static_cast<size_t>(item)].parent;
    return parent < 0 ? -1 : m_nodes[static_cast<size_t>(parent)].parent;
}

// Compares the item itself with the text and does not search its ancestors: callers pass the
// parent or grandparent they want tested. The -1 that stands for no such ancestor gives false.
bool ReportSelectionTree::IsUnder(int item, const CString& text) const
{
    return item >= 0 && m_nodes[static_cast<size_t>(item)].text == text;
}

// An empty XML text adds no plant, and the local plants appear only for a global model. On false
// the tree keeps the nodes added before the text that failed to load. Apply writes through the
// settings pointer copied here, so the settings must still exist then.
bool ReportSelectionTree::Build(const ReportSelectionContext& c)
{
    m_c = c;
    m_nodes.clear();
    m_plants.clear();
    if (!c.xml.empty())
    {
        const int plant = Add(-1, c.global ? kGlobalPlant : kCurrentPlant);
        if (c.listing)
            AddListing(plant, c.global ? 1 : 0);
        if (!AddXml(plant, c.xml))
            return false;
    }
    if (c.global && !c.localXml.empty())
    {
        const int plant = Add(-1, kLocalPlants);
        if (c.listing)
            AddListing(plant, 2);
        if (!AddXml(plant, c.localXml))
            return false;
    }
    return true;
}

void ReportSelectionTree::AddListing(int plant, int kind)
{
    const CModelSettingValues& s = *m_c.settings;
    const int group = Add(plant, kListing);
    // Master switch of the listing: a report whose own setting is 1 still shows unchecked while
    // UseLstReportsOn is 0. The section rows below ignore the switch and show their own settings.
    const bool lstOn = Get(s, "UseLstReportsOn") != 0;
    for (const ListingReport& r : ListingReports(kind, m_c.periodic))
    {
        const bool on = Get(s, r.setting) != 0 && lstOn;
        const int report = Add(group, r.text, on);
        // Groups and plants are created unchecked, so one report that is on is enough to check
        // both above it.
        if (on)
            m_nodes[static_cast<size_t>(group)].checked = m_nodes[static_cast<size_t>(plant)].checked = true;
        if (r.sections == 1)
            for (const ListingSection& sec : kListingSections)
                Add(report, sec.text, Get(s, sec.setting) != 0);
        if (r.sections == 2)
            for (const char* text : kAcrossSections)
                Add(report, text, Get(s, SectionSetting(text)) != 0);
    }
}

bool ReportSelectionTree::AddXml(int plant, const std::string& xml)
{
    CXmlDocument doc;
    if (!doc.LoadFromString(xml))
        return false;
    CModelSettingValues& s = *m_c.settings;
    const bool underGlobal = m_nodes[static_cast<size_t>(plant)].text == kGlobalPlant;
    for (const CXmlElement& groupElement : doc.GetRoot().GetChildren())
    {
        const CString groupName = groupElement.GetName();
        const CString code = ReportGroupToCode(groupName);
        const int group = Add(plant, code);
        for (const CXmlElement& reportElement : groupElement.GetChildren())
        {
            const CString name = reportElement.GetName();
            // The first name with a dot after its first character sets the prefix for all later
            // reports, those of the second plant included. "AB.PrimalReport" gives the prefix
            // "AB", and Mid(3) leaves "PrimalReport". The cut goes by length alone, so it relies
            // on the other names carrying the same prefix; Apply puts it back.
            if (m_prefix.IsEmpty() && name.Find('.') > 0)
                m_prefix = name.Left(name.Find('.'));
            const CString report = m_prefix.IsEmpty() ? name : name.Mid(m_prefix.GetLength() + 1);
            const CString label = ReportNodeToDisplayName(report, code, underGlobal, m_c.periodic);
            const int item = Add(group, label);
            // The label is for display only; Defaults and Apply need the XML name, so it is kept
            // beside it.
            m_nodes[static_cast<size_t>(item)].report = report;
            const auto attributes = reportElement.GetAttributes();
            // Only the first attribute counts: it must be ReportOn, in any case, with the value
            // "1". Without attributes a report is on in HtmlReports and off in the other groups.
            const bool on = attributes.empty() ? groupName == "HtmlReports"
                                               : attributes.front().first.CompareNoCase("ReportOn") == 0 &&
                                                     attributes.front().second == "1";
            if (on)
            {
                m_nodes[static_cast<size_t>(item)].checked = true;
                m_nodes[static_cast<size_t>(group)].checked = m_nodes[static_cast<size_t>(plant)].checked = true;
                // Loading only ever switches these settings on; Apply later writes them both ways.
                // Trancol has a setting of its own for the XLS group.
                if (label == "Range")
                    Put(s, "RangeReportOn", 1);
                if (label == "Trancol")
                    Put(s, code == "XLS" ? "TRNCLXLS" : "TranColReportOn", 1);
            }
            const std::vector<CXmlElement> sections = reportElement.GetChildren();
            for (const CXmlElement& sectionElement : sections)
            {
                const auto sa = sectionElement.GetAttributes();
                const bool sectionOn =
                    sa.empty() || (sa.front().first == "ReportSectionOn" && sa.front().second == "1");
                // Two or more sections become rows, shown checked only if the report is on too. A
                // single section gets no row: its name is kept on the report, and its own on or
                // off state is dropped because Apply writes it with the report's check.
                if (sections.size() >= 2)
                    Add(item, sectionElement.GetName(), sectionOn && on);
                else
                    m_nodes[static_cast<size_t>(item)].section = sectionElement.GetName();
            }
        }
    }
    return true;
}

// Sets the descendants but not the item itself. It stops at a listing report, so checking LST or a
// plant changes the listing reports and leaves their sections alone.
void ReportSelectionTree::CheckDown(int item, bool checked)
{
    const ReportSelectionNode& node = m_nodes[static_cast<size_t>(item)];
    if (IsUnder(node.parent, kListing))
        return;
    const std::vector<int> children = node.children;
    for (int child : children)
    {
        ReportSelectionNode& c = m_nodes[static_cast<size_t>(child)];
        // Trancol and Range are never switched on by a parent, only by their own click; unchecking
        // a parent does clear them.
        if (checked && (c.text == "Trancol" || c.text == "Range"))
            continue;
        c.checked = checked;
        CheckDown(child, checked);
        Mirror(child);
    }
}

// Acts only on a section of a listing report. Sections of equal text write the same setting in
// Apply, where the last one written would win, so they must agree: checking Blending under "Down
// the Page" also checks it under "Across the Page".
void ReportSelectionTree::Mirror(int item)
{
    const ReportSelectionNode& node = m_nodes[static_cast<size_t>(item)];
    const int listing = GrandParent(item);
    if (!node.children.empty() || !IsUnder(listing, kListing))
        return;
    for (int report : m_nodes[static_cast<size_t>(listing)].children)
        for (int leaf : m_nodes[static_cast<size_t>(report)].children)
            if (leaf != item && m_nodes[static_cast<size_t>(leaf)].text == node.text)
                m_nodes[static_cast<size_t>(leaf)].checked = node.checked;
}

// Brings the ancestors in line with the item: a checked node checks its parent, an unchecked one
// leaves it checked only while another child is. Clearing the last checked report of a group
// clears the group, and then the plant if no other group is checked. A listing section returns at
// once, since it does not decide whether its report is on.
void ReportSelectionTree::CheckUp(int item)
{
    if (IsUnder(GrandParent(item), kListing))
        return;
    for (int at = item; m_nodes[static_cast<size_t>(at)].parent >= 0; at = m_nodes[static_cast<size_t>(at)].parent)
    {
        ReportSelectionNode& parent = m_nodes[static_cast<size_t>(m_nodes[static_cast<size_t>(at)].parent)];
        if (m_nodes[static_cast<size_t>(at)].checked)
            parent.checked = true;
        else
        {
            bool any = false;
            for (int child : parent.children)
                any = any || m_nodes[static_cast<size_t>(child)].checked;
            parent.checked = any;
        }
    }
}

// The item's own check must be set before the three steps, since Mirror and CheckUp read it from
// the node.
void ReportSelectionTree::Click(int item, bool checked)
{
    m_touched = true;
    m_nodes[static_cast<size_t>(item)].checked = checked;
    CheckDown(item, checked);
    Mirror(item);
    CheckUp(item);
}

// Only a leaf below a parent can move, and only within its siblings: the first cannot go up, nor
// the last down.
bool ReportSelectionTree::CanMove(int item, bool down) const
{
    const ReportSelectionNode& node = m_nodes[static_cast<size_t>(item)];
    if (!node.children.empty() || node.parent < 0)
        return false;
    const std::vector<int>& siblings = m_nodes[static_cast<size_t>(node.parent)].children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == item)
            return down ? i + 1 < siblings.size() : i > 0;
    return false;
}

int ReportSelectionTree::Move(int item, bool down)
{
    if (!CanMove(item, down))
        return item;
    m_touched = true;
    const std::vector<int>& siblings = m_nodes[static_cast<size_t>(m_nodes[static_cast<size_t>(item)].parent)].children;
    size_t i = 0;
    // The loop needs no bound, because CanMove has already found the item among these siblings.
    while (siblings[i] != item)
        ++i;
    const int other = siblings[down ? i + 1 : i - 1];
    // The row moves whole: its text, check, report and single section.
    ReportSelectionNode& a = m_nodes[static_cast<size_t>(item)];
    ReportSelectionNode& b = m_nodes[static_cast<size_t>(other)];
    std::swap(a.text, b.text);
    std::swap(a.checked, b.checked);
    std::swap(a.report, b.report);
    std::swap(a.section, b.section);
    // Indexes name places, not contents. With siblings 5, 6 and 7, moving 6 down swaps the
    // contents of 6 and 7 and returns 7, where the moved row now is; the child list itself is
    // unchanged.
    return other;
}

// Changes the tree only; the settings keep their values until Apply.
void ReportSelectionTree::Defaults()
{
    m_touched = true;
    // Rows that match no default below, and groups without reports, keep this cleared state.
    for (ReportSelectionNode& n : m_nodes)
        n.checked = false;
    for (int plant : m_plants)
    {
        const int kind = PlantKind(plant);
        for (int group : m_nodes[static_cast<size_t>(plant)].children)
        {
            const bool listing = m_nodes[static_cast<size_t>(group)].text == kListing;
            const std::vector<ListingReport> lst = ListingReports(kind, m_c.periodic);
            for (int report : m_nodes[static_cast<size_t>(group)].children)
            {
                ReportSelectionNode& r = m_nodes[static_cast<size_t>(report)];
                if (listing)
                {
                    for (const ListingReport& l : lst)
                        if (r.text == l.text)
                            r.checked = DefaultOf(l.setting) != 0;
                    // Sections of equal text read the same default, so they come out equal without
                    // Mirror.
                    for (int section : r.children)
                        if (const char* setting = SectionSetting(m_nodes[static_cast<size_t>(section)].text))
                            m_nodes[static_cast<size_t>(section)].checked = DefaultOf(setting) != 0;
                }
                else
                {
                    const CString groupName = ReportCodeToGroup(m_nodes[static_cast<size_t>(group)].text);
                    r.checked = ReportOnByDefault(kind, groupName, r.report);
                    for (int section : r.children)
                    {
                        const char* setting = XmlSectionDefaultSetting(m_nodes[static_cast<size_t>(section)].text);
                        // A section is off under a report that is off; otherwise it takes its
                        // setting's default, or is on when the table names none.
                        m_nodes[static_cast<size_t>(section)].checked =
                            r.checked && (setting ? DefaultOf(setting) != 0 : true);
                    }
                }
                CheckUp(report);
            }
            CheckUp(group);
        }
    }
}

// The texts come in the order of m_plants: the global or current plant first, then the local
// plants. If Build got an empty main XML text, the local text is therefore the first. Reports are
// written in child order, which is how a Move reaches the XML.
std::vector<std::string> ReportSelectionTree::Apply()
{
    CModelSettingValues& s = *m_c.settings;
    std::vector<std::string> texts;
    // Declared outside the plant loop so that they gather over all plants; they only go from false
    // to true.
    bool html = false, text = false, other = false, range = false, trancol = false, trancolXls = false;
    for (int plant : m_plants)
    {
        const int kind = PlantKind(plant);
        CXmlDocument doc;
        CXmlElement root = doc.Create("ReportConfiguration");
        for (int group : m_nodes[static_cast<size_t>(plant)].children)
        {
            const ReportSelectionNode& g = m_nodes[static_cast<size_t>(group)];
            if (g.text == kListing)
            {
                const std::vector<ListingReport> lst = ListingReports(kind, m_c.periodic);
                for (int report : g.children)
                {
                    const ReportSelectionNode& r = m_nodes[static_cast<size_t>(report)];
                    for (const ListingReport& l : lst)
                        if (r.text == l.text)
                            Put(s, l.setting, r.checked);
                    for (int section : r.children)
                        if (const char* setting = SectionSetting(m_nodes[static_cast<size_t>(section)].text))
                            Put(s, setting, m_nodes[static_cast<size_t>(section)].checked);
                }
                // The listing group lives in the settings alone and gets no XML element. It also
                // does not count for the flags below: its Range row writes LstRangeReportOn, not
                // RangeReportOn.
                continue;
            }
            CXmlElement groupElement = root.AddChild(ReportCodeToGroup(g.text));
            for (int report : g.children)
            {
                const ReportSelectionNode& r = m_nodes[static_cast<size_t>(report)];
                const CString name = m_prefix.IsEmpty() ? r.report : m_prefix + "." + r.report;
                CXmlElement reportElement = groupElement.AddChild(name);
                reportElement.SetAttribute("ReportOn", r.checked ? "1" : "0");
                for (int section : r.children)
                {
                    const ReportSelectionNode& sec = m_nodes[static_cast<size_t>(section)];
                    reportElement.AddChild(sec.text).SetAttribute("ReportSectionOn", sec.checked ? "1" : "0");
                }
                // The single section that has no row is written back here, on or off with its
                // report.
                if (r.children.empty() && !r.section.IsEmpty())
                    reportElement.AddChild(r.section).SetAttribute("ReportSectionOn", r.checked ? "1" : "0");
                if (!r.checked)
                    continue;
                html = html || g.text == "HTM";
                text = text || g.text == "TXT";
                other = other || (g.text != "HTM" && g.text != "TXT");
                range = range || r.text == "Range";
                if (r.text == "Trancol")
                    (g.text == "XLS" ? trancolXls : trancol) = true;
            }
        }
        texts.push_back(root.GetOuterXml());
        // Written once per plant with the flags gathered so far, so the last plant's write covers
        // all of them: HTML on in the global plant stays on even if the local plants have none.
        Put(s, "UseHtmlReportsOn", html);
        Put(s, "UseTxtReportsOn", text);
        Put(s, "UseOtherNewDBReportsOn", other);
    }
    // A tree without plants has nothing to say about these settings, so they keep their values.
    if (!m_plants.empty())
    {
        Put(s, "RangeReportOn", range);
        Put(s, "TranColReportOn", trancol);
        Put(s, "TRNCLXLS", trancolXls);
    }
    return texts;
}
