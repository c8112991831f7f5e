// The table-cache index of one model as the results export last read it: the
// entries sorted by name, the summary of the trailer and, in the per-case
// form, the nonlinear name lists of the trailer.
#pragma once

#include "formats/TableCacheFile.h"

struct CTableMapCache
{
    formats::TableMapEntries m_arrTableMap;
    CTableMapSummary m_TableMapSummary;
    formats::CaseTrailerLists m_caseTrailerLists;
    // The name-keyed (double, int32) map of the nonlinear lists, per-case form.
    std::map<CString, std::pair<double, std::int32_t>> m_nonlinearValueMap;

    void Clear() { m_arrTableMap.clear(); }
};
