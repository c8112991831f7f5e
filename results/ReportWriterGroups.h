// The report writer's groupings of a model: RWGRPBLN (blend groups), RWGRPSTR
// (stream groups) and RWGRPUNT (unit groups), input tables keyed by ROWNAMES
// whose rows are groups: the row's TEXT is the group's description and every
// column with a value in the row (0 included; only a missing 1e30 cell is
// not) names a member. The group code is the first three characters of the
// group name.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CResultsContext;

struct CRwGroup
{
    CString name;                 // the row name, trailing blanks removed
    CString description;          // the TEXT of the group's last row
    std::vector<CString> members; // in the order first met, each once (case-sensitive)

    BOOL HasMember(const CString& member) const;
    CString Code() const { return name.Left(3); }
};

using CRwGroups = std::vector<CRwGroup>;

// Appends the groups of the table (RWGRPBLN, RWGRPSTR or RWGRPUNT) read from
// the table cache of the export's main model, in the order their names first
// occur (a repeated name adds its members to the group; names are
// case-sensitive, blank ones skipped). A table that is not in the cache adds
// nothing. Always TRUE.
BOOL ReadRwGroups(CResultsContext& e, const CString& strTable, CRwGroups& groups);
inline BOOL ReadRwBlendGroups(CResultsContext& e, CRwGroups& groups)
{
    return ReadRwGroups(e, "RWGRPBLN", groups);
}
inline BOOL ReadRwStreamGroups(CResultsContext& e, CRwGroups& groups)
{
    return ReadRwGroups(e, "RWGRPSTR", groups);
}
inline BOOL ReadRwUnitGroups(CResultsContext& e, CRwGroups& groups)
{
    return ReadRwGroups(e, "RWGRPUNT", groups);
}

// The first group (in order) that lists the member; null when none.
const CRwGroup* FindGroupOf(const CRwGroups& groups, const CString& member);
