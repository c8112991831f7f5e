// A grid binding with every column type, shared by the grid's tests and the
// grid widget's: bounds around a value, a currency amount with a total and an
// upper check, text, date, time, yes/no, suggestions and a fixed choice.
#pragma once

#include "util/grid/WizGrid.h"

namespace
{
enum Col
{
    ROWNO,
    LOWER,
    VALUE,
    UPPER,
    AMOUNT,
    NAME,
    DATE,
    TIME,
    ACTIVE,
    UNIT,
    KIND,
};

// A binding with every column type: bounds around a value, a currency amount
// with a total, text, date, time, yes/no, suggestions and a fixed choice.
class TestGrid : public CWizGrid
{
public:
    void DefineColumns() override
    {
        AddColumn(CWizGridCol("#", WIZ_COL_ROW_NUMBER, 3));
        CWizGridCol lower("Min", WIZ_COL_NUMBER, 8);
        lower.m_bIsLowerBound = TRUE;
        lower.m_nUpperBoundCol = UPPER;
        lower.m_nValueCol = VALUE;
        AddColumn(lower);
        CWizGridCol value("Value", WIZ_COL_NUMBER, 8);
        value.m_nLowerBoundCol = LOWER;
        value.m_nUpperBoundCol = UPPER;
        value.SetLimits(TRUE, 0, TRUE, 100);
        value.SetDecimals(2);
        AddColumn(value);
        CWizGridCol upper("Max", WIZ_COL_NUMBER, 8);
        upper.m_bIsUpperBound = TRUE;
        upper.m_nLowerBoundCol = LOWER;
        upper.m_nValueCol = VALUE;
        AddColumn(upper);
        CWizGridCol amount("Amount", WIZ_COL_CURRENCY, 10, TRUE);
        amount.m_dUpperCheck = 100;
        amount.m_dTolerance = 10;
        AddColumn(amount);
        AddColumn(CWizGridCol("Name", WIZ_COL_TEXT, 6));
        AddColumn(CWizGridCol("Date", WIZ_COL_DATE, 10));
        AddColumn(CWizGridCol("Time", WIZ_COL_TIME, 8));
        AddColumn(CWizGridCol("Active", WIZ_COL_YES_NO, 3));
        CWizGridCol unit("Unit", WIZ_COL_COMBO, 6);
        unit.m_listEntries = {"bbl", "t"};
        AddColumn(unit);
        CWizGridCol kind("Kind", WIZ_COL_LIST, 6);
        kind.m_listEntries = {"Sale", "Purchase"};
        AddColumn(kind);
    }
};
} // namespace
