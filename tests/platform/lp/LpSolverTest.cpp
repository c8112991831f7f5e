#include "platform/lp/LpSolver.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/MemoryArena.h"
#include "tests/support/TempFolder.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <random>
#include <unistd.h>
#include <vector>

using namespace lp;

namespace
{

// Adds a column with its entries to a problem being built.
void AddCol(LpProblem& p, double cost, double lo, double up, std::vector<std::pair<int, double>> entries,
            char type = kContinuous)
{
    for (auto [r, v] : entries)
    {
        p.rowIndex.push_back(r);
        p.value.push_back(v);
    }
    p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    p.obj.push_back(cost);
    p.colLower.push_back(lo);
    p.colUpper.push_back(up);
    p.colType.push_back(type);
    p.colNames.push_back("C" + std::to_string(p.numCols));
    ++p.numCols;
}

void AddRow(LpProblem& p, double lo, double up)
{
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
    p.rowNames.push_back("R" + std::to_string(p.numRows));
    ++p.numRows;
}

// A random maximization of rows x cols: every rowEvery-th row has a lower
// bound of 1, the others none; every freeEvery-th column has no upper bound.
LpProblem RandomMaximization(std::mt19937& rng, int rows, int cols, int rowEvery, int freeEvery)
{
    std::uniform_real_distribution<double> u(1, 10);
    LpProblem p;
    for (int i = 0; i < rows; ++i)
        AddRow(p, i % rowEvery == 0 ? 1.0 : -kInfinity, u(rng) * 10);
    for (int j = 0; j < cols; ++j)
    {
        std::vector<std::pair<int, double>> e;
        for (int i = 0; i < rows; ++i)
            if ((i + j) % 3 == 0)
                e.push_back({i, u(rng)});
        AddCol(p, u(rng), 0, j % freeEvery == 0 ? kInfinity : u(rng), e);
    }
    p.sense = ObjSense::Maximize;
    return p;
}

// max 3x + 2y  s.t. x + y <= 4, x + 3y <= 12, 0 <= x <= 3, y >= 0: x = 3, y = 1.
LpProblem SmallLp(ObjSense sense)
{
    LpProblem p;
    AddRow(p, -kInfinity, 4);
    AddRow(p, -kInfinity, 12);
    const double s = sense == ObjSense::Maximize ? 1 : -1;
    AddCol(p, 3 * s, 0, 3, {{0, 1}, {1, 1}});
    AddCol(p, 2 * s, 0, kInfinity, {{0, 1}, {1, 3}});
    p.sense = sense;
    p.objConstant = 0.5;
    return p;
}

TEST(LpSolver, SolutionAndSignConventionsInBothSenses)
{
    for (ObjSense sense : {ObjSense::Maximize, ObjSense::Minimize})
    {
        const double s = sense == ObjSense::Maximize ? 1 : -1;
        for (LpMethod method : {LpMethod::Primal, LpMethod::Dual, LpMethod::Barrier})
        {
            LpSolver solver;
            ASSERT_TRUE(solver.Load(SmallLp(sense)));
            ASSERT_EQ(solver.SolveLp(method), LpStatus::Optimal);
            EXPECT_NEAR(solver.ObjValue(), 11 * s + 0.5, 1e-9);
            EXPECT_NEAR(solver.ColValues()[0], 3, 1e-9);
            EXPECT_NEAR(solver.ColValues()[1], 1, 1e-9);
            EXPECT_NEAR(solver.RowActivities()[0], 4, 1e-9);
            EXPECT_NEAR(solver.RowActivities()[1], 6, 1e-9);
            // Shadow price: one more unit of row 0 lets y grow by one.
            EXPECT_NEAR(solver.RowDuals()[0], 2 * s, 1e-9);
            EXPECT_NEAR(solver.RowDuals()[1], 0, 1e-9);
            EXPECT_NEAR(solver.ReducedCosts()[0], 1 * s, 1e-9);
            EXPECT_NEAR(solver.ReducedCosts()[1], 0, 1e-9);
            std::vector<BasisStatus> cols, rows;
            ASSERT_TRUE(solver.GetBasis(cols, rows));
            EXPECT_EQ(cols[0], BasisStatus::AtUpper);
            EXPECT_EQ(cols[1], BasisStatus::Basic);
            EXPECT_EQ(rows[1], BasisStatus::Basic);
        }
    }
}

TEST(LpSolver, ChangesInPlaceAndWarmStart)
{
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    // A right-hand side, a bound, a cost and a new coefficient.
    ASSERT_TRUE(solver.SetRowBounds(0, -kInfinity, 5));
    ASSERT_EQ(solver.SolveLp(LpMethod::Dual), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 13.5, 1e-9);
    ASSERT_TRUE(solver.SetColBounds(0, 0, 1));
    ASSERT_TRUE(solver.SetObjCoef(1, 1));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 3 + 11.0 / 3 + 0.5, 1e-9); // x = 1, y = 11/3 (row 1)
    ASSERT_TRUE(solver.SetCoef(1, 0, 0.0));                   // existing entry to an explicit zero
    ASSERT_TRUE(solver.SetCoef(0, 1, 2.0));                   // existing entry changed
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 3 + 2 + 0.5, 1e-9); // x = 1, 2y <= 4
    EXPECT_FALSE(solver.SetCoef(2, 0, 1));
    EXPECT_FALSE(solver.SetColBounds(-1, 0, 1));
}

TEST(LpSolver, InfeasibleAndUnbounded)
{
    LpProblem inf;
    AddRow(inf, 5, kInfinity);
    AddCol(inf, 1, 0, 2, {{0, 1}});
    AddCol(inf, 1, 0, 2, {{0, 1}});
    for (LpMethod m : {LpMethod::Primal, LpMethod::Dual})
    {
        LpSolver solver;
        ASSERT_TRUE(solver.Load(inf));
        EXPECT_EQ(solver.SolveLp(m), LpStatus::Infeasible);
        EXPECT_FALSE(solver.HasSolution());
    }
    LpProblem unb;
    AddRow(unb, -kInfinity, 1);
    AddCol(unb, 0, 0, kInfinity, {{0, -1}});
    AddCol(unb, 1, 0, kInfinity,
           {
               {0, 1},
           });
    AddCol(unb, 1, 0, kInfinity, {{0, -1}});
    unb.sense = ObjSense::Maximize;
    LpSolver solver;
    ASSERT_TRUE(solver.Load(unb));
    solver.SetOptions(
        []
        {
            LpOptions o;
            o.presolve = false;
            return o;
        }());
    EXPECT_EQ(solver.SolveLp(LpMethod::Primal), LpStatus::Unbounded);
    int row = -2, col = -2;
    solver.UnboundedDirection(row, col);
    EXPECT_TRUE((row == -1) != (col == -1)) << row << " " << col;
    EXPECT_NE(col, 0);
}

