// Distributive recursion in the matrix: the pools (found by their RBAL or
// RVBL row), their recursed qualities (an R + quality + pool row each, with
// an error column of the same name), the destinations that consume each pool
// with their distributions, and every coefficient that depends on a pool's
// estimate or distribution. A +-999 cell stands for plus or minus the
// quality of the stream that the column's vector code names (a pool's
// current estimate, another stream's BLNALL value); where a consumer carries
// a pool's quality, the pool's error column carries the consumer's factor
// times the pool's distribution to the consumer's destination (characters
// 5-7 of the row), so that the consumers see the true pooled quality once
// the distribution is right.
#pragma once

#include "lib/engine/EngineHost.h"
#include "lib/engine/LpMatrix.h"

#include <map>
#include <string>
#include <vector>

namespace qengine
{

class InputTable;
struct GeneratedModel;
struct PoolEstimate;

// The cell value that stands for a stream's quality (negative: minus it).
inline constexpr double kQualityPlaceholder = 999;

// A quality blended by weight that a pool kept by volume recurses: its
// weight average is a ratio of two volume averages, the quality x specific
// gravity over the specific gravity, so the pool recurses both (rows
// R + SPG + pool and R + code + pool, the code the quality's in lower case)
// and every row stays linear. A consumer by weight draws code x VTW a unit
// of volume; the pool's quality itself is code / SPG.
inline std::string GravityWeightedCode(const std::string& quality)
{
    std::string code = quality;
    for (char& c : code)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return code;
}

// True with the quality blended by weight in `quality` when `code` is the
// code of its product with the specific gravity.
inline bool IsGravityWeightedCode(const std::string& code, std::string& quality)
{
    bool lower = false;
    quality = code;
    for (char& c : quality)
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
            lower = true;
        }
        else if (c >= 'A' && c <= 'Z')
            return false;
    return lower;
}

// The specific volume (1 / SPG) a pool kept by weight recurses when it is
// drawn by volume: a weight average (row R + SPv + pool); a draw's volume is
// its weight x the estimate / VTW.
inline constexpr const char* kSpecificVolume = "SPv";

// A +-999 cell met while generating (or a pool's place in a blend): the
// coefficient is factor x the quality of `stream`.
struct QualityPlaceholder
{
    int row = -1;
    int column = -1;
    double factor = 1;
    std::string stream;
    std::string quality;
    LpOrigin origin; // table, row, column of the cell
    // An entry the generation converted between volume and weight by a
    // pool's factor (its SPG estimate): it may stand in a balance row, and
    // with `reciprocal` it is factor / the estimate (an entry by weight in a
    // balance by volume).
    bool conversion = false;
    bool reciprocal = false;
    // Added to the quality before the factor applies: a blend's bonus on
    // the pool's quality (PBONUS), factor x (estimate + offset).
    double offset = 0;
};

struct PoolQuality
{
    std::string quality;
    int row = -1;         // R + quality + pool
    int errorColumn = -1; // R + quality + pool
    double estimate = 0;
    std::vector<int> feedColumns; // columns that bring a quality into the row
};

struct PoolDestination
{
    std::string code;            // characters 5-7 of the consuming rows
    std::vector<int> consumers;  // columns that consume the pool there
    std::vector<double> volumes; // each consumer's draw on the pool per unit of activity
    double distribution = 0;
};

struct Pool
{
    std::string name;
    int balanceRow = -1;
    std::vector<int> feedColumns; // negative entries of the balance row
    std::vector<int> poolColumns; // positive entries of the balance row
    std::vector<PoolQuality> qualities;
    std::vector<PoolDestination> destinations;
    // Held: the pool keeps its estimates and distributions whatever the
    // flows say (a period of a periodic model that does not recurse).
    bool held = false;

    int FindQuality(const std::string& q) const;
    int FindDestination(const std::string& code) const;
};

// A stream whose quality is calculated from a pool's (table PCALC, offset
// PCALCB): value = factor x the pool's quality + offset. The stream's
// consumers carry the calculated value, and the pool's error column reaches
// them with the factor, so that they too see the true pooled quality.
struct CalculatedQuality
{
    std::string stream;  // first three characters of the PCALC row
    std::string quality; // the PCALC column
    int pool = -1;       // the source pool (last three characters of the row)
    int poolQuality = -1;
    double factor = 1; // PCALC cell
    double offset = 0; // PCALCB cell

