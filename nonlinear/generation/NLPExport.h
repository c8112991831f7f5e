// CNLPExport: the converter of one local model into its nonlinear model. It
// starts from the engine's linear matrix of the case (the MPS file matrix
// generation wrote, read into a CNLPFile) and the model's tables as the
// engine left them in its table cache, and makes the guessed qualities of the
// recursion into variables: each recursed quality of a pool becomes the
// column "Q" + quality + pool (+ period), the coefficients that carried the
// guess become product terms on it, property calculations become linear rows
// between quality variables, and the start values come from the LP solution
// or a stored nonlinear solution. WriteNexf then writes the NEXF file.
//
// The steps run in a fixed order on one CNLPFile (GenerateLocalNexf); they
// communicate through the matrix, the fields below and the open model's
// nonlinear-model lists (CQLAV_Vars), and report to the conversion log.
// The recursion structure (pools, qualities, PCALC, interaction, additive
// and weight-blended quality lists) is the base class's.
#pragma once

#include "validation/Recursion.h"
#include "model/nonlinear/Dorf.h"
#include "formats/ModelType.h"
#include "formats/ModifyFile.h"
#include "formats/NlpFile.h"
#include "formats/NonLin.h"
#include "model/Curve.h"
#include "platform/afx/StringList.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CQLAV_Vars;
class IBlendCorrelations;
class ISimulationServers;
class CSiInputValue;
class CSiOutputValue;
template <class T>
class CQlavOwningArray;
class CUserDefinedEquation;
class IUserEquationGroup;
class CModelSettingValues;
class CPoolTempMatrix;
class CUserDefinedEquationVariable;
class IExternalModels;
struct ExternalModelDefinedEquation;
struct ExternalModelEquationBlock;

// Where a transferred quality of a global model comes from.
struct CTrxSource
{
    std::string plant; // source plant code
    std::string pool;  // source pool code
    float value = 0;   // transfer factor
};
// plant code -> pool code -> quality code -> source; names in plain order.
using CTrxList = std::map<std::string, std::map<std::string, std::map<std::string, CTrxSource>>>;

// The PROCLIM limits of a global model: local model code -> period code
// ("" for every period) -> limit key -> (minimum, maximum), 1e30 unset.
using CProcessLimits = std::map<std::string, std::map<std::string, std::map<std::string, std::pair<double, double>>>>;
// Reads the global model's PROCLIM table (rows "Z" + limit + model code,
// columns MIN/MAX, a fourth character naming the period).
CProcessLimits ReadProcessLimits(const CTableFilTable& proclim);

// The blend specifications of a global model's BLNSPEC table: plant code ->
// period code ("" for every period) -> blend -> four-character
// specification -> value.
using CPlantSpecs = std::map<std::string, std::map<std::string, std::map<std::string, std::map<std::string, float>>>>;
// Rows of 5 characters (specification + plant code), columns of 3 (blends).
CPlantSpecs ReadGlobalBlendSpecs(const CTableFilTable& blnspec);
// The value of a blend row (7 or 8 characters: specification, blend, and a
// period code when 8) for the plant's blend; the every-period value when the
// period has none. FALSE when there is none.
BOOL FindGlobalBlendSpecValue(const CPlantSpecs& plants, const std::string& plant, const std::string& row,
                              const std::string& blend, float& value);

// The equations of the control data's correlations: one CDorf per E row of
// a correlated quality (a row serves one quality), its inputs as the
// library reports them for the row's stream and the plant letter; sorted by
// name. The used E rows leave the data.
BOOL BuildDorfEquations(IBlendCorrelations& library, const CString& plant, std::vector<std::unique_ptr<CDorf>>& list,
                        CDorfControlData& data);

class CNLPExport : public CRecursion
{
public:
    explicit CNLPExport(CQuorModelFile* model = nullptr);
    ~CNLPExport() override;

    // Runs the steps below in their order on the matrix file m_strMpsFile
    // and writes m_strNexfFile; `stop` is asked between steps and ends the
    // generation with FALSE (no NEXF file written).
    BOOL Generate(CNLPFile& file, const std::function<bool()>& stop);
    // The fast-case switch (VENK_FAST_CASE "0"): modify.dat is applied.
    bool m_bFastCase = false;