TEST(LpSolver, MalformedProblemRefused)
{
    LpProblem p = SmallLp(ObjSense::Maximize);
    p.rowIndex[1] = 7;
    LpSolver solver;
    EXPECT_FALSE(solver.Load(p));
    EXPECT_NE(solver.LastError().find("row index out of range"), std::string::npos);
}

TEST(LpSolver, BasisFileRoundTrip)
{
    const testsupport::TempFolder folder("lp-basis");
    const std::filesystem::path dir = folder.path();
    const std::string path = (dir / "BASIS.DAT").string();
    LpProblem p;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(1, 10);
    for (int i = 0; i < 30; ++i)
        AddRow(p, -kInfinity, u(rng) * 10);
    for (int j = 0; j < 40; ++j)
    {
        std::vector<std::pair<int, double>> e;
        for (int i = 0; i < 30; ++i)
            if ((i + j) % 3 == 0)
                e.push_back({i, u(rng)});
        AddCol(p, u(rng), 0, kInfinity, e);
    }
    p.sense = ObjSense::Maximize;
    LpSolver first;
    ASSERT_TRUE(first.Load(p));
    ASSERT_EQ(first.SolveLp(), LpStatus::Optimal);
    ASSERT_GT(first.Iterations(), 0);
    const auto slurp = [](const std::filesystem::path& f)
    {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string written;
    // In the folder, and held in memory by a run: the folder gets the same
    // bytes, the held basis only when the holding ends.
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "held" : "in the folder");
        std::filesystem::remove(path);
        {
            std::optional<heldfiles::CHeldWorkFiles> holding;
            if (held)
                holding.emplace(dir.string(), std::initializer_list<const char*>{"basis.dat"});
            ASSERT_TRUE(first.WriteBasisFile(path));
            EXPECT_EQ(std::filesystem::exists(path), !held);
            LpSolver second;
            ASSERT_TRUE(second.Load(p));
            ASSERT_TRUE(second.ReadBasisFile(path)) << second.LastError();
            ASSERT_EQ(second.SolveLp(), LpStatus::Optimal);
            EXPECT_EQ(second.Iterations(), 0);
            EXPECT_NEAR(second.ObjValue(), first.ObjValue(), 1e-9);
            EXPECT_FALSE(second.ReadBasisFile((dir / "none").string()));
        }
        if (!held)
            written = slurp(path);
        EXPECT_EQ(slurp(path), written);
    }
    EXPECT_FALSE(written.empty());
}

// The basis file is made by the program: byte for byte what the LP library's
// own writer makes of the same basis. The bases are those the library's
// reader makes of files of random records (more basic columns than nonbasic
// rows among them, so that some columns are written as basic alone), and the
// optimal ones of solves, with the problem's names and without.
TEST(LpSolver, TheBasisFileIsTheLibrarysLayout)
{
    const testsupport::TempFolder folder("lp-basis-layout");
    const std::filesystem::path dir = folder.path();
    const auto slurp = [](const std::string& f)
    {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::mt19937 rng(11);
    for (const bool named : {true, false})
        for (int round = 0; round < (named ? 8 : 2); ++round)
        {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + ", round " + std::to_string(round));
            const int rows = 6 + round, cols = 9 + 2 * round;
            LpProblem p = RandomMaximization(rng, rows, cols, 3, 4);
            // Names longer than the eight characters the layout pads to, too.
            for (int j = 1; j < cols; j += 5)
                p.colNames[j] = "COLUMN_" + std::to_string(j) + "_LONG";
            if (!named)
            {
                p.rowNames.clear();
                p.colNames.clear();
            }
            LpSolver solver;
            ASSERT_TRUE(solver.Load(p));
            if (!named || round == 0)
            {
                if (round == 1)
                    solver.SetObjSense(ObjSense::Minimize);
                ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
            }
            else
            {
                std::string records = "NAME          RANDOM\n";
                for (int j = 0; j < cols; ++j)
                {
                    static const char* const kinds[] = {" XU ", " XL ", " UL ", " LL ", " BS "};
                    const std::string kind = kinds[rng() % 5];
                    records += kind + p.colNames[j];
                    if (kind == " XU " || kind == " XL ")
                        records += "       " + p.rowNames[rng() % rows];
                    records += "\n";
                }
                records += "ENDATA\n";
                const std::string in = (dir / "random.bas").string();
                std::ofstream(in, std::ios::binary) << records;
                ASSERT_TRUE(solver.ReadBasisFile(in)) << solver.LastError();
            }
            std::vector<BasisStatus> colStatus, rowStatus;
            ASSERT_TRUE(solver.GetBasis(colStatus, rowStatus));
            const std::string ours = (dir / "ours.bas").string();
            ASSERT_TRUE(solver.WriteBasisFile(ours)) << solver.LastError();

            ClpSimplex model;
            std::vector<double> lower(p.rowLower), upper(p.rowUpper), colLower(p.colLower), colUpper(p.colUpper);
            for (std::vector<double>* v : {&lower, &upper, &colLower, &colUpper})
                for (double& x : *v)
                    x = std::fabs(x) >= kInfinityThreshold ? std::copysign(COIN_DBL_MAX, x) : x;
            model.loadProblem(cols, rows, p.colStart.data(), p.rowIndex.data(), p.value.data(), colLower.data(),
                              colUpper.data(), p.obj.data(), lower.data(), upper.data());
            if (named)
                model.copyNames(p.rowNames, p.colNames);
            model.createStatus();
            for (int j = 0; j < cols; ++j)
                model.setColumnStatus(j, static_cast<ClpSimplex::Status>(colStatus[j]));
            for (int i = 0; i < rows; ++i)
                model.setRowStatus(i, static_cast<ClpSimplex::Status>(rowStatus[i]));
            const std::string theirs = (dir / "theirs.bas").string();
            ASSERT_EQ(model.writeBasis(theirs.c_str(), false, 0), 0);
            EXPECT_EQ(slurp(ours), slurp(theirs));
        }
}

