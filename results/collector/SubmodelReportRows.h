// The report rows of a submodel table (rows named "P...", 7 characters at
// least): texts ("R"), totals ("T"), averages ("A"), and ratios of a
// numerator row ("N") to a denominator row ("D") over the unit's LP column
// activities, made per period into the core period's PrPRow list, with the
// period's stream-to-report-row cross references (which streams feed which
// report row; not written, read when a transfer recomputes a stream's rows).
#pragma once

#include "results/collector/CollectorContext.h"

#include <vector>

class CDbModel;
class CDbPRow;
class CQualityCollector;

namespace collector
{

// The coefficient of a report row (name V) for the LP column L in period a
// as the solve used it: the recursed quality of V's quality code and L's
// stream (999 and -999 fix the sign, else it follows the entry's initial
// value), else the TVPROP.DAT record of L and V (the sign kept).
void ApplyRecursedReportCoefficient(const ::CQualityCollector& q, const CString& V, const CString& L, int a,
                                    double& coefficient);

class CSubmodelReportRows
{
public:
    // The visits are the unit builder's periods, in period-number order.
    CSubmodelReportRows(CCollectorContext& c, ::CDbModel& core, const std::vector<CCollectedPeriodVisit>& visits);

    // The row's kind when it is a report row the builder takes ('R', 'T',
    // 'A', 'N' or 'D'), else 0.
    static char Kind(const CString& strRow);

    // A new unit: numbering from 1, no numerator.
    void StartUnit(const CDbDefinition& unit, const CTableFilTable& table);
    // A text row ("R"): one row in every real period of the case, at once.
    void TextRow(int nRow);
    // An accumulating row: before, during and after its column scan.
    void BeginRow(int nRow);
    void Add(std::size_t nVisit, const CString& strColumn, double dCoefficient, double dActivity);
    void EndRow();

private:
    CString RowTag(const CString& strRow) const;
    long NextNumber() { return ++m_nCounter; }
    void CrossReference(CDbPeriod& period, long nRowId);

    CCollectorContext& m_c;
    ::CDbModel& m_core;
    const std::vector<CCollectedPeriodVisit>& m_visits;

    // The unit.
    const CDbDefinition* m_pUnit = nullptr;
    const CTableFilTable* m_pTable = nullptr;
    long m_nCounter = 0;
    bool m_bNumerator = false; // an "N" row came before in this unit
    CString m_strNumeratorText;
    CString m_strNumeratorTag;
    std::vector<double> m_numerator; // per visit

    // The accumulating row.
    int m_nRow = -1;
    char m_kind = 0;
    std::vector<bool> m_hasData;
    std::vector<double> m_sum;
    std::vector<double> m_weight;
    std::vector<CString> m_columns; // collected, once per column and period
};

} // namespace collector
