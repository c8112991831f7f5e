// The SLP over nonlinearity terms made by the host's factory: the calls each
// linearisation makes of a term, in their order, and the analytic optimum
// of a small problem whose terms are x² (analytic gradient) and z² (no
// gradient: differenced by the solver).
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// f(a) = a²; logs each call as a letter: E Evaluate, D UpdateDerivatives,
// N UpdateNonZeros, G GetValue.
class LoggedSquare : public NonLinearity
{
public:
    LoggedSquare(std::string& log, bool analytic) : m_log(log), m_analytic(analytic) {}
    void Evaluate(const std::vector<double>& args) override
    {
        m_log += 'E';
        m_a = args.at(0);
    }
    void UpdateDerivatives(const std::vector<double>& args) override
    {
        m_log += 'D';
        m_derivativesAt = args.at(0);
    }
    bool UpdateNonZeros(std::vector<double>& gradient) override
    {
        m_log += 'N';
        if (!m_analytic)
            return false;
        gradient.at(0) = 2 * m_derivativesAt;
        return true;
    }
    double GetValue() const override
    {
        m_log += 'G';
        return m_a * m_a;
    }

private:
    std::string& m_log;
    bool m_analytic;
    double m_a = 0;
    double m_derivativesAt = 0;
};

class LoggingFactory : public NonLinearityFactoryBase
{
public:
    std::unique_ptr<NonLinearity> CreateByName(const std::string& label, const std::vector<std::string>&) override
    {
        if (label == "SQ:1")
            return std::make_unique<LoggedSquare>(analyticLog, true);
        if (label == "SQ:2")
            return std::make_unique<LoggedSquare>(differencedLog, false);
        return nullptr;
    }
    std::string analyticLog, differencedLog;
};

// max 4x + 3z - y - w with y = x², w = z²: x = 2, z = 1.5, objective 6.25.
const char kProblem[] = "XLINEAR\n N  OBJ  4  X\n N  OBJ  -1  Y\n N  OBJ  3  Z\n N  OBJ  -1  W\n"
                        "NONLINEAR\n E  RY  1 Y\n E  RY  SQ:1  -1 X\n E  RW  1 W\n E  RW  SQ:2  -1 Z\n"
                        "BOUNDS\n UP BND1  X  10\n UP BND1  Z  10\nINITIAL\n   X  0.5\n   Z  0.5\nENDATA\n";

int Count(const std::string& log, const std::string& what)
{
    int n = 0;
    for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(SlpNonLinearityTerms, EachLinearisationCallsTheTermInOrderAndTheSolveReachesTheOptimum)
{
    LoggingFactory factory;
    IQLAV_Control control;
    ASSERT_EQ(control.SetNonLinearityFactory(&factory), 0);
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    store->SetNonLinearityFactory(&factory);
    std::string error;
    ASSERT_TRUE(store->LoadNexfText(kProblem, "sq.nexf", error)) << error;
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    std::vector<std::string> names;
    std::vector<double> x;
    control.GetColumnNames(names);
    control.GetColumnValues(x);
    auto value = [&](const std::string& name)
    { return x[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())]; };
    // The objective is flat at the optimum: the point within 1e-6, its rows
    // and objective closer.
    EXPECT_NEAR(value("X"), 2.0, 1e-6);
    EXPECT_NEAR(value("Z"), 1.5, 1e-6);
    EXPECT_NEAR(value("Y"), value("X") * value("X"), 1e-7);
    EXPECT_NEAR(value("W"), value("Z") * value("Z"), 1e-7);
    double f = 0;
    control.GetObjectiveValue(f);
    EXPECT_NEAR(f, 6.25, 1e-9);

    // One linearisation per LP step: Evaluate, UpdateDerivatives, then
    // UpdateNonZeros and GetValue, each once; a row's value elsewhere is
    // Evaluate and GetValue alone.
    const int linearisations = Count(factory.analyticLog, "D");
    EXPECT_GE(linearisations, control.Solver()->Iterations());
    EXPECT_EQ(Count(factory.analyticLog, "EDNG"), linearisations);
    EXPECT_EQ(Count(factory.analyticLog, "N"), linearisations);
    EXPECT_EQ(Count(factory.analyticLog, "E"), Count(factory.analyticLog, "G"));
    // The differenced term: after its GetValue, one Evaluate and GetValue
    // for the step of its one argument, then an Evaluate back at the point.
    EXPECT_EQ(Count(factory.differencedLog, "EDNGEGE"), Count(factory.differencedLog, "D"));
}

