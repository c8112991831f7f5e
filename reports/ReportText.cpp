#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <fstream>
#include <iterator>
#include <string>

CString EscapeReportHtml(const CString& text)
{
    std::string out;
    for (const char ch : std::string(text.GetString()))
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (c >= 0x80)
                out += "&#" + std::to_string(static_cast<unsigned>(Cp1252ToCodePoint(c))) + ";";
            else if (c < 0x20)
                out += ' ';
            else
                out += ch;
        }
    }
    return CString(out.c_str());
}

bool ReadReportFile(const CString& path, std::string& bytes)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
