// The report-selection document of a model (its "ReportConfiguration" XML:
// groups "HtmlReports", "TextReports", "ExcelSpreadSheets", "FlowsheetFile",
// each holding one element per report whose first attribute ReportOn is "1"
// when the report is produced), and the report rows of the execution dialog
// kept in step with it and with the listing settings.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <string>
#include <vector>

class CXmlDocument;
class CXmlElement;
class CModelSettingValues;
class CQuorModelFile;
class CSettingInt;

class CReportSelection
{
public:
    CReportSelection();
    ~CReportSelection();
    CReportSelection(const CReportSelection&) = delete;
    CReportSelection& operator=(const CReportSelection&) = delete;

    // FALSE (and no document) when the text is empty or not XML.
    BOOL Load(const std::string& xml);
    BOOL IsLoaded() const;
    // The document as text (empty without a document).
    std::string GetXml() const;

    // The element group/report is on: its first attribute is ReportOn "1";
    // an element without attributes counts as on in "HtmlReports" only.
    BOOL IsReportSelected(const char* group, const char* report) const;
    // Any report of the group is on (the same rule per element).
    BOOL IsAnyReportSelected(const char* group) const;
    // Switches the report on or off; a report that was off has its sections
    // (ReportSectionOn) switched with it, one that was on keeps them. FALSE
    // when the element is missing.
    BOOL SetReportSelection(const char* group, const char* report, bool on);
    // Any report of any group is on ("ReportOn" "1").
    BOOL HasSelectedReport() const;

private:
    std::unique_ptr<CXmlDocument> m_document;
};

// The report groups' codes on the report settings page: "HtmlReports" HTM,
// "TextReports" TXT, "ExcelSpreadSheets" XLS, "FlowsheetFile" FLO; anything
// else maps to the empty text both ways.
CString ReportGroupToCode(const CString& group);
CString ReportCodeToGroup(const CString& code);
// The display name of a report (its element name without the prefix) in the
// group of the code; empty for a report the kind of model does not show.
CString ReportNodeToDisplayName(const CString& report, const CString& code, bool global, bool periodic);
// The report for a display name in the group (by element name); empty when none.
CString ReportDisplayNameToNode(const CString& display, const CString& group, bool global, bool periodic);

// How a model file's version compares with the program's, number by number
// (major, minor, build): -1 the file's is newer, +1 older, 0 the same.
int CompareReportSelectionVersions(const CString& fileVersion, const CString& programVersion);
// The target loses the elements the reference lacks, at every depth.
void RemoveUnknownReportNodes(const CXmlElement& reference, CXmlElement target);
// The target gains copies of the elements it lacks, at the reference's
// places; elements it has keep their attributes (the user's choices).
void AddMissingReportNodes(const CXmlElement& reference, CXmlElement target);
// The model file's report selection brought in line with the default after
// a change of program version or of model type, stored back in the model
// file; `xml` receives the text.
void LoadReportSelectionXml(CQuorModelFile& model, std::string& xml, const CString& programVersion);

// The report rows of one group of the execution dialog (the main group, or
// the local models' group of a global model) by model type, with their
// check and enable states.
class CExecutionReportRows
{
public:
    struct Row
    {
        const char* label;      // "Primal/Dual", "Summary Solution", ...
        const char* htmlReport; // identifier in "HtmlReports" (null for table rows)
        const char* textReport; // identifier in "TextReports"
        const char* sheet;      // identifier in "ExcelSpreadSheets" (table rows)
        CSettingInt* listing;   // the listing setting of the row
        bool checked = false;
        bool enabled = false;
        bool IsTableRow() const { return sheet != nullptr; }
    };

    // local: the local models' group of a global model (types 2 and 3).
    CExecutionReportRows(CModelSettingValues& settings, int modelType, bool local);

    // The format flags from the document and the settings, and their list
    // "HTML,TXT,LST" (text 832 "< No report formats active >" when none).
    CString GetReportFormats(const CReportSelection& document);
    bool HtmlActive() const { return m_html; }
    bool TextActive() const { return m_text; }
    bool ListingActive() const { return m_listing; }

    // Shows the document and the listing settings in the rows: a row is
    // checked when any of its formats is on, enabled only while reporting
    // (solve checked, or no matrix step) and when its active formats agree.
    // Also mirrors the flowsheet report into CreateResultFlowsheetsOn.
    void Update(const CReportSelection& document, bool reporting);
    // Writes the enabled rows back into the document and the listing
    // settings; sets UseHtmlReportsOn and UseTxtReportsOn from the formats.
    // TRUE when reports are asked for (a format on, a table row checked, a
    // flowsheet or one of the seven spreadsheets on).
    BOOL Store(CReportSelection& document);

    std::vector<Row>& Rows() { return m_rows; }
    // The seven spreadsheet flags (blend map, property map, process
    // parameter, stream disposition map and sum, utility disposition map,
    // TRANCOL) as the last Update read them.
    const bool* SpreadsheetFlags() const { return m_sheets; }

private:
    CModelSettingValues& m_settings;
    bool m_local;
    std::vector<Row> m_rows;
    bool m_html = false;
    bool m_text = false;
    bool m_listing = false;
    bool m_sheets[7] = {};
};
