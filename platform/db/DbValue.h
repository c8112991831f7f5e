#pragma once

// One value travelling between the program and a database: null, boolean,
// 64-bit integer, double, text (Windows-1252 inside), date (an OLE date:
// days since 1899-12-30) or bytes. Values reach SQL only as bound parameters.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/afx/String.h"

class CDbValue
{
public:
    enum Kind
    {
        kindNull,
        kindBool,
        kindInt,
        kindDouble,
        kindText,
        kindDate,
        kindBinary
    };

    CDbValue() = default;
    CDbValue(const CDbValue&) = default;
    // A value moved into a new one: the text and bytes go only when it holds
    // some (moving an empty text still copies its inner buffer).
    CDbValue(CDbValue&& other) noexcept : m_kind(other.m_kind), m_int(other.m_int), m_double(other.m_double)
    {
        if (!other.m_text.IsEmpty())
            m_text = std::move(other.m_text);
        if (!other.m_bytes.empty())
            m_bytes = std::move(other.m_bytes);
    }
    // A value copied or moved onto another: the text and bytes go only when
    // one side holds some (most values a writer sets are numbers or nulls
    // over slots that hold none).
    CDbValue& operator=(const CDbValue& other)
    {
        m_kind = other.m_kind;
        m_int = other.m_int;
        m_double = other.m_double;
        if (!m_text.IsEmpty() || !other.m_text.IsEmpty())
            m_text = other.m_text;
        if (!m_bytes.empty() || !other.m_bytes.empty())
            m_bytes = other.m_bytes;
        return *this;
    }
    CDbValue& operator=(CDbValue&& other) noexcept
    {
        m_kind = other.m_kind;
        m_int = other.m_int;
        m_double = other.m_double;
        if (!m_text.IsEmpty() || !other.m_text.IsEmpty())
            m_text = std::move(other.m_text);
        if (!m_bytes.empty() || !other.m_bytes.empty())
            m_bytes = std::move(other.m_bytes);
        return *this;
    }
    CDbValue(bool b) : m_kind(kindBool), m_int(b ? 1 : 0) {}
    CDbValue(int n) : m_kind(kindInt), m_int(n) {}
    CDbValue(long n) : m_kind(kindInt), m_int(n) {}
    CDbValue(long long n) : m_kind(kindInt), m_int(n) {}
    CDbValue(double d) : m_kind(kindDouble), m_double(d) {}
    CDbValue(const CString& s) : m_kind(kindText), m_text(s) {}
    CDbValue(const char* s) : m_kind(kindText), m_text(s) {}

    static CDbValue Null() { return CDbValue(); }
    static CDbValue FromDate(double oleDate);
    static CDbValue FromBinary(std::vector<unsigned char> bytes);

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == kindNull; }
    // Makes the value a null again, its text and bytes let go only when it holds some.
    void Clear()
    {
        m_kind = kindNull;
        m_int = 0;
        m_double = 0.0;
        if (!m_text.IsEmpty())
            m_text.Empty();
        if (!m_bytes.empty())
            m_bytes.clear();
    }
    // The number a boolean or integer value holds, and a double's, without
    // the conversions of AsInt and AsDouble (other kinds give 0).
    long long IntOfNumber() const { return m_kind == kindInt || m_kind == kindBool ? m_int : 0; }
    double DoubleOfNumber() const { return m_kind == kindDouble ? m_double : 0.0; }

    // Conversions; a null gives false, 0, 0.0, an empty text, date 0, no bytes.
    bool AsBool() const;
    long long AsInt() const;
    double AsDouble() const;
    CString AsText() const; // numbers in "C" form, dates as "YYYY-MM-DD HH:MM:SS"
    // The text of a text value without a copy (empty for other kinds).
    const CString& TextRef() const { return m_text; }
    double AsDate() const; // texts in the ISO form are parsed; other texts give 0
    const std::vector<unsigned char>& AsBinary() const { return m_bytes; }

    bool operator==(const CDbValue& other) const;
    bool operator!=(const CDbValue& other) const { return !(*this == other); }

private:
    Kind m_kind = kindNull;
    long long m_int = 0;
    double m_double = 0.0;
    CString m_text;
    std::vector<unsigned char> m_bytes;
};

// "YYYY-MM-DD HH:MM:SS" of an OLE date (whole seconds, rounded).
CString FormatDbDateTime(double oleDate);
// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with "T") and
// "HH:MM[:SS]" (a time on 1899-12-30); false when the text is none of these
// or names no real date.
bool ParseDbDateTime(const CString& text, double& oleDate);
// Locale-independent shortest round-trip text of a double.
CString FormatDbDouble(double d);
