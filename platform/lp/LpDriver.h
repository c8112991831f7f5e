// The part the two LP driver classes (CPlexLP, CXpressLP) share: the model
// directory and step state, the option values of the option file, the neutral
// solver behind them, the solution values, the saved-problem container and
// the small text helpers the solve sequences use. The solution file is written
// above this layer, from the solution values the drivers hold.
//
// Infinite limits in the driver's arrays are -1e20 and 1e20.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/lp/LpSolver.h"
#include "platform/lp/LpTypes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lp
{
class LpBinaryWriter;
class LpBinaryReader;
struct MpsModel;
} // namespace lp

// Option values read from the option file. Integers start unset (-1000000),
// doubles at 1e30, as the option readers expect.
struct CLpOptions
{
    static constexpr int kUnsetInt = -1000000;
    static constexpr double kUnsetDouble = 1e30;

    int ILAST, IMETHOD, ICMAX, INODEMAX, IFLOG, IREINV, IPERT, IPLIM, ICRASH, ISCALE, IPRICE, IKAPPA, INODESEL, IBRDIR,
        IVARSEL, IHEUR, ICOVER, ICLIQUE, INODEINF;
    double INODEINT, ISOLMAX; // integers held as doubles
    double EPSOPT, EPSMRK, EPSPER, EPSRHS, EPSINT, EPSGAP, ABSGAP, LOWCUT;
    int RHSRANGE, COSTRANGE, TRANCOL;
    CString RMASK, CMASK; // up to 80 characters
    double extraLimit;    // set by no key; starts at 1e20
    double extraValue;    // set by no key; starts at 1e30

    CLpOptions() { Reset(); }
    void Reset();
};

class CLpDriver
{
public:
    static constexpr double kInf = 1e20; // infinite limit in the driver's arrays
    static constexpr int kPathSize = 260;

    CLpDriver();
    virtual ~CLpDriver();
    CLpDriver(const CLpDriver&) = delete;
    CLpDriver& operator=(const CLpDriver&) = delete;

    // --- Model directory and files --------------------------------------------
    CString m_modelDirectory;
    CString m_advancedBasisName; // up to 256 characters
    CString m_optimalBasisName;
    CString m_versionText;
    // Step flags.
    BOOL m_bLoad = FALSE, m_bMipLoad = FALSE, m_bMipModel = FALSE, m_bMipSolve = FALSE, m_bWindup = FALSE;
    BOOL m_bRestored = FALSE;
    CLpOptions m_options;
    // First and second entry capacity from the matrix file's size (setReadLimits).
    size_t m_entryCapacity = 0;
    size_t m_entryCapacity2 = 0;
    size_t m_entryLimit = 0; // the run's matrix entry limit (0: none)

    // Path of `fileName` in `directory` into `buffer` of `size` bytes (the
    // result is cut to fit); returns the buffer.
    static char* bldPath(const char* directory, const char* fileName, char* buffer, int size);
    CString BuildPath(const char* fileName) const;
    // The same, true when the model directory holds the file (the run's
    // memory or the folder, its listing asked first: an absent file costs no
    // failed look at it).
    bool FindModelFile(const char* fileName, CString& path) const;
    // The file-system form (UTF-8) of a program path.
    static std::string FsPath(const CString& path);

    // MPSPROB.MPS of the model directory: FALSE when it is missing, shorter than
    // 68 bytes or its 68th byte is not 0xFF.
    // layout-allow: run-file platform/lp builds below formats/RunFiles.h
    BOOL legalMpsFile(const char* fileName = "MPSPROB.MPS");
    // Entry capacities from the matrix file's size: (size - 1) / 38 + 1 capped
    // by m_entryLimit, and a tenth of it. Only a first capacity: arrays grow.
    // layout-allow: run-file platform/lp builds below formats/RunFiles.h
    void setReadLimits(const char* fileName = "MPSPROB.MPS");
    // Option values back to their start values.
    void ResetOptions() { m_options.Reset(); }

    // --- Problem arrays both paths hold ----------------------------------------
    // Columns with their objective coefficients and bounds, the column-wise
    // matrix (which rows it holds is the path's), the special ordered sets and
    // the branching priorities.
    int m_nCols = 0;
    std::vector<CString> m_colNames;
    std::vector<double> m_obj, m_lb, m_ub;
    std::vector<int> m_matbeg, m_matcnt, m_matind;
    std::vector<double> m_matval;
    int m_nSos = 0;
    std::vector<char> m_sosType; // '1' or '2'
    std::vector<int> m_sosPriority, m_sosBeg, m_sosInd;
    std::vector<double> m_sosWt;
    std::vector<int> m_priority; // neutral priorities (lower first); empty: none
    double m_objConstant = 0;

