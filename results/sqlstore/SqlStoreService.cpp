#include "results/sqlstore/SqlStoreService.h"

#include "app/core/QUOR32App.h"
#include "model/QuorModelFile.h"

#include <memory>

CSqlServerStoreService::CSqlServerStoreService() : m_store(&m_log)
{
    m_log.SetLevel(1);
}

BOOL CSqlServerStoreService::Connect(const CString& strConnection, int nCase, CString& strWhy)
{
    CString dir = m_strModelDir;
    if (dir.IsEmpty() && theApp.m_model)
        dir = theApp.m_model->GetModelDirectory();
    if (!m_store.IsConnected() || m_store.GetConnectionString() != strConnection)
    {
        m_log.SetDirectory(dir);
        m_store.StartSQLServer(dir, strConnection);
    }
    const CStoreConnectItems items = CStoreConnectItems::Parse(strConnection);
    if (!m_store.IsConnected())
    {
        strWhy = "The results store could not be started for the results database " + items.Describe() + ".";
        return FALSE;
    }
    if (!m_store.GetConnection())
    {
        strWhy = m_store.GetLastError();
        if (strWhy.IsEmpty())
            strWhy = "The results database " + items.Describe() + " cannot be reached.";
        return FALSE;
    }
    CString name;
    if (nCase >= 0)
        name.Format("DbExport%06d.log", nCase);
    else
        name = "DbExport.log";
    m_log.SetFileName(name);
    return TRUE;
}

void CSqlServerStoreService::EndRun()
{
    m_store.EndStoreRun();
}

void InstallSqlServerStore()
{
    SetSqlServerStore(std::make_unique<CSqlServerStoreService>());
}