// A basis file the run holds in memory, read back into a problem of the
// names it was written with, is taken from what the writer made it of
// instead of being parsed; its only effect is speed, so this compares its
// answers with the library reader's (a copy of the same bytes in the
// folder): the statuses, and a warm solve's iterations and values bit for
// bit, from starting bases of every kind (a status the file does not name
// stays as it was). A column renamed since the write is read by the library,
// and so is a held file whose bytes were replaced since (another basis).
TEST(LpSolver, ABasisReadBackFromMemoryIsTheLibraryReadersBasis)
{
    const testsupport::TempFolder folder("lp-basis-held");
    const std::filesystem::path dir = folder.path();
    const std::string held = (dir / "BASIS.DAT").string(), copy = (dir / "copy.bas").string();
    heldfiles::CHeldWorkFiles holding(dir.string(), std::initializer_list<const char*>{"basis.dat"});
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(1, 10);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int rows = 12 + round, cols = 16 + 3 * round;
        const LpProblem p = RandomMaximization(rng, rows, cols, 4, 3);
        LpSolver first;
        ASSERT_TRUE(first.Load(p));
        ASSERT_EQ(first.SolveLp(), LpStatus::Optimal);
        ASSERT_TRUE(first.WriteBasisFile(held)) << first.LastError();
        if (round % 3 == 2)
        {
            LpProblem other = p;
            for (double& c : other.obj)
                c = u(rng);
            LpSolver second;
            ASSERT_TRUE(second.Load(other));
            ASSERT_EQ(second.SolveLp(), LpStatus::Optimal);
            ASSERT_TRUE(second.WriteBasisFile(copy)) << second.LastError();
            std::ifstream in(copy, std::ios::binary);
            std::string replaced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_NE(replaced, *heldfiles::Read(held));
            ASSERT_TRUE(heldfiles::Write(held, std::move(replaced)));
        }
        const std::shared_ptr<const std::string> bytes = heldfiles::Read(held);
        ASSERT_TRUE(bytes);
        std::ofstream(copy, std::ios::binary) << *bytes;
        std::vector<BasisStatus> writtenCols, writtenRows;
        ASSERT_TRUE(first.GetBasis(writtenCols, writtenRows));

        // Another objective, so that the warm solves have work to do.
        LpProblem next = p;
        for (double& c : next.obj)
            c = u(rng);
        if (round % 2 == 1)
        {
            const auto basic = std::find(writtenCols.begin(), writtenCols.end(), BasisStatus::Basic);
            ASSERT_NE(basic, writtenCols.end());
            next.colNames[basic - writtenCols.begin()] += "X";
        }
        std::vector<BasisStatus> startCols(cols), startRows(rows);
        for (BasisStatus& b : startCols)
            b = static_cast<BasisStatus>(rng() % 6);
        for (BasisStatus& b : startRows)
            b = static_cast<BasisStatus>(rng() % 6);
        LpSolver fromMemory, fromFolder;
        for (LpSolver* s : {&fromMemory, &fromFolder})
        {
            ASSERT_TRUE(s->Load(next));
            ASSERT_TRUE(s->SetBasis(startCols, startRows));
        }
        ASSERT_TRUE(fromMemory.ReadBasisFile(held)) << fromMemory.LastError();
        ASSERT_TRUE(fromFolder.ReadBasisFile(copy)) << fromFolder.LastError();
        std::vector<BasisStatus> memoryCols, memoryRows, folderCols, folderRows;
        ASSERT_TRUE(fromMemory.GetBasis(memoryCols, memoryRows));
        ASSERT_TRUE(fromFolder.GetBasis(folderCols, folderRows));
        EXPECT_EQ(memoryCols, folderCols);
        EXPECT_EQ(memoryRows, folderRows);
        EXPECT_NE(memoryCols, startCols);
        const LpStatus memoryStatus = fromMemory.SolveLp(), folderStatus = fromFolder.SolveLp();
        EXPECT_EQ(memoryStatus, folderStatus);
        EXPECT_EQ(fromMemory.Iterations(), fromFolder.Iterations());
        EXPECT_EQ(fromMemory.ColValues(), fromFolder.ColValues());
        EXPECT_EQ(fromMemory.RowActivities(), fromFolder.RowActivities());
        EXPECT_EQ(fromMemory.RowDuals(), fromFolder.RowDuals());
    }
}

// A solve the solver ends on errors says why: its status and, where the
// matrix is the cause, the entry out of scale with its row and column.
TEST(LpSolver, ASolveEndedOnErrorsNamesTheEntryOutOfScale)
{
    const struct
    {
        const char* what;
        void (*change)(LpProblem&);
        const char* cause; // empty: none
    } cases[] = {
        {"as it stands", [](LpProblem&) {}, ""},
        {"a coefficient taken for infinite", [](LpProblem& p) { p.value[1] = 1e29; },
         "the matrix coefficient 1e+29 (row R1, column C0) is out of scale"},
        {"an objective coefficient taken for infinite", [](LpProblem& p) { p.obj[1] = -1e25; },
         "the objective coefficient -1e+25 of column C1 is out of scale"},
        {"coefficients 16 orders apart", [](LpProblem& p) { p.value[0] = 1e-9, p.value[3] = 1e8; },
         "from 1e-09 (row R0, column C0) to 1e+08 (row R1, column C1), more than 15 orders of magnitude"},
        {"a bound out of scale", [](LpProblem& p) { p.colUpper[0] = 5e17; },
         "the bound 5e+17 of column C0 is out of scale"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LpProblem p = SmallLp(ObjSense::Maximize);
        c.change(p);
        const std::string cause = MatrixScaleCause(p);
        if (*c.cause == 0)
        {
            EXPECT_EQ(cause, "");
        }
        else
        {
            EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
        }
    }
    LpProblem p = SmallLp(ObjSense::Maximize);
    p.value[1] = 1e29;
    LpSolver solver;
    ASSERT_TRUE(solver.Load(p));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Error);
    EXPECT_NE(solver.LastError().find("the LP solver stopped without a solution (its status 4, secondary status 8"),
              std::string::npos)
        << solver.LastError();
    EXPECT_NE(solver.LastError().find("1e+29 (row R1, column C0)"), std::string::npos) << solver.LastError();
}

// The LP library's card reader overruns its buffers on a basis line longer
// than a card: a damaged basis file is refused naming its line, and the
// problem keeps no basis of it.
TEST(LpSolver, ABasisFileWithALineLongerThanACardIsRefused)
{
    testsupport::TempFolder folder("lp-basis-long");
    const std::string path = (folder.path() / "BASIS.DAT").string();
    std::ofstream(path) << "NAME" << std::string(197, 'V') << "\n XU C0 R0\nENDATA\n";
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    EXPECT_FALSE(solver.ReadBasisFile(path));
    EXPECT_NE(solver.LastError().find("line 1 is longer than 150 characters"), std::string::npos) << solver.LastError();
    EXPECT_EQ(solver.SolveLp(), LpStatus::Optimal);

    // The line is named wherever it lies, one across the reader's blocks of
    // 64 KB too; a line of a card's length is read.
    std::string comments;
    for (int i = 0; i < 700; ++i)
        comments += "*" + std::string(98, ' ') + "\n"; // 70,000 bytes: line 701 starts in the second block
    const struct
    {
        std::string text;
        const char* named;
    } cases[] = {
        {"NAME\n XU C0 R0\n" + std::string(151, ' ') + "\nENDATA\n", "line 3 is longer"},
        {"NAME\n" + comments.substr(0, 65451) + std::string(160, 'V') + "\nENDATA\n", "line 656 is longer"},
        {comments + std::string(151, 'V') + "\nENDATA\n", "line 701 is longer"},
        {"NAME\n XU C0 R0" + std::string(141, ' ') + "\nENDATA\n", nullptr},
    };
    for (const auto& c : cases)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        LpSolver again;
        ASSERT_TRUE(again.Load(SmallLp(ObjSense::Maximize)));
        const bool read = again.ReadBasisFile(path);
        if (c.named == nullptr)
            EXPECT_TRUE(read) << again.LastError();
        else
            EXPECT_NE(again.LastError().find(c.named), std::string::npos) << again.LastError();
    }
}

