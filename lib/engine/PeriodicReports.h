// The listings of a periodic model (plain text of our own design, numbers
// locale-free):
// - DOWN: the summary report of each period (or of one), down the page, on
//   the period's own names, prices and daily rates; its objective is the
//   period's money, its marginal values per day of the period (the joined
//   matrix's divided by LEN x PVF);
// - ACROSS: purchases, sales, capacity use and closing stocks with one
//   column per period, then each period's money;
// - FLOWMAP: per period and stream, every column that makes (+) or draws
//   (-) the stream, at its daily flow.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/ReportWriter.h"

#include <string>

namespace qengine
{

// `period` from 1; 0 (or a period the model lacks) lists every period.
std::string WriteDownReport(const GeneratedModel& model, const SolutionFileData& solution, const ReportContext& context,
                            int period);
std::string WriteAcrossReport(const GeneratedModel& model, const SolutionFileData& solution,
                              const ReportContext& context);
std::string WriteFlowMapReport(const GeneratedModel& model, const SolutionFileData& solution,
                               const ReportContext& context);

} // namespace qengine
