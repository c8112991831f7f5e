/*
 * Holds named settings as text, whole numbers, doubles or date-times, and converts each between
 * its value and its text. Texts go through two small readers near the top: the lenient parsers
 * take a number's prefix and fall back to 0, while the strict ones refuse anything left over.
 * Setters work out whether the value changed before they store it, because Store overwrites the
 * old value and moves the shared change count. SetValueText reports no failure, so a caller that
 * must refuse bad text calls IsValidValueText first.
 */
#include "model/settings/SettingItem.h"

#include "model/settings/SecretSettings.h"

#include "model/settings/SettingItemList.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Half a second in days: date-times closer than this count as equal.
constexpr double kHalfSecond = 5.787037037037037e-6;

// Takes the six blanks of the "C" locale without asking the process locale, so parsing is the same
// everywhere.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (*p && IsBlank(*p))
        ++p;
    return p;
}

bool OnlyBlanks(const char* p)
{
    return *SkipBlanks(p) == '\0';
}

// Reads an optional sign and digits; the end of what was read in *ppEnd.
// false when there are no digits.
bool ReadInteger(const char* p, long long& value, bool& overflow, const char** ppEnd)
{
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // A sign alone, as in "-", is no number.
    if (*p < '0' || *p > '9')
        return false;
    long long v = 0;
    overflow = false;
    while (*p >= '0' && *p <= '9')
    {
        // After an overflow the digits are still consumed but no longer added up: v cannot wrap,
        // and the end pointer still lands behind the whole number, which the strict parser needs.
        if (!overflow)
        {
            v = v * 10 + (*p - '0');
            // The limit is 2147483648, one above INT_MAX, so that "-2147483648" is read without
            // overflow. The positive "2147483648" passes here too, and the callers catch it with
            // their own range check.
            if (v > static_cast<long long>(INT_MAX) + 1)
                overflow = true;
        }
        ++p;
    }
    value = negative ? -v : v;
    *ppEnd = p;
    return true;
}

// Reads a number as strtod would (without hexadecimal forms).
bool ReadDouble(const char* p, double& value, const char** ppEnd)
{
    // from_chars takes a minus sign but no plus sign.
    if (*p == '+')
    {
        ++p;
        // Without this check "+-5" would be read as -5, since from_chars accepts the minus left
        // after the plus is skipped.
        if (*p == '+' || *p == '-')
            return false;
    }
    const char* end = p + std::strlen(p);
    // The general format also accepts "inf" and "nan" texts, so a parsed value need not be finite.
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return false;
    if (result.ec == std::errc::result_out_of_range)
    {
        // strtod gives infinity for an overflow and zero for an underflow;
        // from_chars leaves the value alone, so decide from the exponent.
        const char* e = p;
        while (e < result.ptr && *e != 'e' && *e != 'E')
            ++e;
        // "1e-400" has a minus after the e and becomes 0; "1e400" has none and becomes infinity.
        // The sign of the number is kept in both cases.
        bool tiny = e < result.ptr && e[1] == '-';
        bool minus = *p == '-';
        value = tiny ? (minus ? -0.0 : 0.0) : (minus ? -HUGE_VAL : HUGE_VAL);
    }
    *ppEnd = result.ptr;
    return true;
}
} // namespace

CString FormatSettingDouble(double dValue)
{
    char buf[65];
    // One byte is held back for the terminator, because to_chars writes none.
    auto result = std::to_chars(buf, buf + sizeof(buf) - 1, dValue, std::chars_format::general, 15);
    *result.ptr = '\0';
    return CString(buf);
}

namespace
{
// Whether "%.15g" gives a text that reads back as the value itself: a finite
// number whose shortest exact text has at most 15 significant digits (digits
// of a fixed form's trailing zeros are counted too, which only says no more
// often).
bool SurvivesSettingText(double dValue)
{
    // Infinities and NaNs are left to the text route, as their bits are not vouched for by a digit
    // count.
    if (!std::isfinite(dValue))
        return false;
    // Whole numbers of up to 15 digits, most settings' values, at once.
    if (std::fabs(dValue) < 1e15 && std::trunc(dValue) == dValue)
        return true;
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back exactly: 0.1 gives one
    // digit, while 0.1 + 0.2 gives 0.30000000000000004, 17 digits, which "%.15g" would cut to 0.3.
    const auto result = std::to_chars(buf, buf + sizeof(buf), dValue);
    if (result.ec != std::errc())
        return false;
    int digits = 0;
    bool leading = true;
    for (const char* p = buf; p < result.ptr && *p != 'e'; ++p)
    {
        if (*p < '0' || *p > '9')
            continue;
        // Zeros before the first other digit only place the decimal point: 0.00123 counts as 3
        // digits.
        if (leading && *p == '0')
            continue;
        leading = false;
        ++digits;
    }
    return digits <= 15;
}
} // namespace

CString FormatSettingInt(int nValue)
{
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof(buf) - 1, nValue);
    *result.ptr = '\0';
    return CString(buf);
}

