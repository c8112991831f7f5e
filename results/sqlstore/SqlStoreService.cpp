#include "results/sqlstore/SqlStoreService.h"

#include "app/core/QUOR32App.h"
#include "model/QuorModelFile.h"

#include <memory>

bool CDbSqlSvrRows::BeginRecord(const CString& strTable) { return m_store.BulkWrite(strTable, 1); }

bool CDbSqlSvrRows::SetValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                             const CDbValue& value)
{
    const int width = strColumn.GetLength();
    switch (kind)
    {
    case ResultsColumnKind::Long:
        return m_store.SetLongIntegerValue(strTable, 1, strColumn, width, static_cast<int>(value.AsInt()));
    case ResultsColumnKind::Short:
        return m_store.SetShortIntegerValue(strTable, 1, strColumn, width, static_cast<short>(value.AsInt()));
    case ResultsColumnKind::Double:
        return m_store.SetDoubleValue(strTable, 1, strColumn, width, value.AsDouble());
    case ResultsColumnKind::Date:
    case ResultsColumnKind::Time:
    case ResultsColumnKind::TimeStamp:
        return m_store.SetDateTimeValue(strTable, 1, strColumn, width, value.AsDate());
    case ResultsColumnKind::Memo:
    {
        const CString text = value.AsText();
        return m_store.SetMemoValue(strTable, 1, strColumn, width, text, text.GetLength());
    }
    case ResultsColumnKind::Text:
    default:
    {
        const CString text = value.AsText();
        return m_store.SetTextValue(strTable, 1, strColumn, width, text, text.GetLength());
    }
    }
}

bool CDbSqlSvrRows::EndRecord(const CString& strTable) { return m_store.QueueRecord(strTable, 1); }

void CDbSqlSvrRows::Flush()
{
    if (m_store.IsConnected())
        m_store.updateTable(nullptr);
}

CSqlServerStoreService::CSqlServerStoreService() : m_store(&m_log)
{
    m_log.SetLevel(1);
}

CSqlServerStoreService::~CSqlServerStoreService()
{
    if (GetServerRowStore() == &m_rows)
    {
        m_rows.Flush();
        SetServerRowStore(nullptr);
    }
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
    SetServerRowStore(&m_rows);
    return TRUE;
}

void CSqlServerStoreService::EndRun()
{
    if (GetServerRowStore() == &m_rows)
    {
        m_rows.Flush();
        SetServerRowStore(nullptr);
    }
    m_store.EndStoreRun();
}

void InstallSqlServerStore()
{
    SetSqlServerStore(std::make_unique<CSqlServerStoreService>());
}
