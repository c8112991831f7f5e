// CPtrList: the framework's list of untyped pointers; it never owns what they
// point to.
#pragma once

#include "platform/afx/ListCore.h"

class CPtrList : public CListCore<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CListCore<void*, void*>(nBlockSize) {}
};
