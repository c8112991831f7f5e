// A small equation-oriented engine for the tests: it exports the host
// library's entry points and holds one or more simulations of blocks read
// from text files ("read block as NAME from \"FILE\"", "add block NAME as
// LIBRARY" after "load library (\"FILE\")" for a flowsheet, or "add block NAME
// as zeqalpadapter(\"model=FILE\")" and zeqacduadapter likewise). A block file holds,
// one item a line ("#" starts a comment):
//
//   var  NAME VALUE LOWER UPPER SPEC [description]   a variable ("inf", "-inf" for open bounds)
//   port NAME in|out VAR ...                         a port and the variables it carries
//   param NAME bool|int|double|string|strings VALUE [ro] [description]
//   eq   NAME EQ|LE|GE|FREE EXPRESSION               an equation: its residual
//
// Expressions are those of the program's expression evaluator, over the
// block's variable names and its numeric parameters. The engine evaluates
// residuals and, by forward-mode differentiation of each expression, the
// exact Jacobian; simulation mode solves the block equations for the
// calculated variables (specification 0) with Newton's method.
//
// Engine names: a variable is BLOCK.NAME, or BLOCK.PORT.NAME when a port
// carries it; a port is BLOCK.PORT.
#include "nonlinear/externalmodels/ZeqaHostApi.h"
#include "util/ExpEval.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#define ZEQA_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
constexpr double kInfinity = 1e30;

// The evaluator with the standard one-argument functions.
class BlockExpression : public CExpEval
{
public:
    void GetFunctionTable(const ExpFunctionEntry*& table, int& count) override
    {
        table = GetStandardFunctionTable(count);
    }
};

struct Variable
{
    std::string name; // engine name
    std::string local;
    double value = 0, lower = -kInfinity, upper = kInfinity;
    int spec = 0;
    std::string description;
};

struct Parameter
{
    std::string name;
    int type = ZEQA_VT_R8;
    bool boolValue = false;
    int intValue = 0;
    double doubleValue = 0;
    std::string text;
    std::vector<std::string> strings;
    bool readOnly = false;
    std::string description;
};

struct Equation
{
    std::string name;
    int sense = 0; // 0 EQ, 1 LE, 3 GE, 5 free
    std::unique_ptr<BlockExpression> expression;
    std::vector<const CToken*> postfix; // the expression's tokens in evaluation order
    // For each variable of the expression: a block variable (local index) or a parameter.
    std::vector<int> variableOf;  // -1 when a parameter
    std::vector<int> parameterOf; // -1 when a variable
    std::vector<int> incidence;   // local variable indices, distinct, in order
};

struct Port
{
    std::string name; // without the block
    int direction = 1;
    std::vector<int> variables; // local indices
};

struct Block
{
    std::string name;
    bool included = true;
    std::vector<Variable> variables;
    std::vector<Port> ports;
    std::vector<Parameter> parameters;
    std::vector<Equation> equations;
    int firstVariable = 0; // 0-based engine-wide offsets
    int firstEquation = 0;
    int firstNonZero = 0;
    int NonZeroCount() const
    {
        int n = 0;
        for (const Equation& e : equations)
            n += static_cast<int>(e.incidence.size());
        return n;
    }
};

struct Simulation
{
    std::string name;
    ZeqaEventFn events = nullptr;
    int filter = 0;
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<double> residuals;
    std::vector<double> jacobian;
    std::vector<std::string> libraries;
    bool simulationMode = false;
    std::string status;
    // The sensitivity result handed out last.
    std::vector<double> sensitivities;
};

ZeqaMessageFn g_message = nullptr;
std::map<int, std::unique_ptr<Simulation>> g_simulations;
int g_nextSimulation = 1;

void Message(const std::string& text)
{
    if (g_message != nullptr)
        g_message(text.c_str());
}

void Event(Simulation& s, int sim, int code)
{
    if (s.events != nullptr)
    {
        char a[16] = {}, b[16] = {};
        s.events(sim, code, a, b);
    }
}

Simulation* Find(int sim)
{
    auto it = g_simulations.find(sim);
    return it == g_simulations.end() ? nullptr : it->second.get();
}

void Renumber(Simulation& s)
{
    int v = 0, e = 0, nz = 0;
    for (auto& b : s.blocks)
    {
        b->firstVariable = v;
        b->firstEquation = e;
        b->firstNonZero = nz;
        v += static_cast<int>(b->variables.size());
        e += static_cast<int>(b->equations.size());
        nz += b->NonZeroCount();
    }
    s.residuals.assign(static_cast<size_t>(e), 0.0);
    s.jacobian.assign(static_cast<size_t>(nz), 0.0);
}

// Engine-wide 1-based variable index to its block and local index.
bool LocateVariable(Simulation& s, int index, Block*& block, int& local)
{
    for (auto& b : s.blocks)
        if (index > b->firstVariable && index <= b->firstVariable + static_cast<int>(b->variables.size()))
        {
            block = b.get();
            local = index - b->firstVariable - 1;
            return true;
        }
    return false;
}

bool LocateEquation(Simulation& s, int index, Block*& block, int& local)
{
    for (auto& b : s.blocks)
        if (index > b->firstEquation && index <= b->firstEquation + static_cast<int>(b->equations.size()))
        {
            block = b.get();
            local = index - b->firstEquation - 1;
            return true;
        }
    return false;
}

Block* FindBlock(Simulation& s, const std::string& name)
{
    for (auto& b : s.blocks)
        if (b->name == name)
            return b.get();
    return nullptr;
}

// --- Block files

bool ParseNumber(const std::string& text, double& value)
{
    if (text == "inf" || text == "+inf")
        value = kInfinity;
    else if (text == "-inf")
        value = -kInfinity;
    else
    {
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0')
            return false;
    }
    return true;
}

std::string Rest(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    const size_t first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
}

int FindLocal(const Block& b, const std::string& local)
{
    for (size_t i = 0; i < b.variables.size(); ++i)
        if (b.variables[i].local == local)
            return static_cast<int>(i);
    return -1;
}

