// CMapStringToPtr: the framework's map from text (case-sensitive) to untyped
// pointers; it never owns what they point to.
#pragma once

#include "platform/afx/MapCore.h"

class CMapStringToPtr : public CMapCore<CString, LPCTSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMapCore<CString, LPCTSTR, void*, void*>(nBlockSize) {}
};
