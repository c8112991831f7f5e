// The report settings sheet without a window: the section string flags, the
// pages' enabling and defaults, the checks after OK that show the sheet
// again, the start page, and the values spread over a global model's local
// models.
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ReportSettingsSheet.h"

#include <gtest/gtest.h>

using namespace settingstest;

namespace
{
// Open makes the application's model, with local models if asked, and Run puts the sheet on it.
// ScriptedSheets calls the test's lambda in place of the dialog, with true for OK and false for
// Cancel, so the lambda must be registered before Run. RecordingPresenter collects the messages,
// and the tests then compare the stored setting texts.
class ReportSettingsSheetTest : public ::testing::Test
{
protected:
    // The application's open model of the given type, with local models.
    CQuorModelFile& Open(int type, int locals = 0)
    {
        CQuorModelFile& model = CreateApplicationModel(theApp);
        // The tests use 0 for a standard model, 1 for a periodic one and 3 for a global one.
        model.m_settings.m_ModelType.SetValue(type);
        CLocalModelLists& lists = GetLocalModelLists(theApp);
        for (int i = 0; i < locals; ++i)
        {
            auto* file = new CQuorModelFile;
            file->m_strModelName.Format("LOCAL%d", i);
            // Names and files are added in the same turn, so one index fits both lists and
            // Local(i) is the model named LOCALi.
            lists.m_localModelNames.Add(file->m_strModelName);
            lists.m_localModelFiles.Add(file);
        }
        return model;
    }
    CQuorModelFile& Local(int i) { return *GetLocalModelLists(theApp).m_localModelFiles[i]; }
    static CString Text(const CQuorModelFile& m, const char* name)
    {
        return m.m_settings.m_list.FindByName(name)->GetValueText();
    }
    static void Set(CQuorModelFile& m, const char* name, const char* text)
    {
        m.m_settings.m_list.FindByName(name)->SetValueText(text);
    }
    static std::vector<CString> Captions(const PropertySheetRun& run)
    {
        std::vector<CString> captions;
        for (const PropertySheetPage& p : run.pages)
            captions.push_back(p.caption);
        return captions;
    }
    BOOL Run(CQuorModelFile& model) { return RunReportSettingsSheet(model, model.m_settings, GetProgramOptions()); }

    // Declared first, so it is destroyed after the presenter and the scripted sheets.
    testsupport::AppStateGuard m_guard;
    RecordingPresenter m_messages;
    ScriptedSheets m_sheets;
};
} // namespace

TEST(LstFlagsTest, OnlyTheCharacterOneIsOn)
{
    // The string is fitted to count characters: "10" is filled up with zeros to eight, and nine
    // ones are cut to three. Any character other than 1 turns into 0, as ? and x show.
    const struct
    {
        const char* text;
        int count;
        const char* back;
    } cases[] = {{"?1111111", 8, "01111111"}, {"10", 8, "10000000"}, {"1x1", 3, "101"}, {"111111111", 3, "111"}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeLstFlags(DecodeLstFlags(c.text, c.count)).str(), c.back) << c.text;
}

TEST_F(ReportSettingsSheetTest, StandardModelEditsBackAndLeavesSectionStrings)
{
    CQuorModelFile& m = Open(0);
    theApp.m_bListReport = true;
    Set(m, "PAS", "?1111111");
    std::vector<CString> captions;
    m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                [&](SheetScreen& s)
                {
                    captions = Captions(s.run);
                    s.Set("Miscellaneous", 16051, "0");
                    s.Set("Miscellaneous", 1090, "70");
                    s.Set("Advanced", 1316, "45");
                    return true;
                });
    EXPECT_TRUE(Run(m));
    // There is no LST Report Format page for a standard model, even with the list report on.
    EXPECT_EQ(captions, (std::vector<CString>{"Selection", "Miscellaneous", "Outputs", "Advanced"}));
    EXPECT_EQ(m.m_settings.m_SUBREP.GetValue(), 0);
    EXPECT_EQ(Text(m, "TextLinesPerPage").str(), "70");
    EXPECT_EQ(Text(m, "ReportQueryTimeout").str(), "45");
    // A rewrite would have turned the ? into 0, so its presence shows that the string was left
    // alone.
    EXPECT_EQ(Text(m, "PAS").str(), "?1111111");
}