int FindParameter(const Block& b, const std::string& name)
{
    for (size_t i = 0; i < b.parameters.size(); ++i)
        if (b.parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool ParseParameter(std::istringstream& in, Parameter& p, std::string& error)
{
    std::string type, value;
    if (!(in >> p.name >> type >> value))
    {
        error = "a parameter needs a name, a type and a value";
        return false;
    }
    if (type == "bool")
    {
        p.type = ZEQA_VT_BOOL;
        if (value != "true" && value != "false")
        {
            error = "a bool parameter is true or false";
            return false;
        }
        p.boolValue = value == "true";
    }
    else if (type == "int" || type == "double")
    {
        double d = 0;
        if (!ParseNumber(value, d))
        {
            error = "not a number: " + value;
            return false;
        }
        p.type = type == "int" ? ZEQA_VT_I4 : ZEQA_VT_R8;
        // An int parameter is a whole number an int holds (NaN fails both).
        if (p.type == ZEQA_VT_I4 &&
            !(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::trunc(d)))
        {
            error = "not an int: " + value;
            return false;
        }
        p.intValue = p.type == ZEQA_VT_I4 ? static_cast<int>(d) : 0;
        p.doubleValue = d;
    }
    else if (type == "string")
    {
        p.type = ZEQA_VT_BSTR;
        p.text = value;
    }
    else if (type == "strings")
    {
        p.type = ZEQA_VT_ARRAY_BSTR;
        std::istringstream items(value);
        std::string item;
        while (std::getline(items, item, ','))
            p.strings.push_back(item);
    }
    else
    {
        error = "unknown parameter type " + type;
        return false;
    }
    std::string rest = Rest(in);
    if (rest.rfind("ro", 0) == 0 && (rest.size() == 2 || rest[2] == ' '))
    {
        p.readOnly = true;
        rest = rest.size() > 3 ? rest.substr(3) : std::string();
    }
    p.description = rest;
    return true;
}

// The evaluator's tokens in evaluation order (shunting-yard): "^" binds
// tightest and groups to the right, then unary minus, then "*" and "/",
// then "+" and "-"; a function applies to its parenthesis.
int Precedence(const CToken* t)
{
    if (t->m_nKind == CToken::KindUnaryMinus)
        return 3;
    switch (t->m_szOp[0])
    {
    case '^': return 4;
    case '*':
    case '/': return 2;
    default: return 1;
    }
}

bool ToPostfix(const CExpEval& expression, std::vector<const CToken*>& out)
{
    out.clear();
    std::vector<const CToken*> stack;
    for (int i = 0; i < expression.GetTokenCount(); ++i)
    {
        const CToken* t = expression.GetToken(i);
        switch (t->m_nKind)
        {
        case CToken::KindVariable:
        case CToken::KindNumber: out.push_back(t); break;
        case CToken::KindFunction: stack.push_back(t); break;
        case CToken::KindUnaryMinus:
        case CToken::KindOperator:
            while (!stack.empty() && stack.back()->m_nKind != CToken::KindParenthesis &&
                   stack.back()->m_nKind != CToken::KindFunction &&
                   (Precedence(stack.back()) > Precedence(t) ||
                    (Precedence(stack.back()) == Precedence(t) && t->m_szOp[0] != '^' &&
                     t->m_nKind != CToken::KindUnaryMinus)))
            {
                out.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(t);
            break;
        case CToken::KindParenthesis:
            if (t->m_szOp[0] == '(')
                stack.push_back(t);
            else
            {
                while (!stack.empty() && stack.back()->m_nKind != CToken::KindParenthesis)
                {
                    out.push_back(stack.back());
                    stack.pop_back();
                }
                if (stack.empty())
                    return false;
                stack.pop_back();
                if (!stack.empty() && stack.back()->m_nKind == CToken::KindFunction)
                {
                    out.push_back(stack.back());
                    stack.pop_back();
                }
            }
            break;
        case CToken::KindEnd: break;
        default: return false; // comparisons and logic have no derivative
        }
    }
    while (!stack.empty())
    {
        if (stack.back()->m_nKind == CToken::KindParenthesis)
            return false;
        out.push_back(stack.back());
        stack.pop_back();
    }
    return true;
}

bool CompileEquation(Block& b, Equation& e, const std::string& text, std::string& error)
{
    e.expression = std::make_unique<BlockExpression>();
    e.expression->SetExpression(text.c_str());
    int pos = 0;
    if (e.expression->CompileWithCode(pos) != 0)
    {
        error = "equation " + e.name + ": " + e.expression->GetErrorMessage().str() + " at " + std::to_string(pos);
        return false;
    }
    if (!ToPostfix(*e.expression, e.postfix))
    {
        error = "equation " + e.name + ": cannot order the expression";
        return false;
    }
    for (int i = 0; i < e.expression->GetVariableCount(); ++i)
    {
        const std::string name = e.expression->GetVariable(i)->m_strName.str();
        const int v = FindLocal(b, name);
        const int p = v < 0 ? FindParameter(b, name) : -1;
        if (v < 0 && (p < 0 || b.parameters[static_cast<size_t>(p)].type == ZEQA_VT_BSTR ||
                      b.parameters[static_cast<size_t>(p)].type == ZEQA_VT_ARRAY_BSTR))
        {
            error = "equation " + e.name + ": unknown name " + name;
            return false;
        }
        e.variableOf.push_back(v);
        e.parameterOf.push_back(p);
        if (v >= 0)
            e.incidence.push_back(v);
    }
    return true;
}

std::unique_ptr<Block> ReadBlockFile(const std::string& name, const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot open " + path;
        return nullptr;
    }
    auto b = std::make_unique<Block>();
    b->name = name;
    std::vector<std::pair<int, std::string>> equations; // line number, rest of line
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why)
    {
        error = path + ":" + std::to_string(number) + ": " + why;
        return nullptr;
    };
    while (std::getline(in, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword[0] == '#')
            continue;
        if (keyword == "var")
        {
            Variable v;
            std::string value, lower, upper;
            if (!(words >> v.local >> value >> lower >> upper >> v.spec) || !ParseNumber(value, v.value) ||
                !ParseNumber(lower, v.lower) || !ParseNumber(upper, v.upper))
                return fail("a variable needs a name, a value, two bounds and a specification");
            if (FindLocal(*b, v.local) >= 0)
                return fail("variable " + v.local + " is declared twice");
            v.description = Rest(words);
            v.name = name + "." + v.local;
            b->variables.push_back(v);
        }
        else if (keyword == "port")
        {
            Port p;
            std::string direction, var;
            if (!(words >> p.name >> direction) || (direction != "in" && direction != "out"))
                return fail("a port needs a name and in or out");
            p.direction = direction == "in" ? 1 : 2;
            while (words >> var)
            {
                const int v = FindLocal(*b, var);
                if (v < 0)
                    return fail("port " + p.name + ": unknown variable " + var);
                b->variables[static_cast<size_t>(v)].name = name + "." + p.name + "." + var;
                p.variables.push_back(v);
            }
            b->ports.push_back(p);
        }
        else if (keyword == "param")
        {
            Parameter p;
            std::string why;
            if (!ParseParameter(words, p, why))
                return fail(why);
            b->parameters.push_back(p);
        }
        else if (keyword == "eq")
        {
            Equation e;
            std::string sense;
            if (!(words >> e.name >> sense))
                return fail("an equation needs a name, a sense and an expression");
            if (sense == "EQ")
                e.sense = 0;
            else if (sense == "LE")
                e.sense = 1;
            else if (sense == "GE")
                e.sense = 3;
            else if (sense == "FREE")
                e.sense = 5;
            else
                return fail("unknown sense " + sense);
            const std::string text = Rest(words);
            b->equations.push_back(std::move(e));
            equations.emplace_back(number, text);
        }
        else
            return fail("unknown item " + keyword);
    }
    if (b->equations.empty())
    {
        error = path + ": the block has no equation";
        return nullptr;
    }
    // Equations are compiled once every name of the file is known.
    for (size_t i = 0; i < b->equations.size(); ++i)
    {
        number = equations[i].first;
        std::string why;
        if (!CompileEquation(*b, b->equations[i], equations[i].second, why))
            return fail(why);
    }
    return b;
}

// --- Evaluation

double ParameterNumber(const Parameter& p)
{
    switch (p.type)
    {
    case ZEQA_VT_BOOL: return p.boolValue ? 1.0 : 0.0;
    case ZEQA_VT_I4: return p.intValue;
    default: return p.doubleValue;
    }
}

void LoadValues(const Block& b, Equation& e)
{
    for (int i = 0; i < e.expression->GetVariableCount(); ++i)
    {
        const size_t k = static_cast<size_t>(i);
        e.expression->GetVariable(i)->m_dValue =
            e.variableOf[k] >= 0 ? b.variables[static_cast<size_t>(e.variableOf[k])].value
                                 : ParameterNumber(b.parameters[static_cast<size_t>(e.parameterOf[k])]);
    }
}

// The value and the derivatives with respect to the equation's incidence.
struct Dual
{
    double v = 0;
    std::vector<double> d;
};

bool Differentiate(const Block& b, Equation& e, double& value, std::vector<double>& derivatives)
{
    LoadValues(b, e);
    const size_t n = e.incidence.size();
    // Position of each expression variable in the incidence (-1 for a parameter).
    std::vector<int> position(static_cast<size_t>(e.expression->GetVariableCount()), -1);
    for (size_t i = 0, k = 0; i < position.size(); ++i)
        if (e.variableOf[i] >= 0)
            position[i] = static_cast<int>(k++);
    std::vector<Dual> stack;
    for (const CToken* tok : e.postfix)
    {
        switch (tok->m_nKind)
        {
        case CToken::KindVariable:
        {
            Dual x;
            x.v = tok->m_pVariable->m_dValue;
            x.d.assign(n, 0.0);
            for (int i = 0; i < e.expression->GetVariableCount(); ++i)
                if (e.expression->GetVariable(i) == tok->m_pVariable && position[static_cast<size_t>(i)] >= 0)
                    x.d[static_cast<size_t>(position[static_cast<size_t>(i)])] = 1.0;
            stack.push_back(std::move(x));
            break;
        }
        case CToken::KindNumber:
        {
            Dual x;
            x.v = tok->m_dValue;
            x.d.assign(n, 0.0);
            stack.push_back(std::move(x));
            break;
        }
        case CToken::KindUnaryMinus:
            if (stack.empty())
                return false;
            stack.back().v = -stack.back().v;
            for (double& d : stack.back().d)
                d = -d;
            break;
        case CToken::KindFunction:
        {
            if (stack.empty())
                return false;
            Dual& x = stack.back();
            const std::string fn = tok->m_pFunction->pszName;
            double f = tok->m_pFunction->pfn(x.v), df = 0;
            if (fn == "sqrt")
                df = 0.5 / f;
            else if (fn == "abs")
                df = x.v < 0 ? -1.0 : 1.0;
            else if (fn == "ln")
                df = 1.0 / x.v;
            else if (fn == "lg")
                df = 1.0 / (x.v * std::log(10.0));
            else if (fn == "exp")
                df = f;
            if (!std::isfinite(f))
                return false;
            x.v = f;
            for (double& d : x.d)
                d *= df;
            break;
        }
        case CToken::KindOperator:
        {
            if (stack.size() < 2)
                return false;
            Dual r = std::move(stack.back());
            stack.pop_back();
            Dual& l = stack.back();
            switch (tok->m_szOp[0])
            {
            case '+':
                l.v += r.v;
                for (size_t i = 0; i < n; ++i)
                    l.d[i] += r.d[i];
                break;
            case '-':
                l.v -= r.v;
                for (size_t i = 0; i < n; ++i)
                    l.d[i] -= r.d[i];
                break;
            case '*':
                for (size_t i = 0; i < n; ++i)
                    l.d[i] = l.d[i] * r.v + l.v * r.d[i];
                l.v *= r.v;
                break;
            case '/':
                if (r.v == 0)
                    return false;
                for (size_t i = 0; i < n; ++i)
                    l.d[i] = (l.d[i] * r.v - l.v * r.d[i]) / (r.v * r.v);
                l.v /= r.v;
                break;
            case '^':
            {
                const double p = std::pow(l.v, r.v);
                for (size_t i = 0; i < n; ++i)
                {
                    double d = l.v != 0 ? r.v * std::pow(l.v, r.v - 1) * l.d[i] : 0.0;
                    if (r.d[i] != 0 && l.v > 0)
                        d += p * std::log(l.v) * r.d[i];
                    l.d[i] = d;
                }
                l.v = p;
                break;
            }
            default: return false;
            }
            break;
        }
        default: return false; // comparisons and logic have no derivative
        }
    }
    if (stack.size() != 1 || !std::isfinite(stack.back().v))
        return false;
    // The value is the evaluator's own; the derivatives come with it.
    if (e.expression->Evaluate(value) != 0)
        return false;
    derivatives = std::move(stack.back().d);
    return true;
}

bool EvaluateAll(Simulation& s, bool jacobian)
{
    for (auto& b : s.blocks)
    {
        int nz = b->firstNonZero;
        for (size_t e = 0; e < b->equations.size(); ++e)
        {
            Equation& eq = b->equations[e];
            double value = 0;
            std::vector<double> d;
            if (!Differentiate(*b, eq, value, d))
            {
                Message("cannot evaluate equation " + b->name + "." + eq.name);
                return false;
            }
            s.residuals[static_cast<size_t>(b->firstEquation) + e] = b->included ? value : 0.0;
            if (jacobian)
                for (double v : d)
                    s.jacobian[static_cast<size_t>(nz++)] = v;
        }
    }
    return true;
}

// Solves A x = b in place (dense, partial pivoting); false when singular.
bool SolveDense(std::vector<double>& a, std::vector<double>& x, int n)
{
    for (int k = 0; k < n; ++k)
    {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[static_cast<size_t>(i * n + k)]) > std::fabs(a[static_cast<size_t>(pivot * n + k)]))
                pivot = i;
        if (std::fabs(a[static_cast<size_t>(pivot * n + k)]) < 1e-300)
            return false;
        if (pivot != k)
        {
            for (int j = 0; j < n; ++j)
                std::swap(a[static_cast<size_t>(k * n + j)], a[static_cast<size_t>(pivot * n + j)]);
            std::swap(x[static_cast<size_t>(k)], x[static_cast<size_t>(pivot)]);
        }
        for (int i = k + 1; i < n; ++i)
        {
            const double f = a[static_cast<size_t>(i * n + k)] / a[static_cast<size_t>(k * n + k)];
            if (f == 0)
                continue;
            for (int j = k; j < n; ++j)
                a[static_cast<size_t>(i * n + j)] -= f * a[static_cast<size_t>(k * n + j)];
            x[static_cast<size_t>(i)] -= f * x[static_cast<size_t>(k)];
        }
    }
    for (int k = n - 1; k >= 0; --k)
    {
        double v = x[static_cast<size_t>(k)];
        for (int j = k + 1; j < n; ++j)
            v -= a[static_cast<size_t>(k * n + j)] * x[static_cast<size_t>(j)];
        x[static_cast<size_t>(k)] = v / a[static_cast<size_t>(k * n + k)];
    }
    return true;
}

