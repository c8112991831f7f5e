/*
 * Collects two sets of rows from a matrix, the uses of recursed qualities and the coefficients of
 * their error columns, cancels equal entries between the sets and prints what is left.
 * RunRecursionValidation drives one object through a fixed order: warned pools, matrix, pools,
 * PCALC pools, groups and mixes, the two collecting passes, matching, report. The passes read the
 * lists loaded before them, so a list that is still empty changes the counts without any error.
 * The group lists and the error rows are searched by bisection and must be sorted by name first,
 * which the loaders and passes do after filling them. A stop request is honoured between these
 * phases, not inside them.
 */
#include "validation/RecursionValidation.h"

#include "appcore/AppSession.h"
#include "formats/MpsFileIo.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace
{

bool StartsWith(const std::string& s, const char* prefix)
{
    // Searching backwards from position 0 can match only at the very beginning, so the rest of the
    // name is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// Fills a report column up with blanks. Text that is already as wide or wider is returned whole,
// not cut, and pushes the columns after it to the right.
std::string Pad(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

void SortRows(std::vector<CRecursionRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CRecursionRow& a, const CRecursionRow& b) { return a.name < b.name; });
}

// The search is linear because the rows are still unsorted while a pass fills them; a name not met
// yet gets an empty row at the end. The reference holds only until another row is added, since
// push_back may move the elements.
CRecursionRow& RowNamed(std::vector<CRecursionRow>& rows, const std::string& name)
{
    for (CRecursionRow& r : rows)
        if (r.name == name)
            return r;
    rows.push_back({name, {}});
    return rows.back();
}

// Stable, so that of several groups with one name the first loaded stays in front, which is the
// one FindGroup returns.
void SortGroups(std::vector<CPoolGroup>& groups)
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CPoolGroup& a, const CPoolGroup& b) { return a.name < b.name; });
}

bool StopRequested()
{
    return AppSession().StopRequested();
}

} // namespace

// Needs a list ordered by SortGroups. lower_bound stops at the first name that is not less than
// the wanted one, so the equality test tells a hit from a mere neighbour. The pointer aims into
// the list and lasts until the list changes; nullptr means no such group.
const CPoolGroup* CRecursionValidation::FindGroup(const std::vector<CPoolGroup>& list, const std::string& name)
{
    const auto it = std::lower_bound(list.begin(), list.end(), name,
                                     [](const CPoolGroup& g, const std::string& n) { return g.name < n; });
    return it != list.end() && it->name == name ? &*it : nullptr;
}

// Builds the product groups from GROUPS, one per table row. Members are the BLENDS names whose
// column has a value in that row; failing these, the rows of BUY or SELL with the same group
// number. A row that ends up without members is dropped, and FALSE tells the caller that no group
// is left.
BOOL CRecursionValidation::LoadBlendGroups()
{
    CTableFilTable blends;
    // BLENDS is optional. Without it no GROUPS column is known as a blend, so each group can get
    // its members only through its number. The names are sorted here because FindGroup searches
    // them in the loop below.
    if (ReadTable("BLENDS", blends, FALSE))
    {
        for (int r = 0; r < blends.GetRowCount(); ++r)
            m_blendNames.push_back({blends.m_arrRowNames[r].str(), {}});
        SortGroups(m_blendNames);
    }
    CTableFilTable groups;
    if (!ReadTable("GROUPS", groups, FALSE) || groups.GetRowCount() == 0)
        return FALSE;
    for (int r = 0; r < groups.GetRowCount(); ++r)
    {
        CPoolGroup group{groups.m_arrRowNames[r].str(), {}};
        // -1 marks a row without a group number and keeps the search in BUY and SELL from running
        // for it.
        int number = -1;
        for (int c = 0; c < groups.GetColumnCount(); ++c)
        {
            const std::string column = groups.m_arrColumnNames[c].str();
            float v = 0;
            const BOOL present = TableCell(groups, r, c, v);
            if (column == "GROUP")
                number = present ? static_cast<int>(v) : -1;
            else if (FindGroup(m_blendNames, column) != nullptr && present && !IsWarnedPool(column))
                group.members.push_back(column);
        }
        // Runs only when no usable blend column was filled. A row with GROUP 12 and no members,
        // for example, takes the BUY rows whose GROUP cell truncates to 12. SELL is read only when
        // BUY gave none, so one group does not mix members of both tables.
        if (group.members.empty() && number >= 0)
            for (const char* table : {"BUY", "SELL"})
            {
                CTableFilTable t;
                if (!ReadTable(table, t, TRUE))
                    continue;
                // A negative index means the table has no GROUP column; the loop condition then
                // skips all its rows.
                const int g = t.FindColumn("GROUP");
                for (int row = 0; g >= 0 && row < t.GetRowCount(); ++row)
                {
                    float v = 0;
                    const std::string name = t.m_arrRowNames[row].str();
                    if (TableCell(t, row, g, v) && static_cast<int>(v) == number && !IsWarnedPool(name))
                        group.members.push_back(name);
                }
                if (!group.members.empty())
                    break;
            }
        if (!group.members.empty())
            m_productGroups.push_back(std::move(group));
    }
    if (m_productGroups.empty())
        return FALSE;
    SortGroups(m_productGroups);
    return TRUE;
}

