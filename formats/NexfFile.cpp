/*
 * Builds NEXF numbers and lines as strings and leaves writing them to the caller. A value is
 * formatted first and its text then passed to a line builder, which only pads it. The padding
 * helpers never cut, so an overlong field pushes the later ones to the right, and the line can
 * still be split at its blanks.
 */
#include "formats/NexfFile.h"

#include "formats/FixedFields.h"

#include <cmath>
#include <utility>

namespace
{

using formats::FormatExp;
using formats::PadLeft;

// Ten times the value as "% <width>.<precision>E", the leading blank made
// "0" and the point moved in front of the first digit; with `snap` a value
// within 1e-5 of 1 (-1) is 1 (-1).
std::string FormatShifted(double value, int precision, std::size_t width, bool snap)
{
    // The snap must come before the scaling: 0.999995 becomes 1 and prints as 0.100000E+01, where
    // the unsnapped form gives 0.999995E+00.
    if (snap && value != 1.0 && std::fabs(value - 1.0) < 1e-5)
        value = 1.0;
    else if (snap && value != -1.0 && std::fabs(value + 1.0) < 1e-5)
        value = -1.0;
    std::string s = FormatExp(value * 10.0, precision, true);
    // Reserving the sign place puts the digit at index 1 and the point at index 2 for either sign,
    // which the swap below relies on. Sign, digit, point, five decimals and a four-character
    // exponent fill the 12 places exactly.
    if (s.empty() || s[0] != '-')
        s.insert(s.begin(), ' ');
    s = PadLeft(s, width);
    if (s[0] == ' ')
        s[0] = '0';
    // For 0.25 the text goes from " 2.50000E+00" to "02.50000E+00" to "0.250000E+00"; moving the
    // point one place left undoes the multiplication by ten.
    if (s.size() > 2)
        std::swap(s[1], s[2]);
    return s;
}

void AppendLeft(std::string& out, std::string_view text, std::size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

void AppendRight(std::string& out, std::string_view text, std::size_t width)
{
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    out += text;
}

} // namespace

std::string FormatNexfValue(double value)
{
    return FormatShifted(value, 5, 12, true);
}

std::string FormatShiftedValue(double value)
{
    return FormatShifted(value, 5, 12, false);
}

std::string FormatNexfValueLong(double value)
{
    return FormatShifted(value, 9, 16, true);
}

std::string NexfTermLine(char rowType, std::string_view row, std::string_view coefficient, std::string_view column,
                         std::string_view factor1, std::string_view factor2)
{
    std::string line = " ";
    line += rowType;
    line += "  ";
    AppendLeft(line, row, 16);
    line += "  ";
    AppendRight(line, coefficient, 13);
    line += "  ";
    AppendLeft(line, column, 16);
    line += "  ";
    AppendLeft(line, factor1, 16);
    line += "  ";
    AppendLeft(line, factor2, 16);
    line += kNexfLineEnd;
    return line;
}

// The line builders do not test names themselves, so this check belongs before them.
bool IsNexfName(std::string_view name)
{
    return !name.empty() && name.find_first_of(" \t\r\n") == std::string_view::npos;
}

std::string NexfEntryLine(std::string_view type, std::string_view set, std::string_view name, std::string_view value)
{
    std::string line = " ";
    AppendRight(line, type, 2);
    line += ' ';
    AppendLeft(line, set, 16);
    line += "  ";
    AppendLeft(line, name, 16);
    line += "  ";
    AppendRight(line, value, 17);
    line += kNexfLineEnd;
    return line;
}

std::string NexfNonLinearityLines(char relation, std::string_view row, std::string_view label, int coefficient,
                                  const std::vector<std::string>& arguments)
{
    std::string line = " ";
    line += relation;
    line += "  ";
    AppendLeft(line, row, 16);
    line += "  ";
    AppendLeft(line, label, 8);
    line += "  ";
    line += std::to_string(coefficient);
    const bool continued = arguments.size() > 3;
    // Four fields are written even for fewer arguments, the unused ones as 16 blanks; the fourth
    // never holds an argument.
    for (std::size_t i = 0; i < 4; ++i)
    {
        line += i == 0 ? " " : "  ";
        std::string_view field;
        if (i < 3 && i < arguments.size())
            field = arguments[i];
        else if (i == 3 && continued)
            field = "\\";
        AppendLeft(line, field, 16);
    }
    line += kNexfLineEnd;
    if (!continued)
        return line;
    // Continuation lines: three arguments each.
    const std::string indent(34, ' ');
    line += indent;
    int onLine = 0;
    for (std::size_t i = 3; i < arguments.size(); ++i)
    {
        // The line is broken only when another argument is waiting: six arguments give one
        // continuation line without a backslash, seven give two lines with the backslash on the
        // first.
        if (onLine == 3)
        {
            line += " \\ ";
            line += kNexfLineEnd;
            line += indent;
            onLine = 0;
        }
        line += ' ';
        AppendLeft(line, arguments[i], 16);
        line += ' ';
        ++onLine;
    }
    line += kNexfLineEnd;
    return line;
}
