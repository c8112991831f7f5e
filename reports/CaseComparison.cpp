/*
 * Keeps the state behind a dialog that picks cases and report sections, and turns that state into
 * texts and back. A case list text is parsed into entries; from these come the sorted case numbers
 * and a parallel list of check marks, and the range text and selected-case text are derived from
 * both. Sections form a tree held in one vector, with parents and children given as indexes and
 * the root at 0. SetCaseList has to run before BuildSections, which leaves the tree empty while
 * there are no cases.
 */
#include "reports/CaseComparison.h"

#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Serves both as the root node's name and as the prefix GetSectionPaths strips again.
constexpr const char* kRootSection = "Selected Sections";

struct CSectionName
{
    const char* prefix;
    UINT stringId;
};

// Searched from the top and the first match wins, so a name that begins another one would have to
// stand below it.
const CSectionName kSectionNames[] = {
    {"FEEDSTOCK PURCHASES", 61911},
    {"UTILITY PURCHASES", 61912},
    {"PRODUCT SALES", 61913},
    {"UTILITY SALES", 61914},
    {"CAPACITY UTILIZATION", 61915},
    {"Process Limit", 61916},
    {"MATERIALS OUT OF BALANCE", 61917},
    {"ECONOMIC SUMMARY ANALYSIS", 61918},
    {"Costs & Prices", 61919},
    {"Blending Capacity Summary", 61920},
    {"PROCESS CAPACITY LIMIT", 61921},
    {"Selected Sections", 61922},
    {"GLOBAL PURCHASES", 61926},
    {"LOCAL PURCHASES", 61924},
    {"MATERIAL TRANSFERS", 61923},
    {"PLANT CAPACITIES", 61925},
    {"PLANT PROCESS LIMIT", 61927},
    {"GLOBAL GROUP PURCHASES", 61928},
    {"OPENING INVENTORY", 61929},
    {"CLOSING INVENTORY", 61930},
    {"TARGET INVENTORY", 61931},
};

// The case number of an item text: its last six characters.
int CaseOfItem(const CString& item)
{
    // " Case 000012" gives "000012", which atoi reads as 12.
    return std::atoi(item.Right(6).GetString());
}

} // namespace

std::vector<CCaseListEntry> ParseCaseListText(const CString& text)
{
    std::vector<CCaseListEntry> entries;
    int start = 0;
    // A ";" at the end adds no entry: after "1:17;" start equals the length and the loop ends. An
    // empty part between two ";" does add one, with an empty number and key 0.
    while (start < text.GetLength())
    {
        int end = text.Find(';', start);
        if (end < 0)
            end = text.GetLength();
        const CString entry = text.Mid(start, end - start);
        const int colon = entry.Find(':');
        CCaseListEntry e;
        e.number = colon < 0 ? entry : entry.Left(colon);
        e.key = colon < 0 ? 0 : std::atol(entry.Mid(colon + 1).GetString());
        entries.push_back(e);
        start = end + 1;
    }
    return entries;
}

long FindCaseKey(const std::vector<CCaseListEntry>& entries, const CString& caseNumberText)
{
    CString wanted = caseNumberText;
    wanted.Trim();
    for (const CCaseListEntry& e : entries)
    {
        CString number = e.number;
        number.Trim();
        if (number == wanted)
            return e.key;
    }
    return 0;
}

CString CaseComparisonItemText(int caseNumber)
{
    CString text;
    text.Format(" Case %06d", caseNumber);
    return text;
}

CString CaseComparisonSectionDisplayName(const CString& name)
{
    // Only the beginning is compared, so a whole path such as "COSTS & PRICES.UTILITY SALES" would
    // show the group's text. Pass the name of a single node to get its own text.
    for (const CSectionName& s : kSectionNames)
        if (name.Left(static_cast<int>(std::char_traits<char>::length(s.prefix))).CompareNoCase(s.prefix) == 0)
        {
            const CString text = LoadResourceString(s.stringId);
            return text.IsEmpty() ? name : text;
        }
    return name;
}

