/*
 * Drives the two LP front ends, CPlexLP and CXpressLP, over small matrix files with optima that
 * can be worked out by hand, and pins how each one stores and reports the same model. The fixture
 * gives a test its own folder; a test writes files there, attaches a driver to it, then reads,
 * loads, optimizes and fetches, in that order, since each step uses what the one before left in
 * the driver. Further tests cover what passes between drivers through files: a basis, a saved
 * problem and branching priorities. The static text helpers come last and need no folder.
 */
#include "platform/lp/LpBinaryFile.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The run form's NAME line: the marker byte 0xFF at offset 67.
std::string NameLine()
{
    // The text is 21 characters long and the padding takes it to 67, so the byte appended next
    // lands exactly at zero-based index 67. Changing the name is harmless while it stays within
    // the padding.
    std::string s = "NAME          MPSPROB";
    s.resize(67, ' ');
    return s + "\xFF\n";
}

// max x + 2y - z  s.t.  LIM1: 1 <= x + y <= 4 (L, range 3), LIM2: x >= 1,
// EQ1: 1 <= y + z <= 2 (E, range -1), x <= 3; FREE1 is a free row between
// them. Optimum 6 at x = 2, y = 2, z = 0.
const std::string kMatrix = NameLine() + "ROWS\n N  OBJFN\n L  LIM1\n N  FREE1\n G  LIM2\n E  EQ1\n"
                                         "COLUMNS\n    X  OBJFN  1  LIM1  1\n    X  FREE1  2  LIM2  1\n"
                                         "    Y  OBJFN  2  LIM1  1\n    Y  EQ1  1  FREE1  0\n    Z  OBJFN  -1  EQ1  1\n"
                                         "RHS\n    RHS  LIM1  4  LIM2  1\n    RHS  EQ1  2\n"
                                         "RANGES\n    RNG  LIM1  3  EQ1  -1\nBOUNDS\n UP BND  X  3\nENDATA\n";

// Gives a test a private model folder, removed again even when a fatal assertion ends the test
// early.
class LpDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test processes running at the same time
        // out of each other's folders.
        m_dir = fs::temp_directory_path() / ("quor-lp-driver-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the bytes and line ends as given. The temporary stream closes at the
        // end of the statement, so the file is complete before a driver opens it; an existing file
        // is replaced.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    template <class Driver>
    void Attach(Driver& d)
    {
        // Must come before BuildPath or legalMpsFile, which look in this directory.
        d.m_modelDirectory = CString(m_dir.string());
    }
    fs::path m_dir;
};

