/*
 * Turns the text form of recorded solver results into ExpectedCase objects. ReadExpectedCases cuts
 * the file into blocks from a case line to its end line and hands the result lines to ParseLine,
 * which files each under the map its first word calls for. ParseResultLines runs the same line
 * parser over bare output without block headers. Both stop at the first line that does not parse
 * and report its number; what was read before it stays in the output.
 */
#include "tests/host/RefineryExpected.h"

#include <fstream>
#include <sstream>

namespace refinerytest
{

namespace
{

// One result line into the case; false when it is not one.
bool ParseLine(const std::string& line, ExpectedCase& c)
{
    std::istringstream in(line);
    // The classic locale keeps the point as decimal separator, whatever global locale the program
    // has set.
    in.imbue(std::locale::classic());
    std::string kind, name;
    if (!(in >> kind))
        return false;
    if (kind == "objective")
        return static_cast<bool>(in >> c.objective);
    if (!(in >> name))
        return false;
    double value = 0;
    if (!(in >> value))
        return false;
    if (kind == "purchase" || kind == "sale" || kind == "throughput" || kind == "component" || kind == "blend")
    {
        c.columns[name] = {kind, value};
        return true;
    }
    std::string word;
    double second = 0;
    // A line such as "capacity CCAPX 50 marginal 2.5" stores 50 as use and 2.5 as marginal. With
    // another word in the middle nothing is stored and the line is refused.
    if (kind == "capacity" && in >> word >> second && word == "marginal")
    {
        c.capacityUse[name] = value;
        c.capacityMarginal[name] = second;
        return true;
    }
    if (kind == "quality" && in >> word >> second && word == "spec")
    {
        c.qualities[name] = {value, second};
        return true;
    }
    return false;
}

} // namespace

bool ParseResultLines(const std::string& text, ExpectedCase& c, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (line.empty())
            continue;
        if (!ParseLine(line, c))
        {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}

bool ReadExpectedCases(const std::string& path, std::vector<ExpectedCase>& cases, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    ExpectedCase* open = nullptr;
    auto fail = [&](const std::string& why)
    {
        error = path + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("case ", 0) == 0)
        {
            if (open)
                return fail("case inside a case");
            std::istringstream f(line.substr(5));
            ExpectedCase c;
            if (!(f >> c.number))
                return fail("no case number");
            for (std::string file; f >> file;)
                c.dataFiles.push_back(file);
            cases.push_back(c);
            // The pointer into the vector stays valid: the next push_back comes only after an end
            // line has cleared it, as a case inside a case fails first.
            open = &cases.back();
        }
        else if (!open)
            return fail("outside a case");
        else if (line.rfind("title ", 0) == 0)
            open->title = line.substr(6);
        else if (line == "end")
            open = nullptr;
        else if (!ParseLine(line, *open))
            return fail("not a result line: " + line);
    }
    if (open)
        return fail("case " + std::to_string(open->number) + " has no end");
    if (cases.empty())
        return fail("no case");
    return true;
}

std::string RefineryDataDir()
{
    return QUOR_TEST_DATA_DIR "/refinery";
}

} // namespace refinerytest
