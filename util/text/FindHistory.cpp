/*
 * Translates between a find dialog's values and the entries of one profile section. No history is
 * cached: each getter reads the profile anew and each setter writes to it at once. Loading reads
 * as many strings as the stored count says; saving reorders the dialog's list, writes the strings
 * and then the count that bounds them.
 */
#include "util/text/FindHistory.h"

#include "platform/os/AppProfile.h"

#include <algorithm>

namespace
{
const char kSection[] = "Find";

CString EntryName(int n)
{
    CString name;
    name.Format("String%d", n);
    return name;
}

CString Quote(const CString& text)
{
    // Inner quotes are not escaped. Text that itself starts with a quote is wrapped as well, so
    // Unquote takes off just the added pair: "a" with its quotes is stored as ""a"" and comes back
    // as "a".
    if (text.Find('"') >= 0 || text.Find(' ') >= 0)
        return "\"" + text + "\"";
    return text;
}

CString Unquote(const CString& text)
{
    if (text.GetLength() > 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
        return text.Mid(1, text.GetLength() - 2);
    return text;
}
} // namespace

int CFindHistory::GetFindStringCount() const
{
    return static_cast<int>(m_profile.GetProfileInt(kSection, "String Count", 0));
}

CString CFindHistory::GetFindString(int n) const
{
    return Unquote(m_profile.GetProfileString(kSection, EntryName(n), ""));
}

BOOL CFindHistory::GetFindMatchCase() const
{
    return m_profile.GetProfileInt(kSection, "Match Case", 0) != 0;
}

BOOL CFindHistory::GetFindWrapBeep() const
{
    return m_profile.GetProfileInt(kSection, "Wrap Beep", 0) != 0;
}

BOOL CFindHistory::GetFindWholeWord() const
{
    return m_profile.GetProfileInt(kSection, "Whole Word", 0) != 0;
}

void CFindHistory::SaveFindString(int n, const CString& text)
{
    m_profile.WriteProfileString(kSection, EntryName(n), Quote(text));
}

void CFindHistory::SaveMatchCase(BOOL flag)
{
    m_profile.WriteProfileInt(kSection, "Match Case", flag ? 1 : 0);
}

void CFindHistory::SaveWrapBeep(BOOL flag)
{
    m_profile.WriteProfileInt(kSection, "Wrap Beep", flag ? 1 : 0);
}

void CFindHistory::SaveWholeWord(BOOL flag)
{
    m_profile.WriteProfileInt(kSection, "Whole Word", flag ? 1 : 0);
}

std::vector<CString> CFindHistory::LoadList() const
{
    std::vector<CString> list;
    const int count = GetFindStringCount();
    for (int i = 0; i < count; ++i)
        list.push_back(GetFindString(i));
    return list;
}

std::vector<CString> CFindHistory::InitialList(const CString& initialText) const
{
    std::vector<CString> list = LoadList();
    if (!initialText.IsEmpty())
        MoveToTop(list, initialText);
    return list;
}

void CFindHistory::MoveToTop(std::vector<CString>& list, const CString& text)
{
    // The text must not refer to an element of this list, because the erase would change it before
    // the insert reads it.
    std::erase_if(list, [&](const CString& entry) { return entry.CompareNoCase(text) == 0; });
    list.insert(list.begin(), text);
}

void CFindHistory::SaveFindSettings(const CString& typed, std::vector<CString> list, BOOL matchCase, BOOL wrapBeep,
                                    BOOL wholeWord)
{
    SaveFindString(0, typed);
    MoveToTop(list, typed);
    // A new text on a full list makes eleven entries, so the oldest is not written. Strings left
    // in the profile at or above the count are ignored by LoadList.
    const int count = std::min(static_cast<int>(list.size()), FIND_HISTORY_MAX);
    for (int i = 0; i < count; ++i)
        SaveFindString(i, list[static_cast<size_t>(i)]);
    m_profile.WriteProfileInt(kSection, "String Count", count);
    SaveMatchCase(matchCase);
    SaveWrapBeep(wrapBeep);
    SaveWholeWord(wholeWord);
}
