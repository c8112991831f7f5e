/*
 * Cuts a path from the left until it fits: at 7 pixels a character and width 63, "C:/data/logs"
 * (84) becomes "data/logs" (63).
 */
#include "platform/uicore/PathFit.h"

CString FitPathToWidth(const CString& folder, int width, const ITextMetrics& metrics, const FontSpec& font)
{
    std::string text = folder.str();
    while (!text.empty() && metrics.TextWidth(CString(text), font) > width)
    {
        const size_t separator = text.find_first_of("/\\");
        if (separator == std::string::npos)
            break;
        text.erase(0, separator + 1);
    }
    return CString(text);
}
