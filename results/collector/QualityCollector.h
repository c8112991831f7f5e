// The quality, blend, unit, link, inventory and limit steps of the solution
// collector and what they share while one model of a case is collected:
// the solution and its case, the model with its definitions, its settings
// and the export's main settings, the model's primal solution, and the
// working state of these steps (the recursion image, the submodel list, the
// crude-unit data and the look-ups of recursed coefficients). Every step
// works on the result objects of the results core and reports its own
// problems; none stops the collection.
#pragma once

#include "formats/RecursionFiles.h"
#include "formats/TableFilTable.h"
#include "formats/TableMapSummary.h"
#include "platform/afx/StringArray.h"
#include "results/objects/DbObjects.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CModelSettingValues;
class CResultsContext;
class CQuorModelFile;

// Quality origins (PrQualityOrigin).
enum QualityOrigin
{
    kOriginFixed = 1,
    kOriginRecursed = 2,
    kOriginPcalced = 3,
    kOriginSpecRow = 7,
    kOriginPRow = 8,
    kOriginTransferred = 9,
};

// Penalty types made by these steps.
enum QualityPenaltyType
{
    kPenaltyCapacity = 2,
    kPenaltyBlendSpec = 4,
    kPenaltyInventory = 11,
    kPenaltyBlenderCapacity = 12,
    kPenaltyProcessLimit = 13,
};

// The crude units of the model, their cuts and pools.
struct CCrudeUnitData
{
    int m_nReportRows = 0;
    // The crude report rows of CRDDISTL ("REPORT..."): the report units
    // made after the submodel list's own rows.
    std::vector<CString> m_reportNames;
    std::vector<CString> m_reportTexts;
    std::vector<CString> m_units;                // crude unit tags
    std::vector<std::vector<int>> m_reportFlags; // [report row][crude unit]
    BYTE m_bSharedVacuum = 0;
    int m_nVacuumRow = -1;
    std::vector<float> m_vacuumTowers; // [crude unit] the VACTWR cell (1e30: none)
    std::vector<CString> m_cuts;
    std::vector<int> m_cutTypes;
    std::vector<std::vector<int>> m_typeMatrix; // [cut][crude unit]
    std::vector<std::vector<int>> m_poolMatrix; // [cut][crude unit]
    std::vector<int> m_sharedVacuumFlags;       // [crude unit]
};

// The working state of these steps for one model.
struct CQualityUnitState
{
    CRecursionFile m_recursion;
    bool m_bRecursion = false;
    int m_nUpdateCounter = 0;
    CString m_strLastQuality = " ";
    CCrudeUnitData m_crude;
    // Recursion entries: name to item index and initial value (1e30: none).
    std::map<CString, std::pair<int, float>> m_recEntries;
    std::map<CString, double> m_rowsOrg;
    std::map<CString, double> m_tvProp;
    // Simulation-interface outputs by row name + column name.
    std::map<CString, double> m_siOutputs;
    // A utility's alternate (utility tag to the alternate's tag).
    std::map<CString, CString> m_alternateUtilityTags;
    // The transfer-source index: model tag, pool, quality to plant code and stream.
    std::map<CString, std::map<CString, std::map<CString, std::pair<CString, CString>>>> m_transferSources;
    // The engine library has the blend-correlation entry points.
    bool m_bCorrelationLibrary = false;
};

class CQualityCollector
{
public:
    CQualityCollector(CDbSolution& solution, CDbModel& model, CQuorModelFile& modelFile, CResultsContext& exp,
                      bool bGlobal = false, bool bLocal = false);

    CDbSolution& m_solution;
    CDbModel* m_pModel;
    CQuorModelFile& m_modelFile;
    CResultsContext& m_export;
    const bool m_bGlobal;               // the global model itself
    const bool m_bLocal;                // a local model of a global run
    CDbPrimalNode* m_pPrimal = nullptr; // the primal node named like the model
    TableCacheFacts m_header;           // row conversions and nonlinear names of tables.map
    CQualityUnitState m_state;
    // The model of a node (global runs); null when unknown.
    std::function<CDbModel*(long nodeId)> m_findNodeModel;

    const CModelSettingValues& Settings() const;
    const CModelSettingValues& MainSettings() const;
    bool IsPeriodic() const;
    bool MainIsPeriodic() const;
    bool ExtendedTags() const;
    bool ReadTable(const CString& strTable, CTableFilTable& table, bool bReport) const;
    CString StreamAlias(const CString& strName) const;
    void PostStatusText(const CString& strText) const;
    void Log(const CString& strLine) const;
    void HostMessage(const CString& strText, int nSeverity) const;

    CDbCase& Case() const;
    int MultiPeriodFlag() const;
    double Divisor(const CDbPeriod& period) const;
    std::vector<CDbPeriod*> RealPeriods() const;
    CDbPeriod& Results(CDbPeriod& period) const { return period; }
    static CDbPrimal* FindColumn(const CDbPrimalPeriod& period, const CString& strName);
    static CDbPrimal* FindRow(const CDbPrimalPeriod& period, const CString& strName);
};

// --- Helpers of these steps.