    // ---- Steps, in the driver's order ----
    // The BLNXXX table's fixed pool properties (three-character pools and
    // qualities); on a weight basis "SPv" joins the weight-blended
    // qualities. FALSE when the table cannot be read.
    BOOL ReadBlnXxxTables();
    // The BLNXXX value of a pool's quality in a period; FALSE (value 1) when
    // the period, pool or quality has none.
    BOOL FindBlnXxxValue(const std::string& pool, const std::string& quality, const std::string& period,
                         float& value) const;
    // Rows "RVBL" + product for the products of BLNSPEC rows "X" + an
    // additive pool without components; FALSE when BLNSPEC or BLENDS
    // cannot be read.
    BOOL AddAdditiveBlendRows(CNLPFile& file);
    // The model table XBOUNDS: which columns go into the derived-property
    // sets (INCLUDE, EXCLUDE, row DEFAULT for all); TRUE when a cell took effect.
    BOOL ReadXBounds();
    // Every recursed pool with the quality "SPG" also gets "SPv", its
    // specific volume (weight-basis models converting volume and weight).
    void AddSpvQualities();
    // With VENK_ShortcutDistlOn and a MICROCUT table: the cut qualities as
    // recursed qualities of the cut pools (columns "Q" + quality + cut
    // pool), the FVT cuts, and the crude-cut rows in m_MicrocutRows.
    BOOL BuildShortcutDistillation(CNLPFile& file);
    // The linear part: a nonlinear row per kept matrix row, a linear column
    // per kept matrix column, every kept coefficient an entry of its row.
    void BuildLinearRowsAndColumns(CNLPFile& file);
    // PCALC and PCALCB into the recursion's calculated-pool list; FALSE when
    // no entry names a recursed pool quality.
    BOOL ReadPcalcTables();
    // The quality variables of the recursed pool qualities.
    void BuildColumns(CNLPFile& file);
    // Takes the temporary columns, rows and right-hand sides out of the
    // matrix (only empties the lists without a matrix).
    void RemoveDeferredItems(CNLPFile* file);
    // Not owning: items of the matrix that RemoveDeferredItems takes out.
    // Filled only while XDR_InventorySpecBlendsInRecursedPools is off (on,
    // the items stay in the model), so an empty list needs no setting read.
    CRecordArray<CNLPCol> m_DeferredCols;
    CRecordArray<CNLPRow> m_DeferredRows;
    CRecordArray<CMpsRowVal> m_DeferredRhs;
    // Ranges of the quality variables from POOLPROP and RECRANGE; a pool
    // quality fixed there frees its recursion row.
    void BoundRecursedQualities(CNLPFile& file);
    // PCALC-calculated qualities as variables tied to their sources, and the
    // variable name lists and counters of the solve.
    void AugmentRecursedQualities(CNLPFile& file);
    // In a local model of a global model: the quality variables of the pools
    // that receive transferred qualities (TRANS.DAT), when the recursion did
    // not make them.
    void AddTransferredPoolQualities(CNLPFile& file, const CTrxList& byReceivingPool);
    // The transfers of the global model being generated (none for a single model).
    const CTrxList* m_pTransfers = nullptr;
    // A ZLIM coefficient of a G (L) row takes the global model's PROCLIM
    // maximum (minimum) of this local model; TRUE when it was replaced.
    BOOL ApplyProcessLimit(CNLPColVal& entry, const std::string& row, const std::string& column) const;
    const CProcessLimits* m_pProcessLimits = nullptr;
    // The global model's blend specifications (none for a single model).
    const CPlantSpecs* m_pPlantSpecs = nullptr;
    // Coefficients on pooled streams become terms on the quality variables.
    void BuildRows(CNLPFile& file);
    // The engine's recursed blend interactions (INTERACT, on the copy column
    // IVBL + blend) and additive susceptibilities (ADDITIVE, on the level
    // columns) as variables with their defining rows; FALSE when the model
    // has none.
    BOOL BuildBlendRecursion(CNLPFile& file);
    // Each blend's recipe by balance row (EVBL/EWBL + blend): its B columns
    // with their amount per unit.
    using BlendRecipes = std::map<std::string, std::vector<std::pair<std::string, double>>>;
    BOOL BuildBlendSusceptibilities(CNLPFile& file, const BlendRecipes& recipes);
    // Their start values from the recipe of the linear start point.
    void InitializeBlendRecursion(CNLPFile& file);
    // ---- Simulation-interface blocks ----
    // The servers' inputs and outputs resolved to the model's names: invalid
    // ones reported and removed, coefficient outputs left linear or made
    // terms of SI blocks. FALSE when the model has no input.
    BOOL BuildSiStructures(CNLPFile& file);
    struct SiNames;
    BOOL ResolveSiInput(CSiInputValue& input, const SiNames& names);
    BOOL ConvertSiOutput(CSiOutputValue& output, CNLPRow* row, CNLPFile& file, std::vector<CNLPCol*>& collected,
                         SiNames& names);
    // Messages for invalid inputs and outputs and repeated outputs (sorted
    // by row and column tag), in the servers' message file.
    void ReportSiValidation(const CQlavOwningArray<CSiInputValue>& inputs, std::vector<CSiOutputValue*>& outputs);
    void RemoveInvalidSiDefinitions(CQlavOwningArray<CSiInputValue>& inputs, CQlavOwningArray<CSiOutputValue>& outputs,
                                    CQlavOwningArray<CSiOutputValue>& linear);
    // The servers (the application's when not set).
    ISimulationServers* m_pServers = nullptr;
    // Terms the simulation outputs made nonlinear (not owned).
    std::vector<CNLPColVal*> m_SiColVals;

