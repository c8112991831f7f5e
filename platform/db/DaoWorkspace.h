#pragma once

// The DAO workspace services the program uses: compacting a database into
// a new file.

#include "platform/db/DaoTypes.h"

class CDaoWorkspace
{
public:
    // Writes a compacted copy of the source database to the destination,
    // which must not exist yet; the source is left as it was.
    static void CompactDatabase(LPCTSTR lpszSrcName, LPCTSTR lpszDestName, LPCTSTR lpszLocale = dbLangGeneral,
                                int nOptions = 0);
};

// Compacts the database file where it lies: a compacted copy named
// strCopyName is written beside it (a leftover of that name is deleted
// first) and renamed over the database only when it is whole, so a failure
// leaves the database as it was. FALSE with the reason, which names the files.
BOOL CompactDatabaseFileInPlace(const CString& strPath, const CString& strCopyName, CString& strError);