inline bool Present(float v)
{
    return v != CTableFilTable::kMissing;
}
CString Mid(const CString& s, int a, int b);
bool StartsWith(const CString& s, const char* prefix);
template <class T>
T* FindById(const CDbArray<T>& list, long id)
{
    for (T* item : list)
        if (item && item->m_nId == id)
            return item;
    return nullptr;
}
CDbStreamQuality* FindStreamQuality(CDbPeriod& r, long stream, long node, long quality);
CDbBlendQuality* FindBlendQuality(CDbPeriod& r, long blend, long node, long quality);
// Inserts in (NodeID, BlendID, QualityID) order; ReportOrder = the list's new count.
CDbBlendQuality* InsertBlendQuality(CDbPeriod& r, std::unique_ptr<CDbBlendQuality> quality);
CDbBlendQuantity* FindBlendQuantity(CDbPeriod& r, long blend, long node);
CDbVTW* FindVtw(CDbPeriod& r, long stream, long node);
// The operation list of a kind (capacity, utility, else material) and the look-ups in it.
CDbArray<CDbUnitOp>& OperationList(CDbPeriod& r, int kind);
CDbUnitOp* FindOperation(const CDbArray<CDbUnitOp>& list, long unit, long model, long item, int kind);
// The value of a recursion-image item in a period (the image's precision).
double RecursionValue(const CQualityCollector& c, int period, int item);
// The case period of an image period letter: blank is the case's first real period.
CDbPeriod* PeriodOfLetter(const CQualityCollector& c, char letter);
// The period of value column `column` of the recursion image when item
// `item` has a value there (a periodic model's item may belong to some
// periods only), else null.
CDbPeriod* PeriodOfItem(const CQualityCollector& c, int column, int item);
// Applies a parametric override of an LP name when the solution has overrides.
void ApplyOverride(const CQualityCollector& c, const CString& name, const CString& period, const CString& model,
                   double& value, const char* kind);
bool IsWeightBasisQuality(const CQualityCollector& c, const CString& tag);
// A quality blends by volume unless it is one of the weight-basis qualities
// (WSPECS, or SUL and BTU), the rule the matrix generator writes its
// specification rows by.
bool BlendsByVolume(const CQualityCollector& c, const CDbQuality& quality);
CString ExpandRowName(const CQualityCollector& c, const CString& name);
CString ExpandColumnName(const CQualityCollector& c, const CString& name);
void CasePeriodNames(const CQualityCollector& c, CStringArray& names);
// A side file of the run: found (without regard to case) in the run
// directory, else in the model directory; empty when in neither.
CString SideFilePath(const CQualityCollector& c, const CString& name);
void ForEachPeriod(CQualityCollector& c, CDbPrimalNode& node, bool bSkipDot,
                   const std::function<void(CDbPrimalPeriod&, CDbPeriod&)>& fn);
// The model of a plant's node (global runs: the node named by the letter).
CDbModel* FindPlantModel(CQualityCollector& c, const CString& node);
// The process-limit LP names of a definition.
struct CLimitNames
{
    CString limit, upper, lower, up, down;
};
CLimitNames ProcessLimitNames(const CDbDefinition& d);
// The activity of a process limit from its bounds and rows (t: the limit
// column's activity times the conversion factor); FALSE when neither rule
// applies. The rows hold limit - use, the up penalty column U (+1) sits in
// the upper row and the down column D (-1) in the lower row, so the use is
// maximum - (G - U) / t or minimum - (L + D) / t: each row's activity less
// what its penalty column took up, as for a capacity's "Activity + D - U".
bool LimitActivity(const CDbPrimal* G, const CDbPrimal* L, double minValue, double maxValue, double U, double D,
                   double t, double& activity);
// The start of the model's block in the period's process-limit arrays
// (the arrays sized to hold it). Within the block a process capacity's
// bounds sit at its definition's ID - 1, whatever order its limits take.
std::size_t ProcessLimitBlock(CQualityCollector& c, CDbPeriod& r);

// Blend specification rows: the attribute rows (TYPE, AREA, ...); the row
// of each period name for an LP row prefix in a column (the prefix row for
// the empty name, a period's own row with a present cell from there on); the
// deviation of a specification row (its slack, or for EQ and ?? rows the
// activity of the column of the same name).
bool IsAttributeRow(const CString& k);
std::map<CString, int> MapPeriodRows(CQualityCollector& c, const CTableFilTable& t, const CString& prefix, int column);
int RowOf(const std::map<CString, int>& map, const CString& name);
double Deviation(const CDbPrimalPeriod& pp, const CDbPrimal& row, bool bMaxRow);

// --- The steps.

// RFG blends, blender capacities with pump-capacity streams, bonus interactions.
void BuildBlendDefinitions(CQualityCollector& c);
void ReadRecursionFile(CQualityCollector& c);
void BuildStreamQualities(CQualityCollector& c);
BOOL FindTransferSource(CQualityCollector& c, const CDbStream& stream, const CDbQuality& quality, CString& plant,
                        CString& sourceStream);
void BuildRecipes(CQualityCollector& c);
void BuildBlendTargets(CQualityCollector& c);
void BuildBlendQualities(CQualityCollector& c);
void BuildGroupQualities(CQualityCollector& c);
void ResetBlendReportOrder(CQualityCollector& c);
void SetUserDefinedReportOrder(CQualityCollector& c);
void SetProcLimMinMax(CQualityCollector& c);
void ProcessGlobalPROCLIM(CQualityCollector& c);
void BuildCapacityLimits(CQualityCollector& c);

// The blend-correlation control file "DORFControl.dat".
struct CDorfControl
{
    int m_header[30] = {};
    std::vector<std::array<int, 6>> m_matrix;
    std::vector<CString> m_firstNames;
    std::vector<CString> m_qualityNames;
    std::vector<CString> m_thirdNames;
};
// 1 when read; 2 when a line is not in the file's form (error names file and line).
int ParseDorfControl(const std::string& text, const CString& path, CDorfControl& control, CString& error);
// 0 absent (or not wanted), 1 read, 2 failed.
int ReadDorfControl(CQualityCollector& c, CDorfControl& control);
bool IsCorrelationQuality(const CDbQuality& quality, const CDorfControl& control, bool bMatrixTest);
