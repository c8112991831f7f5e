// Opening the example models: periods, local models, submodel texts, the
// conversion of an older-layout model and the messages of folders that
// cannot be opened.
#include "appcore/FrameNotifications.h"
#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "model/AppRunServices.h"
#include "model/ApplicationModel.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelDatabaseReads.h"
#include "model/LegacyModelConversion.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"
#include "run/UnreadTables.h"
#include "model/ModelSummary.h"
#include "model/PeriodCaseChanges.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include "tests/support/TestData.h"
#include "tests/support/WorkbookSheets.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cstdlib>

#include <cmath>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the three-button question as told; records everything else.
class CAnsweringPresenter : public CHeadlessMessagePresenter
{
public:
    int AskThreeButtons(const ThreeButtonRequest& request) override
    {
        CHeadlessMessagePresenter::AskThreeButtons(request);
        return m_answer;
    }
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        const int unattended = CHeadlessMessagePresenter::ShowMessageBox(request);
        return (request.style & 0xF) == MB_YESNO ? m_yesNoAnswer : unattended;
    }
    int m_answer = IDOK;
    int m_yesNoAnswer = IDNO;
};

class OpenModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"Refinery", "Periodic", "Global", "NorthPlant", "SouthPlant", "Legacy"})
        {
            ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / name));
        }
        m_presenter.SetLogSink(nullptr);
        Services::Get(); // made first: making the services installs their own presenter
        SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = true;
        GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
    }

    BOOL Open(const char* model)
    {
        GetProgramOptions().Model = model;
        return theApp.LoadModel();
    }
    CQuorModelFile& Model() { return CreateApplicationModel(theApp); }
    CLocalModelLists& Lists() { return GetLocalModelLists(theApp); }
    CQuorPeriodList& Periods() { return GetPeriodList(theApp); }

    std::vector<std::string> SubmodelTexts()
    {
        std::vector<std::string> out;
        for (int i = 0; i < Lists().m_submodelTexts.GetSize(); ++i)
        {
            const CSubmodelText* t = Lists().m_submodelTexts.GetAt(i);
            out.push_back((t->model + "/" + t->tag + "=" + t->text).str());
        }
        return out;
    }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& m : m_presenter.GetMessages())
            out.push_back(m.text.str());
        return out;
    }

    testsupport::TempFolder m_homeFolder{"open-model"};
    const fs::path m_home = m_homeFolder.path();
    CAnsweringPresenter m_presenter;
    // Declared last: gone first, before the presenter it uninstalls.
    testsupport::AppStateGuard m_state;
};

TEST_F(OpenModelTest, StandardModelOpensWithoutPeriodsAndKeepsAnOriginalCopy)
{
    // A model file kept private gives a private copy.
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(m_home / "Refinery" / "QuorModel.qorx", privateMode, fs::perm_options::replace);
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(m_presenter.GetQuestions().empty()) << "unattended: never asked";
    EXPECT_EQ(ReadAll(m_home / "Refinery" / "QuorModel.original"), ReadAll(m_home / "Refinery" / "QuorModel.qorx"));
    EXPECT_EQ(fs::status(m_home / "Refinery" / "QuorModel.original").permissions(), privateMode);
    EXPECT_EQ(Model().m_settings.m_ModelType.GetValue(), MODELTYPE_STANDARD);
    EXPECT_EQ(Periods().m_nPeriodCount, 0);
    EXPECT_EQ(Lists().m_localModelFiles.GetSize(), 0);
    EXPECT_EQ(SubmodelTexts(), (std::vector<std::string>{"Refinery/SCDU=Crude unit", "Refinery/SRFM=Reformer",
                                                         "Refinery/SFCC=Cracker"}));
    EXPECT_TRUE(theApp.HasSubmodel("Refinery", "SFCC"));
    EXPECT_FALSE(theApp.HasSubmodel("refinery", "SFCC"));
    EXPECT_STREQ(theApp.GetProfitLabel(), "Profit, $k/DAY");
}

// The chart's profit label reads the open model's currency and time unit.
TEST_F(OpenModelTest, TheProfitLabelTakesTheModelsMoneyAndTime)
{
    // Shows the input: MONEY, TIME
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    EXPECT_STREQ(theApp.GetProfitLabel(), "Profit, $k/DAY");
    Model().m_settings.m_MONEY.SetValue("EUR");
    Model().m_settings.m_TIME.SetValue("WEEK");
    EXPECT_STREQ(theApp.GetProfitLabel(), "Profit, EURk/WEEK");
}