    double ValueAt(double poolValue) const { return factor * poolValue + offset; }
};

enum class RecursedKind
{
    Estimate,     // factor x the pool's estimate of the quality
    Distribution, // factor x the pool's distribution to the destination
    Calculated,   // factor x a calculated stream's value at its pool's estimate
    Reciprocal,   // factor / the pool's estimate
    // The error column's entry where reciprocal consumers draw: minus the
    // distribution / the estimate (the first-order change of factor / g).
    ReciprocalDistribution,
};

struct RecursedCoefficient
{
    int row = -1;
    int column = -1;
    int pool = -1;
    int quality = -1;
    int destination = -1;
    double factor = 1;
    RecursedKind kind = RecursedKind::Estimate;
    int calculated = -1; // Calculated: the entry of RecursionStructure::calculated
    double offset = 0;   // Estimate, Calculated: added to the value (a blend's bonus)
};

// What a recursion carries from pass to pass (case.fil): the estimates and
// distributions in force, keyed by pool and quality or destination, and the
// pass bookkeeping.
struct RecursionState
{
    int caseNumber = -1;
    int pass = 0;             // passes done
    int convergedPasses = 0;  // passes in tolerance (NXPASSES)
    int infeasiblePasses = 0; // passes that were not optimal in a row (MAXIPASS)
    bool hasObjective = false;
    double lastObjective = 0; // MODE 2
    int lastOutOfTolerance = 0;
    std::map<std::string, double> estimates;     // pool + "." + quality
    std::map<std::string, double> distributions; // pool + "." + destination
    std::map<std::string, double> stepBounds;    // error column -> bound (step bounding)
    std::map<std::string, double> lastErrors;    // error column -> value of the last pass
    std::map<std::string, int> passesAtBound;    // error column -> passes held at its bound
    std::map<std::string, double> lastSteps;     // pool + "." + quality -> q* - g of the last pass (CHKCYCL)
    std::map<std::string, double> damping;       // pool + "." + quality -> update factor of a cycling item

    static std::string Key(const std::string& pool, const std::string& item) { return pool + "." + item; }
    std::string Text() const;
    // False with `error` for a damaged text.
    bool Parse(const std::string& text, std::string& error);
};

// A component interaction of a blend (table INTERACT): the increment
// d = sum over c2 of I(c2) x f(c) x f(c2) of the blend's quality, f the
// volume fractions of its recipe. The estimate of d sits on the copy column
// of the blend's make, at -scale x d in each specification row of the
// quality, and follows the recipe of each solve.
struct BlendInteraction
{
    std::string item;      // "%03d" of the INTERACT row
    std::string blend;     // the blend (BLNSPEC column)
    std::string quality;   // first three characters of the row
    std::string component; // last three characters of the row
    int copyColumn = -1;
    std::vector<int> specRows;
    std::vector<double> scales;
    std::vector<int> recipeColumns;   // B + component + blend, every component of the blend
    int first = -1;                   // the row's component among them
    std::vector<double> coefficients; // I per recipe column (0 without a cell)
    // A quality blended by weight: each recipe column's weight per unit of
    // volume, so that the fractions are by weight; empty by volume.
    std::vector<double> weights;
    double estimate = 0;

    // The increment at the recipe of `activities` (one per matrix column);
    // the estimate when the blend is not made.
    double ValueAt(const std::vector<double>& activities) const;
};

// A blend's susceptibility to an additive (table ADDITIVE): the volume
// average s of its components' susceptibilities (their BLNALL value under
// the additive utility's name). Each level the blend may take is a column
// of treated volume drawing on the utility; its gain on the quality,
// -scale x SUS x s in each specification row, follows the recipe of each
// solve.
struct BlendSusceptibility
{
    std::string quality, blend, utility;
    std::vector<int> recipeColumns; // B + component + blend
    std::vector<double> values;     // each component's susceptibility
    std::vector<double> weights;    // by weight: each recipe column's weight per unit of volume; else empty
    std::vector<int> levelColumns;
    std::vector<double> gains; // SUS per level column
    std::vector<int> specRows;
    std::vector<double> scales;
    double estimate = 0;