void CCaseComparisonChoices::SetCaseList(const CString& caseListText)
{
    m_caseListText = caseListText;
    m_entries = ParseCaseListText(caseListText);
    std::vector<CString> items;
    for (const CCaseListEntry& e : m_entries)
        items.push_back(CaseComparisonItemText(std::atoi(e.number.GetString())));
    // Zero padding makes text order agree with number order: " Case 000002" sorts before " Case
    // 000010", while a bare "10" would sort before "2".
    std::sort(items.begin(), items.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    m_cases.clear();
    for (const CString& item : items)
        m_cases.push_back(CaseOfItem(item));
    // One mark per case at the same index; a new list starts with nothing checked.
    m_checked.assign(m_cases.size(), false);
}

void CCaseComparisonChoices::CheckAllCases(bool checked)
{
    std::fill(m_checked.begin(), m_checked.end(), checked);
}

int CCaseComparisonChoices::CheckedCaseCount() const
{
    return static_cast<int>(std::count(m_checked.begin(), m_checked.end(), true));
}

CString CCaseComparisonChoices::GetCaseRangeText() const
{
    CString text;
    size_t i = 0;
    while (i < m_cases.size())
    {
        if (!m_checked[i])
        {
            ++i;
            continue;
        }
        size_t last = i;
        // A run grows only over checked neighbours whose numbers follow on. With 1, 2, 3 and 5
        // checked it stops at 3, giving "000001-000003", and 5 starts a run of its own.
        while (last + 1 < m_cases.size() && m_checked[last + 1] && m_cases[last + 1] == m_cases[last] + 1)
            ++last;
        CString run;
        run.Format("%06d", m_cases[i]);
        if (last > i)
        {
            CString end;
            end.Format("-%06d", m_cases[last]);
            run += end;
        }
        text += (text.IsEmpty() ? "" : ",") + run;
        i = last + 1;
    }
    return text;
}

void CCaseComparisonChoices::CheckCaseRange(int first, int last)
{
    // Marks are only added here, never cleared, and a range whose first number is above its last
    // checks nothing.
    for (size_t i = 0; i < m_cases.size(); ++i)
        if (m_cases[i] >= first && m_cases[i] <= last)
            m_checked[i] = true;
}

void CCaseComparisonChoices::ApplyCaseRangeText(const CString& text)
{
    CheckAllCases(false);
    if (text.IsEmpty())
        return;
    CString current, first;
    bool range = false;
    // The loop goes one step past the text and reads a "," there, so the last item is handled like
    // the others. "1-3,5" stores "1" as first at the "-", checks 1 to 3 at the "," and then 5 to 5
    // at the end.
    for (int i = 0; i <= text.GetLength(); ++i)
    {
        const char c = i < text.GetLength() ? text[i] : ',';
        if (c == '-')
        {
            first = current;
            current.Empty();
            range = true;
        }
        else if (c == ',')
        {
            // A text ending in "-" has no upper number yet, so that last item is passed over.
            const bool openEnded = range && current.IsEmpty() && i == text.GetLength();
            if (!openEnded)
            {
                const int low = std::atoi((range ? first : current).GetString());
                CheckCaseRange(low, std::atoi(current.GetString()));
            }
            current.Empty();
            first.Empty();
            range = false;
        }
        else
            current += c;
    }
}

CString CCaseComparisonChoices::GetSelectedCaseText() const
{
    CString text;
    for (size_t i = 0; i < m_cases.size(); ++i)
        if (m_checked[i])
        {
            CString number;
            // Not padded with zeros, because FindCaseKey compares characters: case 2 has to be
            // looked up as "2" to find "2:18".
            number.Format("%d", m_cases[i]);
            CString entry;
            entry.Format("%s:%ld;", number.GetString(), FindCaseKey(m_entries, number));
            text += entry;
        }
    return text;
}

bool CCaseComparisonChoices::CanSelectAllCases() const
{
    return CheckedCaseCount() < static_cast<int>(m_cases.size());
}

bool CCaseComparisonChoices::CanDeselectAllCases() const
{
    // An empty case list counts as fully selected (0 < 0 is false), so this is true there, unlike
    // its counterpart for sections.
    return !CanSelectAllCases() || CheckedCaseCount() > 0;
}

int CCaseComparisonChoices::AddNode(const CString& name, int parent)
{
    Node node;
    node.name = name;
    node.parent = parent;
    m_nodes.push_back(node);
    const int index = static_cast<int>(m_nodes.size()) - 1;
    // The parent is reached by index after push_back, which may move the nodes; a reference taken
    // before it could dangle.
    if (parent >= 0)
        m_nodes[parent].children.push_back(index);
    return index;
}

void CCaseComparisonChoices::BuildSections(bool global, bool periodic)
{
    m_nodes.clear();
    if (m_cases.empty())
        return; // no cases: the tree stays empty
    AddNode(kRootSection, -1);
    int group = -1;
    for (const CString& path : CaseComparisonSectionPaths(global, periodic))
    {
        const int dot = path.Find('.');
        if (dot < 0)
        {
            AddNode(path, 0);
            continue;
        }
        // The first path with a "." creates the group node, and every later one is put under the
        // same node whatever its prefix. This works as long as the offered paths have a single
        // group.
        if (group < 0)
            group = AddNode(path.Left(dot), 0);
        AddNode(path.Mid(dot + 1), group);
    }
}

void CCaseComparisonChoices::SetSubtree(int node, bool checked)
{
    m_nodes[node].checked = checked;
    for (const int child : m_nodes[node].children)
        SetSubtree(child, checked);
}

void CCaseComparisonChoices::SetSectionChecked(int node, bool checked)
{
    if (node < 0 || node >= static_cast<int>(m_nodes.size()))
        return;
    SetSubtree(node, checked);
    // Climbs while all children of the parent share the state just set, and stops at the first
    // mixed parent. Unchecking the last checked child thus unchecks its group, while unchecking
    // one of several leaves the group checked.
    for (int item = node; m_nodes[item].parent >= 0; item = m_nodes[item].parent)
    {
        const Node& parent = m_nodes[m_nodes[item].parent];
        const bool same = std::all_of(parent.children.begin(), parent.children.end(),
                                      [&](int c) { return m_nodes[c].checked == m_nodes[item].checked; });
        if (!same)
            break;
        m_nodes[m_nodes[item].parent].checked = m_nodes[item].checked;
    }
    // A checked node needs checked ancestors even where its siblings are not, so this goes on past
    // the mixed parent that ended the loop above.
    if (checked)
        for (int up = m_nodes[node].parent; up >= 0; up = m_nodes[up].parent)
            m_nodes[up].checked = true;
}

void CCaseComparisonChoices::CheckAllSections(bool checked)
{
    if (!m_nodes.empty())
        SetSubtree(0, checked);
}

std::vector<CString> CCaseComparisonChoices::GetSectionPaths(bool checkedOnly) const
{
    std::vector<CString> paths;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        const Node& node = m_nodes[i];
        // Nodes with children are left out: a group appears only as the prefix of its leaves.
        if (!node.children.empty() || (checkedOnly && !node.checked))
            continue;
        CString path = node.name;
        for (int up = node.parent; up >= 0; up = m_nodes[up].parent)
            path = m_nodes[up].name + "." + path;
        // Without the root's name the paths have the form CaseComparisonSectionPaths gave them. A
        // tree of the root alone keeps its name, as no "." follows it.
        const CString root = CString(kRootSection) + ".";
        if (path.GetLength() > root.GetLength() - 1 && path.Left(root.GetLength()) == root)
            path = path.Mid(root.GetLength());
        paths.push_back(path);
    }
    return paths;
}

bool CCaseComparisonChoices::CanSelectAllSections() const
{
    return GetSectionPaths(true).size() < GetSectionPaths(false).size();
}

bool CCaseComparisonChoices::CanDeselectAllSections() const
{
    return !GetSectionPaths(true).empty();
}

bool CCaseComparisonChoices::CanConfirm() const
{
    // The test for an empty tree has to come before node 0 is read.
    return CheckedCaseCount() > 0 && (html || workbook || text) && !m_nodes.empty() && m_nodes[0].checked;
}

CString CCaseComparisonChoices::GetFigureType() const
{
    if (!periodic)
        return CString();
    return periodTotals ? "PeriodTotals" : "Rates";
}

namespace
{
CaseComparisonDialogRunner& DialogRunner()
{
    // Made on first use, so a dialog can be installed even while other static objects are still
    // being constructed.
    static CaseComparisonDialogRunner runner;
    return runner;
}
} // namespace

void SetCaseComparisonDialog(CaseComparisonDialogRunner runner)
{
    DialogRunner() = std::move(runner);
}

bool ShowCaseComparisonDialog(CCaseComparisonRequest& request)
{
    // Calling an empty std::function would throw, hence the test first.
    return DialogRunner() ? DialogRunner()(request) : false;
}
