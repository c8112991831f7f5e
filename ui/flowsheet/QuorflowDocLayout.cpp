// Placing the displayed nodes in the grid of columns and rows, and routing
// every displayed link between two placed nodes through it: ports on the
// nodes' sides, lanes in the gaps between columns and below rows, and the
// route positions the drawing turns into segments.
//
// Adjacency is kept as sorted neighbour lists and lanes are found through a
// hash per list, so that large flowsheets lay out in time near their size;
// the order of every scan is the node and row order the layout has always
// followed, so the result does not depend on that choice.
#include "ui/flowsheet/QuorflowDoc.h"

#include <algorithm>
#include <deque>

// Works in stages that build on each other. Placement turns links into neighbour lists, collects
// requested cells and settles them in m_grid; the lane lists are sized from the resulting last
// column and row; the routing passes then fill those lists and append positions to the paths.
// Ports and lanes are numbered as links are routed, so the order of passes and scans decides where
// lines end up. The four passes split the links by where the target lies relative to the source,
// and all use IsLinkRouted and RouteLink.
int CFlowsheetLanes::Find(int path) const
{
    const auto it = m_index.find(path);
    return it == m_index.end() ? -1 : it->second;
}

int CFlowsheetLanes::FindOrAdd(int path)
{
    const int found = Find(path);
    return found >= 0 ? found : Add(path);
}

// Gives the path a new lane even if it has one. emplace leaves an existing key alone, so Find
// keeps returning the first lane: adding 7, 9 and 7 gives lanes 0, 1 and 2, and Find(7) is 0.
int CFlowsheetLanes::Add(int path)
{
    const int lane = static_cast<int>(m_paths.size());
    m_paths.push_back(path);
    m_index.emplace(path, lane);
    return lane;
}

// Returns a node index, -1 for a free cell or -999 outside the grid. The length of the given
// column is checked, so this also works during placement, while columns still differ in length.
int CQuorflowDoc::GridCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= static_cast<int>(m_grid.size()) ||
        row >= static_cast<int>(m_grid[column].size()))
        return -999;
    return m_grid[column][row];
}

void CQuorflowDoc::FreeLayout()
{
    m_grid.clear();
    m_gapBefore.clear();
    m_gapAfter.clear();
    m_rowChannels.clear();
    m_rowExtraHeight.clear();
    // With the maxima at -1, loops that run up to them do nothing.
    m_nMaxColumn = m_nMaxRow = -1;
}

// Links count in both directions, so a node sees its feeders as well as its targets. Hidden nodes
// start as visited, which keeps them out of scans that check the flag. m_bDisplayed is cleared
// here because PlaceRequests uses it to tell which nodes are placed.
void CQuorflowDoc::BuildAdjacency(std::vector<std::vector<int>>& adjacency, std::vector<char>& visited)
{
    const int n = static_cast<int>(m_arrNodes.size());
    adjacency.assign(n, {});
    visited.assign(n, 0);
    for (int i = 0; i < n; ++i)
    {
        m_arrNodes[i]->m_bDisplayed = FALSE;
        visited[i] = m_arrNodes[i]->IsHidden() ? 1 : 0;
        for (const CNodePathRate& link : m_arrNodes[i]->m_aLinks)
        {
            adjacency[i].push_back(link.m_nNode);
            adjacency[link.m_nNode].push_back(i);
        }
    }
    for (std::vector<int>& neighbours : adjacency)
    {
        // Sorting makes the walk follow node order and puts the largest neighbour last, which
        // LayoutNodes relies on. Duplicates arise when a pair of nodes shares several links.
        std::sort(neighbours.begin(), neighbours.end());
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    }
}

