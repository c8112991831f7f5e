/*
 * Defines CMapWordToPtr's class record, marked as not serializable.
 */
#include "platform/afx/MapWordToPtr.h"

IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
