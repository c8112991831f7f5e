/*
 * Resets the write-mode switches; all other options keep their values.
 */
#include "tables/IOOptions.h"

IMPLEMENT_DYNAMIC(CIOOptions, CObject)

void CIOOptions::Init()
{
    replaceExisting = 0;
    skipRecalculation = 0;
    appendRows = 0;
    updateExistingOnly = 0;
    clearChangedAfterMatch = 0;
}
