// The report-selection document and the execution dialog's report rows.
#include "run/ReportSelection.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"
#include "platform/xml/XmlDocument.h"
#include "reports/ReportCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks how the XML report selection and the dialog rows built on it stay in step.
// CReportSelection holds a ReportOn flag per report and ReportSectionOn flags below it;
// CExecutionReportRows is filled by Update from that document and the model's settings, and Store
// carries edited rows back to both. The later tests cover the names and codes of reports, the
// comparison of versions, and the merging of a model's stored selection with the program's
// default. Most tests start from the small document built here.
std::string Document(const char* primalHtml, const char* primalText, const char* anyOtherText)
{
    // Three flags vary and the rest are fixed: the sections FEEDS and COSTS start off so that a
    // change to them can be seen, and the flowsheet file is the one report that is always on.
    return std::string("<ReportConfiguration><HtmlReports>") + "<QuorReporting.PrimalReport ReportOn=\"" + primalHtml +
           "\"><FEEDS ReportSectionOn=\"0\"/><COSTS ReportSectionOn=\"0\"/></QuorReporting.PrimalReport>"
           "<QuorReporting.SummarySolutionReport ReportOn=\"0\"/><QuorReporting.DownReport ReportOn=\"0\"/>"
           "</HtmlReports><TextReports>"
           "<QuorReporting.PrimalTextReport ReportOn=\"" +
           primalText +
           "\"/>"
           "<QuorReporting.SummarySolutionTextReport ReportOn=\"" +
           anyOtherText +
           "\"/>"
           "<QuorReporting.DownTextReport ReportOn=\"0\"/></TextReports>"
           "<ExcelSpreadSheets><QuorReporting.PrimalExcelSheet ReportOn=\"0\"/>"
           "<QuorReporting.SummarySolutionExcelSheet ReportOn=\"0\"/><QuorReporting.TrancolExcelSheet ReportOn=\"0\"/>"
           "</ExcelSpreadSheets><FlowsheetFile><QuorReporting.FlowsheetDataFile ReportOn=\"1\"/></FlowsheetFile>"
           "</ReportConfiguration>";
}

