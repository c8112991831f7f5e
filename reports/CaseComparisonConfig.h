// The configuration file of the case comparison report,
// "QuorCaseComparisonReport.xml" in the model folder: "AllPlants" holding one
// "ReportConfiguration" (PlantType "Global" or "Local") with an entry per
// output format that is on, each naming the output file, the kind of figures
// and the chosen sections in order.
#pragma once

#include "platform/afx/String.h"

#include <vector>

constexpr const char* kCaseComparisonConfigFile = "QuorCaseComparisonReport.xml";

struct CCaseComparisonConfig
{
    CString outputName = "CaseComparison";
    bool html = false;
    bool workbook = false;
    bool text = false;
    CString figureType; // "PeriodTotals", "Rates" or empty
    bool global = false;
    CString workbookExtension = "Xls";
    // Section paths as the dialog lists them ("FEEDSTOCK PURCHASES",
    // "COSTS & PRICES.PRODUCT SALES"), the chosen ones in order.
    std::vector<CString> sections;
};

// The element name of a section path: " G" after a global model's product
// sales, blanks as "_", "&" as "_and_".
CString CaseComparisonSectionElement(const CString& path, bool global);
// The section paths the dialog offers for the kind of model, in its order.
std::vector<CString> CaseComparisonSectionPaths(bool global, bool periodic);
// The file's text (indented, one element a line).
std::string CaseComparisonConfigXml(const CCaseComparisonConfig& config);
// Writes the file into the folder, replacing an earlier one; FALSE (the old
// file kept) when no format is on or the file cannot be written.
BOOL WriteCaseComparisonConfig(const CCaseComparisonConfig& config, const CString& folder, CString& error);
