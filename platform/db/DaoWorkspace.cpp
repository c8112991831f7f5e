#include "platform/db/DaoWorkspace.h"

#include "platform/db/DbConnection.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <algorithm>

void CDaoWorkspace::CompactDatabase(LPCTSTR lpszSrcName, LPCTSTR lpszDestName, LPCTSTR, int)
{
    CString src = lpszSrcName ? lpszSrcName : "";
    CString dest = lpszDestName ? lpszDestName : "";
    if (dest.IsEmpty() || PathExists(dest))
        ThrowDbException(CDbException::errorGeneric, "Database [" + dest + "] already exists.");
    CDbConnection db;
    db.OpenFile(src, true, false);
    if (db.IsAccessInput())
        ThrowDbException(CDbException::errorReadOnly,
                         "The Access database [" + src + "] is read-only here and cannot be compacted.");
    // VACUUM INTO writes a fresh, compact file and leaves the source untouched.
    db.Execute("VACUUM INTO ?", {CDbValue(CString(Utf8ToCp1252(PathToUtf8(dest)).c_str()))});
}

BOOL CompactDatabaseFileInPlace(const CString& strPath, const CString& strCopyName, CString& strError)
{
    const int slash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    const CString copy = JoinPath(slash >= 0 ? strPath.Left(slash) : CString("."), strCopyName);
    RemovePath(copy);
    try
    {
        CDaoWorkspace::CompactDatabase(strPath, copy);
    }
    catch (CDbException* e)
    {
        strError = e->m_strError;
        e->Delete();
        RemovePath(copy);
        return FALSE;
    }
    if (!RenamePath(copy, strPath, TRUE))
    {
        strError = "The compacted copy " + copy + " could not replace " + strPath + ".";
        RemovePath(copy);
        return FALSE;
    }
    return TRUE;
}
