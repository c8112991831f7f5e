// One row of the model's SEQUENCE table: a time-slice operation of a unit in
// a mode, with its rate limits, batch sizes and flags. The code is the row
// name: seven characters, "S" first and "C" fifth; the first four are the
// unit code, the sixth the mode letter, the seventh the last letter.
#pragma once

#include "schedule/VRKArchive.h"

class CSequence : public CObject
{
public:
    CSequence() = default;
    // A search key for the document's sequence array.
    explicit CSequence(LPCTSTR pszCode) : m_strCode(pszCode) {}
    void Serialize(CArchive& ar) override;

    CString GetUnitCode() const { return m_strCode.Left(4); }
    CString GetCodePrefix() const { return m_strCode.Left(6); }
    CString GetJCode() const;
    char GetModeLetter() const { return m_strCode.GetAt(5); }
    char GetLastLetter() const { return m_strCode.GetAt(6); }
    bool IsValidCode() const;
    bool IsMaxRateValid() const;
    bool IsMinRateValid() const;
    bool IsModeMinBatchValid() const;
    bool IsSubMinBatchValid() const;
    // Ordered by code (case-sensitive).
    bool operator<(const CSequence& o) const { return m_strCode.Compare(o.m_strCode) < 0; }
    bool operator==(const CSequence& o) const { return m_strCode.Compare(o.m_strCode) == 0; }

    CString m_strUnit;
    CString m_strCode;
    CString m_strDescription;
    int m_nSynchronize = 0;
    int m_nType = 0; // 0 unit operation, 1 tank transfer
    bool m_bIdle = false;
    bool m_bBlendingUnit = false;
    double m_dStart = 0.0;
    double m_dMinRate = 0.0;
    double m_dMaxRate = 1e30;
    double m_dModeMinBatch = 0.0;
    double m_dSubMinBatch = 0.0;
    double m_dSplitBatch = 1e30;
    double m_dBatchMoveIncrement = 1e30;
};