// The unknowns of one block: its calculated variables, less the held ones.
std::vector<int> Unknowns(const Block& b, const std::vector<int>& held)
{
    std::vector<int> unknowns;
    for (size_t v = 0; v < b.variables.size(); ++v)
        if (b.variables[v].spec == 0 && std::find(held.begin(), held.end(), static_cast<int>(v)) == held.end())
            unknowns.push_back(static_cast<int>(v));
    return unknowns;
}

std::vector<int> SolvedEquations(const Block& b)
{
    std::vector<int> rows;
    for (size_t e = 0; e < b.equations.size(); ++e)
        if (b.equations[e].sense == 0) // simulation solves the equalities; inequalities are the optimiser's
            rows.push_back(static_cast<int>(e));
    return rows;
}

// The block's Jacobian restricted to rows and columns, dense, row-major.
bool BlockJacobian(Block& b, const std::vector<int>& rows, const std::vector<int>& columns, std::vector<double>& a,
                   std::vector<double>& r)
{
    const size_t m = rows.size(), n = columns.size();
    a.assign(m * n, 0.0);
    r.assign(m, 0.0);
    for (size_t i = 0; i < m; ++i)
    {
        Equation& e = b.equations[static_cast<size_t>(rows[i])];
        std::vector<double> d;
        if (!Differentiate(b, e, r[i], d))
            return false;
        for (size_t k = 0; k < e.incidence.size(); ++k)
        {
            auto at = std::find(columns.begin(), columns.end(), e.incidence[k]);
            if (at != columns.end())
                a[i * n + static_cast<size_t>(at - columns.begin())] += d[k];
        }
    }
    return true;
}

