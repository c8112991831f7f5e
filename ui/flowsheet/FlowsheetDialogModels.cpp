/*
 * Computes the rows, texts and checks of the flowsheet dialogs and applies their results to the
 * flowsheet's objects and options, without touching a window. Group lists leave as text lines that
 * begin with the object's tag and come back as lines whose first eight characters name the object
 * again, so tags are compared with trailing blanks removed. Grouping and visibility change the
 * objects through the pointers in the lists; the page functions change the print zoom and have the
 * document count its pages anew.
 */
#include "ui/flowsheet/FlowsheetDialogModels.h"

#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/QuorflowDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{

bool IsShown(const CFlowsheetObject& object)
{
    return !object.IsHidden() && object.m_bDisplayed;
}

// The index is the position in the unsorted object list, so a row still leads back to its object
// after sorting.
FlowsheetListRow RowOf(const FlowsheetObjectList& objects, int index)
{
    return {index, TrimmedRight(objects[index]->GetTag()), TrimmedRight(objects[index]->GetDescription())};
}

void SortByTag(std::vector<FlowsheetListRow>& rows)
{
    // Tags are compared byte by byte, so "B" comes before "a". Rows with equal tags keep the order
    // of the object list.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FlowsheetListRow& a, const FlowsheetListRow& b) { return a.tag.str() < b.tag.str(); });
}

void SortLines(std::vector<CString>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
}

} // namespace