// Turning a report on from off also turns its sections on, while turning it off leaves them, so a
// section flag can be 1 below a report whose flag is 0.
TEST(ReportSelectionTest, SwitchingAReportOnSwitchesItsSectionsOnlyWhenItWasOff)
{
    CReportSelection d;
    // A failed load leaves an object that can still be asked, answers that nothing is selected,
    // and can be loaded again.
    EXPECT_FALSE(d.Load("not xml <"));
    EXPECT_FALSE(d.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport"));
    ASSERT_TRUE(d.Load(Document("0", "0", "0")));
    // The flowsheet report is on in this document, but it belongs to another group and does not
    // count here.
    EXPECT_FALSE(d.IsAnyReportSelected("HtmlReports"));
    EXPECT_TRUE(d.SetReportSelection("HtmlReports", "QuorReporting.PrimalReport", true));
    EXPECT_TRUE(d.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport"));
    EXPECT_NE(d.GetXml().find("<FEEDS ReportSectionOn=\"1\""), std::string::npos) << d.GetXml();
    // Already on: switching it off keeps the sections as they are.
    EXPECT_TRUE(d.SetReportSelection("HtmlReports", "QuorReporting.PrimalReport", false));
    EXPECT_NE(d.GetXml().find("<COSTS ReportSectionOn=\"1\""), std::string::npos);
    // A report the document does not hold is refused, not added.
    EXPECT_FALSE(d.SetReportSelection("HtmlReports", "QuorReporting.NoSuchReport", true));
}

TEST(ReportSelectionTest, RowsAreEnabledOnlyWhereTheirFormatsAgree)
{
    struct Row
    {
        const char* name;
        const char* primalHtml;
        const char* primalText;
        const char* otherText; // makes the text format active
        int listing;           // UseLstReportsOn
        int primalListing;     // PrimalDualReportOn
        const char* formats;
        bool checked, enabled;
    };
    // The expected values are for the primal row. In the second case the summary's text flag makes
    // TXT active, so primal is 1 in HTML but 0 in TXT: checked, yet disabled. In the third case
    // HTML and listing are both 1 and the row is disabled all the same, with the text flag 0
    // although TXT is not listed as active.
    const Row rows[] = {
        {"html only", "1", "0", "0", 0, 0, "HTML", true, true},
        {"html and text disagree", "1", "0", "1", 0, 0, "HTML,TXT", true, false},
        {"html and listing both on, text off", "1", "0", "0", 1, 1, "HTML,LST", true, false},
        {"no format", "0", "0", "0", 0, 0, "< No report formats active >", false, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CModelSettingValues s;
        s.m_UseLstReportsOn.SetValue(r.listing);
        s.m_PrimalDualReportOn.SetValue(r.primalListing);
        CReportSelection d;
        ASSERT_TRUE(d.Load(Document(r.primalHtml, r.primalText, r.otherText)));
        CExecutionReportRows group(s, 0, false);
        // The formats are worked out from the settings and the document passed in, so they can be
        // asked for before Update.
        EXPECT_EQ(group.GetReportFormats(d), CString(r.formats));
        group.Update(d, true);
        const CExecutionReportRows::Row& primal = group.Rows()[0];
        EXPECT_EQ(primal.checked, r.checked);
        EXPECT_EQ(primal.enabled, r.enabled);
        // Agrees with the flowsheet flag, which is 1 in every document built by Document.
        EXPECT_EQ(s.m_CreateResultFlowsheetsOn.GetValue(), 1);
    }
    // Not reporting (generate only): every report row is disabled.
    CModelSettingValues s;
    CReportSelection d;
    ASSERT_TRUE(d.Load(Document("1", "0", "0")));
    CExecutionReportRows group(s, 0, false);
    // With true as second argument the same document gave an enabled primal row, in the first case
    // of the table above, so the argument alone disables the rows here.
    group.Update(d, false);
    for (const auto& row : group.Rows())
        EXPECT_FALSE(row.enabled) << row.label;
}

TEST(ReportSelectionTest, StoreWritesEnabledRowsBackAndSaysReportsWereAskedFor)
{
    // Shows the input: UseTxtReportsOn
    CModelSettingValues s;
    CReportSelection d;
    ASSERT_TRUE(d.Load(Document("1", "0", "0")));
    CExecutionReportRows group(s, 0, false);
    group.Update(d, true);
    ASSERT_EQ(group.Rows().size(), 5u); // primal, summary, full, two tables
    EXPECT_STREQ(group.Rows()[2].htmlReport, "QuorReporting.DownReport");
    // Writing to the rows stands in for the user's ticks; neither the document nor the settings
    // change until Store.
    group.Rows()[0].checked = false; // primal off
    group.Rows()[1].checked = true;  // summary on
    group.Rows()[3].checked = true;  // primal/dual table
    EXPECT_TRUE(group.Store(d));
    EXPECT_FALSE(d.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport"));
    EXPECT_TRUE(d.IsReportSelected("HtmlReports", "QuorReporting.SummarySolutionReport"));
    // HTML was the only active format when the rows were filled, so the ticked summary goes to its
    // HTML report and not to its text report.
    EXPECT_FALSE(d.IsReportSelected("TextReports", "QuorReporting.SummarySolutionTextReport"));
    // A table row is stored as a spreadsheet report, whatever page formats are active.
    EXPECT_TRUE(d.IsReportSelected("ExcelSpreadSheets", "QuorReporting.PrimalExcelSheet"));
    // Primal went off, but the summary is now on in HTML, so HTML reports stay in use; no text
    // report is on, so text stays 0.
    EXPECT_EQ(s.m_UseHtmlReportsOn.GetValue(), 1);
    EXPECT_EQ(s.m_UseTxtReportsOn.GetValue(), 0);
    // The local group of a global periodic model has the down and across rows.
    CExecutionReportRows local(s, 3, true);
    ASSERT_EQ(local.Rows().size(), 6u);
    EXPECT_STREQ(local.Rows()[2].label, "Down the Page");
    // A model of type 0 has no local group, so asking for one gives no rows.
    EXPECT_TRUE(CExecutionReportRows(s, 0, true).Rows().empty());

    // A model without a report selection keeps its own report formats, and
    // with them the storing of its results.
    for (const int html : {0, 1})
    {
        // The two settings take opposite values and both arrangements are tried, so neither a
        // fixed result nor a swap of the two could pass.
        CModelSettingValues own;
        own.m_UseHtmlReportsOn.SetValue(html);
        own.m_UseTxtReportsOn.SetValue(1 - html);
        // Never loaded, so Update and Store work on an empty selection.
        CReportSelection none;
        CExecutionReportRows rows(own, 0, false);
        rows.Update(none, true);
        rows.Store(none);
        EXPECT_EQ(own.m_UseHtmlReportsOn.GetValue(), html);
        EXPECT_EQ(own.m_UseTxtReportsOn.GetValue(), 1 - html);
    }
}

// With listing reports on, a row's own switch checks it: the tables of the
// run's model and of a global periodic model's plants, and the plants' page
// reports; storing the rows selects a checked table's spreadsheet and writes
// each row's state back to its switch.
TEST(ReportSelectionTest, EachRowsSwitchChecksItWithListingReports)
{
    // Shows the input: PrimalDualTableOn, SummarySolutionTableOn, LocalPrimalDualTableOn, LocalSummarySolutionTableOn
    const struct
    {
        int modelType;
        bool local;
        const char* label;
        const char* setting;
        const char* sheet; // the table row's spreadsheet
    } cases[] = {
        {0, false, "Primal/Dual table", "PrimalDualTableOn", "QuorReporting.PrimalExcelSheet"},
        {0, false, "Summary table", "SummarySolutionTableOn", "QuorReporting.SummarySolutionExcelSheet"},
        {3, true, "Primal/Dual table", "LocalPrimalDualTableOn", "QuorReporting.PrimalExcelSheet"},
        {3, true, "Summary table", "LocalSummarySolutionTableOn", "QuorReporting.SummarySolutionExcelSheet"},
        {3, true, "Down the Page", "LocalDownReportOn", nullptr},
        {3, true, "Across the Page", "LocalAcrossReportOn", nullptr},
    };
    // Each switch is tried off and on with fresh settings and a fresh document, so no state passes
    // from one case to the next.
    for (const auto& c : cases)
        for (const int on : {0, 1})
        {
            SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(on));
            CModelSettingValues s;
            s.m_UseLstReportsOn.SetValue(1);
            // Found by the name in the table, so a setting that has been renamed stops the test
            // here instead of being dereferenced as null. The item belongs to s, and later writes
            // through it reach the settings the rows use.
            CSettingItem* item = s.m_list.FindByName(c.setting);
            ASSERT_NE(item, nullptr);
            item->SetValueText(on != 0 ? "1" : "0");
            CReportSelection d;
            // Every report with a row is off in the document, so a checked row can only come from
            // its listing switch.
            ASSERT_TRUE(d.Load(Document("0", "0", "0")));
            CExecutionReportRows group(s, c.modelType, c.local);
            group.Update(d, true);
            // Rows are matched by label because positions differ: the tables are rows 3 and 4 of
            // the standard group, while the local group has its page reports in between.
            const CExecutionReportRows::Row* row = nullptr;
            for (const auto& r : group.Rows())
                if (std::string(r.label) == c.label)
                    row = &r;
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->checked, on != 0);
            // The other way over: the stored row sets its switch.
            item->SetValueText(on != 0 ? "0" : "1");
            group.Store(d);
            EXPECT_EQ(item->GetValueText().str(), on != 0 ? "1" : "0");
            if (c.sheet != nullptr)
            {
                // The sheet started off, so it is selected only if Store took it from a checked
                // row. Comparing with FALSE turns the BOOL into a bool for the comparison.
                EXPECT_EQ(d.IsReportSelected("ExcelSpreadSheets", c.sheet) != FALSE, on != 0);
            }
        }
}

TEST(ReportSelectionTest, GroupCodesAndDisplayNamesBothWays)
{
    EXPECT_EQ(ReportGroupToCode("TextReports"), CString("TXT"));
    EXPECT_EQ(ReportCodeToGroup("FLO"), CString("FlowsheetFile"));
    // Group names are matched with their case; an unknown name gives an empty string.
    EXPECT_TRUE(ReportGroupToCode("htmlreports").IsEmpty());
    // LST appears among the active formats of the rows but has no group in the document, so it has
    // no code to translate.
    EXPECT_TRUE(ReportCodeToGroup("LST").IsEmpty());
    struct Row
    {
        const char* report;
        const char* code;
        bool global, periodic;
        const char* display;
    };
    // The same report is named by the kind of model: DownReport is "Down the Page" when periodic,
    // "Full Solution" when not, and nameless in a global model. The code must also fit the report:
    // PrimalReport under XLS gives an empty name, since the spreadsheet has its own report.
    for (const Row& r :
         {Row{"DownReport", "HTM", false, true, "Down the Page"},
          Row{"DownReport", "HTM", false, false, "Full Solution"},
          Row{"DownTextReport", "TXT", false, false, "Full Solution"}, Row{"DownReport", "HTM", true, false, ""},
          Row{"GlobalFullSolutionReport", "HTM", true, false, "Full Solution"},
          Row{"SummarySolutionExcelSheet", "XLS", false, false, "Summary"},
          Row{"RangeReport", "HTM", true, false, "Range"}, Row{"FlowsheetDataFile", "FLO", false, false, "Result"},
          Row{"PrimalReport", "XLS", false, false, ""}})
        EXPECT_EQ(ReportNodeToDisplayName(r.report, r.code, r.global, r.periodic), CString(r.display)) << r.report;
    // The way back is more lenient: "Full Solution" for a periodic model and "Down the Page" for a
    // single-period one both find DownReport, though the report would not be shown under those
    // names.
    EXPECT_EQ(ReportDisplayNameToNode("Full Solution", "HtmlReports", false, true), CString("DownReport"));
    EXPECT_EQ(ReportDisplayNameToNode("Down the Page", "HtmlReports", false, false), CString("DownReport"));
    EXPECT_EQ(ReportDisplayNameToNode("Full Solution", "HtmlReports", true, true),
              CString("GlobalPeriodicFullSolutionReport"));
    EXPECT_EQ(ReportDisplayNameToNode("Full Solution", "TextReports", true, false),
              CString("GlobalFullSolutionTextReport"));
    // The result flowsheet has a name in a standard model but no report in a global one.
    EXPECT_TRUE(ReportDisplayNameToNode("Result", "FlowsheetFile", true, false).IsEmpty());
    EXPECT_TRUE(ReportDisplayNameToNode("full solution", "HtmlReports", false, false).IsEmpty());
}

TEST(ReportSelectionTest, VersionsCompareByNumbers)
{
    // The result is -1 when the first version is the newer, the reverse of strcmp. Parts compare
    // as numbers: 10 is above 9, although "10" sorts before "9" as text.
    EXPECT_EQ(CompareReportSelectionVersions("12.10.1", "12.9.1"), -1);
    // The first differing part decides: 13 against 12 settles it, whatever the 9.9 that follows.
    EXPECT_EQ(CompareReportSelectionVersions("13.0.0", "12.9.9"), -1);
    EXPECT_EQ(CompareReportSelectionVersions("12.9.0", "12.9.1"), 1);
    EXPECT_EQ(CompareReportSelectionVersions("18.2.0", "18.2.0"), 0);
}

// The stored selection against the program's default: unknown reports go,
// new ones come at their default places with the default flags, and the
// user's flags of the reports both know stay.
TEST(ReportSelectionTest, StoredSelectionFollowsTheDefault)
{
    // Built to show each effect: PrimalReport and its section are off, as a user might leave them,
    // OldReport is unknown to the default, and the summary report and the whole text group are
    // absent.
    const std::string stored = "<ReportConfiguration><HtmlReports>"
                               "<QuorReporting.PrimalReport ReportOn=\"0\"><PrimalRows ReportSectionOn=\"0\"/>"
                               "</QuorReporting.PrimalReport><QuorReporting.OldReport ReportOn=\"1\"/>"
                               "</HtmlReports></ReportConfiguration>";
    struct Row
    {
        const char* version;
        bool typeChanged;
        bool changed, added;
    };
    // Against program version 18.2.0: an equal version leaves the text alone, even OldReport. An
    // older one, 17.0.0, loses OldReport and gains the new reports. A newer one, 19.0.0, loses
    // OldReport but gains nothing. An empty version is left alone unless the model type has
    // changed, and then it is treated like an older one.
    for (const Row& r : {Row{"18.2.0", false, false, false}, Row{"17.0.0", false, true, true},
                         Row{"19.0.0", false, true, false}, Row{"", false, false, false}, Row{"", true, true, true}})
    {
        CQuorModelFile model;
        model.m_strVersion = r.version;
        model.m_bModelTypeChanged = r.typeChanged;
        model.SetReportConfigurationXml(stored);
        std::string xml;
        LoadReportSelectionXml(model, xml, "18.2.0");
        SCOPED_TRACE(std::string(r.version) + (r.typeChanged ? " type changed" : ""));
        EXPECT_EQ(xml != stored, r.changed) << xml;
        // The result goes both to the caller and into the model, and the two must be the same
        // text.
        EXPECT_EQ(model.m_reportSelectionXml, xml);
        // A merge clears the type-changed mark.
        EXPECT_FALSE(model.m_bModelTypeChanged && r.changed);
        if (!r.changed)
            continue;
        EXPECT_EQ(xml.find("OldReport"), std::string::npos);
        // The default has this report on, so the zeros show that the stored flags win over it.
        EXPECT_NE(xml.find("<QuorReporting.PrimalReport ReportOn=\"0\"><PrimalRows ReportSectionOn=\"0\"/>"),
                  std::string::npos)
            << xml;
        EXPECT_EQ(xml.find("QuorReporting.SummarySolutionReport ReportOn=\"1\"") != std::string::npos, r.added);
        // A group missing from the stored text comes in whole, but only where new reports are
        // added at all.
        EXPECT_EQ(xml.find("<TextReports>") != std::string::npos, r.added);
        if (r.added)
        {
            // New reports take the default's order: the primal report first.
            EXPECT_LT(xml.find("QuorReporting.PrimalReport"), xml.find("QuorReporting.DownReport"));
            EXPECT_NE(xml.find("<PrimalColumns ReportSectionOn=\"1\""), std::string::npos);
        }
    }
    // A model without version text made global periodic: it gains the global
    // reports (the periodic full solution on) and loses what the global
    // default lacks; a primal report without ReportOn keeps it as it was.
    for (const bool marked : {true, false})
    {
        CQuorModelFile model;
        const std::string standard = LoadReportSelectionDocument(false, false);
        // The edit below looks for the exact text of the default; were it not there, find would
        // give npos and replace would throw.
        std::string kept = standard;
        if (!marked)
            kept.replace(kept.find("<QuorReporting.PrimalReport ReportOn=\"1\">"),
                         std::string("<QuorReporting.PrimalReport ReportOn=\"1\">").size(),
                         "<QuorReporting.PrimalReport>");
        model.SetReportConfigurationXml(kept);
        model.SetModelType(3);
        // The model has no version text, so this mark is what makes the load merge at all;
        // SetModelType sets it.
        ASSERT_TRUE(model.m_bModelTypeChanged);
        std::string xml;
        LoadReportSelectionXml(model, xml, "18.2.0");
        SCOPED_TRACE(marked ? "ReportOn present" : "no ReportOn");
        if (!marked)
        {
            // With ReportOn missing from the primal report the text comes back untouched, though
            // the type has changed.
            EXPECT_EQ(xml, kept);
            continue;
        }
        EXPECT_EQ(xml.find("QuorReporting.DownReport"), std::string::npos);
        EXPECT_EQ(xml.find("QuorReporting.BlendMapExcelSheet"), std::string::npos);
        // Both full-solution reports are added, each with its own default flag: the periodic one
        // on, the plain global one off.
        EXPECT_NE(xml.find("<QuorReporting.GlobalPeriodicFullSolutionReport ReportOn=\"1\">"), std::string::npos);
        EXPECT_NE(xml.find("<QuorReporting.GlobalFullSolutionReport ReportOn=\"0\">"), std::string::npos);
        EXPECT_LT(xml.find("QuorReporting.PrimalReport"), xml.find("QuorReporting.GlobalFullSolutionReport"));
        // With the mark cleared, a model without version text is no longer due for a merge.
        EXPECT_FALSE(model.m_bModelTypeChanged);
    }

    CReportSelection any;
    ASSERT_TRUE(any.Load(stored));
    // PrimalReport is off here, so it is OldReport that counts: a selected report does not have to
    // be one the program knows.
    EXPECT_TRUE(any.HasSelectedReport());
    ASSERT_TRUE(any.Load("<ReportConfiguration><HtmlReports><QuorReporting.PrimalReport ReportOn=\"0\"/>"
                         "</HtmlReports></ReportConfiguration>"));
    // Loading again replaced the earlier document, so its OldReport flag no longer counts.
    EXPECT_FALSE(any.HasSelectedReport());
}

} // namespace
