/*
 * Defines the run-time class record that gives CMapPtrToWord its identity for IsKindOf.
 */
#include "platform/afx/MapPtrToWord.h"

IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
