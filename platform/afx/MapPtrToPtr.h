// CMapPtrToPtr: the framework's map from pointers to pointers; it owns
// neither.
#pragma once

#include "platform/afx/MapCore.h"

class CMapPtrToPtr : public CMapCore<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMapCore<void*, void*, void*, void*>(nBlockSize) {}
};
