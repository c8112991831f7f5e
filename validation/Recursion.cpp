/*
 * Loads the pool and quality tables of a model into name-sorted lists and answers lookups on them.
 * ValidatePguess fills m_pools from the matrix rows, and it has to run before LoadPcalcPools,
 * which keeps just the rows whose source pool is found there. The other loaders fill separate
 * lists for message tags, interactions, additives and weight specs. Loaders append without
 * clearing, so each list expects a single load. Most pool lookups are binary searches, so a list
 * must be sorted after its last insertion and before its first query.
 */
#include "validation/Recursion.h"

#include "appcore/AppSession.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "platform/os/Path.h"
#include "model/AppRunServices.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "results/RunFolderReader.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

// Takes a 1-based position: for "RSULABC", (2, 3) gives "SUL" and (5, 3) gives "ABC". A name too
// short to reach `first` gives an empty string instead of the exception substr would throw.
std::string NamePart(const std::string& name, std::size_t first, std::size_t count)
{
    return first - 1 < name.size() ? name.substr(first - 1, count) : std::string();
}

// Cells lie row by row, so with 4 columns row 2, column 1 is index 9. Negative indexes are refused
// first, which lets callers pass the results of FindRow and FindColumn straight in. GetValue's
// result is inverted: nonzero from it means that there is no value to use.
BOOL TableCell(const CTableFilTable& table, int row, int column, float& value)
{
    if (row < 0 || column < 0)
        return FALSE;
    const int index = row * table.GetColumnCount() + column;
    return !table.GetValue(index, value);
}

// Needs `qualities` sorted by name. Of several entries with one name it returns the first. The
// pointer refers into the vector and is lost when the vector grows or is sorted again.
const CPoolQuality* CPool::Find(const std::string& quality) const
{
    const auto it = std::lower_bound(qualities.begin(), qualities.end(), quality,
                                     [](const CPoolQuality& q, const std::string& n) { return q.name < n; });
    return it != qualities.end() && it->name == quality ? &*it : nullptr;
}

// The sort is stable, so entries with equal names keep their load order and Find returns the one
// loaded first.
void CPool::SortQualities()
{
    std::stable_sort(qualities.begin(), qualities.end(),
                     [](const CPoolQuality& a, const CPoolQuality& b) { return a.name < b.name; });
}

// With a null model m_readTable stays empty, and ReadTable then answers FALSE for each table
// instead of failing.
CRecursion::CRecursion(CQuorModelFile* model) : m_model(model)
{
    if (model == nullptr)
        return;
    m_readTable = MakeTableCacheReader(model);
}

BOOL CRecursion::ReadTable(const char* name, CTableFilTable& table, BOOL report) const
{
    table.Reset(name);
    return m_readTable ? m_readTable(name, table, report) : FALSE;
}

// The list must have been through SortPools; an unsorted one can miss a pool that is there. The
// returned pointer lasts until the list is next changed.
const CPool* CRecursion::FindSorted(const std::vector<CPool>& list, const std::string& name)
{
    const auto it = std::lower_bound(list.begin(), list.end(), name,
                                     [](const CPool& p, const std::string& n) { return p.name < n; });
    return it != list.end() && it->name == name ? &*it : nullptr;
}

void CRecursion::SortPools(std::vector<CPool>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const CPool& a, const CPool& b) { return a.name < b.name; });
}

