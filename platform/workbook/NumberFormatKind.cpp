#include "platform/workbook/NumberFormatKind.h"

#include "platform/workbook/WorkbookCell.h"

WORD ClassifyNumberFormat(std::string_view code)
{
    // Only the first section decides (the one for positive numbers).
    bool date = false, time = false, month = false;
    size_t i = 0;
    const size_t n = code.size();
    while (i < n)
    {
        char c = code[i];
        if (c == ';')
            break;
        if (c == '"')
        {
            size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*')
        {
            i += 2; // the next character is literal (or a fill/space width)
            continue;
        }
        if (c == '[')
        {
            size_t close = code.find(']', i + 1);
            std::string_view inside = code.substr(i + 1, (close == std::string_view::npos ? n : close) - i - 1);
            // Elapsed time: [h], [hh], [m], [mm], [s], [ss]
            if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string_view::npos)
            {
                char e = static_cast<char>(inside[0] | 0x20);
                if (e == 'h' || e == 'm' || e == 's')
                    time = true;
            }
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        switch (c | 0x20)
        {
        case 'd':
        case 'y': date = true; break;
        case 'e': // era year, except in a scientific exponent "E+"/"E-"
            if (!(i + 1 < n && (code[i + 1] == '+' || code[i + 1] == '-')))
                date = true;
            break;
        case 'h':
        case 's': time = true; break;
        case 'm': month = true; break;
        case 'g':
            // "General" is no date; skip the word
            if (code.substr(i).size() >= 7)
            {
                std::string_view w = code.substr(i, 7);
                bool general = true;
                const char* g = "general";
                for (size_t k = 0; k < 7; ++k)
                    if ((w[k] | 0x20) != g[k])
                        general = false;
                if (general)
                {
                    i += 7;
                    continue;
                }
            }
            break;
        default: break;
        }
        ++i;
    }
    // A lone "m" is a month (date) unless hours or seconds make it minutes.
    if (month && !time)
        date = true;
    WORD kind = 0;
    if (date)
        kind |= WorkbookFormatDate;
    if (time)
        kind |= WorkbookFormatTime;
    return kind;
}

WORD BuiltinNumberFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return WorkbookFormatDate;
    if (id == 22)
        return WorkbookFormatDate | WorkbookFormatTime;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return WorkbookFormatTime;
    return 0;
}