    // ---- Blend correlations ----
    // DORFControl.dat of the model folder into m_Dorf (DorfControlResult).
    int ReadDorfControl();
    // The quality variable of every correlated property the matrix does not
    // hold as a free recursion row, with its class bounds.
    void AddDorfQualityVariables(CNLPFile& file);
    // The correlation equations whose quality the model holds, each a DORF
    // nonlinearity handed to the model's lists; the library's links between
    // qualities as rows. FALSE when an enforced regulatory limit conflicts
    // with a blend specification.
    BOOL BuildDorf(CNLPFile& file);
    // DORFScaledLimits.dat: the limits bound the correlated qualities and
    // are checked against the BLNSPEC rows (W699 warnings, E690 errors).
    BOOL ApplyDorfScaledLimits(CNLPFile& file);
    void AddDorfNonlinearity(CNLPFile& file, CDorf& dorf, const std::unordered_set<std::string>& newVariables);
    // The correlation library (the application's when not set).
    IBlendCorrelations* m_pCorrelations = nullptr;
    CDorfControlData m_Dorf;

    // An NLEQ nonlinearity per active user equation, with its row when the
    // equation makes one and a column per new variable; FALSE when an
    // equation names a row or variable wrongly (all errors logged).
    BOOL BuildUserEquations(CNLPFile& file);
    // A ZEQA nonlinearity per external-model equation of the engine's
    // unsuppressed blocks and every period, with its row; the external
    // variables the model lacks become columns and the variables' bounds and
    // start values go into their columns. FALSE when a row is named twice
    // (every equation is still built and each error logged).
    BOOL BuildExternalModelEquations(CNLPFile& file);
    // The engine instance whose blocks the step and the writer read.
    IExternalModels* m_pExternalModels = nullptr;
    int m_nZeqaMissing = 0;                       // external variables neither fixed nor in the model
    std::unique_ptr<CPoolTempMatrix> m_pPoolTemp; // while the step runs
    bool m_bPoolTempLoaded = false;
    // The variables of the nonlinear model by their global names: the linear
    // columns and the variables the steps added.
    static std::unordered_set<std::string> ModelVariables(CQLAV_Vars& lists);