// The LP library asks for the working folder, and asks on without end when it
// was removed: the basis files then fail with a reason instead.
TEST(LpSolver, ABasisFileWithoutAWorkingFolderFailsNamingIt)
{
    testsupport::TempFolder folder("lp-basis-gone");
    const std::filesystem::path dir = folder.path(), gone = dir / "gone";
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    const std::string path = (dir / "BASIS.DAT").string();
    ASSERT_TRUE(solver.WriteBasisFile(path)) << solver.LastError();
    struct WorkingFolderBack
    {
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolderBack() { std::filesystem::current_path(before); }
    } back;
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    EXPECT_FALSE(solver.WriteBasisFile(path));
    EXPECT_NE(solver.LastError().find("the working folder no longer exists"), std::string::npos) << solver.LastError();
    LpSolver again;
    ASSERT_TRUE(again.Load(SmallLp(ObjSense::Maximize)));
    EXPECT_FALSE(again.ReadBasisFile(path));
    EXPECT_NE(again.LastError().find("the working folder no longer exists"), std::string::npos) << again.LastError();
}

// The LP library's basis writer opens the path it is given: it is handed a
// file of the program's own, so links planted at the name (one to a file
// outside, one dangling) are replaced by the basis and nothing outside is
// written or made.
TEST(LpSolver, TheBasisFileIsNeverWrittenThroughALink)
{
    testsupport::TempFolder folder("lp-basis-link");
    const std::filesystem::path dir = folder.path();
    const std::filesystem::path outside = dir / "outside", dangling = dir / "nowhere";
    std::ofstream(outside) << "keep me";
    std::filesystem::create_symlink(outside, dir / "basis.001");
    std::filesystem::create_symlink(dangling, dir / "BASIS.DAT");
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    for (const char* name : {"basis.001", "BASIS.DAT"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(solver.WriteBasisFile((dir / name).string())) << solver.LastError();
        EXPECT_FALSE(std::filesystem::is_symlink(dir / name));
        LpSolver again;
        ASSERT_TRUE(again.Load(SmallLp(ObjSense::Maximize)));
        EXPECT_TRUE(again.ReadBasisFile((dir / name).string())) << again.LastError();
    }
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_FALSE(std::filesystem::exists(dangling));
}

TEST(LpSolver, CostAndRhsRanging)
{
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    std::vector<double> lo, up;
    ASSERT_TRUE(solver.CostRanging(lo, up)) << solver.LastError();
    EXPECT_NEAR(lo[0], 2, 1e-9); // x stays at its upper bound while its cost is at least 2
    EXPECT_GE(up[0], kInfinityThreshold);
    EXPECT_NEAR(lo[1], 0, 1e-6); // y stays basic for costs within [0, 3]
    EXPECT_NEAR(up[1], 3, 1e-6);
    ASSERT_TRUE(solver.RhsRanging(lo, up)) << solver.LastError();
    EXPECT_NEAR(lo[0], 3, 1e-6); // row 0's limit may move within [3, 6] with the same basis
    EXPECT_NEAR(up[0], 6, 1e-6);
    EXPECT_NEAR(lo[1], 6, 1e-6); // row 1 is slack: its limit may fall to the activity
    EXPECT_GE(up[1], kInfinityThreshold);
}

TEST(LpSolver, TableauOfOptimalBasis)
{
    // Basis {y, slack of row 1}: B = [[1, 0], [3, 1]], B^-1 = [[1, 0], [-3, 1]].
    for (ObjSense sense : {ObjSense::Maximize, ObjSense::Minimize})
    {
        LpSolver solver;
        ASSERT_TRUE(solver.Load(SmallLp(sense)));
        std::vector<int> header;
        EXPECT_FALSE(solver.BasisHeader(header)); // no optimal basis yet
        ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
        ASSERT_TRUE(solver.BasisHeader(header)) << solver.LastError();
        ASSERT_EQ(header.size(), 2u);
        const int py = header[0] == 1 ? 0 : 1;
        ASSERT_EQ(header[py], 1);
        ASSERT_EQ(header[1 - py], -2); // the slack of row 1
        std::vector<double> col;
        ASSERT_TRUE(solver.TableauColumn(0, col));
        EXPECT_NEAR(col[py], 1, 1e-12);
        EXPECT_NEAR(col[1 - py], -2, 1e-12);
        ASSERT_TRUE(solver.InverseColumn(0, col));
        EXPECT_NEAR(col[py], 1, 1e-12);
        EXPECT_NEAR(col[1 - py], -3, 1e-12);
        ASSERT_TRUE(solver.InverseColumn(1, col));
        EXPECT_NEAR(col[py], 0, 1e-12);
        EXPECT_NEAR(col[1 - py], 1, 1e-12);
        EXPECT_FALSE(solver.TableauColumn(5, col));
    }
}

TEST(LpSolver, BasisConditionNumber)
{
    // The same basis: ||B||_1 = max(1 + 3, 1) = 4, ||B^-1||_1 = max(1 + 3, 1) = 4.
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallLp(ObjSense::Maximize)));
    double kappa = 0;
    EXPECT_FALSE(solver.BasisConditionNumber(kappa)); // no optimal basis yet
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    ASSERT_TRUE(solver.BasisConditionNumber(kappa)) << solver.LastError();
    EXPECT_NEAR(kappa, 16, 1e-9);
}

// max 5a + 4b + 3c  s.t. 2a + 3b + c <= 5, 4a + b + 2c <= 11, 3a + 4b + 2c <= 8, integers.
LpProblem SmallMip()
{
    LpProblem p;
    AddRow(p, -kInfinity, 5);
    AddRow(p, -kInfinity, 11);
    AddRow(p, -kInfinity, 8);
    AddCol(p, 5, 0, kInfinity, {{0, 2}, {1, 4}, {2, 3}}, kInteger);
    AddCol(p, 4, 0, kInfinity, {{0, 3}, {1, 1}, {2, 4}}, kInteger);
    AddCol(p, 3, 0, kInfinity, {{0, 1}, {1, 2}, {2, 2}}, kInteger);
    p.sense = ObjSense::Maximize;
    return p;
}

