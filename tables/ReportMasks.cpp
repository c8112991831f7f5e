/*
 * Scans the report once for each of ten possible row names, so the texts come out in name order,
 * whatever the order of the rows.
 */
#include "tables/ReportMasks.h"

#include "tables/QuorIoTable.h"

CString ReadReportMask(const CQuorIoTable& report, const char* base, bool& found)
{
    CString mask;
    found = false;
    for (int i = 0; i <= 9; ++i)
    {
        CString row = base;
        if (i > 0)
            row.Format("%s%d", base, i);
        for (int r = 0; r < report.GetRowCount(); ++r)
        {
            CString name;
            report.GetRowName(name, r);
            if (name == row)
            {
                mask += report.GetRowText(r) + " ";
                found = true;
                // A repeated row name counts once, by its first row.
                break;
            }
        }
    }
    return mask;
}