    // Each NONLIN coefficient found in its row becomes a product with a GNR
    // variable defined by its curve; curves no row uses leave m_Curves.
    void BuildCurveNonlinearities(CNLPFile& file);
    // Start values from the LP solution file, or from a stored nonlinear solution.
    void InitializeLinearVariables(CNLPFile& file);
    void InitializeNexf(CNLPFile& file);
    // The case changes of modify.dat (bounds, right-hand sides, ranges,
    // coefficients) for a fast case; a damaged file changes nothing.
    void ApplyModifyFile(CNLPFile& file);
    // The records of modify.dat that belong to this model, names trimmed and
    // without the local model's code, read at the first call of a
    // generation; nullptr when there is no file or it is damaged (logged
    // once: nothing of it is used).
    const std::vector<ModifyRecord>* OwnModifyRecords();
    bool m_bModifyRead = false;
    bool m_bModifyUsable = false;
    std::vector<ModifyRecord> m_ModifyRecords;
    // The MIP table's special ordered sets (SOSTYPE 1 or 2, SOSSET) as set
    // entries for the writer; TRUE always.
    BOOL ReadSosSets(CNLPFile& file);
    // Pool-collector columns noted for the temporary bounds; PROPRNG bound
    // overrides; start values moved by the recursion errors and checked
    // against the bounds.
    void FinishPoolColumns(CNLPFile& file);
    // Writes m_strNexfFile (through a temporary file); FALSE when it could not
    // be written (reported).
    BOOL WriteNexf(CNLPFile& file);

    // ---- Helpers other steps and the global writer use ----
    // A (name, value) record appended to a list of the model's lists, and
    // such a list sorted by name as the matrix compares names.
    static void AddNamedValue(CQlavOwningArray<CSiInputValue>& list, const CString& name, double value);
    static void SortNamedValues(CQlavOwningArray<CSiInputValue>& list);
    // The name in its global form: the local-model suffix appended, except to
    // "OBJFN", "MINOBJ" and an empty name; "Epentrg" takes "_" first in a
    // global periodic run.
    CString GetGlobalName(const CString& name) const;
    // Marks the nonlinearities whose names are arguments of others; TRUE
    // when at least one was marked.
    static BOOL MarkWrappedNonLins(CRecordArray<CNonLin>& list);
    // v becomes +-vtw when it lies within 0.1 % of it.
    static double SnapToVtw(double value, double vtw);
    static BOOL NearlyEqual(double a, double b);
    static double WidenRangeEnd(double value, double tolerance, bool lower);
    // Maps a matrix path to its LP solution file: "rob" (mpsprob.mps) or
    // "Bcd" give Solution.Fil, a case number 1-999 Solution<nnn>.fil, both
    // in `folder`; FALSE otherwise.
    // The SCALE table's factor of a quality (1 when it has none above 0).
    double GetScaleFactor(const std::string& quality);
    // The XSCALE table's factor of a row quality (1 when it has none).
    double GetXscaleFactor(const std::string& name);
    // SCALE (factors above 0) and XSCALE (factors other than 1); TRUE when
    // SCALE gave a factor.
    BOOL ReadScaleTables();
    // A blended product with specifications (a BLENDS row with a SPEC cell)
    // and an inventory (a PINV row) of a periodic model: whether it balances
    // on volume (the matrix has VBAL + product + first period), whether its
    // inventory is carried in volume, and its target per period.
    struct SpecBlend
    {
        bool volume = false;
        bool volumeInventory = false;
        std::vector<std::pair<std::string, double>> periods;
    };
    std::map<std::string, SpecBlend> m_SpecBlends;
    // Fills m_SpecBlends; FALSE when it stays empty (every model that is not
    // periodic, BLENDS without SPEC, a missing table).
    BOOL ReadSpecBlends(CNLPFile& file);
    const SpecBlend* FindSpecBlend(const std::string& name) const;
    // The crude units of CRDDISTL with their assay tables ZASS + unit: unit ->
    // pool (ZASS column) -> the ISPG row suffixes and their "BAL" + suffix
    // balances -> value. FALSE when CRDDISTL is missing or has no columns.
    using CrdDistlUnits = std::map<std::string, std::map<std::string, std::map<std::string, float>>>;
    CrdDistlUnits m_CrdDistl;
    BOOL ReadCrdDistlTables();
    // A cut's value: FALSE (1e30) without CRDDISTL data or the unit; else
    // TRUE with the value, 0 when the pool or quality has none. A quality
    // ending as the unit does falls back on the CRDCUTS cut of its stem.
    BOOL FindCrdDistlValue(const std::string& quality, const std::string& pool, const std::string& unit, float& value,
                           const CTableFilTable& crdcuts) const;
    static BOOL GetLpSolutionFileName(const CString& mpsPath, const CString& folder, CString& solutionPath);
    // An "SPv" column without moderate bounds takes the reciprocal bounds of
    // its "SPG" twin in `columns`; FALSE when the twin has no usable bounds.
    static BOOL DeriveSpvBounds(CNLPCol& column, const CRecordArray<CNLPCol>& columns);

