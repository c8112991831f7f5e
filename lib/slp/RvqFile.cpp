/*
 * Turns a solve's results into tab-separated text and back, and renders such a file as a readable
 * report. Formatting and parsing mirror each other keyword by keyword, so a change to a line's
 * fields has to be made on both sides. Reading runs from the file's bytes through the parser,
 * which splits each line and converts its fields into a local record handed over only after END.
 * The report goes through that same reader, so it works from a complete record or returns an error
 * code.
 */
#include "lib/slp/RvqFile.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// Seventeen significant digits bring the same double back: 0.1 is written as 0.10000000000000001.
// The longest such text, with sign and three-digit exponent, is 24 characters, well within the
// buffer. An infinite limit becomes "inf", which Number accepts.
std::string Num(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Tabs and line ends in a name would break the line's fields.
std::string Field(std::string text)
{
    // The replacement is one way: a name "A<tab>B" reads back as "A B".
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Keeps empty fields and returns at least one, so the parser may use f[0] even on a blank line.
// "CASE" followed by a tab and nothing gives two fields, the second empty, and an empty case name
// still parses.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t tab = line.find('\t', from);
        // For the last field tab is npos, and the huge count is cut by substr to the rest of the
        // line. After a trailing tab, from equals the line's length, which substr allows and
        // answers with an empty string.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

bool Number(const std::string& text, double& v)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // The conversion must consume the whole field: "1.5x" stops at the x and is refused, as are a
    // leading blank or plus sign and a value out of range. v may already have changed when this
    // returns false.
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// Follows Number's rule for an int: "3.0" is refused because the conversion stops at the point.
bool Integer(const std::string& text, int& v)
{
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

} // namespace

// The parser insists on the place of the first and last lines only; those between are recognised
// by keyword, though list entries keep their file order.
std::string FormatRvqFile(const CRvqData& d)
{
    std::ostringstream out;
    out << "RVQ\t1\n";
    out << "CASE\t" << Field(d.caseName) << "\n";
    for (const auto& [keyword, value] : d.options)
        out << "OPTION\t" << Field(keyword) << "\t" << Field(value) << "\n";
    out << "SIZE\t" << d.variables << "\t" << d.equations << "\t" << d.nonZeros << "\n";
    out << "ITERATIONS\t" << d.majorIterations << "\t" << d.lpIterations << "\n";
    out << "STATUS\t" << d.status << "\t" << Field(d.statusText) << "\n";
    out << "OBJECTIVE\t" << Num(d.objective) << "\n";
    for (const CRvqIteration& i : d.iterations)
        out << "ITERATION\t" << i.iteration << "\t" << Num(i.objective) << "\t" << Num(i.ratio) << "\t"
            << Num(i.totalInfeasibility) << "\t" << Field(i.worstRow) << "\n";
    for (const CRvqViolation& v : d.violations)
        out << "VIOLATED\t" << Field(v.row) << "\t" << Num(v.activity) << "\t" << Num(v.lower) << "\t" << Num(v.upper)
            << "\t" << Num(v.violation) << "\n";
    for (const CRvqStepBound& b : d.stepBounds)
        out << "STEPBOUND\t" << Field(b.column) << "\t" << Num(b.value) << "\t" << Num(b.reducedCost) << "\n";
    out << "END\n";
    return out.str();
}

bool WriteRvqFile(const std::string& path, const CRvqData& data, std::string& error)
{
    return WriteFileAtomically(path, FormatRvqFile(data), error);
}

bool ParseRvqFile(const std::string& text, CRvqData& data, std::string& error)
{
    // Cleared before any check, so each failing return leaves the caller with an empty record.
    data = CRvqData();
    CRvqData d;
    std::istringstream in(text);
    std::string line;
    // Counts lines for the messages, and also identifies the header line and, when still 0 after
    // the loop, an empty text.
    int number = 0;
    bool ended = false;
    const auto fail = [&](const std::string& why)
    {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        ++number;
        // Without this, a file with CRLF line ends would fail at its header, whose version field
        // would read "1" plus a carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Even a blank line here is refused; the line end that closes END itself starts no further
        // line.
        if (ended)
            return fail("text after END");
        const std::vector<std::string> f = Split(line);
        const std::string& key = f[0];
        // The count includes the keyword, so SIZE with three numbers is 4. It is tested before the
        // fields are indexed, and a known keyword with a wrong count falls through to the final
        // else.
        const auto count = [&](std::size_t n) { return f.size() == n; };
        if (number == 1)
        {
            if (key != "RVQ" || !count(2) || f[1] != "1")
                return fail("not an RVQ file of version 1");
            continue;
        }
        if (key == "END" && count(1))
            ended = true;
        else if (key == "CASE" && count(2))
            d.caseName = f[1];
        else if (key == "OPTION" && count(3))
            d.options.emplace_back(f[1], f[2]);
        else if (key == "SIZE" && count(4))
        {
            if (!Integer(f[1], d.variables) || !Integer(f[2], d.equations) || !Integer(f[3], d.nonZeros))
                return fail("SIZE needs three whole numbers");
        }
        else if (key == "ITERATIONS" && count(3))
        {
            if (!Integer(f[1], d.majorIterations) || !Integer(f[2], d.lpIterations))
                return fail("ITERATIONS needs two whole numbers");
        }
        else if (key == "STATUS" && count(3))
        {
            if (!Integer(f[1], d.status))
                return fail("STATUS needs a whole number");
            d.statusText = f[2];
        }
        else if (key == "OBJECTIVE" && count(2))
        {
            if (!Number(f[1], d.objective))
                return fail("OBJECTIVE needs a number");
        }
        else if (key == "ITERATION" && count(6))
        {
            CRvqIteration i;
            if (!Integer(f[1], i.iteration) || !Number(f[2], i.objective) || !Number(f[3], i.ratio) ||
                !Number(f[4], i.totalInfeasibility))
                return fail("ITERATION needs a whole number and three numbers");
            i.worstRow = f[5];
            d.iterations.push_back(i);
        }
        else if (key == "VIOLATED" && count(6))
        {
            CRvqViolation v;
            v.row = f[1];
            if (!Number(f[2], v.activity) || !Number(f[3], v.lower) || !Number(f[4], v.upper) ||
                !Number(f[5], v.violation))
                return fail("VIOLATED needs a row and four numbers");
            d.violations.push_back(v);
        }
        else if (key == "STEPBOUND" && count(4))
        {
            CRvqStepBound b;
            b.column = f[1];
            if (!Number(f[2], b.value) || !Number(f[3], b.reducedCost))
                return fail("STEPBOUND needs a column and two numbers");
            d.stepBounds.push_back(b);
        }
        else
            return fail("unknown or malformed line \"" + key + "\"");
    }
    if (number == 0)
    {
        error = "the file is empty";
        return false;
    }
    if (!ended)
        return fail("the file ends before END");
    // Only the header and END are required; a keyword that never appeared leaves its defaults. A
    // repeated CASE keeps the last value, while repeated OPTION lines are all kept.
    data = std::move(d);
    return true;
}

bool ReadRvqFile(const std::string& path, CRvqData& data, std::string& error)
{
    // Needed here as well, because a file that cannot be opened returns before the parser clears
    // the record.
    data = CRvqData();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseRvqFile(text.str(), data, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int CreateAOExecutionReport(const std::string& base, int diagnostics)
{
    CRvqData d;
    std::string error;
    // The file as the folder spells it (a dialog may give "X.RVQ").
    CString file;
    if (!ResolvePathNoCase(CString((base + ".rvq").c_str()), file) || !ReadRvqFile(PathToUtf8(file), d, error))
        return -1;
    // Zero and negative values both mean no limit, since no list outgrows the largest size_t. With
    // 5 and eight violated rows, the heading says "the 5 largest of 8" and the loop stops after k
    // = 4. Options and iterations are listed in full.
    const std::size_t limit = diagnostics > 0 ? static_cast<std::size_t>(diagnostics) : std::size_t(-1);
    std::ostringstream out;
    char line[512];
    out << "AO Execution Report\n===================\n\n";
    out << "Case: " << d.caseName << "\n";
    out << "End status: " << d.status << " (" << d.statusText << ")\n";
    std::snprintf(line, sizeof line, "Objective: %.10g\n", d.objective);
    out << line;
    out << "Problem size: " << d.variables << " variables, " << d.equations << " equations, " << d.nonZeros
        << " non-zeros\n";
    out << "Major iterations: " << d.majorIterations << ", LP iterations: " << d.lpIterations << "\n\n";
    out << "Options in force\n";
    for (const auto& [keyword, value] : d.options)
        out << "  " << keyword << " " << value << "\n";
    out << "\nIterations\n";
    std::snprintf(line, sizeof line, "  %5s %18s %12s %14s  %s\n", "Iter", "Objective", "Ratio", "Infeasibility",
                  "Worst row");
    out << line;
    for (const CRvqIteration& i : d.iterations)
    {
        std::snprintf(line, sizeof line, "  %5d %18.10g %12.5g %14.6g  %s\n", i.iteration, i.objective, i.ratio,
                      i.totalInfeasibility, i.worstRow.c_str());
        out << line;
    }
    out << "\nRows outside their limits at the end";
    // Nothing is sorted here: "largest" relies on the file listing the violations in descending
    // order.
    if (d.violations.size() > limit)
        out << " (the " << limit << " largest of " << d.violations.size() << ")";
    out << "\n";
    if (d.violations.empty())
        out << "  none\n";
    for (std::size_t k = 0; k < d.violations.size() && k < limit; ++k)
    {
        const CRvqViolation& v = d.violations[k];
        std::snprintf(line, sizeof line, "  %-24s activity %14.8g  limits %14.8g %14.8g  violation %12.6g\n",
                      v.row.c_str(), v.activity, v.lower, v.upper, v.violation);
        out << line;
    }
    out << "\nActive step bounds";
    if (d.stepBounds.size() > limit)
        out << " (the first " << limit << " of " << d.stepBounds.size() << ")";
    out << "\n";
    if (d.stepBounds.empty())
        out << "  none\n";
    for (std::size_t k = 0; k < d.stepBounds.size() && k < limit; ++k)
    {
        const CRvqStepBound& b = d.stepBounds[k];
        std::snprintf(line, sizeof line, "  %-24s value %14.8g  reduced cost %14.8g\n", b.column.c_str(), b.value,
                      b.reducedCost);
        out << line;
    }
    // The report takes the caller's spelling of base, not the one resolved for the input file.
    return WriteFileAtomically(base + ".log", out.str(), error) ? 0 : -2;
}
