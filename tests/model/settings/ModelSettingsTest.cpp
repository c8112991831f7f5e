/*
 * Checks CModelSettings, which sets a record of current values against a record of defaults and
 * reports the numeric settings that differ, as sorted rows or as XML. The tests change a few
 * values in the current record, build a catalogue over both records with a section filter, a
 * tolerance and a notation, and then compare what comes out. Rows are read only after
 * BuildNonDefaultRows has run, while the XML is asked for without that call.
 * CopyDifferingNumericValues goes the other way and writes defaults into the current record, so
 * the records must outlive the catalogue.
 */
#include "model/settings/ModelSettings.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
struct Records
{
    std::unique_ptr<CModelSettingValues> current = std::make_unique<CModelSettingValues>();
    std::unique_ptr<CModelSettingValues> defaults = std::make_unique<CModelSettingValues>();
};

// A variable can be listed under more than one section. Without a filter the later entry decides,
// so VENK_HoldingCostOnClosingInv gives QLAV, while the filter "VENK" brings out its other entry,
// with the tab "Advanced".
TEST(ModelSettingsCatalogue, SectionsAndTabsWithLaterEntriesWinning)
{
    Records r;
    // An empty section and tab mean the variable was not found: because the filter leaves it out
    // (MAXPASS belongs to Recursion, not General) or because no entry has that name. "Options" is
    // not limited to one section, since it finds GALS under General and VENK_MS_On under VENK.
    struct
    {
        const char* filter;
        const char* variable;
        const char* section;
        const char* tab;
    } cases[] = {
        {"", "VENK_HoldingCostOnClosingInv", "QLAV", "Advanced 1"},
        {"QLAV", "VENK_HoldingCostOnClosingInv", "QLAV", "Advanced 1"},
        {"VENK", "VENK_HoldingCostOnClosingInv", "VENK", "Advanced"},
        {"", "EPSGAP", "CPLEX L.P.", "MIP Limits"},
        {"", "EDSMALL", "General", "Currency"},
        {"", "XDR_MINSIPASS", "VENK", "QUOR-SI"},
        {"Recursion", "XDR_MINSIPASS", "Recursion", "QUOR-SI"},
        {"", "XDR_PGuessOptions", "VENK", "Advanced"},
        {"", "CreateQVTTCFile", "Reporting", "Outputs"},
        {"Options", "GALS", "General", "General"},
        {"Options", "VENK_MS_On", "VENK", "Global Optimization"},
        {"General", "MAXPASS", "", ""},
        {"", "NoSuchSetting", "", ""},
        {"", "general", "", ""},
    };
    for (const auto& c : cases)
    {
        CModelSettings catalogue(*r.current, *r.defaults, c.filter);
        EXPECT_EQ(CString(c.section), catalogue.GetSection(c.variable)) << c.filter << " " << c.variable;
        EXPECT_EQ(CString(c.tab), catalogue.GetTab(c.variable)) << c.filter << " " << c.variable;
    }
    // With a filter there is one column fewer than without, and "Options" counts as a filter here
    // too.
    EXPECT_EQ(5, CModelSettings(*r.current, *r.defaults, "").GetColumnCount());
    EXPECT_EQ(4, CModelSettings(*r.current, *r.defaults, "General").GetColumnCount());
    EXPECT_EQ(4, CModelSettings(*r.current, *r.defaults, "Options").GetColumnCount());
}

