// The model settings sheet without a window: which settings its fields edit
// and with what defaults, where the catalogue puts them, and what the
// builder writes back after a planner's edits, OK or Cancel.
#include "appcore/NotAvailable.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettings.h"
#include "tests/support/AppStateGuard.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ModelSettingsSheet.h"
#include "ui/settings/OutputDatabasePage.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <set>

using namespace settingstest;

namespace
{
class ModelSettingsSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.m_bModelFileSavingEnabled = false; // a model in memory has no file
        RegisterSettingsStrings();
    }
    BOOL Run(BOOL periodicScheduling = FALSE)
    {
        return RunModelSettingsSheet(m_model, m_model.m_settings, GetProgramOptions(), periodicScheduling);
    }
    CModelSettingValues& S() { return m_model.m_settings; }

    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
};

SettingsSheetContext Context(CQuorModelFile& model)
{
    return MakeSettingsSheetContext(model, model.m_settings);
}

int TypeOfKind(FieldKind kind)
{
    switch (kind)
    {
    case FieldKind::Double: return SETTING_TYPE_DOUBLE;
    case FieldKind::Text:
    case FieldKind::TextList: return SETTING_TYPE_STRING;
    default: return SETTING_TYPE_INT;
    }
}
} // namespace

TEST_F(ModelSettingsSheetTest, EveryFieldEditsASettingOfItsType)
{
    const ModelSettingsPages pages = MakeModelSettingsPages(Context(m_model), true);
    ASSERT_EQ(pages.pages.size(), 10u);
    int fields = 0;
    for (const PropertySheetPage& page : pages.pages)
        for (const PropertyField& f : page.fields)
        {
            if (f.name[0] == SETTINGS_DERIVED_PREFIX)
                continue;
            const CSettingItem* item = S().m_list.FindByName(f.name);
            ASSERT_NE(item, nullptr) << page.caption.str() << ": " << f.name.str();
            EXPECT_EQ(item->GetValueType(), TypeOfKind(f.kind)) << page.caption.str() << ": " << f.name.str();
            ++fields;
        }
    EXPECT_GT(fields, 120);
}

