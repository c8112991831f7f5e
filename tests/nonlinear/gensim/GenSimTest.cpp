// The host's own nonlinearities: the factory's kinds, the hand-over of
// derivatives to the solver, each section's values and derivatives against
// differences computed here from the formulas, the caches (an unchanged
// point calculates nothing), and HS71 solved with its functions as user
// equations.
#include "nonlinear/gensim/BlendCorrelationLibrary.h"
#include "nonlinear/gensim/GenSimContext.h"
#include "nonlinear/gensim/GenSimManager.h"
#include "nonlinear/gensim/GenSimNonLinearityFactory.h"
#include "nonlinear/gensim/NonLinearityGenSim.h"
#include "nonlinear/gensim/PackedNames.h"
#include "nonlinear/gensim/UserEquationRun.h"

#include "appcore/BlendCorrelations.h"
#include "formats/BlendCorrelationSet.h"
#include "model/Curve.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/Dorf.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/AppStateGuard.h"
#ifdef QUOR_ZEQA_TEST_ENGINE
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "platform/os/Environment.h"
#include "platform/os/Registry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#endif
#ifdef QUOR_GENSIM_IPOPT
#include "tests/lib/slp/IpoptOracle.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

namespace
{

// A blend correlation of our own for the tests: the output "OUT" of a
// stream from its inputs "AAA" and "BBB": OUT = AAA² + 3·AAA·BBB, in matrix form.
class SquareCorrelation : public IBlendCorrelations
{
public:
    BOOL IsAvailable() override { return TRUE; }
    CString UnavailableReason() override { return ""; }
    BOOL SetCalc(int, const CString&, const CString&, CString& packed, int& count, int& width) override
    {
        packed = "AAABBB";
        count = 2;
        width = 3;
        return TRUE;
    }
    int AddEquation(int&, CString&, CString&, double&) override { return 0; }
    int SetUpCalc(int, const CString&, const CString&, CString& outputs, int& outputCount, CString& inputs,
                  int& inputCount, int& handle, int* flags, int& width) override
    {
        outputs = "OUT";
        outputCount = 1;
        inputs = "AAABBB";
        inputCount = 2;
        handle = 7;
        flags[0] = 0;
        width = 3;
        return 0;
    }
    int DoCalc(int, int, const CString&, const CString&, const double* in, double* out, double* d) override
    {
        ++calls;
        if (in[0] >= 1e30)
            return 5;
        out[0] = in[0] * in[0] + 3 * in[0] * in[1];
        d[0] = 2 * in[0] + 3 * in[1];
        d[1] = 3 * in[0];
        return 0;
    }
    int calls = 0;
};

// The external-model engine of the tests: one period, variables (u, v):
// output 0 = u·v, output 1 = u + v², with their derivative entries in order.
class TestEngine : public CUnavailableExternalModels
{
public:
    BOOL HasInstance() const override { return TRUE; }
    int StartEngine(int, int, int, const CString&, const CString&) override { return StartOk; }
    BOOL HasLiveSimulation() const override { return TRUE; }
    int CountModelBlocks(const CString&) const override { return 1; }
    void ArchiveModelBlocks(const CString&, const CString&, BOOL, CArchive&, const CString&) override {}
    void ReadExternalModelsXml(const CXmlElement&, const CString&, const CString&) override {}
    void ClearBlockValues(BOOL) override {}
    BOOL GetExpanded() const override { return FALSE; }
    BOOL GetInputOutputMap() const override { return mapped; }
    CString GetPerturbationSize() const override { return ""; }
    BOOL EvaluateForSolver(const double* x, int n, double* out, int outputs, double* d, int entries) override
    {
        ++calls;
        if (fail || n != 2 || outputs != 2 || entries != 4)
            return FALSE;
        out[0] = x[0] * x[1];
        out[1] = x[0] + x[1] * x[1];
        d[0] = x[1];
        d[1] = x[0];
        d[2] = 1;
        d[3] = 2 * x[1];
        return TRUE;
    }
    BOOL mapped = TRUE;
    bool fail = false;
    int calls = 0;
};

class TestContext : public IGenSimContext
{
public:
    std::vector<CQuorModelFile*> RunModels() override { return {&model}; }
    const GenSimModelNames& ModelNames(int) override { return names; }
    CString PlantCode(int) override { return CString(); }
    int PeriodCount(int) override { return 1; }
    CString PeriodName(int, int) override { return CString(); }
    int PassCounter() override { return 3; }
    std::ostream* DorfTrace() override { return &dorfTrace; }
    std::ostream* EquationTrace() override { return equationTraceOn ? &equationTrace : nullptr; }
    void WriteRunMessage(const CString& text, int) override { messages += text.str(); }
    bool CurveWarnings() override { return true; }
    IBlendCorrelations& BlendCorrelations() override { return correlations; }
    IExternalModels* ExternalModels() override { return &engine; }
    double ObjectiveValue() override { return objective; }
    int TraceLevel() override { return trace; }
    void WriteSiWarning(const CString& text) override { siWarnings += text.str(); }
    int RunSimulationServers(CQuorModelFile& m) override
    {
        ++serverRuns;
        return runner ? runner(m) : 2;
    }

    std::function<int(CQuorModelFile&)> runner;
    int serverRuns = 0;
    double objective = 0;
    int trace = 0;
    std::string siWarnings;
    CQuorModelFile model;
    GenSimModelNames names;
    std::ostringstream dorfTrace, equationTrace;
    bool equationTraceOn = true;
    std::string messages;
    SquareCorrelation correlations;
    TestEngine engine;
};

// A user equation over its variables, linked to them, with its record.
CUserDefinedEquation* AddUserEquation(CQuorModelFile& model, const std::string& row, const std::string& formula,
                                      const std::vector<std::string>& variables)
{
    auto* equation = new CUserDefinedEquation(CString(row.c_str()));
    equation->SetExpression(formula.c_str());
    for (const std::string& v : variables)
    {
        equation->m_variableNames.Add(CString(v.c_str()));
        if (model.m_userEquationVariables.FindByName(CString(v.c_str())) == nullptr)
            model.m_userEquationVariables.InsertSorted(new CUserDefinedEquationVariable(CString(v.c_str())));
    }
    equation->LinkVariables(model.m_userEquationVariables);
    model.m_userEquations.Add(equation);
    auto* record = new CUsrEqn(CString(row.c_str()));
    record->m_strEquation = CString(row.c_str());
    record->m_pEquation = equation;
    for (const std::string& v : variables)
    {
        record->m_VariableNames.Add(CString(v.c_str()));
        record->m_ColumnNames.Add(CString(v.c_str()));
    }
    model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn).Add(record);
    return equation;
}