// The whole text must match, and case counts: * stands for any run of characters, even none, and ?
// for exactly one. With "CRU1" and "C*1", C matches and the star is remembered; 1 fails against R
// and then U, each time giving the star one more character, until it meets the 1 and both strings
// end.
bool MatchTagWildcard(const char* text, const char* pattern)
{
    // Iterative match with one remembered star: linear in practice.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text)
    {
        if (*pattern == '*')
        {
            // The star is tested before the literal comparison, so a * in the pattern is a
            // wildcard even where the text has a * too.
            star = pattern++;
            resume = text;
        }
        else if (*pattern == '?' || *pattern == *text)
        {
            ++pattern;
            ++text;
        }
        else if (star)
        {
            // On a mismatch the latest star takes one more character and matching restarts behind
            // it. Earlier stars need no second try, because the latest one can absorb whatever
            // they would have.
            pattern = star + 1;
            text = ++resume;
        }
        else
            return false;
    }
    // The text is used up; stars left over match nothing, so "AB" fits "AB*". Any other rest of
    // the pattern is a failure.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

CString TrimmedRight(const CString& text)
{
    CString out = text;
    out.TrimRight();
    return out;
}

// A tag shorter than the width is filled with blanks so that the descriptions line up; a longer
// tag is not cut.
CString FlowsheetListLine(const CFlowsheetObject& object, int width)
{
    CString line = object.GetTag();
    while (line.GetLength() < width)
        line += ' ';
    return line + object.GetDescription();
}

// Finds the code by position alone, so it relies on the line's tag column being at least eight
// characters wide.
CString FlowsheetLineCode(const CString& line)
{
    return TrimmedRight(line.Left(8));
}

std::vector<FlowsheetListRow> ListShownObjects(const FlowsheetObjectList& objects)
{
    std::vector<FlowsheetListRow> rows;
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        if (IsShown(*objects[i]))
            rows.push_back(RowOf(objects, i));
    SortByTag(rows);
    return rows;
}

std::vector<FlowsheetListRow> ListAdjacentNodes(const FlowsheetObjectList& nodes, const std::vector<int>& adjacent)
{
    std::vector<FlowsheetListRow> rows;
    // Indices outside the list and nodes that are not shown are skipped; an index given twice
    // makes two rows.
    for (const int index : adjacent)
        if (index >= 0 && index < static_cast<int>(nodes.size()) && IsShown(*nodes[index]))
            rows.push_back(RowOf(nodes, index));
    SortByTag(rows);
    return rows;
}

int FindObjectByTrimmedTag(const FlowsheetObjectList& objects, const CString& text)
{
    // An empty text would otherwise find an object whose tag is blank. Only the object's tag is
    // trimmed below, so the text must arrive without trailing blanks.
    if (text.IsEmpty())
        return -1;
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        if (TrimmedRight(objects[i]->GetTag()) == text)
            return i;
    return -1;
}

int FindWildcardRow(const std::vector<FlowsheetListRow>& rows, const CString& pattern)
{
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (MatchTagWildcard(rows[i].tag, pattern))
            return i;
    return -1;
}

std::vector<int> NodesOnPath(const std::vector<CNodeObject*>& nodes, int pathIndex)
{
    std::vector<int> out;
    // A node that has the path on both its input and its output side is listed once.
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
        if (nodes[i]->FindInTotal(pathIndex) != -1 || nodes[i]->FindOutTotal(pathIndex) != -1)
            out.push_back(i);
    return out;
}

// --- Grouping ---------------------------------------------------------------

std::vector<CString> GroupLines(const FlowsheetObjectList& displayed)
{
    std::vector<CString> lines;
    for (const CFlowsheetObject* object : displayed)
        if (object->m_bInGroup)
            lines.push_back(FlowsheetListLine(*object));
    SortLines(lines);
    return lines;
}

// The code leads to a displayed object, whose group id then selects the members from the full
// list, including those that are not displayed themselves.
std::vector<CString> GroupMemberLines(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all,
                                      const CString& code)
{
    std::vector<CString> lines;
    const int index = GroupIndexByCode(displayed, code);
    if (index < 0 || index >= static_cast<int>(displayed.size()) || !displayed[index]->m_bInGroup)
        return lines;
    const int group = displayed[index]->m_nGroupId;
    for (const CFlowsheetObject* object : all)
        if (object->m_nGroupId == group && object->m_bInGroup)
            lines.push_back(FlowsheetListLine(*object));
    SortLines(lines);
    return lines;
}

// An unknown code gives 0, the first row, and not -1; an empty list gives 0 as well. The index
// must therefore be checked against the size before use, as GroupMemberLines does.
int GroupIndexByCode(const FlowsheetObjectList& displayed, const CString& code)
{
    for (int i = 0; i < static_cast<int>(displayed.size()); ++i)
        if (TrimmedRight(displayed[i]->GetTag()) == code)
            return i;
    return 0;
}

BOOL ApplyGroupDeletions(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all,
                         const std::vector<CString>& remainingLines)
{
    BOOL changed = FALSE;
    for (CFlowsheetObject* member : all)
    {
        if (!member->m_bInGroup)
            continue;
        // A group is known in the dialog by the tag of its first displayed object, so each member
        // is traced to that object before the remaining lines are searched.
        const auto group = std::find_if(displayed.begin(), displayed.end(),
                                        [member](const CFlowsheetObject* o)
                                        { return o->m_bInGroup && o->m_nGroupId == member->m_nGroupId; });
        // Without a displayed object the group has no line in GroupLines, so its absence there
        // does not mean that it was deleted.
        if (group == displayed.end())
            continue;
        const CString code = TrimmedRight((*group)->GetTag());
        const bool kept = std::any_of(remainingLines.begin(), remainingLines.end(),
                                      [&code](const CString& line) { return FlowsheetLineCode(line) == code; });
        if (!kept)
        {
            member->LeaveGroup();
            changed = TRUE;
        }
    }
    return changed;
}

// Returns the lowest free id: with 0, 1 and 3 in use it is 2. The ids of displayed objects count
// as used whether or not the object is in a group. -1 means that all of 0 to 99998 are taken.
int NewGroupId(const FlowsheetObjectList& displayed)
{
    std::set<int> used;
    for (const CFlowsheetObject* object : displayed)
        used.insert(object->m_nGroupId);
    for (int id = 0; id <= 99998; ++id)
        if (!used.count(id))
            return id;
    return -1;
}

GroupEditorLists FillGroupEditor(const FlowsheetObjectList& all, int editedGroupId, int groupType, bool nodes)
{
    GroupEditorLists lists;
    const auto special = [](int code) { return code == FS_BLENDER || code == FS_TANK; };
    // For nodes the first two entries of the list are passed over, as members and as choices;
    // streams start at 0.
    for (size_t i = nodes ? 2 : 0; i < all.size(); ++i)
    {
        const CFlowsheetObject& object = *all[i];
        // Members of the edited group go to one list; those of another group appear in neither, so
        // an object must leave its group before it can be offered here.
        if (object.m_bInGroup && object.m_nGroupId == editedGroupId)
            lists.members.push_back(FlowsheetListLine(object));
        else if (object.m_bInGroup)
            continue;
        else if (!nodes)
            lists.available.push_back(FlowsheetListLine(object));
        else
        {
            const int t = object.GetMemberTypeCode();
            // Blenders group only with blenders and tanks only with tanks; the other types mix
            // freely. For a group of type FS_TANK a tank is offered and a blender is not; for any
            // ordinary type each node that is neither is offered.
            if ((t == groupType && special(t)) || (!special(t) && !special(groupType)))
                lists.available.push_back(FlowsheetListLine(object));
        }
    }
    SortLines(lists.available);
    SortLines(lists.members);
    return lists;
}

// Returns the message of the first check that fails, or an empty string when the edit is
// acceptable. The limits are inclusive: a code of 8 and a description of 20 characters pass.
// Trailing blanks count towards the length.
CString CheckGroupEdit(int memberCount, const CString& code, const CString& description, bool nodes)
{
    if (memberCount < 2)
        return nodes ? "Group must have at least two nodes." : "Group must have at least two streams.";
    if (code.GetLength() < 1 || code.GetLength() > 8)
        return nodes ? "Node Code must be 1 to 8 characters long." : "Stream Code must be 1 to 8 characters long.";
    if (description.GetLength() > 20)
        return "Description must be 20 characters or less.";
    return CString();
}

void ApplyGroupEdit(const FlowsheetObjectList& all, int editedGroupId, bool existing, const CString& code,
                    const CString& description, const std::vector<CString>& memberLines)
{
    // The group tag is stored at a fixed width of eight, so "G1" gets six blanks; readers trim it
    // before comparing.
    CString padded = code;
    while (padded.GetLength() < 8)
        padded += ' ';
    // The old members all leave first, so that those taken off the list end up ungrouped; the loop
    // below brings the others back. A new group has no members to release.
    if (existing)
        for (CFlowsheetObject* object : all)
            if (object->m_nGroupId == editedGroupId)
                object->LeaveGroup();
    for (CFlowsheetObject* object : all)
    {
        const CString tag = TrimmedRight(object->GetTag());
        const bool member = std::any_of(memberLines.begin(), memberLines.end(),
                                        [&tag](const CString& line) { return FlowsheetLineCode(line) == tag; });
        if (!member)
            continue;
        object->JoinGroup(editedGroupId);
        // The tag and description are stored in each member, so a change has to reach all of them.
        object->SetGroupTag(padded);
        object->SetGroupDescription(description);
    }
}

void GroupAllStreams(const FlowsheetObjectList& allPaths)
{
    for (CFlowsheetObject* path : allPaths)
    {
        // Leaving first drops any earlier group; every path then shares group 0 under one tag,
        // padded to eight characters.
        path->LeaveGroup();
        path->JoinGroup(0);
        path->SetGroupTag("ALL     ");
        path->SetGroupDescription("ALL STREAMS GROUPED");
    }
}

// --- Visibility -------------------------------------------------------------

VisibilityRows ListVisibility(const FlowsheetObjectList& objects)
{
    VisibilityRows rows;
    // Only the hidden flag decides here, not m_bDisplayed as in ListShownObjects, so each object
    // lands in exactly one of the two lists.
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        (objects[i]->IsHidden() ? rows.hidden : rows.visible).push_back(RowOf(objects, i));
    SortByTag(rows.visible);
    SortByTag(rows.hidden);
    return rows;
}

void ApplyVisibility(const FlowsheetObjectList& objects, const std::vector<CString>& visibleTags,
                     const std::vector<CString>& hiddenTags)
{
    // The visible tags are applied before the hidden ones, so a tag in both lists ends up hidden.
    // Tags that find no object are skipped, and of several objects with the same tag only the
    // first is changed.
    for (const auto& [tags, hidden] : {std::pair{&visibleTags, FALSE}, std::pair{&hiddenTags, TRUE}})
        for (const CString& tag : *tags)
            if (const int index = FindObjectByTrimmedTag(objects, tag); index >= 0)
                objects[index]->SetHidden(hidden);
}

// --- Stream information and operating conditions ---------------------------

StreamInfoText BuildStreamInfo(const CPathObject& path, const CNodeObject& node, int rateSide,
                               const CFlowsheetOptions& o, char decimalSeparator)
{
    StreamInfoText info;
    info.title = TrimmedRight(path.GetTag()) + "  " + path.GetDescription();
    info.groupBox = o.m_bModelFlowsheet ? "Estimated Properties" : "Converged Properties";
    info.rateLine = "Rate:";
    // The rate is asked of the node for the given side and path, not read from the path itself.
    const float rate = node.GetPathRate(rateSide, path.GetId());
    if (o.m_bModelFlowsheet)
        info.rateLine += " (Not Available)";
    else if (o.m_bPeriodic)
        info.rateLine += FormatPropertyValue(rate);
    else
    {
        // The basis word is read from m_strDate; surrounding blanks and case do not matter, so "
        // Volume " counts as volume and any other text does not.
        CString basis = o.m_strDate;
        basis.Trim();
        const BOOL volume = basis.CompareNoCase("VOLUME") == 0;
        info.rateLine += FormatRate(ConvertRate(volume, path.m_bVolumeBasis, path.GetVtw(), rate), path.GetVtw(), o,
                                    path.m_bVolumeBasis);
    }
    info.rateLine += " " + GetRateUnitText(path, o);
    if (path.m_aProperties.empty())
        info.properties.push_back("No Properties");
    bool recursed = false, atSpecification = false;
    for (const CPathProperty& property : path.m_aProperties)
    {
        char number[64];
        // Both forms are at least 14 characters wide, which keeps the numbers aligned. A magnitude
        // above 9999 changes to the exponent form: 9999 prints as 9999.0000, 12345.678 as
        // 1.2346e+04.
        std::snprintf(number, sizeof number, std::fabs(property.m_fValue) > 9999 ? "%14.4e" : "%14.4f",
                      static_cast<double>(property.m_fValue));
        for (char* c = number; *c; ++c)
            if (*c == '.')
                *c = decimalSeparator;
        CString line = property.m_strCode + number;
        if (property.m_bRecursed)
            line += " *";
        if (property.m_bAtSpecification)
            line += " #";
        // The two flags gather over all properties, and the footnote is built anew on each pass
        // rather than extended, so its parts do not repeat. With both kinds present it reads "*
        // Recursed Property # At Specification".
        recursed = recursed || property.m_bRecursed;
        atSpecification = atSpecification || property.m_bAtSpecification;
        if (recursed || atSpecification)
        {
            info.footnote = "* ";
            if (recursed)
                info.footnote += "Recursed Property";
            if (atSpecification)
                info.footnote += " # At Specification";
        }
        info.properties.push_back(line);
    }
    // Sorted only now, with the marks already at the end of the lines, so the order follows the
    // property codes.
    SortLines(info.properties);
    return info;
}

CString StreamInfoPrintText(const CNodeObject& node, const CPathObject& path, const StreamInfoText& info)
{
    // The dashes under the group box title are as many as its characters, 20 for "Converged
    // Properties".
    CString text = "Stream Information\n\n" + node.GetTag() + " " + node.GetDescription() + "\n" + path.GetTag() + " " +
                   path.GetDescription() + "\n\n" + info.rateLine + "\n\n" + info.groupBox + "\n" +
                   CString(std::string(static_cast<size_t>(info.groupBox.GetLength()), '-')) + "\n";
    for (const CString& line : info.properties)
        text += line + "\n";
    if (!info.footnote.IsEmpty())
        text += "\n" + info.footnote + "\n";
    return text;
}

std::vector<CString> OperatingConditionLines(const CQuorflowDoc& document, int nodeIndex)
{
    std::vector<CString> lines;
    // A bad index gives an empty list, while a valid node without rows gives one line saying so.
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(document.m_arrNodes.size()))
        return lines;
    const CNodeObject& n = *document.m_arrNodes[nodeIndex];
    const CNodeObject* lastHeading = nullptr;
    for (const CProw& row : document.m_arrProws)
    {
        if (!n.m_bInGroup)
        {
            if (row.m_strTag == n.GetTag())
                lines.push_back(row.m_strText);
            continue;
        }
        // For a grouped node a row belongs if its tag is that of any node with the same group id,
        // displayed or not.
        const auto member = std::find_if(
            document.m_arrAllNodes.begin(), document.m_arrAllNodes.end(),
            [&](const auto& node) { return node->m_nGroupId == n.m_nGroupId && node->GetTag() == row.m_strTag; });
        if (member == document.m_arrAllNodes.end())
            continue;
        // A heading is written when the member changes from the last row taken. The rows stay in
        // document order, so rows of A, A, B, A get the headings A, B and A again.
        if (!lastHeading || lastHeading->GetTag() != (*member)->GetTag())
        {
            lines.push_back("########## " + (*member)->GetTag() + " ###########");
            lastHeading = member->get();
        }
        lines.push_back(row.m_strText);
    }
    if (lines.empty())
        lines.push_back("No operating conditions information available.");
    return lines;
}