// Stored positions take priority over requests. A placed node is marked by m_bDisplayed, so a
// second request for it does nothing and callers need not filter duplicates.
void CQuorflowDoc::PlaceRequests(const PlacementRequests& requests)
{
    const int n = static_cast<int>(m_arrNodes.size());
    m_nMaxColumn = m_nMaxRow = -1;
    // Columns 0 to n + 1 exist during placement, while rows grow on demand in put.
    m_grid.assign(n + 2, {});
    const auto put = [this](int node, int column, int row)
    {
        std::vector<int>& cells = m_grid[column];
        if (static_cast<int>(cells.size()) <= row)
            cells.resize(row + 1, -1);
        cells[row] = node;
        CNodeObject& placed = *m_arrNodes[node];
        placed.m_bDisplayed = TRUE;
        placed.m_nPlacedColumn = column;
        placed.m_nPlacedRow = row;
        m_nMaxColumn = std::max(m_nMaxColumn, column);
        m_nMaxRow = std::max(m_nMaxRow, row);
    };
    // Stored positions first; a cell already taken costs the later node its
    // stored position.
    for (int i = 0; i < n; ++i)
    {
        CNodeObject& node = *m_arrNodes[i];
        const int column = node.m_nGridColumn, row = node.m_nGridRow;
        if (node.IsHidden() || column < 0 || row < 0 || column > n || row > n)
            continue;
        m_nMaxColumn = std::max(m_nMaxColumn, column);
        m_nMaxRow = std::max(m_nMaxRow, row);
        if (GridCell(column, row) < 0)
            put(i, column, row);
        else
        {
            node.SetGridColumn(-1);
            node.SetGridRow(-1);
        }
    }
    for (const auto& [node, cell] : requests)
    {
        if (node < 0 || node >= n || m_arrNodes[node]->m_bDisplayed)
            continue;
        // The column is clamped, but a taken cell pushes the node down: with rows 0 and 1 taken, a
        // request for row 0 ends in row 2. A node that finds no row up to n + 1 stays undisplayed.
        // That limit keeps rows within the n + 2 entries of m_rowExtraHeight.
        const int column = std::min(cell.first, n + 1);
        int row = cell.second;
        while (row <= n + 1 && GridCell(column, row) >= 0)
            ++row;
        if (row > n + 1)
            continue;
        put(node, column, row);
    }
    // The grid becomes a rectangle of free (-1) and taken cells.
    m_grid.resize(m_nMaxColumn + 1);
    for (std::vector<int>& cells : m_grid)
        cells.resize(m_nMaxRow + 1, -1);
}

// column is both input and result and ends as the next unused column. firstNode keeps lower
// indices out of the walk.
void CQuorflowDoc::WalkBreadthFirst(const std::vector<std::vector<int>>& adjacency, std::vector<char>& visited,
                                    std::deque<int>& queue, int firstNode, int& column, PlacementRequests& requests)
{
    // Each node that reaches new nodes opens a column of its own; blenders
    // and tanks feeding blenders or sales wait for their own columns.
    while (!queue.empty())
    {
        const int v = queue.front();
        queue.pop_front();
        int row = 0;
        for (int k : adjacency[v])
        {
            const CNodeObject& node = *m_arrNodes[k];
            // Nodes passed over for their type or role stay unvisited, so the later phases can
            // still take them.
            if (k >= firstNode && node.GetMemberTypeCode() != FS_BLENDER && node.GetTankRole() != 1 &&
                node.GetTankRole() != 2 && !visited[k])
            {
                // Marked when queued, not when taken out, so a node reached from two sides is
                // requested once.
                visited[k] = 1;
                queue.push_back(k);
                requests.push_back({k, {column, row++}});
            }
        }
        // A node that reaches three new ones in column 4 fills rows 0 to 2 and moves on to column
        // 5. One that reaches none uses up no column.
        if (row > 0)
            ++column;
    }
}

