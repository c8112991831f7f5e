// What the run log's "ShortTag to ExtendedTag" command shows: every pair of
// short and extended tag from the tag dictionaries, sorted, and the short tag
// the selected line names.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CTxtViewState;

struct TagPair
{
    CString shortTag;
    CString extendedTag;
    bool operator==(const TagPair&) const = default;
};

// The pairs of all dictionaries sorted by short tag, then extended tag (byte
// order, case-sensitive). chosen: the first entry, in dictionary order, whose
// short tag equals one of the line's blank-separated words; empty when none.
std::vector<TagPair> CollectTagPairs(const std::vector<std::vector<TagPair>>& dictionaries, const CString& line,
                                     CString& chosen);

// The row the Show Tags dialog highlights: the first pair whose short tag,
// trimmed at both ends, equals the trimmed tag (case-sensitive); -1 when none
// does or the tag is empty.
int FindTagPairRow(const std::vector<TagPair>& pairs, const CString& tag);

// The first selected line whose display text, trimmed, is not empty; empty
// without a selection.
CString GetFirstSelectedLineText(const CTxtViewState& view);
