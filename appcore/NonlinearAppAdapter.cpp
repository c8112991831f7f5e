/*
 * Passes each call of the nonlinear subsystems straight to a member of the application object, so
 * the adapter holds no state of its own and a change is seen at once by all code that reads the
 * same member. Simple values are returned by value, while the name lists and the quality variables
 * are handed out by reference for callers to fill in place. The internal tables are built here and
 * then kept in the application's list.
 */
#include "appcore/NonlinearAppAdapter.h"

#include "appcore/QUOR32App.h"

void CNonlinearAppAdapter::SetObjective(double objective)
{
    m_app.m_dObjective = objective;
}

bool CNonlinearAppAdapter::UsePreviousSolution() const
{
    return m_app.m_bUsePreviousVenkSolution;
}

int CNonlinearAppAdapter::StartSolutionCase() const
{
    return m_app.m_nStartSolutionCase;
}

bool CNonlinearAppAdapter::ReportSolutionFile() const
{
    return m_app.m_bReportSolutionFile;
}

void CNonlinearAppAdapter::SetReportSolutionFile(bool report)
{
    m_app.m_bReportSolutionFile = report;
}

CString CNonlinearAppAdapter::NexfPath() const
{
    return m_app.m_strNexfPath;
}

bool CNonlinearAppAdapter::ScdCalibrationRun() const
{
    return m_app.m_bScdCalibrationRun;
}

std::vector<std::string>& CNonlinearAppAdapter::ScdQualityVariables()
{
    return m_app.m_scdQualityVariables;
}

void CNonlinearAppAdapter::ClearInternalTables()
{
    m_app.m_aInternalTables.DeleteAll();
}

CInternalTable& CNonlinearAppAdapter::AddInternalTable(const CString& name)
{
    // The reference is taken before release() because the unique_ptr is null afterwards. From then
    // on the list holds the table, and the returned reference is good only until
    // ClearInternalTables.
    auto table = std::make_unique<CInternalTable>(name);
    CInternalTable& added = *table;
    m_app.m_aInternalTables.AddTail(table.release());
    return added;
}

std::vector<CString> CNonlinearAppAdapter::InternalTableNames() const
{
    std::vector<CString> names;
    // GetNext returns the table at pos and moves pos on, so the loop header has no step; an empty
    // list starts at null and gives no names.
    for (POSITION pos = m_app.m_aInternalTables.GetHeadPosition(); pos != nullptr;)
        names.push_back(m_app.m_aInternalTables.GetNext(pos)->m_strName);
    return names;
}

// The application's own list, not a copy: what a caller adds or removes stays for the next caller.
CStringList& CNonlinearAppAdapter::MaterialNames()
{
    return m_app.m_materialNames;
}

CStringList& CNonlinearAppAdapter::UtilityNames()
{
    return m_app.m_utilityNames;
}

CStringList& CNonlinearAppAdapter::CapacityNames()
{
    return m_app.m_capacityNames;
}

CStringList& CNonlinearAppAdapter::QualityNames()
{
    return m_app.m_qualityNames;
}

void CNonlinearAppAdapter::ClearErrorNumbers()
{
    m_app.m_aErrorNumbers.RemoveAll();
}

void CNonlinearAppAdapter::AddErrorNumber(int number)
{
    m_app.m_aErrorNumbers.Add(number);
}

bool CNonlinearAppAdapter::ModelLoaded() const
{
    return m_app.m_bMatrixGeneratorModelLoaded;
}

void CNonlinearAppAdapter::SetModelLoaded(bool loaded)
{
    m_app.m_bMatrixGeneratorModelLoaded = loaded;
}

void CNonlinearAppAdapter::SetEventsConnected(bool connected)
{
    // The cookie serves as a plain flag here, 1 while connected and 0 otherwise.
    m_app.m_dwMatrixGeneratorCookie = connected ? 1 : 0;
}

void CNonlinearAppAdapter::RequestModelClose()
{
    // Only raises the request; nothing is closed within this call, so the caller can still finish
    // with the model.
    m_app.m_bCloseModelRequested = true;
}

bool CNonlinearAppAdapter::GenerationDone() const
{
    return m_app.m_bGenerationDone;
}

void CNonlinearAppAdapter::SetGenerationDone()
{
    m_app.m_bGenerationDone = true;
}

bool CNonlinearAppAdapter::TableGridLoaded() const
{
    return m_app.m_bTableGridLoaded;
}

void CNonlinearAppAdapter::SetTableGridLoaded(bool loaded)
{
    m_app.m_bTableGridLoaded = loaded;
}

bool CNonlinearAppAdapter::TableGridConnected() const
{
    return m_app.m_bTableGridConnected;
}

void CNonlinearAppAdapter::SetTableGridConnected(bool connected)
{
    m_app.m_bTableGridConnected = connected;
}
