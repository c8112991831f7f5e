#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

void AppendEscapedReportHtml(std::string_view text, std::string& out)
{
    // The text up to its first NUL; most texts need nothing changed and are
    // copied whole.
    const std::string_view whole = text.substr(0, text.find('\0'));
    const auto plain = [](char ch)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    };
    size_t first = 0;
    while (first < whole.size() && plain(whole[first]))
        ++first;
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
            {
                out += "&#";
                out += std::to_string(static_cast<unsigned>(Cp1252ToCodePoint(c)));
                out += ';';
            }
            else if (c < 0x20)
                out += ' ';
            else
                out += ch;
        }
    }
}

void AppendReportCellHtml(std::string_view text, std::string& out)
{
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    AppendEscapedReportHtml(text, out);
}

CString EscapeReportHtml(const CString& text)
{
    std::string out;
    AppendEscapedReportHtml(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), out);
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
