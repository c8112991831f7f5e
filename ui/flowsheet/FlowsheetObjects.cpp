/*
 * Implements the nodes and paths of a flowsheet and the groups that stand in for several of them.
 * A group keeps plain pointers to its members: setters pass a change on to each member and then
 * store it in the group, while AddMember works the other way and takes texts and looks from the
 * first member. A node's rates are kept in small lists searched by path, where a Find call gives
 * the position that the matching Add call needs. Group tags and descriptions are built from the
 * members, so a group needs a member before they can be made.
 */
#include "ui/flowsheet/FlowsheetObjects.h"

#include <algorithm>
#include <cstdio>

namespace
{

// "A+B+C" from the members' trimmed tags, stopping once it is longer than
// 10 characters.
template <class Members>
CString JoinMemberTags(const Members& members)
{
    CString text;
    for (const auto* member : members)
    {
        CString tag = member->GetTag();
        tag.TrimRight();
        if (!text.IsEmpty())
        {
            // The length is tested before a tag is added, so the result may pass 10 characters.
            // TANK1, TANK2 and TANK3 give "TANK1+TANK2": that is 11 long, and the third is left
            // out.
            if (text.GetLength() > 10)
                break;
            text += "+";
        }
        text += tag;
    }
    return text;
}

// A group takes its texts from its first member when that member has group
// texts (kept from a layout file or a grouping), else makes its own.
template <class Group>
void TakeGroupTexts(Group& group)
{
    const auto* first = group.m_aMembers.front();
    if (!first->GetGroupTag().IsEmpty())
    {
        group.SetTag(first->GetGroupTag());
        group.SetDescription(first->GetGroupDescription());
    }
    else
    {
        group.MakeGroupTag(group.m_nGroupId);
        group.MakeGroupDescription();
    }
}

// The members' tags and descriptions as their group's.
template <class Group>
void PushTexts(const Group& group)
{
    for (auto* member : group.m_aMembers)
    {
        member->SetGroupTag(group.GetTag());
        member->SetGroupDescription(group.GetDescription());
    }
}

} // namespace

CProw::CProw(const CString& line, int tagWidth)
{
    m_strTag = line.Left(tagWidth);
    // Skips the separator: with a tag width of 8 the tag is at 0 to 7 and the text starts at 9. A
    // line no longer than the tag leaves the text empty.
    if (line.GetLength() > tagWidth)
        m_strText = line.Mid(tagWidth + 1, 80);
}

CFlowsheetObject::CFlowsheetObject(int id, const CString& tag, const CString& description, BOOL hidden, BOOL inGroup,
                                   int groupId)
    : m_nId(id), m_nGroupId(groupId), m_bHidden(hidden), m_bInGroup(inGroup), m_strTag(tag),
      m_strDescription(description)
{
}

// The texts are emptied as well, since a group tag left behind would be taken over by the next
// group that has this object as its first member.
void CFlowsheetObject::LeaveGroup()
{
    m_bInGroup = FALSE;
    m_nGroupId = -1;
    m_strGroupTag.Empty();
    m_strGroupDescription.Empty();
}

CNodeObject::CNodeObject(int id, const CString& tag, const CString& description, int unitKind, BOOL hidden,
                         BOOL inGroup, int groupId, int gridColumn, int gridRow)
    : CFlowsheetObject(id, tag, description, hidden, inGroup, groupId), m_nUnitKind(unitKind),
      m_nGridColumn(gridColumn), m_nGridRow(gridRow)
{
}

// Path and node must both match, because one path may lead to several nodes. Gives the position in
// m_aLinks, or -1.
int CNodeObject::FindLink(int path, int node) const
{
    for (size_t i = 0; i < m_aLinks.size(); ++i)
        if (m_aLinks[i].m_nPath == path && m_aLinks[i].m_nNode == node)
            return static_cast<int>(i);
    return -1;
}