TEST_F(ModelSettingsSheetTest, DefaultsShowTheCatalogueDefaultOrThePagesLiteral)
{
    struct Case
    {
        const char* page;
        UINT id;
        const char* shown;
    };
    const Case cases[] = {
        {"General", 16044, ""},
        {"General", 16068, "BBLS"},
        {"General", 16070, "KSCF"},
        {"General", 16069, "MTONS"},
        {"General", 16071, "DAY"},
        {"General", 16053, "1234567890abcdefghij"},
        {"General", 16062, "42.0"},
        {"General", 16056, "0.1587"},
        {"General", 16058, "0.03464"},
        {"General", 16057, "50"},
        {"General", 16066, "0"},
        {"General", 16072, "0"},
        {"General", 16065, "1"},
        {"General", 16047, "1"},
        {"General", 1422, "0"},
        {"General", 1221, "0"},
        {"General", 1217, "0"},
        {"Notes", 16052, ""},
        {"Notes", 16071, ""},
        {"Tolerances", 16057, "0.00000"},
        {"Tolerances", 16058, "0.00000"},
        {"Tolerances", 16059, "0.00100"},
        {"Tolerances", 16060, "0.01000"},
        {"Tolerances", 16061, "0.00100"},
        {"Tolerances", 16062, "0"},
        {"Tolerances", 16065, "0"},
        {"Tolerances", 16063, "1e+30"},
        {"Tolerances", 16064, "0.00000"},
        {"Tolerances", 1422, "1"},
        {"Tolerances", 1245, "30"},
        {"Currency", 16070, "$"},
        {"Currency", 16067, "1"},
        {"Currency", 16068, "$"},
        {"Currency", 16071, "0.0"},
        {"Miscellaneous", 16131, "0"},
        {"Miscellaneous", 1274, "1"},
        {"Miscellaneous", 16130, ""},
        {"Miscellaneous", 16071, "1"},
        {"Miscellaneous", 16072, "0"},
        {"Miscellaneous", 1552, "1000"},
        {"Miscellaneous", 1257, "0"},
        {"Miscellaneous", 16073, ""},
        {"Size Limits", 16247, "500"},
        {"Size Limits", 16248, "2400"},
        {"Size Limits", 16249, "1500"},
        {"Size Limits", 16250, "100000"},
        {"Size Limits", 16251, "16000"},
        {"Size Limits", 16252, "32000"},
        {"Size Limits", 16253, "240000"},
        {"Size Limits", 16254, "6000"},
        {"Size Limits", 16255, "36000"},
        {"Size Limits", 16256, "200"},
        {"Output Database", 1422, "1"},
        {"Output Database", 1065, ""},
        {"Output Database", 1145, "Results.Mdb"},
        {"Output Database", 1169, "Access"},
        {"SX General", 16250, "0.01"},
        {"SX General", 16258, "3"},
        {"SX General", 16256, "4"},
        {"SX General", 1263, "1"},
        {"SX General", 1259, "1"},
        {"SX General", 16263, "3"},
        {"SX General", 16261, "0"},
        {"SX Advanced", 1286, "0"},
        {"SX Advanced", 1287, "1"},
        {"SX Advanced", 1258, "1"},
        {"SX Advanced", 135, "0"},
        {"SX Advanced", 16257, "1"},
        {"SX Advanced", 16263, "0.1"},
        {"SX Advanced", 16259, "1"},
        {"SX Advanced", 16261, "0"},
        {"SX Advanced", 16262, "2"},
        {"SX Advanced", 16264, "1"},
        {"SX Advanced", 16265, "0.0001"},
        {"SX Advanced", 16266, "0.0001"},
        {"SX Advanced", 16267, "1e-05"},
        {"SX Advanced", 16268, "1"},
        {"SX Advanced", 16269, "1e-06"},
        {"SX Advanced", 16270, "0.001"},
        {"SX Advanced", 16271, "0.01"},
        {"SX Display", 16254, "0"},
        {"SX Display", 16262, "6"},
        {"SX Display", 16263, "100"},
        {"SX Display", 16251, "1"},
        {"SX Display", 16256, "0"},
        {"SX Display", 16253, "1"},
        {"SX Display", 16261, "0"},
        {"SX Display", 16264, "1"},
        {"SX Display", 16265, "1"},
    };
    // Defaults over values far from the defaults.
    S().m_GALS.SetValue(7.5);
    S().m_DatabaseOutputFormat.SetValue("SQL Server");
    const ModelSettingsPages pages = MakeModelSettingsPages(Context(m_model), true);
    for (const Case& c : cases)
    {
        const PropertySheetPage* page = nullptr;
        for (const PropertySheetPage& p : pages.pages)
            if (p.caption == c.page)
                page = &p;
        ASSERT_NE(page, nullptr) << c.page;
        const ControlValues shown = DefaultControls(*page, InitialControls(*page, SettingsToValues(S(), pages.pages)));
        ASSERT_TRUE(shown.count(c.id)) << c.page << " " << c.id;
        EXPECT_EQ(shown.at(c.id).str(), c.shown) << c.page << " " << c.id;
    }
}