TEST_F(LpDriverTest, FirstPathConventions)
{
    Write("MPSPROB.MPS", kMatrix);
    CPlexLP d;
    Attach(d);
    ASSERT_TRUE(d.legalMpsFile());
    ASSERT_TRUE(d.ReadMpsFile(d.BuildPath("MPSPROB.MPS"), false)) << d.LastError();
    // Only LIM1, LIM2 and EQ1 count as rows here; the objective and the free row are held apart.
    EXPECT_EQ(d.m_nRows, 3);
    EXPECT_EQ(d.m_nFreeRows, 1);
    // One entry per non-objective row in file order: LIM1 is matrix row 0, FREE1 has none (-1),
    // and LIM2 and EQ1 close up to 1 and 2.
    EXPECT_EQ(d.m_rowOrder, (std::vector<int>{0, -1, 1, 2}));
    // A range turns both the L row and the E row into type R; LIM2 keeps its G.
    EXPECT_EQ(std::string(d.m_sense.begin(), d.m_sense.end()), "RGR");
    EXPECT_EQ(d.m_rhs, (std::vector<double>{4, 1, 2}));
    // A ranged row runs from rhs + rngval to rhs: LIM1 from 4 - 3 = 1 to 4, EQ1 from 2 - 1 = 1 to
    // 2. The file's positive 3 on an L row is therefore stored negated.
    EXPECT_EQ(d.m_rngval, (std::vector<double>{-3, 0, -1}));
    EXPECT_EQ(d.m_objName, "OBJFN");
    EXPECT_EQ(d.m_obj, (std::vector<double>{1, 2, -1}));
    // The free row keeps its coefficients by column, the explicit zero too.
    EXPECT_EQ(d.m_freeRowInd, (std::vector<int>{0, 1}));
    EXPECT_EQ(d.m_freeRowVal, (std::vector<double>{2, 0}));
    // Objective and free-row entries are not counted: X keeps LIM1 and LIM2, Y keeps LIM1 and EQ1,
    // Z keeps EQ1.
    EXPECT_EQ(d.m_matcnt, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(d.m_ub[0], 3);
    EXPECT_EQ(d.m_ub[1], CLpDriver::kInf);
    d.setupRowXref();
    EXPECT_EQ(d.m_rowXref, (std::vector<int>{0, -1, 1, 2}));

    ASSERT_TRUE(d.LoadProblem(false));
    // The return value tells only that the call went through; the outcome of the solve is read
    // from GetStat.
    ASSERT_EQ(d.Optimize(lp::LpMethod::Primal), 0);
    EXPECT_EQ(d.GetStat(), 1);
    ASSERT_TRUE(d.FetchSolution());
    EXPECT_NEAR(d.m_objValue, 6, 1e-9);
    EXPECT_NEAR(d.m_x[0], 2, 1e-9);
    EXPECT_NEAR(d.m_x[1], 2, 1e-9);
    // Ranged rows: slack = activity - rhs; others rhs - activity.
    EXPECT_NEAR(d.m_slack[0], 0, 1e-9);
    // LIM2 has rhs 1 and activity x = 2, so 1 - 2 = -1: a satisfied G row shows a negative slack.
    EXPECT_NEAR(d.m_slack[1], -1, 1e-9);
    EXPECT_NEAR(d.m_slack[2], 0, 1e-9);
    // Raising LIM1 to 5 lets x grow to 3, worth 1. Raising EQ1 to 3 moves y to 3 and x to 1, from
    // 6 to 7, so its price is 1 too.
    EXPECT_NEAR(d.m_pi[0], 1, 1e-9);
    EXPECT_NEAR(d.m_pi[2], 1, 1e-9);
}

TEST_F(LpDriverTest, SecondPathConventions)
{
    Write("MPSPROB.MPS", kMatrix);
    CXpressLP d;
    Attach(d);
    ASSERT_TRUE(d.ReadProblem(d.BuildPath("MPSPROB.MPS"), false)) << d.LastError();
    // The same file gives five rows on this path, because the objective and the free row stay in
    // the matrix. Row indices are thus shifted against the other driver's.
    ASSERT_EQ(d.m_nRows, 5);
    EXPECT_EQ(d.m_rowNames[0], "OBJFN");
    EXPECT_EQ(d.m_rowNames[2], "FREE1");
    EXPECT_EQ(std::string(d.m_rowType.begin(), d.m_rowType.end()), "NRNGR");
    EXPECT_EQ(d.m_rhs, (std::vector<double>{0, 4, 0, 1, 2}));
    // Ranges are held as positive widths below the rhs: EQ1's -1 in the file becomes 1, for the
    // same interval from 2 - 1 to 2.
    EXPECT_EQ(d.m_range, (std::vector<double>{0, 3, 0, 0, 1}));
    EXPECT_EQ(d.m_matind[0], 0); // the objective is row 0 of the matrix
    ASSERT_TRUE(d.LoadLp());
    ASSERT_EQ(d.Maxim("pl"), 0);
    EXPECT_EQ(d.m_lpStatus, 1);
    ASSERT_TRUE(d.GetLpSol());
    EXPECT_NEAR(d.m_objValue, 6, 1e-9);
    // Slack = rhs - activity on every row, the objective and free rows included.
    EXPECT_NEAR(d.m_slack[0], -6, 1e-9);
    EXPECT_NEAR(d.m_slack[1], 0, 1e-9);
    // FREE1 has rhs 0 and activity 2 * 2 + 0 * 2 = 4, hence -4.
    EXPECT_NEAR(d.m_slack[2], -4, 1e-9);
    EXPECT_NEAR(d.m_slack[3], -1, 1e-9);
    // LIM1 and EQ1 sit at 1 and 4 here; their prices equal those at 0 and 2 on the other path.
    EXPECT_NEAR(d.m_pi[1], 1, 1e-9);
    EXPECT_NEAR(d.m_pi[4], 1, 1e-9);
}

TEST_F(LpDriverTest, BasisFileStartsTheNextStep)
{
    Write("MPSPROB.MPS", kMatrix);
    CPlexLP a;
    Attach(a);
    std::string log;
    a.m_logSink = [&](const char* t) { log += t; };
    ASSERT_TRUE(a.ReadMpsFile(a.BuildPath("MPSPROB.MPS"), false));
    ASSERT_TRUE(a.LoadProblem(false));
    // The flag is static, shared by all drivers in the process, so a print made earlier would
    // suppress the line expected below.
    CLpDriver::m_bOptimizationMethodPrinted = FALSE;
    a.PrintOptimzationMethod("Using primal simplex method");
    a.PrintOptimzationMethod("Using primal simplex method");
    EXPECT_EQ(log, "Using primal simplex method\n"); // once per run
    ASSERT_EQ(a.Optimize(lp::LpMethod::Primal), 0);
    ASSERT_TRUE(a.WriteBasisFile(a.BuildPath("BASIS.DAT"))) << a.LastError();
    CPlexLP b;
    Attach(b);
    ASSERT_TRUE(b.ReadMpsFile(b.BuildPath("MPSPROB.MPS"), false));
    ASSERT_TRUE(b.LoadProblem(false));
    // The basis goes in after the problem is loaded and before the solve.
    ASSERT_TRUE(b.readLoadBasis(b.BuildPath("BASIS.DAT"), 0)) << b.LastError();
    ASSERT_EQ(b.Optimize(lp::LpMethod::Primal), 0);
    EXPECT_EQ(b.GetStat(), 1);
    // Starting from the optimal basis leaves no pivots to do; a basis that was ignored would show
    // up here as iterations.
    EXPECT_EQ(b.m_iterations, 0);
    EXPECT_FALSE(b.readLoadBasis(b.BuildPath("NOBASIS.DAT"), 1));
}

TEST_F(LpDriverTest, SavedProblemIsExactAndRefusedWhenDamaged)
{
    Write("MPSPROB.MPS", kMatrix);
    CPlexLP a;
    Attach(a);
    ASSERT_TRUE(a.ReadMpsFile(a.BuildPath("MPSPROB.MPS"), false));
    // The sum is not the double nearest 0.3, the next value is the smallest subnormal, and the one
    // after is a negative zero: rounding or a short decimal form would lose them.
    a.m_matval[0] = 0.1 + 0.2;
    a.m_lb[2] = std::numeric_limits<double>::denorm_min();
    a.m_ub[2] = -0.0;
    a.m_options.ILAST = 3;
    a.m_options.EPSOPT = 1e-7;
    a.m_options.RMASK = "ABC*";
    a.m_optimalBasisName = "basis.002";
    const CString path = a.BuildPath("lpcommon.sol");
    ASSERT_TRUE(a.saveLpcommon(path)) << a.LastError();

    CPlexLP b;
    Attach(b);
    ASSERT_TRUE(b.restoreLpcommon(path)) << b.LastError();
    EXPECT_TRUE(b.m_bRestored);
    EXPECT_EQ(std::memcmp(&b.m_matval[0], &a.m_matval[0], sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&b.m_lb[2], &a.m_lb[2], sizeof(double)), 0);
    // Negative zero compares equal to zero, so only the sign bit can show that it survived.
    EXPECT_TRUE(std::signbit(b.m_ub[2]));
    EXPECT_EQ(b.m_matval, a.m_matval);
    EXPECT_EQ(b.m_rowNames, a.m_rowNames);
    EXPECT_EQ(b.m_freeRowVal, a.m_freeRowVal);
    EXPECT_EQ(b.m_rowOrder, a.m_rowOrder);
    EXPECT_EQ(b.m_rngval, a.m_rngval);
    EXPECT_EQ(b.m_options.ILAST, 3);
    EXPECT_EQ(b.m_options.EPSOPT, 1e-7);
    EXPECT_EQ(b.m_options.RMASK, "ABC*");
    EXPECT_EQ(b.m_optimalBasisName, "basis.002");

    // A truncated copy, a changed byte and the other path's file are refused,
    // and nothing of them is taken.
    const std::string fsPath = CLpDriver::FsPath(path);
    std::string bytes;
    {
        std::ifstream in(fsPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each case pairs damaged file content with a fragment the error message must contain.
    struct Case
    {
        std::string content;
        const char* message;
    } cases[] = {
        {bytes.substr(0, bytes.size() - 1), "truncated"},
        {bytes.substr(0, 30), "truncated"},
        {bytes + "x", "trailing"},
        {[&]
         {
             std::string s = bytes;
             // Flips a single bit and keeps the length, so the size checks cannot catch the damage
             // and the checksum has to.
             s[s.size() / 2] ^= 0x10;
             return s;
         }(),
         "checksum"},
        {"not a saved problem at all", "not a saved problem"},
    };
    for (const Case& c : cases)
    {
        Write("bad.sol", c.content);
        // A fresh driver for each case, so that zero rows and an empty matrix show that nothing
        // was taken from the refused file.
        CPlexLP r;
        Attach(r);
        EXPECT_FALSE(r.restoreLpcommon(r.BuildPath("bad.sol")));
        // Find returns -1 when the text is absent.
        EXPECT_NE(r.LastError().Find(c.message), -1) << r.LastError();
        EXPECT_EQ(r.m_nRows, 0);
        EXPECT_TRUE(r.m_matval.empty());
    }
    CXpressLP other;
    Attach(other);
    EXPECT_FALSE(other.restoreLpcommon(path));
    EXPECT_NE(other.LastError().Find("other solver path"), -1);
    // The second path's own file restores.
    CXpressLP x;
    Attach(x);
    ASSERT_TRUE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), false));
    ASSERT_TRUE(x.saveLpcommon(x.BuildPath("x.sol")));
    // The driver that has just refused a file can still restore a good one.
    ASSERT_TRUE(other.restoreLpcommon(other.BuildPath("x.sol"))) << other.LastError();
    EXPECT_EQ(other.m_matval, x.m_matval);
    EXPECT_EQ(other.m_rowType, x.m_rowType);
}