// Node 0 is requested for the first column and node 1 for the last. Between them come the crude
// units, the linked units of kind two, the nodes the walk reaches and then the phases. Each step
// marks what it takes as visited, so their order decides which column a node gets.
void CQuorflowDoc::LayoutNodes()
{
    const int n = static_cast<int>(m_arrNodes.size());
    const BOOL hideUninvolved = m_pOptions->m_bHideUninvolvedNodes;
    std::vector<std::vector<int>> adjacency;
    std::vector<char> visited;
    BuildAdjacency(adjacency, visited);
    PlacementRequests requests;
    const auto request = [&](int node, int column, int row) { requests.push_back({node, {column, row}}); };
    const auto hasLink = [&](int k) { return !adjacency[k].empty(); };
    // The lists are sorted, so back() >= 2 means a neighbour other than nodes 0 and 1: {0, 1}
    // fails and {0, 5} passes.
    const auto hasLinkPastAnchors = [&](int k) { return !adjacency[k].empty() && adjacency[k].back() >= 2; };
    const auto code = [&](int k) { return m_arrNodes[k]->GetMemberTypeCode(); };
    const auto role = [&](int k) { return m_arrNodes[k]->GetTankRole(); };
    std::deque<int> queue;

    // The first linked crude unit that is not hidden starts the walk; without one, node 0 does.
    int s = -1;
    for (int i = 0; i < n && s < 0; ++i)
        if (m_arrNodes[i]->IsCrudeUnit() && !visited[i] && hasLink(i))
            s = i;
    if (s >= 0)
        visited[s] = 1;
    const int s0 = s >= 0 ? s : 0;
    queue.push_back(s0);
    request(0, 0, 0);
    if (n > 1)
        visited[1] = 1;
    int r1 = 0;
    if (s0 != 0)
    {
        request(s0, 1, 0);
        r1 = 1;
    }
    for (int d = s >= 0 ? s + 1 : 0; d < n; ++d)
        if (m_arrNodes[d]->IsCrudeUnit() && !visited[d] && (!hideUninvolved || hasLink(d)))
        {
            visited[d] = 1;
            request(d, 1, r1++);
            queue.push_back(d);
        }
    // Column 1 is used for the next group when no crude unit went into it.
    const int c2 = r1 > 0 ? 2 : 1;
    int row = 0;
    for (int j = 0; j < n; ++j)
        if (m_arrNodes[j]->IsUnitKindTwo() && !visited[j] && hasLink(j))
        {
            visited[j] = 1;
            request(j, c2, row++);
            queue.push_back(j);
        }
    int c = row > 0 ? c2 + 1 : c2;
    WalkBreadthFirst(adjacency, visited, queue, 2, c, requests);
    // A phase over nodes 2 to n - 1: the candidates are placed in column c,
    // which advances when one was placed.
    const auto phase = [&](auto&& take)
    {
        // The count so far is the row offered to the next candidate, so rejected nodes leave no
        // gaps.
        int placed = 0;
        for (int k = 2; k < n; ++k)
            if (!visited[k])
                placed += take(k, placed);
        if (placed > 0)
            ++c;
    };
    // Candidates are marked before the link test, so a node linked only to nodes 0 and 1 is left
    // out here and not picked up by the last phase either.
    if (hideUninvolved)
        phase(
            [&](int k, int placedRow)
            {
                if (code(k) == FS_BLENDER || code(k) == FS_SALES || role(k) == 1 || role(k) == 2)
                    return 0;
                visited[k] = 1;
                if (!hasLinkPastAnchors(k))
                    return 0;
                request(k, c, placedRow);
                return 1;
            });
    phase(
        [&](int k, int placedRow)
        {
            if (role(k) != 1 || (hideUninvolved && !hasLink(k)))
                return 0;
            visited[k] = 1;
            request(k, c, placedRow);
            return 1;
        });
    phase(
        [&](int k, int placedRow)
        {
            if (code(k) != FS_BLENDER || (hideUninvolved && !hasLink(k)))
                return 0;
            visited[k] = 1;
            request(k, c, placedRow);
            return 1;
        });
    // Takes what is left except sales nodes. Role 2 is placed even without links, while others
    // need a neighbour past the first two nodes.
    phase(
        [&](int k, int placedRow)
        {
            if (code(k) == FS_SALES)
                return 0;
            visited[k] = 1;
            if (role(k) != 2 && !hasLinkPastAnchors(k))
                return 0;
            request(k, c, placedRow);
            return 1;
        });
    // c has not been used by an earlier request, so node 1 gets a column to the right of them.
    // With a single node PlaceRequests ignores this.
    request(1, c, 0);
    PlaceRequests(requests);
}

