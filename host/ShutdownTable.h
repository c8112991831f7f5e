// The SHUTDOWN table the host builds for the engine: the model's dated unit
// outages spread over the model periods, one row per unit and one column per
// period, each value the fraction of the period the unit is shut down.
#pragma once

#include "formats/engine/TableRequest.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <vector>

// One unit with at least one outage inside the planning horizon: its
// shutdown days per period, then the fraction of each period.
class CShutdown : public CObject
{
public:
    CShutdown(const CString& unitName, int periods) : unit(unitName), days(static_cast<size_t>(periods), 0.0) {}
    CString unit;
    std::vector<double> days;
};

// One row of the model's SHUTDOWN table as read. `usable` is FALSE when the
// row has no date, or no time while the table has a "Time" column, or an
// invalid date and time; `start` is then meaningless.
struct ShutdownEntry
{
    bool usable = false;
    double start = 0.0; // OLE date: the outage's start
    bool hasDays = false;
    double days = 0.0;
    CString unit; // empty when the cell is empty
};

// The horizon and periods the entries are spread over.
struct ShutdownHorizon
{
    double start = 0.0;                // CommonStartDate as an OLE date
    double periodTime = 1.0;           // PERIODTIME: scales the horizon's length, not the periods
    std::vector<double> periodLengths; // LEN of each period, in days
};

// Spreads the entries over the periods and delivers the table into the
// request. 0 when delivered (a warning in the run messages when no entry lies
// inside the horizon: columns and no rows); 10 when a unit's days exceed a
// period's length (warning shown) or there are no periods; 12, 13 or 14 when
// the units, periods or values do not fit the request (nothing delivered).
int DeliverShutdownTable(const std::vector<ShutdownEntry>& entries, const ShutdownHorizon& horizon,
                         const EngineTableRequest& req);

// Adds the texts of the shutdown tables to the string table (at start-up).
void InstallShutdownStrings();
