// CMapWordToPtr: the framework's map from WORDs to untyped pointers; it never
// owns what they point to.
#pragma once

#include "platform/afx/MapCore.h"

class CMapWordToPtr : public CMapCore<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMapCore<WORD, WORD, void*, void*>(nBlockSize) {}
};
