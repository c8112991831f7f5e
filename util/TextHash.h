// A hash of a text for the program's name tables: the names' own hash (eight
// characters at a time, multiplied in, the high bits folded down, since the
// tables take the low ones).
#pragma once

#include "platform/afx/NameIndex.h"

#include <cstddef>
#include <string_view>

inline std::size_t HashText(std::string_view text)
{
    return static_cast<std::size_t>(HashName(text));
}