CString OperatingConditionsTitle(const CNodeObject& node)
{
    return CString(node.GetTypeCode() == FS_TANK ? "Tank Information for" : "Operating Conditions for") + " " +
           node.GetTag();
}

BOOL HasOperatingConditions(const CQuorflowDoc& document, int nodeIndex)
{
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(document.m_arrNodes.size()))
        return FALSE;
    const CNodeObject& n = *document.m_arrNodes[nodeIndex];
    // Stops at the first matching row instead of collecting the lines, so it suits a mere test of
    // whether there is anything to show.
    for (const CProw& row : document.m_arrProws)
    {
        if (row.m_strTag == n.GetTag())
            return TRUE;
        if (n.m_bInGroup)
            for (const auto& node : document.m_arrAllNodes)
                if (node->m_nGroupId == n.m_nGroupId && row.m_strTag == node->GetTag())
                    return TRUE;
    }
    return FALSE;
}

// --- Zoom, line thickness, page setup, custom bitmaps ------------------------

ZoomAnswer CheckZoomText(const CString& text, double initialZoom)
{
    // std::atof gives 0 for text that does not start with a number, so an empty or wrong entry
    // beeps like any value below 1.
    const double value = std::atof(text);
    if (value < 1)
        return ZoomAnswer::Beep;
    // Retyping the present zoom counts as Cancel, so the caller has no new zoom to apply.
    if (value == initialZoom)
        return ZoomAnswer::Cancel;
    return ZoomAnswer::Ok;
}