void CNodeObject::AddLinkRates(int index, float from, float to)
{
    // The index comes from FindLink. A -1 passed on unchecked makes at() throw std::out_of_range.
    CNodePathRate& link = m_aLinks.at(index);
    link.m_fFromRate += from;
    link.m_fToRate += to;
}

void CNodeObject::ClearRateTotals()
{
    m_aInTotals.clear();
    m_aOutTotals.clear();
}

// Empties what a layout run builds up: counts, totals and links. m_aReadLinks, m_aInflows and
// m_aOutflows stay as they are.
void CNodeObject::ResetForLayout()
{
    m_nInCount = m_nOutCount = 0;
    m_aInTotals.clear();
    m_aOutTotals.clear();
    m_aLinks.clear();
}

namespace
{
int FindRate(const std::vector<CPathRate>& rates, int path)
{
    for (size_t i = 0; i < rates.size(); ++i)
        if (rates[i].m_nPath == path)
            return static_cast<int>(i);
    return -1;
}
} // namespace

int CNodeObject::FindInTotal(int path) const
{
    return FindRate(m_aInTotals, path);
}

int CNodeObject::FindOutTotal(int path) const
{
    return FindRate(m_aOutTotals, path);
}

float CNodeObject::GetPathRate(int list, int path) const
{
    // Any list other than 0 or 1 counts as having no rate.
    if (list != 0 && list != 1)
        return 0;
    const std::vector<CPathRate>& rates = list == 0 ? m_aInTotals : m_aOutTotals;
    const int index = FindRate(rates, path);
    return index < 0 ? 0.0f : rates[index].m_fRate;
}

// A negative minimum is a fixed height: -6 gives 6 slots whatever the counts. Otherwise the
// largest value wins: 3 in, 1 out and a minimum of 2 give 3.
int CNodeObject::GetHeightInSlots(int minimum) const
{
    if (minimum < 0)
        return -minimum;
    return std::max({m_nInCount, m_nOutCount, minimum});
}

CPFTankObject::CPFTankObject(int id, const CString& tag, const CString& description, double capacity, double opening,
                             double closing, double heel, const CString& service, int unitKind, BOOL hidden,
                             BOOL inGroup, int groupId, int gridColumn, int gridRow)
    : CInputOutputSMObject(id, tag, description, unitKind, hidden, inGroup, groupId, gridColumn, gridRow),
      m_dCapacity(capacity), m_dOpeningVolume(opening), m_dClosingVolume(closing), m_dHeel(heel), m_strService(service)
{
}

// Starts without tag, description or members; AddMember fills these in.
CGroupNodeObject::CGroupNodeObject(int id, BOOL hidden, int groupId, int gridColumn, int gridRow)
    : CNodeObject(id, CString(), CString(), 0, hidden, TRUE, groupId, gridColumn, gridRow)
{
}

// The letter depends on the first member, and the number is padded to three digits: group 7 of
// blenders gives "B007" and four blanks. That makes 8 characters, the width of the group tag in
// the layout file.
void CGroupNodeObject::MakeGroupTag(int groupId)
{
    CString tag = m_aMembers.at(0)->GetTypeCode() == FS_BLENDER ? "B" : "C";
    if (groupId < 100)
        tag += "0";
    if (groupId < 10)
        tag += "0";
    char number[16];
    std::snprintf(number, sizeof number, "%d", groupId);
    m_strTag = tag + number + "    ";
}

void CGroupNodeObject::MakeGroupDescription()
{
    m_strDescription = JoinMemberTags(m_aMembers);
}

// Worked out afresh from all members. Kind 1 goes before kind 2 whatever their order, hence the
// two passes: kinds 2, 0, 1 give 1.
void CGroupNodeObject::UpdateUnitKind()
{
    m_nUnitKind = 0;
    for (const CNodeObject* member : m_aMembers)
        if (member->IsCrudeUnit())
        {
            m_nUnitKind = 1;
            return;
        }
    for (const CNodeObject* member : m_aMembers)
        if (member->IsUnitKindTwo())
        {
            m_nUnitKind = 2;
            return;
        }
}

