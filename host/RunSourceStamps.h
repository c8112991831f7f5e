// The stamps of the table sources one run has read. A workbook written again
// while the run goes on (saved by the planner, replaced by a copy) gives the
// cases after it other inputs than the cases before it; the table cache reads
// it again, as it should, and this record makes the run say so: a warning in
// the run log names the source and the cases between which it changed.
// Workbooks the run itself writes from receipts and shipments (RECEIVE_...,
// SHIP_...) are rewritten on purpose and are not watched.
#pragma once

#include "platform/afx/String.h"
#include "tables/worksheet/WksFileStamp.h"

#include <unordered_map>
#include <string>

class CRunSourceStamps
{
public:
    static CRunSourceStamps& Get();

    // Forgets every stamp: a run or a validation starts.
    void Clear() { m_sources.clear(); }

    // Notes the stamp a source of the table has as the table is read for the
    // case (0 before the first case). A stamp that differs from the one the
    // source had in another case of this run gives the warning, once per
    // change; a change within one case is taken silently.
    void Note(const CString& tableName, const CString& path, const WksFileStamp& stamp, int caseNumber);

private:
    struct Seen
    {
        WksFileStamp stamp;
        int caseNumber = 0;
    };
    std::unordered_map<std::string, Seen> m_sources; // by path as the model gives it
};
