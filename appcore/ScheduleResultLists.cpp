#include "app/core/ScheduleResultLists.h"

CScheduleResultLists& GetScheduleResultLists()
{
    static CScheduleResultLists lists;
    return lists;
}
