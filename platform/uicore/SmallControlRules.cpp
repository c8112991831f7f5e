/*
 * Decides by character class what an edit takes, and computes a spin button's step from the edit's
 * text.
 */
#include "platform/uicore/SmallControlRules.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

bool ParsedEditAccepts(int flags, unsigned char ch)
{
    if (ch < 32)
        return true;
    int kind = PARSE_OTHER;
    if (std::isalpha(ch))
        kind = PARSE_LETTERS;
    else if (std::isdigit(ch))
        kind = PARSE_DIGITS;
    // Flags of 5 (digits and other) take "7" and "-" but not "a".
    return (flags & kind) != 0;
}

bool SpinParsedValue(const CString& text, int step, int& value)
{
    const char* begin = text.GetString();
    while (*begin == ' ')
        ++begin;
    if (!*begin)
        return false;
    char* end = nullptr;
    errno = 0;
    const long current = std::strtol(begin, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (errno != 0 || !end || *end != '\0')
        return false;
    const long next = current + step;
    // Only the result is bounded: "-1" stepped by 1 gives 0 and passes.
    if (next < 0 || next > 32767)
        return false;
    value = static_cast<int>(next);
    return true;
}