bool NewtonSolve(Block& b, std::string& status)
{
    const std::vector<int> unknowns = Unknowns(b, {});
    const std::vector<int> rows = SolvedEquations(b);
    if (unknowns.size() != rows.size())
    {
        status = "block " + b.name + ": " + std::to_string(rows.size()) + " equations for " +
                 std::to_string(unknowns.size()) + " calculated variables";
        return false;
    }
    const int n = static_cast<int>(unknowns.size());
    for (int iteration = 0; iteration < 100; ++iteration)
    {
        std::vector<double> a, r;
        if (!BlockJacobian(b, rows, unknowns, a, r))
        {
            status = "block " + b.name + ": an equation cannot be evaluated";
            return false;
        }
        double norm = 0;
        for (double v : r)
            norm = std::max(norm, std::fabs(v));
        if (norm < 1e-12)
            return true;
        if (!SolveDense(a, r, n))
        {
            status = "block " + b.name + ": singular Jacobian";
            return false;
        }
        for (int k = 0; k < n; ++k)
            b.variables[static_cast<size_t>(unknowns[static_cast<size_t>(k)])].value -= r[static_cast<size_t>(k)];
    }
    status = "block " + b.name + ": Newton's method did not converge";
    return false;
}

std::string Quoted(const std::string& text, size_t from)
{
    const size_t open = text.find('"', from);
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

bool Execute(int sim, Simulation& s, const std::string& command)
{
    // Every command is echoed, so that a test can follow what was sent.
    Message("> " + command);
    auto starts = [&](const char* prefix) { return command.rfind(prefix, 0) == 0; };
    if (starts("load library ") || starts("unload library "))
    {
        const std::string name = Quoted(command, 0);
        if (name.empty())
        {
            Message("no library named in: " + command);
            return false;
        }
        if (starts("load"))
            s.libraries.push_back(name);
        return true;
    }
    if (starts("read block as "))
    {
        const std::string rest = command.substr(14);
        const size_t from = rest.find(" from ");
        if (from == std::string::npos)
            return false;
        const std::string name = rest.substr(0, from);
        const std::string path = Quoted(rest, from);
        if (FindBlock(s, name) != nullptr)
        {
            Message("a block named " + name + " exists");
            return false;
        }
        std::string error;
        std::unique_ptr<Block> b = ReadBlockFile(name, path, error);
        if (!b)
        {
            Message("read block: " + error);
            return false;
        }
        s.blocks.push_back(std::move(b));
        Renumber(s);
        Event(s, sim, 0);
        Event(s, sim, 12);
        return true;
    }
    if (starts("add block "))
    {
        // "add block NAME as LIBRARY": a flowsheet whose library was loaded
        // from one of this engine's block files (the file's name up to its
        // first "." is the library's name).
        const std::string rest = command.substr(10);
        const size_t as = rest.find(" as ");
        const std::string name = as == std::string::npos ? std::string() : rest.substr(0, as);
        const std::string library = as == std::string::npos ? std::string() : rest.substr(as + 4);
        // "add block NAME as ADAPTER(\"model=FILE\")": the adapters of QVT and
        // crude distillation models read one of this engine's block files.
        // The custom modeller's blocks (zeqacmexport) need that modeller, which
        // this engine does not have.
        const size_t call = library.find("(\"model=");
        if (call != std::string::npos)
        {
            const std::string adapter = library.substr(0, call);
            const std::string path = library.substr(call + 8, library.rfind('"') - call - 8);
            if ((adapter != "zeqalpadapter" && adapter != "zeqacduadapter") ||
                std::find(s.libraries.begin(), s.libraries.end(), adapter) == s.libraries.end())
            {
                Message("add block: this engine cannot build blocks with " + adapter);
                return false;
            }
            if (name.empty() || FindBlock(s, name) != nullptr)
            {
                Message("add block: no name, or a block named " + name + " exists");
                return false;
            }
            std::string error;
            std::unique_ptr<Block> b = ReadBlockFile(name, path, error);
            if (!b)
            {
                Message("add block: " + error);
                return false;
            }
            s.blocks.push_back(std::move(b));
            Renumber(s);
            Event(s, sim, 0);
            Event(s, sim, 12);
            return true;
        }
        for (const std::string& path : s.libraries)
        {
            const size_t slash = path.find_last_of("/\\");
            const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            if (name.empty() || file.substr(0, file.find('.')) != library || FindBlock(s, name) != nullptr)
                continue;
            std::string error;
            std::unique_ptr<Block> b = ReadBlockFile(name, path, error);
            if (!b)
            {
                Message("add block: " + error);
                return false;
            }
            s.blocks.push_back(std::move(b));
            Renumber(s);
            Event(s, sim, 0);
            Event(s, sim, 12);
            return true;
        }
        Message("this engine adds flowsheets only from the block files of its loaded libraries");
        return false;
    }
    if (starts("delete block "))
    {
        const std::string name = command.substr(13);
        for (auto it = s.blocks.begin(); it != s.blocks.end(); ++it)
            if ((*it)->name == name)
            {
                s.blocks.erase(it);
                Renumber(s);
                Event(s, sim, 0);
                return true;
            }
        Message("no block named " + name);
        return false;
    }
    if (command == "blocks none")
    {
        s.blocks.clear();
        Renumber(s);
        return true;
    }
    if (starts("exclude blocks ") || starts("include blocks "))
    {
        Block* b = FindBlock(s, command.substr(15));
        if (b == nullptr)
            return false;
        b->included = starts("include");
        Event(s, sim, 10);
        return true;
    }
    if (command == "EVALUATE EQUATIONS")
        return EvaluateAll(s, false);
    if (command == "EVALUATE JACOBIAN")
        return EvaluateAll(s, true);
    if (command == "set mode = SIM" || command == "set mode = opt" || command == "set mode = OPT")
    {
        s.simulationMode = command == "set mode = SIM";
        return true;
    }
    if (command == "set objective = NONE" || command == "set objective = XBASEF" || command == "solver")
        return true;
    static const char* const kSolvers[] = {"solver kzo",        "solver mqsnt",        "solver sparse",
                                           "solver decomp_kzo", "solver decomp_mqsnt", "solver decomp_sparse"};
    for (const char* solver : kSolvers)
        if (command == solver)
            return true;
    if (starts("kzo.workingdir = "))
        return true;
    if (command == "print summary")
    {
        std::string libraries = "libraries:";
        for (const std::string& name : s.libraries)
            libraries += " " + name;
        Message(libraries);
        for (const auto& b : s.blocks)
            Message(b->name + ": " + std::to_string(b->equations.size()) + " equations, " +
                    std::to_string(b->variables.size()) + " variables" + (b->included ? "" : ", excluded"));
        return true;
    }
    Message("unknown command: " + command);
    return false;
}

void CopyName(char* buffer, const std::string& text)
{
    std::snprintf(buffer, kZeqaNameLength, "%s", text.c_str());
}

void FillValue(const Parameter& p, ZeqaValue* value)
{
    static std::vector<const char*> pointers;
    *value = ZeqaValue{};
    value->type = p.type;
    value->boolValue = p.boolValue ? 1 : 0;
    value->intValue = p.intValue;
    value->doubleValue = p.doubleValue;
    CopyName(value->text, p.text);
    if (p.type == ZEQA_VT_ARRAY_BSTR)
    {
        pointers.clear();
        for (const std::string& item : p.strings)
            pointers.push_back(item.c_str());
        value->strings = pointers.data();
        value->count = static_cast<int>(pointers.size());
        value->count2 = 1;
    }
}

// Engine-wide variable index (1-based) of an engine variable name, 0 when none.
bool FindVariableByName(Simulation& s, const std::string& name, Block*& block, int& local)
{
    for (auto& b : s.blocks)
        for (size_t v = 0; v < b->variables.size(); ++v)
            if (b->variables[v].name == name)
            {
                block = b.get();
                local = static_cast<int>(v);
                return true;
            }
    return false;
}
} // namespace