// Builds one mix per BLNMIX row from the columns that have a value there. The value itself is not
// used: a filled cell makes the column a member, unless the last run warned about that pool. Rows
// without members are left out, so a mix found later has at least one.
BOOL CRecursionValidation::LoadBlendMixGroups()
{
    CTableFilTable blnmix;
    if (!ReadTable("BLNMIX", blnmix, FALSE) || blnmix.GetRowCount() == 0)
        return FALSE;
    for (int r = 0; r < blnmix.GetRowCount(); ++r)
    {
        CPoolGroup mix{blnmix.m_arrRowNames[r].str(), {}};
        for (int c = 0; c < blnmix.GetColumnCount(); ++c)
        {
            float v = 0;
            const std::string column = blnmix.m_arrColumnNames[c].str();
            if (TableCell(blnmix, r, c, v) && !IsWarnedPool(column))
                mix.members.push_back(column);
        }
        if (!mix.members.empty())
            m_blendMixes.push_back(std::move(mix));
    }
    if (m_blendMixes.empty())
        return FALSE;
    SortGroups(m_blendMixes);
    return TRUE;
}

// Adds an entry to its row and counts it. An equal entry is dropped only when the pool and
// destination carry a pair tag; otherwise repeats are kept, since each must meet an error entry of
// its own in MatchEntries. `poolPart` is the pool as the column names it, before PCALC resolution,
// while `entry.pool` is the pool after it.
void CRecursionValidation::Record(const std::string& row, const std::string& poolPart, const CRecursionInfo& entry,
                                  int& added)
{
    CRecursionRow& r = RowNamed(m_recursedRows, row);
    if (HasPoolPairTag(poolPart, entry.destination) &&
        std::any_of(r.entries.begin(), r.entries.end(), [&](const CRecursionInfo& e) { return e.SameItem(entry); }))
        return;
    r.entries.push_back(entry);
    ++added;
}