TEST_F(ModelSettingsSheetTest, CatalogueTabsOfTheGeneralSectionAreThePages)
{
    // Where the sheet differs from the catalogue, and why.
    const std::map<CString, CString> differences = {
        {"LOCCASE", "written 0 on every OK, shown on no page"},
        {"UseQvtMGOn", "no such setting: the choice is UseVenkMGOn"},
        {"EDSMALL", "catalogued under Tolerances and Currency; the Tolerances page edits it"},
        {"ModelTables", "not catalogued: the Size Limits page shows it read-only"},
        {"OutputMpsDatabaseTables", "edited by the Output Database Options dialog"},
        {"UniversalIdsOn", "edited by the Output Database Options dialog"},
    };
    // Tabs of the section whose settings no page of the sheet edits: remote
    // execution is not offered by this sheet, and the scheduling program's link
    // settings are kept as the model file holds them.
    const std::map<CString, CString> offTheSheet = {
        {"Distributed Processing", "remote execution has no page on the model settings sheet"},
        {"Halvik", "the scheduling link's settings have no page on the model settings sheet"},
    };
    const ModelSettingsPages pages = MakeModelSettingsPages(Context(m_model), false);
    std::map<CString, CString> pageOf;
    for (const PropertySheetPage& page : pages.pages)
        for (const PropertyField& f : page.fields)
            if (f.name[0] != SETTINGS_DERIVED_PREFIX && !f.hidden)
                pageOf[f.name] = page.caption;
    const CModelSettingValues& defaults = GetDefaultModelSettings();
    CModelSettings catalogue(S(), defaults, "General", 1e-9, false);
    std::set<CString> checked;
    std::map<CString, int> offSheetCount;
    for (POSITION pos = S().m_list.GetHeadPosition(); pos;)
    {
        const CString name = S().m_list.GetNext(pos)->GetName();
        if (catalogue.GetSection(name) != "General")
            continue;
        const CString tab = catalogue.GetTab(name);
        checked.insert(name);
        if (offTheSheet.count(tab))
        {
            ++offSheetCount[tab];
            EXPECT_FALSE(pageOf.count(name)) << name.str() << ": " << offTheSheet.at(tab).str();
            continue;
        }
        if (differences.count(name))
            continue;
        EXPECT_EQ(pageOf[name].str(), tab.str()) << name.str();
    }
    EXPECT_GT(checked.size(), 50u);
    EXPECT_EQ(offSheetCount["Distributed Processing"], 5);
    EXPECT_EQ(offSheetCount["Halvik"], 8);
}

