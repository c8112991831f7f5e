// One row of a purchase, sale, supply or demand table (BUY, SELL, UTILBUY,
// UTILSEL, SUPPLY, GSUPPLY, DEMAND, DEMALLOC): its code and text, thirteen
// values named after the columns they hold, six per-period arrays of 36
// values (slot k belongs to the k-th period of the wizard's period list) and
// the loaded code.
#pragma once

#include "ui/wizard/CodeTextRecords.h"

constexpr int kMaxWizardPeriods = 36;

enum SupplyDemandColumn
{
    SD_MIN,
    SD_MAX,
    SD_FIX,
    SD_COST,
    SD_ICOST,
    SD_PRICE,
    SD_IPRICE,
    SD_VPRICE,
    SD_GROUP,
    SD_VOL,
    SD_LIQ,
    SD_API,
    SD_SPG,
    SD_COLUMN_COUNT
};

enum SupplyDemandPeriodColumn
{
    SDP_COST,
    SDP_PRICE,
    SDP_VPRICE,
    SDP_MIN,
    SDP_MAX,
    SDP_FIX,
    SDP_COLUMN_COUNT
};

// "MIN", "MAX", ... : the table column (or per-period prefix) of a field.
const char* SupplyDemandColumnName(SupplyDemandColumn column);
const char* SupplyDemandPeriodPrefix(SupplyDemandPeriodColumn column);

struct CSupplyDemandRow : CCodeText
{
    CNullableDouble& Value(SupplyDemandColumn column) { return m_values[column]; }
    const CNullableDouble& Value(SupplyDemandColumn column) const { return m_values[column]; }
    CNullableDouble& PeriodValue(SupplyDemandPeriodColumn column, int k) { return m_periodValues[column][k]; }
    const CNullableDouble& PeriodValue(SupplyDemandPeriodColumn column, int k) const
    {
        return m_periodValues[column][k];
    }

    // The code, the text or any value changed.
    BOOL IsChanged() const;
    // Any value is present; code and text do not count.
    BOOL HasAnyValue() const;

    CNullableDouble m_values[SD_COLUMN_COUNT];
    CNullableDouble m_periodValues[SDP_COLUMN_COUNT][kMaxWizardPeriods];
    CString m_loadedCode;
};

// A new row: every field empty.
CSupplyDemandRow* InitSupplyDemandRow();

class CSupplyDemandArray : public CWizRecordArray<CSupplyDemandRow>
{
public:
    // Whether any row changed the column.
    BOOL IsColumnChanged(SupplyDemandColumn column) const;
    BOOL IsPeriodColumnChanged(SupplyDemandPeriodColumn column, int k) const;
};

// Ascending code, equal codes in their order.
void SortGlobalSupplyRecords(CSupplyDemandArray& list);
// Ascending by the fourth character of the code (a shorter code has the end
// of its text, 0, there), equal ones by the whole code; equal codes in their
// order.
void SortGlobalSupplyRecordsByPlant(CSupplyDemandArray& list);

// Appends a new row named strName (with the text when not empty) holding
// every present value of the row at nIndex, each marked changed. FALSE for a
// negative index.
BOOL DuplicateWizardRecord(int nIndex, CSupplyDemandArray& list, const CString& strName, const CString& strText);
