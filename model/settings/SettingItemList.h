// The ordered list of a settings record's items, and the writer interface
// that WriteAll feeds. The list holds pointers only: items are members of the
// object that owns the list and live and die with it.
#pragma once

#include "platform/afx/PtrList.h"
#include "platform/afx/String.h"
#include "platform/afx/TypedPtrList.h"

#include <mutex>
#include <string_view>
#include <vector>

class CSettingItem;

class ISettingWriter
{
public:
    virtual ~ISettingWriter() = default;
    virtual void WriteSettings(CSettingItem* pItem) = 0;
};

class CSettingItemList : public CTypedPtrList<CPtrList, CSettingItem*>
{
public:
    CSettingItemList() : CTypedPtrList<CPtrList, CSettingItem*>(10) {}
    // A list whose first `items` nodes are made in one allocation (a
    // record's items, whose number is fixed).
    explicit CSettingItemList(int items) : CTypedPtrList<CPtrList, CSettingItem*>(10) { ReserveNodes(items); }
    CSettingItemList(const CSettingItemList&) = delete;
    CSettingItemList& operator=(const CSettingItemList&) = delete;

    // First item whose name equals pszName exactly (case-sensitive); null when none.
    CSettingItem* FindByName(const char* pszName) const;

    // Searches from the cursor to the end, then from the head up to where it
    // started. A hit leaves the cursor on the element after it (null after the
    // last); a miss returns null and sets the cursor to null. A null cursor
    // starts at the head.
    CSettingItem* FindFrom(const char* pszName, POSITION& rPos) const;

    // Finds the item (FindFrom) and sets its value from the text; FALSE when
    // there is no such item.
    BOOL SetValueTextByName(const CString& strName, const CString& strValue, POSITION& rPos);

    // "NAME value": the name is the text before the first blank, the value all
    // after that blank, untrimmed. A line without a blank matches nothing.
    BOOL ParseNameValueLine(const CString& strLine, POSITION& rPos);

    // Copies values from a list built by the same constructor, pairing items
    // by position and going through their value texts. nGroup -1 selects every
    // item, else those of that group. TRUE when any value text differed; the
    // lowest page of a changed item goes to *pnLowestPage when given.
    // A source shorter than this list throws CInvalidArgException.
    BOOL AssignFrom(const CSettingItemList* pSource, int nGroup = -1, int* pnLowestPage = nullptr);
    // Copies every value from a list built by the same constructor as it
    // stands (CopyValueFrom, no text in between), pairing items by position;
    // an item that already holds its source's value is left alone. For a
    // source whose values came in through their texts this gives what
    // AssignFrom gives, without formatting and parsing each value again.
    // A source shorter than this list throws CInvalidArgException.
    void TakeValuesFrom(const CSettingItemList& source);

    // Passes every item, in list order, to the writer.
    void WriteAll(ISettingWriter& writer) const;

private:
    // The first item of each name (the bytes before its first NUL), in an
    // open-addressed table of twice the list's length or more: a model's
    // list has several hundred items, and the run looks many of them up by
    // name. A list walks for its look-ups until they have visited eight
    // times its length (many copies of a record are asked for a name or two,
    // many look-ups find a name near the head); the table is made then, and
    // again once the list's length has changed. Items never change their names.
    static constexpr INT_PTR kWalkedBeforeIndex = 8;
    mutable std::mutex m_indexMutex;
    mutable std::vector<CSettingItem*> m_index;
    mutable INT_PTR m_indexedCount = -1;
    mutable INT_PTR m_walked = 0;
};