// The driver's name lists of the user-equation and external-model records.
void FillNames(TestContext& context)
{
    CQLAV_Vars& lists = context.model.m_nonlinearVars;
    auto fill = [&](CQLAV_Vars::ItemKind kind, GenSimNameList& list)
    {
        std::vector<std::string> names;
        CQlavOwningArray<CObject>& items = lists.Items(kind);
        for (int e = 0; e < items.GetSize(); ++e)
        {
            auto* r = dynamic_cast<CVenkEqn*>(items[e]);
            r->m_inputIndexes.clear();
            for (int k = 0; k < r->m_ColumnNames.GetSize(); ++k)
            {
                const std::string n = r->m_ColumnNames[k].str();
                auto at = std::find(names.begin(), names.end(), n);
                if (at == names.end())
                    at = names.insert(names.end(), n);
                r->m_inputIndexes.push_back(static_cast<int>(at - names.begin()));
            }
        }
        list.Set(names);
    };
    fill(CQLAV_Vars::ItemUsrEqn, context.names.userEquations);
    fill(CQLAV_Vars::ItemZeqaEqn, context.names.externalEquations);
}

// A problem store with the host's factory and manager over the context.
struct Harness
{
    explicit Harness(TestContext& context)
    {
        control.SetNonLinearityFactory(&factory);
        control.AttachToProblem(store);
        store->SetNonLinearityFactory(&factory);
        factory.CreateManager(&control, &context);
    }
    bool Load(const std::string& nexf)
    {
        std::string error;
        const bool ok = store->LoadNexfText(nexf, "gensim.nexf", error);
        EXPECT_TRUE(ok) << error;
        factory.SizeCaches();
        return ok;
    }
    void SetPoint(const std::vector<std::pair<std::string, double>>& values)
    {
        for (const auto& [name, v] : values)
            store->Columns()[static_cast<std::size_t>(store->FindColumn(name))].m_dValue = v;
    }
    // The term of the row (the first host term filed for it).
    NonLinearityGenSim& Term(const std::string& row)
    {
        NonLinearityGenSim* t = factory.Manager()->FindTerm(row);
        EXPECT_NE(t, nullptr) << row;
        return *t;
    }
    void Evaluate()
    {
        factory.Manager()->Evaluate();
        factory.Manager()->UpdateDerivatives();
    }
    GenSimNonLinearityFactory factory;
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
};

double CentralDifference(const std::function<double(double)>& f, double x)
{
    const double h = 1e-6 * std::max(1.0, std::fabs(x));
    return (f(x + h) - f(x - h)) / (2 * h);
}

} // namespace

TEST(GenSimFactory, KindWordsAnswerTheGeneralSimulationKindAndColonNamesMakeHostTerms)
{
    GenSimNonLinearityFactory factory;
    const struct
    {
        const char* name;
        short kind;
    } cases[] = {{"NLEQ:7", 6}, {"NLEQ", 6}, {"GNR:12", 6}, {"DORF", 6},  {"SI:3", 6},
                 {"ZEQA:1", 6}, {"nleq", 7}, {"XYZ", 7},    {"GENSIM", 6}};
    for (const auto& c : cases)
    {
        short kind = 0;
        factory.GetNonLinearityType(c.name, kind);
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    factory.RegisterGenSimNames(std::vector<std::string>{"nleq"});
    short kind = 0;
    factory.GetNonLinearityType("nleq", kind);
    EXPECT_EQ(kind, 6);

    // Only a host term clears the flag; a colon name of any word makes one.
    EXPECT_EQ(factory.m_bNoGeneralSimulation, 1);
    EXPECT_EQ(factory.CreateByName("XYZ", {}), nullptr);
    EXPECT_EQ(factory.m_bNoGeneralSimulation, 1);
    std::unique_ptr<NonLinearity> term = factory.CreateByName("XYZ:1", {"A"});
    ASSERT_NE(dynamic_cast<NonLinearityGenSim*>(term.get()), nullptr);
    EXPECT_EQ(factory.m_bNoGeneralSimulation, 0);
    std::string typeName;
    term->GetTypeName(typeName);
    EXPECT_EQ(typeName, "GENSIM");
    EXPECT_EQ(term->GetType(), 6);
}

TEST(GenSimFactory, TheNonZerosTakeTheDerivativesTimesTheFirstConstant)
{
    NonLinearityGenSim term("NLEQ:1", nullptr);
    term.AttachTerm("ROW", {"A", "B", "C"}, {0, 1, 2});
    term.AddNLConstantObject(0.5);
    std::vector<double> gradient(3, 9.0);
    // Never computed: the coefficients stay (at 0).
    EXPECT_TRUE(term.UpdateNonZeros(gradient));
    EXPECT_EQ(gradient, std::vector<double>(3, 0.0));
    double* d = term.AllocateDerivatives(3);
    d[0] = 2;
    d[1] = 0;
    d[2] = -1;
    term.UpdateNonZeros(gradient);
    EXPECT_EQ(gradient, (std::vector<double>{1, 0, -0.5}));
}

TEST(GenSimManagerTest, TermsAreFiledByTypeNameInServersNamedByTheirKindWord)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    GenSimManager manager(nullptr, nullptr, &context);
    NonLinearityGenSim a("SI:1", &manager), b("SI:2", &manager), c("SI:1", &manager), d("PLAIN", &manager);
    const auto& servers = manager.Servers();
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers.at("SI:1")->GetName(), "SI");
    EXPECT_EQ(servers.at("SI:1")->List().size(), 2u);
    EXPECT_EQ(servers.at("SI:2")->GetName(), "SI");
    EXPECT_EQ(servers.at("PLAIN")->GetName(), " ");
}

TEST(GenSimCurve, InterpolationInsideAndBeyondItsEnds)
{
    CCurve curve(1);
    curve.GetOrAddPoint(1);
    CCurveValue& p2 = curve.GetOrAddPoint(2);
    p2.m_dX = 10;
    p2.m_dY = 100;
    CCurveValue& p3 = curve.GetOrAddPoint(3);
    p3.m_dX = 20;
    p3.m_dY = 150;
    const struct
    {
        double x, y, slope;
        int state;
    } cases[] = {{15, 125, 5, 0}, {10, 100, 5, 0}, {-5, -50, 10, 1}, {20, 150, 5, 2}, {30, 200, 5, 2}, {5, 50, 10, 0}};
    for (const auto& c : cases)
    {
        double y = 0, slope = 0;
        EXPECT_EQ(curve.Interpolate(c.x, y, slope), c.state) << c.x;
        EXPECT_DOUBLE_EQ(y, c.y) << c.x;
        EXPECT_DOUBLE_EQ(slope, c.slope) << c.x;
    }
    // Points out of order: the left point's value, no slope.
    p3.m_dX = 5;
    double y = 0, slope = 1;
    EXPECT_EQ(curve.Interpolate(12.0, y, slope), 3);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(slope, 0);
    // One point is no curve.
    CCurve single(2);
    single.GetOrAddPoint(1).m_dY = 4;
    EXPECT_EQ(single.Interpolate(1.0, y, slope), 3);
    EXPECT_EQ(y, 4);
}