TEST(SlpNonLinearityTerms, ALabelWithoutAFactoryFailsNamingLabelAndLine)
{
    IQVTMgr store;
    std::string error;
    EXPECT_FALSE(store.LoadNexfText(kProblem, "sq.nexf", error));
    EXPECT_EQ(error, "sq.nexf(8): no nonlinearity factory for label \"SQ:1\"");
}

TEST(SlpNonLinearityTerms, AWrappedEquationHoldsWhileItsCollectorFlowsAndLetsGoWhenItIsEmpty)
{
    // V = A² wrapped with the collector W: max 4A - V gives A = 2, V = 4.
    struct Args : NonLinearityFactoryBase
    {
        std::unique_ptr<NonLinearity> CreateByName(const std::string& label,
                                                   const std::vector<std::string>& args) override
        {
            labels.push_back(label);
            seen = args;
            return label == "SQ:1" ? std::make_unique<LoggedSquare>(log, true) : nullptr;
        }
        std::vector<std::string> labels, seen;
        std::string log;
    } factory;
    auto solve = [&](double collector, const std::string& bounds, double* a = nullptr)
    {
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        store->SetNonLinearityFactory(&factory);
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        control.SetOption("FEASREDUCTION", "NO");
        std::string error;
        const std::string nexf = "XLINEAR\n N  OBJ  4  A\n N  OBJ  -1  V\n N  OBJ  0  W\n"
                                 "NONLINEAR\n E  RV  WRAPEQ:SQ:1  1 V W A\nBOUNDS\n UP BND1  A  10\n FX BND1  W  " +
                                 std::to_string(collector) + "\n" + bounds + "INITIAL\n   A  1\nENDATA\n";
        EXPECT_TRUE(store->LoadNexfText(nexf, "wrap.nexf", error)) << error;
        const int status = control.RunStep(kQlavStepSolve);
        if (a != nullptr)
        {
            std::vector<double> x;
            control.GetColumnValues(x);
            *a = x[static_cast<std::size_t>(store->FindColumn("A"))];
        }
        return status;
    };
    double a = 0;
    EXPECT_EQ(solve(1, "", &a), kSlpConverged);
    EXPECT_NEAR(a, 2, 1e-6);
    // The factory makes the wrapped function from its own arguments.
    EXPECT_EQ(factory.labels.back(), "SQ:1");
    EXPECT_EQ(factory.seen, std::vector<std::string>{"A"});
    // V = 5 and A = 1 cannot meet V = A²: without breakers the LP has no
    // solution while W flows; with W empty the row's breakers take the gap.
    const std::string conflict = " FX BND1  V  5\n FX BND1  A  1\n";
    EXPECT_EQ(solve(1, conflict), kSlpLpInfeasible);
    EXPECT_EQ(solve(0, conflict), kSlpBreakersLeft);

    IQVTMgr store;
    std::string error;
    store.SetNonLinearityFactory(&factory);
    EXPECT_FALSE(store.LoadNexfText("NONLINEAR\n E  RV  WRAPEQ:SQ:1  1 V W\n", "short.nexf", error));
    EXPECT_NE(error.find("short.nexf(2)"), std::string::npos) << error;
}

TEST(SlpNonLinearityTerms, TheEquationLogsShowEveryEvaluationWhileOpen)
{
    LoggingFactory factory;
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    store->SetNonLinearityFactory(&factory);
    std::string error;
    ASSERT_TRUE(store->LoadNexfText(kProblem, "sq.nexf", error)) << error;
    testsupport::TempFolder folder("eqlogs");
    ASSERT_TRUE(store->OpenEquationLogs(folder / "QLAV_Dorf.log", folder / "QLAV_Eqns.log", 3, error)) << error;
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    store->CloseEquationLogs();
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged) << "a closed log takes no more lines";
    std::ifstream eqns(folder / "QLAV_Eqns.log"), dorf(folder / "QLAV_Dorf.log");
    std::string line, last;
    int ry = 0, rw = 0;
    while (std::getline(eqns, line))
    {
        ry += line.rfind("case 3 RY SQ:1 f(", 0) == 0;
        rw += line.rfind("case 3 RW SQ:2 f(", 0) == 0;
        last = line;
    }
    // One line per linearisation of each term, the last at the optimum.
    EXPECT_GT(ry, 0);
    EXPECT_EQ(ry, rw);
    double z = 0, w = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "case 3 RW SQ:2 f(%lf) = %lf", &z, &w), 2) << last;
    EXPECT_NEAR(z, 1.5, 1e-6);
    EXPECT_DOUBLE_EQ(w, z * z);
    EXPECT_FALSE(std::getline(dorf, line)) << "no DORF term";
}