TEST_F(LpDriverTest, BadMatrixFiles)
{
    CPlexLP d;
    Attach(d);
    EXPECT_FALSE(d.legalMpsFile()); // missing
    // The NAME line ends long before offset 67.
    Write("MPSPROB.MPS", "NAME short\nROWS\n N OBJFN\nENDATA\n");
    EXPECT_FALSE(d.legalMpsFile()); // no marker byte
    EXPECT_FALSE(d.ReadMpsFile(d.BuildPath("MPSPROB.MPS"), false));
    EXPECT_NE(d.LastError().Find("marker byte"), -1) << d.LastError();
    Write("MPSPROB.MPS", NameLine() + "ROWS\n N OBJFN\nCOLUMNS\n X OBJFN 1\nBOGUS\nENDATA\n");
    // The check passes although the body holds an unknown section: it does not vouch for the rest
    // of the file, which the full read below rejects.
    EXPECT_TRUE(d.legalMpsFile());
    CXpressLP x;
    Attach(x);
    EXPECT_FALSE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), false));
    EXPECT_NE(x.LastError().Find("MPSPROB.MPS(6): unknown section \"BOGUS\""), -1) << x.LastError();
    // The file is found without regard to case.
    fs::rename(m_dir / "MPSPROB.MPS", m_dir / "mpsprob.mps");
    EXPECT_TRUE(d.legalMpsFile());
}

