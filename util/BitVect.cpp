/*
 * Stores bits in a byte vector, bit i in byte i / 8 with the lowest bit first, and builds range,
 * append, remove and search operations on SetBit(), ClearBit() and TestBit(). Those three check
 * the position, so one outside the vector is ignored or reads as 0. Unused bits of the last byte
 * may hold anything and must not be relied on.
 */
#include "util/BitVect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

// The cursor is not copied, so a copy starts searching at 0; Assign() likewise leaves the target's
// own cursor alone.
BitVect::BitVect(const BitVect& other)
    : BitOptions(), m_nBits(other.m_nBits), m_nBytes(other.m_nBytes), m_bytes(other.m_bytes)
{
}

BitVect::BitVect(int nBits, int nFill)
{
    Resize(std::max(nBits, 0));
    Fill(nFill);
}

BitVect::BitVect(const char* pszHex)
{
    const size_t len = pszHex ? std::strlen(pszHex) : 0;
    Resize(static_cast<int>(len * 4));
    for (size_t k = 0; k < len; ++k)
    {
        const char c = pszHex[k];
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0)
            continue;
        const int base = static_cast<int>(k) * 4;
        // The digit "A" is 10, binary 1010, so j = 0 and j = 2 match and bits base and base + 2
        // are set.
        for (int j = 0; j < 4; ++j)
            if (v & (8 >> j))
                SetBit(base + j);
    }
}

void BitVect::Resize(int nBits)
{
    m_nBits = nBits;
    m_nBytes = (nBits + 7) / 8;
    // Only added bytes are zeroed. Growing from 3 to 6 bits keeps the same byte, whose bits 3 to 5
    // may be left from FillSet or a removal.
    m_bytes.resize(static_cast<size_t>(m_nBytes), 0);
}

void BitVect::Fill(int nMode)
{
    switch (nMode)
    {
    case FillClear: std::fill(m_bytes.begin(), m_bytes.end(), BYTE(0)); break;
    case FillSet: std::fill(m_bytes.begin(), m_bytes.end(), BYTE(0xFF)); break;
    case FillRandom:
        for (BYTE& b : m_bytes)
            b = static_cast<BYTE>(std::rand() >> 7);
        break;
    default: break;
    }
}

void BitVect::Assign(const BitVect& other)
{
    if (this == &other)
        return;
    m_nBits = other.m_nBits;
    m_nBytes = other.m_nBytes;
    m_bytes = other.m_bytes;
}

void BitVect::Append(const BitVect& other)
{
    const BitVect copy(other); // other may be *this
    const int old = m_nBits;
    Resize(old + copy.m_nBits);
    for (int i = 0; i < copy.m_nBits; ++i)
    {
        if (copy.TestBit(i))
            SetBit(old + i);
        else
            ClearBit(old + i); // the old padding bits may have been set
    }
}

void BitVect::RemoveBits(int nStart, int n)
{
    if (nStart < 0 || nStart >= m_nBits || n <= 0)
        return;
    n = std::min(n, m_nBits - nStart);
    // Moving upwards reads each bit before it is overwritten. With 10 bits, nStart 8 and n 5, n is
    // cut to 2 and 8 bits remain.
    for (int i = nStart; i + n < m_nBits; ++i)
    {
        if (TestBit(i + n))
            SetBit(i);
        else
            ClearBit(i);
    }
    Resize(m_nBits - n);
}

void BitVect::SetRange(int nFirst, int nLast)
{
    for (int i = std::max(nFirst, 0); i <= nLast && i < m_nBits; ++i)
        SetBit(i);
}

void BitVect::ClearRange(int nFirst, int nLast)
{
    for (int i = std::max(nFirst, 0); i <= nLast && i < m_nBits; ++i)
        ClearBit(i);
}

int BitVect::GetBits(int nStart, int n) const
{
    if (n < 1)
        return 0;
    if (n > 32)
        return -1;
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        if (TestBit(nStart + i))
            v |= std::uint32_t(1) << i;
    return static_cast<int>(v);
}

int BitVect::NextSetBit()
{
    // A negative cursor means the search has ended, and it stays so until SetCursor(). With bits 1
    // and 4 set the calls return 1, 4 and then -1.
    if (m_nCursor < 0)
        return m_nCursor;
    for (int i = m_nCursor; i < m_nBits; ++i)
    {
        if (TestBit(i))
        {
            m_nCursor = i + 1;
            return i;
        }
    }
    m_nCursor = -1;
    return -1;
}

void BitVect::SetBit(int i)
{
    if (Inside(i))
        m_bytes[static_cast<size_t>(i / 8)] |= static_cast<BYTE>(1u << (i % 8));
}

void BitVect::ClearBit(int i)
{
    if (Inside(i))
        m_bytes[static_cast<size_t>(i / 8)] &= static_cast<BYTE>(~(1u << (i % 8)));
}

BOOL BitVect::TestBit(int i) const
{
    return Inside(i) && (m_bytes[static_cast<size_t>(i / 8)] & (1u << (i % 8))) != 0;
}

bool BitVect::operator==(const BitVect& other) const
{
    if (m_nBits != other.m_nBits)
        return false;
    // Comparing bit by bit keeps the unused bits of the last byte out of the result.
    for (int i = 0; i < m_nBits; ++i)
        if (TestBit(i) != other.TestBit(i))
            return false;
    return true;
}

void BitVect::Print(std::ostream& os) const
{
    for (int i = 0; i < m_nBits; ++i)
        os << (TestBit(i) ? '1' : '0');
}

BitVectArray::BitVectArray(const BitVectArray& other)
{
    // Each vector is cloned, so the copies share no bits.
    m_vects.reserve(other.m_vects.size());
    for (const auto& v : other.m_vects)
        m_vects.push_back(std::make_unique<BitVect>(*v));
}

BitVectArray::BitVectArray(int nCount, int nBits, int nFill)
{
    for (int i = 0; i < nCount; ++i)
        m_vects.push_back(std::make_unique<BitVect>(nBits, nFill));
}

void BitVectArray::FillAll(int nMode)
{
    for (auto& v : m_vects)
        v->Fill(nMode);
}
