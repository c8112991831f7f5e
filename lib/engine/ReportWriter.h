// The listings of the report writer entry: plain text of our own design,
// every number written locale-free. SUMMARY: the objective; purchases and
// sales with quantities, prices and amounts; capacities with use, limits and
// marginal values; blend qualities against their limits, decoded from the
// blends' N and X rows as the results collector decodes them (slack /
// quantity / scale + limit); the recursion summary. FULL adds each
// submodel's vectors and the blend recipes. BOTH writes both.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"

#include <string>

namespace qengine
{

enum class ReportKind
{
    Summary,
    Full,
    Both,
};

struct ReportContext
{
    std::string modelName;
    int caseNumber = -1;
    std::string texts[4];
    int recursionPasses = 1;
    int itemsOutOfTolerance = 0;
};

std::string WriteReport(ReportKind kind, const GeneratedModel& model, const SolutionFileData& solution,
                        const ReportContext& context);

// A number with the given decimals, right-aligned in `width`, never in the
// process locale's form.
std::string FormatListingNumber(double value, int decimals, int width);

} // namespace qengine
