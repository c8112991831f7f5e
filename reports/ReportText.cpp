#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

CString EscapeReportHtml(const CString& text)
{
    // The text up to its first NUL; most texts need nothing changed and are
    // copied whole.
    const std::string_view whole(text.GetString());
    const auto plain = [](char ch)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    };
    size_t first = 0;
    while (first < whole.size() && plain(whole[first]))
        ++first;
    if (first == whole.size())
        return CString(whole);
    std::string out;
    out.reserve(whole.size() + 16);
    out.append(whole.substr(0, first));
    for (const char ch : whole.substr(first))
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
    return CString(std::move(out));
}

bool ReadReportFile(const CString& path, std::string& bytes)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
