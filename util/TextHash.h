// A hash of a text for the program's name tables: eight characters at a
// time, multiplied in; the last few as one word (the last eight characters
// when the text has that many). The high bits are folded down, since the
// tables take the low ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline std::size_t HashText(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = text.size() * kMultiplier;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, p += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    if (n > 0 && text.size() >= 8)
        std::memcpy(&rest, text.data() + text.size() - 8, 8); // the last eight, overlapping
    else
        for (std::size_t i = 0; i < n; ++i)
            rest |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ rest) * kMultiplier;
    return static_cast<std::size_t>(h ^ (h >> 29) ^ (h >> 47));
}
