/*
 * Gives the "not available" answers for the simulation-interface servers and passes the servers'
 * message lines to the run log as warnings.
 */
#include "appcore/SimulationServers.h"

#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"

namespace
{
const char kService[] = "The simulation-interface servers";
}

int CUnavailableSimulationServers::ReadSiServerTables(CQuorModelFile&)
{
    ReportNotAvailable(kService, "reading the servers' input and output sheets");
    return SISERVER_NOT_AVAILABLE;
}

CString CUnavailableSimulationServers::UnavailableReason()
{
    return "its blocks are not available";
}

void ISimulationServers::WriteSiMessage(const CString& text)
{
    CString line = text;
    // Drops the trailing white space, line ends included; leading indentation stays.
    line.TrimRight();
    WriteRunMessage(line, RUNMSG_WARNING);
}