// Walks the matrix column by column and derives pool, destination and quality from fixed character
// positions in the two names. The first letters of the column choose one of three branches.
// Returns the number of entries recorded, which can exceed the number of coefficients, as one
// blend coefficient may yield two.
int CRecursionValidation::CollectRecursedCoefficients(const CMpsFile& matrix)
{
    LoadWeightSpecQualities();
    int added = 0;
    for (int j = 0; j < matrix.m_Cols.GetSize(); ++j)
    {
        const CMpsCol& col = *matrix.m_Cols[j];
        const std::string c = col.m_strName.str();
        for (int k = 0; k < col.m_Values.GetSize(); ++k)
        {
            const std::string r = col.m_Values[k]->m_strName.str();
            const float v = static_cast<float>(col.m_Values[k]->m_dValue);
            // Positions count from 1. In row ESULPL21 the quality is SUL (2 to 4), the destination
            // PL2 (5 to 7) and the period 1 (8). A name of seven characters gives an empty period.
            const std::string d = NamePart(r, 5, 3);
            const std::string period = NamePart(r, 8, 1);
            if (StartsWith(c, "S") && !StartsWith(c, "SELL"))
            {
                // Too short to hold a pool in characters 5 to 7. That is a matter of the column,
                // so the rest of its coefficients are given up as well.
                if (c.size() < 7)
                    break;
                const std::string z = NamePart(c, 5, 3);
                std::string p = z;
                // An R row counts only when it belongs to a pool other than the column's own. The
                // pool's entry in its own R row is no use of the quality by somebody else.
                const bool counts =
                    StartsWith(r, "E") || StartsWith(r, "L") || StartsWith(r, "G") || (StartsWith(r, "R") && d != p);
                if (!counts || IsWarnedPoolInPeriod(d, period))
                    continue;
                const std::string q = NamePart(r, 2, 3);
                // BAL and VBL rows are balances, not qualities. FindPoolQuality may replace `p` by
                // the PCALC source pool, which is why `z` keeps the original name for the pair tag
                // test in Record.
                if (q != "BAL" && q != "VBL" && FindPoolQuality(p, q))
                    Record(r, z, {p, d, q, c, v}, added);
            }
            else if (StartsWith(c, "FBLN"))
            {
                if (!StartsWith(r, "WBAL"))
                    continue;
                // Here the pool comes from the row, not from the column, so it starts out equal to
                // the destination. It differs afterwards only if PCALC leads to another pool.
                std::string p = NamePart(r, 5, 3);
                if (IsWarnedPoolInPeriod(d, period) || !FindPoolQuality(p, "SPG"))
                    continue;
                // Added without Record, so repeated entries stay even where a pair tag exists.
                RowNamed(m_recursedRows, r).entries.push_back({p, d, "SPG", c, v});
                ++added;
            }
            else if (StartsWith(c, "B") && NamePart(c, 2, 3) != "VBL" && NamePart(c, 2, 3) != "WBL")
            {
                const std::string z = NamePart(c, 2, 3);
                std::string p = z;
                // A blend column names a second pool in characters 5 to 7. A warning on that pool
                // rules the column out whatever the row is.
                if (IsWarnedPoolInPeriod(NamePart(c, 5, 3), period))
                    continue;
                const bool counts = StartsWith(r, "N") || StartsWith(r, "X") || StartsWith(r, "R") ||
                                    StartsWith(r, "E") || StartsWith(r, "W");
                if (!counts || IsWarnedPoolInPeriod(d, period))
                    continue;
                std::string q = NamePart(r, 2, 3);
                // Two kinds of balance row use gravity under another name: WBAL and EWBL are both
                // taken as SPG. This must come before the BAL test below, which would otherwise
                // throw the WBAL rows away.
                if ((StartsWith(r, "W") && q == "BAL") || (StartsWith(r, "E") && q == "WBL"))
                    q = "SPG";
                if (q == "BAL" || q == "VBL")
                    continue;
                if (FindPoolQuality(p, q))
                    Record(r, z, {p, d, q, c, v}, added);
                // A quality blended by weight also depends on a second quality, so the same
                // coefficient is recorded again for it. That is the quality named in WSPECS when
                // the model works on a volume basis and a name is given, and SPG in the other
                // cases.
                std::string text;
                double factor = 0;
                if (FindWeightSpecQuality(q, text, factor))
                {
                    const std::string q2 = !text.empty() && m_volumeBasis ? text : "SPG";
                    // The lookup of the first quality may have moved `p` to its source pool; the
                    // second quality has to be resolved from the column's pool again.
                    p = z;
                    if (FindPoolQuality(p, q2))
                        Record(r, z, {p, d, q2, c, v}, added);
                }
            }
        }
    }
    if (m_recursedRows.empty())
        return 0;
    SortRows(m_recursedRows);
    return added;
}

