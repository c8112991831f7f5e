// Membership of a name in a short list of fixed names (prefixes, keywords,
// table names): exact and case-sensitive.
#pragma once

#include "platform/afx/String.h"

#include <initializer_list>

inline bool OneOf(const CString& text, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (text == n)
            return true;
    return false;
}