CString ApplyLineThickness(CFlowsheetOptions& o, BOOL autoStream, const CString& streamText, BOOL autoNode,
                           const CString& nodeText)
{
    const int stream = std::atoi(streamText), node = std::atoi(nodeText);
    // Both numbers are checked before the first option is written, so a refused entry changes
    // nothing. The check also holds when the automatic thickness is on; std::atoi turns text
    // without a number into 0.
    if (stream <= 0 || node <= 0)
        return "Invalid Thickness specified.\n\nThickness must be greater than zero.";
    o.m_nNodeLineThickness = node;
    o.m_nStreamLineThickness = stream;
    o.m_bAutoNodeLineThickness = autoNode;
    o.m_bAutoStreamLineThickness = autoStream;
    return CString();
}

CString PageSetupText(int across, int down)
{
    CString text;
    // The fixed widths keep the text steady while the counts change: 2 by 3 gives "Horiz Pages:  2
    // Vert Pages:  3   Total:   6".
    text.Format("Horiz Pages:%3d  Vert Pages:%3d   Total:%4d", across, down, across * down);
    return text;
}

UINT PageGridPicture(int column, int row, int across, int down, BOOL portrait)
{
    // Columns and rows count from 0, so with 2 pages across columns 0 and 1 are filled and column
    // 2 is empty.
    if (column >= across || row >= down)
        return kEmptyPageCell;
    // Column 9 is tested before row 9, so the cell where both are 9 takes the column's picture.
    if (column == 9)
        return portrait ? 15172 : 15169;
    if (row == 9)
        return portrait ? 15170 : 15167;
    return portrait ? 15171 : 15168;
}