// A row needs a difference above the relative tolerance, here 0.001. For TableRows, 1000 against
// 1001 is about 0.000999 away and gives no row, while 998 is about 0.003 away and gives one. A
// default of zero still works, as FIXBAL shows.
TEST(ModelSettingsCatalogue, NonDefaultRowsCompareNumbersOnly)
{
    struct Case
    {
        const char* name;
        double current;
        double def;
        // The notation decides more than the look of a row. 2e-9 and 1e-9 differ in exponent form,
        // but with six fixed decimals both would read 0.000000, and then no row is expected.
        // Integer settings are shown without decimals in either case.
        bool scientific;
        const char* value; // null: no row
        const char* defaultText;
    } cases[] = {
        {"FIXBAL", 0, 0, true, nullptr, nullptr},
        {"FIXBAL", 1, 0, true, "1", "0"},
        {"TableRows", 1000, 1001, true, nullptr, nullptr},
        {"TableRows", 998, 1001, true, "998", "1001"},
        {"SMALL", 2e-9, 1e-9, true, "2.000000e-09", "1.000000e-09"},
        {"SMALL", 2e-9, 1e-9, false, nullptr, nullptr},
        {"WLARGE", 1e30, 1, true, "1.000000e+30", "1.000000e+00"},
        {"WLARGE", 1e30, 1, false, "1000000000000000019884624838656.000000", "1.000000"},
        {"GALS", 40, 42, true, "4.000000e+01", "4.200000e+01"},
        {"GALS", 40, 42, false, "40.000000", "42.000000"},
        {"GALS", 42.03, 42, true, nullptr, nullptr}, // below the 0.001 tolerance
    };
    for (const auto& c : cases)
    {
        Records r;
        // The results are used unchecked, so a name in the table must exist in both records.
        CSettingItem* cur = r.current->m_list.FindByName(c.name);
        CSettingItem* def = r.defaults->m_list.FindByName(c.name);
        // Going through text lets one table of doubles serve integer and double settings alike. An
        // integer case must be small enough to be written without an exponent, because integer
        // parsing stops at the "e" and would read "1e3" as 1.
        cur->SetValueText(FormatSettingDouble(c.current));
        def->SetValueText(FormatSettingDouble(c.def));
        CModelSettings catalogue(*r.current, *r.defaults, "", 0.001, c.scientific);
        catalogue.BuildNonDefaultRows();
        if (c.value == nullptr)
        {
            EXPECT_EQ(0, catalogue.GetRowCount()) << c.name << " " << c.current;
            continue;
        }
        // Must be an ASSERT, because the lines below read row 0.
        ASSERT_EQ(1, catalogue.GetRowCount()) << c.name << " " << c.current;
        EXPECT_EQ(CString(c.value), catalogue.GetRow(0).m_strValue) << c.name;
        EXPECT_EQ(CString(c.defaultText), catalogue.GetRow(0).m_strDefault) << c.name;
    }

    // Tolerance 0: any difference counts.
    Records r;
    r.current->m_TableRows.SetValue(2401);
    CModelSettings exact(*r.current, *r.defaults, "", 0.0, true);
    exact.BuildNonDefaultRows();
    EXPECT_EQ(1, exact.GetRowCount());
}

// Eleven settings are changed, in an order unlike the expected one, and seven rows come back
// sorted by section. The two texts, the date and SXRelax are the four that give none.
TEST(ModelSettingsCatalogue, RowsSortedAndTextsAndDatesNeverListed)
{
    Records r;
    r.current->m_MONEY.SetValue("EUR");
    r.current->m_SetFile.SetValue("x.set");
    r.current->m_CommonStartDate.SetValue(COleDateTime(2000, 1, 1, 0, 0, 0));
    r.current->m_MAXPASS.SetValue(30);                        // Recursion
    r.current->m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1); // VENK
    r.current->m_IFLOG.SetValue(5);                           // CPLEX L.P.
    r.current->m_QLAV_MaxIterations.SetValue(7);              // QLAV
    r.current->m_HtmlFontSize.SetValue(10);                   // Reporting
    r.current->m_MAXNOD.SetValue(5);                          // Xpress L.P.
    r.current->m_GALS.SetValue(40);                           // General
    r.current->m_SXRelax.SetValue(5);                         // not in the catalogue
    CModelSettings catalogue(*r.current, *r.defaults, "");
    catalogue.BuildNonDefaultRows();
    // The variable shown can differ from the setting's own name: m_VENK_GO_ProveGlobalOptimalityOn
    // is listed as VENK_GO_PerformGlobalOptimizationOn.
    const char* expected[][3] = {
        {"CPLEX L.P.", "Options", "IFLOG"},
        {"General", "General", "GALS"},
        {"QLAV", "General", "QLAV_MaxIterations"},
        {"Recursion", "General", "MAXPASS"},
        {"Reporting", "Miscellaneous", "HtmlFontSize"},
        {"VENK", "Global Optimization", "VENK_GO_PerformGlobalOptimizationOn"},
        {"Xpress L.P.", "MIP Limits", "MAXNOD"},
    };
    ASSERT_EQ(7, catalogue.GetRowCount());
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(CString(expected[i][0]), catalogue.GetRow(i).m_strSection) << i;
        EXPECT_EQ(CString(expected[i][1]), catalogue.GetRow(i).m_strTab) << i;
        EXPECT_EQ(CString(expected[i][2]), catalogue.GetRow(i).m_strVariable) << i;
    }

    // A catalogue of one section lists that section's settings only.
    CModelSettings recursion(*r.current, *r.defaults, "Recursion");
    recursion.BuildNonDefaultRows();
    ASSERT_EQ(1, recursion.GetRowCount());
    EXPECT_EQ(CString("MAXPASS"), recursion.GetRow(0).m_strVariable);
}

