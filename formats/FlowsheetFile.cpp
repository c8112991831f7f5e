#include "formats/FlowsheetFile.h"

#include "formats/FixedFields.h"

#include <charconv>
#include <cmath>

namespace formats {
namespace {

// The text cut or blank-padded to exactly `width` characters.
std::string Field(const std::string& text, std::size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// A rate or value right-aligned in `width` characters with four decimals, or
// as many as fit; scientific notation when no fixed form fits.
std::string Number(double value, std::size_t width)
{
    char buf[400];
    if (std::fabs(value) < 5e-5)
        value = 0;
    for (int decimals = 4; decimals >= 0; --decimals)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return std::string(width - static_cast<std::size_t>(r.ptr - buf), ' ') + std::string(buf, r.ptr);
    }
    for (int digits = 6; digits >= 0; --digits)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return std::string(width - static_cast<std::size_t>(r.ptr - buf), ' ') + std::string(buf, r.ptr);
    }
    return std::string(width, '*');
}

void Links(std::string& out, const char* keyword, const std::vector<FlowsheetLink>& links)
{
    out += keyword;
    out += '\n';
    for (const FlowsheetLink& l : links)
        out += Field(l.from, 4) + "  " + Field(l.to, 4) + "    " + Field(l.stream, 3) + " " + Number(l.fromRate, 14) +
               " " + Number(l.toRate, 14) + "\n";
}

}  // namespace

std::string FormatFlowsheetFile(const FlowsheetData& d)
{
    std::string out;
    out += "VERSION 6.210\n";
    out += "COMPANY  " + d.company + "\n";
    out += "MODEL  " + d.model + "\n";
    out += "TITLE  " + d.title + "\n";
    out += "TYPE   R\n";
    out += "UNITS  " + Field(d.volumeUnit, 5) + Field(d.weightUnit, 5) + "\n";
    out += "DATE  " + d.date + "\n";
    out += "SUBMODS\n";
    for (const FlowsheetNode& n : d.nodes)
    {
        const std::string kind = std::to_string(n.unitKind);
        out += Field(n.tag, 4) + "  " + std::string(2 - std::min<std::size_t>(2, kind.size()), ' ') + kind + " " +
               Field(n.description, 20) + "\n";
    }
    out += "STREAMS\n";
    for (const FlowsheetStream& s : d.streams)
        out += Field(s.tag, 3) + " " + Field(s.description, 20) + " " + Field(s.unit, 8) + " " +
               (s.volumeBasis ? "V" : "W") + "\n";
    out += "UTILITIES\n";
    for (const FlowsheetStream& s : d.utilities)
        out += Field(s.tag, 3) + " " + Field(s.description, 20) + "\n";
    out += "TANKS\n";
    out += "PROWS\n";
    for (const FlowsheetRow& r : d.rows)
        out += Field(r.node, 4) + " " + r.text.substr(0, 80) + "\n";
    Links(out, "LINKS", d.links);
    Links(out, "UTLINKS", d.utilityLinks);
    out += "PROPERTIES\n";
    for (const FlowsheetProperty& p : d.properties)
        out += Field(p.stream, 3) + " " + Field(p.code, 3) + " " + Number(p.value, 14) + "\n";
    out += "ENDATA\n";
    return out;
}

bool WriteFlowsheetFile(const CString& path, const FlowsheetData& data, CString& error)
{
    return WriteWholeFile(path, FormatFlowsheetFile(data), error);
}

}  // namespace formats
