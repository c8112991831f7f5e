/*
 * Checks a sequence's code and limits and archives its row. Validity is only reported by the Is...
 * methods; loading does not enforce it.
 */
#include "schedule/Sequence.h"

using namespace vrk;

namespace
{
// A limit that is given and not negative.
bool IsGiven(double d)
{
    return d != 1e30 && d >= 0.0;
}
} // namespace

CString CSequence::GetJCode() const
{
    // Works on a copy, and needs a code of at least five characters: "SABCCX1" gives "SABCJX1".
    CString code = m_strCode;
    code.SetAt(4, 'J');
    return code;
}

bool CSequence::IsValidCode() const
{
    return m_strCode.GetLength() == 7 && m_strCode[0] == 'S' && m_strCode[4] == 'C';
}

bool CSequence::IsMaxRateValid() const
{
    return IsGiven(m_dMaxRate);
}

bool CSequence::IsMinRateValid() const
{
    // With the maximum left at 1e30 any given minimum passes; 50 against a maximum of 40 fails.
    return IsGiven(m_dMinRate) && m_dMinRate <= m_dMaxRate;
}

bool CSequence::IsModeMinBatchValid() const
{
    return IsGiven(m_dModeMinBatch);
}

bool CSequence::IsSubMinBatchValid() const
{
    // Equality is allowed, so 0 passes against a mode minimum of 0.
    return IsGiven(m_dSubMinBatch) && m_dSubMinBatch <= m_dModeMinBatch;
}

void CSequence::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_strUnit);
    Io(ar, m_strCode);
    Io(ar, m_strDescription);
    Io(ar, m_nSynchronize);
    Io(ar, m_nType);
    Io(ar, m_dStart);
    Io(ar, m_dMinRate);
    Io(ar, m_dMaxRate);
    Io(ar, m_dModeMinBatch);
    Io(ar, m_dSubMinBatch);
    Io(ar, m_dSplitBatch);
    Io(ar, m_dBatchMoveIncrement);
    // The flags take a full integer each in the record, not one byte.
    IoIntFlag(ar, m_bIdle);
    IoIntFlag(ar, m_bBlendingUnit);
    CheckSchema(ar, nSchema, 0, "CSequence");
}
