// The manager of one case export: fills the result tree of the case (case,
// default node, market and mode, solution state, periods, the primal results
// of the solution file) and writes it with the reference tables into the
// results database.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/objects/DbObjects.h"
#include "results/schema/ResultTables.h"

#include <functional>
#include <memory>
#include <vector>

class CResultsContext;
class CQuorModelFile;
struct SolutionFileData;

class CDbManager
{
public:
    CDbManager(CQuorModelFile* pModel, CResultsContext* pExport);
    ~CDbManager();
    CDbManager(const CDbManager&) = delete;
    CDbManager& operator=(const CDbManager&) = delete;

    // Builds the case's tree; FALSE when the solution file cannot be read.
    // Without bExplicit the export's current case is filled.
    BOOL FillSolution(CQuorModelFile* pModel, bool bExplicit, int nCase, const CString& strCaseText);
    // Reads the solution file of the case into primal nodes (plants) and
    // periods by what each matrix name encodes; the local models' plant codes
    // of a global model name its nodes.
    BOOL ReadSolutionFile(CQuorModelFile* pModel, CDbCase& dbCase,
                          const std::vector<CString>& localModelNames = std::vector<CString>());
    // Reference tables on a run's first case, then the solution.
    BOOL WriteSolution(bool bFirstCase);

    // "FR", "BS", "EQ", "UL", "LL", "**", "  ", "++"; empty for other codes.
    static CString GetPrimalStatusText(int nStatus);
    // The PrSolutionStatus code of a run status word.
    static short StatusIdOfWord(const CString& strWord);

    // The collector that fills the model-level objects below the solution;
    // until one is installed the manager's own objects alone are written.
    using SolutionCollector = std::function<BOOL(CDbSolution& solution, CQuorModelFile& model)>;
    static void SetSolutionCollector(SolutionCollector collector);

    CDbSolution& Solution() { return *m_pSolution; }
    // The code tables and the version record, made by the first case's write.
    std::vector<CDbEnumTable> m_referenceTables;
    CDbDatabaseVersion m_version;
    double m_dFillStart = 0;
    double m_dFillEnd = 0;
    double m_dWriteStart = 0;
    double m_dWriteEnd = 0;
    // Non-zero: the reported names of the solution's rows and columns come
    // from the bridge's unified tags manager for this id (extended tags on).
    int m_nUnifiedTagsId = 0;

private:
    void FillPeriods(CDbCase& dbCase);
    // The primal period of the node (plant) and period codes, made when the
    // case knows the period; else the node's "." period after a warning.
    CDbPrimalPeriod* PrimalPeriodFor(CDbCase& dbCase, const CString& strPlant, const CString& strPeriod,
                                     const CString& strBase, CString& strName);
    // The plant codes of the run's local models (global models).
    std::vector<CString> LocalModelCodes() const;

    CQuorModelFile* m_pModel;
    CResultsContext* m_pExport;
    std::unique_ptr<CDbSolution> m_pSolution;
    // When the manager was made: the version record's creation time.
    double m_dCreated;
};