// Collects the pools from the RBAL and RVBL rows, then the qualities of each pool from its other R
// rows. TRUE means that PGUESS was read and at least one pool was found; the problems noted in the
// log do not change the result. An empty log path just turns the notes off.
BOOL CRecursion::ValidatePguess(const CMpsFile& matrix, const CString& logPath)
{
    FILE* log = logPath.IsEmpty() ? nullptr : OpenFileNoFollow(PathToUtf8(logPath).c_str(), true);
    bool logged = false;
    auto note = [&](const char* format, const std::string& quality, const std::string& pool)
    {
        if (log == nullptr)
            return;
        std::fprintf(log, format, quality.c_str(), pool.c_str());
        logged = true;
    };
    BOOL result = FALSE;
    CTableFilTable pguess;
    if (ReadTable("PGUESS", pguess, TRUE))
    {
        std::string last;
        for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
        {
            const std::string name = matrix.m_Rows[i]->m_strName.str();
            // Both prefixes have four characters, so the pool name starts at the fifth: "RBALABC"
            // gives "ABC". Just the pool added last is remembered, so the RBAL and RVBL rows of a
            // pool must follow each other to give one entry.
            if ((name.rfind("RBAL", 0) == 0 || name.rfind("RVBL", 0) == 0) && NamePart(name, 5, 3) != last)
            {
                last = NamePart(name, 5, 3);
                m_pools.push_back({last, {}});
            }
        }
        if (!m_pools.empty())
        {
            // Sorting here serves the later FindSorted calls on m_pools. The loop below changes
            // the pools in place and leaves their order alone.
            SortPools(m_pools);
            // The R rows of each pool, in matrix order.
            std::unordered_map<std::string, std::vector<int>> poolRows;
            // Grouping the rows once by pool saves a scan of the whole matrix for each pool.
            for (int i = 0; i < matrix.m_Rows.GetSize(); ++i)
            {
                const std::string& name = matrix.m_Rows[i]->m_strName.str();
                if (!name.empty() && name[0] == 'R')
                    poolRows[NamePart(name, 5, 3)].push_back(i);
            }
            for (CPool& pool : m_pools)
            {
                std::string lastQuality;
                for (int i : poolRows[pool.name])
                {
                    const CString& rowName = matrix.m_Rows[i]->m_strName;
                    const std::string name = rowName.str();
                    const std::string quality = NamePart(name, 2, 3);
                    // The three balance names are not qualities. `lastQuality` is set only when a
                    // quality is accepted, so a rejected row does not hide a following row of the
                    // same quality.
                    if (quality == lastQuality || quality == "BAL" || quality == "VBL" || quality == "WBL")
                        continue;
                    // A recursed quality has a column with the same name as its row: row RSULABC
                    // needs column RSULABC. The binary search relies on the columns being in name
                    // order.
                    const CMpsCol* column = matrix.m_Cols.BinarySearch(CMpsCol(rowName));
                    if (column == nullptr)
                    {
                        note(" -> No recursion structure present for Quality %s of Pool %s\n", quality, pool.name);
                        continue;
                    }
                    // A column without an entry in its own row does not count as recursion, and is
                    // passed over without a note.
                    if (column->FindValue(rowName) == nullptr)
                        continue;
                    pool.qualities.push_back({quality, "", 0});
                    lastQuality = quality;
                    float v = 0;
                    // A missing first guess is only noted; the quality is already in the pool and
                    // stays there. An unknown row or column name ends up here too, through the
                    // negative index test in TableCell.
                    if (!TableCell(pguess, pguess.FindRow(pool.name.c_str()), pguess.FindColumn(quality.c_str()), v))
                        note(" -> Recursion for Quality %s of Pool %s not present in PGUESS\n", quality, pool.name);
                }
                pool.SortQualities();
            }
            result = TRUE;
        }
    }
    if (log != nullptr)
    {
        if (logged)
            std::fputs("\n", log);
        std::fclose(log);
    }
    return result;
}

// Maps a pool to the source pools that supply its qualities. A row name carries both: "ABCXYZ" is
// pool ABC with source XYZ. For each accepted cell the entry holds the column as quality, the
// source as text and the cell as value.
void CRecursion::LoadPcalcPools()
{
    m_pcalcPresent = FALSE;
    CTableFilTable pcalc;
    if (!ReadTable("PCALC", pcalc, TRUE) || pcalc.GetRowCount() == 0 || pcalc.GetColumnCount() == 0)
        return;
    for (int r = 0; r < pcalc.GetRowCount(); ++r)
    {
        const std::string row = pcalc.m_arrRowNames[r].str();
        const std::string source = row.size() >= 3 ? row.substr(row.size() - 3) : row;
        const std::string name = row.substr(0, 3);
        const CPool* sourcePool = FindSorted(m_pools, source);
        if (sourcePool == nullptr)
            continue;
        // A linear search, since m_pcalcPools is sorted only after the last row. Several rows can
        // feed the same pool.
        auto it =
            std::find_if(m_pcalcPools.begin(), m_pcalcPools.end(), [&](const CPool& p) { return p.name == name; });
        for (int c = 0; c < pcalc.GetColumnCount(); ++c)
        {
            float v = 0;
            const std::string column = pcalc.m_arrColumnNames[c].str();
            if (!TableCell(pcalc, r, c, v) || sourcePool->Find(column) == nullptr)
                continue;
            // The pool is created at its first accepted cell, so a row that yields nothing leaves
            // no empty pool behind. push_back may move the vector, hence the iterator is taken
            // anew.
            if (it == m_pcalcPools.end())
            {
                m_pcalcPools.push_back({name, {}});
                it = m_pcalcPools.end() - 1;
            }
            it->qualities.push_back({column, source, v});
        }
        if (it != m_pcalcPools.end())
            it->SortQualities();
    }
    if (!m_pcalcPools.empty())
    {
        m_pcalcPresent = TRUE;
        SortPools(m_pcalcPools);
    }
}

