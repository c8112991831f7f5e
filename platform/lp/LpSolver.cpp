#include "platform/lp/LpSolver.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Environment.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/MemoryArena.h"
#include "platform/os/MemoryTuning.h"

#include <memory>
#include <optional>
#include <coin/CbcBranchActual.hpp>
#include <coin/CbcBranchLotsize.hpp>
#include <coin/CbcCompareDepth.hpp>
#include <coin/CbcCompareObjective.hpp>
#include <coin/CbcEventHandler.hpp>
#include <coin/CbcHeuristic.hpp>
#include <coin/CbcHeuristicFPump.hpp>
#include <coin/CbcModel.hpp>
#include <coin/CbcSOS.hpp>
#include <coin/CbcSimpleInteger.hpp>
#include <coin/CglClique.hpp>
#include <coin/CglFlowCover.hpp>
#include <coin/CglGomory.hpp>
#include <coin/CglKnapsackCover.hpp>
#include <coin/CglMixedIntegerRounding2.hpp>
#include <coin/CglProbing.hpp>
#include <coin/ClpConfig.h>
#include <coin/ClpEventHandler.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/ClpSolve.hpp>
#include <coin/CoinFinite.hpp>
#include <coin/CoinTypes.hpp>
#include <coin/OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <unordered_set>

static_assert(std::is_same_v<CoinBigIndex, int>, "column starts are passed as int");