// --- The entry points

ZEQA_EXPORT int API_CreateNewSimulation(const char* name, int)
{
    auto s = std::make_unique<Simulation>();
    s->name = name != nullptr ? name : "";
    const int sim = g_nextSimulation++;
    g_simulations[sim] = std::move(s);
    return sim;
}

ZEQA_EXPORT int API_SetMessageCallback(ZeqaMessageFn fn)
{
    g_message = fn;
    return 1;
}

ZEQA_EXPORT int API_SetEventCallback(int sim, ZeqaEventFn fn)
{
    Simulation* s = Find(sim);
    if (s == nullptr)
        return 0;
    s->events = fn;
    return 1;
}

ZEQA_EXPORT int API_ScriptExecute(int sim, const char* command)
{
    Simulation* s = Find(sim);
    return s != nullptr && command != nullptr && Execute(sim, *s, command) ? 1 : 0;
}

ZEQA_EXPORT void API_CloseOneSimulation(int sim)
{
    g_simulations.erase(sim);
}

ZEQA_EXPORT void API_UpdateSimulationStruct(int sim)
{
    if (Simulation* s = Find(sim))
        Renumber(*s);
}

ZEQA_EXPORT void API_SetEventSetFilter(int sim, int mask)
{
    if (Simulation* s = Find(sim))
        s->filter = mask;
}

