// The per-case results export: whether results are wanted, the fill of the
// case's result tree and its write, in one transaction per database; the
// case's matrix tables and its TRANCOL and ranging tables. What the result
// objects know of the run is its base (ResultsContext.h).
#pragma once

#include "results/ResultsContext.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CMpsFile;
class CDbManager;
class CQuorDbExport;

// A case filled and waiting for its write: the case's own context (the run's
// values and the models' settings as they stood when the case was filled)
// and the case's result tree. Nothing in it reads the case's files again.
struct CCaseWrite
{
    CCaseWrite();
    ~CCaseWrite();
    CCaseWrite(const CCaseWrite&) = delete;
    CCaseWrite& operator=(const CCaseWrite&) = delete;

    std::unique_ptr<CQuorDbExport> context;
    std::unique_ptr<CDbManager> manager;
    // The export of the run the case belongs to.
    CQuorDbExport* run = nullptr;
    int caseNumber = 0;
    bool firstCase = false;
    // Results are wanted (ResultsRequested); without them only the server
    // store is connected.
    bool resultsWanted = false;
    bool solveOn = false;
    // The write reads more than the case's own copy (the legacy tables read
    // the open models): the run waits for it before it goes on.
    bool writeBeforeRunGoesOn = true;
    // The run's last error when the fill began: what a results file that
    // cannot be opened is reported with, as if it had been opened first.
    CString errorBeforeFill;
    // The fill failed: the write only looks whether the results file can be
    // written (a file that cannot be is the reason given for the case).
    bool fillFailed = false;
    // OpenExistingResultsFile has run and answered TRUE.
    bool fileOpened = false;
    // The write's answer, once it has run.
    BOOL written = FALSE;
};

class CQuorDbExport : public CResultsContext
{
public:
    explicit CQuorDbExport(CQuorDbOutputContext* pOutputContext = nullptr) : CResultsContext(pOutputContext) {}
    CQuorDbExport(const CQuorDbExport& run, ForCase tag) : CResultsContext(run, tag) {}

    // --- The per-case export (export/ExportCase.cpp).

    // Fills and writes the case's results into the results database in one
    // transaction: committed when the case was written, rolled back otherwise
    // (the database keeps what earlier cases stored). FALSE ends the run's
    // case loop; TRUE also when nothing was wanted.
    BOOL ExportCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText,
                    int nCaseNumber, bool bSkip, bool bApplyPenalties);
    // The two halves of ExportCase. The fill reads what the case needs from
    // the case's files and the models into memory; job is left empty when
    // nothing is to be written. The write stores a filled case; it touches
    // nothing the run changes afterwards, so it can run while the next case
    // is generated and solved. Both keep the failure as the case context's
    // last error (TakeCaseOutcome brings it and the export log to the run).
    // A fill that fails leaves a job marked fillFailed, to be written too.
    BOOL FillCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText, int nCaseNumber,
                  bool bSkip, bool bApplyPenalties, std::unique_ptr<CCaseWrite>& job);
    static BOOL WriteCase(CCaseWrite& job);
    // The write's first step: a results file already there is opened (FALSE
    // with the reason when it cannot be); nothing is written.
    static BOOL OpenExistingResultsFile(CCaseWrite& job);
    // The written case's export log and last error become the run's.
    void TakeCaseOutcome(const CCaseWrite& job);
    // Opens the main model's results database for the case; FALSE with the
    // reason, which names the database, as the case's last error.
    BOOL OpenCaseDatabase();
    // The report views of an SQLite results database (RW_Depots, RW_Models,
    // RW_Nodes, RW_CasePeriod, PrSolutionValues), created when missing;
    // FALSE with the view named when one is refused. Checked once per open
    // database: later cases only look again when the database gained or lost
    // a table or the choice of HTML report views changed.
    BOOL CreateReportViews();

    // --- The case's linear matrix (QuorDbExportMatrix.cpp).

    // PrMpsRows, PrMpsCols, PrMpsRhs, PrMpsRange and PrMpsBound of the
    // matrix; false at the first refused step (tables written stay).
    bool WriteMatrixTables(const CMpsFile& matrix);
    // The ModelID that PrSolution records for the solution; 1 when none.
    long LookupSolutionModelId(long nSolutionId);
    // The nonlinear solution the case's matrix is evaluated at: the case's
    // load-solution number when its VENK_Solution file is there, else QLAV_BasisIn.
    int GetLinearizationSolutionNumber();
    // The matrix tables of a nonlinear case: the NEXF matrix of the run folder
    // ("nexf.mps", the case's "nexf<NNN>.Mps" under the equation-oriented
    // generator when it was kept) evaluated at the nonlinear solution that
    // GetLinearizationSolutionNumber names, with the older family (MPSROWS to
    // MPSBOUND) first when bOlderTables. False when a file cannot be read
    // (said as a warning) or a table is refused.
    bool WriteNonlinearMatrixTables(int nNonlinearCase, bool bOlderTables);

    // --- TRANCOL and ranging tables (export/TrancolExport.cpp).

    // One row of a TRANCOL report: the basic variable's name ("DJ" for the
    // reduced costs), value 0 its cost, value i that of column i; 1e30: none.
    struct CTranColRow
    {
        CString name;
        std::vector<double> values;
    };
    // Stores the report in PrTrancolBasis and PrTrancolNonBasis (only with
    // TRNCLXLS or TranColReportOn). Column name 0 heads the cost column and is
    // not stored. FALSE when a table could not be opened or a row was refused.
    BOOL WriteTrancolTables(const std::vector<CTranColRow>& rows, const std::vector<CString>& columnNames);
    // Reads the case's TRANCOL file, stores its rows and deletes the file.
    // TRUE only when rows were read and stored; with bRemoveOnly the file is
    // only deleted. Status messages go to m_exportLog.
    BOOL ExportTrancolFile(int nCase, const CString& strPath, bool bRemoveOnly);
    // Open (and define) the ranging tables; nReady 1 when they can take rows.
    COpenResultsTable* OpenRangeCostTable(int& nReady);
    COpenResultsTable* OpenRangeRhsTable(int& nReady);

private:
    // OpenExistingResultsFile with the case's writer already answering for it.
    static BOOL OpenExistingCaseFile(CCaseWrite& job);
    COpenResultsTable* OpenRangeTable(const char* pszTable, std::initializer_list<const char*> values, int& nReady);
};
