// Builders of new tables: columns are defined, the table is created, records
// are filled and appended, and Close completes the file. CNewIoDbfTbl makes
// dBase files through CDbfWriter.
#pragma once

#include "tables/ColumnArray.h"
#include "tables/DbfWriter.h"

#include <iosfwd>
#include <memory>

// Collects column definitions in m_columns and remembers the last failure as a code, so callers
// test the BOOL result and then ask GetErrorCode for the reason. Copying is deleted, which leaves
// one object responsible for each file being built.
class CNewIoTbl
{
public:
    CNewIoTbl(std::ostream* pLog, int nSourceType, const CString& strPath);
    virtual ~CNewIoTbl() = default;
    CNewIoTbl(const CNewIoTbl&) = delete;
    CNewIoTbl& operator=(const CNewIoTbl&) = delete;

    virtual BOOL Create();
    virtual BOOL AddIntegerColumn(const CString& strName, int nWidth);
    // Goes through the virtual two-argument form, so a derived class that overrides that one also
    // gets the default width of 10.
    virtual BOOL AddIntegerColumn(const CString& strName) { return AddIntegerColumn(strName, 10); }
    virtual BOOL AddBitColumn(const CString& strName);
    virtual BOOL AddDateColumn(const CString& strName);
    virtual BOOL AddTimeColumn(const CString& strName);
    virtual BOOL AddTimeStampColumn(const CString& strName);
    virtual BOOL AddCharColumn(const CString& strName, int nWidth);
    virtual BOOL AddDoubleColumn(const CString& strName, int nWidth, int nDecimals);
    virtual BOOL AddDoubleColumn(const CString& strName) { return AddDoubleColumn(strName, 16, 5); }

    int GetErrorCode() const { return m_errorCode; }
    BOOL IsCreated() const { return m_created; }
    const CColumnArray& GetColumns() const { return m_columns; }

protected:
    BOOL AddColumn(const CString& strName, short nType, int nWidth, int nDecimals);
    // Stores the code and returns FALSE in one step, so a method can leave with "return
    // Fail(code)" and never forget the code.
    BOOL Fail(int nCode)
    {
        m_errorCode = nCode;
        return FALSE;
    }

    CColumnArray m_columns;
    // Not owned: the defaulted destructor leaves the stream alone.
    std::ostream* m_pLog;
    int m_errorCode = DbfOk;
    int m_sourceType;
    BOOL m_created = FALSE;
    CString m_path;
    CString m_secondText;
};

class CNewIoDbfTbl : public CNewIoTbl
{
public:
    CNewIoDbfTbl(std::ostream* pLog, const CString& strPath);
    ~CNewIoDbfTbl() override;

    BOOL Create() override;
    // Time and time stamp columns are refused before anything is added, so the column list stays
    // as it was and GetErrorCode gives DbfBadType.
    BOOL AddTimeColumn(const CString&) override { return Fail(DbfBadType); }
    BOOL AddTimeStampColumn(const CString&) override { return Fail(DbfBadType); }
    virtual BOOL Close();

    // Field values of the record being built, by column index or name.
    BOOL PutText(int nColumn, const CString& strText);
    BOOL PutInteger(int nColumn, long nValue);
    BOOL PutDouble(int nColumn, double dValue);
    BOOL PutDate(int nColumn, const COleDateTime& value);
    BOOL PutBit(int nColumn, BOOL bValue);
    BOOL PutText(const CString& strName, const CString& strText);
    BOOL PutInteger(const CString& strName, long nValue);
    BOOL PutDouble(const CString& strName, double dValue);
    BOOL PutDate(const CString& strName, const COleDateTime& value);
    BOOL PutBit(const CString& strName, BOOL bValue);
    BOOL AppendRecord();

private:
    template <class F>
    BOOL Put(int nColumn, F&& f);
    CColumnArray m_keyColumns; // always empty: written before the defined columns
    // Owned here and empty until a writer is assigned, so its use depends on that having happened.
    std::unique_ptr<CDbfWriter> m_writer;
};