ZEQA_EXPORT int API_GetNumberOfZEQABlocks(int sim)
{
    Simulation* s = Find(sim);
    return s != nullptr ? static_cast<int>(s->blocks.size()) : 0;
}

ZEQA_EXPORT int API_GetBlockInfo(int sim, int block, char* name, int* counts)
{
    Simulation* s = Find(sim);
    if (s == nullptr || block < 1 || block > static_cast<int>(s->blocks.size()))
        return 0;
    const Block& b = *s->blocks[static_cast<size_t>(block - 1)];
    CopyName(name, b.name);
    const int ne = static_cast<int>(b.equations.size()), nv = static_cast<int>(b.variables.size());
    const int nz = b.NonZeroCount();
    const int values[kZeqaBlockInfoCount] = {ne,
                                             b.firstEquation + 1,
                                             b.firstEquation + ne,
                                             nv,
                                             b.firstVariable + 1,
                                             b.firstVariable + nv,
                                             nz,
                                             b.firstNonZero + 1,
                                             b.firstNonZero + nz + 1,
                                             static_cast<int>(b.ports.size()),
                                             static_cast<int>(b.parameters.size())};
    std::copy(values, values + kZeqaBlockInfoCount, counts);
    return 1;
}

ZEQA_EXPORT int API_GetBlockJacobianStruct(int sim, int block, int* equations, int* variables, unsigned char* kinds)
{
    Simulation* s = Find(sim);
    if (s == nullptr || block < 1 || block > static_cast<int>(s->blocks.size()))
        return 0;
    const Block& b = *s->blocks[static_cast<size_t>(block - 1)];
    size_t k = 0;
    for (size_t e = 0; e < b.equations.size(); ++e)
        for (int v : b.equations[e].incidence)
        {
            equations[k] = b.firstEquation + static_cast<int>(e) + 1;
            variables[k] = b.firstVariable + v + 1;
            kinds[k] = 1;
            ++k;
        }
    return 1;
}

ZEQA_EXPORT int API_GetEquationInfo(int sim, int equation, char* name, double* lower, double* upper, int* out1,
                                    int* out2, int* out3, int* out4, int* sense)
{
    Simulation* s = Find(sim);
    Block* b = nullptr;
    int local = 0;
    if (s == nullptr || !LocateEquation(*s, equation, b, local))
        return 0;
    const Equation& e = b->equations[static_cast<size_t>(local)];
    CopyName(name, b->name + "." + e.name);
    *lower = e.sense == 3 ? 0.0 : -kInfinity;
    *upper = e.sense == 1 ? 0.0 : kInfinity;
    *out1 = *out2 = *out3 = *out4 = 0;
    *sense = e.sense;
    return 1;
}

ZEQA_EXPORT int* API_GetEquationNameAndIncidentNonZeroInfo(int sim, int equation, char* name, int* count,
                                                           unsigned char* flag, const char*)
{
    Simulation* s = Find(sim);
    Block* b = nullptr;
    int local = 0;
    if (s == nullptr || !LocateEquation(*s, equation, b, local))
        return nullptr;
    int nz = b->firstNonZero;
    for (int e = 0; e < local; ++e)
        nz += static_cast<int>(b->equations[static_cast<size_t>(e)].incidence.size());
    const Equation& e = b->equations[static_cast<size_t>(local)];
    CopyName(name, b->name + "." + e.name);
    *count = static_cast<int>(e.incidence.size());
    *flag = 0;
    int* list = static_cast<int*>(std::malloc(sizeof(int) * std::max<size_t>(1, e.incidence.size())));
    for (size_t k = 0; k < e.incidence.size(); ++k)
        list[k] = nz + static_cast<int>(k) + 1;
    return list;
}