TEST(LpSolver, MipKnapsack)
{
    LpSolver solver;
    ASSERT_TRUE(solver.Load(SmallMip()));
    ASSERT_EQ(solver.SolveMip(), LpStatus::Optimal);
    EXPECT_TRUE(solver.HasSolution());
    EXPECT_NEAR(solver.ObjValue(), 13, 1e-9);
    EXPECT_NEAR(solver.ColValues()[0], 2, 1e-9);
    EXPECT_NEAR(solver.ColValues()[2], 1, 1e-9);
    EXPECT_NEAR(solver.RowActivities()[0], 5, 1e-9);
    // Binary columns stay within 0 and 1.
    ASSERT_TRUE(solver.SetColType(0, kBinary));
    ASSERT_TRUE(solver.SetColBounds(0, 0, 1));
    ASSERT_TRUE(solver.SetPriority(0, 1));
    ASSERT_EQ(solver.SolveMip(), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 12, 1e-9); // a = 0, c = 4 beats a = 1, c = 2
    EXPECT_NEAR(solver.ColValues()[0], 0, 1e-9);
}

TEST(LpSolver, MipInfeasible)
{
    LpProblem p = SmallMip();
    AddRow(p, 0.5, 0.6); // a + b + c within [0.5, 0.6]: no integer point
    for (int j = 0; j < 3; ++j)
    {
        p.rowIndex.insert(p.rowIndex.begin() + p.colStart[j + 1] + j, 3);
        p.value.insert(p.value.begin() + p.colStart[j + 1] + j, 1.0);
    }
    for (int j = 1; j <= 3; ++j)
        p.colStart[j] += j;
    LpSolver solver;
    ASSERT_TRUE(solver.Load(p)) << solver.LastError();
    EXPECT_EQ(solver.SolveMip(), LpStatus::Infeasible);
    EXPECT_FALSE(solver.HasSolution());
}

TEST(LpSolver, SpecialOrderedSetAndSemiContinuous)
{
    // SOS1 over x1..x3 (each <= 5), max x1 + 2x2 + 3x3: only x3 may be nonzero.
    LpProblem p;
    AddRow(p, -kInfinity, 15);
    for (int j = 0; j < 3; ++j)
        AddCol(p, j + 1.0, 0, 5, {{0, 1}});
    p.sense = ObjSense::Maximize;
    p.sos.push_back(LpSos{1, 0, {0, 1, 2}, {1, 2, 3}});
    LpSolver solver;
    ASSERT_TRUE(solver.Load(p));
    ASSERT_EQ(solver.SolveLp(), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 30, 1e-9);
    ASSERT_EQ(solver.SolveMip(), LpStatus::Optimal);
    EXPECT_NEAR(solver.ObjValue(), 15, 1e-9);

    // min x + 3y, x + y >= 1, x semi-continuous in {0} or [2, 10]: x = 2 beats y = 1.
    LpProblem sc;
    AddRow(sc, 1, kInfinity);
    AddCol(sc, 1, 2, 10, {{0, 1}}, kSemiContinuous);
    AddCol(sc, 3, 0, kInfinity, {{0, 1}});
    LpSolver s2;
    ASSERT_TRUE(s2.Load(sc));
    ASSERT_EQ(s2.SolveLp(), LpStatus::Optimal);
    EXPECT_NEAR(s2.ObjValue(), 1, 1e-9) << "relaxed to [0, 10]";
    ASSERT_EQ(s2.SolveMip(), LpStatus::Optimal);
    EXPECT_NEAR(s2.ObjValue(), 2, 1e-9);
    EXPECT_NEAR(s2.ColValues()[0], 2, 1e-9);
    // With a cost of 5 the column is better off at 0.
    ASSERT_TRUE(s2.SetObjCoef(0, 5));
    ASSERT_EQ(s2.SolveMip(), LpStatus::Optimal);
    EXPECT_NEAR(s2.ObjValue(), 3, 1e-9);
    EXPECT_NEAR(s2.ColValues()[0], 0, 1e-9);
    // Without a finite upper bound the column cannot be modelled.
    ASSERT_TRUE(s2.SetColBounds(0, 2, kInfinity));
    EXPECT_EQ(s2.SolveMip(), LpStatus::Error);
    EXPECT_NE(s2.LastError().find("C0 needs a finite upper bound"), std::string::npos);
}

// A transportation problem large enough to take many simplex iterations.
LpProblem Transport(int n, bool integer)
{
    LpProblem p;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cost(1, 99), amount(10, 60);
    for (int i = 0; i < n; ++i)
        AddRow(p, -kInfinity, amount(rng) + 40); // supplies
    for (int k = 0; k < n; ++k)
        AddRow(p, amount(rng), kInfinity); // demands
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            AddCol(p, cost(rng), 0, kInfinity, {{i, 1}, {n + k, 1}}, integer ? kInteger : kContinuous);
    return p;
}

// Ten integer columns (the first of TYPE, within 0 and FIRSTUPPER, the others
// within 0 and 10) over six rows of random weights: a fractional relaxation,
// and a root that the heuristics do not close.
LpProblem RandomMip(char type, double firstUpper)
{
    LpProblem p;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> w(3, 40);
    for (int i = 0; i < 6; ++i)
        AddRow(p, -kInfinity, 60 + 7 * i);
    for (int j = 0; j < 10; ++j)
    {
        std::vector<std::pair<int, double>> e;
        for (int i = 0; i < 6; ++i)
            e.push_back({i, static_cast<double>(w(rng))});
        AddCol(p, w(rng), 0, j == 0 ? firstUpper : 10, e, j == 0 ? type : static_cast<char>(kInteger));
    }
    p.sense = ObjSense::Maximize;
    return p;
}