// `pool` is both input and output. When it has the quality itself it stays unchanged; otherwise it
// is replaced by the source named in PCALC, for example ABC becomes XYZ. Just one such step is
// followed, and the source must have the quality in m_pools.
BOOL CRecursion::FindPoolQuality(std::string& pool, const std::string& quality) const
{
    if (const CPool* p = FindSorted(m_pools, pool); p != nullptr && p->Find(quality) != nullptr)
        return TRUE;
    if (!m_pcalcPresent)
        return FALSE;
    const CPool* pc = FindSorted(m_pcalcPools, pool);
    const CPoolQuality* entry = pc != nullptr ? pc->Find(quality) : nullptr;
    if (entry == nullptr)
        return FALSE;
    pool = entry->text;
    const CPool* source = FindSorted(m_pools, pool);
    return source != nullptr && source->Find(quality) != nullptr;
}

namespace
{

// The texts of column `value` of the table's rows whose column `key` holds
// `wanted`. A database or a table that is not there answers no row; FALSE
// only when a table that is there cannot be read.
BOOL ReadTaggedRows(IResultsDatabase& db, const CString& database, const char* table, const char* key,
                    const char* wanted, const char* value, std::vector<std::string>& out)
{
    std::vector<CString> tables;
    if (!db.ListTables(database, tables))
        return TRUE;
    if (std::none_of(tables.begin(), tables.end(), [&](const CString& t) { return t.CompareNoCase(table) == 0; }))
        return TRUE;
    CResultsQuery query;
    query.table = table;
    query.columns = {key, value};
    CResultsTable rows;
    if (!db.ReadTable(database, query, rows))
        return FALSE;
    // A cell that holds no string reads as empty text, so it does not match a non-empty key.
    const auto text = [](const CResultsValue& v)
    {
        const CString* t = std::get_if<CString>(&v);
        return t ? std::string(t->GetString()) : std::string();
    };
    for (const std::vector<CResultsValue>& row : rows.m_rows)
        if (row.size() >= 2 && text(row[0]) == wanted)
        {
            std::string tag = text(row[1]);
            // Removes trailing blanks, as the tag lengths are tested later. For an all-blank tag
            // the search gives npos, npos + 1 wraps to 0 and the whole text is erased.
            tag.erase(tag.find_last_not_of(' ') + 1);
            out.push_back(tag);
        }
    return TRUE;
}

} // namespace

// Having no database service, path or file is a normal state: the result is TRUE with nothing
// added. The second table is read only if the first did not fail.
BOOL ReadLastRunPoolTags(std::vector<std::string>& messageTags, std::vector<std::string>& pairTags)
{
    IResultsDatabase& db = Services::Get().resultsDb();
    if (!db.IsAvailable())
        return TRUE;
    const CString database = AppSession().ResultsDatabasePath(CString());
    if (database.IsEmpty() || !IsFilePath(database))
        return TRUE;
    return ReadTaggedRows(db, database, "QRERRMSG", "MSGID", "W030", "MSGTAG", messageTags) &&
           ReadTaggedRows(db, database, "QRMULPAT", "RUNID", "*", "TAG", pairTags);
}

// m_tagSource, when set, replaces the results database. m_periodCount must be set before the call,
// since it decides how message tags are stored: one period takes them all as they come, several
// periods drop duplicates and pass only three-character tags on to m_poolTags.
BOOL CRecursion::LoadMessageTags(BOOL)
{
    // Without a results database there is no warned pool and no pair tag.
    std::vector<std::string> messages, pairs;
    if (!(m_tagSource ? m_tagSource(messages, pairs) : ReadLastRunPoolTags(messages, pairs)))
        return FALSE;
    for (const std::string& t : messages)
    {
        if (m_periodCount <= 1)
        {
            m_tags.push_back(t);
            m_poolTags.push_back(t);
        }
        else if (std::find(m_tags.begin(), m_tags.end(), t) == m_tags.end())
        {
            m_tags.push_back(t);
            if (t.size() == 3)
                m_poolTags.push_back(t);
        }
    }
    // The pair tags must come last, because HasPoolPairTag reads m_tags from the end and stops at
    // the first tag that is not six characters long.
    m_tags.insert(m_tags.end(), pairs.begin(), pairs.end());
    return TRUE;
}

