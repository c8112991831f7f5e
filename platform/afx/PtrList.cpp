/*
 * Defines the run-time class information of CPtrList, with CObject as base.
 */
#include "platform/afx/PtrList.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