// The search of a problem whose relaxation was just solved starts its root
// from the relaxation's optimal basis (less the free rows, which leave the
// search); it finds the optimum a search from the slack basis finds, and a
// problem changed after its relaxation is searched as changed.
TEST(LpSolver, TheIntegerSearchFromTheRelaxationJustSolvedFindsTheSameOptimum)
{
    // With a free row: the sum of the columns, limited by nothing.
    LpProblem p;
    {
        const LpProblem base = RandomMip(kInteger, 10);
        p = base;
        p.rowIndex.clear();
        p.value.clear();
        AddRow(p, -kInfinity, kInfinity);
        for (int j = 0; j < p.numCols; ++j)
        {
            for (int k = base.colStart[j]; k < base.colStart[j + 1]; ++k)
            {
                p.rowIndex.push_back(base.rowIndex[k]);
                p.value.push_back(base.value[k]);
            }
            p.rowIndex.push_back(6);
            p.value.push_back(1);
            p.colStart[j + 1] = static_cast<int>(p.rowIndex.size());
        }
    }
    LpSolver unchanged;
    ASSERT_TRUE(unchanged.Load(p)) << unchanged.LastError();
    ASSERT_EQ(unchanged.SolveMip(), LpStatus::Optimal);
    int used = 0; // a column the optimum takes, fixed at 0 in the second case
    while (used < p.numCols && unchanged.ColValues()[used] < 0.5)
        ++used;
    ASSERT_LT(used, p.numCols);
    for (const bool fix : {false, true})
    {
        SCOPED_TRACE(fix ? "a column fixed at 0 after the relaxation" : "the problem as relaxed");
        LpProblem changed = p;
        if (fix)
            changed.colUpper[used] = 0;
        LpSolver fresh;
        ASSERT_TRUE(fresh.Load(changed));
        ASSERT_EQ(fresh.SolveMip(), LpStatus::Optimal);
        for (const LpMethod method : {LpMethod::Primal, LpMethod::Dual})
        {
            LpSolver relaxed;
            ASSERT_TRUE(relaxed.Load(p));
            ASSERT_EQ(relaxed.SolveLp(method), LpStatus::Optimal);
            EXPECT_GT(relaxed.ObjValue(), unchanged.ObjValue() + 0.5) << "the relaxation is fractional";
            if (fix)
            {
                ASSERT_TRUE(relaxed.SetColBounds(used, 0, 0));
            }
            ASSERT_EQ(relaxed.SolveMip(), LpStatus::Optimal);
            EXPECT_NEAR(relaxed.ObjValue(), fresh.ObjValue(), 1e-9);
            const std::vector<double>& x = relaxed.ColValues();
            double sum = 0;
            for (double v : x)
            {
                EXPECT_EQ(v, std::round(v));
                sum += v;
            }
            if (fix)
            {
                EXPECT_EQ(x[used], 0.0);
            }
            ASSERT_EQ(relaxed.RowActivities().size(), 7u);
            for (int i = 0; i < 6; ++i)
                EXPECT_LE(relaxed.RowActivities()[i], p.rowUpper[i] + 1e-7) << "row " << i;
            EXPECT_NEAR(relaxed.RowActivities()[6], sum, 1e-9);
        }
    }
}

// Knapsack covers, cliques and flow covers are made of binary columns: the
// search of a problem without one does not run their generators (the
// library's log names each generator it ran at the root), a problem with one
// runs them all.
TEST(LpSolver, TheIntegerSearchRunsTheBinaryCutGeneratorsOnlyWithABinaryColumn)
{
    struct Case
    {
        const char* name;
        char type; // of the first column
        double upper;
        bool binaryCuts;
    };
    for (const Case& c :
         {Case{"general integers", kInteger, 10, false}, Case{"an integer column within 0 and 1", kInteger, 1, true},
          Case{"a binary column", kBinary, 1, true}})
    {
        SCOPED_TRACE(c.name);
        LpSolver solver;
        ASSERT_TRUE(solver.Load(RandomMip(c.type, c.upper)));
        LpOptions o = solver.Options();
        o.logLevel = 1;
        o.flowCovers = true;
        solver.SetOptions(o);
        testing::internal::CaptureStdout();
        const LpStatus status = solver.SolveMip();
        std::fflush(stdout);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, LpStatus::Optimal);
        EXPECT_NE(log.find("(Gomory)"), std::string::npos) << log;
        for (const char* generator : {"(Knapsack)", "(Clique)", "(FlowCover)"})
            EXPECT_EQ(log.find(generator) != std::string::npos, c.binaryCuts) << generator << "\n" << log;
    }
}

// An optimality certificate of a minimizing LP's solution: the rows and
// bounds hold, the reduced costs are the costs less the duals' combination of
// each column, and the duals and reduced costs have the signs of the limits
// and bounds that hold them (none inside).
void ExpectCertifiedOptimum(const LpProblem& p, const LpSolver& solver)
{
    const double tol = 1e-7;
    const std::vector<double>& x = solver.ColValues();
    const std::vector<double>& act = solver.RowActivities();
    const std::vector<double>& y = solver.RowDuals();
    const std::vector<double>& rc = solver.ReducedCosts();
    double obj = p.objConstant;
    std::vector<double> rows(p.numRows, 0.0);
    for (int j = 0; j < p.numCols; ++j)
    {
        double d = p.obj[j];
        for (int k = p.colStart[j]; k < p.colStart[j + 1]; ++k)
        {
            d -= p.value[k] * y[p.rowIndex[k]];
            rows[p.rowIndex[k]] += p.value[k] * x[j];
        }
        EXPECT_NEAR(rc[j], d, tol) << "column " << j;
        EXPECT_GE(x[j], p.colLower[j] - tol) << "column " << j;
        EXPECT_LE(x[j], p.colUpper[j] + tol) << "column " << j;
        if (x[j] > p.colLower[j] + tol)
        {
            EXPECT_LE(rc[j], tol) << "column " << j;
        }
        if (x[j] < p.colUpper[j] - tol)
        {
            EXPECT_GE(rc[j], -tol) << "column " << j;
        }
        obj += p.obj[j] * x[j];
    }
    for (int i = 0; i < p.numRows; ++i)
    {
        EXPECT_NEAR(act[i], rows[i], tol) << "row " << i;
        EXPECT_GE(act[i], p.rowLower[i] - tol) << "row " << i;
        EXPECT_LE(act[i], p.rowUpper[i] + tol) << "row " << i;
        if (act[i] > p.rowLower[i] + tol)
        {
            EXPECT_LE(y[i], tol) << "row " << i;
        }
        if (act[i] < p.rowUpper[i] - tol)
        {
            EXPECT_GE(y[i], -tol) << "row " << i;
        }
    }
    EXPECT_NEAR(solver.ObjValue(), obj, 1e-6);
}