TEST_F(ReportSettingsSheetTest, PeriodicModelRewritesSectionStringsWithTheFormatPage)
{
    // The second turn adds the LST Report Format page; the section strings are rewritten in both.
    for (bool listing : {false, true})
    {
        CQuorModelFile& m = Open(1);
        theApp.m_bListReport = listing;
        Set(m, "PAS", "?1111111");
        Set(m, "MBR", "00000000");
        std::vector<CString> captions;
        m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                    [&](SheetScreen& s)
                    {
                        captions = Captions(s.run);
                        if (listing)
                        {
                            ControlValues& grid = s.Show("LST Report Format");
                            EXPECT_EQ(grid[1307], "0");
                            s.Defaults("LST Report Format");
                        }
                        return true;
                    });
        EXPECT_TRUE(Run(m));
        // The fifth page is the LST Report Format page. Without it PAS still goes from ?1111111 to
        // 01111111, because a periodic model's strings are decoded and encoded again on OK.
        EXPECT_EQ(captions.size(), listing ? 5u : 4u);
        // Defaults checks the shown boxes, not MBR TOTAL; hidden flags stay.
        EXPECT_EQ(Text(m, "PAS").str(), listing ? "11111111" : "01111111");
        EXPECT_EQ(Text(m, "MBR").str(), listing ? "10000000" : "00000000");
        EXPECT_EQ(Text(m, "GLOBAL").str(), "111") << "a model that is not global keeps GLOBAL";
    }
}

TEST_F(ReportSettingsSheetTest, GlobalModelReadsTheFirstLocalModelAndWritesEveryOne)
{
    CQuorModelFile& m = Open(3, 2);
    theApp.m_bListReport = true;
    // The two local models differ, so the 2 that is shown must come from the first, and the 2
    // found later in the second must have been written by the sheet.
    Set(Local(0), "BLNREP", "2");
    Set(Local(1), "BLNREP", "0");
    // Set on the first local model only; the second has to end with the same string.
    Set(Local(0), "CAP", "11111111");
    // GLOBAL is kept on the global model itself. Checking its first box turns 010 into 110.
    Set(m, "GLOBAL", "010");
    CString shown;
    bool globalRowEnabled = false;
    m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                [&](SheetScreen& s)
                {
                    shown = s.Show("Miscellaneous")[16052];
                    // Index 4 exists because the list report is on, which adds the format page
                    // after the other four.
                    const PropertySheetPage& grid = s.run.pages[4];
                    globalRowEnabled =
                        IsFieldEnabled(*FindField(grid, LstFlagValueName("GLOBAL", 0)), s.Show("LST Report Format"));
                    s.Set("Miscellaneous", 1091, "40");
                    s.Set("LST Report Format", 1403, "1");
                    return true;
                });
    EXPECT_TRUE(Run(m));
    EXPECT_EQ(shown, "2");
    EXPECT_TRUE(globalRowEnabled);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Text(Local(i), "BLNREP").str(), "2") << i;
        EXPECT_EQ(Text(Local(i), "HtmlLinesPerPage").str(), "40") << i;
        EXPECT_EQ(Text(Local(i), "CAP").str(), "11111111") << i;
    }
    // The global model receives the value as well as its local models.
    EXPECT_EQ(Text(m, "HtmlLinesPerPage").str(), "40");
    EXPECT_EQ(Text(m, "GLOBAL").str(), "110");
}

TEST_F(ReportSettingsSheetTest, RefusedCountsShowTheSheetAgainAndCancelStoresNothing)
{
    CQuorModelFile& m = Open(0);
    Set(m, "XlrDiagnosticsNumToDisplay", "0"); // the box is disabled without QLAV
    // Stored before the sheet opens, so the time-out is refused although nobody types it.
    Set(m, "ReportQueryTimeout", "-1");
    std::vector<int> attempts;
    m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                [&](SheetScreen& s)
                {
                    attempts.push_back(s.attempt);
                    if (s.attempt == 0)
                        s.Set("Miscellaneous", 1094, "12");
                    // On the Outputs page 1316 is the XLR entry count; on the Advanced page the
                    // same id is the query time-out.
                    if (s.attempt == 1)
                        s.Set("Outputs", 1316, "5"); // then the time-out is refused
                    // OK twice, then Cancel on the third showing.
                    return s.attempt < 2;
                });
    // Run returns TRUE here although the sheet ended with Cancel, so its result does not tell
    // whether anything was stored.
    EXPECT_TRUE(Run(m));
    EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2}));
    // Both values are bad from the start, yet each OK reports one: the entry count first, and the
    // time-out once the count is 5. The cancelled third showing adds no message.
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[0].str(), "Invalid value for Number of Entries in XLR Diagnostics field");
    EXPECT_EQ(m_messages.texts[1].str(), "Invalid value for Report Query Timeout field");
    // The 12 typed on the first showing is dropped, because a refused OK followed by Cancel stores
    // nothing.
    EXPECT_EQ(Text(m, "HtmlFontSize").str(), "8");
    EXPECT_EQ(Text(m, "XlrDiagnosticsNumToDisplay").str(), "0");
}