// Maximizes 5A + 4B + 3C over three L rows, with all columns between the INTORG and INTEND markers
// and so integer. The optimum is 13 at A = 2, B = 0, C = 1, which uses up C1 (5) and C3 (8).
const std::string kMip = NameLine() +
                         "ROWS\n N  OBJFN\n L  C1\n L  C2\n L  C3\nCOLUMNS\n    M  'MARKER'  'INTORG'\n"
                         "    A  OBJFN  5  C1  2\n    A  C2  4  C3  3\n    B  OBJFN  4  C1  3\n    B  C2  1  C3  4\n"
                         "    C  OBJFN  3  C1  1\n    C  C2  2  C3  2\n    M  'MARKER'  'INTEND'\n"
                         "RHS\n    RHS  C1  5  C2  11\n    RHS  C3  8\nBOUNDS\n UP BND  A  10\n UP BND  B  10\n"
                         " UP BND  C  10\nENDATA\n";

TEST_F(LpDriverTest, MipThroughBothPaths)
{
    Write("MPSPROB.MPS", kMip);
    CPlexLP c;
    Attach(c);
    // The second argument decides whether the integer markers count; the relaxed driver below
    // passes false for the same file and gets no integer columns.
    ASSERT_TRUE(c.ReadMpsFile(c.BuildPath("MPSPROB.MPS"), true));
    EXPECT_EQ(c.GetNumInt(), 3);
    ASSERT_TRUE(c.LoadProblem(true));
    ASSERT_EQ(c.OptimizeMip(), 0);
    // An optimal integer search reports 101 here, where an optimal LP reports 1.
    EXPECT_EQ(c.GetStat(), 101);
    EXPECT_NEAR(c.m_objValue, 13, 1e-9);
    // The LP form reads every column as continuous.
    CPlexLP relaxed;
    Attach(relaxed);
    ASSERT_TRUE(relaxed.ReadMpsFile(relaxed.BuildPath("MPSPROB.MPS"), false));
    EXPECT_EQ(relaxed.GetNumInt(), 0);

    CXpressLP x;
    Attach(x);
    ASSERT_TRUE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), true));
    ASSERT_TRUE(x.LoadLp()); // the relaxation: no column types
    ASSERT_EQ(x.Maxim("pl"), 0);
    EXPECT_EQ(x.m_lpStatus, 1);
    // A relaxation can only match or exceed the integer optimum of a maximization, so 13 is a
    // lower limit and not an expected value.
    EXPECT_GE(x.m_objValue, 13 - 1e-9);
    // A type change collected by the updates reaches the global search.
    x.m_colTypeChanges.push_back({0, lp::kBinary});
    // Applies the pending type changes on top of the LP loaded above, and leaves the list empty.
    ASSERT_TRUE(x.LoadGlobal());
    ASSERT_EQ(x.Maxim("pg"), 0);
    EXPECT_EQ(x.m_mipStatus, 6);
    ASSERT_TRUE(x.GetMipSol());
    // With A held to 0 or 1, A = 0 and C = 4 gives 12, while A = 1 allows at best C = 2 for 11.
    EXPECT_NEAR(x.m_objValue, 12, 1e-9);
    EXPECT_NEAR(x.m_x[0], 0, 1e-9);
    EXPECT_TRUE(x.m_colTypeChanges.empty());
}

