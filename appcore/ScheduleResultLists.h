// The application-wide record lists the schedule result writers read: the
// planning unit operations, the yield records and the quality records. No
// part of the program fills the first and the third; the yield writer adds
// its combined yields to the second, writes it and empties it.
#pragma once

#include "util/OwningContainers.h"
#include "util/Yield.h"

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

// One planning unit operation.
struct CUnitOp
{
    CString m_code;
    CString m_periodTag;
    CString m_description;
    COleDateTime m_start;
    double m_rate = 1e30;
    double m_hours = 1e30;
};

// One quality value of a stream at an instant.
struct CYQual
{
    CString m_periodTag;
    CString m_quality;
    CString m_streamCode;
    COleDateTime m_time;
    double m_value = 0.0;
};

struct CScheduleResultLists
{
    std::vector<std::unique_ptr<CUnitOp>> unitOps;
    CAutoDestructArray<CPtrArray, CYield*> yields;
    std::vector<std::unique_ptr<CYQual>> qualities;
};

// The lists of the application (one per program).
CScheduleResultLists& GetScheduleResultLists();