TEST(GenSimPackedNames, LookupsOnFixedWidthLists)
{
    const CString list = "AAABBBAAA";
    double values[3] = {1, 2, 3};
    EXPECT_EQ(LookupPackedValue("AAA", list, values, 3), 1);
    EXPECT_EQ(LookupPackedValue("CCC", list, values, 3), 1e30);
    EXPECT_EQ(SetPackedValues("AAA", list, 9, values, 3), 0);
    EXPECT_EQ(values[0], 9);
    EXPECT_EQ(values[2], 9);
    EXPECT_EQ(SetPackedValues("ZZZ", list, 9, values, 3), 1);
    EXPECT_EQ(GetPackedName(list, 5, 3), CString("   "));
    // Matrix of 2 outputs over 3 inputs, output-major within each input.
    const double matrix[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(LookupPackedMatrixValue(2, "BBB", "AAABBBCCC", "YYY", "XXXYYY", matrix, -1, 3), 4);
    EXPECT_EQ(LookupPackedMatrixValue(2, "DDD", "AAABBBCCC", "YYY", "XXXYYY", matrix, -1, 3), 0);
    // Groups: entries of output 1 are 0 and 2 (inputs AAA, BBB), of output 2
    // entry 1; a repeated input folds onto its first occurrence.
    const int groups[3] = {1, 2, 1};
    const double d[3] = {7, 8, 9};
    double result[3] = {};
    EXPECT_EQ(ExtractOutputDerivatives("AAABBBAAA", "XXX", "XXXYYY", d, groups, result, 3), 0);
    EXPECT_EQ(result[0], 7);
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(ExtractOutputDerivatives("AAABBBAAA", "ZZZ", "XXXYYY", d, groups, result, 3), 1);
}

TEST(GenSimSections, UserEquationsMatchDifferencesAtRandomPointsAndAnUnchangedPointCalculatesNothing)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    AddUserEquation(context.model, "E1", "sqrt(X)*ln(Y)+exp(0.5*X)", {"X", "Y"});
    AddUserEquation(context.model, "E2", "X^3/Y", {"Y", "X"});
    FillNames(context);
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  X\nNONLINEAR\n E  E1  NLEQ:1  1 X Y\n E  E2  NLEQ:2  1 Y X\n"
                       "RHS\n    RHS1  E1  1\n    RHS1  E2  1\nENDATA\n"));
    auto f1 = [](double x, double y) { return std::sqrt(x) * std::log(y) + std::exp(0.5 * x); };
    auto f2 = [](double x, double y) { return x * x * x / y; };
    std::mt19937 random(71);
    std::uniform_real_distribution<double> range(0.5, 4.0);
    for (int trial = 0; trial < 5; ++trial)
    {
        const double x = range(random), y = range(random);
        h.SetPoint({{"X", x}, {"Y", y}});
        h.Evaluate();
        NonLinearityGenSim& t1 = h.Term("E1");
        NonLinearityGenSim& t2 = h.Term("E2");
        EXPECT_NEAR(t1.GetValue(), f1(x, y), 1e-12);
        EXPECT_NEAR(t2.GetValue(), f2(x, y), 1e-12);
        std::vector<double> g1(2), g2(2);
        t1.UpdateNonZeros(g1);
        t2.UpdateNonZeros(g2);
        // One-sided differences of step (|x| + 1)·1e-6.
        EXPECT_NEAR(g1[0], CentralDifference([&](double a) { return f1(a, y); }, x), 1e-4);
        EXPECT_NEAR(g1[1], CentralDifference([&](double b) { return f1(x, b); }, y), 1e-4);
        // E2's term takes Y first.
        EXPECT_NEAR(g2[0], CentralDifference([&](double b) { return f2(x, b); }, y), 1e-4 * (1 + std::fabs(g2[0])));
        EXPECT_NEAR(g2[1], CentralDifference([&](double a) { return f2(a, y); }, x), 1e-4 * (1 + std::fabs(g2[1])));
    }
    const long before = h.factory.Manager()->Calculations();
    const double value = h.Term("E1").GetValue();
    context.equationTrace.str("");
    h.Evaluate();
    EXPECT_EQ(h.factory.Manager()->Calculations(), before);
    EXPECT_EQ(h.Term("E1").GetValue(), value);
    EXPECT_EQ(context.equationTrace.str(), "");
    // A formula that does not evaluate keeps the term's value and says so.
    h.SetPoint({{"X", -1}, {"Y", 2}});
    h.Evaluate();
    EXPECT_EQ(h.Term("E1").GetValue(), value);
    EXPECT_NE(context.equationTrace.str().find("ERROR: Cannot evaluate equation E1"), std::string::npos)
        << context.equationTrace.str();
}

// Without a trace the solver's trial points get values alone; the
// derivatives follow where it linearises, at that point, also after the
// model's records were replaced.
TEST(GenSimSections, UntracedUserEquationsDifferenceOnlyWhereTheSolverLinearises)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    context.equationTraceOn = false;
    AddUserEquation(context.model, "E1", "sqrt(X)*ln(Y)+exp(0.5*X)", {"X", "Y"});
    AddUserEquation(context.model, "E2", "X^3/Y", {"Y", "X"});
    FillNames(context);
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  X\nNONLINEAR\n E  E1  NLEQ:1  1 X Y\n E  E2  NLEQ:2  1 Y X\n"
                       "RHS\n    RHS1  E1  1\n    RHS1  E2  1\nENDATA\n"));
    auto f1 = [](double x, double y) { return std::sqrt(x) * std::log(y) + std::exp(0.5 * x); };
    auto f2 = [](double x, double y) { return x * x * x / y; };
    GenSimManager& manager = *h.factory.Manager();
    h.SetPoint({{"X", 1.5}, {"Y", 2.5}});
    h.Evaluate();
    // A trial point: one formula run per equation, values of the new point.
    h.SetPoint({{"X", 3.0}, {"Y", 1.25}});
    const long before = manager.Calculations();
    manager.Evaluate();
    EXPECT_EQ(manager.Calculations() - before, 2);
    EXPECT_NEAR(h.Term("E1").GetValue(), f1(3.0, 1.25), 1e-12);
    EXPECT_NEAR(h.Term("E2").GetValue(), f2(3.0, 1.25), 1e-12);
    // Linearised there: the derivatives are those of the new point.
    manager.UpdateDerivatives();
    std::vector<double> g1(2), g2(2);
    h.Term("E1").UpdateNonZeros(g1);
    h.Term("E2").UpdateNonZeros(g2);
    EXPECT_NEAR(g1[0], CentralDifference([&](double a) { return f1(a, 1.25); }, 3.0), 1e-4);
    EXPECT_NEAR(g1[1], CentralDifference([&](double b) { return f1(3.0, b); }, 1.25), 1e-4);
    EXPECT_NEAR(g2[0], CentralDifference([&](double b) { return f2(3.0, b); }, 1.25), 1e-3);
    EXPECT_NEAR(g2[1], CentralDifference([&](double a) { return f2(a, 1.25); }, 3.0), 1e-3);
    // A second linearisation at the same point computes nothing.
    const long after = manager.Calculations();
    manager.Evaluate();
    manager.UpdateDerivatives();
    EXPECT_EQ(manager.Calculations(), after);

    // The records reloaded (new objects, E1 now over another formula): the
    // manager follows them.
    CQlavOwningArray<CObject>& records = context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    records.DeleteAll();
    AddUserEquation(context.model, "E1", "X*Y", {"X", "Y"});
    AddUserEquation(context.model, "E2", "X^3/Y", {"Y", "X"});
    FillNames(context);
    h.SetPoint({{"X", 2.0}, {"Y", 4.0}});
    h.Evaluate();
    EXPECT_NEAR(h.Term("E1").GetValue(), 8.0, 1e-12);
    h.Term("E1").UpdateNonZeros(g1);
    EXPECT_NEAR(g1[0], 4.0, 1e-4);
    EXPECT_NEAR(g1[1], 2.0, 1e-4);
}