namespace lp
{
namespace
{

// Settings of the clp program's LP solves: perturbation on from the start; the
// presolve's actions (the bit that also removes linearly dependent rows); the
// primal start that tries idiot and sprint.
constexpr int kPerturbation = 50;
// The solver library's file routines ask for the working folder and, when it
// was removed, ask again with ever larger buffers until memory runs out: the
// basis files are not handed to them then.
constexpr const char* kNoWorkingFolder =
    "the working folder no longer exists (the program works from the model folder it runs)";
constexpr int kPresolveActions = 32768;
constexpr int kPrimalStartIdiotOrSprint = 7;
// The branch-and-cut model's special option that takes an integer solution
// as found, without solving the LP with its integer columns fixed.
constexpr int kNoSolutionCheck = 4;

// Clp's initial solve puts a SIGINT handler of its own in place for the
// length of the solve unless told not to; an interrupt then only ends the
// solve (the solve's presolved copy stops, the clean-up on the original goes
// on to the end) and never reaches the program's own handler, which is what
// stops the run. With this option the program's handler stays in place and
// its stop reaches the solve through the iteration callback.
constexpr int kSolveOptionInterrupt = 2;
constexpr int kNoSolverInterruptHandler = 1;

double ToCoin(double v)
{
    if (v >= kInfinityThreshold)
        return COIN_DBL_MAX;
    if (v <= -kInfinityThreshold)
        return -COIN_DBL_MAX;
    return v;
}

// The LP library's reason for a solve it ended on errors, from its
// secondary status.
std::string ClpErrorReason(int secondary)
{
    switch (secondary)
    {
    case 1: return "it could not prove the problem infeasible";
    case 2:
    case 3:
    case 4: return "the scaled problem was solved, but the problem as written is not met by that solution";
    case 5: return "it gave up with columns it could not bring into the basis";
    case 6: return "the problem is empty";
    case 7: return "the solution found was lost when the presolve was undone";
    case 8: return "the matrix holds an entry it cannot use";
    default: return "numerical difficulties";
    }
}

// Where a basis file holds a line longer than the solver library's card
// reader takes; empty when none does (or the file cannot be opened, which
// the reader then says).
std::string LongBasisLine(const std::string& path)
{
    constexpr std::size_t kLongestCard = 150;
    std::ifstream in(path, std::ios::binary);
    std::size_t line = 1, length = 0;
    // The file is read in blocks and searched for its line ends: a basis is
    // read at every solve of a recursion pass.
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
    {
        const char* at = block;
        const char* const end = block + in.gcount();
        while (at < end)
        {
            const char* const newline =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            length += static_cast<std::size_t>((newline != nullptr ? newline : end) - at);
            if (length > kLongestCard)
                return "the file is damaged (line " + std::to_string(line) + " is longer than " +
                       std::to_string(kLongestCard) + " characters)";
            if (newline == nullptr)
                break;
            ++line;
            length = 0;
            at = newline + 1;
        }
    }
    return std::string();
}

// The basis file as the solver library's own writer lays it out (the MPS
// basis records, no values): each basic column paired in order with the next
// nonbasic row, XU where that row is at its upper limit and XL otherwise, a
// basic column beyond the nonbasic rows BS, a column at its upper bound UL;
// the model's names, or C and R with the index in seven digits when it holds
// none. The library's writer prints every field separately, a tenth of a
// small run's solve step.
std::string BasisFileText(const ClpSimplex& model)
{
    const int columns = model.numberColumns(), rows = model.numberRows();
    const bool named = model.lengthNames() != 0;
    std::string text;
    text.reserve(64 + static_cast<std::size_t>(rows + columns) * 24);
    const std::string& problem = model.problemName();
    text += "NAME          ";
    text += problem.empty() ? "BLANK" : problem.c_str();
    text += problem.empty() ? "      \n" : "       \n";
    const auto index = [&](char letter, int i)
    {
        char field[16];
        const int n = std::snprintf(field, sizeof field, "%c%7.7d", letter, i);
        text.append(field, static_cast<std::size_t>(n));
    };
    const auto padded = [&](const std::string& name)
    {
        const char* const c = name.c_str();
        const std::size_t length = std::strlen(c);
        text.append(c, length);
        if (length < 8)
            text.append(8 - length, ' ');
    };
    int row = 0;
    for (int j = 0; j < columns; ++j)
    {
        const ClpSimplex::Status status = model.getColumnStatus(j);
        if (status == ClpSimplex::basic)
        {
            while (row < rows && model.getRowStatus(row) == ClpSimplex::basic)
                ++row;
            if (row < rows)
            {
                text += model.getRowStatus(row) == ClpSimplex::atUpperBound ? " XU " : " XL ";
                if (named)
                {
                    padded(model.columnName(j));
                    text += "       ";
                    text += model.rowName(row).c_str();
                }
                else
                {
                    index('C', j);
                    text += "     ";
                    index('R', row);
                }
                ++row;
            }
            else if (named)
            {
                text += " BS ";
                padded(model.columnName(j));
                text += "       ";
            }
            else
            {
                text += " BS ";
                index('C', j);
            }
            text += '\n';
        }
        else if (status == ClpSimplex::atUpperBound)
        {
            text += " UL ";
            if (named)
                text += model.columnName(j).c_str();
            else
                index('C', j);
            text += '\n';
        }
    }
    text += "ENDATA\n";
    return text;
}

// The last basis file this process wrote into memory, with the statuses and
// the names it was made of: read back into a model of those names, it sets
// what the library's reader would set, without the parse (the reader's name
// tables and card reading were most of a warm solve's own work).
struct WrittenBasis
{
    std::string text;
    std::vector<std::string> rowNames, colNames;
    bool namesPlain = false;           // the names pass PlainNames
    std::vector<unsigned char> status; // the columns', then the rows'
};
std::mutex writtenBasisLock;
WrittenBasis writtenBasis; // guarded by writtenBasisLock

// Names the library's reader finds as the writer wrote them: each one a
// single field of printable characters, far within a card, and none twice.
bool PlainNames(const std::vector<std::string>& names)
{
    constexpr std::size_t kLongestName = 64;
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const std::string& name : names)
    {
        if (name.empty() || name.size() > kLongestName)
            return false;
        for (const char c : name)
            if (c <= ' ' || c > '~')
                return false;
        if (!seen.insert(name).second)
            return false;
    }
    return true;
}

// Keeps what a basis file just written into memory was made of; a file the
// fast read could not answer as the reader would leaves nothing kept.
void KeepWrittenBasis(const ClpSimplex& model, const std::string& text)
{
    const std::lock_guard<std::mutex> lock(writtenBasisLock);
    WrittenBasis& w = writtenBasis;
    w.text.clear();
    // The names' check and copy cost more than the write itself on a large
    // model, whose bases are read by the library as before.
    constexpr int kLargestKept = 20000;
    if (model.lengthNames() == 0 || model.statusArray() == nullptr ||
        model.numberRows() + model.numberColumns() > kLargestKept)
        return;
    // The names of the model written last time are mostly those again.
    if (!w.namesPlain || *model.rowNames() != w.rowNames || *model.columnNames() != w.colNames)
    {
        w.rowNames = *model.rowNames();
        w.colNames = *model.columnNames();
        w.namesPlain = PlainNames(w.rowNames) && PlainNames(w.colNames);
    }
    if (!w.namesPlain)
        return;
    const unsigned char* const status = model.statusArray();
    w.status.assign(status, status + model.numberColumns() + model.numberRows());
    w.text = text;
}

// Reads the held basis file at PATH into MODEL when it is the file this
// process last wrote and the model's names are those it was written with:
// the records the file holds are replayed from the statuses it was made of
// as the library's reader takes them (its XU and XL records, each setting
// its column's and its row's whole status; it passes over the UL and BS
// records of this layout, and the statuses the file does not set stay as
// they are), then the values at a bound are set as the library's basis
// read sets them. False, with nothing changed, otherwise.
bool ReadWrittenBasis(const std::string& path, ClpSimplex& model)
{
    if (model.lengthNames() == 0 || model.statusArray() == nullptr || model.primalRowSolution() == nullptr ||
        model.primalColumnSolution() == nullptr)
        return false;
    const std::shared_ptr<const std::string> bytes = heldfiles::Read(path);
    if (!bytes)
        return false;
    const std::lock_guard<std::mutex> lock(writtenBasisLock);
    const WrittenBasis& w = writtenBasis;
    const int columns = model.numberColumns(), rows = model.numberRows();
    if (w.text.empty() || *bytes != w.text || static_cast<int>(w.colNames.size()) != columns ||
        static_cast<int>(w.rowNames.size()) != rows || *model.columnNames() != w.colNames ||
        *model.rowNames() != w.rowNames)
        return false;
    constexpr unsigned char kBasic = ClpSimplex::basic, kAtUpper = ClpSimplex::atUpperBound,
                            kAtLower = ClpSimplex::atLowerBound;
    const unsigned char* const was = w.status.data();
    unsigned char* const status = model.statusArray();
    int row = 0;
    for (int j = 0; j < columns; ++j)
    {
        if ((was[j] & 7) != kBasic)
            continue;
        while (row < rows && (was[columns + row] & 7) == kBasic)
            ++row;
        if (row == rows)
            break;
        status[j] = kBasic;
        status[columns + row] = (was[columns + row] & 7) == kAtUpper ? kAtUpper : kAtLower;
        ++row;
    }
    double* const rowValue = model.primalRowSolution();
    const double* const rowLower = model.rowLower();
    const double* const rowUpper = model.rowUpper();
    for (int i = 0; i < rows; ++i)
    {
        const unsigned char st = status[columns + i] & 7;
        if (st == kAtLower)
            rowValue[i] = rowLower[i];
        else if (st == kAtUpper)
            rowValue[i] = rowUpper[i];
    }
    double* const colValue = model.primalColumnSolution();
    const double* const colLower = model.columnLower();
    const double* const colUpper = model.columnUpper();
    for (int j = 0; j < columns; ++j)
    {
        const unsigned char st = status[j] & 7;
        if (st == kAtLower)
            colValue[j] = colLower[j];
        else if (st == kAtUpper)
            colValue[j] = colUpper[j];
    }
    return true;
}

std::string Shown(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Writes a file of the solver library's own through WRITE, which is handed
// the run's held copy or the temporary file of a whole-file write, never the
// path as it stands; false with FAILURE naming WHAT and the path.
bool WriteSolverFile(const std::string& path, const std::function<bool(const std::string&)>& write, const char* what,
                     std::string& failure)
{
    std::string error;
    bool written = false;
    if (!heldfiles::WriteThroughWriter(path, write, written, error))
        written = WriteFileThroughWriter(path, write, error);
    if (!written)
        failure = std::string("cannot write ") + what + " " + path + (error.empty() ? std::string() : ": " + error);
    return written;
}
} // namespace

// Where the problem is the likely cause of a solve that ended on errors: a
// coefficient the solver takes for infinite, coefficients that span more
// orders of magnitude than double-precision pivots hold, or a finite bound
// out of scale. Empty when none is found.
std::string MatrixScaleCause(const LpProblem& p)
{
    constexpr double kTakenForInfinite = kInfinityThreshold;
    constexpr double kWidestSpan = 1e15;
    const auto rowName = [&](int i)
    { return i >= 0 && i < static_cast<int>(p.rowNames.size()) ? p.rowNames[i] : std::to_string(i + 1); };
    const auto colName = [&](int j)
    { return j >= 0 && j < static_cast<int>(p.colNames.size()) ? p.colNames[j] : std::to_string(j + 1); };
    double most = 0, least = 0;
    int mostRow = -1, mostCol = -1, leastRow = -1, leastCol = -1;
    for (int j = 0; j < p.numCols && j + 1 < static_cast<int>(p.colStart.size()); ++j)
        for (int k = p.colStart[j]; k < p.colStart[j + 1] && k < static_cast<int>(p.value.size()); ++k)
        {
            const double a = std::fabs(p.value[k]);
            if (a == 0 || !std::isfinite(a))
                continue;
            if (mostCol < 0 || a > most)
                most = a, mostRow = p.rowIndex[k], mostCol = j;
            if (leastCol < 0 || a < least)
                least = a, leastRow = p.rowIndex[k], leastCol = j;
        }
    const auto at = [&](int i, int j) { return " (row " + rowName(i) + ", column " + colName(j) + ")"; };
    if (mostCol >= 0 && most >= kTakenForInfinite)
        return "the matrix coefficient " + Shown(most) + at(mostRow, mostCol) +
               " is out of scale: the solver takes a number of 1e20 or more for infinite";
    for (int j = 0; j < p.numCols && j < static_cast<int>(p.obj.size()); ++j)
        if (std::fabs(p.obj[j]) >= kTakenForInfinite && std::isfinite(p.obj[j]))
            return "the objective coefficient " + Shown(p.obj[j]) + " of column " + colName(j) +
                   " is out of scale: the solver takes a number of 1e20 or more for infinite";
    if (mostCol >= 0 && most / least > kWidestSpan)
        return "the matrix coefficients are out of scale with one another: from " + Shown(least) +
               at(leastRow, leastCol) + " to " + Shown(most) + at(mostRow, mostCol) +
               ", more than 15 orders of magnitude";
    const auto bound = [&](const std::vector<double>& limits, int n, bool rows) -> std::string
    {
        for (int i = 0; i < n && i < static_cast<int>(limits.size()); ++i)
        {
            const double b = std::fabs(limits[i]);
            if (b >= kWidestSpan && b < kTakenForInfinite)
                return std::string(rows ? "the limit " : "the bound ") + Shown(limits[i]) +
                       (rows ? " of row " + rowName(i) : " of column " + colName(i)) + " is out of scale";
        }
        return std::string();
    };
    for (const std::string& found : {bound(p.colLower, p.numCols, false), bound(p.colUpper, p.numCols, false),
                                     bound(p.rowLower, p.numRows, true), bound(p.rowUpper, p.numRows, true)})
        if (!found.empty())
            return found;
    return std::string();
}

struct LpSolver::Impl
{
    LpProblem prob;
    LpOptions opt;
    EventHandler handler;
    std::unique_ptr<ClpSimplex> clp; // the continuous model, kept for warm starts
    bool structureChanged = true;    // clp must be rebuilt from prob
    bool basisPending = false;
    std::vector<BasisStatus> pendingCols, pendingRows;
    bool haveBasis = false; // clp holds a basis from a solve or SetBasis
    // The last solve was an LP of the problem as it stands that ended optimal:
    // clp holds the relaxation's optimal basis, where a branch and bound of
    // the same problem starts its root.
    bool relaxationOptimal = false;