TEST_F(ModelSettingsSheetTest, OkWritesThePlannersEditsWithTheirRules)
{
    S().m_GALS.SetValue(42.123456789);
    S().m_MINOBJ.SetValue(1e30);
    S().m_LOCCASE.SetValue(3);
    S().m_CaseBound.SetValue(3); // no list entry: shown as none and kept
    S().m_DatabaseOutputConnection.SetValue("Server=db;UID=planner");
    S().m_UseQlavOn.SetValue(0);
    S().m_UseVenkMGOn.SetValue(0);
    S().m_GenerateOn.SetValue(0);
    const std::map<CString, CString> before = AllSettingTexts(S());
    RecordingPresenter boxes;
    ScriptedSheets sheets;
    sheets.On(IDD_MODEL_SETTINGS_SHEET,
              [](SheetScreen& s)
              {
                  if (s.attempt > 0)
                  {
                      s.Set("Miscellaneous", 1552, "-3"); // negative counts pass
                      return true;
                  }
                  s.Set("General", 16044, "ABCDEFGHIJKLMNOPQRSTUVWX123456");
                  s.Set("General", 1422, "1"); // advanced optimization: the QVT mode
                  s.Set("Currency", 16067, "abc");
                  s.Set("Miscellaneous", 1552, ""); // refused by the whole-sheet check
                  s.Show("Output Database")[1846] = "server=DB;uid=PLANNER";
                  s.Show("Miscellaneous");
                  EXPECT_EQ(s.Show("Miscellaneous").at(1257), "-1");
                  return true;
              });
    EXPECT_TRUE(Run());
    EXPECT_EQ(sheets.runs, 1);
    ASSERT_EQ(sheets.refused.size(), 1u) << "the empty restart count shows the sheet again";
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], LoadResourceString(2678));
    EXPECT_EQ(boxes.texts[1], LoadResourceString(1819));

    EXPECT_EQ(S().m_TITLE1.GetValue().str(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(S().m_TITLE2.GetValue().str(), "123456");
    EXPECT_EQ(S().m_TITLE3.GetValue().str(), "");
    EXPECT_EQ(S().m_UseQlavOn.GetValue(), 1);
    EXPECT_EQ(S().m_UseVenkMGOn.GetValue(), 1);
    EXPECT_EQ(S().m_GenerateOn.GetValue(), 1);
    EXPECT_TRUE(theApp.m_bGenerateLocalModels);
    EXPECT_TRUE(theApp.m_bAdvancedOptimizationSwitchedOn);
    EXPECT_EQ(theApp.m_nNonlinearMode, 0);
    EXPECT_EQ(S().m_MSCALE.GetValue(), 1.0);
    EXPECT_EQ(S().m_RESTARTEXCEL.GetValue(), -3);
    EXPECT_EQ(S().m_LOCCASE.GetValue(), 0);
    EXPECT_EQ(S().m_CaseBound.GetValue(), 3);
    EXPECT_EQ(S().m_GALS.GetValue(), 42.123456789) << "an untouched %g field keeps its value";
    EXPECT_EQ(S().m_MINOBJ.GetValue(), 1e30);
    EXPECT_EQ(S().m_DatabaseOutputConnection.GetValue().str(), "Server=db;UID=planner") << "letter case alone";
    EXPECT_EQ(S().m_AutomateMixedWeightVolOn.GetValue(), 0);

    // Nothing else changed.
    const std::set<CString> written = {"TITLE1",
                                       "TITLE2",
                                       "TITLE3",
                                       "UseQlavOn",
                                       "UseVenkMGOn",
                                       "GenerateOn",
                                       "MSCALE",
                                       "RESTARTEXCEL",
                                       "LOCCASE",
                                       "DatabaseOutputConnectionType",
                                       "CreateAccessDbAlso"};
    // The legacy table flags follow the classic format when the database
    // type changes; the Output Database page only shown keeps them.
    for (const auto& [name, text] : AllSettingTexts(S()))
    {
        if (!written.count(name))
        {
            EXPECT_EQ(text.str(), before.at(name).str()) << name.str();
        }
    }
}

// A change of the advanced non-linear mode switches the matrix generator's
// table grid: without the component installed the table load says it is not
// available; leaving the mode, or entering it without QLAV, closes the grid.
TEST_F(ModelSettingsSheetTest, TheNonlinearModeChangeSwitchesTheTableGrid)
{
    struct Case
    {
        BOOL oldVenk, newVenk, qlav;
        bool reported, gridKept;
    };
    const Case cases[] = {
        {FALSE, TRUE, TRUE, true, true}, {TRUE, FALSE, TRUE, false, false},  {FALSE, TRUE, FALSE, false, false},
        {TRUE, TRUE, TRUE, false, true}, {FALSE, FALSE, FALSE, false, true},
    };
    const CString notAvailable = FormatNotAvailable("The matrix generator", "the table load");
    for (const Case& c : cases)
    {
        std::vector<CString> kept;
        Services::Get().SetRunLog(std::make_unique<KeptLines>(kept));
        theApp.m_bTableGridLoaded = theApp.m_bTableGridConnected = true;
        EXPECT_TRUE(theApp.ApplyNonlinearModeChange(m_model, c.oldVenk, c.newVenk, c.qlav));
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        const std::string label = std::to_string(c.oldVenk) + std::to_string(c.newVenk) + std::to_string(c.qlav);
        EXPECT_EQ(kept.size(), c.reported ? 1u : 0u) << label;
        if (c.reported && !kept.empty())
        {
            EXPECT_NE(kept[0].Find(notAvailable), -1) << kept[0].str();
        }
        EXPECT_EQ(theApp.m_bTableGridLoaded, c.gridKept) << label;
        EXPECT_EQ(theApp.m_bTableGridConnected, c.gridKept) << label;
    }
}

TEST_F(ModelSettingsSheetTest, TextsAndScaleFactorsReadAsThePagesReadThem)
{
    struct Case
    {
        const char* scale;
        double stored;
        bool message;
    };
    for (const Case& c : {Case{"0", 1.0, true}, Case{"", 1.0, true}, Case{"2.5x", 2.5, false}, Case{"-1", -1.0, false}})
    {
        RecordingPresenter boxes;
        ScriptedSheets sheets;
        sheets.On(0,
                  [&c](SheetScreen& s)
                  {
                      s.Set("Currency", 16067, c.scale);
                      s.Set("General", 16044, "ABCDEFGHIJKLMNOPQRSTUVWXY");
                      s.Set("Miscellaneous", 16130, ""); // no minimum objective
                      s.Defaults("Tolerances");          // also into the greyed fields
                      return true;
                  });
        S().m_MINOBJ.SetValue(5);
        S().m_WSMALL.SetValue(3);
        EXPECT_TRUE(Run());
        EXPECT_EQ(S().m_MSCALE.GetValue(), c.stored) << c.scale;
        EXPECT_EQ(boxes.texts.size(), c.message ? 1u : 0u) << c.scale;
        EXPECT_EQ(S().m_TITLE2.GetValue().str(), "Y");
        EXPECT_EQ(S().m_MINOBJ.GetValue(), 1e30);
        EXPECT_EQ(S().m_WSMALL.GetValue(), 0.0);
    }
}

TEST_F(ModelSettingsSheetTest, CancelAlsoAfterDefaultsKeepsEverySettingButTheClickRules)
{
    S().m_FIXBAL.SetValue(0);
    S().m_GenerateOn.SetValue(0);
    S().m_AutomateMixedWeightVolOn.SetValue(1);
    const std::map<CString, CString> before = AllSettingTexts(S());
    ScriptedSheets sheets;
    sheets.On(0,
              [](SheetScreen& s)
              {
                  for (const char* page : {"General", "Notes", "Tolerances", "Currency", "Miscellaneous", "Size Limits",
                                           "Output Database"})
                      s.Defaults(page);
                  // FIXBAL there and back: the first change already marked the model.
                  s.Set("General", IDC_GENERAL_FIXBAL, "1");
                  s.Set("General", IDC_GENERAL_FIXBAL, "0");
                  return false;
              });
    EXPECT_TRUE(Run());
    for (const auto& [name, text] : AllSettingTexts(S()))
    {
        if (name == "GenerateOn")
            EXPECT_EQ(text.str(), "1");
        else if (name == "AutomateMixedWeightVolOn")
            EXPECT_EQ(text.str(), "0") << "a model that is not global never automates";
        else
            EXPECT_EQ(text.str(), before.at(name).str()) << name.str();
    }
}

TEST_F(ModelSettingsSheetTest, PageChecksKeepTheSheetOnTheirPage)
{
    struct Case
    {
        const char* page;
        UINT id;
        const char* text;
        int answer; // the answer to a question
        UINT refusedBy;
    };
    const Case cases[] = {
        {"Size Limits", 16248, "799", IDOK, 15209},
        {"Size Limits", 16248, "800", IDOK, 0},
        {"Size Limits", 16248, "24000", IDNO, 0},
        {"Size Limits", 16248, "24001", IDNO, 15485},
        {"Size Limits", 16248, "24001", IDYES, 0},
        {"Size Limits", 16256, "", IDOK, 0},
        {"SX Advanced", 16257, "0.5", IDOK, 15530},
        {"SX Advanced", 16257, "1000", IDOK, 0},
        {"SX Advanced", 16259, "37", IDOK, 1},
        {"SX Advanced", 16259, "x", IDOK, 1},
        {"General", 16068, "1234567890123456789012345", IDOK, 1},
    };
    for (const Case& c : cases)
    {
        RecordingPresenter boxes(c.answer);
        ScriptedSheets sheets;
        sheets.On(0,
                  [&c](SheetScreen& s)
                  {
                      if (s.attempt > 0)
                          return false;
                      s.Set(c.page, c.id, c.text);
                      return true;
                  });
        S().m_TableRows.SetValue(2400);
        const std::map<CString, CString> before = AllSettingTexts(S());
        Run(TRUE);
        if (c.refusedBy == 0)
        {
            EXPECT_TRUE(sheets.refused.empty()) << c.page << " " << c.text;
            continue;
        }
        ASSERT_EQ(sheets.refused.size(), 1u) << c.page << " " << c.text;
        EXPECT_EQ(sheets.refused[0].controlId, c.id) << c.text;
        if (c.refusedBy > 1)
            EXPECT_EQ(sheets.refused[0].messageId, c.refusedBy) << c.text;
        else
            EXPECT_FALSE(sheets.refused[0].text.IsEmpty()) << "the framework names what is wrong";
        EXPECT_EQ(AllSettingTexts(S()), before) << c.text;
    }
}

TEST_F(ModelSettingsSheetTest, MessagesOfTheSizeLimitsNameTheLimit)
{
    RecordingPresenter boxes(IDNO);
    EXPECT_FALSE(CheckSizeLimit(799, 800, 2400, 15487));
    EXPECT_FALSE(CheckSizeLimit(24001, 800, 2400, 15487));
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0].str(), "Rows in a Table is below the minimum size limit of 800");
    EXPECT_EQ(boxes.texts[1].Left(78).str(),
              "Rows in a Table is above the normal maximum size of 2400 by more than a factor");
}

