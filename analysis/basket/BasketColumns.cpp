/*
 * Builds the matrix column names of chosen feedstocks and groups, and turns the quoted name list
 * of the settings into names and back. Callers pass IsGroupName's answer on as `group`, which
 * picks between the group and purchase prefixes. Encoding and decoding mirror each other, so a
 * stored selection comes back in the same order.
 */
#include "analysis/basket/BasketColumns.h"

CString FeedstockColumnName(const CString& name, bool group, const BasketModelKind& kind, const CString& period)
{
    const bool longName = name.GetLength() > 3;
    if (group)
    {
        // The dot holds the fourth place of a three-character name: CRD in period 2 gives
        // ASUPCRD.2, CRDA gives ASUPCRDA2.
        if (kind.global)
            return "ASUP" + name + (longName ? CString() : CString(".")) + (kind.periodic ? period : CString());
        return "ABUY" + name + (kind.periodic ? period : CString());
    }
    // The plant's letter stays last, behind the period: CRDA in period 2 gives PURCCRD2A.
    if (kind.global && kind.periodic && longName)
        return "PURC" + name.Left(name.GetLength() - 1) + period + name.Right(1);
    return "PURC" + name + (kind.periodic ? period : CString());
}

CString PreviousPeriodColumnName(const CString& name, bool group, const BasketModelKind& kind, const CString& code)
{
    const bool longName = name.GetLength() > 3;
    if (group)
        return kind.global ? "ASUP" + name + (longName ? CString() : CString(".")) + code : "ABUY" + name + code;
    if (kind.global && longName)
        return "PURC" + name.Left(name.GetLength() - 1) + code + name.Right(1);
    return "PURC" + name + code;
}

bool IsGroupName(const CString& name, const std::vector<CString>& groupTags)
{
    const CString tag = name.Left(3);
    for (const CString& g : groupTags)
        if (g == tag)
            return true;
    return false;
}

CString FeedstockDisplayName(const CString& column, const BasketModelKind& kind)
{
    // PURCCRD2A gives CRD2A here, so the short name still carries period and plant.
    const int length = kind.global && kind.periodic ? 5 : kind.global || kind.periodic ? 4 : 3;
    CString name = column.Mid(4, length);
    name.TrimRight();
    return name;
}

std::vector<CString> DecodeQuotedNames(const CString& setting)
{
    CString text = setting;
    text.Replace("@@@", "\"");
    std::vector<CString> names;
    int at = 0;
    while (true)
    {
        const int open = text.Find('"', at);
        if (open < 0)
            break;
        const int close = text.Find('"', open + 1);
        // An opening quote without a partner ends the list, and the text after it is dropped.
        if (close < 0)
            break;
        const CString name = text.Mid(open + 1, close - open - 1);
        if (!name.IsEmpty())
            names.push_back(name);
        at = close + 1;
    }
    return names;
}

CString EncodeQuotedNames(const std::vector<CString>& names)
{
    CString text;
    for (const CString& n : names)
        text += "\"" + n + "\" ";
    text.Replace("\"", "@@@");
    return text;
}
