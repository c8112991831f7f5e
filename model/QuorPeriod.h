// One period of a periodic model (a row of PERIODS, possibly changed by the
// case being applied).
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorPeriod : public CObject
{
public:
    explicit CQuorPeriod(const CString& strName) : name(strName) {}

    CString name;
    CString text;
    BYTE recurse = 0;
    BYTE mip = 0;
    double length = 1.0;
    double pvf = 1.0;
    COleDateTime startDate;
    // 1 when the PERIODS table gave the period no start date of its own.
    int startDateMissing = 0;
};
