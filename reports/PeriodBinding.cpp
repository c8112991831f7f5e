/*
 * Reads period rows by converting each field to its member's type and setting a status beside it,
 * so one bad column does not lose the row. ReadPeriodRows makes a new record per row, and Read
 * fills it through one typed reader per column. A reader leaves its member alone when Convert
 * fails, so check the status before using the value.
 */
#include "reports/PeriodBinding.h"

#include "platform/afx/OleVariant.h"
#include "platform/afx/Variant.h"
#include "platform/db/AdoRecordset.h"

namespace
{
constexpr long kColumns = 7;

// The column as the type: its status, and the converted value in `out`.
int Convert(const COleVariant& value, VARTYPE type, COleVariant& out)
{
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return BINDSTATUS_NULL;
    if (VariantChangeType(&out, &value, 0, type) != S_OK)
        return BINDSTATUS_CANT_CONVERT;
    return BINDSTATUS_OK;
}

void ReadLong(const COleVariant& value, long& member, int& status)
{
    COleVariant out;
    status = Convert(value, VT_I4, out);
    if (status == BINDSTATUS_OK)
        member = out.lVal;
}

void ReadDouble(const COleVariant& value, double& member, int& status)
{
    COleVariant out;
    status = Convert(value, VT_R8, out);
    if (status == BINDSTATUS_OK)
        member = out.dblVal;
}

void ReadText(const COleVariant& value, CString& member, int& status)
{
    COleVariant out;
    status = Convert(value, VT_BSTR, out);
    if (status != BINDSTATUS_OK)
        return;
    member = CStringFromBstr(out.bstrVal);
    // The status is already OK here, so a cut must overwrite it: 95 characters become 80 and
    // truncated, while exactly 80 stay OK.
    if (member.GetLength() > kPeriodTextWidth)
    {
        member = member.Left(kPeriodTextWidth);
        status = BINDSTATUS_TRUNCATED;
    }
}
} // namespace

BOOL CPeriodBinding::Read(const CAdoRecordset& rs)
{
    if (rs.GetFieldCount() < kColumns || rs.IsEOF())
        return FALSE;
    ReadLong(rs.GetFieldValue(0L), SolutionID, SolutionIDStatus);
    ReadLong(rs.GetFieldValue(1L), CaseID, CaseIDStatus);
    ReadText(rs.GetFieldValue(2L), Description, DescriptionStatus);
    ReadDouble(rs.GetFieldValue(3L), Days, DaysStatus);
    ReadLong(rs.GetFieldValue(4L), ReportFlag, ReportFlagStatus);
    ReadLong(rs.GetFieldValue(5L), PeriodID, PeriodIDStatus);
    ReadText(rs.GetFieldValue(6L), Tag, TagStatus);
    return TRUE;
}

std::vector<CPeriodBinding> ReadPeriodRows(CAdoRecordset& rs)
{
    std::vector<CPeriodBinding> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        // A reused record would still hold the previous row's value under a null column.
        CPeriodBinding row;
        if (row.Read(rs) && row.PeriodIDStatus == BINDSTATUS_OK)
            rows.push_back(row);
    }
    return rows;
}
