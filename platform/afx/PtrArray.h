// CPtrArray: the framework's array of untyped pointers; it never owns what
// they point to.
#pragma once

#include "platform/afx/ArrayCore.h"

class CPtrArray : public CArrayCore<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
};
