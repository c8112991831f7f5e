// Growable vector of bits with an iteration cursor, used for sets of small
// integers (for example the numbers selected by a list such as "1,3-5").
#pragma once

#include "platform/afx/Types.h"

#include <iosfwd>
#include <memory>
#include <vector>

// Base of the bit containers: anything that can print itself as a bit row.
class BitOptions
{
public:
    virtual ~BitOptions() = default;
    virtual void Print(std::ostream& os) const = 0;
};

class BitVect : public BitOptions
{
public:
    // Fill modes of Fill().
    enum
    {
        FillClear = 1,
        FillSet = 2,
        FillRandom = 3
    };

    BitVect() = default;
    BitVect(const BitVect& other);
    BitVect(int nBits, int nFill);
    // Bit count = 4 x text length; each hexadecimal digit gives four bits,
    // the most significant first; other characters leave their bits clear.
    explicit BitVect(const char* pszHex);

    BitVect& operator=(const BitVect& other)
    {
        Assign(other);
        return *this;
    }

    void Fill(int nMode);
    void Assign(const BitVect& other);
    void Append(const BitVect& other);
    // Removes n bits from position nStart; later bits move down. Requests
    // reaching past the end are cut at the end.
    void RemoveBits(int nStart, int n);
    // Positions outside the vector are ignored.
    void SetRange(int nFirst, int nLast);
    void ClearRange(int nFirst, int nLast);
    // For 1 <= n <= 32 an integer whose bit i is bit nStart + i (bits outside
    // the vector read as 0); 0 when n < 1; -1 when n > 32.
    int GetBits(int nStart, int n) const;
    // Next set bit at or after the cursor (see the cursor accessors).
    int NextSetBit();

    void SetBit(int i);
    void ClearBit(int i);
    BOOL TestBit(int i) const;

    int GetBitCount() const { return m_nBits; }
    int GetByteCount() const { return m_nBytes; }
    const BYTE* GetBytes() const { return m_bytes.data(); }
    int GetCursor() const { return m_nCursor; }
    void SetCursor(int nCursor) { m_nCursor = nCursor; }

    bool operator==(const BitVect& other) const;
    bool operator!=(const BitVect& other) const { return !(*this == other); }

    void Print(std::ostream& os) const override;

private:
    bool Inside(int i) const { return i >= 0 && i < m_nBits; }
    void Resize(int nBits);

    int m_nCursor = 0; // position from which NextSetBit searches
    int m_nBits = 0;
    int m_nBytes = 0; // (bits + 7) / 8
    std::vector<BYTE> m_bytes;
};

// Several bit vectors of one size, each owned.
class BitVectArray
{
public:
    BitVectArray() = default;
    BitVectArray(const BitVectArray& other);
    BitVectArray(int nCount, int nBits, int nFill);
    BitVectArray& operator=(const BitVectArray&) = delete;

    void FillAll(int nMode);
    int GetCount() const { return static_cast<int>(m_vects.size()); }
    BitVect& operator[](int i) { return *m_vects.at(static_cast<size_t>(i)); }
    const BitVect& operator[](int i) const { return *m_vects.at(static_cast<size_t>(i)); }

private:
    std::vector<std::unique_ptr<BitVect>> m_vects;
};
