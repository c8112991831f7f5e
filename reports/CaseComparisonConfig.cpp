/*
 * Builds the case comparison's configuration as XML text and writes it to a model folder. The path
 * list fixes which sections exist and their order, and the element rule turns each chosen path
 * into a tag name. The XML builder repeats the same section list under every output format that is
 * on, and the writer parses that text again before saving it as UTF-8.
 */
#include "reports/CaseComparisonConfig.h"

#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "util/ModelFolderFiles.h"

CString CaseComparisonSectionElement(const CString& path, bool global)
{
    // "COSTS & PRICES.PRODUCT SALES" of a global model becomes
    // "COSTS__and__PRICES.PRODUCT_SALES_G". The double underscores come from the blanks around
    // "&", and the " G" has to be added before the blanks are replaced.
    CString name = path;
    if (global && name.Find("PRODUCT SALES") >= 0)
        name += " G";
    name.Replace(" ", "_");
    name.Replace("&", "_and_");
    return name;
}

std::vector<CString> CaseComparisonSectionPaths(bool global, bool periodic)
{
    // A global model ignores the periodic choice: its list has no inventory sections.
    if (global)
        return {"GLOBAL PURCHASES",
                "LOCAL PURCHASES",
                "PRODUCT SALES",
                "MATERIAL TRANSFERS",
                "PLANT CAPACITIES",
                "PLANT PROCESS LIMIT",
                "ECONOMIC SUMMARY ANALYSIS",
                "COSTS & PRICES.GLOBAL PURCHASES",
                "COSTS & PRICES.LOCAL PURCHASES",
                "COSTS & PRICES.PRODUCT SALES",
                "COSTS & PRICES.MATERIAL TRANSFERS",
                "GLOBAL GROUP PURCHASES"};
    // The order here becomes the order of the dialog's tree and of the chosen sections. Paths with
    // a "." all need the same prefix, since the tree builder makes only one group.
    std::vector<CString> paths = {"FEEDSTOCK PURCHASES",
                                  "UTILITY PURCHASES",
                                  "PRODUCT SALES",
                                  "UTILITY SALES",
                                  "CAPACITY UTILIZATION",
                                  "PROCESS CAPACITY LIMIT",
                                  "MATERIALS OUT OF BALANCE",
                                  "ECONOMIC SUMMARY ANALYSIS"};
    if (periodic)
        paths.insert(paths.end(), {"OPENING INVENTORY", "CLOSING INVENTORY", "TARGET INVENTORY"});
    paths.insert(paths.end(),
                 {"COSTS & PRICES.FEEDSTOCK PURCHASES", "COSTS & PRICES.UTILITY PURCHASES",
                  "COSTS & PRICES.PRODUCT SALES", "COSTS & PRICES.UTILITY SALES", "BLENDING CAPACITY SUMMARY"});
    return paths;
}

std::string CaseComparisonConfigXml(const CCaseComparisonConfig& config)
{
    CXmlDocument document;
    CXmlElement root = document.Create("AllPlants");
    CXmlElement plant = root.AddChild("ReportConfiguration");
    plant.SetAttribute("PlantType", config.global ? "Global" : "Local");
    // Adds one format's element with its attributes and sections. The output name carries no
    // extension from here; only the workbook gets a FILEEXT attribute.
    const auto entry = [&](const char* group, const char* report, bool workbook)
    {
        CXmlElement element = plant.AddChild(group).AddChild(CString("QuorReporting.CaseComparison.") + report);
        element.SetAttribute("ReportOn", "1");
        element.SetAttribute("Filename", config.outputName);
        element.SetAttribute("Type", config.figureType);
        if (workbook)
            element.SetAttribute("FILEEXT", config.workbookExtension);
        // Written for each format ahead of the chosen sections, whether or not any were chosen.
        element.AddChild("SOLUTION_STATUS").SetAttribute("ReportSectionOn", "1");
        bool marked = false;
        for (const CString& path : config.sections)
        {
            // The search below relies on the double underscores this conversion produces. The
            // marker is added once, just before the first such section, and its upper-case "AND"
            // keeps it distinct from the section elements.
            const CString name = CaseComparisonSectionElement(path, config.global);
            // The workbook marks where its costs and prices begin.
            if (workbook && !marked && name.Find("COSTS__and__PRICES") >= 0)
            {
                element.AddChild("COSTS__AND__PRICES").SetAttribute("ReportSectionOn", "1");
                marked = true;
            }
            element.AddChild(name).SetAttribute("ReportSectionOn", "1");
        }
    };
    if (config.html)
        entry("HtmlReports", "CCSimpleHtmlReport", false);
    if (config.workbook)
        entry("ExcelSpreadSheets", "CCSimpleExcelReport", true);
    if (config.text)
        entry("TextReports", "CCSimpleTextReport", false);
    return document.SaveToString();
}

BOOL WriteCaseComparisonConfig(const CCaseComparisonConfig& config, const CString& folder, CString& error)
{
    if (!config.html && !config.workbook && !config.text)
    {
        error = "No output format is on.";
        return FALSE;
    }
    CXmlDocument document;
    // If the text does not parse, the second half of the test is not run and no file is written.
    // The error text is set only on failure; on success the caller's string stays as it was.
    if (!document.LoadFromString(CaseComparisonConfigXml(config)) ||
        !document.SaveFileUtf8(PathToUtf8(JoinDirectoryAndFile(folder, kCaseComparisonConfigFile))))
    {
        error = "The case comparison configuration " + JoinDirectoryAndFile(folder, kCaseComparisonConfigFile) +
                " could not be written.";
        return FALSE;
    }
    return TRUE;
}