    // A model input table (not the engine's cache): key, text, and the values
    // of its columns (1e30 for an empty or non-numeric cell).
    struct ModelTable
    {
        std::vector<std::string> rows, texts, columns;
        std::vector<double> values; // row-major
        int FindColumn(const std::string& name) const;
        double At(int row, int column) const
        {
            return column < 0 ? 1e30 : values[static_cast<std::size_t>(row) * columns.size() + column];
        }
    };
    using ModelTableReader = std::function<BOOL(const CString& name, ModelTable& table)>;
    // Replaces the model's workbooks as the source of model tables.
    void SetModelTableReader(ModelTableReader reader) { m_readModelTable = std::move(reader); }
    BOOL ReadModelTable(const CString& name, ModelTable& table) const;

    // ---- Fields ----
    int m_nModelType = MODELTYPE_STANDARD;
    // The run's period names in order (one empty name without periods);
    // period-wise tables and names take them.
    std::vector<std::string> m_periodNames{std::string()};
    int m_nUserEquations = 0;
    int m_nZeqaEquations = 0;
    int m_nZeqaEquationTotal = 0;
    double m_dVtw = 0.1587;
    bool m_bAutoVolumeWeight = false;
    bool m_bHasBlends = false;
    bool m_bHasBlnxxx = false;
    bool m_bHasCrdDistl = false;
    bool m_bHasScale = false;
    bool m_bRecursed = false;
    bool m_bHasMicrocut = false;
    bool m_bHasPcalc = false;
    bool m_bInitialize = true;
    // The run solves the model's integer part: its integer, binary and
    // semi-continuous columns and special ordered sets go into the file as
    // such; otherwise they are relaxed as the LP solvers relax them.
    bool m_bDiscrete = false;
    bool m_bExternalModels = false;
    bool m_bHasXbounds = false;
    bool m_bXboundsExcludeAll = false;
    int m_nDorf = 0;
    CString m_strMpsFile;
    CString m_strNexfFile;
    CString m_strLogFile;
    CString m_strLocalModel;
    CStringList m_MicrocutRows;
    // The shortcut distillation definitions for the crude model: MICROCUT's
    // column names, the cut qualities (then "ECP"), the FVT cuts with their
    // values, and the cut-quality columns (not owned).
    CStringList m_MicrocutColumns;
    CStringList m_CutQualities;
    CStringList m_FvtCuts;
    std::vector<double> m_FvtValues;
    std::vector<CNLPCol*> m_CutQualityCols;
    CStringList m_ProductColumnPrefixes;
    CStringList m_DroppedColumns;
    CStringList m_XboundsInclude;
    CStringList m_XboundsExclude;
    CRecordArray<CNonLin> m_NonLins;
    CRecordArray<CNLPRow> m_SiRows;         // not owning
    CRecordArray<CNLPCol> m_CsExcludedCols; // not owning
    CRecordArray<CNLPCol> m_CsCols;
    CRecordArray<CNLPCol> m_NewCols;
    CRecordArray<CNLPCol> m_SosCols;
    CCurveList m_Curves; // the curves the model uses

    // The open model's nonlinear-model lists (the global model's in a global
    // run) and the local model's own.
    CQLAV_Vars& OpenLists() const;
    CQLAV_Vars& LocalLists() const;
    const CModelSettingValues& Settings() const;

    // The conversion log, opened for appending for the time of one step; its
    // lines are skipped when it cannot be opened.
    class Log
    {
    public:
        explicit Log(const CString& path);
        ~Log();
        Log(const Log&) = delete;
        Log& operator=(const Log&) = delete;
        void operator()(const char* format, ...) const
#if defined(__GNUC__)
            __attribute__((format(printf, 2, 3)))
#endif
            ;

