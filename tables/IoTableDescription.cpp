/*
 * Keeps the description of where a table comes from, and turns a textual source specification into
 * a source kind and its parts. A description is filled by a setter or field by field, passed on
 * with Copy, and stored or loaded with Serialize. The connection is the one pointer it holds a
 * count on, so that member changes through SetAdoConnection alone, even at destruction. The
 * decoder stands apart from the class and answers through its out parameters.
 */
#include "tables/IoTableDescription.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Variant.h"
#include "tables/TableText.h"

IMPLEMENT_SERIAL(CIoTableDescription, CObject, 0)

CIoTableDescription::~CIoTableDescription()
{
    SetAdoConnection(nullptr);
}

void CIoTableDescription::SetAdoConnection(IUnknown* pConnection)
{
    if (pConnection == adoConnection)
        return;
    // The new reference is taken before the old one is given up, and the member already holds the
    // new pointer when Release runs.
    if (pConnection)
        pConnection->AddRef();
    IUnknown* old = adoConnection;
    adoConnection = pConnection;
    if (old)
        old->Release();
}

void CIoTableDescription::Copy(const CIoTableDescription& other)
{
    if (&other == this)
        return;
    sourceText = other.sourceText;
    tableName = other.tableName;
    dataSourceName = other.dataSourceName;
    userName = other.userName;
    passwordText = other.passwordText;
    extraText = other.extraText;
    spareText = other.spareText;
    labelText = other.labelText;
    descTimeStamp = other.descTimeStamp;
    openReadOnly = other.openReadOnly;
    reserved1 = other.reserved1;
    reserved2 = other.reserved2;
    sourceType = other.sourceType;
    tableLayout = other.tableLayout;
    saveFileFormat = other.saveFileFormat;
    // Copied as a plain pointer: both descriptions then refer to one CDatabase, and neither
    // deletes it.
    mfcDatabase = other.mfcDatabase;
    SetAdoConnection(other.adoConnection);
}

void CIoTableDescription::Clear()
{
    sourceText.Empty();
    tableName.Empty();
    dataSourceName.Empty();
    userName.Empty();
    passwordText.Empty();
    extraText.Empty();
    spareText.Empty();
    labelText.Empty();
}

void CIoTableDescription::SetDbfSource(const CString& strFile, const CString& strLabel)
{
    // Clearing first keeps a user name or table name of an earlier source from lingering. The
    // arguments must not be this object's own texts, which are emptied before they are read.
    Clear();
    sourceType = SourceDbf;
    sourceText = strFile;
    labelText = strLabel;
}

void CIoTableDescription::SetWksSource(const CString& strFile, const CString& strSheet, const CString& strLabel)
{
    Clear();
    sourceType = SourceWks;
    sourceText = strFile;
    tableName = strSheet;
    labelText = strLabel;
}

void CIoTableDescription::Serialize(CArchive& ar)
{
    // The order of the two lists is the stored format, since loading walks them just as storing
    // does. Moving or adding an entry makes existing archives unreadable.
    CString* texts[] = {&sourceText,   &tableName, &dataSourceName, &userName,
                        &passwordText, &extraText, &spareText,      &labelText};
    int* ints[] = {&openReadOnly, &reserved1, &reserved2, &sourceType, &tableLayout, &saveFileFormat};
    static_assert(sizeof(int) == 4, "32-bit integers");
    if (ar.IsStoring())
    {
        for (CString* s : texts)
            ar << *s;
        ar << descTimeStamp;
        for (int* v : ints)
            ar << *v;
    }
    else
    {
        for (CString* s : texts)
            ar >> *s;
        ar >> descTimeStamp;
        for (int* v : ints)
            ar >> *v;
    }
}

BOOL DecodeSourceSpec(const CString& strSpec, CStringArray& parts, int& nSourceType)
{
    nSourceType = SourceUnknown;
    if (strSpec.IsEmpty())
        return FALSE;
    // "ODBC(a,b,c)" gives open = 4 and the word "ODBC"; close is then 10, and Mid(5, 5) yields
    // "a,b,c".
    int open = strSpec.Find('(');
    CString word = open < 0 ? strSpec : strSpec.Left(open);
    if (word == "PI")
        nSourceType = SourcePi;
    else if (word == "WKS")
        nSourceType = SourceWks;
    else if (word == "DBF")
        nSourceType = SourceDbf;
    else if (word == "DAO")
        nSourceType = SourceDao;
    else if (word == "ODBC")
        nSourceType = SourceOdbc;
    else if (word == "OLE2")
        nSourceType = SourceOle2;
    else
        return FALSE;
    // These kinds need no parts: a parenthesised list is ignored and the parts array stays
    // untouched.
    if (nSourceType == SourceWks || nSourceType == SourceDbf)
        return TRUE;
    if (open < 0)
        return FALSE;
    int close = strSpec.Find(')', open + 1);
    if (close < 0)
        return FALSE;
    if (!SplitCommaList(parts, strSpec.Mid(open + 1, close - open - 1)))
        return FALSE;
    if (nSourceType == SourceOle2)
    {
        if (parts.GetSize() != 2)
            return FALSE;
        // The first part refines the kind, so "OLE2(Excel,x)" ends as SourceExcel8. With another
        // word the result is FALSE and the kind stays SourceOle2.
        const CString& kind = parts.GetAt(0);
        if (kind.CompareNoCase("Excel5") == 0)
        {
            nSourceType = SourceExcel5;
            return TRUE;
        }
        if (kind.CompareNoCase("Excel8") == 0 || kind.CompareNoCase("Excel") == 0)
        {
            nSourceType = SourceExcel8;
            return TRUE;
        }
        return FALSE;
    }
    return parts.GetSize() == 3;
}
