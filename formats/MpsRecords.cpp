/*
 * Compares record names and translates bound types between code and text; both translations use
 * one table, whose order must follow the MPSBOUND codes from 0 to 10.
 */
#include "formats/MpsRecords.h"

#include <cstring>

int CompareMatrixNames(const CString& a, const CString& b)
{
    const int c = a.str().compare(b.str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

static const char* const kBoundTypes[] = {"NA", "LO", "UP", "FX", "FR", "LI", "UI", "BV", "SC", "MI", "PL"};

const char* MpsBoundTypeText(int type)
{
    return type >= 0 && type <= MPSBOUND_PL ? kBoundTypes[type] : nullptr;
}

int MpsBoundTypeCode(const char* text)
{
    for (int i = 0; i <= MPSBOUND_PL; ++i)
        if (std::strcmp(text, kBoundTypes[i]) == 0)
            return i;
    return -1;
}