TEST_F(LpDriverTest, InfeasibleAndUnboundedCodes)
{
    // X may not exceed 2 but R1 needs at least 5. In the second model X has no upper bound and
    // earns 1 a unit, so the objective grows without end.
    const std::string infeasible = NameLine() + "ROWS\n N OBJFN\n G R1\nCOLUMNS\n X OBJFN 1 R1 1\nRHS\n RHS R1 5\n"
                                                "BOUNDS\n UP BND X 2\nENDATA\n";
    const std::string unbounded = NameLine() +
                                  "ROWS\n N OBJFN\n G R1\nCOLUMNS\n X OBJFN 1 R1 1\n Y OBJFN -1 R1 1\nRHS\n RHS R1 5\n"
                                  "ENDATA\n";
    for (bool inf : {true, false})
    {
        Write("MPSPROB.MPS", inf ? infeasible : unbounded);
        CPlexLP c;
        Attach(c);
        ASSERT_TRUE(c.ReadMpsFile(c.BuildPath("MPSPROB.MPS"), false));
        ASSERT_TRUE(c.LoadProblem(false));
        c.SetSolverOptions(
            []
            {
                lp::LpOptions o;
                o.presolve = false;
                return o;
            }());
        ASSERT_EQ(c.Optimize(lp::LpMethod::Primal), 0);
        // The codes differ by path: 3 is infeasible and 2 unbounded here, while the other driver
        // uses 2 for infeasible and 5 for unbounded. A bare 2 means nothing without knowing which
        // driver gave it.
        EXPECT_EQ(c.GetStat(), inf ? 3 : 2);
        CXpressLP x;
        Attach(x);
        ASSERT_TRUE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), false));
        ASSERT_TRUE(x.LoadLp());
        x.SetSolverOptions(
            []
            {
                lp::LpOptions o;
                o.presolve = false;
                return o;
            }());
        ASSERT_EQ(x.Maxim("pl"), 0);
        EXPECT_EQ(x.m_lpStatus, inf ? 2 : 5);
        if (!inf)
        {
            // Starts at -2, which is neither a valid index nor -1, so an output left unset cannot
            // pass for an answer.
            int i = -2, j = -2;
            c.GetIjDiv(i, j);
            EXPECT_EQ(j, 0); // X carries the direction
            // Rows and columns share one numbering with the rows first. OBJFN and R1 make two
            // rows, so column 0 is reported as 2.
            EXPECT_EQ(x.GetUnbVec(), x.m_nRows + 0);
        }
    }
}

