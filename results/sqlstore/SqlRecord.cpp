/*
 * Holds each field's value both as text and as 64 raw bits; RawOf packs a number, and the matching
 * RawDouble, RawLong or RawShort must be used to unpack it.
 */
#include "results/sqlstore/SqlRecord.h"

#include <cstring>

void SqlRecord::Reset()
{
    m_fieldNames.clear();
    m_typeNames.clear();
    m_valueTexts.clear();
    m_rawValues.clear();
    m_nCount = 0;
    m_strTableName.Empty();
    m_bStarted = 0;
}

void SqlRecord::AddField(const CString& strName, const char* pszType, const CString& strText, std::uint64_t raw)
{
    m_rawValues.push_back(raw);
    m_fieldNames.push_back(strName);
    m_typeNames.push_back(pszType);
    m_valueTexts.push_back(strText);
    ++m_nCount;
}

std::uint64_t SqlRecord::RawOf(double d)
{
    std::uint64_t r = 0;
    std::memcpy(&r, &d, sizeof d);
    return r;
}

std::uint64_t SqlRecord::RawOf(int n)
{
    // The unsigned step prevents sign extension: -1 is held as 0x00000000FFFFFFFF, which RawLong
    // turns back into -1.
    return static_cast<std::uint32_t>(n);
}

std::uint64_t SqlRecord::RawOf(short n)
{
    return static_cast<std::uint16_t>(n);
}

double SqlRecord::RawDouble(int i) const
{
    double d = 0;
    std::memcpy(&d, &m_rawValues[i], sizeof d);
    return d;
}

int SqlRecord::RawLong(int i) const
{
    return static_cast<int>(static_cast<std::uint32_t>(m_rawValues[i] & 0xFFFFFFFFu));
}

short SqlRecord::RawShort(int i) const
{
    return static_cast<short>(static_cast<std::uint16_t>(m_rawValues[i] & 0xFFFFu));
}
