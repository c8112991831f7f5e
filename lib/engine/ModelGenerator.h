// The matrix generation: reads the model's tables through the host and
// builds the LP of the standard model (purchases and sales, balances,
// capacities, submodels, specification and formula blends) and of the
// generic tables ROWS and BOUNDS, one phase per table family. Every error in
// the input is collected with its table, row and column; the caller writes
// no file when there is one.
#pragma once

#include "lib/engine/DirectCells.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/RecursionModel.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qengine
{

// A BLNSPEC row that describes the blend rather than limiting it (TYPE,
// AREA, PHASE, EQUATION, SEASON...).
bool IsBlendAttributeRow(const std::string& row);

// Whether a quality blends by weight: a row of WSPECS, or SUL and BTU when
// the table is missing or empty.
bool IsWeightBlended(const InputTable* wspecs, const std::string& quality);

class PeriodicGenerator;

// A crude unit ready to generate: its submodel S + unit and its assay
// ZASS + unit, made from the crude tables.
struct PreparedCrudeUnit
{
    InputTable submodel; // S + unit
    InputTable assay;    // ZASS + unit
    struct Mix
    {
        std::string name, table;
        std::vector<std::pair<std::string, double>> shares;
    };
    std::vector<Mix> mixes; // the crude mixes the unit runs
    // A unit in shortcut form: per cut stream its yield row (an equality
    // E + the cut's NCRDCUTS row) with the cut column and the feeds' first yields.
    struct ShortcutYield
    {
        std::string row, cut;
        std::vector<std::pair<std::string, double>> feeds;
    };
    std::vector<ShortcutYield> shortcutYields;
    bool generated = false;
};

// The crude units one period of a periodic model prepared, with the tables
// the preparation read (name, whether asked for by name, the table or
// nullptr): a later period that reads the very same tables takes them as
// they are instead of preparing them again.
struct KeptCrudeUnits
{
    struct Read
    {
        std::string name;
        bool pseudo = false;
        const InputTable* table = nullptr;
    };
    std::vector<Read> tables;
    std::vector<PreparedCrudeUnit> units;
    std::vector<GeneratedModel::CrudeUnitListing> listings;
    std::vector<GeneratedModel::CrudeReportListing> reports;
    std::unordered_map<std::string, double> makerWeights;
    std::set<std::string> names;
};

class ModelGenerator
{
public:
    explicit ModelGenerator(const EngineHost& host, const RecursionState* state = nullptr)
        : m_host(host), m_state(state)
    {
    }
    // The generation of one period of a periodic model: its tables are the
    // period's views that `periodic` makes, its names one character shorter
    // than a standard model's (the period code is appended when joined).
    ModelGenerator(const EngineHost& host, const RecursionState* state, PeriodicGenerator* periodic, int period)
        : m_host(host), m_state(state), m_periodic(periodic), m_period(period)
    {
    }

    // ENGINE_OK, ENGINE_INPUT_ERROR (issues hold at least one error) or
    // ENGINE_STOPPED (the pump answered stop).
    int Generate(GeneratedModel& model, std::vector<EngineIssue>& issues);

private:
    struct Stopped
    {
    };

    const InputTable* Read(const std::string& name, bool pseudo);
    // Adds a table to the model's, found by name from then on.
    const InputTable* AddTable(InputTable&& table);
    void Pump();
    void Error(const std::string& text, const std::string& table, const std::string& row = "",
               const std::string& column = "");
    void Warning(const std::string& text, const std::string& table, const std::string& row = "",
                 const std::string& column = "");
    // Whether an error already names the table (its reader's refusal, say):
    // a table that was refused is not then called missing.
    bool ErrorNamesTable(const std::string& table) const;

    void ReadSettings();
    void GeneratePurchasesAndSales(const char* table, const char* columnPrefix, const char* balancePrefix,
                                   bool purchase);
    // Weight-basis balances. A BUY or SELL row is on volume or on weight:
    // the setting VOLBASIS, then a present VOL cell (volume), then a present
    // WGT cell (weight). A stream is balanced on the basis its BUY and SELL
    // rows agree on, else on the model's; an entry given on the other basis
    // is converted by the stream's volume-to-weight factor.
    void ReadStreamBases();
    bool RowOnWeight(const InputTable& table, int row, int volColumn, int wgtColumn) const;
    // The stream's volume-to-weight factor: its SPG (BLNALL) x the setting
    // VTW, or VTW alone when the stream has no SPG.
    double StreamFactor(const std::string& stream);
    // The factor that turns an entry on weight (or on volume) into one in the
    // stream's balance; noted with its origin when it is not 1.
    double BasisFactor(const std::string& stream, bool entryOnWeight, const std::string& table, const std::string& row,
                       const std::string& column);
    // StreamFactor, the use noted with its origin.
    double NotedFactor(const std::string& stream, const std::string& table, const std::string& row,
                       const std::string& column);
    // An entry of `stream` converted between volume and weight: base x the
    // factor (`reciprocal`: base / the factor) at row and column. A pool's
    // converted entries take its SPG estimate (RecursePoolFactors).
    void NoteConvertedEntry(int row, int column, double base, const std::string& stream, bool reciprocal, bool summed,
                            const LpOrigin& origin);
    bool IsPoolStream(const std::string& stream) const;
    // A pool with converted entries recurses its SPG (row R + SPG + pool)
    // and each entry becomes a recursed coefficient of that estimate.
    void RecursePoolFactors();
    int StreamBalance(const std::string& stream);
    std::string BalanceName(const std::string& stream) const;
    // BWBL + blend (the blend's weight, -1 in EWBL + blend) with the
    // components' weights (f x B column) in EWBL; made once.
    int WeightTotal(const Blend& blend, const std::vector<double>& factors);
    void GenerateCapacities();
    // Keeps the MIN, MAX and FIX cells of row `r` (columns in that order, -1
    // when absent) as limits of the matrix row or column `name`, and, where
    // the row has no FIX cell, its MIN and MAX as bounds that can hold the optimum.
    void NoteTableLimits(const InputTable& t, int r, const std::array<int, 3>& minMaxFix, bool row,
                         const std::string& name);
    void GenerateSubmodels();
    // The table's read failed for an error (named when it was read).
    bool ReadFailed(const std::string& name) const;
    void GenerateSubmodel(const std::string& unit, const InputTable& table);
    // The crude units of CRDDISTL with their assays, each a submodel S +
    // unit made from the crude tables (CrudeUnitGeneration.cpp): prepared
    // before the submodels, generated where SUBMODS lists S + unit, the
    // others after the submodels in CRDDISTL's order.
    void PrepareCrudeUnits();
    void PrepareCrudeUnitsFromTables();
    // The stages of PrepareCrudeUnitsFromTables, over what the crude tables
    // give (CrudeTables) and one unit's submodel in the making (CrudeUnitBuild).
    struct CrudeTables;
    struct CrudeUnitBuild;
    void ReadCrudeUnitTable(CrudeTables& t);
    bool ReadCrudeCuts(CrudeTables& t);
    void ReadCrudePools(CrudeTables& t);
    void ReadCrudeAssays(CrudeTables& t);
    void ReadAssayTable(CrudeTables& t, const std::string& name, const std::string& namedBy);
    void ReadCrudeMixes(CrudeTables& t);
    void AddCrudeMixes(CrudeTables& t, const char* tableName, bool mixesAreRows);
    void OverrideCutQualities(CrudeTables& t);
    void AllocateCrudes(CrudeTables& t);
    void CheckCrudeYields(const CrudeTables& t);
    void ReadCutMoves(CrudeTables& t);
    void PrepareCrudeUnitSubmodel(const CrudeTables& t, std::size_t u);
    void SelectUnitAssays(const CrudeTables& t, CrudeUnitBuild& b);
    void ReadUnitYields(const CrudeTables& t, CrudeUnitBuild& b);
    void CheckUnitYieldSums(const CrudeTables& t, const CrudeUnitBuild& b);
    void ListUnitCutQualities(const CrudeTables& t, CrudeUnitBuild& b);
    void AddCutRows(const CrudeTables& t, CrudeUnitBuild& b);
    void AddCapacityAndUtilityRows(const CrudeTables& t, CrudeUnitBuild& b);
    void SetCrudeEstimateWeights(const CrudeTables& t, const CrudeUnitBuild& b);
    bool AddVacuumPart(const CrudeTables& t, CrudeUnitBuild& b);
    void StoreCrudeUnit(const CrudeTables& t, CrudeUnitBuild& b);
    void ListCrudeReports(const CrudeTables& t);
    void PrepareShortcutCrudeUnits();
    // Its stages over the shortcut tables and the micro-cut slate (ShortcutCrudeUnits.cpp).
    struct ShortcutCrudeBuild;
    bool GenerateCrudeUnit(const std::string& unit);
    void GenerateRemainingCrudeUnits();
    // A submodel's row I + quality + stream: the stream's quality as each
    // vector makes it; the stream becomes a pool of its makers, the quality
    // recursed (PoolFactorGeneration.cpp).
    void GenerateQualityRow(const std::string& unit, const InputTable& table, int row,
                            const std::vector<int>& columnOf);
    // Columns that make a stream of quality rows without being its pool's feeds.
    void CheckQualityRowPools();
    // Pools listed in UPOOL with their members and recursed qualities.
    void GenerateUserPools();
    // Virtual pools of VPOOL, and the consumers they exclude.
    void GenerateVirtualPools();
    void ApplyVirtualPoolExclusions();
    // A pool kept by volume recurses a quality blended by weight as its
    // product with the gravity: `qualities` comes back with the codes the
    // pool's rows carry (SPG added where it was not listed).
    std::vector<int> AddPoolColumns(const std::string& table, const std::string& pool,
                                    const std::vector<std::string>& members, std::vector<std::string>& qualities);
    bool PoolCodeIsFree(const std::string& table, const std::string& pool);
    // Whether the stream is a pool or will be one (a column of UPOOL or
    // VPOOL).
    bool PoolToCome(const std::string& stream);
    // A pool's start estimate of its gravity (its own, else its BLNALL
    // SPG), 0 when it has none.
    double PoolStartGravity(const std::string& pool);
    // Whether PGUESS (or PGUESS0-9) gives the pool's start estimate of the
    // quality: a quality recursed with the gravity then starts from it.
    bool UserGuesses(const std::string& pool, const std::string& quality);
    // A pool kept by weight drawn by volume recurses its specific volume by
    // weight (row R + SPv + pool); the start estimate, 0 when there is none.
    double SpecificVolumeRow(const std::string& pool);
    // The weight column of a pool kept by weight drawn by volume into a
    // blend, -1 for any other component.
    int WeightDraw(const std::string& component, const std::string& blend) const;
    // The penalty row Epenrow with its total column Epencol (made at the
    // first penalty), and a column's cost per unit in it.
    int PenaltyRow();
    // The row of the blend targets' penalties (Epentrg) with its total column.
    int TargetPenaltyRow();
    void AddPenaltyEntry(int column, double cost);
    // Qualities blended by weight (WSPECS; SUL and BTU without it).
    bool IsWeightQuality(const std::string& quality);
    void GenerateBlends();
    // PROCLIM and the submodels' Z rows: limit columns and their upper and
    // lower rows.
    void GenerateProcessLimits();
    // BLNCAP: blender and pump capacities (rows BCAP + blender or stream).
    void GenerateBlenderCapacities();
    void GenerateSpecificationRows(const InputTable& blnspec, const InputTable* blnall);
    // Turns a blend's limit on a formula's input into the limit on the
    // formula's property; false (with the error named) where it cannot.
    bool ConvertLimit(BlendSpec& spec, const EngineHost::PropertyFormula& formula, const std::string& column);
    // One specification row (N: type L, X: type G) over the member blends:
    // scale x (S x total - sum of p x f x B) on each member. False (the
    // errors reported) when a component's quality is missing.
    bool GenerateSpecificationRow(BlendSpec& spec, const std::vector<const Blend*>& members, const InputTable* blnall,
                                  const std::string& row, const std::string& column);
    // The quality q of component c in blend b as its rows use it: BLNALL's
    // value, else the index the INDEX curve of q gives for the component's
    // value of the curve's quality; plus the PBONUS bonus of c in b. False
    // (with the error) when there is none.
    bool ComponentQuality(const std::string& c, const std::string& b, const std::string& q, const InputTable* blnall,
                          double& value);
    // GROUPS: the product groups and their members (a row's member cells,
    // else the BUY rows, else the SELL rows whose GROUP number is the row's).
    void ReadProductGroups();
    bool IsGroupRow(const std::string& name) const;
    // ABUY/ASEL + group: a BUY or SELL row named by a group.
    void GenerateGroupTransactions(const char* table, bool purchase);
    void CheckGroupMembers();
    // INDEX: per index quality, the curve from the quality it indexes.
    void ReadIndexCurves();
    // The values the model's active property formulas give each stream of
    // BLNALL that has their input properties but not their property.
    void ReadPropertyFormulas();
    // PBONUS: bonuses of components in blends.
    void ReadBonuses();
    // BLNTARG: recipe targets of blend components, with their penalties.
    void GenerateBlendTargets();
    // RATIO: matrix columns kept in fixed proportions.
    void GenerateRatios();
    // Tables whose matrix form is not built: each present table is named.
    void ReportUnbuiltTables();
    void GenerateRowsTable();
    // ROWS SLACK: the row becomes an equality with an explicit slack column
    // of the row's name (bounded by the row's range when it has one).
    void AddExplicitSlack(int row);
    void GenerateBoundsTable();
    // The MIP table: integer, binary and semi-continuous columns, special
    // ordered sets and branching priorities.
    void GenerateMipTable();
    // BLNMIP: blends made or not, components used or not.
    void GenerateBlendMip();
    // A PRIORITY cell of a purchase or sales row: the column is integer.
    void ApplyPriorityCell(const InputTable& table, int row, int column, int matrixColumn);
    void NotePriority(const std::string& column, double priority, char direction);
    void MergeStartEstimates();
    // PCALC and PCALCB: streams whose qualities are calculated from a pool's.
    void ReadCalculatedQualities();
    void GenerateRecursion();
    // IVBL (IWBL) + blend: the column that carries a blend's gains.
    int BlendAmountCopy(const Blend& blend, bool byWeight);
    void GenerateInteractions();
    void GenerateAdditives();
    // The specification rows of `quality` that blend b's gain enters (its
    // own and its product groups'), with their scales; false when there is
    // none. `weights` gets, for a quality blended by weight, each component
    // column's weight per unit of volume (its entry in EWBL + blend).
    bool SpecificationRows(const Blend& b, const std::string& quality, std::vector<int>& rows,
                           std::vector<double>& scales, std::vector<double>& weights);
    // Reads the tables only the nonlinear model generation uses, so that
    // the table cache holds them.
    void CacheNonlinearTables();
    // Reads the tables only the results read (ResultOnlyTableNames), and
    // names the ALTTAGS rows whose pair the table cache cannot hold.
    void CacheResultTables();
    void CheckBalances();
    // A stream a submodel consumes that nothing supplies, and a CAPS row
    // whose capacity no column uses: both would change the optimum, or
    // nothing, without a word. `consumed` and `supplied` mark the rows with
    // a positive and a negative entry.
    void CheckSubmodelStreamsAndCapacities(const std::vector<char>& consumed, const std::vector<char>& supplied);
    void CheckUnknownColumns();
    void CheckRowsColumns();
    void CheckNameLengths();
    // Records a +-999 cell: the coefficient stands for plus or minus the
    // quality (characters 2-4 of the row) of the stream.
    void NotePlaceholder(int row, int column, double value, const std::string& stream, const std::string& table,
                         const std::string& rowName, const std::string& columnName);
    bool IsRecursedQuality(const std::string& stream, const std::string& quality) const;

    int Balance(const std::string& prefix, const std::string& stream);
    int ObjectiveRowOf(const std::string& name) const;
    double Setting(const std::string& name, double fallback) const;
    // A setting of the RECURSE pseudo-table.
    double RecurseSetting(const std::string& name, double fallback);
    // Notes a direct cell of a table the generation read (a standard
    // model's own generation only); SettleDirectCells drops those whose
    // entry another table also sets or another row shares.
    void NoteDirectCell(const InputTable& table, int row, int column, const DirectCell& cell);
    void SettleDirectCells();

    // A cell of a submodel's Z row: what the vector adds to the limit.
    struct LimitTerm
    {
        std::string limit; // the row name: the limit column's name
        int column = -1;
        double value = 0;
        // A +-999 cell: the quality of the stream the column's vector code
        // names (a pool's estimate when the pool recurses it), at its cell.
        std::string stream;
        LpOrigin origin;
    };

    struct Conversion
    {
        std::string stream, table, row, column;
    };

    struct ConvertedEntry
    {
        int row = -1, column = -1;
        double base = 0;
        std::string stream;
        bool reciprocal = false;
        bool summed = false; // added to an entry on the stream's own basis
        LpOrigin origin;
    };
    // A sale or a submodel's vector drawing a pool kept by weight by volume:
    // the tons drawn are a column of their own (W + pool + SEL or the
    // submodel) in the pool's balance, tied to the barrels by row V + pool +
    // the same at the pool's specific volume / VTW a ton. False when the
    // entry is not such a draw.
    bool DrawPoolByWeight(const ConvertedEntry& e);
    std::set<std::string> m_volumeDrawTies; // the tie rows DrawPoolByWeight made

    const EngineHost& m_host;
    std::vector<Conversion> m_conversions; // entries converted between volume and weight
    std::vector<ConvertedEntry> m_convertedEntries;
    std::set<std::string> m_qualityRowPools; // streams made pools by submodels' quality rows
    // Pools kept by weight feeding a pool kept by volume (they recurse their
    // specific volume), and those feed columns.
    std::set<std::string> m_specificVolumePools;
    std::set<int> m_gravityFeeds;
    // A pool kept by weight drawn by volume by a specification blend: the
    // column of the weight drawn (W + pool + blend), by pool and blend.
    std::map<std::pair<std::string, std::string>, int> m_weightDraws;
    std::set<std::string> m_defaultFactorStreams; // streams whose factor fell back to VTW
    std::vector<LimitTerm> m_limitTerms;
    // Weights of the makers of a quality row's stream in its first estimate,
    // by matrix column (a crude unit's estimated charges); 1 when absent.
    std::unordered_map<std::string, double> m_makerWeights;
    // Per stream and quality of the quality rows: the weighted sums of the
    // makers' qualities and yields over the submodels so far.
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> m_qualityRowMeans;
    std::vector<PreparedCrudeUnit> m_crudeUnits;
    // While the crude units are prepared: the tables read (Read notes them).
    std::vector<KeptCrudeUnits::Read>* m_crudeReads = nullptr;
    std::set<std::string> m_crudeUnitNames; // S + each CRDDISTL column
    // The crude tables' cuts (CRDCUTS rows) and assays (table and crude), for
    // CheckBalances: a cut nothing takes and an assay of a crude the model
    // neither buys nor makes are named there.
    std::vector<std::string> m_crudeCutNames;
    std::vector<std::pair<std::string, std::string>> m_assayCrudes;
    const RecursionState* m_state = nullptr;
    PeriodicGenerator* m_periodic = nullptr; // the periodic model whose period this generation makes
    int m_period = -1;
    std::vector<QualityPlaceholder> m_placeholders;
    struct PoolStartEstimate
    {
        std::string pool, quality;
        double value = 0;
    };
    std::vector<PoolStartEstimate> m_poolStartEstimates;                      // UPOOL's and VPOOL's, after PGUESS's
    std::vector<std::pair<std::string, std::string>> m_virtualPoolExclusions; // pool, VPOOL row
    GeneratedModel* m_model = nullptr;
    std::vector<EngineIssue>* m_issues = nullptr;
    std::set<std::string> m_listed;
    std::unordered_map<std::string, const InputTable*> m_tableIndex;    // the model's tables by name
    std::unordered_map<const InputTable*, std::size_t> m_tablePosition; // a table's place in the model's tables
    std::set<std::string> m_unreadable; // tables whose read failed (not asked for again)
    std::set<std::string> m_readFailed; // of them, those that failed for an error, not for being absent
    // A submodel's table (or the list of them) could not be read for an error
    // already named: the streams it would make and take are not named again.
    bool m_submodelsIncomplete = false;
    struct IndexCurve
    {
        std::string quality; // the quality the index is taken of
        std::vector<double> xs, ys;
    };
    std::map<std::string, IndexCurve> m_indexCurves; // by index quality
    // Stream and property -> the value a property formula gives it.
    std::map<std::pair<std::string, std::string>, double> m_formulaValues;
    // Input property -> the first formula that yields a property from it alone.
    std::map<std::string, EngineHost::PropertyFormula> m_formulaOfInput;
    std::map<std::string, double> m_bonuses; // component + blend + quality -> bonus
    std::set<std::string> m_bonusesRead;     // those a specification row took
    // Whether the bonus is given, noting it taken.
    bool BonusRead(const std::string& key);
    void CheckUnreadBonuses();
    const InputTable* m_setup = nullptr;
    bool m_fixBalances = false;
    bool m_directCells = false; // this generation notes its direct cells
    double m_vtw = 1;
    std::size_t m_columnsAtLastPump = 0;
    std::vector<int> m_rowsColumns; // the matrix columns table ROWS added
};

} // namespace qengine
