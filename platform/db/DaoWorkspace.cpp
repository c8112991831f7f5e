#include "platform/db/DaoWorkspace.h"

#include "platform/db/DbConnection.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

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
