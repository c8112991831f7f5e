// CMapPtrToWord: the framework's map from pointers to WORDs; it never owns
// what the keys point to.
#pragma once

#include "platform/afx/MapCore.h"

class CMapPtrToWord : public CMapCore<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(int nBlockSize = 10) : CMapCore<void*, void*, WORD, WORD>(nBlockSize) {}
};