ZEQA_EXPORT int API_GetVariableInfo(int sim, int variable, char* name, double* value, int* kind, int* out1, int* out2)
{
    Simulation* s = Find(sim);
    Block* b = nullptr;
    int local = 0;
    if (s == nullptr || !LocateVariable(*s, variable, b, local))
        return 0;
    const Variable& v = b->variables[static_cast<size_t>(local)];
    CopyName(name, v.name);
    *value = v.value;
    *kind = v.spec;
    *out1 = *out2 = 0;
    return 1;
}

namespace
{
template <class Fn>
int WithVariable(int sim, int variable, Fn fn)
{
    Simulation* s = Find(sim);
    Block* b = nullptr;
    int local = 0;
    if (s == nullptr || !LocateVariable(*s, variable, b, local))
        return 0;
    return fn(b->variables[static_cast<size_t>(local)]) ? 1 : 0;
}
} // namespace

ZEQA_EXPORT int API_GetVariableLowerBound(int sim, int variable, double* value)
{
    return WithVariable(sim, variable, [&](Variable& v) { return *value = v.lower, true; });
}

ZEQA_EXPORT int API_GetVariableUpperBound(int sim, int variable, double* value)
{
    return WithVariable(sim, variable, [&](Variable& v) { return *value = v.upper, true; });
}

ZEQA_EXPORT int API_GetVariableValue(int sim, int variable, double* value)
{
    return WithVariable(sim, variable, [&](Variable& v) { return *value = v.value, true; });
}

ZEQA_EXPORT int API_GetVariableDescription(int sim, int variable, char* text)
{
    return WithVariable(sim, variable,
                        [&](Variable& v)
                        {
                            CopyName(text, v.description);
                            return !v.description.empty();
                        });
}

ZEQA_EXPORT int API_PutVariableValue(int sim, int variable, double value)
{
    return WithVariable(sim, variable, [&](Variable& v) { return v.value = value, std::isfinite(value); });
}

ZEQA_EXPORT int API_PutVariableSpec(int sim, int variable, int spec)
{
    return WithVariable(sim, variable, [&](Variable& v) { return v.spec = spec, spec >= 0 && spec <= 7; });
}

ZEQA_EXPORT int API_GetBlockPortInfo(int sim, int block, int port, char* name, int* direction, int* count)
{
    Simulation* s = Find(sim);
    if (s == nullptr || block < 1 || block > static_cast<int>(s->blocks.size()))
        return 0;
    const Block& b = *s->blocks[static_cast<size_t>(block - 1)];
    if (port < 1 || port > static_cast<int>(b.ports.size()))
        return 0;
    const Port& p = b.ports[static_cast<size_t>(port - 1)];
    CopyName(name, b.name + "." + p.name);
    *direction = p.direction;
    *count = static_cast<int>(p.variables.size());
    return 1;
}

ZEQA_EXPORT int API_GetBlockPortVariableInfo(int sim, int block, int port, int count, char* names, int* indices)
{
    Simulation* s = Find(sim);
    if (s == nullptr || block < 1 || block > static_cast<int>(s->blocks.size()))
        return 0;
    const Block& b = *s->blocks[static_cast<size_t>(block - 1)];
    if (port < 1 || port > static_cast<int>(b.ports.size()))
        return 0;
    const Port& p = b.ports[static_cast<size_t>(port - 1)];
    if (count != static_cast<int>(p.variables.size()))
        return 0;
    for (int k = 0; k < count; ++k)
    {
        const int v = p.variables[static_cast<size_t>(k)];
        CopyName(names + static_cast<size_t>(k) * kZeqaNameLength, b.variables[static_cast<size_t>(v)].name);
        indices[k] = b.firstVariable + v + 1;
    }
    return 1;
}

namespace
{
Parameter* FindParameterAt(int sim, int block, int parameter)
{
    Simulation* s = Find(sim);
    if (s == nullptr || block < 1 || block > static_cast<int>(s->blocks.size()))
        return nullptr;
    Block& b = *s->blocks[static_cast<size_t>(block - 1)];
    if (parameter < 0 || parameter >= static_cast<int>(b.parameters.size()))
        return nullptr;
    return &b.parameters[static_cast<size_t>(parameter)];
}
} // namespace

ZEQA_EXPORT int API_GetBlockParameterAccess(int sim, int block, int parameter, int* access)
{
    const Parameter* p = FindParameterAt(sim, block, parameter);
    if (p == nullptr)
        return 0;
    *access = p->readOnly ? 0 : 1;
    return 1;
}

ZEQA_EXPORT int API_GetBlockParameterInfo(int sim, int block, int parameter, char* name, ZeqaValue* value, char* text,
                                          int* out)
{
    const Parameter* p = FindParameterAt(sim, block, parameter);
    if (p == nullptr)
        return 0;
    CopyName(name, p->name);
    FillValue(*p, value);
    CopyName(text, p->description);
    *out = 0;
    return 1;
}

ZEQA_EXPORT int API_PutBlockParameterValueByName(int sim, const char* block, const char* parameter,
                                                 const ZeqaValue* value)
{
    Simulation* s = Find(sim);
    Block* b = s != nullptr ? FindBlock(*s, block) : nullptr;
    if (b == nullptr)
        return 0;
    const int at = FindParameter(*b, parameter);
    if (at < 0)
        return 0;
    Parameter& p = b->parameters[static_cast<size_t>(at)];
    if (p.readOnly || value->type != p.type)
    {
        Message(std::string("parameter ") + parameter + (p.readOnly ? " is read-only" : ": wrong value type"));
        return 0;
    }
    p.boolValue = value->boolValue != 0;
    p.intValue = value->intValue;
    p.doubleValue = value->doubleValue;
    p.text = value->text;
    Event(*s, sim, 11);
    return 1;
}