    LpStatus status = LpStatus::NotSolved;
    bool hasSolution = false;
    double objValue = 0;
    int iterations = 0;
    int nodes = 0;
    int unbRow = -1, unbCol = -1;
    bool stopRequested = false;
    std::vector<double> x, act, dual, rc;
    std::string error;
    std::unique_ptr<ClpSimplex> tableau; // unscaled copy with its factorization kept
    std::vector<int> basics;

    class ClpEvents : public ClpEventHandler
    {
    public:
        explicit ClpEvents(Impl* owner) : m_owner(owner) {}
        int event(Event which) override
        {
            if (which != endOfIteration || !m_owner->handler)
                return -1;
            if (m_owner->stopRequested)
                return 0;
            if (m_owner->handler(LpEvent::Iteration) == LpAction::Stop)
            {
                m_owner->stopRequested = true;
                return 0;
            }
            return -1;
        }
        ClpEventHandler* clone() const override { return new ClpEvents(*this); }

    private:
        Impl* m_owner;
    };

    class CbcEvents : public CbcEventHandler
    {
    public:
        CbcEvents(Impl* owner, const CbcModel* search) : m_owner(owner), m_search(search) {}
        CbcAction event(CbcEvent which) override
        {
            // Every solution the search kept was checked when it was found,
            // by solving its LP with the integer columns fixed, or is left to
            // a caller that solves that LP itself (checkSolutions off); at the
            // end the library solves the best one's LP again from the slack
            // basis, the same LP from the same start. The search's own model
            // (not a heuristic's sub-search) leaves that second solve out.
            if (which == endSearch && model_ != nullptr && model_ == m_search)
                model_->setSpecialOptions(model_->specialOptions() | kNoSolutionCheck);
            if (!m_owner->handler)
                return noAction;
            if (m_owner->stopRequested)
                return stop; // the handler has answered already
            LpEvent e;
            if (which == node)
                e = LpEvent::MipNode;
            else if (which == solution || which == heuristicSolution)
                e = LpEvent::IntegerSolution;
            else
                return noAction;
            if (m_owner->handler(e) == LpAction::Stop)
            {
                m_owner->stopRequested = true;
                return stop;
            }
            return noAction;
        }
        CbcEventHandler* clone() const override { return new CbcEvents(*this); }

    private:
        Impl* m_owner;
        const CbcModel* m_search;
    };

    void ClearResults()
    {
        status = LpStatus::NotSolved;
        hasSolution = false;
        objValue = 0;
        iterations = 0;
        nodes = 0;
        unbRow = unbCol = -1;
        stopRequested = false;
        relaxationOptimal = false;
        tableau.reset();
        basics.clear();
        x.clear();
        act.clear();
        dual.clear();
        rc.clear();
    }

    // Column bounds as the continuous model sees them.
    void RelaxedColBounds(int j, double& lo, double& up) const
    {
        lo = prob.colLower[j];
        up = prob.colUpper[j];
        if (prob.colType.empty())
            return;
        if (prob.colType[j] == kSemiContinuous)
            lo = std::min(lo, 0.0);
        if (prob.colType[j] == kBinary)
        { // a binary column lies within 0 and 1
            lo = std::max(lo, 0.0);
            up = std::min(up, 1.0);
        }
    }

    // A model made new builds the library's message tables, some 70,000
    // instructions at every load; a copy of a model never loaded or solved
    // copies them, and is that model in every other respect.
    static const ClpSimplex& UntouchedModel()
    {
        thread_local const ClpSimplex untouched;
        return untouched;
    }

    std::unique_ptr<ClpSimplex> BuildClp() const
    {
        const int n = prob.numCols, m = prob.numRows;
        std::vector<double> cl(n), cu(n), rl(m), ru(m), obj(n);
        for (int j = 0; j < n; ++j)
        {
            double lo, up;
            RelaxedColBounds(j, lo, up);
            cl[j] = ToCoin(lo);
            cu[j] = ToCoin(up);
            obj[j] = prob.obj[j];
        }
        for (int i = 0; i < m; ++i)
        {
            rl[i] = ToCoin(prob.rowLower[i]);
            ru[i] = ToCoin(prob.rowUpper[i]);
        }
        auto model = std::make_unique<ClpSimplex>(UntouchedModel());
        model->setLogLevel(opt.logLevel);
        model->loadProblem(n, m, prob.colStart.data(), prob.rowIndex.data(), prob.value.data(), cl.data(), cu.data(),
                           obj.data(), rl.data(), ru.data());
        model->setOptimizationDirection(prob.sense == ObjSense::Maximize ? -1.0 : 1.0);
        if (!prob.rowNames.empty() && !prob.colNames.empty())
            model->copyNames(prob.rowNames, prob.colNames);
        return model;
    }

    void EnsureClp()
    {
        if (clp && !structureChanged)
            return;
        std::vector<BasisStatus> keepCols, keepRows;
        const bool keep = clp && haveBasis && clp->numberColumns() == prob.numCols && clp->numberRows() == prob.numRows;
        if (keep)
            ReadBasis(*clp, keepCols, keepRows);
        clp = BuildClp();
        structureChanged = false;
        haveBasis = false;
        if (keep)
        {
            WriteBasis(*clp, keepCols, keepRows);
            haveBasis = true;
        }
    }

