// The reports this program writes after a run: for each group of the report
// selection ("HtmlReports", "TextReports", "ExcelSpreadSheets") the reports by
// element name, the setting that holds a report's file name, and the sections
// each report is made of. A section names the results query it reads (a
// report query of the results database or a results table) and the columns
// it shows. The catalogue is also the default report selection of a model.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

enum class ReportColumnKind
{
    text,
    number,
    integer,
    node // a plant or depot number, shown by its name
};

struct CReportColumnDef
{
    const char* field;   // column of the query
    const char* heading; // column heading
    ReportColumnKind kind;
};

struct CReportSectionDef
{
    const char* element; // the section's element in the report selection
    const char* title;
    const char* query; // report query name (RN_...), results table (Pr...) or a query of the reports' own
    std::vector<CReportColumnDef> columns;
    // Left out of a report when the case has no rows for it (sections that
    // only some kinds of model fill: inventories, depots).
    bool onlyWithRows = false;
    // The figure shown per period when the periods stand side by side; the
    // first number column when null.
    const char* acrossFigure = nullptr;
};

enum class ReportFormat
{
    html,
    text,
    workbook
};

struct CReportDef
{
    const char* group;       // "HtmlReports", "TextReports", "ExcelSpreadSheets"
    const char* element;     // without the "QuorReporting." prefix
    const char* title;       // the report's title in its pages
    const char* nameSetting; // keyword of the setting holding the file's base name
    const char* defaultName; // the base name when the setting is empty
    bool defaultOn;
    // 0 every model, 1 standard models only, 2 global models only.
    int models;
    std::vector<const char*> sections; // section elements, in order
    // A periodic model's periods side by side, one column each.
    bool across = false;
    // Global reports made for one kind of global model: 1 periodic, 0 not,
    // -1 either. A report made for the other kind is off in the default.
    int periodicModels = -1;
    ReportFormat Format() const;
};

// The prefix of report elements.
constexpr const char* kReportElementPrefix = "QuorReporting.";

const std::vector<CReportSectionDef>& GetReportSections();
const std::vector<CReportDef>& GetReportCatalogue();
const CReportSectionDef* FindReportSection(const char* element);
const CReportDef* FindReport(const char* group, const char* element);

// The default report selection document: every report of the catalogue with
// its sections, reports on as the catalogue says, every section on. A global
// model's document lists the global reports in place of the standard ones,
// its full solution report on for its own kind (periodic or not).
std::string LoadReportSelectionDocument(bool global = false, bool periodic = false);