// The manager's runs of an equation: its value, and one-sided differences
// with the step (|x|+1)·1e-6, backward where the upper bound is nearer or the
// formula's domain ends beside x, as written out here.
TEST(GenSimSections, UserEquationRunsTakeOneSidedDifferences)
{
    CQuorModelFile model;
    using Formula = double (*)(double);
    const Formula smooth = [](double x) { return std::sqrt(x) * std::log(x + 1); };
    const Formula edge = [](double x) { return std::sqrt(1 - x) + x; };
    const Formula walled = [](double x) { return std::sqrt(1 - x) + std::sqrt(x - 1); };
    struct Case
    {
        const char* formula;
        Formula value;
        double x, max;
        int code;
        bool forward;
    };
    for (const Case& c :
         {Case{"sqrt(X)*ln(X+1)", smooth, 2.5, 1e30, 0, true}, Case{"sqrt(X)*ln(X+1)", smooth, 2.5, 2.5, 0, false},
          Case{"sqrt(1-X)+X", edge, 1.0, 1e30, 0, false}, Case{"sqrt(1-X)+sqrt(X-1)", walled, 1.0, 1e30, 6, false}})
    {
        SCOPED_TRACE(std::string(c.formula) + " below " + std::to_string(c.max));
        CUserDefinedEquation* equation = AddUserEquation(model, c.formula, c.formula, {"X"});
        model.m_userEquationVariables.FindByName("X")->m_dMin = -1e30;
        model.m_userEquationVariables.FindByName("X")->m_dMax = c.max;
        double value = 0, difference = 0;
        CUserEquationRun run(equation);
        ASSERT_EQ(run.Value(&c.x, value), 0);
        EXPECT_NEAR(value, c.value(c.x), 1e-12);
        EXPECT_EQ(run.Differences(&c.x, value, &difference), c.code);
        if (c.code == 0)
        {
            const double h = (std::abs(c.x) + 1) * 1e-6;
            const double expected =
                c.forward ? (c.value(c.x + h) - c.value(c.x)) / h : (c.value(c.x) - c.value(c.x - h)) / h;
            EXPECT_NEAR(difference, expected, 1e-9 * std::abs(expected));
        }
    }
}

TEST(GenSimSections, CurvesWarnAtTheirEndsAndDorfAndExternalModelsMatchTheirDerivatives)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    CQLAV_Vars& lists = context.model.m_nonlinearVars;
    auto* curve = new CCurve(1);
    curve->m_strEquation = "Q001C";
    curve->m_strRowName = "ROW";
    curve->m_strColumnName = "C";
    for (int k = 0; k < 3; ++k)
    {
        CCurveValue& p = curve->GetOrAddPoint(k + 1);
        p.m_dX = 10.0 * k;
        p.m_dY = k * k * 10.0;
    }
    lists.Items(CQLAV_Vars::ItemCurve).Add(curve);
    context.names.curves.Set({"C"});
    auto* dorf = new CDorf("QOUTS01");
    dorf->m_nCorrelation = 4;
    dorf->m_Inputs.Add("QAAAS01");
    dorf->m_Inputs.Add("QBBBS01");
    dorf->m_OutputPositions = {0};
    dorf->m_InputPositions = {1, 2};
    lists.Items(CQLAV_Vars::ItemDorf).Add(dorf);
    context.names.dorf.Set({"QOUTS01", "QAAAS01", "QBBBS01"});
    for (int k = 0; k < 2; ++k)
    {
        auto* z = new CZeqaEqn(k == 0 ? "Z1" : "Z2");
        z->m_nIndex = k;
        z->m_nEndIndex = 2 * (k + 1);
        z->m_ColumnNames.Add("U");
        z->m_ColumnNames.Add("V");
        lists.Items(CQLAV_Vars::ItemZeqaEqn).Add(z);
    }
    context.names.externalOutputs = 2;
    context.names.externalDerivatives = 4;
    FillNames(context);
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  C\nNONLINEAR\n E  Q001C  1 Q001C\n E  Q001C  GNR:1  -1 C\n"
                       " E  QOUTS01  WRAPEQ:DORF:4  1 QOUTS01 QVBLS01 QAAAS01 QBBBS01\n"
                       " E  Z1  ZEQA:1  1 U V\n E  Z2  ZEQA:2  1 U V\nENDATA\n"));

    // The curve inside, beyond its right end and back: one warning per change.
    for (const auto& [x, y, slope] : std::vector<std::tuple<double, double, double>>{{5, 5, 1}, {25, 55, 3}, {3, 3, 1}})
    {
        h.SetPoint({{"C", x}});
        h.Evaluate();
        NonLinearityGenSim& t = h.Term("Q001C");
        EXPECT_DOUBLE_EQ(t.GetValue(), y) << x;
        EXPECT_DOUBLE_EQ(t.Derivatives()[0], slope) << x;
    }
    EXPECT_EQ(context.messages, "Warning: Extrapolating Beyond Right End of Curve for ROW / C\n");

    // The correlation and the external model at random points.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> range(-2.0, 3.0);
    for (const BOOL mapped : {TRUE, FALSE})
    {
        context.engine.mapped = mapped;
        if (!mapped)
            for (int k = 0; k < 2; ++k)
            {
                // The defined equations of the blocks: output numbers 1 and 2.
                auto* z = static_cast<CZeqaEqn*>(lists.Items(CQLAV_Vars::ItemZeqaEqn)[k]);
                auto* eq = new CUserDefinedEquation(z->m_strName);
                eq->m_nIndex = k + 1;
                context.model.m_userEquations.Add(eq);
                z->m_pEquation = eq;
            }
        for (int trial = 0; trial < 3; ++trial)
        {
            const double a = range(random), b = range(random), u = range(random), v = range(random);
            h.SetPoint({{"QAAAS01", a}, {"QBBBS01", b}, {"U", u}, {"V", v}});
            h.Evaluate();
            auto out = [](double p, double q) { return p * p + 3 * p * q; };
            NonLinearityGenSim& d = h.Term("QOUTS01");
            EXPECT_NEAR(d.GetValue(), out(a, b), 1e-12);
            EXPECT_NEAR(d.Derivatives()[0], CentralDifference([&](double p) { return out(p, b); }, a), 1e-6);
            EXPECT_NEAR(d.Derivatives()[1], CentralDifference([&](double q) { return out(a, q); }, b), 1e-6);
            NonLinearityGenSim& z1 = h.Term("Z1");
            NonLinearityGenSim& z2 = h.Term("Z2");
            EXPECT_NEAR(z1.GetValue(), u * v, 1e-12);
            EXPECT_NEAR(z2.GetValue(), u + v * v, 1e-12);
            EXPECT_NEAR(z1.Derivatives()[0], v, 1e-12);
            EXPECT_NEAR(z1.Derivatives()[1], u, 1e-12);
            EXPECT_NEAR(z2.Derivatives()[0], 1, 1e-12);
            EXPECT_NEAR(z2.Derivatives()[1], 2 * v, 1e-12);
        }
    }
    // Unchanged inputs call neither outside calculation.
    const int correlations = context.correlations.calls, engine = context.engine.calls;
    h.Evaluate();
    EXPECT_EQ(context.correlations.calls, correlations);
    EXPECT_EQ(context.engine.calls, engine);
    EXPECT_NE(context.dorfTrace.str().find("--> Stream: S01 "), std::string::npos) << context.dorfTrace.str();

    // A failing engine keeps the terms and says message 61947.
    const double kept = h.Term("Z1").GetValue();
    context.engine.fail = true;
    h.SetPoint({{"U", 9}});
    h.Evaluate();
    EXPECT_EQ(h.Term("Z1").GetValue(), kept);
    EXPECT_NE(context.messages.find("Failed to Update ZEQA Equations."), std::string::npos);
}