    private:
        std::FILE* m_file = nullptr;
    };

    // Each quality variable starts from the estimate that the matrix the LP
    // solution was solved with held: the recursion's later passes leave
    // theirs in modify.dat.
    void StartQualitiesAtTheSolvedEstimates(CNLPFile& file, const Log& log);
    // The ranges per pool quality and period from POOLPROP, widened by
    // QLAV_TighterBoundsTolerance: applied to the quality variables (mode 1)
    // or recorded as the global-optimality bounds (mode 0).
    void UseTighterQualityBounds(CNLPFile& file, const std::unordered_set<std::string>& defined, const Log& log,
                                 int mode);
    // The quality variables a user equation or a simulation output defines:
    // never fixed, they take POOLPROP's wide limits.
    std::unordered_set<std::string> CollectDefinedQualityVariables() const;

    // A PCALC-calculated pool's quality (never on a volume basis).
    BOOL IsPcalcPoolQuality(const std::string& pool, const std::string& quality, bool volumeBasis) const;
    // The term of a stream in a row whose basis differs from the blending
    // basis takes the stream's SPG (volume basis) or SPv (weight basis): the
    // pool's variable when it is recursed, else a variable fixed at the
    // stream's value (CRDDISTL's assay, BLNXXX, or `fallback`). A value that
    // cannot be found clears `complete`: the row's later terms are skipped.
    void AddSpgConversionFactor(CNLPFile& file, CNLPColVal& term, const std::string& row, const std::string& pool,
                                const std::string& quality, const std::string& period, const Log& log, int& counter,
                                bool& complete, double fallback);
    const CTableFilTable& CrdCutsTable();

protected:
    // Finds a column of m_NlpCols by name; null when absent.
    static CNLPCol* FindNlpCol(const CNLPFile& file, const std::string& name);
    void AddProductColumnPrefix(const CString& column);

private:
    // The pool (kept in name order) with the quality among its recursed ones.
    void AddRecursedQuality(const std::string& pool, const std::string& quality);
    struct ZeqaState;
    enum class ZeqaForm
    {
        Defined,
        BlockInput,
        BlockOutput
    };
    BOOL AddZeqaRow(CNLPFile& file, CZeqaEqNonLin& nonlin, ZeqaState& state);
    BOOL BuildZeqaDefinedEquation(CNLPFile& file, ExternalModelDefinedEquation& defined, ZeqaState& state,
                                  const CString& code, int period);
    BOOL BuildZeqaBlockEquations(CNLPFile& file, ExternalModelEquationBlock& block, ZeqaState& state,
                                 const CString& code, int period);
    // An external variable's column: found or created, given its bounds,
    // start value and flags (the rules of its form).
    void ZeqaVariable(CNLPFile& file, const CUserDefinedEquationVariable& v, const CString& f, ZeqaForm form,
                      ZeqaState& state);
    struct EquationState;
    void AddNewVariable(CNLPFile& file, CNLPCol* column, EquationState& state);
    void BuildUserEquationNode(CNLPFile& file, IUserEquationGroup& node, EquationState& state);
    void BuildUserEquation(CNLPFile& file, CUserDefinedEquation& equation, EquationState& state);
    // The row prefix + q without its "Q": q x partner = 1, with its
    // right-hand side (appended, the rows not sorted again).
    static std::pair<CNLPRow*, CMpsRowVal*> AddReciprocalRow(CNLPFile& file, const char* prefix, const CString& q,
                                                             const CString& partner);
    // A specific-gravity row against its pool's RBAL row: FALSE (the row is
    // not converted) when a term has no partner there or, on a weight basis,
    // the first column's other RSPG rows give another ratio. `rbal` is the
    // balance row, null when there is none.
    BOOL CheckSpgBalance(CNLPFile& file, const CNLPRow& row, const CNLPRow*& rbal, const Log& log);
    // After the quality variable q of a pool's specific gravity: on a volume
    // basis, for a pool that is a specification blend, its reciprocal q + "i"
    // with the row q x qi = 1 (temporary unless the inventories of
    // specification blends are recursed); on a weight basis the specific
    // volume "QSPv" + pool with q x Sv = 1, and the row becomes a
    // specific-volume row on the stream volumes (the old row stays, free).
    void AddSpecificVolume(CNLPFile& file, CNLPRow& row, const CNLPRow* rbal, bool skip, const CString& q,
                           const CString& outflow, double v, const CTableFilTable& pguess, const Log& log);
    struct RowState;
    void BuildRowEntries(CNLPFile& file, CNLPRow& row, RowState& state, const Log& log);
    bool NeedsConversion(const RowState& state) const;
    // A stream term whose SPG is found nowhere clears the row's completeness.
    void CheckCutSpecificGravities(CNLPFile& file, const CNLPRow& row, RowState& state, const Log& log);
    void ApplyQualityTerm(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state, std::string pool,
                          const Log& log);
    void ApplyInventoryRule(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state, const Log& log);
    // A specification blend's SPG (or its reciprocal) as a factor of an
    // inventory term: SpecBlendNone when the pool is no specification blend,
    // SpecBlendFound when the factor is not used, SpecBlendUsed.
    enum
    {
        SpecBlendNone,
        SpecBlendFound,
        SpecBlendUsed
    };
    int ApplySpecBlendTerm(CNLPFile& file, const CNLPRow& row, CNLPColVal& entry, const std::string& column,
                           const RowState& state, bool volume, bool secondOnly, const Log& log);
    // The same in a blend's volume or weight balance row.
    void ApplySpecBlendBalanceTerm(CNLPFile& file, const CNLPRow& row, CNLPColVal& entry, const RowState& state,
                                   const Log& log);
    // A column of m_NlpCols that the NEXF file will hold (a temporary one
    // counts as absent); null when none.
    const CNLPCol* FindWrittenCol(const CNLPFile& file, const std::string& name) const;
    // The entry is an interaction term a rule appended (its factor names the interaction).
    bool IsInteractionTerm(const CNLPColVal& entry, const std::string& quality, const std::string& pool) const;
    double InteractionWeight(CNLPFile& file, const RowState& state, const std::string& pool);
    bool AddInteractionTerm(CNLPFile& file, CNLPRow& row, const CNLPColVal& entry, const RowState& state,
                            const std::string& quality, const std::string& pool, double& weight);
    bool ApplyAdditiveAndInteraction(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, RowState& state,
                                     const std::string& pool, const Log& log);
    void ApplyAdditiveERow(CNLPFile& file, CNLPRow& row, CNLPColVal& entry, const RowState& state,
                           const std::string& pool, const std::string& last, const Log& log);
    void DivideByInitial(CNLPColVal& entry, const CNLPCol& variable, const CString& row, bool snapped,
                         const Log& log) const;

