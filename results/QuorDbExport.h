// The per-case results export: whether results are wanted, the fill of the
// case's result tree and its write, in one transaction per database; the
// case's matrix tables and its TRANCOL and ranging tables. What the result
// objects know of the run is its base (ResultsContext.h).
#pragma once

#include "results/ResultsContext.h"

#include <initializer_list>
#include <vector>

class CMpsFile;

class CQuorDbExport : public CResultsContext
{
public:
    explicit CQuorDbExport(CQuorDbOutputContext* pOutputContext = nullptr) : CResultsContext(pOutputContext) {}

    // --- The per-case export (export/ExportCase.cpp).

    // Fills and writes the case's results into the results database in one
    // transaction: committed when the case was written, rolled back otherwise
    // (the database keeps what earlier cases stored). FALSE ends the run's
    // case loop; TRUE also when nothing was wanted.
    BOOL ExportCase(bool bFirstCase, bool bExplicitCase, int nFillCaseNumber, const CString& strCaseText,
                    int nCaseNumber, bool bSkip, bool bApplyPenalties);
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
    COpenResultsTable* OpenRangeTable(const char* pszTable, std::initializer_list<const char*> values, int& nReady);
};