// Counts the group members that get this quality from `pool` through PCALC. A calculated pool that
// is a blend mix adds each of its members that is also in the group; any other adds itself if it
// is in the group. With the group {A, B, C} and a calculated mix {B, C, D} the result grows by 2,
// less any warned member.
int CRecursionValidation::CountPcalcGroupMembers(const std::string& pool, const std::string& quality,
                                                 const CPoolGroup& group, const std::string& period) const
{
    int n = 0;
    for (const CPool& pc : m_pcalcPools)
        for (const CPoolQuality& e : pc.qualities)
        {
            // In the PCALC list `text` holds the source pool and `name` the quality, so this keeps
            // the entries calculated from the pool asked for.
            if (e.text != pool || e.name != quality)
                continue;
            if (const CPoolGroup* mix = FindGroup(m_blendMixes, pc.name))
            {
                for (const std::string& m : group.members)
                    if (std::find(mix->members.begin(), mix->members.end(), m) != mix->members.end() &&
                        !IsWarnedPoolInPeriod(m, period))
                        ++n;
            }
            else if (std::find(group.members.begin(), group.members.end(), pc.name) != group.members.end() &&
                     !IsWarnedPoolInPeriod(pc.name, period))
                ++n;
        }
    return n;
}

// Walks the R columns other than RBAL and RVBL, which are the error columns, and records the rows
// they distribute to. Several tests first discard coefficients that have no counterpart among the
// recursed uses; what remains is entered once or several times, depending on the groups and mixes
// involved. The three tables read at the start are optional, and without one its test simply never
// applies.
int CRecursionValidation::CollectErrorDistributions(const CMpsFile& matrix, BOOL groupsPresent, BOOL mixesPresent)
{
    CTableFilTable addlevs;
    const bool hasAddlevs =
        ReadTable("ADDLEVS", addlevs, FALSE) && addlevs.GetRowCount() > 0 && addlevs.GetColumnCount() > 0;
    std::vector<std::string> typedSpecs;
    std::vector<std::string> properties;
    CTableFilTable blnspec;
    if (ReadTable("BLNSPEC", blnspec, FALSE) && blnspec.GetRowCount() > 0 && blnspec.GetColumnCount() > 0)
    {
        // Only columns with a value in the TYPE row are kept; a missing row gives a negative index
        // and an empty list.
        const int type = blnspec.FindRow("TYPE");
        for (int c = 0; type >= 0 && c < blnspec.GetColumnCount(); ++c)
        {
            float v = 0;
            if (TableCell(blnspec, type, c, v))
                typedSpecs.push_back(blnspec.m_arrColumnNames[c].str());
        }
        if (!typedSpecs.empty())
        {
            // These are default names. An RFG row whose text equals one of them puts its own row
            // name in that place, so the test on rows below compares with the names the model
            // uses. The list stays empty without typed columns, which switches that test off.
            properties = {"VOC", "TOX", "NOX", "EXB", "CNX", "THC", "POT", "EXT"};
            CTableFilTable rfg;
            if (ReadTable("RFG", rfg, FALSE))
                for (int r = 0; r < rfg.GetRowCount(); ++r)
                {
                    const std::string text = r < rfg.m_arrRowTexts.GetSize() ? rfg.m_arrRowTexts[r].str() : "";
                    const auto it = std::find(properties.begin(), properties.end(), text);
                    if (it != properties.end())
                        *it = rfg.m_arrRowNames[r].str();
                }
        }
    }
    std::vector<CPoolGroup> propertyGroups;
    CTableFilTable nlprop;
    if (ReadTable("NLPROP", nlprop, FALSE) && nlprop.GetRowCount() > 0 && nlprop.GetColumnCount() > 0)
    {
        for (int r = 0; r < nlprop.GetRowCount(); ++r)
        {
            // Both names are cut to three characters because they are compared with qualities
            // taken from matrix names, which have that length.
            CPoolGroup g{nlprop.m_arrRowNames[r].str().substr(0, 3), {}};
            for (int c = 0; c < nlprop.GetColumnCount(); ++c)
            {
                float v = 0;
                if (TableCell(nlprop, r, c, v))
                    g.members.push_back(nlprop.m_arrColumnNames[c].str().substr(0, 3));
            }
            if (!g.members.empty())
                propertyGroups.push_back(std::move(g));
        }
        SortGroups(propertyGroups);
    }

    int added = 0;
    for (int j = 0; j < matrix.m_Cols.GetSize(); ++j)
    {
        const CMpsCol& col = *matrix.m_Cols[j];
        const std::string c = col.m_strName.str();
        if (!StartsWith(c, "R") || StartsWith(c, "RBAL") || StartsWith(c, "RVBL"))
            continue;
        // Resolved through PCALC just as in the other pass; otherwise equal items would carry
        // different pool names and never cancel.
        std::string p = NamePart(c, 5, 3);
        const std::string q = NamePart(c, 2, 3);
        if (!FindPoolQuality(p, q) || IsInteractionTag(q))
            continue;
        for (int k = 0; k < col.m_Values.GetSize(); ++k)
        {
            const std::string r = col.m_Values[k]->m_strName.str();
            const float v = static_cast<float>(col.m_Values[k]->m_dValue);
            const std::string d = NamePart(r, 5, 3);
            const std::string period = NamePart(r, 8, 1);
            const std::string rq = NamePart(r, 2, 3);
            if (IsPeriodLink(r, c))
                continue;
            const bool specRow = StartsWith(r, "X") || StartsWith(r, "N");
            // For a pool with a typed BLNSPEC column, the X and N rows of the listed properties
            // are left out.
            if (!properties.empty() && specRow &&
                std::find(typedSpecs.begin(), typedSpecs.end(), p) != typedSpecs.end() &&
                std::find(properties.begin(), properties.end(), rq) != properties.end())
                continue;
            // The same kind of row is left out when NLPROP has a value linking the row's property
            // to the column's quality.
            if (!propertyGroups.empty() && specRow)
                if (const CPoolGroup* g = FindGroup(propertyGroups, rq);
                    g != nullptr && std::find(g->members.begin(), g->members.end(), q) != g->members.end())
                    continue;
            // A column's coefficient in the row of its own name is the definition of the error,
            // not a distribution of it.
            if (r == c || IsWarnedPoolInPeriod(d, period))
                continue;
            // ADDLEVS links qualities, with the first as row and the second as column. An E row of
            // another quality is skipped when that cell is filled.
            if (hasAddlevs && StartsWith(r, "E") && q != rq && !addlevs.IsCellMissing(q.c_str(), rq.c_str()))
                continue;
            // Characters 2 to 7 hold quality and pool. If they agree, the row concerns the same
            // quality of the same pool, and it is skipped when that quality is an ADDLEVS column.
            if (hasAddlevs && NamePart(c, 2, 6) == NamePart(r, 2, 6) && addlevs.FindColumn(q.c_str()) >= 0)
                continue;
            // One error coefficient can answer for several recursed ones, one for each member of a
            // group or mix. MatchEntries cancels one against one, so the entry has to be repeated
            // as often as the other side has it.
            int n = 1;
            // In a weight balance the destination may be a mix; its members without a warning are
            // counted. The product groups are not consulted for such a row, even when the
            // destination is no mix.
            if (StartsWith(r, "WBAL") && mixesPresent)
            {
                if (const CPoolGroup* mix = FindGroup(m_blendMixes, d))
                    n = static_cast<int>(std::count_if(mix->members.begin(), mix->members.end(),
                                                       [&](const std::string& m)
                                                       { return !IsWarnedPoolInPeriod(m, period); }));
            }
            else if (groupsPresent)
            {
                if (const CPoolGroup* group = FindGroup(m_productGroups, d))
                {
                    // When the pool itself is a mix, only members found in both the group and the
                    // mix count, plus those fed through PCALC. Of a group of three with two in the
                    // mix and no PCALC entry, n is 2. It may also be 0, unlike in the branch
                    // below.
                    if (const CPoolGroup* mix = FindGroup(m_blendMixes, p))
                    {
                        n = 0;
                        for (const std::string& m : group->members)
                            if (std::find(mix->members.begin(), mix->members.end(), m) != mix->members.end() &&
                                !IsWarnedPoolInPeriod(m, period))
                                ++n;
                        n += CountPcalcGroupMembers(p, q, *group, period);
                    }
                    else
                    {
                        // An ordinary pool reaches the group's members through PCALC if at all;
                        // with no such member the coefficient still stands for itself and counts
                        // once.
                        n = CountPcalcGroupMembers(p, q, *group, period);
                        if (n == 0)
                            n = 1;
                    }
                }
            }
            CRecursionRow& row = RowNamed(m_errorRows, r);
            for (int i = 0; i < n; ++i)
                row.entries.push_back({p, d, q, c, v});
            added += n;
        }
    }
    if (m_errorRows.empty())
        return 0;
    SortRows(m_errorRows);
    return added;
}

