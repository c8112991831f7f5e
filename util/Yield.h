// The record of one schedule yield: a key made of a unit code, ':' and a mode
// code, a period name, and an owning array of the yield's stream values.
// Yields are held in sorted owning arrays, ordered by key, then period name.
#pragma once

#include "platform/afx/String.h"
#include "util/OwningContainers.h"

// One stream's value of a yield; ordered and matched by stream name.
class CStreamValue
{
public:
    CStreamValue(const char* pszStreamName, double value) : m_streamName(pszStreamName), m_value(value) {}

    BOOL operator==(const CStreamValue& other) const { return m_streamName.Compare(other.m_streamName) == 0; }
    BOOL operator<(const CStreamValue& other) const { return m_streamName.Compare(other.m_streamName) < 0; }

    CString m_streamName;
    double m_value;
};

class CYield
{
public:
    // The first key (unit code ':' mode code) and the second key (period name).
    CYield(const char* pszKey, const char* pszPeriodName) : m_key(pszKey), m_periodName(pszPeriodName) {}

    // Both keys equal (case-sensitive).
    BOOL operator==(const CYield& other) const;
    // By the first key, then by the second key (case-sensitive character order).
    BOOL operator<(const CYield& other) const;

    // The first key before its last ':'; empty without one.
    CString GetKeyHead() const;
    // The first key after its last ':'; the whole key without one.
    CString GetKeyTail() const;

    CString m_key;
    CString m_periodName;
    CAutoDestructArray<CPtrArray, CStreamValue*> m_values;
};
