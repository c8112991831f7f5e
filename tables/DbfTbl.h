// Reader of dBase tables (version 3 and 4 files): the header and field
// descriptors become the table columns, and the live records whose key fields
// match the key values become typed rows. The reader does not write; new
// dBase files are made by CNewIoDbfTbl and CDbfWriter.
#pragma once

#include "tables/BaseTbl.h"

#include <cstdio>
#include <memory>
#include <vector>

class CDbfTbl : public CBaseTbl
{
    DECLARE_DYNAMIC(CDbfTbl)
public:
    CDbfTbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CDbfTbl() override;

    int GetSourceType() const override { return SourceDbf; }
    BOOL Open(const CIoTableDescription& description) override;
    BOOL Close(BOOL bSave) override;
    int GetRowCount() override { return static_cast<int>(m_recordCount); }
    int GetColumnCount() override { return m_tableColumns.GetSize(); }
    BOOL IsAtLastRow() override { return TRUE; }
    BOOL IsAtLastColumn() override { return m_currentColumn + 1 == m_tableColumns.GetSize(); }
    int GetPositionBase() const override { return 0; }
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    BOOL ReadColumns() override;

    // The field of the current record buffer, at most its width, up to any
    // zero byte, trailing blanks removed.
    CString GetFieldBytes(int nColumn) const;
    // The text used for key comparison and text cells; FALSE for a column
    // type the reader does not know.
    BOOL GetFieldText(int nColumn, CString& strOut);
    // Number of a numeric field ("C" conventions); bNull for an empty field.
    double GetNumericField(int nColumn, BOOL& bNull) const;
    // TRUE exactly when the first character is T; an empty field is null (value 1).
    BYTE GetLogicalField(int nColumn, BOOL& bNull) const;
    // YYYYMMDD; an empty field gives a null date, a field that is no real date an invalid one.
    COleDateTime GetDateField(int nColumn) const;
    int GetFieldOffset(int nColumn) const { return m_offsets.at(static_cast<size_t>(nColumn)); }
    int GetVersion() const { return m_version; }

private:
    BOOL ReadRecord();
    CIoCell* MakeCell(int nColumn, BOOL& bOk);

    std::FILE* m_file = nullptr;
    std::vector<unsigned char> m_record;
    std::vector<int> m_offsets;
    int m_version = 0;
    unsigned long m_recordCount = 0;
    unsigned long m_readRecord = 0; // the record SelectRows is reading, for messages
    int m_headerLength = 0;
    int m_recordLength = 0;
};

// The read of a whole dBase table (source kind 7): status 0 read, 1 open
// failed, 2 selection failed, 4 close failed.
int ReadDbfTable(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                 const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                 CIoRowArray& rows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag);

// The columns of a dBase file: 0 listed, 1 the file did not open.
int ListDbfColumns(const CString& strPath, CColumnArray& columns);

std::unique_ptr<CBaseTbl> MakeDbfTbl(CIOOptions* pOptions, std::ostream* pLog);