TEST(ModelSettingsCatalogue, TakesToleranceAndNotationFromTheOptions)
{
    // Shows the input: UseScientificNotation
    struct FakeModelFile
    {
        CModelSettingValues m_settings;
        CString m_strModelDir = "/models/Demo/";
        CString m_strModelName = "Demo";
        const CString& GetModelDirectory() const { return m_strModelDir; }
    };
    struct FakeOptions
    {
        int UseScientificNotation = 0;
        // GALS at 40 against 42 gives a row under the 0.001 used above. That it gives none here
        // shows that the tolerance really comes from the options.
        double CompareDelta = 0.1;
    };
    auto model = std::make_unique<FakeModelFile>();
    auto defaults = std::make_unique<CModelSettingValues>();
    model->m_settings.m_GALS.SetValue(40);   // 4.8% away: within 0.1
    model->m_settings.m_TELCONV.SetValue(2); // 50% away
    for (const auto& [scientific, shown] :
         std::vector<std::pair<int, const char*>>{{0, "2.000000"}, {1, "2.000000e+00"}})
    {
        FakeOptions options;
        options.UseScientificNotation = scientific;
        CModelSettings catalogue(*model, "", *defaults, options);
        catalogue.BuildNonDefaultRows();
        ASSERT_EQ(1, catalogue.GetRowCount());
        EXPECT_EQ(CString("TELCONV"), catalogue.GetRow(0).m_strVariable);
        EXPECT_EQ(CString(shown), catalogue.GetRow(0).m_strValue) << scientific;
    }
}

TEST(ModelSettingsCatalogue, NonDefaultSettingsXml)
{
    Records r;
    // Without differences the root element is still written, and no line break follows its closing
    // tag.
    EXPECT_EQ(CString("<NonDefaultSettings>\n</NonDefaultSettings>"),
              CModelSettings(*r.current, *r.defaults, "").GetNonDefaultSettingsXml());

    r.current->m_GALS.SetValue(40);
    r.current->m_MAXPASS.SetValue(30);
    CModelSettings catalogue(*r.current, *r.defaults, "");
    // The catalogue is made without a tolerance or notation, and the defaults for these give
    // doubles in exponent form. Integers stay plain, as in 30 against 10. Each section and tab is
    // opened around its own variables, in the sorted order of the rows.
    EXPECT_EQ(CString("<NonDefaultSettings>\n"
                      "<Section name=\"General\">\n"
                      "\t<Tab name=\"General\">\n"
                      "\t\t<Var name=\"GALS\">\n"
                      "\t\t<Value>4.000000e+01</Value>\n"
                      "\t\t<Default>4.200000e+01</Default>\n"
                      "\t\t</Var>\n"
                      "\t</Tab>\n"
                      "</Section>\n"
                      "<Section name=\"Recursion\">\n"
                      "\t<Tab name=\"General\">\n"
                      "\t\t<Var name=\"MAXPASS\">\n"
                      "\t\t<Value>30</Value>\n"
                      "\t\t<Default>10</Default>\n"
                      "\t\t</Var>\n"
                      "\t</Tab>\n"
                      "</Section>\n"
                      "</NonDefaultSettings>"),
              catalogue.GetNonDefaultSettingsXml());
}

// The section filter does not limit the copying: the catalogue is made for "Recursion", yet a VENK
// setting is reset as well.
TEST(ModelSettingsCatalogue, CopyDifferingNumericValuesResetsByName)
{
    Records r;
    r.current->m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    r.current->m_MAXPASS.SetValue(30);
    r.current->m_GALS.SetValue(42.01); // within the tolerance: left alone
    r.current->m_MONEY.SetValue("EUR");
    CModelSettings catalogue(*r.current, *r.defaults, "Recursion");

    CStringList byDisplayName;
    // This is the name shown in the rows, not the setting's own name, so nothing matches and the
    // value stays 1.
    byDisplayName.AddTail("VENK_GO_PerformGlobalOptimizationOn");
    catalogue.CopyDifferingNumericValues(byDisplayName);
    EXPECT_EQ(1, r.current->m_VENK_GO_ProveGlobalOptimalityOn.GetValue());

    CStringList names;
    // Of these five names only the first two lead to a reset. GALS is about 0.0002 away from 42
    // and so within the tolerance, MONEY is a text, and the unknown name is passed over without an
    // error.
    for (const char* n : {"VENK_GO_ProveGlobalOptimalityOn", "MAXPASS", "GALS", "MONEY", "NoSuchSetting"})
        names.AddTail(n);
    catalogue.CopyDifferingNumericValues(names);
    EXPECT_EQ(0, r.current->m_VENK_GO_ProveGlobalOptimalityOn.GetValue());
    EXPECT_EQ(10, r.current->m_MAXPASS.GetValue());
    // An exact comparison is right here, since a value left alone keeps every bit.
    EXPECT_EQ(42.01, r.current->m_GALS.GetValue());
    EXPECT_EQ(CString("EUR"), r.current->m_MONEY.GetValue());
}
} // namespace