TEST_F(ModelSettingsSheetTest, SchedulingPagesAndTheMipPassesRule)
{
    for (const char* method : {"0", "1", "2"})
    {
        ScriptedSheets sheets;
        sheets.On(0,
                  [method](SheetScreen& s)
                  {
                      s.Set("SX General", 1259, method);
                      s.Set("SX General", 16261, "0");
                      return true;
                  });
        EXPECT_TRUE(Run(TRUE));
        EXPECT_EQ(S().m_SXMipPasses.GetValue(), std::string(method) == "1" ? 0 : 1) << method;
    }
}

TEST_F(ModelSettingsSheetTest, PagesOfTheSheetFollowTheModels)
{
    const auto captions = [this](bool periodic)
    {
        std::vector<std::string> out;
        for (const PropertySheetPage& p : MakeModelSettingsPages(Context(m_model), periodic).pages)
            out.push_back(p.caption.str());
        return out;
    };
    EXPECT_EQ(captions(false).size(), 7u);
    EXPECT_EQ(captions(true).size(), 10u);
    S().m_UseVenkMGOn.SetValue(1); // the open model (this one) in the advanced non-linear mode
    const std::vector<std::string> advanced = captions(false);
    EXPECT_EQ(advanced, (std::vector<std::string>{"General", "Notes", "Tolerances", "Currency", "Miscellaneous",
                                                  "Output Database"}));
}

