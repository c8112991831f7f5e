// The matrix columns of the feedstocks a basket reduction chooses: a
// purchase "PURC" + tag, or a group's "ABUY" (single plant) or "ASUP"
// (multi-plant) column, with the period and the plant's letter where the
// model type has them; and the quoted name lists of the settings.
#pragma once

#include "platform/afx/String.h"

#include <vector>

struct BasketModelKind
{
    bool global = false;   // a multi-plant model (types 2 and 3)
    bool periodic = false; // types 1 and 3
};

// The column of the chosen name in the analysed period (`period`).
CString FeedstockColumnName(const CString& name, bool group, const BasketModelKind& kind, const CString& period);
// The column of the name in an earlier period `code` (periodic models only).
CString PreviousPeriodColumnName(const CString& name, bool group, const BasketModelKind& kind, const CString& code);
// Whether the name's first three characters are one of the group tags.
bool IsGroupName(const CString& name, const std::vector<CString>& groupTags);
// The short name of a feedstock column: the characters after the
// four-character prefix, 5 of them in a periodic multi-plant model, 4 in a
// periodic or multi-plant one, else 3.
CString FeedstockDisplayName(const CString& column, const BasketModelKind& kind);

// The names of a quoted list setting ("@@@" for each double quote): the
// texts between successive pairs of double quotes.
std::vector<CString> DecodeQuotedNames(const CString& setting);
// Each name wrapped in double quotes and followed by a blank, every double
// quote then written as "@@@".
CString EncodeQuotedNames(const std::vector<CString>& names);
