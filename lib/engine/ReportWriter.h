// The listings of the report writer entry: plain text of our own design,
// every number written locale-free. SUMMARY: the objective; purchases and
// sales with quantities, prices and amounts; capacities with use, limits and
// marginal values; blend qualities against their limits, decoded from the
// blends' N and X rows as the results collector decodes them (slack /
// quantity / scale + limit); the recursion summary. FULL adds each
// submodel's vectors, the blend recipes, the columns with bounds and where
// each stream and utility comes from and goes to, and the pools' recursed
// qualities and the components' blending values (bonuses and interaction
// gains). BOTH
// writes both. The sections a planner turned off (`ReportSections`) are left
// out of the listing.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"

#include <string>
#include <vector>

namespace qengine
{

enum class ReportKind
{
    Summary,
    Full,
    Both,
};

// The sections of a listing that a planner can leave out, each on unless
// its switch in the parameter block is off: the blends (the blend qualities
// and the recipes), the columns at or with bounds, the submodels' vectors,
// the recursion summary, the dispositions of the streams and utilities,
// the pools' qualities, the blending values and the penalties paid.
struct ReportSections
{
    bool blends = true;
    bool bounds = true;
    bool submodels = true;
    bool recursion = true;
    bool streams = true;
    bool utilities = true;
    bool properties = true;
    bool blendingValues = true;
    bool penalties = true;
};

// What a component adds to a quality of a blend beyond its own value: a
// bonus (PBONUS) or an interaction's gain at the recipe (INTERACT).
struct BlendingValueLine
{
    std::string blend, component, quality;
    bool interaction = false;
    double value = 0;
};

struct ReportContext
{
    std::string modelName;
    int caseNumber = -1;
    std::string texts[4];
    int recursionPasses = 1;
    int itemsOutOfTolerance = 0;
    ReportSections sections;
    // The pools' qualities at the recursion's current estimates; null: the
    // model's own.
    const std::vector<PoolEstimate>* poolEstimates = nullptr;
    std::vector<BlendingValueLine> blendingValues;
};

std::string WriteReport(ReportKind kind, const GeneratedModel& model, const SolutionFileData& solution,
                        const ReportContext& context);

// A number with the given decimals, right-aligned in `width`, never in the
// process locale's form.
std::string FormatListingNumber(double value, int decimals, int width);

// The listing's objective line with the solve's status. Only an optimal
// solve's objective is the plan's value; any other end gives the value where
// the solver stopped, said to be no solution.
std::string ObjectiveLine(const SolutionHeader& header);

} // namespace qengine
