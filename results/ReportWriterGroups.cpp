#include "results/ReportWriterGroups.h"

#include "formats/TableFilTable.h"
#include "results/ResultsContext.h"

#include <algorithm>

BOOL CRwGroup::HasMember(const CString& member) const
{
    return std::find(members.begin(), members.end(), member) != members.end() ? TRUE : FALSE;
}

BOOL ReadRwGroups(CResultsContext& e, const CString& strTable, CRwGroups& groups)
{
    CTableFilTable table;
    if (!e.RunFolder().ReadFilTable(strTable, e.m_pMainModel, table, FALSE))
        return TRUE;
    const int columns = table.GetColumnCount();
    const bool hasTexts = table.m_arrRowTexts.GetSize() > 0;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString name = table.m_arrRowNames[r];
        name.TrimRight();
        if (name.IsEmpty())
            continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const CRwGroup& g) { return g.name == name; });
        if (it == groups.end())
        {
            groups.push_back({name, CString(), {}});
            it = groups.end() - 1;
        }
        if (hasTexts && r < table.m_arrRowTexts.GetSize())
            it->description = table.m_arrRowTexts[r];
        for (int c = 0; c < columns; ++c)
        {
            if (table.IsMissing(r * columns + c))
                continue;
            const CString& member = table.m_arrColumnNames[c];
            if (member != "ROWNAMES" && !it->HasMember(member))
                it->members.push_back(member);
        }
    }
    return TRUE;
}

const CRwGroup* FindGroupOf(const CRwGroups& groups, const CString& member)
{
    for (const CRwGroup& g : groups)
        if (g.HasMember(member))
            return &g;
    return nullptr;
}