// Rows that depend on each other, a column that is a costed slack of one row,
// a free column: the presolve removes or substitutes them all, and the
// solution it hands back must still be certified optimal.
LpProblem PresolveFodder()
{
    LpProblem p;
    AddRow(p, 10, 10);        // R0: x0 + x1 + x2 = 10
    AddRow(p, 4, 4);          // R1: x2 + x3 - x4 = 4
    AddRow(p, 14, 14);        // R2 = R0 + R1 + x4
    AddRow(p, -kInfinity, 2); // R3: x0 - x1 + x5 <= 2
    AddRow(p, 3, kInfinity);  // R4: x1 + x3 >= 3
    AddCol(p, 2, 0, kInfinity, {{0, 1}, {2, 1}, {3, 1}});
    AddCol(p, 3, 0, 8, {{0, 1}, {2, 1}, {3, -1}, {4, 1}});
    AddCol(p, 1, 0, 6, {{0, 1}, {1, 1}, {2, 2}});
    AddCol(p, 4, 0, kInfinity, {{1, 1}, {2, 1}, {4, 1}});
    AddCol(p, 5, 0, 3, {{1, -1}});
    AddCol(p, -1, -kInfinity, kInfinity, {{3, 1}, {4, 0.5}});
    AddCol(p, 0.5, 1, 5, {{3, 1}}); // a singleton column at its lower bound
    return p;
}

TEST(LpSolver, ColdSolvesCertifiedOptimalWithAndWithoutPresolve)
{
    // The presolve's fodder, and a problem wide enough for the primal start's
    // sprint phase.
    for (const LpProblem& p : {PresolveFodder(), Transport(40, false)})
    {
        double first = 0;
        bool haveFirst = false;
        for (bool presolve : {true, false})
        {
            for (LpMethod method : {LpMethod::Primal, LpMethod::Dual, LpMethod::Barrier})
            {
                SCOPED_TRACE(testing::Message()
                             << p.numRows << " rows, presolve " << presolve << ", method " << static_cast<int>(method));
                LpSolver solver;
                ASSERT_TRUE(solver.Load(p)) << solver.LastError();
                LpOptions o;
                o.presolve = presolve;
                solver.SetOptions(o);
                ASSERT_EQ(solver.SolveLp(method), LpStatus::Optimal);
                ExpectCertifiedOptimum(p, solver);
                if (!haveFirst)
                {
                    first = solver.ObjValue();
                    haveFirst = true;
                }
                EXPECT_NEAR(solver.ObjValue(), first, 1e-6 * (1 + std::fabs(first)));
            }
        }
    }
}

// A solve's own work is served by an arena of the solve (the program's
// allocation functions; a sanitized build keeps the C++ library's) and goes
// back to the system once the solve returns, all of it with the solver,
// while the solver keeps its solution and solves again from its basis.
TEST(LpSolver, ASolvesWorkGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "this build keeps the C++ library's allocation functions";
#endif
    const LpProblem p = Transport(60, false);
    const std::size_t mapped = MemoryArenas::MappedBytes();
    const std::size_t arenas = MemoryArenas::LiveArenas();
    {
        LpSolver solver;
        ASSERT_TRUE(solver.Load(p));
        for (const bool warm : {false, true})
        {
            SCOPED_TRACE(warm ? "from the basis" : "cold, with the presolve");
            if (warm)
            {
                // The cheapest column made dear: the basis changes.
                ASSERT_TRUE(solver.SetObjCoef(0, 1e4));
            }
            std::size_t mappedInside = 0;
            solver.SetEventHandler(
                [&](LpEvent)
                {
                    mappedInside = std::max(mappedInside, MemoryArenas::MappedBytes());
                    return LpAction::Continue;
                });
            const std::size_t mappedBefore = MemoryArenas::MappedBytes();
            ASSERT_EQ(solver.SolveLp(LpMethod::Dual), LpStatus::Optimal);
            if (!warm)
            {
                EXPECT_GT(mappedInside, mappedBefore);
            }
            // What the solver keeps of the solve holds a block at most.
            EXPECT_LE(MemoryArenas::HeldBytes(), mapped + (std::size_t{1} << 20));
            ExpectCertifiedOptimum(solver.Problem(), solver);
        }
    }
    EXPECT_EQ(MemoryArenas::MappedBytes(), mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), arenas);
}

#if defined(__GLIBC__)
namespace
{
long long ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long long size = 0;
    long long pages = 0;
    if (!f)
        return -1;
    const int read = std::fscanf(f, "%lld %lld", &size, &pages);
    std::fclose(f);
    return read == 2 ? pages * sysconf(_SC_PAGESIZE) : -1;
}

// Touched blocks of 64 KB (under the mapping threshold, so in the heap).
std::vector<void*> TouchedBlocks(std::size_t bytes)
{
    std::vector<void*> blocks;
    for (std::size_t done = 0; done < bytes; done += 64 << 10)
    {
        blocks.push_back(std::malloc(64 << 10));
        std::memset(blocks.back(), 1, 64 << 10);
    }
    return blocks;
}
} // namespace

// A cold solve's presolve copies the problem into fresh pages: a large
// process first hands back what its heaps hold freed, so that the copies do
// not come on top of it; the integer search's first solve as well.
TEST(LpSolver, AColdSolveOfALargeProcessHandsFreedMemoryBackFirst)
{
    for (const bool integer : {false, true})
    {
        SCOPED_TRACE(integer ? "the integer search" : "a cold LP solve");
        LpSolver solver;
        ASSERT_TRUE(solver.Load(Transport(20, integer)));
        // 64 MB held, and 48 MB freed below a held top of the heap: only a
        // walk of the heap's free blocks hands those back.
        std::vector<void*> held = TouchedBlocks(std::size_t{64} << 20);
        std::vector<void*> freed = TouchedBlocks(std::size_t{48} << 20);
        held.push_back(std::malloc(64 << 10));
        std::memset(held.back(), 1, 64 << 10);
        for (void* block : freed)
            std::free(block);
        const long long before = ResidentBytes();
        ASSERT_EQ(integer ? solver.SolveMip() : solver.SolveLp(LpMethod::Dual), LpStatus::Optimal);
        EXPECT_LT(ResidentBytes(), before - (32LL << 20)) << "the freed memory stayed beside the solve";
        if (!integer)
            ExpectCertifiedOptimum(solver.Problem(), solver);
        for (void* block : held)
            std::free(block);
    }
}
#endif

TEST(LpSolver, EventHandlerStopsLongSolves)
{
    for (LpMethod method : {LpMethod::Primal, LpMethod::Dual, LpMethod::Barrier})
    {
        LpSolver solver;
        ASSERT_TRUE(solver.Load(Transport(60, false)));
        LpOptions o;
        o.presolve = false;
        solver.SetOptions(o);
        int calls = 0;
        solver.SetEventHandler(
            [&](LpEvent e)
            {
                EXPECT_EQ(e, LpEvent::Iteration);
                return ++calls >= 10 ? LpAction::Stop : LpAction::Continue;
            });
        EXPECT_EQ(solver.SolveLp(method), LpStatus::Stopped);
        EXPECT_EQ(calls, 10);
        if (method != LpMethod::Barrier)
        {
            EXPECT_LE(solver.Iterations(), 12);
        }
        // Without the stop the same problem solves.
        solver.SetEventHandler({});
        EXPECT_EQ(solver.SolveLp(method), LpStatus::Optimal);
    }
}