    ModelTableReader m_readModelTable;
    // A recursed blend property as a variable: its name, the blend's make
    // (BVBL or BWBL), and the terms (recipe column, coefficient) of its value
    //   interaction:    sum of coefficient x first x column / make^2
    //   susceptibility: sum of coefficient x column / make  (first empty).
    struct BlendRecursionItem
    {
        std::string variable, make, first;
        std::vector<std::pair<std::string, double>> terms;
    };
    std::vector<BlendRecursionItem> m_blendItems;
    // In `row`, the linear coefficient on `column` becomes the term
    // coefficient x column x variable.
    static void ReplaceByProduct(CNLPRow& row, const std::string& column, double coefficient,
                                 const std::string& variable);
    // BLNXXX per period: pool -> quality -> value.
    struct BlnXxxPeriod
    {
        std::string period;
        std::unordered_map<std::string, std::unordered_map<std::string, float>> pools;
    };
    std::vector<BlnXxxPeriod> m_BlnXxx;
    std::unordered_set<std::string> m_productPrefixIndex;
    // Quality variable -> the recursion row and the pool column whose
    // coefficient gave its start value (the quality estimate).
    std::unordered_map<std::string, std::pair<std::string, std::string>> m_estimateSources;
    bool m_crdcutsRead = false;
    CTableFilTable m_crdcuts;
    bool m_scaleRead = false;
    std::unordered_map<std::string, double> m_scaleFactors;
    std::unordered_map<std::string, double> m_XscaleFactors;
};