// Compares the first seven characters, then looks for two neighbouring periods. With the periods 1
// and 2, row RSULPL12 and column RSULPL11 are linked, but not the other way round. Only the first
// letter of a period name counts, and fewer than two periods never give a link.
bool CRecursionValidation::IsPeriodLink(const std::string& row, const std::string& column) const
{
    if (row.size() != 8 || column.size() < 7 || row.compare(0, 7, column, 0, 7) != 0)
        return false;
    for (std::size_t l = 1; l < m_periodNames.size(); ++l)
        if (!m_periodNames[l].empty() && !m_periodNames[l - 1].empty() && row.back() == m_periodNames[l][0] &&
            column.back() == m_periodNames[l - 1][0])
            return true;
    return false;
}

// Cancels entries one for one within rows of the same name. Pool, destination and quality decide;
// column and value may differ, as the two sides come from different columns. Three equal uses
// against two error entries leave one use, and the error row disappears. Needs m_errorRows sorted.
void CRecursionValidation::MatchEntries()
{
    // Counting down lets rows and entries be erased without shifting those still to be visited.
    for (std::size_t i = m_recursedRows.size(); i-- > 0;)
    {
        CRecursionRow& recursed = m_recursedRows[i];
        const auto it = std::lower_bound(m_errorRows.begin(), m_errorRows.end(), recursed.name,
                                         [](const CRecursionRow& r, const std::string& n) { return r.name < n; });
        if (it == m_errorRows.end() || it->name != recursed.name)
            continue;
        for (std::size_t k = recursed.entries.size(); k-- > 0;)
        {
            auto match = std::find_if(it->entries.begin(), it->entries.end(),
                                      [&](const CRecursionInfo& e) { return e.SameItem(recursed.entries[k]); });
            if (match == it->entries.end())
                continue;
            it->entries.erase(match);
            recursed.entries.erase(recursed.entries.begin() + static_cast<std::ptrdiff_t>(k));
            if (it->entries.empty())
            {
                // Erasing the row makes `it` invalid, and with no error entries left nothing more
                // in this row can cancel, so the loop has to end here.
                m_errorRows.erase(it);
                break;
            }
        }
        if (recursed.entries.empty())
            m_recursedRows.erase(m_recursedRows.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Prints both sets after matching. The totals passed in are the counts from before it, as the rows
// now hold only the unmatched entries; a total of 0 therefore means nothing was collected, not
// that everything cancelled.
BOOL CRecursionValidation::WriteReport(int recursedTotal, int errorTotal) const
{
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(m_reportPath), false);
    if (!out)
        return FALSE;
    const std::string separator(80, '-');
    const char* const header = "  Pool  Dest  Qual      Column      Row        Value  \n"
                               "  ----  ----  ----      -------   -------     --------\n\n";
    // Written in front of the next line's text, so that the page break and the line that opens the
    // new page stay together.
    std::string pending; // a form feed that starts the next line
    auto line = [&](const std::string& text)
    {
        out << pending << text << "\n";
        pending.clear();
    };
    auto entries = [&](const std::vector<CRecursionRow>& rows)
    {
        // Ten lines stand above the first entry: seven from the date to the blank line and three
        // of column header. After a page break it is four, the form feed line and the header. With
        // 66 lines a page the first takes 56 entries and later ones 62.
        int counter = 10, written = 0;
        for (const CRecursionRow& row : rows)
            for (const CRecursionInfo& e : row.entries)
            {
                if (counter >= m_pageLength)
                {
                    line("\f");
                    out << header;
                    counter = 4;
                }
                char value[32];
                // This value prints as blanks of the same width. The comparison is exact and in
                // float, the type the entry stores.
                if (e.value == 1e30f)
                    std::snprintf(value, sizeof value, "%10s", "");
                else
                    std::snprintf(value, sizeof value, "%10.5f", static_cast<double>(e.value));
                line("   " + Pad(e.pool, 6) + Pad(e.destination, 6) + Pad(e.quality, 9) + Pad(e.column, 10) +
                     Pad(row.name, 10) + value);
                ++counter;
                ++written;
            }
        return written;
    };
    char stamp[128];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%c", &tm);
    line(std::string(stamp) + "    MPS File Name: " + m_matrixPath.str());
    line("");
    line(separator);
    line("Recursed Coefficients:");
    if (recursedTotal != 0)
        line("  Number of distinct ROWS not accounted for: " + std::to_string(m_recursedRows.size()));
    else
    {
        line("");
        line("\tThere are NO Recursed Coefficients used in this model !!!");
    }
    line(separator);
    line("");
    out << header;
    const int recursedLeft = entries(m_recursedRows);
    line("");
    if (recursedTotal != 0)
    {
        line("  Total Number of Recursed Coefficients: " + std::to_string(recursedTotal));
        line("  Number of entries not accounted for: " + std::to_string(recursedLeft));
        line("");
        line(separator);
        // The second section starts on a new page only if the first one listed entries.
        if (recursedLeft > 0)
            pending = "\f";
    }
    line(separator);
    line("Error Distributions:");
    if (errorTotal != 0)
        line("  Number of distinct ROWS not accounted for: " + std::to_string(m_errorRows.size()));
    else
    {
        line("");
        line("\tThere are NO Error Distributions used in this model !!!");
    }
    line(separator);
    out << header;
    const int errorLeft = entries(m_errorRows);
    line("");
    if (errorTotal != 0)
    {
        line("  Total Number of Error Distributions: " + std::to_string(errorTotal));
        line("  Number of entries not accounted for: " + std::to_string(errorLeft));
    }
    line("");
    line(separator);
    line("");
    return out.good() ? TRUE : FALSE;
}

// Runs the phases and turns their results into `message`. A stop request returns false and leaves
// `message` as it was, so the caller can tell it from a failure only by that.
bool RunRecursionValidation(CQuorModelFile* model, const CString& matrixPath, const CString& reportPath,
                            CString& message)
{
    CMpsFile matrix;
    CRecursionValidation validation(model, matrixPath, reportPath);
    if (const CQuorPeriodList* periods = AppSession().PeriodsIfMade())
        for (int i = 0; i < periods->m_periods.GetSize(); ++i)
            if (const CQuorPeriod* period = periods->m_periods[i])
                validation.m_periodNames.push_back(period->name.GetString());
    // Pages as long as the model's other text listings.
    if (model != nullptr && model->m_settings.m_TextLinesPerPage.GetValue() > 0)
        validation.m_pageLength = model->m_settings.m_TextLinesPerPage.GetValue();
    // Comes first because the later phases ask IsWarnedPool, which would otherwise know of no
    // warnings and let those pools into the counts.
    if (!validation.LoadMessageTags(TRUE))
    {
        message = "the warned pools of the last run cannot be read";
        return false;
    }
    CString error;
    if (!ReadMpsFile(matrixPath, matrix, error) || matrix.m_Rows.GetSize() == 0 || matrix.m_Cols.GetSize() == 0)
    {
        // A matrix that was read but is empty brings no error text, so a message is made up for
        // it.
        message = error.IsEmpty() ? "the matrix " + matrixPath + " has no rows or no columns" : error;
        return false;
    }
    validation.m_interaction = validation.LoadInteractionPools();
    // A matrix without pools, or without PGUESS, gets no report.
    if (!validation.ValidatePguess(matrix, CString()))
    {
        // The empty path passed above keeps the PGUESS findings out of any log. This message
        // covers both reasons for FALSE, no pools and no readable PGUESS.
        message = "There are no recursed pools for the input MPS file\n\n" + matrixPath;
        return false;
    }
    if (StopRequested())
        return false;
    validation.LoadPcalcPools();
    const BOOL groups = validation.LoadBlendGroups();
    const BOOL mixes = validation.LoadBlendMixGroups();
    if (StopRequested())
        return false;
    const int recursed = validation.CollectRecursedCoefficients(matrix);
    if (StopRequested())
        return false;
    const int errors = validation.CollectErrorDistributions(matrix, groups, mixes);
    if (StopRequested())
        return false;
    // With one side empty nothing can cancel, and the report lists the other side in full.
    if (recursed > 0 && errors > 0)
        validation.MatchEntries();
    if (!validation.WriteReport(recursed, errors))
    {
        message = "the report " + reportPath + " cannot be written";
        return false;
    }
    return true;
}
