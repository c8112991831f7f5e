#include "host/ServerWorkbooks.h"

#include "appcore/NotAvailable.h"
#include "model/Server.h"

namespace
{
std::unique_ptr<IServerWorkbooks>& Installed()
{
    static std::unique_ptr<IServerWorkbooks> workbooks = std::make_unique<CUnavailableServerWorkbooks>();
    return workbooks;
}
} // namespace

int CUnavailableServerWorkbooks::OpenServer(const CServer& server, const CString&, const CString& workbookPath)
{
    CString operation = "running the simulation server " + server.m_strSpreadSheetFile + " (" + workbookPath + ")";
    ReportNotAvailable("Workbook simulation servers (a spreadsheet program to recalculate and run macros)",
                       operation.GetString());
    return -1;
}

IServerWorkbooks& GetServerWorkbooks()
{
    return *Installed();
}

void SetServerWorkbooks(std::unique_ptr<IServerWorkbooks> workbooks)
{
    Installed() = workbooks ? std::move(workbooks) : std::make_unique<CUnavailableServerWorkbooks>();
}