void LessPrintPages(CQuorflowDoc& document)
{
    CPrintingOptions* p = document.PrintingOptions();
    if (!p)
        return;
    const double start = p->m_dPrintZoom;
    // The counts are refreshed for the present zoom first, so that the loop compares with the true
    // starting point and not with an older result.
    document.ComputePrintPages(start);
    const int across = p->m_nPagesAcross, down = p->m_nPagesDown;
    while (p->m_nPagesDown == down)
    {
        // Tested before the step: from 1.0 the zoom can still drop to 0.9, and the next pass
        // stops. A zoom that starts below 1 is left as it is.
        if (p->m_dPrintZoom < 1)
            break;
        p->m_dPrintZoom -= 0.1;
        if (p->m_dPrintZoom > 0)
            document.ComputePrintPages(p->m_dPrintZoom);
        // The loop condition watches the pages down and this test the pages across, so the first
        // change in either direction ends the search.
        if (p->m_nPagesAcross != across)
            break;
    }
    if (p->m_dPrintZoom <= 0)
    {
        p->m_dPrintZoom = start;
        document.ComputePrintPages(start);
    }
    document.FitPrintScale();
}

void MorePrintPages(CQuorflowDoc& document)
{
    CPrintingOptions* p = document.PrintingOptions();
    if (!p)
        return;
    // The mirror of LessPrintPages: the counts are refreshed, then the zoom grows by 0.1 until
    // either count changes.
    document.ComputePrintPages(p->m_dPrintZoom);
    const int across = p->m_nPagesAcross, down = p->m_nPagesDown;
    // A drawing without extent never changes its counts: the zoom stops growing.
    while (p->m_nPagesDown == down && p->m_dPrintZoom < 500)
    {
        p->m_dPrintZoom += 0.1;
        document.ComputePrintPages(p->m_dPrintZoom);
        if (p->m_nPagesAcross != across)
            break;
    }
    document.FitPrintScale();
}

// The names that DefaultBitmapName returns are all in this list and must stay spelled alike,
// asterisk included.
const std::vector<CString>& BuiltinBitmapNames()
{
    static const std::vector<CString> names = {"Blend*",        "Sales*", "Purchases*", "Crude Tower*",
                                               "Normal Tower*", "Tank*",  "Sphere*",    "Rectangle*"};
    return names;
}

CString CurrentBitmapName(const CNodeObject& node)
{
    // A name set on the node wins; the default is used only while that name is empty.
    return node.GetBitmapName().IsEmpty() ? DefaultBitmapName(node) : node.GetBitmapName();
}

CString DefaultBitmapName(const CNodeObject& node)
{
    switch (node.GetMemberTypeCode())
    {
    case FS_SALES: return "Sales*";
    case FS_PURCHASES: return "Purchases*";
    case FS_BLENDER: return "Blend*";
    case FS_TANK: return "Tank*";
    // Whether the node is a crude unit is asked only when its type is none of the four above.
    default: return node.IsCrudeUnit() ? "Crude Tower*" : "Normal Tower*";
    }
}
