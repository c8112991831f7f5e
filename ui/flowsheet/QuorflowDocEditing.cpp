// What the views ask of the document: zoom, selecting a node, moving or
// grouping it by drag and drop, and walking the selection with the keys.
#include "ui/flowsheet/QuorflowDoc.h"

#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <cstdlib>

namespace
{
// Answers user actions by changing the zoom, the selection, or the stored positions and groups of
// nodes. A drag takes two calls: SelectNodeAtPoint sets m_nSelectedNode and m_bDragging on a hit,
// and DropNode consumes the flag and acts on that selection. Drops are tested against the cell
// origins computed by the last drawing. Zooming and key moves refresh the views here, whereas
// selecting and dropping only report a result to the caller.
void Beep()
{
    GetMessagePresenter().Beep(0);
}
} // namespace

void CQuorflowDoc::ZoomIn()
{
    m_dZoom += 1;
    UpdateAllViews(nullptr);
}

void CQuorflowDoc::ZoomOut()
{
    // Refusing below 2 means a step never takes the zoom under 1: 2 goes to 1, and at 1 it only
    // beeps.
    if (m_dZoom < 2)
    {
        Beep();
        return;
    }
    m_dZoom -= 1;
    UpdateAllViews(nullptr);
}

// The first displayed node hit in index order wins. A miss leaves the earlier selection as it was.
BOOL CQuorflowDoc::SelectNodeAtPoint(int x, int y)
{
    if (m_nLayoutMode == 0)
        return FALSE;
    for (size_t i = 0; i < m_arrNodes.size(); ++i)
        if (m_arrNodes[i]->m_bDisplayed && m_arrNodes[i]->HitTest(x, y))
        {
            m_nSelectedNode = static_cast<int>(i);
            m_bDragging = TRUE;
            return TRUE;
        }
    return FALSE;
}

int CQuorflowDoc::NodeAtPoint(int x, int y) const
{
    if (m_nLayoutMode == 0)
        return -1;
    for (size_t i = 0; i < m_arrNodes.size(); ++i)
        if (m_arrNodes[i]->m_bDisplayed && m_arrNodes[i]->HitTest(x, y))
            return static_cast<int>(i);
    return -1;
}

BOOL CQuorflowDoc::DropNode(int x, int y)
{
    if (!m_bDragging)
        return FALSE;
    // Cleared before the other checks, so a missed or declined drop ends the drag too.
    m_bDragging = FALSE;
    int column = -1, row = -1;
    if (!HitTestCell(x, y, column, row))
        return FALSE;
    CNodeObject& selected = *m_arrNodes.at(m_nSelectedNode);
    // A negative value covers a free cell (-1) and one outside the grid (-999), so a drop past the
    // last column or row is a move.
    const int held = GridCell(column, row);
    if (held < 0)
    {
        if (m_pOptions->m_bConfirmNodeMove && AskYesNo("Move Node?", selected.GetTag()) != IDYES)
            return FALSE;
        // Only the stored position changes here. The grid keeps the old cell until PlaceRequests
        // next reads the stored one.
        selected.SetGridColumn(column);
        selected.SetGridRow(row);
        return TRUE;
    }
    if (m_pOptions->m_bConfirmNodeGroup && AskYesNo("Group Node?", m_arrNodes[held]->GetTag()) != IDYES)
        return FALSE;
    GroupNodes(held);
    return TRUE;
}

void CQuorflowDoc::GroupNodes(int target)
{
    CNodeObject& s = *m_arrNodes.at(m_nSelectedNode);
    CNodeObject& t = *m_arrNodes.at(target);
    if (s.GetMemberTypeCode() != t.GetMemberTypeCode())
    {
        ShowWarning("Grouping Nodes of different types is not permitted.");
        return;
    }
    const bool sGroup = s.m_bInGroup != FALSE, tGroup = t.m_bInGroup != FALSE;
    const auto join = [](CNodeObject& node, int group, const CString* tag, const CString* description)
    {
        node.JoinGroup(group);
        if (tag)
        {
            node.SetGroupTag(*tag);
            node.SetGroupDescription(*description);
        }
    };
    if (tGroup || sGroup)
    {
        // The target's group wins when both nodes are grouped.
        const CNodeObject& into = tGroup ? t : s;
        const CString tag = into.GetTag(), description = into.GetDescription();
        const int group = into.m_nGroupId;
        for (const auto& node : m_arrAllNodes)
        {
            // Two groups merge by moving the members of the selection's group. Otherwise the
            // ungrouped side joins, matched by tag.
            const bool joins = tGroup && sGroup ? node->m_nGroupId == s.m_nGroupId && node->m_bInGroup
                                                : node->GetTag() == (tGroup ? s.GetTag() : t.GetTag());
            if (joins)
                join(*node, group, &tag, &description);
        }
        return;
    }
    // Takes the lowest free number: with groups 0 and 1 in use it is 2.
    int group = 0;
    while (group < 99999 && FindGroupNode(group) >= 0)
        ++group;
    // Copied before any node joins, so the comparisons do not depend on what joining does to a
    // node's tag.
    const CString tTag = t.GetTag(), sTag = s.GetTag();
    for (const auto& node : m_arrAllNodes)
        if (node->GetTag() == tTag)
            join(*node, group, nullptr, nullptr);
    for (const auto& node : m_arrAllNodes)
        if (node->GetTag() == sTag)
            join(*node, group, nullptr, nullptr);
}

// Arrow keys go to the nearest taken cell in the same row or column: from column 3, with 1 and 2
// free, Left lands on column 0. Finding none beeps, and other keys are ignored.
void CQuorflowDoc::MoveSelection(int key)
{
    if (m_nSelectedNode < 0 || m_nSelectedNode >= static_cast<int>(m_arrNodes.size()))
        return;
    const CNodeObject& from = *m_arrNodes[m_nSelectedNode];
    const int c = from.m_nPlacedColumn, r = from.m_nPlacedRow;
    int found = -1;
    switch (key)
    {
    // LayoutNodes requests the last column for node 1 and the first for node 0, the indices End
    // and Home go to.
    case kKeyEnd: found = m_arrNodes.size() > 1 ? 1 : -1; break;
    case kKeyHome: found = 0; break;
    case kKeyLeft:
        for (int col = c - 1; col >= 0 && found < 0; --col)
            found = GridCell(col, r) >= 0 ? GridCell(col, r) : -1;
        break;
    case kKeyRight:
        for (int col = c + 1; col <= m_nMaxColumn && found < 0; ++col)
            found = GridCell(col, r) >= 0 ? GridCell(col, r) : -1;
        break;
    case kKeyUp:
        for (int row = r - 1; row >= 0 && found < 0; --row)
            found = GridCell(c, row) >= 0 ? GridCell(c, row) : -1;
        break;
    case kKeyDown:
        for (int row = r + 1; row <= m_nMaxRow && found < 0; ++row)
            found = GridCell(c, row) >= 0 ? GridCell(c, row) : -1;
        break;
    default: return;
    }
    if (found < 0)
    {
        Beep();
        return;
    }
    m_nSelectedNode = found;
    UpdateAllViews(nullptr);
}
