// Test helper: runs f and tells whether it threw a framework exception of class E
// (thrown by pointer, as the framework does); the exception is deleted.
#pragma once

#include "platform/afx/Exception.h"

template <class E, class F>
bool ThrowsAfx(F&& f)
{
    try
    {
        f();
    }
    catch (CException* e)
    {
        bool bKind = dynamic_cast<E*>(e) != nullptr;
        e->Delete();
        return bKind;
    }
    return false;
}