BOOL CGroupNodeObject::HasId(int id) const
{
    // Answers for the ids of the members; the group's own id is not compared.
    return std::any_of(m_aMembers.begin(), m_aMembers.end(), [id](const CNodeObject* m) { return m->HasId(id); });
}

void CGroupNodeObject::PushGroupTexts()
{
    PushTexts(*this);
}

void CGroupNodeObject::SetColored(BOOL colored)
{
    for (CNodeObject* member : m_aMembers)
        member->SetColored(colored);
    m_bColored = colored;
}

void CGroupNodeObject::AddMember(CNodeObject* node)
{
    // Must come first, as the steps below read the first member.
    m_aMembers.push_back(node);
    UpdateUnitKind();
    TakeGroupTexts(*this);
    // Stored directly, since SetBitmapName would put the first member's picture on the others too.
    m_strBitmapName = m_aMembers.front()->GetBitmapName();
}

void CGroupNodeObject::SetGridColumn(int column)
{
    for (CNodeObject* member : m_aMembers)
        member->SetGridColumn(column);
    m_nGridColumn = column;
}

void CGroupNodeObject::SetGridRow(int row)
{
    for (CNodeObject* member : m_aMembers)
        member->SetGridRow(row);
    m_nGridRow = row;
}

void CGroupNodeObject::SetBitmapName(const CString& name)
{
    for (CNodeObject* member : m_aMembers)
        member->SetBitmapName(name);
    m_strBitmapName = name;
}

CPathObject::CPathObject(int id, const CString& tag, const CString& description, const CString& unit, BOOL hidden,
                         BOOL inGroup, int groupId, BOOL volumeBasis)
    : CFlowsheetObject(id, tag, description, hidden, inGroup, groupId), m_bVolumeBasis(volumeBasis), m_strUnit(unit)
{
}

CGroupPathObject::CGroupPathObject(int id, BOOL hidden, int groupId)
    : CPathObject(id, CString(), CString(), "GROUP", hidden, TRUE, groupId, TRUE)
{
}

// Pads to two digits: group 5 gives "C05" and group 12 "C12", each with five blanks, 8 characters
// in all.
void CGroupPathObject::MakeGroupTag(int groupId)
{
    char text[32];
    std::snprintf(text, sizeof text, groupId < 10 ? "C0%d     " : "C%d     ", groupId);
    m_strTag = text;
}

void CGroupPathObject::MakeGroupDescription()
{
    m_strDescription = JoinMemberTags(m_aMembers);
}

// SetHidden on a group changes the group alone; this reaches the members too.
void CGroupPathObject::HideAllMembers()
{
    m_bHidden = TRUE;
    for (CPathObject* member : m_aMembers)
        member->SetHidden(TRUE);
}

void CGroupPathObject::ShowAllMembers()
{
    m_bHidden = FALSE;
    for (CPathObject* member : m_aMembers)
        member->SetHidden(FALSE);
}

BOOL CGroupPathObject::HasId(int id) const
{
    return std::any_of(m_aMembers.begin(), m_aMembers.end(), [id](const CPathObject* m) { return m->HasId(id); });
}

void CGroupPathObject::PushGroupTexts()
{
    PushTexts(*this);
}

void CGroupPathObject::AddMember(CPathObject* path)
{
    m_aMembers.push_back(path);
    TakeGroupTexts(*this);
    const CPathObject* first = m_aMembers.front();
    // Colour and visibility follow the first member and are set on the group alone, so adding a
    // path does not recolour or hide the others.
    m_nColorIndex = first->GetColorIndex();
    m_bHidden = first->IsHidden() ? TRUE : FALSE;
}

void CGroupPathObject::SetColorIndex(int index)
{
    for (CPathObject* member : m_aMembers)
        member->SetColorIndex(index);
    m_nColorIndex = index;
}
