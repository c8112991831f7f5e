// Setting items: one named model setting each, with its value type and its
// value as text. The constructor appends the item to its owner list, so the
// order of a list is the order in which its items were built.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <typeinfo>

class CSettingItemList;

// A setting's name as an item is built with it: a text the item keeps of its
// own, or (Shared) one that outlives the item and that the item refers to,
// as the names a settings record's items are built with, made once.
class CSettingName
{
public:
    CSettingName(const char* pszName) : m_own(pszName) {}
    CSettingName(const CString& name) : m_own(name) {}
    static CSettingName Shared(const CString& name)
    {
        CSettingName shared;
        shared.m_shared = &name;
        return shared;
    }

private:
    CSettingName() = default;
    friend class CSettingItem;
    CString m_own;
    const CString* m_shared = nullptr;
};

// Value type codes; other Parts compare the numbers.
enum SettingValueType
{
    SETTING_TYPE_STRING = 0,
    SETTING_TYPE_INT = 3,
    SETTING_TYPE_DOUBLE = 4,
    SETTING_TYPE_DATETIME = 5,
};

class CSettingItem : public CObject
{
public:
    ~CSettingItem() override = default;

    virtual int GetValueType() const = 0;
    virtual CString GetValueText() const = 0;
    // Sets the value from text with the lenient rules of each class (numbers
    // read as atoi/atof do: unparsable text gives 0). Readers of stored files
    // check the text first with IsValidValueText.
    virtual void SetValueText(const char* pszText) = 0;
    // Takes the value of an item of the same class as it is (no text round
    // trip); an item of another class is left unchanged.
    virtual void CopyValueFrom(const CSettingItem& source) = 0;
    // Whether the item holds what CopyValueFrom(source) would give it: an
    // item of the same class with the same value, bit for bit (a NaN holds
    // the same NaN, 0 and -0 differ, texts by their bytes).
    virtual bool HoldsValueOf(const CSettingItem& source) const = 0;
    // Gives the item what SetValueText(source.GetValueText()) gives it;
    // TRUE when the item's value text differed from the source's. Numbers of
    // the same class skip the texts where they make no difference.
    virtual bool AssignValueThroughText(const CSettingItem& source);

    const CString& GetName() const { return *m_pName; }
    int GetPage() const { return m_nPage; }
    int GetGroup() const { return m_nGroup; }

    // TRUE when the text is a value of this setting's type: an integer in the
    // 32-bit range, a number, a date or time (empty is the zero date), any
    // text for a text setting. Blanks around a number are allowed.
    BOOL IsValidValueText(const char* pszText) const;
    // The message for a text that IsValidValueText refuses, naming the setting.
    CString FormatInvalidValueMessage(const char* pszText) const;

    CSettingItem(const CSettingItem&) = delete;
    CSettingItem& operator=(const CSettingItem&) = delete;

    // A count that moves whenever any item of any list is made or takes
    // another value (a number's bits, a text's bytes, a date's status or
    // bits), outside a CUncountedCopy: two equal counts mean that no setting
    // of the process has changed in between.
    static std::uint64_t ValueChanges() { return s_valueChanges.load(std::memory_order_relaxed); }

    // While one lives, the items its thread makes and the values they take
    // leave the count as it is: for a copy of a record kept aside, which no
    // reader of the count looks at and nothing changes once it is made. The
    // records the count vouches for are never made under one.
    class CUncountedCopy
    {
    public:
        CUncountedCopy() { ++t_nUncounted; }
        ~CUncountedCopy() { --t_nUncounted; }
        CUncountedCopy(const CUncountedCopy&) = delete;
        CUncountedCopy& operator=(const CUncountedCopy&) = delete;
    };

protected:
    // The item as one of class T (a class without subclasses), or null: its
    // type compared once, for the hundreds of items a record's copy and its
    // comparisons pair.
    template <class T>
    static const T* SameClass(const CSettingItem& item)
    {
        return typeid(item) == typeid(T) ? static_cast<const T*>(&item) : nullptr;
    }

    // Appends the item to pOwner (when not null).
    CSettingItem(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage);

    static void NoteValueChange()
    {
        if (t_nUncounted == 0)
            s_valueChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // The value stored; the change noted when its bytes differ.
    template <class T>
    static void Store(T& value, const T& next)
    {
        if (std::memcmp(&value, &next, sizeof value) != 0)
            NoteValueChange();
        value = next;
    }
    static void Store(CString& value, const CString& next)
    {
        if (value.GetLength() != next.GetLength() ||
            std::memcmp(value.GetString(), next.GetString(), static_cast<std::size_t>(value.GetLength())) != 0)
            NoteValueChange();
        value = next;
    }
    static void Store(COleDateTime& value, const COleDateTime& next)
    {
        if (value.GetStatus() != next.GetStatus() || std::memcmp(&value.m_dt, &next.m_dt, sizeof value.m_dt) != 0)
            NoteValueChange();
        value = next;
    }

private:
    static inline std::atomic<std::uint64_t> s_valueChanges{0};
    // The CUncountedCopy scopes open on this thread.
    static inline thread_local int t_nUncounted = 0;
    CString m_strOwnName;   // the name, unless the item refers to a shared one
    const CString* m_pName; // the name: m_strOwnName or the shared one
    int m_nPage;
    int m_nGroup;
};

class CSettingStr final : public CSettingItem
{
public:
    CSettingStr(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, const char* pszValue);