// A model file older than the per-model database settings takes the
// program's database options on loading; one this program wrote keeps its
// own. Both take the Access version of the options.
TEST_F(OpenModelTest, AnOldModelFileTakesTheProgramsDatabaseOptions)
{
    // Shows the input: DatabaseOutputFormat, DatabaseOutputFile
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.DatabaseOutputFormat = "Access 2007 (12.0)";
    options.DatabaseOutputFile = "Old.mdb";
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_EQ(Model().m_settings.m_AccessVersion.GetValue(), "Access 2007 (12.0)");
    EXPECT_EQ(Model().m_settings.m_DatabaseOutputFile.GetValue(), "Results.Mdb");

    const fs::path file = m_home / "Refinery" / "QuorModel.qorx";
    std::string text = ReadAll(file);
    const std::size_t at = text.find("<Version>18.2.0</Version>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 25, "<Version>17.0.0</Version>");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_EQ(Model().m_settings.m_DatabaseOutputFile.GetValue(), "Old.mdb");
    EXPECT_EQ(Model().m_settings.m_DatabaseOutputFormat.GetValue(), "Access");
    EXPECT_EQ(Model().m_settings.m_AccessVersion.GetValue(), "Access 2007 (12.0)");
}

TEST_F(OpenModelTest, PeriodicModelReadsItsPeriods)
{
    ASSERT_TRUE(Open("Periodic"));
    ASSERT_EQ(Periods().m_nPeriodCount, 3);
    const CQuorPeriod* p1 = Periods().m_periods.GetAt(0);
    EXPECT_STREQ(p1->text, "January ") << "descriptions are cut to 8 characters";
    EXPECT_DOUBLE_EQ(p1->length, 31.0);
    EXPECT_DOUBLE_EQ(Periods().m_periods.GetAt(2)->pvf, 0.98);
    EXPECT_EQ(p1->mip, 0);
    EXPECT_EQ(Periods().m_periods.GetAt(1)->mip, 1) << "the MIP column: February alone is mixed-integer";
    EXPECT_EQ(p1->recurse, 1) << "no RECURSE column: the setting RECURSE (1) decides";
    EXPECT_EQ(p1->startDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(p1->startDate.GetYear(), 2025);
    EXPECT_EQ(Periods().m_periods.GetAt(1)->startDate.GetMonth(), 2);
    EXPECT_STREQ(theApp.GetPeriodNameList(), "1:2:3");
    EXPECT_EQ(theApp.FindPeriod("2"), 2);
    EXPECT_EQ(theApp.GetPeriodIndex("2"), 1);
    EXPECT_EQ(theApp.FindPeriod("p2"), -1);
    EXPECT_EQ(theApp.GetPeriodIndex("9"), -1);

    // The case being applied changes PERIODS: a value for an unknown period
    // makes it, a text for an unknown one is ignored, a case text is kept whole.
    SetPeriodCaseChangesProvider(
        [](PeriodCaseChanges& changes)
        {
            changes.values = {{"4", "LEN", 10.0}, {"1", "MIP", 1.0}, {"2", "RECURSE", 1e30}};
            changes.texts = {{"2", "February, long text"}, {"9", "ignored"}};
            return true;
        });
    const BOOL read = theApp.ReadPeriodsTable();
    SetPeriodCaseChangesProvider(nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(Periods().m_nPeriodCount, 4);
    const CQuorPeriod* p4 = Periods().m_periods.GetAt(3);
    EXPECT_STREQ(p4->name, "4");
    EXPECT_DOUBLE_EQ(p4->length, 10.0);
    EXPECT_DOUBLE_EQ(p4->pvf, 1.0);
    EXPECT_STREQ(p4->text, "");
    EXPECT_EQ(Periods().m_periods.GetAt(0)->mip, 1);
    EXPECT_EQ(Periods().m_periods.GetAt(2)->mip, 0) << "the case gave a MIP column: no default of 1";
    EXPECT_EQ(Periods().m_periods.GetAt(1)->recurse, 0) << "1e30 is off";
    EXPECT_STREQ(Periods().m_periods.GetAt(1)->text, "February, long text");
    EXPECT_EQ(theApp.FindPeriod("9"), -1);

    // Opening a standard model afterwards drops the periods.
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_EQ(Periods().m_nPeriodCount, 0);
    EXPECT_STREQ(theApp.GetPeriodNameList(), "");
}

// A run reads PERIODS again for each case: while its workbook is as it was
// (a settled file of the same stamp) the rows are taken as last read, and a
// workbook written since is read again.
TEST_F(OpenModelTest, PeriodsAreReadAgainOnlyWhenTheirWorkbookChanged)
{
    const fs::path workbook = m_home / "Periodic" / "Periodic.xlsx";
    const auto settle = [&]
    { fs::last_write_time(workbook, fs::file_time_type::clock::now() - std::chrono::seconds(30)); };
    settle();
    ASSERT_TRUE(Open("Periodic"));
    ASSERT_EQ(Periods().m_nPeriodCount, 3);
    const long reads = PeriodsTableReads();
    ASSERT_TRUE(theApp.ReadPeriodsTable());
    EXPECT_EQ(PeriodsTableReads(), reads) << "the workbook is as it was";
    ASSERT_EQ(Periods().m_nPeriodCount, 3);
    EXPECT_DOUBLE_EQ(Periods().m_periods.GetAt(0)->length, 31.0);
    EXPECT_EQ(Periods().m_periods.GetAt(1)->mip, 1);
    EXPECT_EQ(Periods().m_periods.GetAt(1)->startDate.GetMonth(), 2);

    // The workbook written again (another stamp) is read again.
    testsupport::WriteSheets(
        workbook, {{"PERIODS",
                    {{"ROWNAMES", "TEXT", "LEN", "PVF"}, {"1", "January", 30.0, 1.0}, {"2", "February", 28.0, 0.99}}}});
    settle();
    ASSERT_TRUE(theApp.ReadPeriodsTable());
    EXPECT_EQ(PeriodsTableReads(), reads + 1);
    ASSERT_EQ(Periods().m_nPeriodCount, 2);
    EXPECT_DOUBLE_EQ(Periods().m_periods.GetAt(0)->length, 30.0);
}

TEST_F(OpenModelTest, GlobalModelLoadsItsLocalModels)
{
    ASSERT_TRUE(Open("Global")) << (Texts().empty() ? "" : Texts().front());
    CLocalModelLists& lists = Lists();
    ASSERT_EQ(lists.m_localModelNames.GetSize(), 2);
    EXPECT_STREQ(lists.m_localModelNames[0], "NorthPlant");
    EXPECT_STREQ(lists.m_localModelCodes[1], "S");
    ASSERT_EQ(lists.m_reportedLocalModelNames.GetSize(), 1) << "REPORT 0 is not reported";
    EXPECT_STREQ(lists.m_reportedLocalModelNames[0], "NorthPlant");
    ASSERT_EQ(lists.m_localModelFiles.GetSize(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
        EXPECT_EQ(local->m_settings.m_ModelType.GetValue(), MODELTYPE_STANDARD);
        EXPECT_FALSE(local->m_bOwnsExternalModelEngine);
        EXPECT_TRUE(local->HasEnabledTable("CAPS"));
    }
    EXPECT_EQ(SubmodelTexts(),
              (std::vector<std::string>{"NorthPlant/SCDU=North crude unit", "NorthPlant/SREF=North reformer",
                                        "NorthPlant/SPOL=North residue pool", "SouthPlant/SCDU=South crude unit",
                                        "SouthPlant/SCRK=South cracker", "SouthPlant/SPOL=South residue pool"}));
    // Short row names in the local CAPS tables: no message.
    theApp.CheckLocalModelCapsRowNames();
    EXPECT_TRUE(Texts().empty());
    // The local model files were only read.
    EXPECT_FALSE(fs::exists(m_home / "NorthPlant" / "QuorModel.original"));
}

// The application's services around the opened model: the results database
// by DatabaseDirectory, model files by name, a workbook added as a table
// source, every workbook suppressed (local models after question 684) and
// the first period's start date.
TEST_F(OpenModelTest, RunAndModelServicesOfTheOpenedModel)
{
    ASSERT_TRUE(Open("Global"));
    CModelSettingValues& s = Model().m_settings;
    s.m_DatabaseOutputFile.SetValue("Out.db");
    const struct
    {
        int directory;
        CString shared;
        fs::path want;
    } paths[] = {
        {0, "", m_home / "Global" / "Out.db"},
        {2, "", m_home / "Out.db"},
        {3, CString(m_home.string().c_str()) + "/Refinery", m_home / "Refinery" / "Out.db"},
        {3, CString(m_home.string().c_str()) + "/nowhere", m_home / "Global" / "Out.db"},
    };
    // Paths are joined with the program's separator.
    const auto path = [](const CString& text)
    {
        std::string s = text.str();
        std::replace(s.begin(), s.end(), '\\', '/');
        return fs::path(s);
    };
    for (const auto& p : paths)
    {
        s.m_DatabaseDirectory.SetValue(p.directory);
        s.m_DatabaseSharedDir.SetValue(p.shared);
        EXPECT_EQ(path(GetResultsDatabasePath(theApp)), p.want) << p.directory;
    }
    EXPECT_EQ(path(GetResultsDatabasePath(theApp, "NorthPlant")), m_home / "NorthPlant" / "Out.db");

    EXPECT_EQ(FindModelFile(theApp, "GLOBAL"), &Model());
    ASSERT_NE(FindModelFile(theApp, "northplant"), nullptr);
    EXPECT_EQ(FindModelFile(theApp, "northplant"), Lists().m_localModelFiles.GetAt(0));
    EXPECT_EQ(FindModelFile(theApp, "Refinery"), nullptr);

    // A source for a table the model lists; none for an unknown table or an empty path.
    const CString book = CString((m_home / "Global" / "Extra.xlsx").string().c_str());
    CQuorModelFileTable* markets = Model().FindTable("MARKETS");
    ASSERT_NE(markets, nullptr);
    const int sources = markets->GetSourceCount();
    EXPECT_TRUE(AddTableToCurrentModel(theApp, "MARKETS", book, "MARKETS", true));
    ASSERT_EQ(markets->GetSourceCount(), sources + 1);
    EXPECT_EQ(markets->GetSourceText(sources), "extra.xlsx[markets]");
    EXPECT_FALSE(AddTableToCurrentModel(theApp, "NOSUCH", book, "", true));
    EXPECT_FALSE(AddTableToCurrentModel(theApp, "MARKETS", "", "", true));

    // Suppressing: the answer No keeps the local models' workbooks.
    const auto enabled = [](const CQuorModelFile& m)
    {
        int n = 0;
        for (int t = 0; t < m.m_tables.GetSize(); ++t)
            for (int i = 0; i < m.m_tables[t]->GetSourceCount(); ++i)
                n += m.m_tables[t]->IsSourceEnabled(i) ? 1 : 0;
        return n;
    };
    CQuorModelFile& north = *Lists().m_localModelFiles.GetAt(0);
    const int northEnabled = enabled(north);
    ASSERT_GT(northEnabled, 0);
    m_presenter.m_yesNoAnswer = IDNO;
    SuppressAllWorkbooks(theApp, Model(), true);
    EXPECT_EQ(enabled(Model()), 0);
    EXPECT_EQ(enabled(north), northEnabled);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "Suppress all local model spreadsheets as well?");
    SuppressAllWorkbooks(theApp, Model(), false);
    EXPECT_EQ(enabled(north), 0);

    ASSERT_TRUE(Open("Periodic"));
    Model().m_settings.m_CommonStartDate.SetValue(COleDateTime(2000, 1, 1, 0, 0, 0));
    SetStartDateFromFirstPeriod(theApp);
    const COleDateTime start = Model().m_settings.m_CommonStartDate.GetValue();
    EXPECT_EQ(start.GetYear(), 2025);
    EXPECT_EQ(start.GetMonth(), 1);
}

// A model file's StartDate is the plan's common start date when the file
// names none of its own (the date the results' periods and the schedule
// count from); a file with neither starts on the day it is opened.
TEST_F(OpenModelTest, AModelFilesStartDateIsItsCommonStartDateWhenItHasNone)
{
    // Shows the input: StartDate
    const fs::path file = m_home / "Refinery" / "QuorModel.qorx";
    const std::string plain = ReadAll(file);
    ASSERT_EQ(plain.find("StartDate"), std::string::npos);
    const COleDateTime before = COleDateTime::GetCurrentTime();
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_GE(static_cast<DATE>(Model().m_settings.m_CommonStartDate.GetValue()),
              static_cast<DATE>(before) - 1.0 / 86400);

    std::string dated = plain;
    const std::size_t at = dated.find("<Settings>");
    ASSERT_NE(at, std::string::npos);
    dated.insert(at + std::string("<Settings>").size(),
                 "\n    <Setting>\n      <Name>StartDate</Name>\n      <Value>3/15/2024</Value>\n    </Setting>");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << dated;
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    const COleDateTime start = Model().m_settings.m_CommonStartDate.GetValue();
    EXPECT_EQ(start.GetYear(), 2024);
    EXPECT_EQ(start.GetMonth(), 3);
    EXPECT_EQ(start.GetDay(), 15);
}

// The settings of one category back to their defaults, and listed where they differ.
TEST_F(OpenModelTest, SettingsOfACategoryAreResetOrListed)
{
    ASSERT_TRUE(Open("Refinery"));
    CModelSettingValues& s = Model().m_settings;
    const CModelSettingValues& d = GetDefaultModelSettings();
    s.m_MAXPASS.SetValue(d.m_MAXPASS.GetValue() + 7); // Recursion
    s.m_GALS.SetValue(d.m_GALS.GetValue() + 40);      // General
    const CString general = GetModelNonDefaultSettings(Model(), "General");
    EXPECT_NE(general.Find("GALS"), -1) << general.str();
    EXPECT_EQ(general.Find("MAXPASS"), -1) << general.str();

    EXPECT_TRUE(SetModelDefaultSettings(Model(), "recursion")); // no such category: nothing changes
    EXPECT_EQ(s.m_MAXPASS.GetValue(), d.m_MAXPASS.GetValue() + 7);
    EXPECT_TRUE(SetModelDefaultSettings(Model(), "Recursion"));
    EXPECT_EQ(s.m_MAXPASS.GetValue(), d.m_MAXPASS.GetValue());
    EXPECT_EQ(s.m_GALS.GetValue(), d.m_GALS.GetValue() + 40);

    s.m_UseCplex.SetValue(1);
    EXPECT_EQ(SettingsSectionOfCategory(Model(), "L.P."), "CPLEX L.P.");
    s.m_UseCplex.SetValue(0);
    EXPECT_EQ(SettingsSectionOfCategory(Model(), "L.P."), "Xpress L.P.");
    EXPECT_EQ(SettingsSectionOfCategory(Model(), "Solver"), "");
}

TEST_F(OpenModelTest, OlderModelConvertsAndLeavesItsFilesUntouched)
{
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(m_home / "Legacy"))
        before[entry.path().filename().string()] = ReadAll(entry.path());

    ASSERT_TRUE(Open("Legacy"));
    CQuorModelFile& model = Model();
    const CModelSettingValues& s = model.m_settings;
    // quormodl.ini
    EXPECT_EQ(s.m_ValidationSummaryOn.GetValue(), 0);
    EXPECT_EQ(s.m_CreateMpsprobBcdOn.GetValue(), 1) << "an empty BCDOut leaves the setting as it was";
    EXPECT_STREQ(s.m_CaseStack.GetValue(), "BASE");
    EXPECT_EQ(s.m_CaseStackOn.GetValue(), 4);
    EXPECT_STREQ(s.m_FullSolutionReport.GetValue(), "") << "present and empty empties it";
    EXPECT_STREQ(s.m_IterationLog.GetValue(), "itlog") << "the file's name without the .lst the run adds";
    EXPECT_EQ(s.m_SummarySolutionReportOn.GetValue(), 1);
    // SETUP
    EXPECT_STREQ(s.m_TITLE1.GetValue(), "Older refinery");
    EXPECT_STREQ(s.m_MONEY.GetValue(), "EUR");
    EXPECT_STREQ(s.m_MSCALETEXT.GetValue(), "EUR");
    EXPECT_STREQ(s.m_TIME.GetValue(), "HRS");
    EXPECT_DOUBLE_EQ(s.m_PERIODTIME.GetValue(), 24.0);
    EXPECT_DOUBLE_EQ(s.m_FSMALL.GetValue(), 0.005);
    EXPECT_DOUBLE_EQ(s.m_FSMALL2.GetValue(), 0.05);
    EXPECT_EQ(s.m_BLNREP.GetValue(), 1);
    EXPECT_EQ(s.m_VOLBASIS.GetValue(), 0) << "books kept by weight";
    EXPECT_DOUBLE_EQ(s.m_VTW.GetValue(), 0.159);
    // RECURSE
    EXPECT_EQ(s.m_MAXPASS.GetValue(), 12);
    EXPECT_DOUBLE_EQ(s.m_xdr.m_XDR_VirtualPoolingPenalty.GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(s.m_DTOL.GetValue(), GetDefaultModelSettings().m_DTOL.GetValue() * 0.01);
    // Table list: TABLIB entries, a table file of the folder, the submodel of SUBMODS.
    ASSERT_NE(model.FindTable("BUY"), nullptr);
    EXPECT_STREQ(model.FindTable("BUY")->GetSourceText(0), "tables.xls[buy]");
    EXPECT_EQ(model.FindTable("BUY")->m_nKind, TABLEKIND_SUPPLY_DEMAND);
    ASSERT_EQ(model.FindTable("CAPS")->GetSourceCount(), 1);
    EXPECT_STREQ(model.FindTable("CAPS")->GetSourceText(0), "caps.xls");
    ASSERT_NE(model.FindTable("SCDU"), nullptr);
    EXPECT_EQ(model.FindTable("SCDU")->m_nKind, TABLEKIND_SUBMODEL_TABLE);
    EXPECT_EQ(model.FindTable("SELL")->GetSourceCount(), 1);
    EXPECT_EQ(model.FindTable("PERIODS")->GetSourceCount(), 0);
    // BLNPROP lists the property tables: its source is the first one's.
    ASSERT_EQ(model.FindTable("BLNPROP")->GetSourceCount(), 1);
    EXPECT_STREQ(model.FindTable("BLNPROP")->GetSourceText(0), "tables.xls[spg]");
    EXPECT_EQ(model.FindTable("CASE")->GetSourceCount(), 1);
    EXPECT_EQ(model.FindTable("SETUP"), nullptr) << "option tables become settings";
    EXPECT_EQ(model.m_nSubmodsSourceCount, 1);
    EXPECT_EQ(model.m_nModelsSourceCount, 0);
    EXPECT_EQ(s.m_ModelType.GetValue(), MODELTYPE_STANDARD);
    // The files taken over are listed for the result dialog.
    const CStringArray& files = Lists().m_conversionFiles;
    ASSERT_EQ(files.GetSize(), 4);
    EXPECT_NE(files[0].Find("TABLIB.xls"), -1) << files[0].GetString();
    EXPECT_NE(files[1].Find("Tables.xls[BLNPROP]"), -1) << files[1].GetString();
    EXPECT_NE(files[2].Find("Options.xls[SETUP]"), -1) << files[2].GetString();
    EXPECT_NE(files[3].Find("Options.xls[RECURSE]"), -1) << files[3].GetString();
    ASSERT_EQ(m_presenter.GetDialogs().size(), 1u);
    EXPECT_TRUE(m_presenter.GetQuestions().empty());
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    // The submodel text comes through the converted table list.
    EXPECT_EQ(SubmodelTexts(), (std::vector<std::string>{"Legacy/SCDU=Crude distillation"}));

    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(m_home / "Legacy"))
        after[entry.path().filename().string()] = ReadAll(entry.path());
    EXPECT_EQ(before, after) << "the older files are only read, and no model file is written";
}

// An older model without its DEDADI table takes the program's solver
// options into its settings: each option set away from its default is the
// converted model's setting of the same name. A model opened from its model
// file keeps its own.
TEST_F(OpenModelTest, AnOlderModelWithoutDedadiTakesTheProgramsSolverOptions)
{
    // Shows the input: IFLOG, IMETHOD, IPRICE, ICRASH, ISCALE, INODESEL, INODEINF, IBRDIR, IVARSEL, IHEUR
    // Shows the input: ICLIQUE, ICOVER, INODEINT, INODEMAX, ISOLMAX, IREINV, IPLIM, IPERT, IKAPPA, NIALG, CRASH
    // Shows the input: IPHSF, IFPRES, ITRACE, XWRITE, MAXPRES, BASISOFF, ITRLOG, MAXNEWT, MAXSCALEFACTOR
    // Shows the input: NDSEL1, NDSEL2, CUTSTRAT, GPRINT, PrintNthNode, PARALLElMIP, MIPWARMSTART, VAROPTCR
    // Shows the input: MAXNOD, MAXSOL, ICMAX, EPSOPT, EPSRHS, EPSMRK, LOWCUT, EPSINT, EPSGAP, ABSGAP, MAXLPITER
    // Shows the input: ZTCOST, ZTOLPV, ZTOLZE, ZTOLRI, ZTETA, Xpress_LBDPRICE, CUTOFF, N_OPTCR, VAROPTCRRATIO
    // Shows the input: N_OPTCA, ZTOLIS
    CQuorWinGlobalOptions& o = GetProgramOptions();
    auto value = [&](std::string_view name)
    {
        double v = std::nan("");
#define QUOR_OPT_DWORD(option, def, stored)                                                                            \
    if (name == #option)                                                                                               \
        v = static_cast<double>(o.option);
#define QUOR_OPT_TEXT(option, def, stored)
#define QUOR_OPT_NUMBER(option, def, fmt)                                                                              \
    if (name == #option)                                                                                               \
        v = o.option;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
        return v;
    };
    for (const char* name : ProgramOptionsTheConversionCopies())
    {
        const std::string_view wanted(name);
#define QUOR_OPT_DWORD(option, def, stored)                                                                            \
    if (wanted == #option)                                                                                             \
        o.option = (def) + 1;
#define QUOR_OPT_TEXT(option, def, stored)
#define QUOR_OPT_NUMBER(option, def, fmt)                                                                              \
    if (wanted == #option)                                                                                             \
        o.option = (def) == 0 ? 1.0 : (def)*2;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
        EXPECT_TRUE(ProgramOptionAwayFromDefault(o, name)) << name;
    }
    ASSERT_TRUE(Open("Legacy"));
    EXPECT_TRUE(Model().m_bTookProgramSolverOptions);
    auto setting = [](const CModelSettingValues& s, const char* name)
    {
        const CSettingItem* item = s.m_list.FindByName(name);
        return item != nullptr ? std::strtod(item->GetValueText().GetString(), nullptr) : std::nan("");
    };
    for (const char* name : ProgramOptionsTheConversionCopies())
    {
        EXPECT_DOUBLE_EQ(setting(Model().m_settings, name), value(name)) << name;
        EXPECT_NE(setting(GetDefaultModelSettings(), name), value(name)) << name << ": the copy would show nothing";
    }
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_FALSE(Model().m_bTookProgramSolverOptions);
    EXPECT_NE(setting(Model().m_settings, "ZTCOST"), value("ZTCOST"));
}

// The BCD file's key of an older model's menu file: a missing key turns the
// file off, an empty value leaves the setting, a number gives it.
TEST_F(OpenModelTest, OlderMenuFilesBcdKeySetsOnlyWhatItSays)
{
    for (const auto& [line, expected] :
         std::vector<std::pair<std::string, int>>{{"", 0}, {"BCDOut=\n", 1}, {"BCDOut=0\n", 0}, {"BCDOut=1\n", 1}})
    {
        SCOPED_TRACE(line);
        const fs::path ini = m_home / "quormodl.ini";
        std::ofstream(ini) << "[QUORMENU]\nValidRepOn=0\n" << line;
        CQuorModelFile model;
        ReadLegacyModelIni(CString(ini.string().c_str()), MODELTYPE_STANDARD, model);
        EXPECT_EQ(model.m_settings.m_CreateMpsprobBcdOn.GetValue(), expected);
    }
}

// A new model (an empty folder, as Model > New makes it) holds only what the
// planner set: no conversion of an old layout's ini that is not there, and
// the workbook kind of the program's options in its own letters is no
// setting either.
TEST_F(OpenModelTest, ANewModelsFileHoldsNoSettingTheProgramMadeUp)
{
    fs::create_directories(m_home / "Fresh");
    GetProgramOptions().SpreadSheetExt = "xls";
    ASSERT_TRUE(Open("Fresh")) << Model().GetLastError().GetString();
    EXPECT_EQ(Model().m_settings.m_CreateMpsprobBcdOn.GetValue(), 1);
    ASSERT_TRUE(theApp.SaveAllModelFiles());
    const std::string text = ReadAll(m_home / "Fresh" / "QuorModel.qorx");
    ASSERT_FALSE(text.empty());
    for (const char* name : {"CreateMpsprobBcdOn", "ModelExt"})
        EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
}

TEST_F(OpenModelTest, FoldersThatCannotBeOpenedSayWhy)
{
    // No such folder.
    EXPECT_FALSE(Open("Nowhere"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("does not exist"), std::string::npos) << Texts()[0];
    m_presenter.Clear();

    // No model name at all.
    EXPECT_FALSE(Open(""));

    // A model file naming workbooks that are not there: opened, with the paths listed once.
    fs::remove(m_home / "Refinery" / "Submodels.xlsx");
    ASSERT_TRUE(Open("Refinery"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("names workbooks that do not exist"), std::string::npos) << Texts()[0];
    // Named as the model file spells it, not in the lower case of the stored source.
    EXPECT_NE(Texts()[0].find("/Refinery/Submodels.xlsx"), std::string::npos) << Texts()[0];
    EXPECT_EQ(Texts()[0].find("Submodels.xlsx"), Texts()[0].rfind("Submodels.xlsx")) << "each path once";
    m_presenter.Clear();

    // The saved copy cannot be written: messages 882 and 61451, the model is not read.
    fs::create_directories(m_home / "Periodic" / "QuorModel.original" / "blocker");
    EXPECT_FALSE(Open("Periodic"));
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_NE(Texts()[0].find("Unable to copy files to model"), std::string::npos) << Texts()[0];
    EXPECT_EQ(Texts()[1], "Error occurred while saving the original model file.");
    m_presenter.Clear();

    // A model file that cannot be read is not replaced by a conversion of
    // older files: the opening fails and the file stays as it was.
    const fs::path broken = m_home / "NorthPlant" / "QuorModel.qorx";
    {
        std::ofstream(broken, std::ios::binary | std::ios::trunc) << "<QuorConfiguration><Tables>";
    }
    EXPECT_FALSE(Open("NorthPlant"));
    EXPECT_EQ(ReadAll(broken), "<QuorConfiguration><Tables>");
    m_presenter.Clear();

    // An older-layout folder whose TABLIB names a missing workbook: the
    // conversion question; Yes stops the opening.
    fs::remove(m_home / "Legacy" / "Tables.xls");
    m_presenter.m_yesNoAnswer = IDYES;
    EXPECT_FALSE(Open("Legacy"));
    ASSERT_FALSE(Texts().empty());
    EXPECT_NE(Texts()[0].find("Unable to find table in model: Legacy"), std::string::npos) << Texts()[0];
    EXPECT_NE(Texts()[0].find("Tables.xls"), std::string::npos) << Texts()[0] << ": the missing workbook is named";
}

// The copy is the model file as the first open found it: later opens, after
// the file was saved or changed, leave it as it is.
TEST_F(OpenModelTest, OriginalCopyIsTheModelFileAsFirstOpened)
{
    const fs::path folder = m_home / "Refinery";
    const fs::path copy = folder / "QuorModel.original";
    const auto inode = [&]
    {
        struct stat st
        {
        };
        return ::stat(copy.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const std::string first = ReadAll(folder / "QuorModel.qorx");
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    const auto made = inode();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(ReadAll(copy), first);

    std::string later = first;
    later.insert(later.find("<Settings>") + 10, "<Setting><Name>MAXPASS</Name><Value>77</Value></Setting>");
    {
        std::ofstream(folder / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << later;
    }
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(folder / "QuorModel.qorx", privateMode, fs::perm_options::replace);
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_EQ(Model().m_settings.m_MAXPASS.GetValue(), 77);
    EXPECT_EQ(inode(), made) << "a later open leaves the copy as it is";
    EXPECT_EQ(ReadAll(copy), first);
}

TEST_F(OpenModelTest, DamagedModelFileNeverReplacesTheOriginalCopy)
{
    const fs::path folder = m_home / "Refinery";
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    const std::string good = ReadAll(folder / "QuorModel.qorx");
    ASSERT_EQ(ReadAll(folder / "QuorModel.original"), good);

    {
        std::ofstream(folder / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << "<QuorConfiguration><Tab";
    }
    EXPECT_FALSE(Open("Refinery"));
    EXPECT_EQ(ReadAll(folder / "QuorModel.original"), good) << "the copy of the last model file read is kept";
    // Nor does a damaged file make the first copy when there is none.
    fs::remove(folder / "QuorModel.original");
    EXPECT_FALSE(Open("Refinery"));
    EXPECT_FALSE(fs::exists(folder / "QuorModel.original"));
}

TEST_F(OpenModelTest, UnreadableSubmodelsWorkbookAndAModelFileThatIsAFolderAreReported)
{
    // The workbook holding SUBMODS is damaged: the model opens, without
    // submodels, and the user is told which file failed and why.
    const fs::path workbook = m_home / "Refinery" / "Refinery.xlsx";
    {
        std::ofstream(workbook, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    }
    ASSERT_TRUE(Open("Refinery")) << Model().GetLastError().GetString();
    EXPECT_TRUE(SubmodelTexts().empty());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("SUBMODS"), std::string::npos) << Texts()[0];
    EXPECT_NE(Texts()[0].find("Refinery.xlsx"), std::string::npos) << Texts()[0];
    EXPECT_NE(Texts()[0].find("not a workbook"), std::string::npos) << Texts()[0];
    m_presenter.Clear();

    // A folder where the model file should be.
    fs::remove(m_home / "Periodic" / "QuorModel.qorx");
    fs::create_directory(m_home / "Periodic" / "QuorModel.qorx");
    EXPECT_FALSE(Open("Periodic"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("QuorModel.qorx is a folder"), std::string::npos) << Texts()[0];
}

// A SUBMODS cell the table reader refuses: the message that the submodels
// were not read names that cell, as the reader found it.
TEST_F(OpenModelTest, ASubmodelsCellTheReaderRefusesIsNamedInTheUnreadSubmodels)
{
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    const fs::path workbook = m_home / "Periodic" / "Periodic.xlsx";
    const fs::path script = m_home / "edit.py";
    std::ofstream(script) << "import shutil, sys, zipfile\n"
                             "src = sys.argv[1]\n"
                             "with zipfile.ZipFile(src) as zin, zipfile.ZipFile(src + '.new', 'w') as zout:\n"
                             "    for item in zin.infolist():\n"
                             "        data = zin.read(item.filename)\n"
                             "        if item.filename == 'xl/worksheets/sheet10.xml':\n"
                             "            data = data.replace(b'<t>TEXT</t></is></c></row>', b'<t>TEXT</t></is></c>"
                             "<c r=\"C1\" t=\"inlineStr\"><is><t>NUM</t></is></c></row>', 1)\n"
                             "            data = data.replace(b'</row></sheetData>', b'</row><row r=\"5\"><c r=\"A5\" "
                             "t=\"inlineStr\"><is><t>PI</t></is></c><c r=\"C5\"><v>1e308</v></c></row></sheetData>')\n"
                             "        zout.writestr(item, data)\n"
                             "shutil.move(src + '.new', src)\n";
    const std::string command = "python3 '" + script.string() + "' '" + workbook.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(Open("Periodic")) << Model().GetLastError().GetString();
    EXPECT_TRUE(SubmodelTexts().empty());
    const std::vector<std::string> texts = Texts();
    const auto unread =
        std::find_if(texts.begin(), texts.end(),
                     [](const std::string& text) { return text.find("were not read") != std::string::npos; });
    ASSERT_NE(unread, texts.end());
    EXPECT_NE(unread->find("row 5, column NUM holds a number beyond the range of the tables"), std::string::npos)
        << *unread;
    EXPECT_EQ(unread->find("the table could not be read from it"), std::string::npos) << *unread;
}

TEST_F(OpenModelTest, ConversionQuestionForAPlainModelFile)
{
    theApp.m_bUnattended = false;
    // A plain model file of this version opens without a question: a model
    // file keeps its plain form when it is saved.
    ASSERT_TRUE(Open("Refinery"));
    EXPECT_TRUE(m_presenter.GetQuestions().empty());
    // One of an older version asks first.
    {
        const fs::path file = m_home / "Refinery" / "QuorModel.qorx";
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::size_t at = text.find("<Version>18.2.0</Version>");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 25, "<Version>17.1.0</Version>");
        std::ofstream(file, std::ios::binary) << text;
    }
    // Continue: converted and read.
    m_presenter.Clear();
    m_presenter.m_answer = IDOK;
    ASSERT_TRUE(Open("Refinery"));
    ASSERT_EQ(m_presenter.GetQuestions().size(), 1u);
    EXPECT_STREQ(m_presenter.GetQuestions()[0].caption, "Converting Model");
    EXPECT_FALSE(theApp.m_bModelReadOnly);

    // Cancel: not read, read-only, not open.
    m_presenter.Clear();
    m_presenter.m_answer = IDCANCEL;
    EXPECT_FALSE(Open("Refinery"));
    EXPECT_TRUE(theApp.m_bModelReadOnly);
    EXPECT_TRUE(Model().m_bReadOnly);
}

TEST_F(OpenModelTest, SummaryOfAnOpenedModelListsLocalModelsAndPeriods)
{
    CString text, error;
    ASSERT_TRUE(OpenModelAndWriteSummary(CString((m_home / "Global").string().c_str()), text, error))
        << error.GetString();
    for (const char* expected :
         {"Model type: 2 (global)", "Local models (2):", "NorthPlant", "reported no", "SouthPlant       SCRK"})
        EXPECT_NE(text.Find(expected), -1) << expected << "\n" << text.GetString();
    ASSERT_TRUE(OpenModelAndWriteSummary(CString((m_home / "Periodic").string().c_str()), text, error));
    EXPECT_NE(text.Find("Periods (3):"), -1);
    EXPECT_NE(text.Find("start 2025-02-01"), -1) << text.GetString();
    // A model of the older layout names no model file it does not have.
    ASSERT_TRUE(OpenModelAndWriteSummary(CString((m_home / "Legacy").string().c_str()), text, error))
        << error.GetString();
    EXPECT_NE(text.Find("Model file: none (a model of the older layout"), -1) << text.GetString();
    EXPECT_EQ(text.Find("QuorModel.qorx"), -1) << text.GetString();

    fs::create_directories(m_home / "Empty");
    EXPECT_FALSE(OpenModelAndWriteSummary(CString((m_home / "Empty").string().c_str()), text, error));
    EXPECT_NE(error.Find("is not a model folder"), -1) << error.GetString();
    EXPECT_FALSE(OpenModelAndWriteSummary(CString((m_home / "Missing").string().c_str()), text, error));
    EXPECT_NE(error.Find("is not a folder"), -1) << error.GetString();
    theApp.m_bModelFileSavingEnabled = true;
}

// Opening a model and saving it at close, with nothing edited, keeps the
// file as the planner wrote it: the tables in their order with the sources
// spelled as they were, and none of the values the program filled in at
// open (the open time, this machine's processor counts, the solver the
// environment chose) stored as if the planner had set them. The summary
// lists none of them either.
TEST_F(OpenModelTest, SavingAnUneditedModelKeepsThePlannersFile)
{
    const auto section = [](const std::string& text, const char* name)
    {
        const std::size_t from = text.find(std::string("<") + name + ">");
        const std::size_t to = text.find(std::string("</") + name + ">");
        return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
    };
    const int threads = theApp.m_nHardwareThreads;
    theApp.m_nHardwareThreads = 15;
    for (const char* name : {"Refinery", "Periodic"})
    {
        SCOPED_TRACE(name);
        const fs::path file = m_home / name / "QuorModel.qorx";
        const std::string before = ReadAll(file);
        ASSERT_TRUE(Open(name)) << Model().GetLastError().GetString();
        EXPECT_EQ(Model().m_settings.m_VENK_GO_NumberOfProcessors.GetValue(), 15) << "the run uses the machine";
        theApp.SaveSettings(true);
        const std::string after = ReadAll(file);
        ASSERT_FALSE(section(before, "Tables").empty());
        EXPECT_EQ(section(after, "Tables"), section(before, "Tables"));
        for (const char* filled : {"NumberOfProcessors", "ProcessorListIndex", "StartDate", "VENK_Solver"})
            EXPECT_EQ(after.find(filled), std::string::npos) << filled << "\n" << section(after, "Settings");
        CString text, error;
        ASSERT_TRUE(OpenModelAndWriteSummary(CString((m_home / name).string().c_str()), text, error));
        for (const char* filled : {"NumberOfProcessors", "ProcessorListIndex", "StartDate  "})
            EXPECT_EQ(text.Find(filled), -1) << filled << "\n" << text.GetString();
    }
    theApp.m_nHardwareThreads = threads;
}

TEST(ProcessorCounts, FollowTheMachine)
{
    // Shows the input: VENK_GO_ProcessorListIndex, VENK_CaseStackProcessorListIndex
    struct Case
    {
        int number, index, wantNumber, wantIndex;
    };
    const Case cases[] = {{2, 3, 5, 3}, {8, 3, 8, 0}, {4, 0, 8, 0}, {0, 2, 8, 0}, {3, 9, 8, 0}};
    // The list index of the window's processor choice ("All-8", 7, ..., 1)
    // gives the count the run takes, for the multistart and the case stack
    // alike.
    using Pair = std::pair<CSettingInt CModelSettingValues::*, CSettingInt CModelSettingValues::*>;
    for (const auto& [number, index] :
         {Pair{&CModelSettingValues::m_VENK_GO_NumberOfProcessors, &CModelSettingValues::m_VENK_GO_ProcessorListIndex},
          Pair{&CModelSettingValues::m_VENK_CaseStackNumberOfProcessors,
               &CModelSettingValues::m_VENK_CaseStackProcessorListIndex}})
        for (const Case& c : cases)
        {
            CModelSettingValues s;
            (s.*number).SetValue(c.number);
            (s.*index).SetValue(c.index);
            ApplyProcessorCounts(s, 8);
            EXPECT_EQ((s.*number).GetValue(), c.wantNumber) << c.number << "/" << c.index;
            EXPECT_EQ((s.*index).GetValue(), c.wantIndex) << c.number << "/" << c.index;
        }
}

TEST(ReportFormatImport, StandardModelOnlyClearsTheMarker)
{
    CQuorModelFile model;
    ASSERT_STREQ(model.m_settings.m_PAS.GetValue(), "?1111111");
    EXPECT_TRUE(theApp.ImportReportFormatTable(model, TRUE));
    EXPECT_STREQ(model.m_settings.m_PAS.GetValue(), "11111111");
}

} // namespace

namespace
{

// Records the frame notifications in the order they arrive.
class CRecordingFrame : public CHeadlessFrameNotifications
{
public:
    explicit CRecordingFrame(std::vector<std::string>& calls) : m_calls(calls) {}
    void UpdateModelTreeView(BOOL resetAll, BOOL clearCombo) override
    {
        m_calls.push_back("UpdateModelTreeView " + std::to_string(resetAll) + std::to_string(clearCombo));
    }
    void RefreshModelTree(int mode, int hint) override
    {
        m_calls.push_back("RefreshModelTree " + std::to_string(mode) + " " + std::to_string(hint));
    }
    void ShowScheduleButtons() override { m_calls.push_back("ShowScheduleButtons"); }

private:
    std::vector<std::string>& m_calls;
};

// Records the disconnection of the server store.
class CRecordingResultsDb : public CUnavailableResultsDatabase
{
public:
    explicit CRecordingResultsDb(std::vector<std::string>& calls) : m_calls(calls) {}
    void DisconnectServerStore() override { m_calls.push_back("DisconnectServerStore"); }

private:
    std::vector<std::string>& m_calls;
};

} // namespace

TEST_F(OpenModelTest, OpeningTellsTheFrameInOrder)
{
    std::vector<std::string> calls;
    Services::Get().SetFrame(std::make_unique<CRecordingFrame>(calls));
    Services::Get().SetResultsDb(std::make_unique<CRecordingResultsDb>(calls));
    const BOOL ok = Open("Refinery");
    Services::Get().SetFrame(nullptr);
    Services::Get().SetResultsDb(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(calls, (std::vector<std::string>{"UpdateModelTreeView 11", "DisconnectServerStore", "ShowScheduleButtons",
                                               "RefreshModelTree 0 " + std::to_string(TREEHINT_RELOAD)}));

    // A model that cannot be opened still clears the trees of the previous one.
    calls.clear();
    Services::Get().SetFrame(std::make_unique<CRecordingFrame>(calls));
    EXPECT_FALSE(Open("Nowhere"));
    Services::Get().SetFrame(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"UpdateModelTreeView 11"}));
}

TEST_F(OpenModelTest, DatabaseModelWithoutAModelDatabaseFailsWithAMessage)
{
    // Shows the input: DbInfoDatabaseType
    // The Refinery model marked as kept in an Access model database.
    const fs::path file = m_home / "Refinery" / "QuorModel.qorx";
    std::string xml = ReadAll(file);
    const std::string marker = "<Settings>";
    const size_t at = xml.find(marker);
    ASSERT_NE(at, std::string::npos);
    xml.insert(at + marker.size(), "<Setting><Name>DbInfoDatabaseType</Name><Value>1</Value></Setting>");
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
    }

    std::vector<std::string> calls;
    Services::Get().SetFrame(std::make_unique<CRecordingFrame>(calls));
    const BOOL ok = Open("Refinery");
    Services::Get().SetFrame(nullptr);
    EXPECT_FALSE(ok) << "not opened as an empty model";
    EXPECT_EQ(Model().m_dbConnection.GetKind(), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("settings of model Refinery could not be read"), std::string::npos) << Texts()[0];
    EXPECT_NE(Texts()[0].find("not available"), std::string::npos) << Texts()[0];
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowScheduleButtons"), 0) << "the trees are not refreshed";
}

namespace
{

// Marks a model folder's model file as kept in an Access model database under that id.
void MarkAsDatabaseModel(const fs::path& folder, int modelId)
{
    const fs::path file = folder / "QuorModel.qorx";
    std::string xml = ReadAll(file);
    const std::string marker = "<Settings>";
    const size_t at = xml.find(marker);
    ASSERT_NE(at, std::string::npos);
    xml.insert(at + marker.size(), "<Setting><Name>DbInfoDatabaseType</Name><Value>1</Value></Setting>"
                                   "<Setting><Name>DatabaseModelID</Name><Value>" +
                                       std::to_string(modelId) + "</Value></Setting>");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
}

// A model database that answers from fixed data and records every call.
class CRecordingModelDb : public CUnavailableModelDatabase
{
public:
    explicit CRecordingModelDb(std::vector<std::string>& calls) : m_calls(calls) {}

    BOOL IsAvailable() override { return TRUE; }
    BOOL OpenModelDatabase(const CString& name, CString&) override
    {
        // A failed enterprise connection marks the model's connection unusable.
        if (m_bConnectionFails)
            CreateApplicationModel(theApp).m_dbConnection.m_bConnectionUsable = false;
        return Record("Open " + name.str());
    }
    BOOL IsModelDatabaseOpen(const CString&) override { return FALSE; }
    BOOL CloseModelDatabase(const CString& name) override { return Record("Close " + name.str()); }
    BOOL ReadSettingsFromModelDatabase(const CString& name, long id, CString&) override
    {
        Record("ReadSettings " + name.str() + " " + std::to_string(id));
        if (name == m_failSettingsOf)
            return FALSE;
        // The settings land in the model file of that name.
        CQuorModelFile& main = CreateApplicationModel(theApp);
        CQuorModelFile* file = main.m_strModelName == name ? &main : GetLocalModelLists(theApp).FindFile(name, false);
        if (!file)
            return FALSE;
        file->m_settings.m_RECURSE.SetValue(name == "SouthPlant" ? 1 : 0);
        return TRUE;
    }
    BOOL ReadModelsList(const CString& name, long id, std::vector<ModelDbLocalModel>& out, CString&) override
    {
        Record("ReadModelsList " + name.str() + " " + std::to_string(id));
        out = m_models;
        return TRUE;
    }
    BOOL ReadModelGuid(const CString& name, long id, CString& guid, CString&) override
    {
        Record("ReadModelGuid " + name.str() + " " + std::to_string(id));
        guid = "{0F1E2D3C}";
        return TRUE;
    }
    BOOL ReadCrudePools(const CString& name, long id, BOOL bExtendedTags, ModelDbCrudePools& out, CString&) override
    {
        Record("ReadCrudePools " + name.str() + " " + std::to_string(id) + (bExtendedTags ? " extended" : ""));
        out = m_pools[name.str()];
        return TRUE;
    }
    BOOL ReadCrudeUnitTags(const CString& name, long id, std::vector<CString>& tags, CString&) override
    {
        Record("ReadCrudeUnitTags " + name.str() + " " + std::to_string(id));
        tags = {"CD1", "CD2"};
        return TRUE;
    }
    BOOL ReadPeriods(const CString& name, long id, std::vector<ModelDbPeriod>& out, CString& error) override
    {
        Record("ReadPeriods " + name.str() + " " + std::to_string(id));
        out = m_periods;
        if (m_bFailPeriods)
            error = "connection lost";
        return !m_bFailPeriods;
    }

    std::vector<ModelDbLocalModel> m_models;
    std::map<std::string, ModelDbCrudePools> m_pools;
    std::vector<ModelDbPeriod> m_periods;
    bool m_bFailPeriods = false;
    bool m_bConnectionFails = false;
    CString m_failSettingsOf;

private:
    BOOL Record(const std::string& call)
    {
        m_calls.push_back(call);
        return TRUE;
    }
    std::vector<std::string>& m_calls;
};

} // namespace

TEST_F(OpenModelTest, GlobalDatabaseModelReadsItsListsFromTheModelDatabase)
{
    MarkAsDatabaseModel(m_home / "Global", 7);
    std::vector<std::string> calls;
    auto db = std::make_unique<CRecordingModelDb>(calls);
    // The database lists the two plants with other report flags than MODELS.
    db->m_models = {{"N", "NorthPlant", 0, 11}, {"S", "SouthPlant", 1, 12}};
    ModelDbCrudePools pools;
    pools.crudeUnitSubmodelIds = {3, 5};
    db->m_pools["Global"] = pools;
    Services::Get().SetModelDb(std::move(db));
    const BOOL ok = Open("Global");
    Services::Get().SetModelDb(nullptr);
    ASSERT_TRUE(ok) << (Texts().empty() ? "" : Texts().front());
    EXPECT_TRUE(Texts().empty()) << Texts().front();

    EXPECT_EQ(calls, (std::vector<std::string>{
                         "Open Global",     "ReadCrudePools Global 7",      "Close Global",     // crude pools
                         "Open Global",     "ReadSettings Global 7",        "Close Global",     // main settings
                         "Open Global",     "ReadModelsList Global 7",      "Close Global",     // local models
                         "Open Global",     "ReadSettings NorthPlant 11",   "Close Global",     // their settings
                         "Open NorthPlant", "ReadCrudePools NorthPlant 11", "Close NorthPlant", // and pools
                         "Open Global",     "ReadSettings SouthPlant 12",   "Close Global",     //
                         "Open SouthPlant", "ReadCrudePools SouthPlant 12", "Close SouthPlant", //
                         "Open Global",     "ReadModelGuid Global 7",       "Close Global"}));  // GUID

    // The crude pools rebuilt the crude-unit submodels of the model.
    ASSERT_EQ(Model().m_crudeUnitSubmodelIds.GetSize(), 2);
    EXPECT_EQ(Model().m_crudeUnitSubmodelIds[1], 5);
    // One entry per code: the MODELS table's report flags win, the ids stay.
    CLocalModelLists& lists = Lists();
    ASSERT_EQ(lists.m_localModelList.GetSize(), 2);
    ASSERT_EQ(lists.m_reportedLocalModelNames.GetSize(), 1);
    EXPECT_STREQ(lists.m_reportedLocalModelNames[0], "NorthPlant");
    ASSERT_EQ(lists.m_localModelFiles.GetSize(), 2);
    const CQuorModelFile* south = lists.m_localModelFiles.GetAt(1);
    EXPECT_STREQ(south->m_strModelName, "SouthPlant");
    EXPECT_EQ(south->m_settings.m_DatabaseModelID.GetValue(), 12);
    EXPECT_EQ(south->m_dbConnection.GetKind(), DBSOURCE_ACCESS);
    // The settings read for SouthPlant reached its model file and the global RECURSE.
    EXPECT_EQ(south->m_settings.m_RECURSE.GetValue(), 1);
    EXPECT_EQ(Model().m_settings.m_RECURSE.GetValue(), 1);
    EXPECT_STREQ(lists.m_strModelGuid, "{0F1E2D3C}");

    // Settings of a local model that cannot be read: a warning naming it, the
    // local model is not kept, and nothing further is read.
    calls.clear();
    auto failing = std::make_unique<CRecordingModelDb>(calls);
    failing->m_failSettingsOf = "SouthPlant";
    Services::Get().SetModelDb(std::move(failing));
    EXPECT_TRUE(Open("Global"));
    Services::Get().SetModelDb(nullptr);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("settings of model SouthPlant could not be read"), std::string::npos) << Texts()[0];
    ASSERT_EQ(Lists().m_localModelFiles.GetSize(), 1);
    EXPECT_STREQ(Lists().m_localModelFiles.GetAt(0)->m_strModelName, "NorthPlant");
    EXPECT_EQ(calls.back(), "ReadSettings SouthPlant -1") << "no GUID read; without a database id the file's own";
    EXPECT_STREQ(Lists().m_strModelGuid, "");
    m_presenter.Clear();

    // A file-based model reads nothing from the model database and has no GUID.
    calls.clear();
    Services::Get().SetModelDb(std::make_unique<CRecordingModelDb>(calls));
    ASSERT_TRUE(Open("Refinery"));
    Services::Get().SetModelDb(nullptr);
    EXPECT_TRUE(calls.empty()) << calls.front();
    EXPECT_STREQ(Lists().m_strModelGuid, "");
}

TEST_F(OpenModelTest, AnUnusableConnectionReadsNoSettingsFromTheModelDatabase)
{
    MarkAsDatabaseModel(m_home / "Refinery", 9);
    std::vector<std::string> calls;
    auto db = std::make_unique<CRecordingModelDb>(calls);
    db->m_bConnectionFails = true;
    Services::Get().SetModelDb(std::move(db));
    const BOOL ok = Open("Refinery");
    Services::Get().SetModelDb(nullptr);
    ASSERT_TRUE(ok) << (Texts().empty() ? "" : Texts().front());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReadSettings Refinery 9"), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Close Refinery"), calls.end()) << "the database is closed again";
    EXPECT_EQ(Model().m_settings.m_DatabaseModelID.GetValue(), 9) << "the settings of the model file stay";
}

TEST_F(OpenModelTest, DatabasePeriodsComeBeforeThePeriodsTable)
{
    MarkAsDatabaseModel(m_home / "Periodic", 4);
    std::vector<std::string> calls;
    auto owned = std::make_unique<CRecordingModelDb>(calls);
    CRecordingModelDb* db = owned.get();
    ModelDbPeriod p0;
    p0.tag = "0";
    p0.description = "Opening stock period";
    p0.length = 5.0;
    p0.startDateValid = false;
    ModelDbPeriod p1;
    p1.tag = "1";
    p1.length = 99.0;
    p1.recurse = true;
    db->m_periods = {p0, p1};
    Services::Get().SetModelDb(std::move(owned));
    const BOOL ok = Open("Periodic");
    ASSERT_TRUE(ok) << (Texts().empty() ? "" : Texts().front());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ReadPeriods Periodic 4"), calls.end());

    // 0 from the database first, then the table's periods; 1 takes the table's values.
    EXPECT_STREQ(theApp.GetPeriodNameList(), "0:1:2:3");
    const CQuorPeriod* first = Periods().m_periods.GetAt(0);
    EXPECT_STREQ(first->text, "Opening stock period") << "database descriptions are kept whole";
    EXPECT_DOUBLE_EQ(first->length, 5.0);
    EXPECT_EQ(first->startDate.GetStatus(), COleDateTime::invalid);
    EXPECT_DOUBLE_EQ(Periods().m_periods.GetAt(1)->length, 31.0);
    EXPECT_EQ(Periods().m_periods.GetAt(1)->recurse, 0) << "no RECURSE column: the setting decides for every period";

    // A database that fails the read ends the period reading with FALSE.
    db->m_bFailPeriods = true;
    db->m_periods = {p0};
    EXPECT_FALSE(theApp.ReadPeriodsTable());
    Services::Get().SetModelDb(nullptr);
    EXPECT_EQ(Periods().m_nPeriodCount, 1) << "what was read before the failure stays";
}

TEST(ModelDatabaseCrudePools, AddToTheCrudeReferenceLists)
{
    std::vector<std::string> calls;
    auto owned = std::make_unique<CRecordingModelDb>(calls);
    ModelDbCrudePools north;
    north.crudeUnitSubmodelIds = {1};
    north.cuts = {{"ARL", {3, 7}, true, 1}, {"BRT", {4}, true, -1}, {"WTI", {}, false, -1}};
    north.columnTags = {"CD1"};
    north.crudes = {"ARL", "BRT", "WTI", "KIR"};
    ModelDbCrudePools south;
    south.crudeUnitSubmodelIds = {9};
    south.cuts = {{"ARL", {7, 2}, true, 2}, {"BRT", {5}, false, -1}};
    south.columnTags = {"CD1", "CD2"};
    south.crudes = {"ARL"};
    owned->m_pools["NorthPlant"] = north;
    owned->m_pools["SouthPlant"] = south;
    Services::Get().SetModelDb(std::move(owned));

    CQuorModelFile northModel, southModel;
    northModel.m_strModelName = "NorthPlant";
    southModel.m_strModelName = "SouthPlant";
    for (CQuorModelFile* m : {&northModel, &southModel})
        m->m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    southModel.m_settings.m_UseExtendedTagsOn.SetValue(1);
    southModel.m_crudeUnitSubmodelIds.Add(42);

    CCrdCutList cuts;
    CStringArray tags, crudes;
    EXPECT_TRUE(ReadCrudePoolsFromModelDatabase(northModel, cuts, tags, crudes));
    EXPECT_TRUE(ReadCrudePoolsFromModelDatabase(southModel, cuts, tags, crudes));
    CStringArray unitNames;
    unitNames.Add(CString("CD2"));
    EXPECT_TRUE(ReadCrudeCutsTable(theApp, &northModel, unitNames));
    Services::Get().SetModelDb(nullptr);

    EXPECT_EQ(calls,
              (std::vector<std::string>{"Open NorthPlant", "ReadCrudePools NorthPlant -1", "Close NorthPlant",
                                        "Open SouthPlant", "ReadCrudePools SouthPlant -1 extended", "Close SouthPlant",
                                        "Open NorthPlant", "ReadCrudeUnitTags NorthPlant -1", "Close NorthPlant"}));
    ASSERT_EQ(cuts.GetSize(), 3);
    struct Want
    {
        const char* name;
        LONG sequence;
        std::vector<LONG> numbers;
    };
    const Want want[] = {{"ARL", 2, {3, 7, 2}}, {"BRT", -1, {4, 5}}, {"WTI", -1, {}}};
    for (int i = 0; i < 3; ++i)
    {
        const CCrdCut* cut = cuts.GetAt(i);
        EXPECT_STREQ(cut->name, want[i].name);
        EXPECT_EQ(cut->sequence, want[i].sequence) << want[i].name << ": the later model's cut number wins";
        std::vector<LONG> numbers;
        for (int k = 0; k < cut->numbers.GetSize(); ++k)
            numbers.push_back(cut->numbers[k]);
        EXPECT_EQ(numbers, want[i].numbers) << want[i].name;
    }
    ASSERT_EQ(tags.GetSize(), 2);
    EXPECT_STREQ(tags[1], "CD2");
    ASSERT_EQ(crudes.GetSize(), 4);
    ASSERT_EQ(southModel.m_crudeUnitSubmodelIds.GetSize(), 1) << "rebuilt, not added to";
    EXPECT_EQ(southModel.m_crudeUnitSubmodelIds[0], 9);
    ASSERT_EQ(unitNames.GetSize(), 2) << "CD2 was listed already";
    EXPECT_STREQ(unitNames[1], "CD1");

    // Headless: the crude pools are not read, and the caller's lists stay as they were.
    CQuorModelFile plain;
    EXPECT_TRUE(ReadCrudePoolsFromModelDatabase(plain, cuts, tags, crudes)) << "not kept in a model database";
    EXPECT_FALSE(ReadCrudePoolsFromModelDatabase(northModel, cuts, tags, crudes));
    EXPECT_EQ(cuts.GetSize(), 3);
    EXPECT_EQ(northModel.m_crudeUnitSubmodelIds.GetSize(), 0);
}
