// The row names of one material's schedule deviations as the periodic
// engine's schedule entry (SKEDBLDMODIFY) takes them for a three-period
// model: UNDER1 to UNDER3, OVER1 to OVER3, then blank fields up to 18, eight
// characters each.
#pragma once

#include <string>

namespace testsupport
{

inline std::string ScheduleDeviationRowNames()
{
    std::string rowNames;
    for (const char* prefix : {"UNDER", "OVER"})
        for (const char* code : {"1", "2", "3"})
        {
            std::string field = std::string(prefix) + code;
            field.resize(8, ' ');
            rowNames += field;
        }
    rowNames.resize(18 * 8, ' ');
    return rowNames;
}

} // namespace testsupport
