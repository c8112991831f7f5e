#include "formats/FlowsheetFile.h"

#include "formats/FixedFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace formats
{
namespace
{

// Appends the text cut or blank-padded to exactly `width` characters.
void AppendField(std::string& out, std::string_view text, std::size_t width)
{
    const std::size_t kept = std::min(text.size(), width);
    out.append(text.data(), kept);
    out.append(width - kept, ' ');
}

// Appends a rate or value right-aligned in `width` characters with four
// decimals, or as many as fit; scientific notation when no fixed form fits.
void AppendNumber(std::string& out, double value, std::size_t width)
{
    char buf[400];
    if (std::fabs(value) < 5e-5)
        value = 0;
    const auto put = [&](const char* end)
    {
        const std::size_t length = static_cast<std::size_t>(end - buf);
        out.append(width - length, ' ');
        out.append(buf, length);
    };
    for (int decimals = 4; decimals >= 0; --decimals)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return put(r.ptr);
    }
    for (int digits = 6; digits >= 0; --digits)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return put(r.ptr);
    }
    out.append(width, '*');
}

void Links(std::string& out, const char* keyword, const std::vector<FlowsheetLink>& links)
{
    out += keyword;
    out += '\n';
    for (const FlowsheetLink& l : links)
    {
        AppendField(out, l.from, 4);
        out += "  ";
        AppendField(out, l.to, 4);
        out += "    ";
        AppendField(out, l.stream, 3);
        out += ' ';
        AppendNumber(out, l.fromRate, 14);
        out += ' ';
        AppendNumber(out, l.toRate, 14);
        out += '\n';
    }
}

// The bytes a record takes at most, to size the text once.
std::size_t ExpectedSize(const FlowsheetData& d)
{
    std::size_t size = 256 + d.company.size() + d.model.size() + d.title.size() + d.date.size();
    size += d.nodes.size() * 30 + (d.streams.size() + d.utilities.size()) * 36;
    size += (d.links.size() + d.utilityLinks.size()) * 48 + d.properties.size() * 23;
    for (const FlowsheetRow& r : d.rows)
        size += 6 + std::min<std::size_t>(r.text.size(), 80);
    return size;
}

} // namespace

std::string FormatFlowsheetFile(const FlowsheetData& d)
{
    std::string out;
    out.reserve(ExpectedSize(d));
    out += "VERSION 6.210\n";
    out += "COMPANY  ";
    out += d.company;
    out += "\nMODEL  ";
    out += d.model;
    out += "\nTITLE  ";
    out += d.title;
    out += "\nTYPE   R\n";
    out += "UNITS  ";
    AppendField(out, d.volumeUnit, 5);
    AppendField(out, d.weightUnit, 5);
    out += "\nDATE  ";
    out += d.date;
    out += "\nSUBMODS\n";
    for (const FlowsheetNode& n : d.nodes)
    {
        char kind[16];
        const auto r = std::to_chars(kind, kind + sizeof kind, n.unitKind);
        const std::size_t length = static_cast<std::size_t>(r.ptr - kind);
        AppendField(out, n.tag, 4);
        out += "  ";
        out.append(2 - std::min<std::size_t>(2, length), ' ');
        out.append(kind, length);
        out += ' ';
        AppendField(out, n.description, 20);
        out += '\n';
    }
    out += "STREAMS\n";
    for (const FlowsheetStream& s : d.streams)
    {
        AppendField(out, s.tag, 3);
        out += ' ';
        AppendField(out, s.description, 20);
        out += ' ';
        AppendField(out, s.unit, 8);
        out += s.volumeBasis ? " V\n" : " W\n";
    }
    out += "UTILITIES\n";
    for (const FlowsheetStream& s : d.utilities)
    {
        AppendField(out, s.tag, 3);
        out += ' ';
        AppendField(out, s.description, 20);
        out += '\n';
    }
    out += "TANKS\n";
    out += "PROWS\n";
    for (const FlowsheetRow& r : d.rows)
    {
        AppendField(out, r.node, 4);
        out += ' ';
        out.append(r.text, 0, std::min<std::size_t>(r.text.size(), 80));
        out += '\n';
    }
    Links(out, "LINKS", d.links);
    Links(out, "UTLINKS", d.utilityLinks);
    out += "PROPERTIES\n";
    for (const FlowsheetProperty& p : d.properties)
    {
        AppendField(out, p.stream, 3);
        out += ' ';
        AppendField(out, p.code, 3);
        out += ' ';
        AppendNumber(out, p.value, 14);
        out += '\n';
    }
    out += "ENDATA\n";
    return out;
}

bool WriteFlowsheetFile(const CString& path, const FlowsheetData& data, CString& error)
{
    return WriteWholeFile(path, FormatFlowsheetFile(data), error);
}

} // namespace formats
