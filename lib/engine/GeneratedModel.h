// What one generation produced: the matrix, every table it read (for the
// table cache and for a later case's comparison), and the facts of the
// standard model that the listings, the cache trailer and the flowsheet file
// describe (streams, utilities, units, capacities, blends).
#pragma once

#include "formats/EntrySources.h"
#include "formats/MinMaxLimits.h"
#include "formats/TableLimits.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/InputTable.h"
#include "lib/engine/LpMatrix.h"
#include "lib/engine/RecursionModel.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace qengine
{

struct BlendSpec
{
    std::string quality; // q
    char kind = 'N';     // N minimum, X maximum
    double value = 0;    // S
    double scale = 1;
    bool byWeight = false;
    std::string row; // N/X + q + b
    // A limit the planner wrote on the input of a property formula is
    // generated on the formula's property (quality, kind and value above);
    // `input` is then the quality the planner limited, `inputKind` and
    // `inputValue` the limit as written. `input` is empty otherwise.
    std::string input;
    char inputKind = 'N';
    double inputValue = 0;
};

struct Blend
{
    std::string name;
    bool formula = false;
    std::vector<std::string> components;
    std::vector<double> fractions; // formula blends: BLNMIX fraction per component
    std::vector<BlendSpec> specs;
};

// A product group (GROUPS): streams, blends or utilities reported and
// limited together. Its purchases and sales (a BUY or SELL row named by the
// group) are the columns ABUY and ASEL + group; its specifications (a BLNSPEC
// column named by the group) rows N/X + quality + group over its member
// specification blends, as a blend's are over its components.
struct ProductGroup
{
    std::string name;
    std::vector<std::string> members;
    std::vector<BlendSpec> specs;
};

// A component quality the generation derived rather than read: the index of
// a quality through its INDEX curve.
struct DerivedQuality
{
    std::string stream, quality;
    double value = 0;
};

struct Capacity
{
    std::string unit; // c (three characters)
    std::string row;  // CCAP + c
    double min = -kInfinity, max = kInfinity;
};

// A process limit: a quantity the submodels' Z rows add up (each cell the
// amount per unit of the vector), kept between a minimum and a maximum. The
// limit column (fixed at 1) carries the maximum in the upper row and the
// minimum in the lower row: upper row = max x column - quantity >= 0, lower
// row = min x column - quantity <= 0, so the limit's value is read back as
// max - upper row activity (or min - lower row activity) and a changed limit
// is one coefficient. Without a limit applied, the upper row is free and its
// coefficient 0, and the value is minus its activity.
struct ProcessLimit
{
    std::string key; // zproclim row: Z + code, or Z + quality + code
    std::string text;
    std::string column;   // ZLIM + code, or Z + quality + code
    std::string upperRow; // G + characters 2-7 of the column
    std::string lowerRow; // L + ...; empty without a minimum
    bool hasMin = false, hasMax = false;
    bool fixed = false; // from a FIX cell
    double min = 0, max = 0;
    bool hasReport = false;
    double report = 0;       // the REPORT cell (2: reported only, no limit applied)
    bool generated = false;  // some submodel row adds to it: the matrix holds it
    double penalty = 0;      // the PENALTY cell: cost a unit of use beyond a limit (0: hard limits)
    std::string upPenalty;   // u + ...: use above the maximum, at the penalty; empty without
    std::string downPenalty; // d + ...: use below the minimum, at the penalty; empty without

    // The limit's code, as the results collector names the limit.
    std::string Code() const { return key.size() <= 4 ? key.substr(key.empty() ? 0 : 1) : key.substr(4, 3); }
};

// A column that pays a penalty in the objective (a blend specification's
// violation column n/x + quality + blend): its base cost per unit, which
// penalty escalation multiplies from pass to pass.
struct PenaltyColumn
{
    int column = -1;
    double cost = 0;
};

// A pool's current estimate of one recursed quality, as the next solve uses
// it. The recursion fills the list; it is empty for a model without pools.
struct PoolEstimate
{
    std::string pool;    // the pool stream
    std::string quality; // q
    double value = 0;
};

// A branching priority of an integer column, as MIPORD.DAT lists it: the
// larger number is branched on first; the direction U (up), D (down) or
// blank (the solver's choice).
struct MipPriority
{
    std::string column;
    double priority = 0;
    char direction = ' ';
};

// An inventory of a periodic model (PINV), in the row's own units.
struct Inventory
{
    std::string stream, text;
    double opening = 0;
    std::vector<double> targets, minimums, maximums; // by period
    double unitsPerRow = 1; // the balance's units per unit of the row (IEXC and IDEF count in the balance's)
    char node = ' ';        // a global periodic model's stock (DINV): the plant or depot holding it
    std::vector<std::string> balanceRows; // DINV: the node's balance row of the stream, by period
};

// A specification over the blends of several plants (GBLNSPEC): its row
// N/X + quality + group (+ period), and the columns whose activities, times
// their factors, make the group's quantity (the member blends' BVBL).
struct GroupSpecification
{
    std::string group, quality, period, row;
    char kind = 'N';
    double value = 0, scale = 1;
    std::vector<std::pair<std::string, double>> volumes;
    // For a quality blended by weight: the members' weight columns, on which
    // the quality is decoded (the mix stays by volume).
    std::vector<std::pair<std::string, double>> weights;
};

// A quality that a transfer carries from a pool of one plant into a pool of
// another (a record of TRANS.DAT): the sending pool's recursion row R +
// quality + pool + plant, the receiving pool's, and the factor by which the
// receiving pool takes the sending pool's estimate.
struct TransferredQuality
{
    std::string source; // R + quality + sending pool + sending plant
    std::string row;    // R + quality + receiving pool + receiving plant
    std::string pool;   // the receiving pool's row again (its pool at characters 5-7)
    float factor = 1;
};

// A table cell the matrix takes as it stands, so that a case changing only
// such cells is applied to a copy of the model instead of a generation
// (CasePatch.h): a purchase's or sale's cost or price (its column's
// objective entry), its MIN, MAX or FIX (its column's bounds), a capacity's
// MIN, MAX or FIX (its CCAP row's right-hand side and range).
struct DirectCell
{
    enum class Use : std::uint8_t
    {
        Price,
        TradeBounds,
        CapacityLimits,
    };
    Use use = Use::Price;
    int target = -1;       // the matrix column (Price, TradeBounds) or row (CapacityLimits)
    int capacity = -1;     // CapacityLimits: the capacity's place in `capacities`
    bool purchase = false; // Price: a cost, negative in the objective
};

// A cell's key among the direct cells: the table's place in the model's
// tables, the row and the column (each below 2^21 cells).
inline constexpr int kMostDirectCellIndex = 1 << 21;
inline std::uint64_t DirectCellKey(std::size_t table, int row, int column)
{
    return (static_cast<std::uint64_t>(table) << 42) | (static_cast<std::uint64_t>(row) << 21) |
           static_cast<std::uint64_t>(column);
}

struct GeneratedModel
{
    LpMatrix matrix;
    std::deque<InputTable> tables;         // in the order read (stable addresses)
    std::vector<std::string> listedTables; // the model's table list as the host gave it
    // Tables asked for that the host said the model lacks, each with the
    // number of tables read before it was asked for.
    std::vector<std::pair<std::string, std::size_t>> absentTables;
    // The host's answers to the generation's table requests as they came
    // (before the generation named a material or merged an estimate into
    // them), each with what its request reported, by table name. A later
    // generation of the model while the host's revision of its answers
    // stands takes them in place of the requests (GenerationKeeper::
    // ReadAnswer). The tables share their cells with those read.
    struct TableAnswer
    {
        InputTable table;
        std::vector<EngineIssue> issues;
    };
    std::map<std::string, TableAnswer> answers;
    // While a generation runs: the generation whose answers and table list
    // it takes in place of asking the host (under the revision they were
    // taken at); null otherwise.
    const GeneratedModel* standing = nullptr;
    std::vector<std::string> streams; // every stream met (VBAL or WBAL rows), in order
    // Streams balanced on the other basis than the model's (SETUP VOLBASIS):
    // on weight (row WBAL + stream) in a volume-basis model, on volume (VBAL
    // + stream) in a weight-basis one.
    std::set<std::string> otherBasisStreams;
    // stream -> volume-to-weight factor: the factor by which an entry on
    // volume becomes one on weight in the stream's balance (when known; in a
    // model with weight balances, every stream's).
    std::map<std::string, double> vtw;
    double vtwSetting = 1;              // SETUP VTW
    std::vector<std::string> utilities; // UBAL rows
    std::vector<std::string> units;     // SUBMODS rows (S + xxx)
    // The crude units of CRDDISTL with the crudes each runs (matrix columns
    // submodel + crude), and its REPORT rows with the units each combines.
    struct CrudeUnitListing
    {
        std::string unit, submodel;
        std::vector<std::string> crudes;
    };
    struct CrudeReportListing
    {
        std::string name, text;
        std::vector<std::string> units;
    };
    std::vector<CrudeUnitListing> crudeUnits;
    std::vector<CrudeReportListing> crudeReports;
    std::vector<std::string> purchases; // PURC columns
    std::vector<std::string> sales;     // SELL columns
    std::vector<Capacity> capacities;
    std::vector<ProcessLimit> processLimits; // PROCLIM rows, then submodel Z rows PROCLIM lacks
    // The bounds and limits that MIN and MAX cells of the purchases, sales,
    // capacities and process limits gave, as the case is generated.
    std::vector<MinMaxLimit> minMaxLimits;
    std::vector<Blend> blends;
    std::vector<ProductGroup> groups;             // GROUPS rows, in order
    std::vector<DerivedQuality> derivedQualities; // index values the blend rows used
    // The pools with their recursed qualities (each with its current
    // estimate), destinations and distributions; empty without recursion.
    RecursionStructure recursion;
    bool volumeBasis = true;
    std::string periodCodes; // a periodic model's periods in order, one code each; empty otherwise
    std::vector<double> periodLengths;
    std::vector<double> periodValues;     // PVF, by period
    std::vector<std::string> periodTexts; // PERIODS TEXT, by period
    // Each period's own generation (names without the period code), for
    // what describes a period alone (the flowsheet).
    std::vector<std::shared_ptr<const GeneratedModel>> periodParts;
    // A global model's plants as its generation joined them: each plant's
    // code, its model (folder) name and the plant's generation itself.
    struct JoinedPlant
    {
        char code = ' ';
        std::string model;
        std::shared_ptr<const GeneratedModel> generation;
    };
    std::vector<JoinedPlant> joinedPlants;
    std::vector<Inventory> inventories;
    bool standardModel = false;                           // any table of the standard model was generated
    std::vector<PoolEstimate> poolEstimates;              // in the order of the pools and their qualities
    std::vector<PenaltyColumn> penalties;                 // in the order generated
    std::vector<MipPriority> priorities;                  // PRIORITY cells, then the MIP table's ORDER (one per column)
    std::vector<TransferredQuality> transferredQualities; // a global model's pools fed across plants
    std::vector<Inventory> nodeInventories;               // a global periodic model's DINV stocks
    std::vector<GroupSpecification> groupSpecs;           // a global model's GBLNSPEC rows
    // The direct cells of a standard model, by DirectCellKey (none for a
    // periodic or global model, or a plant's).
    std::unordered_map<std::uint64_t, DirectCell> directCells;
    // The column bounds and row limits that table cells gave (MIN, MAX, FIX
    // of the trade and capacity tables), so that an infeasible case can name
    // the entry it cannot meet.
    std::vector<formats::TableLimit> tableLimits;
    // The matrix's entries out of scale with the input cells they may come
    // from (CheckMatrixValues); empty for a matrix in scale.
    std::vector<formats::EntrySource> entrySources;

    bool WeightBalanced(const std::string& stream) const
    {
        return otherBasisStreams.count(stream) != 0 ? volumeBasis : !volumeBasis;
    }
    bool HasWeightBalances() const { return !volumeBasis || !otherBasisStreams.empty(); }

    const ProductGroup* FindGroup(const std::string& name) const
    {
        for (const ProductGroup& g : groups)
            if (g.name == name)
                return &g;
        return nullptr;
    }

    // Tables a period's generation reads without owning them: the periodic
    // generation owns them and outlives the period's model.
    std::vector<const InputTable*> sharedTables;

    const InputTable* FindTable(const std::string& name) const
    {
        for (const InputTable& t : tables)
            if (t.Name() == name)
                return &t;
        for (const InputTable* t : sharedTables)
            if (t->Name() == name)
                return t;
        return nullptr;
    }
};

} // namespace qengine
