// The per-case names of the files a run keeps for each case (the file-name
// manager of the bridge): a stem, the case number in three digits and the
// extension, so that every case number has its own matrix, solution,
// TRANCOL, PVTW and recursion file.
#pragma once

#include "platform/afx/String.h"

class CCaseFileNames
{
public:
    static CString NexfMatrix(int nCase) { return Make("Matrix", nCase, ".nexf"); }
    static CString Solution(int nCase) { return Make("Solution", nCase, ".fil"); }
    static CString Trancol(int nCase) { return Make("Trancol", nCase, ".dat"); }
    static CString Pvtw(int nCase) { return Make("PVTW", nCase, ".DAT"); }
    static CString Recursion(int nCase) { return Make("Recursion", nCase, ".fil"); }

private:
    static CString Make(const char* pszStem, int nCase, const char* pszExtension)
    {
        CString s;
        s.Format("%s%03d%s", pszStem, nCase, pszExtension);
        return s;
    }
};