ZEQA_EXPORT int API_GetAllVariableValues(int sim, double* values)
{
    Simulation* s = Find(sim);
    if (s == nullptr)
        return 0;
    for (const auto& b : s->blocks)
        for (size_t v = 0; v < b->variables.size(); ++v)
            values[static_cast<size_t>(b->firstVariable) + v] = b->variables[v].value;
    return 1;
}

ZEQA_EXPORT int API_GetResidualValues(int sim, double* values)
{
    Simulation* s = Find(sim);
    if (s == nullptr)
        return 0;
    std::copy(s->residuals.begin(), s->residuals.end(), values);
    return 1;
}

ZEQA_EXPORT int API_GetSparseJacobianVector(int sim, double* values)
{
    Simulation* s = Find(sim);
    if (s == nullptr)
        return 0;
    std::copy(s->jacobian.begin(), s->jacobian.end(), values);
    return 1;
}

// d(output)/d(input) at the current point, holding the inputs and solving
// the block's equations for its other calculated variables (implicit
// function theorem). The result has the inputs as its first dimension.
ZEQA_EXPORT int API_EvaluateSensitivityCalcs(int sim, const ZeqaValue* inputs, const ZeqaValue* outputs,
                                             ZeqaValue* result)
{
    Simulation* s = Find(sim);
    if (s == nullptr || inputs->type != ZEQA_VT_ARRAY_BSTR || outputs->type != ZEQA_VT_ARRAY_BSTR)
        return 0;
    const int ni = inputs->count, no = outputs->count;
    s->sensitivities.assign(static_cast<size_t>(ni * no), 0.0);
    std::vector<Block*> inBlock(static_cast<size_t>(ni));
    std::vector<int> inLocal(static_cast<size_t>(ni));
    for (int i = 0; i < ni; ++i)
        if (!FindVariableByName(*s, inputs->strings[i], inBlock[static_cast<size_t>(i)],
                                inLocal[static_cast<size_t>(i)]))
        {
            Message(std::string("no variable named ") + inputs->strings[i]);
            return 0;
        }
    for (int j = 0; j < no; ++j)
    {
        Block* ob = nullptr;
        int ol = 0;
        if (!FindVariableByName(*s, outputs->strings[j], ob, ol))
        {
            Message(std::string("no variable named ") + outputs->strings[j]);
            return 0;
        }
        std::vector<int> held;
        for (int i = 0; i < ni; ++i)
            if (inBlock[static_cast<size_t>(i)] == ob)
                held.push_back(inLocal[static_cast<size_t>(i)]);
        const std::vector<int> unknowns = Unknowns(*ob, held);
        const std::vector<int> rows = SolvedEquations(*ob);
        if (unknowns.size() != rows.size())
            return 0;
        std::vector<double> a, r;
        if (!BlockJacobian(*ob, rows, unknowns, a, r))
            return 0;
        for (int i = 0; i < ni; ++i)
        {
            double& entry = s->sensitivities[static_cast<size_t>(i + j * ni)];
            if (inBlock[static_cast<size_t>(i)] != ob)
                continue;
            if (inLocal[static_cast<size_t>(i)] == ol)
            {
                entry = 1.0;
                continue;
            }
            const auto at = std::find(unknowns.begin(), unknowns.end(), ol);
            if (at == unknowns.end())
                continue;
            // Right-hand side: -dF/du.
            std::vector<double> column, unused;
            std::vector<double> rhs;
            if (!BlockJacobian(*ob, rows, {inLocal[static_cast<size_t>(i)]}, column, unused))
                return 0;
            for (double v : column)
                rhs.push_back(-v);
            std::vector<double> lu = a;
            if (!SolveDense(lu, rhs, static_cast<int>(unknowns.size())))
                return 0;
            entry = rhs[static_cast<size_t>(at - unknowns.begin())];
        }
    }
    *result = ZeqaValue{};
    result->type = ZEQA_VT_ARRAY_R8;
    result->doubles = s->sensitivities.data();
    result->count = ni;
    result->count2 = no;
    return 1;
}

ZEQA_EXPORT const char* API_Solve(int sim, int* status)
{
    Simulation* s = Find(sim);
    *status = 0;
    if (s == nullptr)
        return nullptr;
    Event(*s, sim, 6);
    s->status = "solved";
    bool solved = true;
    for (auto& b : s->blocks)
        if (b->included && !NewtonSolve(*b, s->status))
        {
            solved = false;
            break;
        }
    Event(*s, sim, 7);
    *status = solved ? 1 : 0;
    return s->status.c_str();
}

// Bound by the program and never called.
#define ZEQA_UNUSED_ENTRY(name)                                                                                        \
    ZEQA_EXPORT int name()                                                                                             \
    {                                                                                                                  \
        return 0;                                                                                                      \
    }
ZEQA_UNUSED_ENTRY(API_LoadAppdf)
ZEQA_UNUSED_ENTRY(API_FreeAppdf)
ZEQA_UNUSED_ENTRY(API_GetZEQABlockName)
ZEQA_UNUSED_ENTRY(API_GetNumberOfNonZerosInCurrentSimulation)
ZEQA_UNUSED_ENTRY(API_GetJacobianStruct)
ZEQA_UNUSED_ENTRY(API_GetVariableName)
ZEQA_UNUSED_ENTRY(API_GetNumberOfBlockParameters)
ZEQA_UNUSED_ENTRY(API_PutBlockParameterValue)
ZEQA_UNUSED_ENTRY(API_PutBlockParameterValues)
#ifndef ZEQA_TEST_ENGINE_INCOMPLETE
ZEQA_UNUSED_ENTRY(API_GetPortInfoByName)
#endif
