/*
 * Defines the class record behind CMapStringToPtr's IsKindOf; the class is not serializable.
 */
#include "platform/afx/MapStringToPtr.h"

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
