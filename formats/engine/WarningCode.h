// The message codes of warnings, which the run log shows at a warning's end
// (" [WKQZ]") and the MSGSUP table lists to leave a warning out of a run's
// log. A warning without a numbered text of its own (the engine's, the
// run's) has the code its kind of text gives: "W" and three letters made
// from the text's lowercase words, so the names and numbers a warning of
// that kind shows do not change it. Numbered warnings keep their number
// ("W699"); no made code is a number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The made code of a warning's text.
inline std::string MadeWarningCode(std::string_view text)
{
    // FNV-1a over the words of lowercase letters only, one blank between them.
    std::uint32_t hash = 2166136261u;
    bool anyWord = false;
    for (std::size_t i = 0; i < text.size();)
    {
        if (!((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z') ||
              (text[i] >= '0' && text[i] <= '9') || text[i] == '_'))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool lower = true;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z') ||
                                     (text[end] >= '0' && text[end] <= '9') || text[end] == '_'))
        {
            lower = lower && text[end] >= 'a' && text[end] <= 'z';
            ++end;
        }
        // A word with a capital or a digit is a name or a figure of this one warning.
        if (lower)
        {
            if (anyWord)
                hash = (hash ^ static_cast<unsigned char>(' ')) * 16777619u;
            for (std::size_t k = i; k < end; ++k)
                hash = (hash ^ static_cast<unsigned char>(text[k])) * 16777619u;
            anyWord = true;
        }
        i = end;
    }
    std::string code = "W";
    for (int i = 0; i < 3; ++i)
    {
        code += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return code;
}

// Whether the text has a word of lowercase letters: a line without one (a
// progress line such as "Compiling Assays...") is no warning of a kind.
inline bool HasWarningWords(std::string_view text)
{
    const auto wordChar = [](char c)
    { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    for (std::size_t i = 0; i < text.size();)
    {
        if (!wordChar(text[i]))
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool lower = true;
        while (end < text.size() && wordChar(text[end]))
            lower = lower && text[end] >= 'a' && text[end] <= 'z', ++end;
        if (lower && end - i >= 2)
            return true;
        i = end;
    }
    return false;
}

// The code a run-log line ends with (" [W699]", " [WKQZ]"); empty when none.
inline std::string_view TrailingWarningCode(std::string_view line)
{
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    if (line.size() < 7 || line.back() != ']' || line[line.size() - 5] != 'W' || line[line.size() - 6] != '[' ||
        line[line.size() - 7] != ' ')
        return {};
    return line.substr(line.size() - 5, 4);
}
