/*
 * Defines the run-time class information of CPtrArray, with CObject as base.
 */
#include "platform/afx/PtrArray.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