TEST_F(ModelSettingsSheetTest, StartPageIsRememberedAndAnUnknownOneOpensTheFirst)
{
    // Shows the input: ModelSettingsStartPage
    ScriptedSheets sheets;
    sheets.On(0,
              [](SheetScreen& s)
              {
                  s.Show("Currency");
                  return false;
              });
    GetProgramOptions().ModelSettingsStartPage = 12;
    Run();
    EXPECT_EQ(sheets.startPage, 0);
    EXPECT_EQ(GetProgramOptions().ModelSettingsStartPage, 3);
    Run();
    EXPECT_EQ(sheets.startPage, 3);
}

TEST_F(ModelSettingsSheetTest, WithoutAWindowTheSheetIsNotAvailable)
{
    RecordingPresenter boxes;
    const std::map<CString, CString> before = AllSettingTexts(S());
    EXPECT_TRUE(Run());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].Find("not available"), -1);
    EXPECT_EQ(AllSettingTexts(S()), before);
}

// Each text box of the Currency page shows and writes its own setting: the
// currency text (16070, MONEY) and the scale text (16068, MSCALETEXT) are
// both texts, so boxes bound the wrong way round would pass any type check.
TEST_F(ModelSettingsSheetTest, TheCurrencyTextBoxesEditTheirOwnSettings)
{
    S().m_MONEY.SetValue("EUR");
    S().m_MSCALETEXT.SetValue("Thousands");
    ScriptedSheets sheets;
    sheets.On(IDD_MODEL_SETTINGS_SHEET,
              [](SheetScreen& s)
              {
                  const auto& shown = s.Show("Currency");
                  EXPECT_EQ(shown.at(16070), "EUR");
                  EXPECT_EQ(shown.at(16068), "Thousands");
                  s.Set("Currency", 16070, "USD");
                  s.Set("Currency", 16068, "Millions");
                  return true;
              });
    EXPECT_TRUE(Run());
    EXPECT_EQ(sheets.runs, 1);
    EXPECT_EQ(S().m_MONEY.GetValue().str(), "USD");
    EXPECT_EQ(S().m_MSCALETEXT.GetValue().str(), "Millions");
}
