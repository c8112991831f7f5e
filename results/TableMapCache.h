// The table-cache index of one model as the results export last read it: the
// entries sorted by name, the summary of the trailer and, in the per-case
// form, the nonlinear name lists of the trailer.
#pragma once

#include "formats/TableCacheFile.h"
#include "platform/afx/String.h"

#include <string>

struct CTableMapCache
{
    formats::TableMapEntries m_arrTableMap;
    CTableMapSummary m_TableMapSummary;
    formats::CaseTrailerLists m_caseTrailerLists;
    // The name-keyed (double, int32) map of the nonlinear lists, per-case form.
    std::map<CString, std::pair<double, std::int32_t>> m_nonlinearValueMap;
    // The classic index file whose trailer m_TableMapSummary was last read
    // from, and the table capacity it was read with: the engine writes the
    // same file again for most cases, and its summary is then the one held.
    // Empty when the summary came from anywhere else.
    std::string m_summarySource;
    int m_summaryCapacity = 0;
    // The classic table file's path as last made, with the folder, the
    // model's name and the file it was made for: a case's results read a
    // table at a time, hundreds of them.
    CString m_filPath;
    std::string m_filPathUtf8;
    CString m_filPathFolder;
    CString m_filPathModel;
    bool m_filPathTmp = false;

    void Clear() { m_arrTableMap.clear(); }
};