TEST(GenSimSolve, HS71WrittenAsUserEquationsReachesItsPublishedOptimum)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    AddUserEquation(context.model, "OBJ", "X1*X4*(X1+X2+X3)", {"X1", "X2", "X3", "X4"});
    AddUserEquation(context.model, "PROD", "X1*X2*X3*X4", {"X1", "X2", "X3", "X4"});
    AddUserEquation(context.model, "SQ", "X1^2+X2^2+X3^2+X4^2", {"X1", "X2", "X3", "X4"});
    // The equations' records are looked up by row name in a sorted list.
    CQlavOwningArray<CObject>& records = context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    std::sort(records.GetData(), records.GetData() + records.GetSize(),
              [](CObject* a, CObject* b)
              { return static_cast<CUsrEqn*>(a)->m_strName.Compare(static_cast<CUsrEqn*>(b)->m_strName) < 0; });
    FillNames(context);
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  X3\nNONLINEAR\n N  OBJ  NLEQ:1  1 X1 X2 X3 X4\n"
                       " G  PROD  NLEQ:2  1 X1 X2 X3 X4\n E  SQ  NLEQ:3  1 X1 X2 X3 X4\n"
                       "RHS\n    RHS1  PROD  25\n    RHS1  SQ  40\nBOUNDS\n"
                       " LO BND1  X1  1\n UP BND1  X1  5\n LO BND1  X2  1\n UP BND1  X2  5\n"
                       " LO BND1  X3  1\n UP BND1  X3  5\n LO BND1  X4  1\n UP BND1  X4  5\n"
                       "INITIAL\n   X1  1\n   X2  5\n   X3  5\n   X4  1\nENDATA\n"));
    h.control.SetOption("OPTDIRECTION", "MINIMIZE");
    ASSERT_EQ(h.control.RunStep(kQlavStepSolve), kSlpConverged);
    double f = 0;
    h.control.GetObjectiveValue(f);
    EXPECT_NEAR(f, 17.0140173, 1e-6);
    std::vector<double> x;
    h.control.GetColumnValues(x);
    const double expected[4] = {1, 4.7429994, 3.8211503, 1.3794082};
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(x[static_cast<std::size_t>(h.store->FindColumn("X" + std::to_string(j + 1)))], expected[j], 1e-4);
}

TEST(GenSimCorrelations, EachCorrelationMatchesItsDifferencesAndRefusesMissingOrImpossibleInputs)
{
    CBlendCorrelationLibrary library;
    std::mt19937 random(154);
    for (const BlendCorrelation& c : BlendCorrelationSet())
    {
        CString outputs, inputs;
        int outputCount = 0, inputCount = 0, handle = 0, width = 0;
        int flags[100] = {-1};
        ASSERT_EQ(
            library.SetUpCalc(c.number, "S01", " ", outputs, outputCount, inputs, inputCount, handle, flags, width), 0);
        EXPECT_EQ(outputs, CString(c.output.c_str()));
        EXPECT_EQ(inputCount, static_cast<int>(c.inputs.size()));
        EXPECT_EQ(flags[0], 0);
        // Specific gravity 0.7-1.0, viscosity 2-500 cSt, mid-boiling 150-350 °C.
        auto draw = [&](const std::string& code)
        {
            const double lo = code == "SPG" ? 0.7 : code == "VIS" ? 2 : 150;
            const double hi = code == "SPG" ? 1.0 : code == "VIS" ? 500 : 350;
            return std::uniform_real_distribution<double>(lo, hi)(random);
        };
        for (int trial = 0; trial < 4; ++trial)
        {
            std::vector<double> x;
            for (const std::string& code : c.inputs)
                x.push_back(draw(code));
            double y = 0, matrix[100] = {};
            ASSERT_EQ(library.DoCalc(c.number, handle, " ", "S01", x.data(), &y, matrix), 0) << c.number;
            for (std::size_t k = 0; k < x.size(); ++k)
            {
                auto at = [&](double v)
                {
                    std::vector<double> z = x;
                    z[k] = v;
                    double out = 0, ignored[100];
                    EvaluateBlendCorrelation(c.number, z.data(), out, ignored);
                    return out;
                };
                const double fd = CentralDifference(at, x[k]);
                EXPECT_NEAR(matrix[k], fd, 1e-5 * (1 + std::fabs(fd))) << c.number << " input " << k;
            }
        }
        std::vector<double> missing(c.inputs.size(), 1e30);
        double y = 0, matrix[100] = {};
        EXPECT_EQ(library.DoCalc(c.number, handle, " ", "S01", missing.data(), &y, matrix), kCorrelationMissingInput);
    }
    const double negative[2] = {-1, -1};
    double y = 0, d[2] = {};
    EXPECT_EQ(EvaluateBlendCorrelation(1, negative, y, d), kCorrelationOutOfDomain);
    EXPECT_EQ(EvaluateBlendCorrelation(2, negative, y, d), kCorrelationOutOfDomain);
    EXPECT_EQ(EvaluateBlendCorrelation(99, negative, y, d), kCorrelationUnknown);
    CString inputs;
    int count = 0, width = 0;
    EXPECT_FALSE(library.SetCalc(99, "S01", " ", inputs, count, width));
}

// The values at points the literature gives: water is 10 degrees API; the
// Refutas index of a 2.234 cSt oil is 12.49 in a published worked example.
TEST(GenSimCorrelations, ValuesMeetPublishedPoints)
{
    const struct
    {
        int number;
        double input, value, tolerance;
    } points[] = {{1, 1.0, 10.0, 1e-12}, {2, 2.234, 12.49, 0.005}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(p.number);
        double out = 0, d[2] = {};
        ASSERT_EQ(EvaluateBlendCorrelation(p.number, &p.input, out, d), kCorrelationOk);
        EXPECT_NEAR(out, p.value, p.tolerance);
    }
}

