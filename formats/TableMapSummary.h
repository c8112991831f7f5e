// The trailer of the engine's table-cache index: counts, fixed-width name
// lists, per-code values and opaque blocks. The classic index carries all of
// it; the per-case index only the codes, the code pairs, the third name list
// and word 1 (the rest stays empty). TableCacheFacts says what the engine puts
// in each field.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <vector>

// Fixed-width slots, each holding a name and a terminating zero byte.
class CFixedNameSlots
{
public:
    explicit CFixedNameSlots(int nTextWidth) : m_nTextWidth(nTextWidth) {}

    int GetTextWidth() const { return m_nTextWidth; }
    int GetSlotWidth() const { return m_nTextWidth + 1; }
    int GetCount() const { return static_cast<int>(m_data.size()) / GetSlotWidth(); }
    // Zero-filled slots.
    void Resize(int nCount) { m_data.assign(static_cast<size_t>(nCount) * GetSlotWidth(), '\0'); }
    void Free() { std::vector<char>().swap(m_data); }
    // Copies at most the text width of bytes into slot i; the slot ends with zero.
    void Set(int i, const char* pText, int nLength);
    // The slot's text up to its first zero byte, trailing blanks removed.
    CString Get(int i) const;
    const char* Slot(int i) const { return m_data.data() + static_cast<size_t>(i) * GetSlotWidth(); }

private:
    int m_nTextWidth;
    std::vector<char> m_data;
};

class CTableMapSummary
{
public:
    static constexpr int kBlockSize = 16384;
    static constexpr int kCodeShorts2Count = 4000;
    static constexpr int kGridRecords = 4000;

    // Releases every array and zeroes every count.
    void Free();

    std::int32_t m_nCodes = 0;  // A
    std::int32_t m_nCodes2 = 0; // B
    std::int32_t m_nNames = 0;  // E
    std::int32_t m_nNames2 = 0; // F
    std::int32_t m_nWord1 = 0;
    std::int32_t m_nWord2 = 0;
    std::int32_t m_nNames3 = 0;     // G
    std::int32_t m_nLongNames = 0;  // H
    std::int32_t m_nTexts = 0;      // I
    std::int32_t m_nCodePairs = 0;  // C
    std::int32_t m_nCodePairs2 = 0; // D

    std::vector<float> m_pCodeValues;                  // A
    std::vector<char> m_pBlock1, m_pBlock2, m_pBlock3; // kBlockSize bytes each when loaded
    std::vector<std::int16_t> m_pCodeShorts;           // A
    std::vector<std::int16_t> m_pCodeShorts2;          // kCodeShorts2Count
    std::vector<std::int16_t> m_pNames3Shorts;         // G
    std::vector<std::int16_t> m_pGrid;                 // kGridRecords records of four values
    CFixedNameSlots m_pCodes{4}, m_pCodes2{4};
    CFixedNameSlots m_pNames{8}, m_pNames2{8}, m_pNames3{8};
    CFixedNameSlots m_pLongNames{10};
    CFixedNameSlots m_pTexts{24};
    // Pairs: slot 2k is the first half of pair k, slot 2k + 1 the second.
    CFixedNameSlots m_pCodePairs{4}, m_pCodePairs2{4};
};

// What the engine records in the trailer, by meaning.
struct TableCacheStream
{
    CString tag;                 // stream tag (m_pCodes)
    double vtw = 0;              // volume-to-weight factor (m_pCodeValues)
    std::int16_t volumeFlag = 0; // m_pCodeShorts
    std::int16_t groupFlags = 0; // m_pCodeShorts2
    bool operator==(const TableCacheStream&) const = default;
};

struct TableCacheRowConversion
{
    CString name;           // m_pNames (E)
    double factor = 0;      // block 1, float64
    std::int32_t value = 0; // block 2, int32
    bool operator==(const TableCacheRowConversion&) const = default;
};

struct TableCacheProcessUnit
{
    CString name;           // m_pNames3 (G): the SUBMODS rows
    std::int16_t value = 0; // m_pNames3Shorts
    bool operator==(const TableCacheProcessUnit&) const = default;
};

struct TableCacheFacts
{
    static constexpr int kMaxRowConversions = 2048;

    std::vector<TableCacheStream> streams;                         // A
    std::vector<CString> utilities;                                // B
    std::vector<std::pair<CString, CString>> alternateTags;        // C: (stream, its alternate)
    std::vector<std::pair<CString, CString>> alternateUtilityTags; // D: (utility, its alternate)
    std::vector<TableCacheProcessUnit> processUnits;               // G
    std::int32_t volumeWeightBasis = 0;                            // word 1
    bool recursionFileExists = false;                              // word 2
    std::vector<TableCacheRowConversion> rowConversions;           // E with blocks 1 and 2
    std::vector<CString> nonlinearNames;                           // I
    bool operator==(const TableCacheFacts&) const = default;
};

// Fills the summary from the facts (the grid zero, blocks 1 and 2 from the
// row conversions, block 3 zero). FALSE with a message when a name does not
// fit its slot or there are more than 2,048 row conversions.
bool BuildTableMapSummary(const TableCacheFacts& facts, CTableMapSummary& summary, CString& error);
// The facts a summary holds (what the per-case form lacks stays empty).
void ReadTableCacheFacts(const CTableMapSummary& summary, TableCacheFacts& facts);
