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
