#include "formats/EngineMatrixFile.h"

#include "formats/FixedFields.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace formats {
namespace {

void AppendRightPadded(std::string& out, std::string_view s, std::size_t width)
{
    out += s;
    if (s.size() < width)
        out.append(width - s.size(), ' ');
}

std::string LeftPadded(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The value right-aligned in 12 characters, appended without a temporary.
void AppendValue(std::string& out, double value)
{
    char buf[48];
    std::size_t n = 1;
    buf[0] = '0';
    if (value != 0)
        n = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9).ptr - buf);
    if (n < 12)
        out.append(12 - n, ' ');
    out.append(buf, n);
}

void AppendValueRecord(std::string& out, std::string_view set, std::string_view name, double value)
{
    out += "    ";
    AppendRightPadded(out, set, 9);
    out += ' ';
    AppendRightPadded(out, name, 9);
    out += ' ';
    AppendValue(out, value);
    out += '\n';
}

void AppendBound(std::string& out, const char* type, const std::string& column, const double* value)
{
    out += ' ';
    out += type;
    out += " BND1      ";
    AppendRightPadded(out, column, 9);
    if (value != nullptr)
    {
        out += ' ';
        AppendValue(out, *value);
    }
    out += '\n';
}

}  // namespace

std::string FormatEngineMatrixValue(double value)
{
    std::string out;
    AppendValue(out, value);
    return out;
}

std::string FormatEngineMatrix(const EngineMatrix& m)
{
    std::string out;
    out.reserve(64 * (m.rows.size() + 4) + 48 * m.columns.size() * 4);
    std::string name = "NAME      " + LeftPadded(m.stamp1.substr(0, 20), 20) + " " + LeftPadded(m.stamp2.substr(0, 29), 29);
    name += "       ";
    name += '\xFF';
    out += name;
    out += "\nROWS\n";
    for (const EngineMatrixRow& r : m.rows)
    {
        out += ' ';
        out += r.type;
        out += "  ";
        out += r.name;
        out += '\n';
    }
    out += "COLUMNS\n";
    for (const EngineMatrixColumn& c : m.columns)
    {
        if (c.entries.empty())
        {
            // A column without coefficients still has to exist for its bounds.
            AppendValueRecord(out, c.name, m.rows.empty() ? std::string_view("OBJFN") : std::string_view(m.rows[0].name), 0.0);
            continue;
        }
        for (const auto& [row, value] : c.entries)
            AppendValueRecord(out, c.name, m.rows[static_cast<std::size_t>(row)].name, value);
    }
    out += "RHS\n";
    for (const EngineMatrixRow& r : m.rows)
        if (r.rhs != 0)
            AppendValueRecord(out, "RHS1", r.name, r.rhs);
    out += "RANGES\n";
    for (const EngineMatrixRow& r : m.rows)
        if (r.hasRange)
            AppendValueRecord(out, "BND1", r.name, r.range);
    out += "BOUNDS\n";
    for (const EngineMatrixColumn& c : m.columns)
    {
        const bool noLower = c.lower <= -1e30;
        const bool noUpper = c.upper >= 1e30;
        if (noLower && noUpper)
            AppendBound(out, "FR", c.name, nullptr);
        else if (!noLower && !noUpper && c.lower == c.upper)
            AppendBound(out, "FX", c.name, &c.lower);
        else
        {
            if (noLower)
                AppendBound(out, "MI", c.name, nullptr);
            else if (c.lower != 0)
                AppendBound(out, "LO", c.name, &c.lower);
            if (!noUpper)
                AppendBound(out, "UP", c.name, &c.upper);
        }
    }
    out += "ENDATA\n";
    return out;
}

bool WriteEngineMatrix(const CString& path, const EngineMatrix& matrix, CString& error)
{
    return WriteWholeFile(path, FormatEngineMatrix(matrix), error);
}

}  // namespace formats