    static void ReadBasis(ClpSimplex& model, std::vector<BasisStatus>& cols, std::vector<BasisStatus>& rows)
    {
        cols.resize(model.numberColumns());
        rows.resize(model.numberRows());
        for (int j = 0; j < model.numberColumns(); ++j)
            cols[j] = static_cast<BasisStatus>(model.getColumnStatus(j));
        for (int i = 0; i < model.numberRows(); ++i)
            rows[i] = static_cast<BasisStatus>(model.getRowStatus(i));
    }

    static void WriteBasis(ClpSimplex& model, const std::vector<BasisStatus>& cols,
                           const std::vector<BasisStatus>& rows)
    {
        model.createStatus();
        for (int j = 0; j < model.numberColumns(); ++j)
            model.setColumnStatus(j, static_cast<ClpSimplex::Status>(static_cast<int>(cols[j])));
        for (int i = 0; i < model.numberRows(); ++i)
            model.setRowStatus(i, static_cast<ClpSimplex::Status>(static_cast<int>(rows[i])));
    }

    void ApplyLpOptions(ClpSimplex& model)
    {
        model.setLogLevel(opt.logLevel);
        if (opt.iterationLimit >= 0)
            model.setMaximumIterations(opt.iterationLimit);
        else
            model.setMaximumIterations(INT_MAX);
        model.setMaximumSeconds(opt.timeLimitSeconds > 0 ? opt.timeLimitSeconds : -1.0);
        if (opt.primalTolerance > 0)
            model.setPrimalTolerance(opt.primalTolerance);
        if (opt.dualTolerance > 0)
            model.setDualTolerance(opt.dualTolerance);
        if (opt.scaling >= 0)
            model.scaling(opt.scaling);
    }

    double ObjectiveOf(const std::vector<double>& values) const
    {
        double v = prob.objConstant;
        for (int j = 0; j < prob.numCols; ++j)
            v += prob.obj[j] * values[j];
        return v;
    }

    void ActivitiesOf(const std::vector<double>& values, std::vector<double>& out) const
    {
        out.assign(prob.numRows, 0.0);
        for (int j = 0; j < prob.numCols; ++j)
        {
            const double xj = values[j];
            if (xj == 0)
                continue;
            for (int k = prob.colStart[j]; k < prob.colStart[j + 1]; ++k)
                out[prob.rowIndex[k]] += prob.value[k] * xj;
        }
    }

    void TakeLpResults(ClpSimplex& model)
    {
        const int n = prob.numCols, m = prob.numRows;
        const double* px = model.primalColumnSolution();
        const double* pa = model.primalRowSolution();
        const double* py = model.dualRowSolution();
        const double* pd = model.dualColumnSolution();
        x.assign(px, px + n);
        act.assign(pa, pa + m);
        dual.assign(py, py + m);
        rc.assign(pd, pd + n);
        iterations = model.numberIterations();
        objValue = ObjectiveOf(x);
    }

    LpStatus MapClpStatus(ClpSimplex& model)
    {
        switch (model.status())
        {
        case 0: return LpStatus::Optimal;
        case 1: return LpStatus::Infeasible;
        case 2: return LpStatus::Unbounded;
        case 3:
            if (opt.iterationLimit >= 0 && model.numberIterations() >= opt.iterationLimit)
                return LpStatus::IterationLimit;
            return model.hitMaximumIterations() ? LpStatus::IterationLimit : LpStatus::TimeLimit;
        case 5: return LpStatus::Stopped;
        default: return stopRequested ? LpStatus::Stopped : LpStatus::Error;
        }
    }