TEST_F(LpDriverTest, OrderFilePriorities)
{
    Write("MPSPROB.MPS", kMip);
    Write("MIPORD.DAT", "NAME  order\n UP A  10\n    B  5\nENDATA\n");
    CPlexLP c;
    Attach(c);
    ASSERT_TRUE(c.ReadMpsFile(c.BuildPath("MPSPROB.MPS"), true));
    ASSERT_TRUE(c.ReadOrderFile(c.BuildPath("MIPORD.DAT"))) << c.LastError();
    // C is not in the order file and gets 1000, on both paths; the other driver keeps the file's
    // 10 and 5 unsigned.
    EXPECT_EQ(c.m_priority, (std::vector<int>{-10, -5, 1000})); // larger first: negated
    CXpressLP x;
    Attach(x);
    ASSERT_TRUE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), true));
    ASSERT_TRUE(x.ReadDirectives(x.BuildPath("MIPORD.DAT")));
    EXPECT_EQ(x.m_priority, (std::vector<int>{10, 5, 1000}));
    ASSERT_TRUE(x.LoadGlobal());
    ASSERT_EQ(x.Maxim("pg"), 0);
    EXPECT_EQ(x.m_mipStatus, 6);
    Write("MIPORD.DAT", "NAME\n UP A 10\n UP NOSUCH 3\nENDATA\n");
    EXPECT_FALSE(c.ReadOrderFile(c.BuildPath("MIPORD.DAT")));
    EXPECT_NE(c.LastError().Find("MIPORD.DAT(3): unknown column \"NOSUCH\""), -1) << c.LastError();
    // The bad file's first record is valid and names A, yet B keeps its -5: a refused file leaves
    // the earlier priorities whole.
    EXPECT_EQ(c.m_priority, (std::vector<int>{-10, -5, 1000})); // unchanged
}

