// Where a table lives and what kind of source that is, with the settings the
// readers and writers consult and, after a worksheet read, what the reader
// learned about the sheet. Also the decoder of textual source specifications.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "tables/IoCellArray.h"

struct IUnknown;
class CDatabase;

// Source kinds.
enum IoSourceType
{
    SourceNone = -1,
    SourceWks = 0,
    SourcePi = 1,
    SourceOdbc = 2,
    SourceOle2 = 3,
    SourceExcel5 = 4,
    SourceUnknown = 6,
    SourceDbf = 7,
    SourceDao = 8,
    SourceExcel8 = 9,
    SourceAdo = 10,
};

class CIoTableDescription : public CObject
{
    DECLARE_SERIAL(CIoTableDescription)
public:
    CIoTableDescription() = default;
    explicit CIoTableDescription(const CString& strLabel) : labelText(strLabel) {}
    ~CIoTableDescription() override;
    CIoTableDescription(const CIoTableDescription&) = delete;
    CIoTableDescription& operator=(const CIoTableDescription&) = delete;

    // Takes the texts, time stamp, flags, kind, layout, save format, database
    // and connection of the other description; the read results stay.
    void Copy(const CIoTableDescription& other);
    // Empties the eight texts.
    void Clear();
    void SetDbfSource(const CString& strFile, const CString& strLabel);
    void SetWksSource(const CString& strFile, const CString& strSheet, const CString& strLabel);
    // Holds a counted reference to the connection (null to drop it).
    void SetAdoConnection(IUnknown* pConnection);
    IUnknown* GetAdoConnection() const { return adoConnection; }

    void Serialize(CArchive& ar) override;

    CDatabase* mfcDatabase = nullptr;

private:
    IUnknown* adoConnection = nullptr;

public:
    CString sourceText;
    CString tableName;
    CString dataSourceName;
    CString userName;
    CString passwordText;
    CString extraText;
    CString spareText;
    CString labelText;
    COleDateTime descTimeStamp;
    int openReadOnly = 0;
    int reserved1 = 0;
    int reserved2 = 0;
    int sourceType = SourceNone;
    int tableLayout = -1;
    int saveFileFormat = -1;
    // Results of a worksheet read: -1 until filled; never copied or stored.
    int sheetRowCount = -1;
    int sheetColumnCount = -1;
    int rowsRead = -1;
    int columnsRead = -1;
    int headerRow = -1;
    int keyColumnIndex = -1;
    int endColumn = -1;
    int lastColumnPosition = -1;
};

class CIoTableDescriptionArray : public CIoOwningArray<CIoTableDescription>
{
};

// Decodes a source specification: a kind word ("PI", "WKS", "DBF", "DAO",
// "ODBC", "OLE2", case-sensitive) with, for the kinds that need them, a
// parenthesised comma list of parts. TRUE when the source text is complete;
// the kind is left at 6 for an unknown word.
BOOL DecodeSourceSpec(const CString& strSpec, CStringArray& parts, int& nSourceType);
