#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace
{

// The bytes a page shows as they stand: ASCII that is neither markup nor a
// control character (nor the NUL that ends a text).
constexpr std::array<bool, 256> kPlainBytes = []
{
    std::array<bool, 256> plain{};
    for (unsigned c = 0x20; c < 0x80; ++c)
        plain[c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
    return plain;
}();

} // namespace

void AppendEscapedReportHtml(std::string_view text, std::string& out)
{
    // Most texts need nothing changed and are copied whole.
    size_t first = 0;
    while (first < text.size() && kPlainBytes[static_cast<unsigned char>(text[first])])
        ++first;
    out.append(text.substr(0, first));
    // The rest up to the text's first NUL.
    const std::string_view rest = text.substr(first, text.find('\0', first) - first);
    for (const char ch : rest)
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