volatile std::sig_atomic_t g_interrupts = 0;

extern "C" void CountInterrupt(int)
{
    g_interrupts = g_interrupts + 1;
}

// A user's interrupt during a solve reaches the program's own handler, which
// stays in place, flags unchanged, for the whole solve and after it (the
// solver library would put in a handler of its own that swallows it), and
// the program's stop then ends the solve through the event handler.
TEST(LpSolver, AnInterruptDuringASolveReachesTheProgramsHandler)
{
    struct sigaction mine
    {
    };
    mine.sa_handler = CountInterrupt;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = 0;
    struct sigaction before
    {
    };
    ASSERT_EQ(::sigaction(SIGINT, &mine, &before), 0);
    struct Case
    {
        const char* name;
        bool presolve;
        bool mip;
        LpMethod method;
    };
    for (const Case& c :
         {Case{"primal", true, false, LpMethod::Primal}, Case{"primal", false, false, LpMethod::Primal},
          Case{"dual", true, false, LpMethod::Dual}, Case{"branch and bound", true, true, LpMethod::Primal}})
    {
        SCOPED_TRACE(std::string(c.name) + (c.presolve ? " with presolve" : ""));
        LpSolver solver;
        ASSERT_TRUE(solver.Load(Transport(60, c.mip)));
        LpOptions o;
        o.presolve = c.presolve;
        solver.SetOptions(o);
        g_interrupts = 0;
        bool ours = true;
        solver.SetEventHandler(
            [&](LpEvent)
            {
                struct sigaction now
                {
                };
                ::sigaction(SIGINT, nullptr, &now);
                ours = ours && now.sa_handler == CountInterrupt;
                if (g_interrupts == 0)
                    std::raise(SIGINT);
                return g_interrupts > 0 ? LpAction::Stop : LpAction::Continue;
            });
        const LpStatus status = c.mip ? solver.SolveMip() : solver.SolveLp(c.method);
        EXPECT_TRUE(ours);
        EXPECT_EQ(g_interrupts, 1);
        EXPECT_EQ(status, LpStatus::Stopped);
        struct sigaction after
        {
        };
        ::sigaction(SIGINT, nullptr, &after);
        EXPECT_EQ(after.sa_handler, CountInterrupt);
        EXPECT_EQ(after.sa_flags & (SA_RESTART | SA_RESETHAND), 0);
    }
    ::sigaction(SIGINT, &before, nullptr);
}

TEST(LpSolver, EventHandlerStopsMipAtFirstIntegerSolution)
{
    // Knapsack-like rows that make the search take a while.
    LpProblem p;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> w(10, 99);
    for (int i = 0; i < 6; ++i)
        AddRow(p, -kInfinity, 500 + 37 * i);
    for (int j = 0; j < 60; ++j)
    {
        std::vector<std::pair<int, double>> e;
        for (int i = 0; i < 6; ++i)
            e.push_back({i, static_cast<double>(w(rng))});
        AddCol(p, w(rng), 0, 1, e, kBinary);
    }
    p.sense = ObjSense::Maximize;
    LpSolver solver;
    ASSERT_TRUE(solver.Load(p));
    int solutions = 0;
    solver.SetEventHandler(
        [&](LpEvent e)
        {
            if (e != LpEvent::IntegerSolution)
                return LpAction::Continue;
            ++solutions;
            return LpAction::Stop;
        });
    EXPECT_EQ(solver.SolveMip(), LpStatus::Stopped);
    EXPECT_EQ(solutions, 1);
    EXPECT_TRUE(solver.HasSolution());
    for (double v : solver.ColValues())
        EXPECT_NEAR(v, std::round(v), 1e-6);
}

} // namespace

// Three depots (0 to 2 trucks each, 40 units a truck at a cost of its own)
// serve four customers through continuous shipments: min freight + trucks.
LpProblem TrucksMip(double truckCost)
{
    LpProblem p;
    const double demand[4] = {30, 25, 35, 20};
    const double freight[3][4] = {{4, 6, 9, 5}, {7, 3, 4, 8}, {6, 5, 3, 4}};
    for (double d : demand)
        AddRow(p, d, kInfinity);
    for (int i = 0; i < 3; ++i)
        AddRow(p, -kInfinity, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            AddCol(p, freight[i][j], 0, kInfinity, {{j, 1}, {4 + i, 1}});
    for (int i = 0; i < 3; ++i)
        AddCol(p, truckCost + 10 * (i - 1), 0, 2, {{4 + i, -40}}, kInteger);
    return p;
}

// A caller that solves the fixed LP of the search's integer columns itself
// has the search take each integer solution as found: the same optimum, and
// no LP solved for the solution beyond those of the search. With trucks that
// pay (a negative cost) the root's LP is already whole, at every truck: the
// search solves that LP alone, where the check solved the fixed LP again
// from the slack basis.
TEST(LpSolver, MipSolutionsTakenAsFoundWhenTheCallerSolvesTheFixedLp)
{
    struct Case
    {
        double truckCost, objective;
        std::vector<double> trucks;
    };
    for (const Case& c : {Case{100, 695, {1, 1, 1}}, Case{-20, 260, {2, 2, 2}}})
    {
        int rootIterations = 0;
        {
            LpSolver relaxation;
            ASSERT_TRUE(relaxation.Load(TrucksMip(c.truckCost)));
            relaxation.SetEventHandler(
                [&](LpEvent e)
                {
                    rootIterations += e == LpEvent::Iteration;
                    return LpAction::Continue;
                });
            ASSERT_EQ(relaxation.SolveLp(LpMethod::Dual), LpStatus::Optimal);
        }
        std::map<bool, int> iterations;
        for (bool check : {true, false})
        {
            SCOPED_TRACE(std::string(check ? "checked" : "as found") + ", truck cost " + std::to_string(c.truckCost));
            LpSolver solver;
            ASSERT_TRUE(solver.Load(TrucksMip(c.truckCost)));
            LpOptions o = solver.Options();
            o.checkSolutions = check;
            solver.SetOptions(o);
            solver.SetEventHandler(
                [&](LpEvent e)
                {
                    iterations[check] += e == LpEvent::Iteration;
                    return LpAction::Continue;
                });
            ASSERT_EQ(solver.SolveMip(), LpStatus::Optimal);
            EXPECT_NEAR(solver.ObjValue(), c.objective, 1e-6);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(solver.ColValues()[12 + i], c.trucks[i], 1e-6) << "depot " << i;
        }
        if (c.truckCost < 0)
        {
            EXPECT_EQ(iterations[false], rootIterations);
            EXPECT_GT(iterations[true], rootIterations);
        }
    }
}