// There are no fixed end nodes here: crude units fill column 0 and the walk may take any index.
// Role 1, blenders, role 2 and remaining sales nodes then get a column each. Other nodes the walk
// misses are not requested and show only if they have a stored position.
void CQuorflowDoc::LayoutNodesPeriodic()
{
    const int n = static_cast<int>(m_arrNodes.size());
    std::vector<std::vector<int>> adjacency;
    std::vector<char> visited;
    BuildAdjacency(adjacency, visited);
    PlacementRequests requests;
    const auto request = [&](int node, int column, int row) { requests.push_back({node, {column, row}}); };
    std::deque<int> queue;
    int row = 0;
    for (int i = 0; i < n; ++i)
        if (m_arrNodes[i]->IsCrudeUnit() && !visited[i])
        {
            visited[i] = 1;
            request(i, 0, row++);
            queue.push_back(i);
        }
    int c = 1;
    WalkBreadthFirst(adjacency, visited, queue, 0, c, requests);
    const auto column = [&](auto&& wanted)
    {
        int placed = 0;
        for (int k = 0; k < n; ++k)
            if (!visited[k] && wanted(*m_arrNodes[k]))
            {
                visited[k] = 1;
                request(k, c, placed++);
            }
        if (placed > 0)
            ++c;
    };
    column([](const CNodeObject& node) { return node.GetTankRole() == 1; });
    column([](const CNodeObject& node) { return node.GetMemberTypeCode() == FS_BLENDER; });
    column([](const CNodeObject& node) { return node.GetTankRole() == 2; });
    column([](const CNodeObject& node) { return node.GetMemberTypeCode() == FS_SALES; });
    PlaceRequests(requests);
}

// Must run after placement, which sets the maxima used as sizes, and before routing, which indexes
// these lists unchecked.
void CQuorflowDoc::AllocateChannelLists()
{
    const int columns = m_nMaxColumn + 1, rows = m_nMaxRow + 1;
    m_gapBefore.assign(columns + 1, {});
    m_gapAfter.assign(columns + 1, {});
    m_rowChannels.assign(rows + 1, {});
    m_rowExtraHeight.assign(m_arrNodes.size() + 2, 0);
}

// The stream view filters first: view 0 passes only kind 0, view 1 only kind 1, and other values
// do not filter. The zero-rate option comes later, so it cannot bring back a filtered kind.
bool CQuorflowDoc::IsLinkRouted(const CNodeObject& source, const CNodePathRate& link) const
{
    const CFlowsheetOptions& o = *m_pOptions;
    const int kind = m_arrPaths[link.m_nPath]->GetStreamKind();
    if ((o.m_nStreamView == 0 && kind != 0) || (o.m_nStreamView == 1 && kind != 1))
        return false;
    const bool periodic = o.m_bPeriodic;
    // Just under one half, so a rate of 0.4 counts as zero and 0.5 does not. Periodic flowsheets
    // count anything above 0.
    const float threshold = periodic ? 0.0f : 0.499999f;
    if (o.m_bShowZeroPathRates)
        return true;
    if (link.m_fFromRate > threshold && link.m_fToRate > threshold)
        return true;
    // A tank outside periodic mode needs only the receiving rate: from 0 to 12 is routed for a
    // tank but not for another kind of source.
    return source.GetMemberTypeCode() == FS_TANK && !periodic && link.m_fToRate > threshold;
}

// Marks the path as displayed and finds or creates its port at both ends. When path 5 feeds two
// targets from one node, the first call creates the source port and the second finds it, with
// newSourcePort false. AppendStart and AppendEnd use these flags to avoid drawing a shared piece
// twice. The call changes both nodes, so make it only for a link that will be routed.
CQuorflowDoc::RoutedLink CQuorflowDoc::RouteLink(int a, int b, const CNodePathRate& link)
{
    RoutedLink r;
    r.path = link.m_nPath;
    m_arrPaths[r.path]->m_bDisplayed = TRUE;
    CNodeObject& source = *m_arrNodes[a];
    CNodeObject& target = *m_arrNodes[b];
    r.sourcePort = source.FindOutTotal(r.path);
    r.newSourcePort = r.sourcePort < 0;
    if (r.newSourcePort)
    {
        source.m_aOutTotals.emplace_back(r.path, 0.0f);
        r.sourcePort = source.m_nOutCount++;
    }
    r.targetPort = target.FindInTotal(r.path);
    r.newTargetPort = r.targetPort < 0;
    if (r.newTargetPort)
    {
        target.m_aInTotals.emplace_back(r.path, 0.0f);
        r.targetPort = target.m_nInCount++;
    }
    r.tankToTank = source.GetMemberTypeCode() == FS_TANK && target.GetMemberTypeCode() == FS_TANK;
    return r;
}