    // --- Solver ----------------------------------------------------------------
    lp::LpSolver& Solver() { return *m_solver; }
    void SetSolverOptions(const lp::LpOptions& options) { m_solver->SetOptions(options); }
    // Called at every iteration, node and integer solution of a solve.
    void SetEventHandler(lp::LpSolver::EventHandler handler) { m_solver->SetEventHandler(std::move(handler)); }
    // Basis files (the MPS basis layout). FALSE with LastError on failure.
    BOOL WriteBasisFile(const CString& path);
    BOOL ReadBasisFile(const CString& path);
    // The loaded problem in the LP solver's own save format (CLP's).
    BOOL SaveModelFile(const CString& path);
    // Loads a basis file as the start of the next solve (mode 0: BASIS.DAT,
    // 1: the advanced basis; the mode only tells the caller's messages apart).
    BOOL readLoadBasis(const CString& path, int mode);
    // Writes the name of the optimization method to the log once per run.
    void PrintOptimzationMethod(const char* methodText);
    CString LastError() const { return CString(m_lastError); }
    double m_objValue = 0;
    int m_iterations = 0;
    // The status word of the step: path-specific codes. Before the first solve
    // it is kStatusNotSolved, which ends the run if the step is aborted or
    // stopped that early.
    static constexpr int kStatusNotSolved = 0;
    int m_status = kStatusNotSolved;
    // Solution values in the path's conventions (filled by the path's fetch).
    std::vector<double> m_x, m_pi, m_slack, m_dj;

    // Releases the solver's problem and closes the driver's files; called on
    // every way out of a step (also by the destructor).
    void shutDown();
    void ShutDown() { shutDown(); }
    static BOOL m_bOptimizationMethodPrinted;

    // --- Log -------------------------------------------------------------------
    // Where printLog sends its lines (the step's iteration log); none: dropped.
    std::function<void(const char*)> m_logSink;
    virtual void printLog(const char* text);
    // Replaces the driver's message file in the model directory with `text`.
    BOOL writeQuorMsg(const char* text, const char* fileName);

    // --- Text helpers ----------------------------------------------------------
    // Copies the field of `n` characters at `position` (0-based) of `line` into
    // `target` (n + 1 bytes); a line that ends early gives a shorter field.
    static void extract(char* target, const char* line, int position, int n);
    // A number with leading blanks; Fortran's D exponent is read as E. FALSE
    // (and 0) when the text holds no number.
    static BOOL xatof(double& out, const char* text);
    // Above 0 when the names differ within `n` characters (trailing blanks do not count).
    static int EnhancedCompare(const char* a, const char* b, int n);
    // Index of the 3-character code `key` in `table` (`count` entries of 4 bytes), or -1.
    static int SearchBy4(const char* key, const char* table, int count);
    static int searchBy4(const char* key, const char* table, int count) { return SearchBy4(key, table, count); }
    // Option value conversions: a file name (blanks and line end trimmed), yes/no
    // (1, 0, or unset for anything else) and a text up to ';' or the line end.
    static CString copyName(const char* value);
    static int atoyn(const char* value);
    static CString strcpySemi(const char* value, int size = 80);
    // Splits a mask text at blanks into up to ten entries of up to 9 characters.
    static int stuffList(char list[10][10], const char* maskText);
    // '*' in the mask matches any character; characters of the name beyond the mask do not count.
    static BOOL matchMask(const char* mask, const char* name);
    // The current local date and time as 24 characters ("Wed Dec 16 21:30:00 2026").
    static void setDateTime(char* buffer, int size);
    // A value as the text of an MPS value field that reads back to the same double.
    static CString fixup(double value);

    // Tells of a coefficient, right-hand side or range about to change; the
    // caller stores the value only when it returns TRUE. Counts the changes.
    virtual BOOL UpdateCoefficient(double value, const char* rowName, const char* colName);
    int m_updateCount = 0;

    // MIP branching priorities from an order file (MIPORD.DAT): records
    // "[UP|DN|PR] column [priority]" between an optional NAME and ENDATA line.
    // Fills `priority` per column (neutral: lower branches first); `higherFirst`
    // says the file's larger numbers branch first. FALSE with LastError when the
    // file cannot be read or names an unknown column (the caller may go on).
    BOOL ReadOrderFile(const CString& path, const std::vector<CString>& colNames, bool higherFirst,
                       std::vector<int>& priority);

protected:
    // A limit at or beyond +-1e20 as the driver's infinite limit.
    static double ClampLimit(double v);
    static std::vector<std::string> NameStrings(const std::vector<CString>& v);
    // The reader's special ordered sets into the set arrays (weights 1, 2, ...
    // when the file gives none).
    void TakeSets(const lp::MpsModel& mps);
    // The sets and the branching priorities into the solver's problem.
    void AddSetsAndPriorities(lp::LpProblem& p) const;
    // The column-wise matrix of `cols` columns into the solver's problem.
    void AddMatrix(lp::LpProblem& p) const;
    // Columns, matrix, sets, priorities and the objective constant emptied.
    void ClearColumnsAndSets();
    // Every column's entries lie within the entry arrays, every row index below `rows`.
    bool MatrixConsistent(size_t rows) const;
    // Hands the problem to the solver; FALSE with LastError on failure.
    BOOL LoadIntoSolver(const lp::LpProblem& p);
    // Column values, reduced costs and row duals of the last solve into m_x,
    // m_dj and m_pi; false (nothing taken) when the solver has no value for
    // every column.
    bool TakeSolution();

    // Saved-problem pieces both paths write: options, names and flags.
    void SaveCommon(lp::LpBinaryWriter& w) const;
    bool RestoreCommon(lp::LpBinaryReader& r);
    // Reads the matrix file with the solver's MPS reader (the marker byte is required).
    BOOL ReadMatrix(const CString& path, bool mip, lp::MpsModel& model);
    void TakeCounts();

    std::unique_ptr<lp::LpSolver> m_solver;
    std::string m_lastError;
};