TEST(LpDriverHelpers, TextConversions)
{
    double v;
    struct Num
    {
        const char* text;
        BOOL ok;
        double value;
    } nums[] = {{"  1.5", TRUE, 1.5},   {"-2.5E+03", TRUE, -2500}, {"1.0D2", TRUE, 100},
                {"+.5\r\n", TRUE, 0.5}, {"abc", FALSE, 0},         {"", FALSE, 0},
                {"1.5x", FALSE, 0}};
    for (const Num& n : nums)
    {
        EXPECT_EQ(CLpDriver::xatof(v, n.text), n.ok) << n.text;
        // A failed conversion sets the output to 0, even for "1.5x", which starts with a valid
        // number.
        EXPECT_EQ(v, n.value) << n.text;
    }
    EXPECT_EQ(CLpDriver::EnhancedCompare("ROW1", "ROW1    ", 8), 0);
    // The sign is the reverse of strcmp: positive when the first name sorts before the second.
    // Trailing blanks are ignored, and so is whatever lies beyond the given length.
    EXPECT_GT(CLpDriver::EnhancedCompare("ROW1", "ROW2", 8), 0);
    EXPECT_EQ(CLpDriver::EnhancedCompare("ROW12345X", "ROW12345Y", 8), 0);
    const char table[] = "ABC\0XYZ\0QQQ";
    // Entries lie four bytes apart, three characters and a terminator, so XYZ at byte 4 is index
    // 1.
    EXPECT_EQ(CLpDriver::SearchBy4("XYZ", table, 3), 1);
    EXPECT_EQ(CLpDriver::SearchBy4("XY ", table, 3), -1);
    struct Yn
    {
        const char* text;
        int value;
    } yns[] = {{" yes\n", 1}, {"Y", 1}, {"1", 1}, {"no", 0}, {" N\r\n", 0}, {"maybe", CLpOptions::kUnsetInt}};
    // Text that is neither yes nor no yields the unset value, so it stays distinct from an
    // explicit no.
    for (const Yn& y : yns)
        EXPECT_EQ(CLpDriver::atoyn(y.text), y.value) << y.text;
    EXPECT_EQ(CLpDriver::copyName("  basis.001 \r\n"), "basis.001");
    EXPECT_EQ(CLpDriver::strcpySemi(" PURC**** SELL**** ; comment\n"), "PURC**** SELL****");
    char list[10][10];
    ASSERT_EQ(CLpDriver::stuffList(list, " PURC**** SELL****  TOOLONGMASK\n"), 3);
    EXPECT_STREQ(list[1], "SELL****");
    // A slot of ten bytes holds nine characters and the terminator, so the eleven-character mask
    // is cut to nine.
    EXPECT_STREQ(list[2], "TOOLONGMA");
    EXPECT_TRUE(CLpDriver::matchMask("PURC****", "PURCABCD"));
    // The stars also match positions the name does not have.
    EXPECT_TRUE(CLpDriver::matchMask("PURC****", "PURC"));
    EXPECT_FALSE(CLpDriver::matchMask("PURC****", "SELLABCD"));
    char field[16];
    CLpDriver::extract(field, "  999998      3  1.5\r\n", 0, 7);
    // Takes the first seven characters, leading blanks included; the 8 at index 7 is left out.
    EXPECT_STREQ(field, "  99999");
    CLpDriver::extract(field, "short", 3, 7);
    // A field reaching past the end of the text yields just what is there.
    EXPECT_STREQ(field, "rt");
    for (double x : {0.1, -2.5, 1e-300, 123456789.125, 1.0 / 3})
    {
        double back;
        ASSERT_TRUE(CLpDriver::xatof(back, CLpDriver::fixup(x)));
        // Exact equality is meant: the text must carry enough digits to give back the same double,
        // 1.0 / 3 included.
        EXPECT_EQ(back, x);
    }
    char path[CLpDriver::kPathSize];
    EXPECT_STREQ(CLpDriver::bldPath("C:\\Models\\A", "BASIS.DAT", path, sizeof path), "C:\\Models\\A\\BASIS.DAT");
    // An existing separator is not doubled, and the result fits exactly: five characters and the
    // terminator in six bytes.
    EXPECT_STREQ(CLpDriver::bldPath("dir/", "X", path, 6), "dir/X");
    char when[24];
    CLpDriver::setDateTime(when, sizeof when);
    EXPECT_EQ(std::strlen(when), 23u);
}

} // namespace