// A link between two tanks takes a fresh lane each time; other links share the lane their path
// already has in the list.
int CQuorflowDoc::Lane(CFlowsheetLanes& lanes, const RoutedLink& link)
{
    return link.tankToTank ? lanes.Add(link.path) : lanes.FindOrAdd(link.path);
}

// The first link from a port gets the labelled start and the stub to the lane. Later ones begin on
// the lane with segment 3, so neither is repeated.
void CQuorflowDoc::AppendStart(const RoutedLink& link, int a, int column, int row, int lane)
{
    std::vector<CPathPosition>& positions = m_arrPaths[link.path]->m_aPositions;
    if (!link.newSourcePort)
        positions.emplace_back(column, row, 3, 1, a, link.sourcePort, lane, -1);
    else
    {
        positions.emplace_back(column, row, 0, 2, a, link.sourcePort, -1, -1);
        positions.emplace_back(column, row, 2, 1, a, link.sourcePort, lane, -1);
    }
}

// A port already in use has its final run and label, so only a new one gets segment 1.
void CQuorflowDoc::AppendEnd(const RoutedLink& link, int b, int column, int row)
{
    if (link.newTargetPort)
        m_arrPaths[link.path]->m_aPositions.emplace_back(column, row, 1, 2, b, link.targetPort, -1, -1);
}