    void FindUnboundedColumn(ClpSimplex& model)
    {
        // The ray is the caller's copy.
        const std::unique_ptr<double[]> ray(model.unboundedRay());
        if (!ray)
        {
            const int seq = model.sequenceIn();
            if (seq >= 0 && seq < prob.numCols)
                unbCol = seq;
            else if (seq >= prob.numCols)
                unbRow = seq - prob.numCols;
            return;
        }
        double best = 0;
        for (int j = 0; j < prob.numCols; ++j)
            if (std::fabs(ray[j]) > best)
            {
                best = std::fabs(ray[j]);
                unbCol = j;
            }
    }
};

LpSolver::LpSolver() : m(std::make_unique<Impl>()) {}
LpSolver::~LpSolver() = default;

bool LpSolver::Load(const LpProblem& problem)
{
    std::string why;
    if (!problem.Validate(why))
    {
        m->error = "problem refused: " + why;
        return false;
    }
    m->prob = problem;
    if (m->prob.colType.empty())
        m->prob.colType.assign(problem.numCols, kContinuous);
    m->clp.reset();
    m->structureChanged = true;
    m->haveBasis = false;
    m->basisPending = false;
    m->ClearResults();
    m->error.clear();
    return true;
}

const LpProblem& LpSolver::Problem() const
{
    return m->prob;
}
int LpSolver::NumRows() const
{
    return m->prob.numRows;
}
int LpSolver::NumCols() const
{
    return m->prob.numCols;
}

void LpSolver::SetObjSense(ObjSense sense)
{
    if (sense != m->prob.sense)
        m->relaxationOptimal = false;
    m->prob.sense = sense;
    if (m->clp)
        m->clp->setOptimizationDirection(sense == ObjSense::Maximize ? -1.0 : 1.0);
}

bool LpSolver::SetColBounds(int col, double lower, double upper)
{
    if (col < 0 || col >= m->prob.numCols)
        return false;
    m->prob.colLower[col] = lower;
    m->prob.colUpper[col] = upper;
    m->relaxationOptimal = false;
    if (m->clp && !m->structureChanged)
    {
        double lo, up;
        m->RelaxedColBounds(col, lo, up);
        m->clp->setColumnBounds(col, ToCoin(lo), ToCoin(up));
    }
    return true;
}

bool LpSolver::SetRowBounds(int row, double lower, double upper)
{
    if (row < 0 || row >= m->prob.numRows)
        return false;
    m->prob.rowLower[row] = lower;
    m->prob.rowUpper[row] = upper;
    m->relaxationOptimal = false;
    if (m->clp && !m->structureChanged)
        m->clp->setRowBounds(row, ToCoin(lower), ToCoin(upper));
    return true;
}

bool LpSolver::SetObjCoef(int col, double value)
{
    if (col < 0 || col >= m->prob.numCols)
        return false;
    m->prob.obj[col] = value;
    m->relaxationOptimal = false;
    if (m->clp && !m->structureChanged)
        m->clp->setObjectiveCoefficient(col, value);
    return true;
}

bool LpSolver::SetCoef(int row, int col, double value)
{
    LpProblem& p = m->prob;
    if (row < 0 || row >= p.numRows || col < 0 || col >= p.numCols)
        return false;
    for (int k = p.colStart[col]; k < p.colStart[col + 1]; ++k)
        if (p.rowIndex[k] == row)
        {
            // An unchanged value leaves the solver's matrix alone: it may
            // have dropped a zero entry, and putting one back copies the
            // whole matrix.
            if (p.value[k] == value)
                return true;
            p.value[k] = value;
            m->relaxationOptimal = false;
            if (m->clp && !m->structureChanged)
                m->clp->modifyCoefficient(row, col, value, true);
            return true;
        }
    const int at = p.colStart[col + 1];
    p.rowIndex.insert(p.rowIndex.begin() + at, row);
    p.value.insert(p.value.begin() + at, value);
    for (int j = col + 1; j <= p.numCols; ++j)
        ++p.colStart[j];
    m->structureChanged = true;
    m->relaxationOptimal = false;
    return true;
}

bool LpSolver::SetColType(int col, char type)
{
    if (col < 0 || col >= m->prob.numCols)
        return false;
    if (type != kContinuous && type != kInteger && type != kBinary && type != kSemiContinuous)
        return false;
    m->prob.colType[col] = type;
    SetColBounds(col, m->prob.colLower[col], m->prob.colUpper[col]); // the relaxed bounds follow the type
    return true;
}

bool LpSolver::SetPriority(int col, int priority)
{
    if (col < 0 || col >= m->prob.numCols)
        return false;
    if (m->prob.priority.empty())
        m->prob.priority.assign(m->prob.numCols, 1000);
    m->prob.priority[col] = priority;
    return true;
}

void LpSolver::SetObjConstant(double value)
{
    m->prob.objConstant = value;
}

void LpSolver::SetOptions(const LpOptions& options)
{
    m->opt = options;
}
const LpOptions& LpSolver::Options() const
{
    return m->opt;
}
void LpSolver::SetEventHandler(EventHandler handler)
{
    m->handler = std::move(handler);
}

LpStatus LpSolver::SolveLp(LpMethod method)
{
    Impl& s = *m;
    s.ClearResults();
    s.EnsureClp();
    ClpSimplex& model = *s.clp;
    s.ApplyLpOptions(model);
    // The clp program's perturbation: on from the start. The library's default
    // perturbs only once a solve stalls, which costs the larger Netlib problems
    // up to a third more iterations. The model keeps the default otherwise, so
    // that the copies ranging and the tableau re-solve from the optimal basis
    // are not perturbed off it.
    const int defaultPerturbation = model.perturbation();
    model.setPerturbation(kPerturbation);
    Impl::ClpEvents events(&s);
    model.passInEventHandler(&events);
    if (s.basisPending)
    {
        Impl::WriteBasis(model, s.pendingCols, s.pendingRows);
        s.basisPending = false;
        s.haveBasis = true;
    }
    const bool warm = s.haveBasis && method != LpMethod::Barrier;
    // A cold solve's presolve copies the problem several times over (for a
    // matrix of 180,000 elements, 25 MB for a few hundredths of a second),
    // in fresh pages of its arena, while the freed pages the program's heaps
    // keep stay resident beside them: in a run whose cases overlap (one
    // written, another's reports read) those free pages are tens of
    // megabytes. A large process hands them back first; a small one keeps
    // them (see ReleaseFreedMemory).
    if (!warm)
        ReleaseFreedMemory();
    // The solve's own work (the presolve's copies of the problem, the
    // factorization, the work arrays) lives in an arena of its own, handed
    // back whole once the solver is dropped: among the run's longer-lived
    // allocations its pages stayed pinned in this thread's heap.
    std::optional<CMemoryArenaWindow> arena(std::in_place);
    if (warm)
    {
        // Warm start from the basis: no presolve, which would discard it.
        if (method == LpMethod::Dual)
            model.dual(0);
        else
            model.primal(0);
    }
    else
    {
        // A cold solve as the clp program makes it with the same method: its
        // presolve (which also removes linearly dependent rows; the library's
        // own default does not) and, for primal simplex, its start: no crash,
        // with the idiot and sprint phases when the library judges the problem
        // fit for them.
        ClpSolve so;
        if (method == LpMethod::Primal)
        {
            so.setSolveType(ClpSolve::usePrimalorSprint);
            so.setSpecialOption(1, kPrimalStartIdiotOrSprint);
        }
        else
        {
            so.setSolveType(method == LpMethod::Dual ? ClpSolve::useDual : ClpSolve::useBarrier);
        }
        so.setPresolveType(s.opt.presolve ? ClpSolve::presolveOn : ClpSolve::presolveOff);
        so.setPresolveActions(kPresolveActions);
        so.setSpecialOption(kSolveOptionInterrupt, kNoSolverInterruptHandler);
        model.initialSolve(so);
    }
    arena.reset();
    model.setPerturbation(defaultPerturbation);
    s.status = s.MapClpStatus(model);
    if (s.status == LpStatus::Error)
    {
        // Said with the solver's own status, and the matrix's part in it
        // where the matrix shows one.
        const std::string cause = MatrixScaleCause(s.prob);
        s.error = "the LP solver stopped without a solution (its status " + std::to_string(model.status()) +
                  ", secondary status " + std::to_string(model.secondaryStatus()) + ": " +
                  ClpErrorReason(model.secondaryStatus()) + ")" + (cause.empty() ? std::string() : "; " + cause);
    }
    s.TakeLpResults(model);
    s.haveBasis = model.statusArray() != nullptr;
    s.hasSolution = s.status == LpStatus::Optimal;
    s.relaxationOptimal = s.hasSolution && s.haveBasis && !s.structureChanged;
    if (s.status == LpStatus::Unbounded)
        s.FindUnboundedColumn(model);
    return s.status;
}

LpStatus LpSolver::SolveMip()
{
    Impl& s = *m;
    const LpProblem& p = s.prob;
    bool anyInteger = !p.sos.empty();
    for (char t : p.colType)
        if (t != kContinuous)
            anyInteger = true;
    if (!anyInteger)
        return SolveLp(LpMethod::Dual);
    for (int j = 0; j < p.numCols; ++j)
        if (p.colType[j] == kSemiContinuous && IsInfinite(p.colUpper[j]))
        {
            s.ClearResults();
            s.status = LpStatus::Error;
            s.error = "semi-continuous column " + (p.colNames.empty() ? std::to_string(j) : p.colNames[j]) +
                      " needs a finite upper bound";
            return s.status;
        }
    // The relaxation of this very problem, just solved to optimality, is where
    // the search's root starts: without its basis the search solved the same
    // LP again from the slack basis, presolve and all.
    std::vector<BasisStatus> rootCols, rootRows;
    if (s.relaxationOptimal && s.clp && s.clp->statusArray() != nullptr && s.clp->numberColumns() == p.numCols &&
        s.clp->numberRows() == p.numRows)
        Impl::ReadBasis(*s.clp, rootCols, rootRows);
    s.ClearResults();
    std::unique_ptr<ClpSimplex> base = s.BuildClp();
    if (!rootCols.empty())
        Impl::WriteBasis(*base, rootCols, rootRows);
    // Free rows (both limits infinite) constrain nothing, but the branch-and-cut
    // search mishandles them in its cut generators and can lose the optimum, so
    // they leave the search model. Row activities are recomputed from the columns.
    std::vector<int> freeRows;
    for (int i = 0; i < p.numRows; ++i)
        if (IsInfinite(p.rowLower[i]) && IsInfinite(p.rowUpper[i]))
            freeRows.push_back(i);
    if (!freeRows.empty())
        base->deleteRows(static_cast<int>(freeRows.size()), freeRows.data());
    s.ApplyLpOptions(*base);
    OsiClpSolverInterface osi(base.get(), false);
    if (!rootCols.empty())
    {
        // The basis as the search model holds it, the free rows gone.
        const std::unique_ptr<CoinWarmStartBasis> root(osi.getBasis(base->statusArray()));
        osi.setWarmStart(root.get());
    }
    // Knapsack covers, cliques and flow covers are all made of binary columns
    // (an integer column within 0 and 1 is one): a problem without one gets
    // none of them, and their generators' passes over its rows at the root
    // cost as much as the rest of a small problem's search. (A general
    // integer column that the root's probing narrows to 0 and 1 gets no such
    // cut then: another path of the search, never another optimum.)
    bool anyBinary = false;
    for (int j = 0; j < p.numCols; ++j)
        if (p.colType[j] == kInteger || p.colType[j] == kBinary)
        {
            osi.setInteger(j);
            double lo, up;
            s.RelaxedColBounds(j, lo, up);
            if (p.colType[j] == kBinary || (std::ceil(lo - 1e-9) >= 0 && std::floor(up + 1e-9) <= 1))
                anyBinary = true;
        }
    osi.messageHandler()->setLogLevel(0);
    if (s.opt.logLevel == 0)
        osi.setHintParam(OsiDoReducePrint, true, OsiHintTry);

    CbcModel model(osi);
    model.setLogLevel(s.opt.logLevel);
    model.messageHandler()->setLogLevel(s.opt.logLevel);
    if (s.opt.nodeLimit >= 0)
        model.setMaximumNodes(s.opt.nodeLimit);
    if (s.opt.solutionLimit >= 0)
        model.setMaximumSolutions(s.opt.solutionLimit);
    if (s.opt.relativeGap >= 0)
        model.setAllowableFractionGap(s.opt.relativeGap);
    if (s.opt.absoluteGap >= 0)
        model.setAllowableGap(s.opt.absoluteGap);
    if (s.opt.integerTolerance > 0)
        model.setIntegerTolerance(s.opt.integerTolerance);
    if (s.opt.timeLimitSeconds > 0)
        model.setMaximumSeconds(s.opt.timeLimitSeconds);
    if (!IsInfinite(s.opt.cutoff))
        model.setCutoff(s.opt.cutoff * (p.sense == ObjSense::Maximize ? -1.0 : 1.0));
    model.setNumberThreads(0);
    if (!s.opt.checkSolutions)
        model.setSpecialOptions(model.specialOptions() | kNoSolutionCheck);
    // The model keeps a copy of the rule it is given.
    if (s.opt.nodeSelection == NodeSelection::BestBound)
    {
        CbcCompareObjective bound;
        model.setNodeComparison(bound);
    }
    else if (s.opt.nodeSelection == NodeSelection::DepthFirst)
    {
        CbcCompareDepth depth;
        model.setNodeComparison(depth);
    }

    // Integer objects first, then their priorities, then sets and lot sizes.
    model.findIntegers(true);
    if (!p.priority.empty())
    {
        for (int k = 0; k < model.numberObjects(); ++k)
        {
            auto* obj = dynamic_cast<CbcSimpleInteger*>(model.modifiableObject(k));
            if (obj)
                obj->setPriority(p.priority[obj->columnNumber()]);
        }
    }
    // The model keeps copies of the objects it is given.
    std::vector<std::unique_ptr<CbcObject>> extra;
    for (size_t k = 0; k < p.sos.size(); ++k)
    {
        const LpSos& set = p.sos[k];
        std::vector<double> w = set.weights;
        if (w.empty())
            for (size_t i = 0; i < set.members.size(); ++i)
                w.push_back(static_cast<double>(i + 1));
        auto obj = std::make_unique<CbcSOS>(&model, static_cast<int>(set.members.size()), set.members.data(), w.data(),
                                            static_cast<int>(k), set.type);
        obj->setPriority(set.priority);
        extra.push_back(std::move(obj));
    }
    for (int j = 0; j < p.numCols; ++j)
    {
        if (p.colType[j] != kSemiContinuous || p.colLower[j] <= 0)
            continue;
        const double points[4] = {0.0, 0.0, p.colLower[j], p.colUpper[j]};
        auto obj = std::make_unique<CbcLotsize>(&model, j, 2, points, true);
        if (!p.priority.empty())
            obj->setPriority(p.priority[j]);
        extra.push_back(std::move(obj));
    }
    if (!extra.empty())
    {
        std::vector<CbcObject*> objects;
        for (const std::unique_ptr<CbcObject>& obj : extra)
            objects.push_back(obj.get());
        model.addObjects(static_cast<int>(objects.size()), objects.data());
    }

    if (s.opt.cuts)
    {
        CglProbing probing;
        probing.setUsingObjective(1);
        probing.setMaxPass(3);
        probing.setMaxProbe(100);
        probing.setMaxLook(50);
        probing.setRowCuts(3);
        CglGomory gomory;
        gomory.setLimit(300);
        CglKnapsackCover knapsack;
        CglClique clique;
        clique.setStarCliqueReport(false);
        clique.setRowCliqueReport(false);
        CglMixedIntegerRounding2 mir;
        CglFlowCover flow;
        if (s.opt.probing)
            model.addCutGenerator(&probing, -1, "Probing");
        model.addCutGenerator(&gomory, -1, "Gomory");
        if (anyBinary)
        {
            model.addCutGenerator(&knapsack, -1, "Knapsack");
            model.addCutGenerator(&clique, -1, "Clique");
        }
        model.addCutGenerator(&mir, -1, "MixedIntegerRounding2");
        if (s.opt.flowCovers && anyBinary)
            model.addCutGenerator(&flow, -1, "FlowCover");
    }
    if (s.opt.heuristics)
    {
        CbcRounding rounding(model);
        model.addHeuristic(&rounding);
        CbcHeuristicFPump pump(model);
        model.addHeuristic(&pump);
    }

    Impl::CbcEvents cbcEvents(&s, &model);
    model.passInEventHandler(&cbcEvents);
    Impl::ClpEvents clpEvents(&s);
    if (auto* inner = dynamic_cast<OsiClpSolverInterface*>(model.solver()))
    {
        inner->getModelPtr()->passInEventHandler(&clpEvents);
        ClpSolve options;
        options.setSpecialOption(kSolveOptionInterrupt, kNoSolverInterruptHandler);
        inner->setSolveOptions(options);
    }

    // The search's first solve presolves the problem too: a large process
    // hands back what its heaps hold freed first, as a cold LP solve does.
    ReleaseFreedMemory();
    // From the relaxation's optimal basis the root is solved by the dual
    // simplex, which finds nothing to do; the library's own choice with a
    // basis, the primal simplex, starts with a values pass. The rest of the
    // search keeps the library's choices.
    OsiSolverInterface* const root = model.solver();
    bool dualHint = false;
    OsiHintStrength dualStrength = OsiHintIgnore;
    if (!rootCols.empty())
    {
        root->getHintParam(OsiDoDualInInitial, dualHint, dualStrength);
        root->setHintParam(OsiDoDualInInitial, true, OsiHintDo);
    }
    model.initialSolve();
    if (!rootCols.empty())
        root->setHintParam(OsiDoDualInInitial, dualHint, dualStrength);
    if (model.isInitialSolveProvenPrimalInfeasible())
    {
        s.status = LpStatus::Infeasible;
    }
    else if (model.isInitialSolveProvenDualInfeasible())
    {
        s.status = LpStatus::Unbounded;
    }
    else if (s.stopRequested)
    {
        s.status = LpStatus::Stopped;
    }
    else
    {
        model.branchAndBound();
        const int sec = model.secondaryStatus();
        if (s.stopRequested || sec == 5)
            s.status = LpStatus::Stopped;
        else if (model.isProvenInfeasible() || sec == 1)
            s.status = model.bestSolution() ? LpStatus::Optimal : LpStatus::Infeasible;
        else if (sec == 7 || model.isContinuousUnbounded())
            s.status = LpStatus::Unbounded;
        else if (model.isProvenOptimal() || sec == 0 || sec == 2)
            s.status = LpStatus::Optimal;
        else if (sec == 3 || model.isNodeLimitReached())
            s.status = LpStatus::NodeLimit;
        else if (sec == 4 || model.isSecondsLimitReached())
            s.status = LpStatus::TimeLimit;
        else if (sec == 6 || model.isSolutionLimitReached())
            s.status = LpStatus::SolutionLimit;
        else if (sec == 8)
            s.status = LpStatus::IterationLimit;
        else
        {
            s.status = LpStatus::Error;
            const std::string cause = MatrixScaleCause(p);
            s.error = "the MIP solver stopped without a solution (its secondary status " + std::to_string(sec) + ")" +
                      (cause.empty() ? std::string() : "; " + cause);
        }
        if (s.status == LpStatus::Optimal && !model.bestSolution())
            s.status = LpStatus::Infeasible;
    }
    s.nodes = model.getNodeCount();
    s.iterations = model.getIterationCount();
    if (model.bestSolution())
    {
        s.hasSolution = true;
        const double* best = model.bestSolution();
        s.x.assign(best, best + p.numCols);
        s.ActivitiesOf(s.x, s.act);
        s.dual.assign(p.numRows, 0.0);
        s.rc.assign(p.numCols, 0.0);
        s.objValue = s.ObjectiveOf(s.x);
    }
    return s.status;
}

LpStatus LpSolver::Status() const
{
    return m->status;
}
bool LpSolver::HasSolution() const
{
    return m->hasSolution;
}
double LpSolver::ObjValue() const
{
    return m->objValue;
}
int LpSolver::Iterations() const
{
    return m->iterations;
}
int LpSolver::Nodes() const
{
    return m->nodes;
}
const std::vector<double>& LpSolver::ColValues() const
{
    return m->x;
}
const std::vector<double>& LpSolver::RowActivities() const
{
    return m->act;
}
const std::vector<double>& LpSolver::RowDuals() const
{
    return m->dual;
}
const std::vector<double>& LpSolver::ReducedCosts() const
{
    return m->rc;
}

void LpSolver::UnboundedDirection(int& row, int& col) const
{
    row = m->unbRow;
    col = m->unbCol;
}

bool LpSolver::GetBasis(std::vector<BasisStatus>& cols, std::vector<BasisStatus>& rows) const
{
    if (m->basisPending)
    {
        cols = m->pendingCols;
        rows = m->pendingRows;
        return true;
    }
    if (!m->clp || !m->haveBasis || m->structureChanged)
        return false;
    Impl::ReadBasis(*m->clp, cols, rows);
    return true;
}

bool LpSolver::SetBasis(const std::vector<BasisStatus>& cols, const std::vector<BasisStatus>& rows)
{
    if (static_cast<int>(cols.size()) != m->prob.numCols || static_cast<int>(rows.size()) != m->prob.numRows)
    {
        m->error = "basis does not match the problem";
        return false;
    }
    m->pendingCols = cols;
    m->pendingRows = rows;
    m->basisPending = true;
    m->relaxationOptimal = false;
    return true;
}

bool LpSolver::WriteBasisFile(const std::string& path) const
{
    if (!m->clp || !m->haveBasis)
    {
        m->error = "no basis to write";
        return false;
    }
    if (!WorkingFolderExists())
    {
        m->error = "cannot write the basis file " + path + ": " + kNoWorkingFolder;
        return false;
    }
    // The file's bytes are made here and written whole: into memory when the
    // run holds the basis (it never reaches the folder before the run's
    // end), else replacing the file, so that a link planted at its name is
    // replaced, never written through.
    std::string text = BasisFileText(*m->clp);
    std::string error;
    bool written = false;
    if (!heldfiles::IsHeld(path))
        written = WriteFileAtomically(path, text, error);
    else if (text.size() <= heldfiles::kHeldFileLimit)
    {
        KeepWrittenBasis(*m->clp, text);
        written = heldfiles::Write(path, std::move(text));
    }
    else
    {
        heldfiles::Remove(path);
        written = WriteOutputFileAtomically(path, text, error);
    }
    if (!written)
        m->error = "cannot write the basis file " + path + (error.empty() ? std::string() : ": " + error);
    return written;
}

bool LpSolver::SaveModelFile(const std::string& path)
{
    m->EnsureClp();
    ClpSimplex copy(*m->clp);
    const std::vector<char>& types = m->prob.colType;
    for (std::size_t j = 0; j < types.size(); ++j)
        if (types[j] == kInteger || types[j] == kBinary)
            copy.setInteger(static_cast<int>(j));
    const auto write = [&](const std::string& open)
    {
        // layout-allow: plain-writer the temporary file, named by its descriptor
        return copy.saveModel(open.c_str()) == 0;
    };
    return WriteSolverFile(path, write, "the problem's save file", m->error);
}

bool LpSolver::ReadBasisFile(const std::string& path)
{
    if (!WorkingFolderExists())
    {
        m->error = "cannot read the basis file " + path + ": " + kNoWorkingFolder;
        return false;
    }
    m->EnsureClp();
    if (m->basisPending)
    {
        Impl::WriteBasis(*m->clp, m->pendingCols, m->pendingRows);
        m->basisPending = false;
    }
    if (!m->clp->statusArray())
        m->clp->createStatus();
    m->relaxationOptimal = false;
    if (ReadWrittenBasis(path, *m->clp))
    {
        m->haveBasis = true;
        return true;
    }
    int rc = -1;
    bool read = false;
    std::string damage;
    // The library's card reader overruns its buffers on a line longer than
    // a card: such a file is damaged, and is not handed to it.
    const auto readBasis = [&](const std::string& open)
    {
        damage = LongBasisLine(open);
        return damage.empty() && (rc = m->clp->readBasis(open.c_str())) >= 0;
    };
    if (heldfiles::ReadThroughReader(path, readBasis, read))
        rc = read ? rc : -1;
    else if (!readBasis(path))
        rc = -1;
    if (rc < 0)
    {
        m->error = "cannot read the basis file " + path + (damage.empty() ? std::string() : ": " + damage);
        return false;
    }
    m->haveBasis = true;
    return true;
}

bool LpSolver::CostRanging(std::vector<double>& lower, std::vector<double>& upper)
{
    Impl& s = *m;
    if (s.status != LpStatus::Optimal || !s.clp)
    {
        s.error = "cost ranging needs an optimal LP";
        return false;
    }
    // Re-solve on a copy with the factorization kept so that ranging can use it.
    ClpSimplex copy(*s.clp);
    copy.setLogLevel(0);
    copy.primal(0, 1); // keep the factorization
    if (copy.status() != 0)
    {
        s.error = "cost ranging: the LP is not optimal";
        return false;
    }
    const int n = s.prob.numCols;
    std::vector<int> which(n);
    for (int j = 0; j < n; ++j)
        which[j] = j;
    std::vector<double> up(n), down(n);
    std::vector<int> seqUp(n), seqDown(n);
    copy.dualRanging(n, which.data(), up.data(), seqUp.data(), down.data(), seqDown.data());
    const double dir = s.prob.sense == ObjSense::Maximize ? -1.0 : 1.0;
    lower.resize(n);
    upper.resize(n);
    (void)dir; // the solver reports the changes in the problem's own sense
    for (int j = 0; j < n; ++j)
    {
        const double inc = up[j], dec = down[j];
        upper[j] = inc >= 1e29 ? kInfinity : s.prob.obj[j] + inc;
        lower[j] = dec >= 1e29 ? -kInfinity : s.prob.obj[j] - dec;
    }
    return true;
}

bool LpSolver::RhsRanging(std::vector<double>& lower, std::vector<double>& upper)
{
    Impl& s = *m;
    if (s.status != LpStatus::Optimal || !s.clp)
    {
        s.error = "right-hand-side ranging needs an optimal LP";
        return false;
    }
    ClpSimplex copy(*s.clp);
    copy.setLogLevel(0);
    copy.primal(0, 1);
    if (copy.status() != 0)
    {
        s.error = "right-hand-side ranging: the LP is not optimal";
        return false;
    }
    const int n = s.prob.numCols, rows = s.prob.numRows;
    std::vector<int> which(rows);
    for (int i = 0; i < rows; ++i)
        which[i] = n + i;
    std::vector<double> up(rows), down(rows);
    std::vector<int> seqUp(rows), seqDown(rows);
    copy.primalRanging(rows, which.data(), up.data(), seqUp.data(), down.data(), seqDown.data());
    lower.resize(rows);
    upper.resize(rows);
    // A nonbasic row: its binding limit may move down by `down` and up by `up`.
    // A basic row keeps its basis while its limit stays on the far side of the activity.
    for (int i = 0; i < rows; ++i)
    {
        const ClpSimplex::Status st = copy.getRowStatus(i);
        const double act = copy.primalRowSolution()[i];
        const double rl = s.prob.rowLower[i], ru = s.prob.rowUpper[i];
        if (st == ClpSimplex::basic || st == ClpSimplex::superBasic || st == ClpSimplex::isFree)
        {
            const bool upperSide = !IsInfinite(ru);
            lower[i] = upperSide ? act : -kInfinity;
            upper[i] = upperSide ? kInfinity : act;
            if (!IsInfinite(ru) && !IsInfinite(rl))
            {
                lower[i] = act;
                upper[i] = kInfinity;
            }
        }
        else
        {
            const double limit = st == ClpSimplex::atUpperBound ? ru : st == ClpSimplex::atLowerBound ? rl : act;
            lower[i] = down[i] >= 1e29 ? -kInfinity : limit - down[i];
            upper[i] = up[i] >= 1e29 ? kInfinity : limit + up[i];
        }
    }
    return true;
}

namespace
{

// Builds the factorized copy on first use after an optimal LP.
bool PrepareTableau(LpSolver::Impl& s)
{
    if (s.tableau)
        return true;
    if (s.status != LpStatus::Optimal || !s.clp || s.structureChanged)
    {
        s.error = "the tableau needs an optimal LP";
        return false;
    }
    auto copy = std::make_unique<ClpSimplex>(*s.clp);
    copy->setLogLevel(0);
    copy->scaling(0);   // the tableau functions work on the unscaled problem
    copy->primal(0, 1); // from the optimal basis; keep the factorization
    if (copy->status() != 0)
    {
        s.error = "the tableau: the basis is not optimal";
        return false;
    }
    s.basics.assign(copy->numberRows(), 0);
    copy->getBasics(s.basics.data());
    s.tableau = std::move(copy);
    return true;
}

} // namespace

bool LpSolver::BasisHeader(std::vector<int>& header)
{
    if (!PrepareTableau(*m))
        return false;
    const int n = m->prob.numCols;
    header.resize(m->basics.size());
    for (size_t k = 0; k < header.size(); ++k)
        header[k] = m->basics[k] < n ? m->basics[k] : -(m->basics[k] - n + 1);
    return true;
}

bool LpSolver::TableauColumn(int col, std::vector<double>& out)
{
    if (col < 0 || col >= m->prob.numCols)
    {
        m->error = "column out of range";
        return false;
    }
    if (!PrepareTableau(*m))
        return false;
    out.assign(m->prob.numRows, 0.0);
    m->tableau->getBInvACol(col, out.data());
    return true;
}

bool LpSolver::InverseColumn(int row, std::vector<double>& out)
{
    if (row < 0 || row >= m->prob.numRows)
    {
        m->error = "row out of range";
        return false;
    }
    if (!PrepareTableau(*m))
        return false;
    out.assign(m->prob.numRows, 0.0);
    m->tableau->getBInvCol(row, out.data());
    return true;
}

bool LpSolver::BasisConditionNumber(double& kappa)
{
    std::vector<int> header;
    if (!BasisHeader(header))
        return false;
    const LpProblem& p = m->prob;
    double normB = 0;
    for (int h : header)
    {
        double sum = 1.0; // a slack column +e_i
        if (h >= 0)
        {
            sum = 0;
            for (int k = p.colStart[h]; k < p.colStart[h + 1]; ++k)
                sum += std::fabs(p.value[k]);
        }
        normB = std::max(normB, sum);
    }
    double normInv = 0;
    std::vector<double> column;
    for (int i = 0; i < p.numRows; ++i)
    {
        if (!InverseColumn(i, column))
            return false;
        double sum = 0;
        for (double v : column)
            sum += std::fabs(v);
        normInv = std::max(normInv, sum);
    }
    kappa = normB * normInv;
    return true;
}

const std::string& LpSolver::LastError() const
{
    return m->error;
}

std::string LpSolver::Version()
{
#ifdef CLP_VERSION
    return std::string("COIN-OR CLP ") + CLP_VERSION;
#else
    return "COIN-OR CLP";
#endif
}

} // namespace lp
