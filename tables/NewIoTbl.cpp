/*
 * Builds a new table file: the base class gathers column definitions, and the DBF class hands them
 * to a CDbfWriter that writes the file. The calls have an order: add the columns, Create, then for
 * each record the Put calls followed by AppendRecord, and finally Close. Calls out of that order
 * are turned down through Fail with a code.
 */
#include "tables/NewIoTbl.h"

CNewIoTbl::CNewIoTbl(std::ostream* pLog, int nSourceType, const CString& strPath)
    : m_pLog(pLog), m_sourceType(nSourceType), m_path(strPath)
{
}

BOOL CNewIoTbl::AddColumn(const CString& strName, short nType, int nWidth, int nDecimals)
{
    // The header is written from the column list in Create, so a column added later would not
    // match the file.
    if (m_created)
        return Fail(DbfAlreadyCreated);
    auto* column =
        new CColumn(strName, nType, static_cast<UINT>(nWidth < 0 ? 0 : nWidth), static_cast<short>(nDecimals), 1, 0);
    m_columns.Add(column);
    return TRUE;
}

// Only checks the preconditions. m_created is left to the derived class, which sets it once its
// file really stands.
BOOL CNewIoTbl::Create()
{
    if (m_created)
        return Fail(DbfAlreadyCreated);
    if (m_columns.GetSize() == 0)
        return Fail(DbfNoColumns);
    return TRUE;
}

BOOL CNewIoTbl::AddIntegerColumn(const CString& strName, int nWidth)
{
    return AddColumn(strName, IOSQL_INTEGER, nWidth, 0);
}
BOOL CNewIoTbl::AddBitColumn(const CString& strName)
{
    return AddColumn(strName, IOSQL_BIT, 1, 0);
}
BOOL CNewIoTbl::AddDateColumn(const CString& strName)
{
    return AddColumn(strName, IOSQL_DATE, 10, 0);
}
BOOL CNewIoTbl::AddTimeColumn(const CString& strName)
{
    return AddColumn(strName, IOSQL_TIME, 8, 0);
}
BOOL CNewIoTbl::AddTimeStampColumn(const CString& strName)
{
    return AddColumn(strName, IOSQL_TIMESTAMP, 19, 0);
}
BOOL CNewIoTbl::AddCharColumn(const CString& strName, int nWidth)
{
    return AddColumn(strName, IOSQL_CHAR, nWidth, 0);
}
BOOL CNewIoTbl::AddDoubleColumn(const CString& strName, int nWidth, int nDecimals)
{
    return AddColumn(strName, IOSQL_DOUBLE, nWidth, nDecimals);
}

CNewIoDbfTbl::CNewIoDbfTbl(std::ostream* pLog, const CString& strPath) : CNewIoTbl(pLog, 7, strPath) {}

// Closes a file the caller left open. The result is lost here, so a caller who needs to know of a
// failed close must call Close.
CNewIoDbfTbl::~CNewIoDbfTbl()
{
    if (m_writer && m_writer->IsOpen())
        m_writer->CloseFile();
}

BOOL CNewIoDbfTbl::Create()
{
    if (!CNewIoTbl::Create())
        return FALSE;
    // The writer stays local until the header is written. On a failure it is destroyed while
    // m_writer and m_created are unchanged, so Create may be tried again.
    auto writer = std::make_unique<CDbfWriter>(nullptr, m_keyColumns, m_columns, m_pLog, m_path);
    if (writer->GetErrorCode() != DbfOk)
        return Fail(writer->GetErrorCode());
    if (!writer->OpenFile() || !writer->WriteHeader(0))
        return Fail(writer->GetErrorCode());
    m_writer = std::move(writer);
    m_created = TRUE;
    return TRUE;
}

BOOL CNewIoDbfTbl::Close()
{
    if (!m_writer)
        return Fail(DbfNotCreated);
    BOOL ok = m_writer->CloseFile();
    // The code must be copied before the reset below, which destroys the writer. m_created stays
    // TRUE, so after Close the object takes neither new columns nor a second Create, and Put fails
    // for want of a writer.
    if (!ok)
        m_errorCode = m_writer->GetErrorCode();
    m_writer.reset();
    return ok;
}

// The typed Put methods share this guard and error handling and pass only the writer call as f. A
// FALSE from f without a writer error leaves m_errorCode as it was.
template <class F>
BOOL CNewIoDbfTbl::Put(int nColumn, F&& f)
{
    if (!m_created || !m_writer)
        return Fail(DbfNotCreated);
    if (!f(*m_writer, nColumn))
    {
        if (m_writer->GetErrorCode() != DbfOk)
            m_errorCode = m_writer->GetErrorCode();
        return FALSE;
    }
    return TRUE;
}

BOOL CNewIoDbfTbl::PutText(int n, const CString& s)
{
    return Put(n, [&](CDbfWriter& w, int c) { return w.PutText(c, s); });
}
BOOL CNewIoDbfTbl::PutInteger(int n, long v)
{
    return Put(n, [&](CDbfWriter& w, int c) { return w.PutInteger(c, v); });
}
BOOL CNewIoDbfTbl::PutDouble(int n, double v)
{
    return Put(n, [&](CDbfWriter& w, int c) { return w.PutDouble(c, v); });
}
BOOL CNewIoDbfTbl::PutDate(int n, const COleDateTime& v)
{
    return Put(n, [&](CDbfWriter& w, int c) { return w.PutDate(c, v); });
}
BOOL CNewIoDbfTbl::PutBit(int n, BOOL v)
{
    return Put(n, [&](CDbfWriter& w, int c) { return w.PutBit(c, v); });
}

// Each by-name form looks up the column and calls the overload with the index. An unknown name
// answers FALSE without setting an error code, so the code alone does not show that a value was
// refused.
#define QUOR_PUT_BY_NAME(Func, Type)                                                                                   \
    BOOL CNewIoDbfTbl::Func(const CString& strName, Type value)                                                        \
    {                                                                                                                  \
        if (!m_created)                                                                                                \
            return Fail(DbfNotCreated);                                                                                \
        const int n = m_columns.FindName(strName);                                                                     \
        return n < 0 ? FALSE : Func(n, value);                                                                         \
    }
QUOR_PUT_BY_NAME(PutText, const CString&)
QUOR_PUT_BY_NAME(PutInteger, long)
QUOR_PUT_BY_NAME(PutDouble, double)
QUOR_PUT_BY_NAME(PutDate, const COleDateTime&)
QUOR_PUT_BY_NAME(PutBit, BOOL)
#undef QUOR_PUT_BY_NAME

BOOL CNewIoDbfTbl::AppendRecord()
{
    if (!m_created || !m_writer)
        return Fail(DbfNotCreated);
    // Ends one row, after its Put calls. Here a failure passes the writer's code to Fail in each
    // case, while Put skips DbfOk.
    if (!m_writer->WriteRecord())
        return Fail(m_writer->GetErrorCode());
    return TRUE;
}