TEST_F(ReportSettingsSheetTest, PagesFollowTheOpenModel)
{
    CQuorModelFile& m = Open(0);
    m.m_settings.m_list.FindByName("VOLBASIS")->SetValueText("1");
    Set(m, "VolumeConversionSectionOn", "1");
    Set(m, "UseQlavOn", "1");
    Set(m, "CreateXlr", "1");
    Set(m, "CreateMPSBCDOn", "1");
    std::map<UINT, bool> enabled;
    m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                [&](SheetScreen& s)
                {
                    // A reference to the live controls, so the Defaults call further down is
                    // visible through misc without another Show.
                    ControlValues& misc = s.Show("Miscellaneous");
                    enabled[1521] = IsFieldEnabled(*FindField(s.run.pages[1], "VolumeConversionSectionOn"), misc);
                    // Switched off before the enabled states are read, because IsFieldEnabled
                    // judges by the controls as they stand and not by the stored settings.
                    s.Set("Outputs", 1834, "0");
                    ControlValues& out = s.Show("Outputs");
                    enabled[1316] = IsFieldEnabled(*FindField(s.run.pages[2], "XlrDiagnosticsNumToDisplay"), out);
                    enabled[1052] = IsFieldEnabled(*FindField(s.run.pages[2], "CreateMPSBCDOn"), out);
                    enabled[1422] = IsFieldEnabled(*FindField(s.run.pages[2], "CreateQVTTCFile"), out);
                    s.Defaults("Miscellaneous");
                    EXPECT_EQ(misc[1384], "0.000500");
                    EXPECT_EQ(misc[16051], "2");
                    s.Set("Miscellaneous", 1092, "79");
                    // The first OK is refused because of the 79, and the second showing is
                    // cancelled.
                    return s.attempt == 0;
                });
    EXPECT_TRUE(Run(m));
    // The conversion box is disabled although its setting is 1; being on does not make a field
    // enabled.
    EXPECT_EQ(enabled, (std::map<UINT, bool>{{1052, true}, {1316, false}, {1422, false}, {1521, false}}));
    ASSERT_FALSE(m_sheets.refused.empty());
    EXPECT_EQ(m_sheets.refused[0].controlId, 1092u) << "79 is below the line length's range";
    EXPECT_EQ(Text(m, "VolumeConversionSectionOn").str(), "1") << "a cancelled sheet stores nothing";
}

TEST_F(ReportSettingsSheetTest, SheetOpensOnThePageItWasLeftOn)
{
    // Shows the input: ReportSettingsStartPage
    CQuorModelFile& m = Open(0);
    GetProgramOptions().ReportSettingsStartPage = 9;
    m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                [&](SheetScreen& s)
                {
                    // The last page shown is the one remembered. Outputs has index 2, and it is
                    // kept even though the sheet is cancelled.
                    s.Show("Outputs");
                    return false;
                });
    Run(m);
    EXPECT_EQ(m_sheets.startPage, 0) << "an index beyond the pages opens the first";
    EXPECT_EQ(GetProgramOptions().ReportSettingsStartPage, 2);
    // The same lambda serves both runs; this one starts from the index the first run saved.
    Run(m);
    EXPECT_EQ(m_sheets.startPage, 2);
}

// OK on a sheet whose selection the planner left as shown stores none of the
// settings that follow from a selection.
TEST(ReportSelectionUntouched, OkStoresNothingOfASelectionLeftAsShown)
{
    testsupport::AppStateGuard guard;
    RecordingPresenter messages;
    ScriptedSheets sheets;
    CQuorModelFile& m = CreateApplicationModel(theApp);
    m.m_settings.m_list.FindByName("UseOtherNewDBReportsOn")->SetValueText("0");
    // Proves that the lambda ran; otherwise an unchanged setting would say nothing.
    bool shown = false;
    sheets.On(IDD_REPORT_SETTINGS_SHEET,
              [&](SheetScreen& s)
              {
                  s.Show("Selection");
                  shown = true;
                  return true;
              });
    EXPECT_TRUE(RunReportSettingsSheet(m, m.m_settings, GetProgramOptions()));
    EXPECT_TRUE(shown);
    // The shown selection has workbook reports on: stored, it would switch
    // the setting on.
    EXPECT_EQ(m.m_settings.m_list.FindByName("UseOtherNewDBReportsOn")->GetValueText().str(), "0");
}

// OK after every page was shown with nothing changed: no setting changes.
TEST_F(ReportSettingsSheetTest, OkWithNothingChangedChangesNoSetting)
{
    for (int type : {0, 1})
    {
        SCOPED_TRACE(type);
        CQuorModelFile& m = Open(type);
        // All ones survive decoding and encoding unchanged. A ? would come back as 0 from the
        // periodic model and count as a difference.
        Set(m, "PAS", "11111111"); // as an opened model has it (the open takes RFORMAT over)
        const std::map<CString, CString> before = AllSettingTexts(m.m_settings);
        m_sheets.On(IDD_REPORT_SETTINGS_SHEET,
                    [&](SheetScreen& s)
                    {
                        // Visits each page, so that its fields go through the controls and back on
                        // OK.
                        for (const PropertySheetPage& page : s.run.pages)
                            s.Show(page.caption);
                        return true;
                    });
        EXPECT_TRUE(Run(m));
        const std::map<CString, CString> after = AllSettingTexts(m.m_settings);
        // at() throws for a name missing from the earlier snapshot, so a setting that appears
        // during OK fails the test too.
        for (const auto& [name, text] : after)
            EXPECT_EQ(text.str(), before.at(name).str()) << name.str();
    }
}