    int GetValueType() const override { return SETTING_TYPE_STRING; }
    CString GetValueText() const override { return m_value; }
    void SetValueText(const char* pszText) override { Store(m_value, CString(pszText)); }
    void CopyValueFrom(const CSettingItem& source) override
    {
        if (const auto* same = SameClass<CSettingStr>(source))
            Store(m_value, same->m_value);
    }
    bool HoldsValueOf(const CSettingItem& source) const override
    {
        const auto* same = SameClass<CSettingStr>(source);
        return same && m_value.GetLength() == same->m_value.GetLength() &&
               std::memcmp(m_value.GetString(), same->m_value.GetString(),
                           static_cast<std::size_t>(m_value.GetLength())) == 0;
    }

    // TRUE (and assigns) only when the text differs, case-sensitively.
    BOOL SetValue(const char* pszValue);
    const CString& GetValue() const { return m_value; }
    operator const CString&() const { return m_value; }

private:
    CString m_value;
};

class CSettingInt final : public CSettingItem
{
public:
    CSettingInt(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, int nValue);

    int GetValueType() const override { return SETTING_TYPE_INT; }
    CString GetValueText() const override;
    void SetValueText(const char* pszText) override;
    void CopyValueFrom(const CSettingItem& source) override
    {
        if (const auto* same = SameClass<CSettingInt>(source))
            Store(m_value, same->m_value);
    }
    bool HoldsValueOf(const CSettingItem& source) const override
    {
        const auto* same = SameClass<CSettingInt>(source);
        return same && m_value == same->m_value;
    }

    bool AssignValueThroughText(const CSettingItem& source) override;

    // Stores the value; TRUE when it differs from the old one.
    BOOL SetValue(int nValue);
    int GetValue() const { return m_value; }
    operator int() const { return m_value; }

private:
    int m_value;
};

class CSettingDouble final : public CSettingItem
{
public:
    CSettingDouble(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, double dValue);

    int GetValueType() const override { return SETTING_TYPE_DOUBLE; }
    // "%.15g", locale-independent.
    CString GetValueText() const override;
    void SetValueText(const char* pszText) override;
    void CopyValueFrom(const CSettingItem& source) override
    {
        if (const auto* same = SameClass<CSettingDouble>(source))
            Store(m_value, same->m_value);
    }
    bool HoldsValueOf(const CSettingItem& source) const override
    {
        const auto* same = SameClass<CSettingDouble>(source);
        return same && std::memcmp(&m_value, &same->m_value, sizeof m_value) == 0;
    }

    bool AssignValueThroughText(const CSettingItem& source) override;

    // Stores the value; TRUE unless the two are exactly equal (a NaN on either
    // side always counts as a change).
    BOOL SetValue(double dValue);
    double GetValue() const { return m_value; }
    operator double() const { return m_value; }

private:
    double m_value;
};

class CSettingDateTime final : public CSettingItem
{
public:
    CSettingDateTime(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, const COleDateTime& value);

    int GetValueType() const override { return SETTING_TYPE_DATETIME; }
    // Empty for the zero date (valid and within half a second of day 0) and
    // for a null value; otherwise the US-English date and time text.
    CString GetValueText() const override;
    // Empty text sets the zero date; other text is parsed, a failure leaves
    // the value invalid.
    void SetValueText(const char* pszText) override;
    void CopyValueFrom(const CSettingItem& source) override
    {
        if (const auto* same = SameClass<CSettingDateTime>(source))
            Store(m_value, same->m_value);
    }
    bool HoldsValueOf(const CSettingItem& source) const override
    {
        const auto* same = SameClass<CSettingDateTime>(source);
        return same && m_value.GetStatus() == same->m_value.GetStatus() &&
               std::memcmp(&m_value.m_dt, &same->m_value.m_dt, sizeof m_value.m_dt) == 0;
    }

    // Stores the value; TRUE when the statuses differ, when both are invalid,
    // or when both are valid and half a second or more apart.
    BOOL SetValue(const COleDateTime& value);
    const COleDateTime& GetValue() const { return m_value; }
    operator const COleDateTime&() const { return m_value; }

private:
    COleDateTime m_value;
};

// Locale-independent number texts and parsers shared by the settings code.
// FormatSettingDouble gives printf's "%.15g".
CString FormatSettingDouble(double dValue);
CString FormatSettingInt(int nValue);
// atoi and atof of the "C" locale: leading blanks, a sign, the longest number
// prefix; 0 when there is none. Integers beyond the 32-bit range saturate.
int ParseSettingInt(const char* pszText);
double ParseSettingDouble(const char* pszText);
// Strict forms: the whole text (blanks around allowed) must be the number.
bool TryParseSettingInt(const char* pszText, int& nValue);
bool TryParseSettingDouble(const char* pszText, double& dValue);
