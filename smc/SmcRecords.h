// The submodel calculator's records: a column (or a coefficient of a row), a
// row of the block, a PCALC resolver, and the small keys of the solution
// import and the resolver pass, with the orders their arrays are kept in.
#pragma once

#include "appcore/RunRecords.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <algorithm>
#include <memory>
#include <vector>

class CArchive;

// What a value of the block is and where it came from (stored in .smc files).
enum SmcValueState : int
{
    SMC_STATE_NONE = 0,
    SMC_STATE_UNSET = 1,      // an activity without a value; a -999 placeholder still to be given
    SMC_STATE_TABLE = 2,      // the value as the submodel table gives it, and every "RHS" entry
    SMC_STATE_CHANGED = 3,    // a table value the planner changed; the table value is kept
    SMC_STATE_ENTERED = 4,    // entered by the planner or the evaluation input
    SMC_STATE_IMPORTED = 5,   // taken from a stored solution
    SMC_STATE_CALCULATED = 6, // computed by the calculator
};

// 1e30 is "no value" throughout the block.
constexpr double kSmcNoValue = 1e30;
// A coefficient still to be given (-999) and one the calculation fills (999).
constexpr double kSmcPlaceholder = -999.0;
constexpr double kSmcFilledPlaceholder = 999.0;

// A named value with a state: a column's activity, or a row's coefficient in
// the column of that name.
class CSubmodCalcCol
{
public:
    CSubmodCalcCol() = default;
    explicit CSubmodCalcCol(const CString& name) : m_strName(name) {}
    virtual ~CSubmodCalcCol() = default;

    void Serialize(CArchive& ar);

    CString m_strName;
    double m_dValue = kSmcNoValue;
    double m_dTableValue = kSmcNoValue;
    int m_nState = SMC_STATE_NONE;
    int m_nOrder = 0; // display position given by a refresh; not stored
};

// One row of the block with its coefficients, kept in name order.
class CSubmodCalcRow
{
public:
    CSubmodCalcRow() = default;
    explicit CSubmodCalcRow(const CString& name) : m_strName(name) {}
    virtual ~CSubmodCalcRow() = default;

    void Serialize(CArchive& ar);

    // The coefficient of a column; null when the row has none.
    CSubmodCalcCol* FindEntry(const CString& column) const;
    // Inserts at its place in name order (the caller makes sure the name is new).
    CSubmodCalcCol* AddEntry(std::unique_ptr<CSubmodCalcCol> entry);
    // Appends without sorting (the order of a file or of a table read).
    CSubmodCalcCol* AppendEntry(std::unique_ptr<CSubmodCalcCol> entry);
    bool RemoveEntry(const CString& column);

    int m_nOrder = 0; // display position given by a refresh; not stored
    CString m_strName;
    CString m_strText;
    double m_dBalance = kSmcNoValue;
    bool m_bUse = false;
    bool m_bHasPlaceholder = false;
    std::vector<std::unique_ptr<CSubmodCalcCol>> m_entries;
};

// One cell of the PCALC table: a property of the first pool from the second.
class CPCalcResolver
{
public:
    CPCalcResolver() = default;
    CPCalcResolver(const CString& column, const CString& firstPool, const CString& secondPool)
        : m_strColumn(column), m_strFirstPool(firstPool), m_strSecondPool(secondPool)
    {
    }
    virtual ~CPCalcResolver() = default;

    void Serialize(CArchive& ar);

    CString m_strColumn;
    CString m_strFirstPool;
    CString m_strSecondPool;
    double m_dSlope = 0.0;
    double m_dIntercept = 0.0;
};

// A stream or pool quality keyed by three names, with its stored value.
class CBiStringID
{
public:
    CBiStringID(const CString& first, const CString& second, const CString& third)
        : m_strFirst(first), m_strSecond(second), m_strThird(third)
    {
    }
    virtual ~CBiStringID() = default;

    CString m_strFirst;
    CString m_strSecond;
    CString m_strThird;
    int m_nMissing = 1;
    double m_dValue = 0.0;
};

// A coefficient the PCALC resolvers may set, keyed by quality and stream tag.
class CPotentialPCalc
{
public:
    CPotentialPCalc(const CString& first, const CString& second) : m_strFirst(first), m_strSecond(second) {}
    virtual ~CPotentialPCalc() = default;

    CString m_strFirst;
    CString m_strSecond;
    CSubmodCalcCol* m_pCoefficient = nullptr; // not owned
};

// The orders, each -1, 0 or 1, names compared case-sensitively by character code.
int CompareSubmodCalcColByName(const CSubmodCalcCol& a, const CSubmodCalcCol& b);
int CompareSubmodCalcColByOrder(const CSubmodCalcCol& a, const CSubmodCalcCol& b);
int CompareSubmodCalcRowByName(const CSubmodCalcRow& a, const CSubmodCalcRow& b);
int CompareSubmodCalcRowByOrder(const CSubmodCalcRow& a, const CSubmodCalcRow& b);
int CompareRowColValue(const CRowColValue& a, const CRowColValue& b);
// By column, first pool, then second pool; a left side without a second pool
// matches any second pool.
int ComparePCalcResolver(const CPCalcResolver& a, const CPCalcResolver& b);
// By first name, then second, then third.
int CompareBiStringID(const CBiStringID& a, const CBiStringID& b);
// By first name, then second name.
int ComparePotentialPCalc(const CPotentialPCalc& a, const CPotentialPCalc& b);

void SerializeRowColValue(CArchive& ar, CRowColValue& value);

// Stable sort of an owning array by one of the orders above.
template <class T, class Compare>
void SortOwned(std::vector<std::unique_ptr<T>>& items, Compare compare)
{
    std::stable_sort(items.begin(), items.end(),
                     [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return compare(*a, *b) < 0; });
}

// Binary search of a sorted owning array; null when no element compares equal.
template <class T, class Compare>
T* FindSorted(const std::vector<std::unique_ptr<T>>& items, const T& key, Compare compare)
{
    auto it = std::lower_bound(items.begin(), items.end(), key,
                               [&](const std::unique_ptr<T>& a, const T& k) { return compare(*a, k) < 0; });
    if (it == items.end() || compare(key, **it) != 0)
        return nullptr;
    return it->get();
}
