// The optima of the weight-basis refinery's MathProg twin, as
// make_engine_models.py recorded them in tests/data/engine/weight-expected.txt:
// per case its change (table, row, column, value), the twin's parameter
// for it, the objective and the activities named as the matrix names them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace weighttest
{

struct WeightCase
{
    std::string name, table, row, column, parameter;
    double value = 0, parameterValue = 0;
    double objective = 0;
    std::map<std::string, double> activities;
};

// The lines "objective v" and "NAME v" of a twin's output (or of a case in
// the file) into `c`.
inline void ReadResultLine(const std::string& line, WeightCase& c)
{
    std::istringstream in(line);
    std::string name, value, rest;
    if (!(in >> name >> value) || (in >> rest))
        return; // a line of two words only
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0')
        return;
    if (name == "objective")
        c.objective = number;
    else if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos)
        c.activities[name] = number;
}

inline std::vector<WeightCase> ReadWeightCases(const std::string& path)
{
    std::vector<WeightCase> cases;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("case ", 0) == 0)
        {
            std::istringstream words(line.substr(5));
            WeightCase c;
            std::string value, parameterValue;
            words >> c.name >> c.table >> c.row >> c.column >> value >> c.parameter >> parameterValue;
            c.value = value == "-" ? 0 : std::stod(value);
            c.parameterValue = parameterValue == "-" ? 0 : std::stod(parameterValue);
            cases.push_back(c);
        }
        else if (!cases.empty())
            ReadResultLine(line, cases.back());
    }
    return cases;
}

} // namespace weighttest
