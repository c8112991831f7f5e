// The listings of a periodic model (plain text of our own design, numbers
// locale-free):
// - DOWN: the summary report of each period (or of one), down the page, on
//   the period's own names, prices and daily rates; its objective is the
//   period's money, its marginal values per day of the period (the joined
//   matrix's divided by LEN x PVF);
// - ACROSS: purchases and sales, utilities, capacity use, specification and
//   formula blends and closing stocks by period, then each period's money.
//   The report format (the table RFORMAT, a row per report section) chooses
//   each section's layouts: RATE the per-day rate in each period's column,
//   PERIOD each period's quantity (the rate times the period's LEN), AVERAGE
//   one column of the LEN-weighted average rate, TOTAL one column of the
//   sum of the periods' quantities; closing stocks are levels and take
//   RATE alone;
// - FLOWMAP: per period and stream, every column that makes (+) or draws
//   (-) the stream, at its daily flow.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/ReportWriter.h"

#include <map>
#include <string>

namespace qengine
{

class InputTable;

// The layouts of each section of the Across listing, by the section's row
// of the report format (PAS, UTL, CAP, INV, SPC, FRM); a section the format
// has no row of shows every layout.
struct AcrossFormat
{
    struct Layouts
    {
        bool rate = true, period = true, average = true, total = true;
    };
    std::map<std::string, Layouts> sections;

    const Layouts& Of(const std::string& section) const;
    // A flag is on when its cell holds a number other than 0; a column the
    // table lacks is off.
    static AcrossFormat FromTable(const InputTable& rformat);
};

// `period` from 1; 0 (or a period the model lacks) lists every period.
std::string WriteDownReport(const GeneratedModel& model, const SolutionFileData& solution, const ReportContext& context,
                            int period);
std::string WriteAcrossReport(const GeneratedModel& model, const SolutionFileData& solution,
                              const ReportContext& context, const AcrossFormat& format = {});
std::string WriteFlowMapReport(const GeneratedModel& model, const SolutionFileData& solution,
                               const ReportContext& context);

} // namespace qengine