int ParseSettingInt(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    long long v = 0;
    bool overflow = false;
    const char* end = nullptr;
    if (!ReadInteger(SkipBlanks(pszText), v, overflow, &end))
        return 0;
    // On overflow v keeps its sign, so "-99999999999" gives INT_MIN and "99999999999" gives
    // INT_MAX.
    if (overflow || v > INT_MAX)
        return v < 0 ? INT_MIN : INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

double ParseSettingDouble(const char* pszText)
{
    if (pszText == nullptr)
        return 0.0;
    double v = 0.0;
    const char* end = nullptr;
    if (!ReadDouble(SkipBlanks(pszText), v, &end))
        return 0.0;
    return v;
}

bool TryParseSettingInt(const char* pszText, int& nValue)
{
    if (pszText == nullptr)
        return false;
    long long v = 0;
    bool overflow = false;
    const char* end = nullptr;
    // Reading must stop at the end of the text or at trailing blanks: "12 " passes, "12abc" and an
    // empty text do not. On failure nValue keeps its old value.
    if (!ReadInteger(SkipBlanks(pszText), v, overflow, &end) || !OnlyBlanks(end))
        return false;
    if (overflow || v > INT_MAX || v < INT_MIN)
        return false;
    nValue = static_cast<int>(v);
    return true;
}

bool TryParseSettingDouble(const char* pszText, double& dValue)
{
    if (pszText == nullptr)
        return false;
    double v = 0.0;
    const char* end = nullptr;
    if (!ReadDouble(SkipBlanks(pszText), v, &end) || !OnlyBlanks(end))
        return false;
    dValue = v;
    return true;
}

// ---------------------------------------------------------------------------

CSettingItem::CSettingItem(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage)
    : m_strOwnName(std::move(name.m_own)), m_pName(name.m_shared != nullptr ? name.m_shared : &m_strOwnName),
      m_nPage(nPage), m_nGroup(nGroup)
{
    // Making an item counts as a change, so a reader comparing ValueChanges notices new items as
    // well as new values.
    NoteValueChange();
    // The derived part is not built yet at this point, so the item's value and its pure virtual
    // methods cannot be used until the whole constructor has finished.
    if (pOwner != nullptr)
        pOwner->AddTail(this);
}

BOOL CSettingItem::IsValidValueText(const char* pszText) const
{
    // A null text is judged as an empty one: fine for a text or a date, refused for a number.
    const char* text = pszText ? pszText : "";
    switch (GetValueType())
    {
    case SETTING_TYPE_INT:
    {
        int n = 0;
        return TryParseSettingInt(text, n) ? TRUE : FALSE;
    }
    case SETTING_TYPE_DOUBLE:
    {
        double d = 0.0;
        return TryParseSettingDouble(text, d) ? TRUE : FALSE;
    }
    case SETTING_TYPE_DATETIME:
    {
        // Empty stands for the zero date, matching what SetValueText stores for it.
        if (*text == '\0')
            return TRUE;
        COleDateTime probe;
        return probe.ParseDateTime(text, 0, 1033) ? TRUE : FALSE;
    }
    default: return TRUE;
    }
}

CString CSettingItem::FormatInvalidValueMessage(const char* pszText) const
{
    const char* kind = "a text";
    switch (GetValueType())
    {
    case SETTING_TYPE_INT: kind = "a whole number"; break;
    case SETTING_TYPE_DOUBLE: kind = "a number"; break;
    case SETTING_TYPE_DATETIME: kind = "a date and time"; break;
    default: break;
    }
    CString msg;
    // The refused text is masked for a secret setting, since this message may be shown or logged.
    msg.Format("The value \"%s\" of the setting \"%s\" is not %s.",
               MaskedSettingValue(GetName(), CString(pszText ? pszText : "")).GetString(), GetName().GetString(), kind);
    return msg;
}

// ---------------------------------------------------------------------------

CSettingStr::CSettingStr(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, const char* pszValue)
    : CSettingItem(pOwner, nGroup, std::move(name), nPage), m_value(pszValue)
{
}

BOOL CSettingStr::SetValue(const char* pszValue)
{
    // An equal text returns before Store; a null counts as empty in the comparison.
    if (m_value.Compare(pszValue ? pszValue : "") == 0)
        return FALSE;
    Store(m_value, CString(pszValue));
    return TRUE;
}

// ---------------------------------------------------------------------------

CSettingInt::CSettingInt(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, int nValue)
    : CSettingItem(pOwner, nGroup, std::move(name), nPage), m_value(nValue)
{
}

CString CSettingInt::GetValueText() const
{
    return FormatSettingInt(m_value);
}

void CSettingInt::SetValueText(const char* pszText)
{
    Store(m_value, ParseSettingInt(pszText));
}

BOOL CSettingInt::SetValue(int nValue)
{
    // Compared before Store, which overwrites the old value.
    BOOL changed = nValue != m_value ? TRUE : FALSE;
    Store(m_value, nValue);
    return changed;
}

// ---------------------------------------------------------------------------

CSettingDouble::CSettingDouble(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage, double dValue)
    : CSettingItem(pOwner, nGroup, std::move(name), nPage), m_value(dValue)
{
}

bool CSettingItem::AssignValueThroughText(const CSettingItem& source)
{
    const CString text = source.GetValueText();
    // The old text must be taken before SetValueText replaces it. Texts are compared, not values,
    // so two doubles that differ only beyond 15 digits count as unchanged.
    const bool changed = GetValueText().Compare(text) != 0;
    SetValueText(text);
    return changed;
}

bool CSettingInt::AssignValueThroughText(const CSettingItem& source)
{
    // An integer's text is its one decimal form, read back as it stands.
    const auto* same = SameClass<CSettingInt>(source);
    // An item of another class, such as a text holding "12", has to be parsed.
    if (same == nullptr)
        return CSettingItem::AssignValueThroughText(source);
    const bool changed = m_value != same->m_value;
    Store(m_value, same->m_value);
    return changed;
}

bool CSettingDouble::AssignValueThroughText(const CSettingItem& source)
{
    // Two numbers that both read back from their texts have the same text
    // exactly when they are the same number, bit for bit (0 and -0 differ in
    // both), and the source's text gives the source's number.
    const auto* same = SameClass<CSettingDouble>(source);
    // A source such as 0.30000000000000004 must arrive as 0.3, the number its text gives, so its
    // bits cannot be copied.
    if (same == nullptr || !SurvivesSettingText(same->m_value))
        return CSettingItem::AssignValueThroughText(source);
    const bool changed = std::memcmp(&m_value, &same->m_value, sizeof m_value) != 0;
    // Different bits may still share a text: with 0.30000000000000004 here and 0.3 in the source,
    // both read "0.3". The text route then stores 0.3 but returns false.
    if (changed && !SurvivesSettingText(m_value))
        return CSettingItem::AssignValueThroughText(source);
    Store(m_value, same->m_value);
    return changed;
}

CString CSettingDouble::GetValueText() const
{
    // Digits beyond the fifteenth are lost here; CopyValueFrom keeps them.
    return FormatSettingDouble(m_value);
}

void CSettingDouble::SetValueText(const char* pszText)
{
    Store(m_value, ParseSettingDouble(pszText));
}

BOOL CSettingDouble::SetValue(double dValue)
{
    // A NaN compares unequal to everything, itself included.
    BOOL changed = !(dValue == m_value) ? TRUE : FALSE;
    // Stored even when reported as unchanged: -0 over 0 returns FALSE, yet the sign is kept and
    // the change count moves, because Store compares bits.
    Store(m_value, dValue);
    return changed;
}

// ---------------------------------------------------------------------------

CSettingDateTime::CSettingDateTime(CSettingItemList* pOwner, int nGroup, CSettingName name, int nPage,
                                   const COleDateTime& value)
    : CSettingItem(pOwner, nGroup, std::move(name), nPage), m_value(value)
{
}

CString CSettingDateTime::GetValueText() const
{
    if (m_value.GetStatus() == COleDateTime::valid && std::fabs(m_value.m_dt) < kHalfSecond)
        return CString();
    // A null date gives the same empty text as the zero date, so after a trip through text it
    // comes back as the valid zero date.
    if (m_value.GetStatus() == COleDateTime::null)
        return CString();
    return m_value.Format(0, 1033);
}

void CSettingDateTime::SetValueText(const char* pszText)
{
    // Starting from the current value means that a text that fails to parse changes only the
    // status; the old day number stays underneath.
    COleDateTime next = m_value;
    if (pszText == nullptr || *pszText == '\0')
    {
        next.m_dt = 0.0;
        next.SetStatus(COleDateTime::valid);
    }
    else if (COleDateTime parsed; parsed.ParseDateTime(pszText, 0, 1033))
    {
        next = parsed;
        next.SetStatus(COleDateTime::valid);
    }
    else
    {
        next.SetStatus(COleDateTime::invalid);
    }
    Store(m_value, next);
}

BOOL CSettingDateTime::SetValue(const COleDateTime& value)
{
    // Two null dates count as equal, two invalid ones as different. The bounds are strict, so
    // valid dates a full half second apart are a change, and so is a NaN day number.
    BOOL changed = FALSE;
    if (value.GetStatus() != m_value.GetStatus())
        changed = TRUE;
    else if (value.GetStatus() == COleDateTime::valid)
        changed = !(value.m_dt > m_value.m_dt - kHalfSecond && value.m_dt < m_value.m_dt + kHalfSecond) ? TRUE : FALSE;
    else if (value.GetStatus() != COleDateTime::null)
        changed = TRUE;
    // A shift of less than half a second is still stored and counted by ValueChanges, though the
    // method returns FALSE.
    Store(m_value, value);
    return changed;
}
