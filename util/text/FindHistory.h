// The search text history and options of the text views, kept in the
// application profile's section "Find": "String Count", "String0".. (most
// recent first; entry 0 is the current search text), "Match Case",
// "Wrap Beep" and "Whole Word". Entries holding a double quote or a blank are
// stored between double quotes, which are dropped again on reading.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CAppProfile;

constexpr int FIND_HISTORY_MAX = 10;

class CFindHistory
{
public:
    explicit CFindHistory(CAppProfile& profile) : m_profile(profile) {}

    int GetFindStringCount() const;
    CString GetFindString(int n) const;
    BOOL GetFindMatchCase() const;
    BOOL GetFindWrapBeep() const;
    BOOL GetFindWholeWord() const;

    void SaveFindString(int n, const CString& text);
    void SaveMatchCase(BOOL flag);
    void SaveWrapBeep(BOOL flag);
    void SaveWholeWord(BOOL flag);

    // The entries stored, most recent first.
    std::vector<CString> LoadList() const;
    // The list a find dialog opens with: the stored entries, with a
    // non-empty initial text moved (or added) to the top.
    std::vector<CString> InitialList(const CString& initialText) const;
    // What the find dialog saves: the typed text becomes entry 0 (an entry
    // equal to it but for letter case is replaced), the first ten entries of
    // the list are written and counted, and the options are stored.
    void SaveFindSettings(const CString& typed, std::vector<CString> list, BOOL matchCase, BOOL wrapBeep,
                          BOOL wholeWord = FALSE);

    // Removes the text from the list where it occurs (ignoring case) and puts it first.
    static void MoveToTop(std::vector<CString>& list, const CString& text);

private:
    CAppProfile& m_profile;
};