#ifdef QUOR_GENSIM_IPOPT
TEST(GenSimSolve, HS71WithACurveEndsAtAKktPointOfTheOracleWithTheCurve)
{
    // HS71 with product terms, x4² of the sum of squares a 50-point curve
    // through (x, x²) on [1, 5]: Q4 - c(X4) = 0.
    testsupport::AppStateGuard guard;
    TestContext context;
    auto* curve = new CCurve(4);
    curve->m_strEquation = "Q4";
    curve->m_strRowName = "SQ";
    curve->m_strColumnName = "X4";
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < 50; ++k)
    {
        const double x = 1 + 4.0 * k / 49;
        CCurveValue& p = curve->GetOrAddPoint(k + 1);
        p.m_dX = x;
        p.m_dY = x * x;
        points.emplace_back(x, x * x);
    }
    context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemCurve).Add(curve);
    context.names.curves.Set({"X4"});
    Harness h(context);
    std::string nexf = "XLINEAR\n N  OBJ  1.0  X1  X1  X4\n N  OBJ  1.0  W  X4\n N  OBJ  1.0  X1  X3  X4\n"
                       " N  OBJ  1.0  X3\n E  WDEF  1.0  W\n E  WDEF  -1.0  X1  X2\n G  PROD  1.0  W  X3  X4\n"
                       " E  SQ  1.0  X1  X1\n E  SQ  1.0  X2  X2\n E  SQ  1.0  X3  X3\n E  SQ  1.0  Q4\n"
                       "NONLINEAR\n E  Q4  1  Q4\n E  Q4  GNR:4  -1 X4\n"
                       "RHS\n    RHS1  PROD  25\n    RHS1  SQ  40\nBOUNDS\n";
    for (const char* c : {"X1", "X2", "X3", "X4"})
        nexf += std::string(" LO BND1  ") + c + "  1\n UP BND1  " + c + "  5\n";
    nexf += " LO BND1  W  1\n UP BND1  W  25\n UP BND1  Q4  30\n"
            "INITIAL\n   X1  1\n   X2  5\n   X3  5\n   X4  1\n   W  5\n   Q4  1\nENDATA\n";
    ASSERT_TRUE(h.Load(nexf));
    h.control.SetOption("OPTDIRECTION", "MINIMIZE");
    ASSERT_EQ(h.control.RunStep(kQlavStepSolve), kSlpConverged);
    std::vector<double> x, duals;
    h.control.GetColumnValues(x);
    h.control.GetRowDuals(duals);
    // The curve stated from its points, in place of the term's object.
    CNlpOracle oracle(*h.store, false);
    oracle.DropObjectTerms();
    oracle.AddCurveTerm(h.store->FindRow("Q4"), -1.0, h.store->FindColumn("X4"), points);
    std::string where;
    EXPECT_LE(oracle.MaxViolation(x, &where), 1e-6) << where;
    EXPECT_LE(oracle.KktResidual(x, duals, &where), 1e-6) << where;
    // The curve lies above x² between its points: the optimum moves a little.
    double f = 0;
    h.control.GetObjectiveValue(f);
    EXPECT_NEAR(f, 17.0140173, 1e-2);
}
#endif

#ifdef QUOR_ZEQA_TEST_ENGINE
// The gensim context with the external-model host of the program over the
// test engine of tests/support/zeqa.
class HostContext : public TestContext
{
public:
    IExternalModels* ExternalModels() override { return &Services::Get().externalModels(); }
};

// The block file added as block NAME of the test engine, its port variables
// known to the planning model by their last name part, and its defined
// equations recorded as the model generation records them; the problem's
// ZEQA lines (one per record, "<row> ZEQA:<k> 1 <columns>").
class TestEngineBlock
{
public:
    // With `mapped` the block runs with the input/output map on: one record
    // per mapped output over the block's inputs, as the generation makes them.
    TestEngineBlock(const std::filesystem::path& blockFile, const char* name, bool mapped = false)
    {
        namespace fs = std::filesystem;
        const fs::path folder = m_guard.SettingsDir() / "model";
        fs::create_directories(folder / "engine" / "xeq");
        fs::copy_file(blockFile, folder / blockFile.filename());
        WriteRegistryString((folder / "engine").string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
        WriteRegistryString(folder.string().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
        SetEnvironmentVariable(kZeqaHostLibraryEnv, QUOR_ZEQA_TEST_ENGINE);
        InstallExternalModelHost();
        IExternalModels& engine = Services::Get().externalModels();
        started = engine.StartEngine(0, 2, mapped ? 1 : 0, "1e-6", folder.string().c_str()) == IExternalModels::StartOk;
        CString block = name;
        const std::string file = blockFile.filename().string();
        started = started && engine.AddBlock(block, "M", file.c_str(), (folder / file).string().c_str(), 7, "") == 0;
        if (!started)
            return;
        for (CUserDefinedEquationVariable* v : engine.GetVariables())
            v->m_strQuorName = v->m_strName.Mid(v->m_strName.ReverseFind('.') + 1);
        int outputs = 0, derivatives = 0;
        if (mapped)
        {
            engine.ClearBlockValues(TRUE);
            for (const ExternalModelEquationBlock& b : engine.GetEquationBlocks())
                for (const CUserDefinedEquationVariable* o : b.outputs)
                {
                    CQlavOwningArray<CObject>& records = context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn);
                    auto* record = new CZeqaEqn(o->m_strQuorName);
                    record->m_nIndex = records.GetSize();
                    record->m_strEquation = o->m_strName;
                    derivatives += static_cast<int>(b.inputs.size());
                    record->m_nEndIndex = derivatives;
                    for (const CUserDefinedEquationVariable* v : b.inputs)
                        record->m_ColumnNames.Add(v->m_strQuorName);
                    records.Add(record);
                    ++outputs;
                }
            FillNames(context);
            context.names.externalOutputs = outputs;
            context.names.externalDerivatives = derivatives;
            CExternalModelHost::MapSolverColumns(*FindZeqaInstance());
            return;
        }
        for (const ExternalModelEquationBlock& b : engine.GetEquationBlocks())
            for (const ExternalModelDefinedEquation& defined : b.definedEquations)
            {
                auto* record = new CZeqaEqn(defined.equation->GetName());
                record->m_strEquation = defined.equation->GetName();
                record->m_pEquation = defined.equation;
                record->m_nIndex = defined.equation->m_nIndex;
                record->m_derivativeIndexes = defined.derivativePositions;
                std::string line =
                    " E  " + record->m_strName.str() + "  ZEQA:" +
                    std::to_string(context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn).GetSize() + 1) + "  1";
                for (const CUserDefinedEquationVariable* v : defined.variables)
                {
                    record->m_ColumnNames.Add(v->m_strQuorName);
                    line += " " + v->m_strQuorName.str();
                }
                record->m_nEndIndex =
                    *std::max_element(defined.derivativePositions.begin(), defined.derivativePositions.end()) + 1;
                outputs = std::max(outputs, record->m_nIndex);
                derivatives = std::max(derivatives, record->m_nEndIndex);
                context.model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn).Add(record);
                zeqaLines += line + "\n";
            }
        FillNames(context);
        context.names.externalOutputs = outputs;
        context.names.externalDerivatives = derivatives;
        CExternalModelHost::MapSolverColumns(*FindZeqaInstance());
    }
    ~TestEngineBlock()
    {
        Services::Get().SetExternalModels(nullptr);
        SetEnvironmentVariable(kZeqaHostLibraryEnv, nullptr);
    }

    testsupport::AppStateGuard m_guard;
    bool started = false;
    HostContext context;
    std::string zeqaLines;
};

