#include "tables/TableSources.h"

#include "platform/afx/Exception.h"
#include "platform/db/AdoConnection.h"
#include "platform/os/Path.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/Workbook.h"
#include "tables/DataSourceLists.h"
#include "tables/DbSourceConnections.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

bool IsAccessPath(const CString& path)
{
    int dot = path.ReverseFind('.');
    CString ext = dot < 0 ? CString() : path.Mid(dot + 1);
    return ext.CompareNoCase("mdb") == 0 || ext.CompareNoCase("accdb") == 0;
}

bool ReadFileBytes(const CString& path, std::vector<unsigned char>& bytes)
{
    if (!IsFilePath(path))
        return false;
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

unsigned Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

} // namespace

BOOL ReadBiff5SheetNames(const CString& strPath, CStringList& names)
{
    std::vector<unsigned char> file, book;
    if (!ReadFileBytes(strPath, file))
        return FALSE;
    CCompoundFile container;
    if (!container.Open(file.data(), file.size()) || !container.HasStream("Book") ||
        !container.ReadStream("Book", book))
        return FALSE;
    for (size_t pos = 0; pos + 4 <= book.size();)
    {
        const unsigned type = Le16(&book[pos]);
        const unsigned length = Le16(&book[pos + 2]);
        const unsigned char* data = &book[pos + 4];
        if (pos + 4 + length > book.size() || type == 0x000A)
            break;
        if (type == 0x0085 && length >= 7)
        {
            const unsigned n = std::min<unsigned>({data[6], length - 7, 31});
            names.AddTail(CString(reinterpret_cast<const char*>(data + 7), static_cast<int>(n)));
        }
        pos += 4 + length;
    }
    return TRUE;
}

BOOL GetWorkbookSheetNames(const CString& strPath, CStringList& names, BOOL bExcelAllowed)
{
    std::vector<unsigned char> head;
    if (!ReadFileBytes(strPath, head) || head.size() < 4)
        return FALSE;
    // A worksheet file of the first three binary formats: one sheet, no names.
    const unsigned bof = Le16(head.data());
    if (bof == 0x0009 || bof == 0x0209 || bof == 0x0409)
        return TRUE;
    if (CCompoundFile::HasSignature(head.data(), head.size()))
    {
        CCompoundFile container;
        if (container.Open(head.data(), head.size()) && container.HasStream("Book"))
            return ReadBiff5SheetNames(strPath, names);
    }
    if (!bExcelAllowed)
        return FALSE;
    CWorkbook workbook;
    if (!workbook.Open(strPath))
        return FALSE;
    for (int i = 0; i < workbook.GetSheetCount(); ++i)
        names.AddTail(workbook.GetSheetName(i));
    return TRUE;
}

BOOL GetAccessTableNames(const CString& strPath, CStringList& names)
{
    CAdoConnection* connection = nullptr;
    try
    {
        OpenAccessConnection(connection, strPath, TRUE, CString());
    }
    catch (CUserException* e)
    {
        e->Delete();
        return FALSE;
    }
    CStringList tables;
    const BOOL ok = ListConnectionTablesFiltered(connection, tables, FALSE);
    for (POSITION p = tables.GetHeadPosition(); p;)
        names.AddTail(tables.GetNext(p));
    connection->Close();
    connection->Release();
    return ok;
}

BOOL GetSourceTableNames(const CString& strPath, CStringList& names, BOOL bExcelAllowed)
{
    if (IsAccessPath(strPath))
        return GetAccessTableNames(strPath, names);
    return GetWorkbookSheetNames(strPath, names, bExcelAllowed);
}

void MakeCellReference(int nRow, int nColumn, char* pszDest)
{
    char* p = pszDest;
    if (nColumn >= 702)
    {
        *p = '\0';
        return;
    }
    if (nColumn >= 26)
        *p++ = static_cast<char>('A' + nColumn / 26 - 1);
    if (nColumn >= 0)
        *p++ = static_cast<char>('A' + nColumn % 26);
    if (nRow >= 0)
        std::snprintf(p, static_cast<size_t>(8 - (p - pszDest)), "%d", nRow + 1);
    else
        *p = '\0';
}

BOOL IsAceOleDb16Installed()
{
    return FALSE;
}
BOOL IsAceOleDb12Installed()
{
    return TRUE;
}
BOOL IsJetOleDb40Installed()
{
    return TRUE;
}
BOOL IsJetOleDb351Installed()
{
    return FALSE;
}
BOOL IsSqlNativeClient11Installed(CString&)
{
    return FALSE;
}
BOOL IsSqlNativeClient10Installed(CString&)
{
    return FALSE;
}
BOOL IsSqlNativeClientInstalled(CString&)
{
    return FALSE;
}

CString GetSqlServerOleDbProvider()
{
    static const CString provider = []
    {
        CString name = "SQLOLEDB";
        if (!IsSqlNativeClient11Installed(name) && !IsSqlNativeClient10Installed(name))
            IsSqlNativeClientInstalled(name);
        return name;
    }();
    return provider;
}
