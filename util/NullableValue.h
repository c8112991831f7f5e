// Nullable values of the records that the data assistants and the model
// wizard edit: a flag word that says whether there is a value and whether it
// changed since the record was read, followed by the value.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

class CNullableValue
{
public:
    enum
    {
        FlagNoValue = 0x10,
        // The value was read from a worksheet cell that holds a formula (or
        // was generated rather than typed); on date-time values the mark bit.
        FlagFormula = 0x20,
        FlagMark = FlagFormula,
        FlagChanged = 0x100,
        FlagChanged2 = 0x200, // set together with FlagChanged
        FlagChangedAny = 0x300,
    };

    CNullableValue() : m_nFlags(FlagNoValue) {}

    int GetFlags() const { return m_nFlags; }
    void SetFlags(int nFlags) { m_nFlags = nFlags; }
    bool IsNull() const { return (m_nFlags & FlagNoValue) != 0; }
    bool IsChanged() const { return (m_nFlags & FlagChangedAny) != 0; }
    bool IsFromFormula() const { return (m_nFlags & FlagFormula) != 0; }
    void SetFromFormula(BOOL bFormula)
    {
        if (bFormula)
            m_nFlags |= FlagFormula;
        else
            m_nFlags &= ~FlagFormula;
    }
    // After the record has been saved.
    void ClearChanged() { m_nFlags &= ~FlagChangedAny; }

protected:
    void MarkChanged() { m_nFlags = (m_nFlags | FlagChangedAny) & ~FlagNoValue; }
    void MarkAssigned() { m_nFlags &= ~FlagNoValue; }

    std::int32_t m_nFlags;
};

class CNullableInt : public CNullableValue
{
public:
    CNullableInt() = default;
    // Stores the value and marks it changed when it differs or there was none.
    void SetValue(std::int32_t nValue);
    // Stores a value read from a record: a value, not changed.
    void Assign(std::int32_t nValue)
    {
        m_nValue = nValue;
        MarkAssigned();
    }
    std::int32_t GetValue() const { return m_nValue; }

private:
    std::int32_t m_nValue = 0;
};

class CNullableDouble : public CNullableValue
{
public:
    CNullableDouble() = default;
    // "Differs" is exact floating inequality.
    void SetValue(double dValue);
    void Assign(double dValue)
    {
        m_dValue = dValue;
        MarkAssigned();
    }
    double GetValue() const { return m_dValue; }

private:
    double m_dValue = 0.0;
};

class CNullableText : public CNullableValue
{
public:
    CNullableText() = default;
    // Nothing happens when the text equals the stored one (case-sensitive).
    // Otherwise the text is stored and marked changed; an empty text is a
    // change to "no value".
    void SetText(const char* pszText);
    void Assign(const char* pszText);
    const CString& GetText() const { return m_strText; }

private:
    CString m_strText;
};

class CNullableDateTime : public CNullableValue
{
public:
    CNullableDateTime() = default;
    // Unchanged when both values are null, or both valid and less than half
    // a second apart, and the member has a value.
    void SetValue(const COleDateTime& dt);
    // Compares the calendar day only; the whole value is stored on a change.
    void SetDate(const COleDateTime& dt);
    // Compares hour, minute and second only.
    void SetTime(const COleDateTime& dt);
    // Stores a value read from a record: a value, not changed.
    void Assign(const COleDateTime& dt);
    // As Assign, then sets the mark bit when bMark is TRUE, else clears it.
    void AssignMarked(const COleDateTime& dt, BOOL bMark);
    const COleDateTime& GetValue() const { return m_value; }

private:
    void Store(const COleDateTime& dt);

    COleDateTime m_value;
};