// The SLP's end point and duals of the problem with the block's ZEQA rows,
// checked with the oracle on the same problem stated apart (`reference`,
// the block's equation written out as product terms): feasible within 1e-6
// and a KKT point with the SLP's duals. The oracle's objective at the end.
double CheckBlockRunWithTheOracle(TestEngineBlock& block, const std::string& problem, const std::string& reference,
                                  const std::string& options = std::string())
{
    Harness h(block.context);
    EXPECT_TRUE(h.Load(problem));
    if (!options.empty())
    {
        EXPECT_EQ(h.control.ReadOptionsFile(options), 0) << options;
    }
    h.control.SetOption("OPTDIRECTION", "MAXIMIZE");
    EXPECT_EQ(h.control.RunStep(kQlavStepSolve), kSlpConverged);
    std::vector<double> x, duals;
    h.control.GetColumnValues(x);
    h.control.GetRowDuals(duals);
    TestContext plain;
    Harness apart(plain);
    EXPECT_TRUE(apart.Load(reference));
    // The same columns and rows in the same order.
    EXPECT_EQ(apart.store->Columns().size(), h.store->Columns().size());
    for (std::size_t j = 0; j < h.store->Columns().size(); ++j)
        EXPECT_EQ(apart.store->FindColumn(h.store->Columns()[j].m_strName), static_cast<int>(j))
            << h.store->Columns()[j].m_strName;
    for (std::size_t i = 0; i < h.store->Rows().size(); ++i)
        EXPECT_EQ(apart.store->FindRow(h.store->Rows()[i].m_strName), static_cast<int>(i))
            << h.store->Rows()[i].m_strName;
    CNlpOracle oracle(*apart.store, true);
    std::string where;
    EXPECT_LE(oracle.MaxViolation(x, &where), 1e-6) << where;
    EXPECT_LE(oracle.KktResidual(x, duals, &where), 1e-6) << where;
    return oracle.Objective(x);
}

// A load block LOAD = A²/100 + B with LOAD <= 150: the analytic optimum of
// 3A + 2B is A = 75, B = 93.75.
TEST(GenSimSolve, ABlockOfTheTestEngineEndsAtAKktPointOfTheOracleWithTheBlocksEquation)
{
    testsupport::TempFolder files("zeqa-block");
    const std::filesystem::path blockFile = files.path() / "load.blk";
    std::ofstream(blockFile) << "var A 50 0 100 2\nvar B 50 0 100 2\nvar LOAD 75 0 inf 0\n"
                                "port IN in A B\nport OUT out LOAD\neq LOADDEF EQ LOAD - A^2/100 - B\n";
    TestEngineBlock block(blockFile, "Z");
    ASSERT_TRUE(block.started);
    const std::string bounds = "BOUNDS\n UP BND1  A  100\n UP BND1  B  100\n UP BND1  LOAD  150\n"
                               "INITIAL\n   A  50\n   B  50\n   LOAD  75\nENDATA\n";
    const std::string objective = "XLINEAR\n N  OBJ  3.0  A\n N  OBJ  2.0  B\n";
    const double f = CheckBlockRunWithTheOracle(
        block, objective + "NONLINEAR\n" + block.zeqaLines + bounds,
        objective + " E  Z.LOADDEF  1.0  LOAD\n E  Z.LOADDEF  -0.01  A  A\n E  Z.LOADDEF  -1.0  B\n" + bounds);
    EXPECT_NEAR(f, 412.5, 1e-5);
}

// The nonlinear copy of examples/Pooling with the load block of
// tests/data/zeqa (its matrix as the program generates it, README there):
// the optimum 200 (sqrt 7 - 1).
TEST(GenSimSolve, ThePoolingExampleWithALoadBlockEndsAtAKktPointOfTheOracle)
{
    TestEngineBlock block(testsupport::TestDataDir() / "zeqa" / "pooling-load.blk", "LOADBLK");
    ASSERT_TRUE(block.started);
    std::ifstream in(testsupport::TestDataDir() / "zeqa" / "pooling-load.nexf");
    std::stringstream text;
    text << in.rdbuf();
    const std::string nexf = text.str();
    const size_t nonlinear = nexf.find("NONLINEAR\n"), rhs = nexf.find("RHS\n");
    ASSERT_NE(nonlinear, std::string::npos);
    ASSERT_NE(rhs, std::string::npos);
    const std::string problem = nexf.substr(0, nonlinear) + "NONLINEAR\n" + block.zeqaLines + nexf.substr(rhs);
    const std::string reference = nexf.substr(0, nonlinear) +
                                  " E  LOADBLK.LOADEQ  1.0  LOAD\n E  LOADBLK.LOADEQ  -0.01  BPOLGS2  BPOLGS2\n"
                                  " E  LOADBLK.LOADEQ  -1.0  BMSCGS2\n" +
                                  nexf.substr(rhs);
    // The SLP's options of that run.
    const std::string options = (testsupport::TestDataDir() / "zeqa" / "pooling-load-options.dat").string();
    const double f = CheckBlockRunWithTheOracle(block, problem, reference, options);
    EXPECT_NEAR(f, 200 * (std::sqrt(7.0) - 1), 1e-4);
}

// The same with the block's input/output map on: its output LOAD a function
// of its inputs, the row -LOAD + f(inputs) = 0 led by the output column (the
// program's matrix of that run, whose NONLINEAR lines stand as generated).
TEST(GenSimSolve, ThePoolingExampleWithAMappedLoadBlockEndsAtAKktPointOfTheOracle)
{
    TestEngineBlock block(testsupport::TestDataDir() / "zeqa" / "pooling-load.blk", "LOADBLK", true);
    ASSERT_TRUE(block.started);
    std::ifstream in(testsupport::TestDataDir() / "zeqa" / "pooling-load-mapped.nexf");
    std::stringstream text;
    text << in.rdbuf();
    const std::string problem = text.str();
    const size_t nonlinear = problem.find("NONLINEAR\n"), rhs = problem.find("RHS\n");
    ASSERT_NE(nonlinear, std::string::npos);
    ASSERT_NE(rhs, std::string::npos);
    const std::string reference = problem.substr(0, nonlinear) +
                                  " E  LOAD  -1.0  LOAD\n E  LOAD  0.01  BPOLGS2  BPOLGS2\n E  LOAD  1.0  BMSCGS2\n" +
                                  problem.substr(rhs);
    const std::string options = (testsupport::TestDataDir() / "zeqa" / "pooling-load-options.dat").string();
    const double f = CheckBlockRunWithTheOracle(block, problem, reference, options);
    EXPECT_NEAR(f, 200 * (std::sqrt(7.0) - 1), 1e-4);
}
#endif

namespace
{

CSiInputValue* AddSiInput(CQuorModelFile& model, const char* tag, const char* variable, int kind, bool linked)
{
    auto* input = new CSiInputValue(tag);
    input->m_strText2 = variable;
    input->m_nNumber1 = kind;
    input->m_bFlag1 = linked;
    model.m_nonlinearVars.SiInputs().Add(input);
    return input;
}

// An output of the server: its (row, column) pair, the equation it feeds and
// the variable (the equation itself for the term's value).
CSiOutputValue* AddSiOutput(CQuorModelFile& model, const char* row, const char* column, const char* equation,
                            const char* variable, const char* flow = "")
{
    auto* output = new CSiOutputValue(row, column);
    output->m_nNumber1 = 15;
    output->m_nNumber2 = 1;
    output->m_strText3 = equation;
    output->m_strText4 = variable;
    output->m_strText5 = flow;
    model.m_nonlinearVars.SiOutputs().Add(output);
    return output;
}

} // namespace

