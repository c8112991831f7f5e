// The result objects only the solution collector makes (the model's
// definitions, streams, depots and the periods' group members are the
// results core's): report rows and their definitions, link ends. Each
// writes its own row (ResultRecords.h).
#pragma once

#include "results/collector/ResultRecords.h"
#include "results/objects/DbRecords.h"

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace collector
{

// ---------------------------------------------------------------------------
// Per-period objects

// A report-row definition of the REPORT table (not written itself: the
// period's report rows that match it are, into PrReportRow).
class CDbRwUnit : public CDbWorkingRecord
{
public:
    // A wildcard Tag matches a name at least as long whose characters equal
    // the Tag's at every position the Tag does not hold "*".
    bool Matches(const CString& strName) const;

    long m_nUnitId = -1;
    CString m_strTag;
    BYTE m_bWildcard = 0;
    CString m_strDescription;
    int m_nReportOrder = 9999;
};

// One end of a flow link (paired into PrLink rows later); not written.
class CDbLink : public CDbWorkingRecord
{
public:
    int m_nUnitType = 0; // 0 BUY, 1 Submod, 2 Blend, 3 SELL, 4 Tank
    long m_nStream = 0;
    long m_nUnit = 0;
    double m_dValue = kDbUnset;
};

// The names of the period lists the collector's own builders fill.
namespace PeriodLists
{
inline const char* const ReportRow = "PrReportRow";
inline const char* const ReportRowDefinitions = "report row definitions";
// Working lists (not written).
inline const char* const InflowLinks = "inflow links";
inline const char* const OutflowLinks = "outflow links";
inline const char* const UtilityInflowLinks = "utility inflow links";
inline const char* const UtilityOutflowLinks = "utility outflow links";
} // namespace PeriodLists

} // namespace collector
