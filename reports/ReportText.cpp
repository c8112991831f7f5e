#include "reports/ReportText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <array>
#include <charconv>
#include <cstring>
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

char* PutEscapedReportHtml(std::string_view text, char* out)
{
    // Most texts need nothing changed and are copied as they are looked at.
    size_t first = 0;
    while (first < text.size() && kPlainBytes[static_cast<unsigned char>(text[first])])
    {
        out[first] = text[first];
        ++first;
    }
    out += first;
    if (first == text.size())
        return out;
    // The rest up to the text's first NUL.
    const std::string_view rest = text.substr(first, text.find('\0', first) - first);
    const auto put = [&out](std::string_view piece)
    {
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    };
    for (const char ch : rest)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        case '>': put("&gt;"); break;
        case '"': put("&quot;"); break;
        case '\'': put("&#39;"); break;
        default:
            if (c >= 0x80)
            {
                put("&#");
                out = std::to_chars(out, out + 8, static_cast<unsigned>(Cp1252ToCodePoint(c))).ptr;
                *out++ = ';';
            }
            else if (c < 0x20)
                *out++ = ' ';
            else
                *out++ = ch;
        }
    }
    return out;
}

void AppendEscapedReportHtml(std::string_view text, std::string& out)
{
    const size_t at = out.size();
    out.resize(at + kReportHtmlEscapedMax * text.size());
    out.resize(static_cast<size_t>(PutEscapedReportHtml(text, out.data() + at) - out.data()));
}

std::string_view ReportCellText(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    return text;
}

void AppendReportCellHtml(std::string_view text, std::string& out)
{
    AppendEscapedReportHtml(ReportCellText(text), out);
}

CString EscapeReportHtml(const CString& text)
{
    std::string out;
    AppendEscapedReportHtml(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), out);
    return CString(std::move(out));
}

bool ReadReportFile(const CString& path, std::string& bytes)
{
    // A held folder's file kept without a name is read from its descriptor.
    if (ReadHeldUnnamedFile(PathToUtf8(path), bytes))
        return true;
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    // Read whole in one call where its size is known (a character at a
    // time, a selection's 8 KB cost some 130 K instructions); what is left
    // past that size, if it grew meanwhile, is read as well.
    bytes.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0 && in)
    {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    in.clear(in.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