TEST(GenSimSimulation, ServerOutputsBecomeTheTermsValueAndDerivativesAndAnUnchangedPointRunsNoServer)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    CQuorModelFile& model = context.model;
    AddSiInput(model, "ACT:X", "X", 14, true);
    AddSiInput(model, "ACT:Y", "Y", 14, true);
    AddSiInput(model, "PASS", "", 19, false);
    CSiOutputValue* value = AddSiOutput(model, "RS1", "VALUE", "S1", "S1");
    CSiOutputValue* dx = AddSiOutput(model, "RS1", "DX", "S1", "X");
    CSiOutputValue* dy = AddSiOutput(model, "RS1", "DY", "S1", "Y");
    context.names.siActivities.Set({"X", "Y"});
    // The server: y = x^2 y, handed back negated as the servers do.
    context.runner = [&](CQuorModelFile& m)
    {
        CQlavOwningArray<CSiInputValue>& in = m.m_nonlinearVars.SiInputs();
        const double x = in[0]->m_dValue, y = in[1]->m_dValue;
        EXPECT_EQ(in[2]->m_dValue, 3); // the pass counter
        value->m_dValue = -(x * x * y);
        dx->m_dValue = -(2 * x * y);
        dy->m_dValue = -(x * x);
        return 1;
    };
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  X\nNONLINEAR\n E  S1  SI:1  1 X Y\nRHS\n    RHS1  S1  1\nENDATA\n"));
    h.SetPoint({{"X", 1.5}, {"Y", 2.0}});
    h.Evaluate();
    NonLinearityGenSim& term = h.Term("S1");
    EXPECT_DOUBLE_EQ(term.GetValue(), 1.5 * 1.5 * 2.0);
    std::vector<double> gradient(2);
    term.UpdateNonZeros(gradient);
    EXPECT_DOUBLE_EQ(term.NonZeros()[0].m_dCoefficient, 2 * 1.5 * 2.0);
    EXPECT_DOUBLE_EQ(term.NonZeros()[1].m_dCoefficient, 1.5 * 1.5);
    EXPECT_EQ(context.serverRuns, 1);

    // The same point again: no server run, values as they were.
    h.Evaluate();
    EXPECT_EQ(context.serverRuns, 1);
    EXPECT_DOUBLE_EQ(term.GetValue(), 4.5);

    // Special values of the outputs, each at a new point.
    const struct
    {
        double output;
        int status;
        double expected;
        const char* warning;
    } cases[] = {
        {1e30, 1, 9.0, ""}, // no value: kept
        {2e20, 1, 0.0, "row [RS1] column [VALUE].  Value exceeds 1.0e20."},
        {-4.0, 2, 0.0, "row [RS1] column [VALUE].  Invalid status."},
    };
    double x = 1.5;
    for (const auto& c : cases)
    {
        term.SetValue(9.0);
        context.siWarnings.clear();
        context.runner = [&](CQuorModelFile&)
        {
            value->m_dValue = c.output;
            value->m_nNumber2 = c.status;
            return 1;
        };
        x += 0.25;
        h.SetPoint({{"X", x}});
        h.factory.Manager()->Evaluate();
        EXPECT_DOUBLE_EQ(term.GetValue(), c.expected) << c.output;
        EXPECT_NE(context.siWarnings.find(c.warning), std::string::npos) << context.siWarnings;
    }
}

TEST(GenSimSimulation, RunnerAnswersZeroFlowsAndCoefficientsAreReadBackAsTheManagerSays)
{
    testsupport::AppStateGuard guard;
    TestContext context;
    CQuorModelFile& model = context.model;
    AddSiInput(model, "ACT:X", "X", 14, true);
    AddSiInput(model, "LO:Y", "Y", 2, true);
    CSiOutputValue* value = AddSiOutput(model, "RS1", "VALUE", "S1", "S1", "F");
    // A coefficient the server owns, and one it gave no result for.
    auto* owned = new CSiOutputValue("RC", "Y");
    auto* none = new CSiOutputValue("RC", "X");
    for (CSiOutputValue* c : {owned, none})
    {
        c->m_nNumber1 = 15;
        c->m_nNumber2 = 1;
        c->m_strText3 = "RC";
        c->m_strText4 = c->m_strText2;
        model.m_nonlinearVars.SiLinearOutputs().Add(c);
    }
    auto* flow = new CSiInputValue("F");
    flow->m_strText2 = "F";
    model.m_nonlinearVars.SiGeneratedInputs().Add(flow);
    context.names.siActivities.Set({"X"});
    context.names.siBounds.Set({"Y"});
    context.names.siFlows.Set({"F"});
    context.names.siCoefficients.Set({"RC Y", "RC X"});
    Harness h(context);
    ASSERT_TRUE(h.Load("XLINEAR\n N  OBJ  1  X\n E  RC  2  Y\n E  RC  3  X\n G  RF  1  F\nNONLINEAR\n"
                       " E  S1  SI:1  1 X\nRHS\n    RHS1  S1  1\nBOUNDS\n LO BND  Y  0.5\nENDATA\n"));
    int result = 4;
    context.runner = [&](CQuorModelFile& m)
    {
        // The bound reached the server's input.
        EXPECT_EQ(m.m_nonlinearVars.SiInputs()[1]->m_dValue, 0.5);
        value->m_dValue = -7;
        owned->m_dValue = -5;
        none->m_nNumber2 = 4;
        return result;
    };
    // Not run in this pass: nothing is read back.
    h.SetPoint({{"X", 1.0}, {"F", 0.0}});
    h.factory.Manager()->Evaluate();
    EXPECT_EQ(h.Term("S1").GetValue(), 0.0);
    // Ran, with the term's flow at 0: the term is left alone, the coefficient set.
    result = 1;
    h.SetPoint({{"X", 2.0}});
    h.factory.Manager()->Evaluate();
    EXPECT_EQ(h.Term("S1").GetValue(), 0.0);
    EXPECT_NE(context.siWarnings.find("Do not update S1 since the flow F is zero."), std::string::npos);
    EXPECT_NE(context.siWarnings.find("sign change"), std::string::npos) << context.siWarnings;
    // With the flow the term takes the value.
    h.SetPoint({{"X", 3.0}, {"F", 1.0}});
    h.factory.Manager()->Evaluate();
    EXPECT_EQ(h.Term("S1").GetValue(), 7.0);

    // A failure marks every output invalid and ends the evaluation.
    result = 2;
    h.SetPoint({{"X", 4.0}});
    h.factory.Manager()->Evaluate();
    for (int k = 0; k < model.m_nonlinearVars.SiOutputs().GetSize(); ++k)
    {
        EXPECT_EQ(model.m_nonlinearVars.SiOutputs()[k]->m_nNumber2, 2);
    }
    EXPECT_NE(context.siWarnings.find("Cannot update QUOR-SI Output sheet row [RS1] column [VALUE].  Invalid status."),
              std::string::npos);
}