// A tag of another length ends the search, so the order of m_poolTags matters here.
BOOL CRecursion::IsWarnedPool(const std::string& name) const
{
    for (const std::string& t : m_poolTags)
    {
        if (t.size() != 3)
            return FALSE;
        if (t == name)
            return TRUE;
    }
    return FALSE;
}

// A pair tag is the pool followed by the destination: "ABCXYZ" matches pool ABC and destination
// XYZ.
BOOL CRecursion::HasPoolPairTag(const std::string& pool, const std::string& destination) const
{
    for (auto it = m_tags.rbegin(); it != m_tags.rend(); ++it)
    {
        if (it->size() != 6)
            return FALSE;
        if (it->substr(0, 3) == pool && it->substr(3) == destination)
            return TRUE;
    }
    return FALSE;
}

// Merges two tables into one list, and one readable table is enough for TRUE. It does not set
// m_interaction, without which the lookups below answer FALSE.
BOOL CRecursion::LoadInteractionPools()
{
    BOOL result = FALSE;
    // The returned reference is valid only until the next new pool, since push_back may move the
    // vector. Callers therefore use it at once or fetch it again for each column.
    auto poolNamed = [&](const std::string& name) -> CPool&
    {
        auto it = std::find_if(m_interactionPools.begin(), m_interactionPools.end(),
                               [&](const CPool& p) { return p.name == name; });
        if (it != m_interactionPools.end())
            return *it;
        m_interactionPools.push_back({name, {}});
        return m_interactionPools.back();
    };
    CTableFilTable interact;
    if (ReadTable("INTERACT", interact, TRUE))
    {
        for (int r = 0; r < interact.GetRowCount(); ++r)
        {
            const std::string row = interact.m_arrRowNames[r].str();
            char number[16];
            // The text is the 1-based row number padded to three digits, so the first row gives
            // "001".
            std::snprintf(number, sizeof number, "%03d", r + 1);
            poolNamed(row.substr(0, 3))
                .qualities.push_back({row.size() >= 3 ? row.substr(row.size() - 3) : row, number, 0});
        }
        result = TRUE;
    }
    CTableFilTable pbonus;
    if (ReadTable("PBONUS", pbonus, TRUE))
    {
        for (int c = 0; c < pbonus.GetColumnCount(); ++c)
        {
            CPool& pool = poolNamed(pbonus.m_arrColumnNames[c].str().substr(0, 3));
            for (int r = 0; r < pbonus.GetRowCount(); ++r)
            {
                float v = 0;
                const std::string row = pbonus.m_arrRowNames[r].str();
                // Zero bonuses are left out. Row "SULABC" gives quality SUL with text ABC.
                if (TableCell(pbonus, r, c, v) && v != 0)
                    pool.qualities.push_back({row.substr(0, 3), NamePart(row, 4, 3), v});
            }
        }
        result = TRUE;
    }
    if (result)
    {
        // Done after both tables, as poolNamed appends in any order. With equal quality names the
        // stable sort keeps INTERACT entries, whose value is 0, ahead of PBONUS ones.
        SortPools(m_interactionPools);
        for (CPool& p : m_interactionPools)
            p.SortQualities();
    }
    return result;
}

BOOL CRecursion::IsInteractionTag(const std::string& text) const
{
    if (!m_interaction)
        return FALSE;
    for (const CPool& p : m_interactionPools)
        for (const CPoolQuality& q : p.qualities)
            if (q.text == text)
                return TRUE;
    return FALSE;
}

// Answers with the first entry of that quality name; FindInteractionEntry picks among several by
// their text. On FALSE the outputs keep their old contents.
BOOL CRecursion::FindInteractionQuality(const std::string& pool, const std::string& quality, std::string& text,
                                        float& value) const
{
    if (!m_interaction)
        return FALSE;
    const CPool* p = FindSorted(m_interactionPools, pool);
    const CPoolQuality* q = p != nullptr ? p->Find(quality) : nullptr;
    if (q == nullptr)
        return FALSE;
    text = q->text;
    value = static_cast<float>(q->value);
    return TRUE;
}

// Walks all entries of the pool, since one quality name can occur with several texts.
BOOL CRecursion::FindInteractionEntry(const std::string& pool, const std::string& quality, const std::string& text,
                                      float& value) const
{
    if (!m_interaction)
        return FALSE;
    const CPool* p = FindSorted(m_interactionPools, pool);
    if (p == nullptr)
        return FALSE;
    for (const CPoolQuality& q : p->qualities)
        if (q.name == quality && q.text == text)
        {
            value = static_cast<float>(q.value);
            return TRUE;
        }
    return FALSE;
}