    double ValueAt(const std::vector<double>& activities) const;
};

// A blend's recipe held over a span of periods (table PSPAN): component c
// takes one share s of blend b in every period the span covers. Each
// covered period p has the row Y + c + b + p,
//   B c b p - s x BVBL b p - Y_p x E - H + L = 0,
// the first-order form of B = s x BVBL about the estimate s and the blend's
// volume Y_p of the last solve: the span's column E (Y + c + b, and the span
// letter) moves the share within 0..1, and the solve's s + E is the next
// estimate. H and L (H/L + c + b + p) take what lies above and below the
// recipe, a day; each pays XPENALTY a unit of the period's volume through
// the row XPSPAN into the penalty column XPENALTY. Without a penalty (0) the
// recipe holds exactly and there are no H and L columns.
struct SpanRecipe
{
    std::string name; // the PSPAN row: component, blend, span letter
    std::string component, blend;
    std::string periods;         // the codes of the periods covered
    std::vector<int> rows;       // Y + c + b + p, by covered period
    std::vector<int> totals;     // BVBL + b + p
    std::vector<double> volumes; // Y_p
    int errorColumn = -1;
    double estimate = 0;

    static constexpr double kLeastVolume = 1e-6; // Y_p's floor, so that E always moves the share
    double VolumeAt(std::size_t k) const { return volumes[k] > kLeastVolume ? volumes[k] : kLeastVolume; }
    // Sets the recipe's coefficients and its column E's bounds at the estimates.
    void Apply(LpMatrix& matrix) const;
    static std::string ShareKey() { return "SHARE"; }
    static std::string VolumeKey(char period) { return std::string("VOL") + period; }
};

struct RecursionStructure
{
    std::vector<Pool> pools;
    std::vector<BlendInteraction> interactions;
    std::vector<BlendSusceptibility> susceptibilities;
    std::vector<SpanRecipe> spanRecipes;
    std::vector<RecursedCoefficient> coefficients;
    std::vector<CalculatedQuality> calculated;
    bool forceOne = false;

    bool Empty() const
    {
        return pools.empty() && interactions.empty() && susceptibilities.empty() && spanRecipes.empty();
    }
    int FindPool(const std::string& name) const;
    int FindCalculated(const std::string& stream, const std::string& quality) const;
    // The value a recursed coefficient stands for, before its factor.
    double ValueOf(const RecursedCoefficient& c) const;
    // Sets every recursed coefficient of the matrix from the pools' current
    // estimates and distributions.
    void Apply(LpMatrix& matrix) const;
    // The current estimates and distributions as a state's maps.
    void StoreIn(RecursionState& state) const;
};

// Copies the pools' current estimates into the model's list of pool
// estimates (what the table cache and the listings show).
void RefreshPoolEstimates(GeneratedModel& model);
// The same list at the estimates a recursion state holds (a pool quality the
// state does not hold keeps the model's estimate).
std::vector<PoolEstimate> PoolEstimatesAt(const GeneratedModel& model, const RecursionState& state);

// Builds the recursion of a generated model: pools, recursion rows and error
// columns, the placeholders resolved, estimates from the state when it has
// them, else PGUESS (merged with PGUESS0-9; 999 is no guess: the mean of the
// feeds, with a warning), distributions from the state, else PDIST, else an
// equal split. Every fault is an issue naming table, row and column.
void BuildRecursion(GeneratedModel& model, const std::vector<QualityPlaceholder>& placeholders,
                    const RecursionState* state, bool forceOne, std::vector<EngineIssue>& issues);

// A row made after the recursion was built (a specification over several
// plants) that draws on pool `pool`: `column` carries factor x the pool's
// estimate of quality `quality` in `row`, is a consumer of the pool in the
// row's destination (characters 5-7 of its name), and the pool's error
// column reaches the row with the destination's distribution (from
// `state` when it has one, else an equal share). The coefficients take
// their values with the next RecursionStructure::Apply.
void AddRecursedConsumer(GeneratedModel& model, int row, int column, int pool, int quality, double factor,
                         const RecursionState* state);

} // namespace qengine
