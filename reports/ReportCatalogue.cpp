/*
 * Holds the fixed catalogue of reports and their sections, and prints from it the default
 * selection document that says which reports are on. Reports refer to sections by element name,
 * and FindReportSection resolves such a name to its definition. LoadReportSelectionDocument walks
 * the groups in order and writes the reports of each that suit the kind of model. A static
 * initializer hands that function to CQuorModelFile as the default selection. The tables are
 * constant, so the references and pointers given out stay valid while the program runs.
 */
#include "reports/ReportCatalogue.h"

#include "model/QuorModelFile.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace
{

using K = ReportColumnKind;

// Each section starts with its element name, which is the key for FindReportSection and the name
// written in the selection document. It must therefore be unique here, since the search stops at
// the first match, and it must be usable as an XML element name. The columns follow as name,
// heading and kind. The same source column can carry different headings: "Activity" is headed
// "Value" in EconomicSummary and "Activity" in Purchases. The fields are filled by position, so a
// new one cannot be put in the middle without changing each entry.
const std::vector<CReportSectionDef> kSections = {
    {"EconomicSummary",
     "Economic Summary",
     "RN_EconomicSummary",
     {{"EconomicSummaryDescription", "Item", K::text}, {"Activity", "Value", K::number}}},
    {"Purchases",
     "Material Purchases",
     "RN_MatPurch",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"UOMDescription", "Unit", K::text},
      {"Activity", "Activity", K::number},
      {"Cost", "Cost", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"Sales",
     "Material Sales",
     "RN_MatSale",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"MarketTag", "Market", K::text},
      {"UOMDescription", "Unit", K::text},
      {"Activity", "Activity", K::number},
      {"Price", "Price", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"UtilityPurchases",
     "Utility Purchases",
     "RN_UtilPurch",
     {{"UtilityTag", "Utility", K::text},
      {"UtilityDescription", "Description", K::text},
      {"Activity", "Activity", K::number},
      {"Cost", "Cost", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"UtilitySales",
     "Utility Sales",
     "RN_UtilSale",
     {{"UtilityTag", "Utility", K::text},
      {"UtilityDescription", "Description", K::text},
      {"Activity", "Activity", K::number},
      {"Price", "Price", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"CapacityUtilization",
     "Capacity Utilization",
     "RN_CapacityUtilization",
     {{"CapacityTag", "Capacity", K::text},
      {"CapacityDescription", "Description", K::text},
      {"Activity", "Activity", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"Blends",
     "Blends",
     "RN_Blends",
     {{"BlendReportTag", "Blend", K::text},
      {"BlendDescription", "Description", K::text},
      {"VolActivity", "Volume", K::number},
      {"WgtActivity", "Weight", K::number}}},
    {"BlendQualities",
     "Blend Qualities",
     "RN_BlendQualitiesMap",
     {{"BlendReportTag", "Blend", K::text},
      {"QualityReportTag", "Quality", K::text},
      {"QualityDescription", "Description", K::text},
      {"Value", "Value", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"BlendRecipes",
     "Blend Recipes",
     "RN_BlendRecipeUsed",
     {{"BlendReportTag", "Blend", K::text},
      {"StreamReportTag", "Component", K::text},
      {"StreamDescription", "Description", K::text},
      {"VolActivity", "Volume", K::number},
      {"WgtActivity", "Weight", K::number},
      {"VolMarginalValue", "Marginal Value", K::number}}},
    {"SubmodelMaterials",
     "Submodel Materials",
     "RN_SubmodMaterials",
     {{"UnitTag", "Submodel", K::text},
      {"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"Activity", "Activity", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"SubmodelCapacities",
     "Submodel Capacities",
     "RN_SubmodCapac",
     {{"UnitTag", "Submodel", K::text},
      {"CapacityTag", "Capacity", K::text},
      {"CapacityDescription", "Description", K::text},
      {"Activity", "Activity", K::number}}},
    {"SubmodelUtilities",
     "Submodel Utilities",
     "RN_UtilDisp",
     {{"UtilityTag", "Utility", K::text},
      {"UnitTag", "Submodel", K::text},
      {"UnitDescription", "Description", K::text},
      {"Activity", "Activity", K::number}}},
    {"DepotSales",
     "Depot Sales",
     "DepotSales",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"MarketTag", "Market", K::text},
      {"Activity", "Activity", K::number},
      {"Price", "Price", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}},
     true},
    {"Inventories",
     "Inventories",
     "Inventories",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"Opening", "Opening", K::number},
      {"Closing", "Closing", K::number},
      {"Target", "Target", K::number},
      {"MinValue", "Minimum", K::number},
      {"MaxValue", "Maximum", K::number},
      {"MarginalValue", "Marginal Value", K::number}},
     true,
     "Closing"},
    {"MaterialsOutOfBalance",
     "Materials Out of Balance",
     "RN_MatOutOfBal",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"Activity", "Activity", K::number},
      {"Slack", "Slack", K::number},
      {"MarginalValue", "Marginal Value", K::number}},
     true},
    {"StreamDisposition",
     "Stream Disposition",
     "RN_StreamDisp",
     {{"StreamReportTag", "Stream", K::text},
      {"UnitTag", "Submodel", K::text},
      {"UnitDescription", "Description", K::text},
      {"FeedFlag", "Feed", K::integer},
      {"Activity", "Activity", K::number}}},
    {"StreamDispositionSummary",
     "Stream Disposition Summary",
     "RN_StreamDispSummary",
     {{"StreamTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"Produced", "Produced", K::number},
      {"Consumed", "Consumed", K::number}}},
    {"ProcessParameters",
     "Process Parameters",
     "RN_SubmodParams",
     {{"UnitTag", "Submodel", K::text}, {"PRowTag", "Parameter", K::text}, {"Activity", "Value", K::number}}},
    {"Transfers",
     "Transfers",
     "RN_Transfer",
     {{"StreamReportTag", "Stream", K::text},
      {"StreamDescription", "Description", K::text},
      {"NodeFrom", "From", K::node},
      {"NodeTo", "To", K::node},
      {"ModeTag", "Mode", K::text},
      {"Activity", "Activity", K::number},
      {"Cost", "Cost", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"PrimalRows",
     "Rows",
     "PrPrimalRow",
     {{"RowName", "Row", K::text},
      {"Status", "Status", K::text},
      {"Activity", "Activity", K::number},
      {"Slack", "Slack", K::number},
      {"LoRHS", "Lower Limit", K::number},
      {"HiRHS", "Upper Limit", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"PrimalColumns",
     "Columns",
     "PrPrimalColumn",
     {{"ColumnName", "Column", K::text},
      {"Status", "Status", K::text},
      {"Activity", "Activity", K::number},
      {"Cost", "Cost", K::number},
      {"LoBound", "Lower Bound", K::number},
      {"HiBound", "Upper Bound", K::number},
      {"MarginalValue", "Marginal Value", K::number}}},
    {"RangeCosts",
     "Cost Ranging",
     "PrRangeCost",
     {{"Name", "Column", K::text},
      {"Activity", "Activity", K::number},
      {"Cost", "Cost", K::number},
      {"LoBound", "Lower Bound", K::number},
      {"HiBound", "Upper Bound", K::number},
      {"DJ", "Reduced Cost", K::number},
      {"LoCost", "Lower Cost", K::number},
      {"HiCost", "Upper Cost", K::number}}},
    {"RangeLimits",
     "Limit Ranging",
     "PrRangeRHS",
     {{"Name", "Row", K::text},
      {"Activity", "Activity", K::number},
      {"LoRHS", "Lower Limit", K::number},
      {"HiRHS", "Upper Limit", K::number},
      {"Pi", "Marginal Value", K::number},
      {"LoRange", "Lower Range", K::number},
      {"HiRange", "Upper Range", K::number}}},
};

// A macro because a braced list cannot take in another list: the text expands to eight
// comma-separated names inside the braces of a report's sections. The order here is the order in
// which the sections are written.
#define SUMMARY_SECTIONS                                                                                               \
    "EconomicSummary", "Purchases", "Sales", "UtilityPurchases", "UtilitySales", "CapacityUtilization", "Blends",      \
        "BlendQualities"
// Starts with the eight summary names and adds nine, so a section added to the summary list also
// reaches the full reports, 17 names at present.
#define FULL_SECTIONS                                                                                                  \
    SUMMARY_SECTIONS, "BlendRecipes", "SubmodelMaterials", "SubmodelCapacities", "SubmodelUtilities",                  \
        "StreamDispositionSummary", "Transfers", "DepotSales", "Inventories", "MaterialsOutOfBalance"

// The group and the element name together identify a report; titles such as "Full Solution" recur,
// within a group too. The number after the on/off default tells which models have the report: 0
// both kinds, 1 only models that are not global, 2 only global ones. A last value of 0 or 1, where
// given, ties the default to models that are not periodic or that are. The section names are plain
// strings that the compiler does not check: a misspelt one would still be written to the document,
// but FindReportSection would return null for it.
const std::vector<CReportDef> kReports = {
    {"HtmlReports",
     "PrimalReport",
     "L.P. Primal/Dual",
     "PrimalDualReport",
     "PrimalDual",
     true,
     0,
     {"PrimalRows", "PrimalColumns"}},
    {"HtmlReports", "DownReport", "Full Solution", "FullSolutionReport", "FullSolution", true, 1, {FULL_SECTIONS}},
    {"HtmlReports", "AcrossReport", "Across the Page", "AcrossReport", "Across", true, 1, {FULL_SECTIONS}, true},
    {"HtmlReports",
     "SummarySolutionReport",
     "Summary Solution",
     "SummarySolutionReport",
     "SummarySolution",
     true,
     1,
     {SUMMARY_SECTIONS}},
    {"HtmlReports",
     "GlobalFullSolutionReport",
     "Full Solution",
     "FullSolutionReport",
     "FullSolution",
     true,
     2,
     {FULL_SECTIONS},
     false,
     0},
    {"HtmlReports",
     "GlobalPeriodicFullSolutionReport",
     "Full Solution",
     "DownReport",
     "Down",
     true,
     2,
     {FULL_SECTIONS},
     false,
     1},
    {"HtmlReports", "RangeReport", "Range", "RangeReport", "Range", false, 0, {"RangeCosts", "RangeLimits"}},
    {"HtmlReports", "TrancolReport", "Trancol", "TrancolReport", "Trancol", false, 0, {"PrimalColumns"}},
    {"TextReports",
     "PrimalTextReport",
     "L.P. Primal/Dual",
     "PrimalDualReport",
     "PrimalDual",
     false,
     0,
     {"PrimalRows", "PrimalColumns"}},
    {"TextReports", "DownTextReport", "Full Solution", "FullSolutionReport", "FullSolution", false, 1, {FULL_SECTIONS}},
    {"TextReports", "AcrossTextReport", "Across the Page", "AcrossReport", "Across", false, 1, {FULL_SECTIONS}, true},
    {"TextReports",
     "SummarySolutionTextReport",
     "Summary Solution",
     "SummarySolutionReport",
     "SummarySolution",
     false,
     1,
     {SUMMARY_SECTIONS}},
    {"TextReports",
     "GlobalFullSolutionTextReport",
     "Full Solution",
     "FullSolutionReport",
     "FullSolution",
     false,
     2,
     {FULL_SECTIONS},
     false,
     0},
    {"TextReports",
     "GlobalPeriodicFullSolutionTextReport",
     "Full Solution",
     "DownReport",
     "Down",
     false,
     2,
     {FULL_SECTIONS},
     false,
     1},
    {"TextReports", "RangeTextReport", "Range", "RangeReport", "Range", false, 0, {"RangeCosts", "RangeLimits"}},
    {"TextReports", "TrancolTextReport", "Trancol", "TrancolReport", "Trancol", false, 0, {"PrimalColumns"}},
    {"ExcelSpreadSheets",
     "PrimalExcelSheet",
     "Primal/Dual",
     "PrimalDualReport",
     "PrimalDual",
     true,
     0,
     {"PrimalRows", "PrimalColumns"}},
    {"ExcelSpreadSheets", "TrancolExcelSheet", "Trancol", "TrancolReport", "Trancol", false, 0, {"PrimalColumns"}},
    {"ExcelSpreadSheets",
     "SummarySolutionExcelSheet",
     "Summary",
     "SummarySolutionReport",
     "SummarySolution",
     true,
     1,
     {SUMMARY_SECTIONS}},
    {"ExcelSpreadSheets",
     "GlobalSummarySolutionExcelSheet",
     "Summary",
     "SummarySolutionReport",
     "SummarySolution",
     true,
     2,
     {SUMMARY_SECTIONS}},
    {"ExcelSpreadSheets", "BlendMapExcelSheet", "BLMAP", "", "BLMAP", false, 1, {"BlendRecipes"}},
    {"ExcelSpreadSheets", "PropertyMapExcelSheet", "PRMAP", "", "PRMAP", false, 1, {"BlendQualities"}},
    {"ExcelSpreadSheets", "StreamDispositionMapExcelSheet", "SDMAP", "", "SDMAP", false, 1, {"StreamDisposition"}},
    {"ExcelSpreadSheets",
     "StreamDispositionSumExcelSheet",
     "SDSUM",
     "",
     "SDSUM",
     false,
     1,
     {"StreamDispositionSummary"}},
    {"ExcelSpreadSheets", "UtilityDispositionMapExcelSheet", "UTMAP", "", "UTMAP", false, 1, {"SubmodelUtilities"}},
    {"ExcelSpreadSheets", "ProcessParameterExcelSheet", "PROWS", "", "PROWS", false, 1, {"ProcessParameters"}},
    {"ExcelSpreadSheets", "FlowMapExcelSheet", "FLOWMAP", "", "FLOWMAP", false, 1, {"StreamDisposition"}},
};

// The order of the groups in the document. A report whose group is not listed here would never be
// written, though FindReport would still find it. FlowsheetFile has no entries in kReports; its
// one element is added by hand in LoadReportSelectionDocument.
const char* const kGroups[] = {"HtmlReports", "TextReports", "ExcelSpreadSheets", "FlowsheetFile"};

} // namespace

// The format follows from the group alone, compared by its text. Any group other than the two
// tested counts as HTML, so a new group with another format needs a test of its own here.
ReportFormat CReportDef::Format() const
{
    if (std::strcmp(group, "TextReports") == 0)
        return ReportFormat::text;
    if (std::strcmp(group, "ExcelSpreadSheets") == 0)
        return ReportFormat::workbook;
    return ReportFormat::html;
}

const std::vector<CReportSectionDef>& GetReportSections()
{
    return kSections;
}

const std::vector<CReportDef>& GetReportCatalogue()
{
    return kReports;
}

// Compares case and all, and returns null for an unknown name, so test the result before using it.
// The argument itself must not be null, because strcmp reads it.
const CReportSectionDef* FindReportSection(const char* element)
{
    for (const CReportSectionDef& s : kSections)
        if (std::strcmp(s.element, element) == 0)
            return &s;
    return nullptr;
}

// Both names must match: "RangeReport" is found under "HtmlReports" but gives null under
// "TextReports", where the element is "RangeTextReport". The element is wanted without
// kReportElementPrefix, so a name taken from a selection document has to lose the prefix first.
const CReportDef* FindReport(const char* group, const char* element)
{
    for (const CReportDef& r : kReports)
        if (std::strcmp(r.group, group) == 0 && std::strcmp(r.element, element) == 0)
            return &r;
    return nullptr;
}

namespace
{
// A model file without a report selection takes this library's default.
const bool kDefaultSelectionInstalled = []
{
    // The value is never needed; the variable exists so that its initializer runs at program
    // start. It stands below the tables because statics within one source file are built from top
    // to bottom, so kReports is ready even if the function were called at once. If this file goes
    // into a static library, the linker takes it in only when something refers to it, and without
    // it this default is not installed.
    CQuorModelFile::SetReportSelectionDefault([](bool global, bool periodic)
                                              { return LoadReportSelectionDocument(global, periodic); });
    return true;
}();
} // namespace

// The result depends only on the two flags and the tables. The flag global decides which reports
// appear at all, while periodic only changes whether a report that appears is on.
std::string LoadReportSelectionDocument(bool global, bool periodic)
{
    // Written as the document's elements print without indents (the names
    // and values are the catalogue's own, none needing an escape): made as
    // a document and printed, it took some 200 K instructions a model.
    std::string xml = "<ReportConfiguration>";
    // Leaves the tag open on purpose: the caller ends it with "/>" for an element without children
    // or with ">" when children follow. It writes to xml through a reference, so the text lands in
    // whatever xml holds at the time, which the swaps below rely on.
    const auto open = [&xml](std::string_view name, const char* attribute, const char* value)
    { xml.append("<").append(name).append(" ").append(attribute).append("=\"").append(value).append("\""); };
    for (const char* group : kGroups)
    {
        std::string children;
        // Sets the document so far aside in children and leaves xml empty, so that open and the
        // appends below collect only this group's elements. The second swap puts both back;
        // without it the group's elements would be taken for the document.
        std::swap(xml, children);
        for (const CReportDef& r : kReports)
        {
            // Global models leave out the reports marked 1, the others those marked 2, and 0
            // passes in both cases. So HtmlReports gets five reports for a global model
            // (PrimalReport, the two Global ones, RangeReport and TrancolReport) and six for any
            // other.
            if (std::strcmp(r.group, group) != 0 || r.models == (global ? 1 : 2))
                continue;
            const std::string element = std::string(kReportElementPrefix) + r.element;
            // A negative periodicModels suits both kinds. For a periodic model
            // GlobalFullSolutionReport has 0, so (0 == 1) differs from true and the report counts
            // as the other kind, while GlobalPeriodicFullSolutionReport has 1 and does not. With
            // periodic false the two change places.
            const bool otherKind = r.periodicModels >= 0 && (r.periodicModels == 1) != periodic;
            // A report of the other kind is still written, only with "0", so it stays in the
            // selection and can be turned on. The condition groups as (defaultOn and not
            // otherKind), and then picks the text.
            open(element, "ReportOn", r.defaultOn && !otherKind ? "1" : "0");
            if (r.sections.empty())
            {
                xml += "/>";
                continue;
            }
            xml += ">";
            for (const char* section : r.sections)
            {
                // Sections are written as on even under a report that is off, so switching
                // ReportOn alone brings the report with all its sections. Unlike reports, they
                // carry no prefix.
                open(section, "ReportSectionOn", "1");
                xml += "/>";
            }
            xml.append("</").append(element).append(">");
        }
        // Tested inside the group loop and before the swap back, so that the element becomes a
        // child of FlowsheetFile. It starts as off.
        if (std::strcmp(group, "FlowsheetFile") == 0 && !global)
        {
            open(std::string(kReportElementPrefix) + "FlowsheetDataFile", "ReportOn", "0");
            xml += "/>";
        }
        std::swap(xml, children);
        // After the swap, children holds this group's elements and xml the document again. A group
        // without elements is still written, as an empty element: for a global model that is
        // FlowsheetFile, which gets neither a catalogue report nor the fixed element.
        if (children.empty())
            xml.append("<").append(group).append("/>");
        else
            xml.append("<").append(group).append(">").append(children).append("</").append(group).append(">");
    }
    xml += "</ReportConfiguration>";
    return xml;
}