// Each column except SUS is a pool, and a cell of exactly 1 makes the row's quality part of it,
// with the value from the SUS column. With 1 under ABC and 250 under SUS, row SUL gives ABC the
// entry SUL, 250. A row without a SUS value is left out.
BOOL CRecursion::LoadAdditivePools()
{
    CTableFilTable additive;
    if (!ReadTable("ADDITIVE", additive, TRUE))
        return FALSE;
    const int sus = additive.FindColumn("SUS");
    if (sus < 0)
        return FALSE;
    BOOL result = FALSE;
    std::vector<CPool> made;
    for (int c = 0; c < additive.GetColumnCount(); ++c)
    {
        if (c == sus)
            continue;
        CPool pool{additive.m_arrColumnNames[c].str(), {}};
        for (int r = 0; r < additive.GetRowCount(); ++r)
        {
            const std::string row = additive.m_arrRowNames[r].str();
            float cell = 0, value = 0;
            if (row == "VCONVERT" || row == "DILUTION")
                continue;
            if (TableCell(additive, r, c, cell) && cell == 1.0f && TableCell(additive, r, sus, value))
            {
                pool.qualities.push_back({row.substr(0, 3), "", value});
                result = TRUE;
            }
        }
        // Pools without a quality are kept by name only, even when the function then answers
        // FALSE.
        if (pool.qualities.empty())
            m_emptyAdditivePools.push_back(pool.name);
        else
            m_additivePools.push_back(std::move(pool));
    }
    // Only the pools are sorted. Their qualities stay in table row order, which
    // GetPoolLastQualityName depends on.
    if (result)
        SortPools(m_additivePools);
    return result;
}

BOOL CRecursion::GetPoolLastQualityName(const std::string& pool, std::string& quality) const
{
    if (!m_additive)
        return FALSE;
    const CPool* p = FindSorted(m_additivePools, pool);
    if (p == nullptr || p->qualities.empty())
        return FALSE;
    quality = p->qualities.back().name;
    return TRUE;
}

// A linear search, because these qualities are not sorted and CPool::Find would miss some.
BOOL CRecursion::IsAdditiveQuality(const std::string& pool, const std::string& quality) const
{
    if (!m_additive)
        return FALSE;
    const CPool* p = FindSorted(m_additivePools, pool);
    if (p == nullptr)
        return FALSE;
    return std::any_of(p->qualities.begin(), p->qualities.end(),
                       [&](const CPoolQuality& q) { return q.name == quality; });
}

// Returns the number of qualities loaded. A missing or empty WSPECS gives the two defaults SUL and
// BTU, so the result is at least 2 in that case.
int CRecursion::LoadWeightSpecQualities()
{
    CTableFilTable wspecs;
    const BOOL read = ReadTable("WSPECS", wspecs, TRUE);
    int count = read ? wspecs.GetRowCount() : 0;
    if (count == 0)
    {
        m_weightSpecQualities.push_back({"SUL", "", 0});
        m_weightSpecQualities.push_back({"BTU", "", 0});
        count = 2;
    }
    else
    {
        const int factor = wspecs.FindColumn("FACTOR");
        for (int r = 0; r < count; ++r)
        {
            CPoolQuality q{wspecs.m_arrRowNames[r].str(), "", 0};
            float v = 0;
            // Without a FACTOR column, a row text or a cell value, the quality is still listed,
            // with empty text and value 0.
            if (factor >= 0 && wspecs.m_arrRowTexts.GetSize() > r && TableCell(wspecs, r, factor, v))
            {
                q.value = v;
                q.text = wspecs.m_arrRowTexts[r].str().substr(0, 3);
            }
            m_weightSpecQualities.push_back(q);
        }
    }
    std::stable_sort(m_weightSpecQualities.begin(), m_weightSpecQualities.end(),
                     [](const CPoolQuality& a, const CPoolQuality& b) { return a.name < b.name; });
    return count;
}

// Clears both outputs first, so on FALSE they are empty and 0. TRUE with value 0 is also possible,
// as for the default qualities.
BOOL CRecursion::FindWeightSpecQuality(const std::string& quality, std::string& text, double& value) const
{
    text.clear();
    value = 0;
    const auto it = std::lower_bound(m_weightSpecQualities.begin(), m_weightSpecQualities.end(), quality,
                                     [](const CPoolQuality& q, const std::string& n) { return q.name < n; });
    if (it == m_weightSpecQualities.end() || it->name != quality)
        return FALSE;
    text = it->text;
    value = it->value;
    return TRUE;
}
