/*
 * Holds the one shared set of result lists, built on first call.
 */
#include "appcore/ScheduleResultLists.h"

CScheduleResultLists& GetScheduleResultLists()
{
    static CScheduleResultLists lists;
    return lists;
}