// An exceptRow of -1 excludes nothing, since placed rows start at 0.
std::vector<std::pair<int, int>> CQuorflowDoc::LinksInColumn(int a, int column, int exceptRow) const
{
    // (target row, link index) of the node's links into the column, in the
    // order the scans meet them: by row, then by link.
    std::vector<std::pair<int, int>> found;
    const std::vector<CNodePathRate>& links = m_arrNodes[a]->m_aLinks;
    for (size_t i = 0; i < links.size(); ++i)
    {
        const CNodeObject& target = *m_arrNodes[links[i].m_nNode];
        if (target.m_bDisplayed && target.m_nPlacedColumn == column && target.m_nPlacedRow != exceptRow)
            found.push_back({target.m_nPlacedRow, static_cast<int>(i)});
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Handles links to the nearest taken cell to the right in the same row. With no node in between,
// two positions make one line from port to port and no lane is taken.
void CQuorflowDoc::RouteStraightPaths()
{
    for (int cA = 0; cA < m_nMaxColumn; ++cA)
        for (int r = 0; r <= m_nMaxRow; ++r)
        {
            const int a = GridCell(cA, r);
            if (a < 0)
                continue;
            int b = -1;
            for (int cB = cA + 1; cB <= m_nMaxColumn && b < 0; ++cB)
                b = GridCell(cB, r) >= 0 ? GridCell(cB, r) : -1;
            if (b < 0)
                continue;
            for (const CNodePathRate& link : m_arrNodes[a]->m_aLinks)
            {
                if (link.m_nNode != b || !IsLinkRouted(*m_arrNodes[a], link))
                    continue;
                const RoutedLink routed = RouteLink(a, b, link);
                std::vector<CPathPosition>& positions = m_arrPaths[routed.path]->m_aPositions;
                positions.emplace_back(cA, r, 0, 2, a, routed.sourcePort, -1, -1);
                positions.emplace_back(cA, r, 1, 2, b, routed.targetPort, -1, -1);
            }
        }
}

// Links to another row of the next column need one vertical lane, in the gap after the source's
// column. The source's own row is left out because the straight pass covers it.
void CQuorflowDoc::RouteAdjacentPaths()
{
    for (int cA = 0; cA < m_nMaxColumn; ++cA)
        for (int rA = 0; rA <= m_nMaxRow; ++rA)
        {
            const int a = GridCell(cA, rA);
            if (a < 0)
                continue;
            for (const auto& [rB, index] : LinksInColumn(a, cA + 1, rA))
            {
                const CNodePathRate link = m_arrNodes[a]->m_aLinks[index];
                if (!IsLinkRouted(*m_arrNodes[a], link))
                    continue;
                const int b = link.m_nNode;
                const RoutedLink routed = RouteLink(a, b, link);
                const int lane = Lane(m_gapAfter[cA], routed);
                AppendStart(routed, a, cA, rA, lane);
                // Segment 4 runs down to a lower row and 5 up. Side 1 tells DrawPath that the lane
                // belongs to the gap after column cA, although the node given is the target.
                m_arrPaths[routed.path]->m_aPositions.emplace_back(cA, rA, rA < rB ? 4 : 5, 1, b, routed.targetPort,
                                                                   lane, -1);
                AppendEnd(routed, b, cA + 1, rA);
            }
        }
}

// Leads a link around other nodes through three lanes: la after the source's column, lr below its
// row and lb before the target's column. Positions are appended in pen order: out to la, down to
// lr, along it to lb, then to the target's port.
void CQuorflowDoc::RouteThroughRowLane(int a, int cA, int rA, int b, int cB, int rB, const CNodePathRate& link)
{
    const RoutedLink routed = RouteLink(a, b, link);
    const int la = Lane(m_gapAfter[cA], routed);
    const int lb = Lane(m_gapBefore[cB], routed);
    const int lr = Lane(m_rowChannels[rA], routed);
    AppendStart(routed, a, cA, rA, la);
    std::vector<CPathPosition>& positions = m_arrPaths[routed.path]->m_aPositions;
    positions.emplace_back(cA, rA, 6, 1, a, la, lr, -1);
    // Within one column the run goes left, from the gap after the column to the gap before it. The
    // source index is passed along because DrawPath measures the channel's height from that node.
    positions.emplace_back(cB, rA, cA < cB ? 8 : 7, 0, b, lb, lr, a);
    // The channel lies below row rA, so a target in the same row or above is reached upward and
    // only a lower row downward.
    positions.emplace_back(cB, rA, rA < rB ? 4 : 5, 0, b, routed.targetPort, lb, -1);
    AppendEnd(routed, b, cB, rB);
}

// Covers targets to the left and those two or more columns to the right; the same column and the
// next one have passes of their own.
void CQuorflowDoc::RouteDistantPaths()
{
    for (int cA = 0; cA <= m_nMaxColumn; ++cA)
        for (int rA = 0; rA <= m_nMaxRow; ++rA)
        {
            const int a = GridCell(cA, rA);
            if (a < 0)
                continue;
            for (int cB = 0; cB <= m_nMaxColumn; ++cB)
            {
                if (cB == cA || cB == cA + 1)
                    continue;
                for (const auto& [rB, index] : LinksInColumn(a, cB, -1))
                {
                    const CNodePathRate link = m_arrNodes[a]->m_aLinks[index];
                    if (!IsLinkRouted(*m_arrNodes[a], link))
                        continue;
                    if (rB == rA && cB > cA)
                    {
                        // Drawn straight by the first pass when only free
                        // cells lie between.
                        bool free = true;
                        // Take a source in column 0 and a target in column 3 of the same row: with
                        // columns 1 and 2 free the link is skipped, and with a node in either it
                        // goes round through the row lane.
                        for (int c = cA + 1; c < cB && free; ++c)
                            free = GridCell(c, rA) < 0;
                        if (free)
                            continue;
                    }
                    RouteThroughRowLane(a, cA, rA, link.m_nNode, cB, rB, link);
                }
            }
        }
}

// Outputs leave on a node's right and inputs enter on its left, so even a link within one column
// needs the row lane to pass between nodes. Excluding row rA also leaves out a link from a node to
// itself.
void CQuorflowDoc::RouteSameColumnPaths()
{
    for (int c = 0; c <= m_nMaxColumn; ++c)
        for (int rA = 0; rA <= m_nMaxRow; ++rA)
        {
            const int a = GridCell(c, rA);
            if (a < 0)
                continue;
            for (const auto& [rB, index] : LinksInColumn(a, c, rA))
            {
                const CNodePathRate link = m_arrNodes[a]->m_aLinks[index];
                if (IsLinkRouted(*m_arrNodes[a], link))
                    RouteThroughRowLane(a, c, rA, link.m_nNode, c, rB, link);
            }
        }
}
