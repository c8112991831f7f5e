// The reporting and analytics hand-overs after a run.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "run/CaseComparisonRun.h"
#include "run/RunIdentity.h"
#include "run/RunReports.h"
#include "formats/ModelType.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "reports/CaseComparison.h"
#include "reports/ReportGenerator.h"
#include "platform/xml/XmlDocument.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <sys/stat.h>
#include <memory>

namespace
{

TEST(RunReportsTest, ConnectionKeywordsAndWhenTheComponentsAreAsked)
{
    const CString connection = "Provider=SQLOLEDB.1; Data Source = PLANTDB\\SQL ;Initial Catalog=Results;User ID=x";
    EXPECT_EQ(ConnectionKeywordValue(connection, "Data Source"), CString("PLANTDB\\SQL"));
    EXPECT_EQ(ConnectionKeywordValue(connection, "Initial Catalog"), CString("Results"));
    EXPECT_EQ(ConnectionKeywordValue(connection, "Password"), CString(""));

    CQuorModelFile model;
    // Results not stored: no reports, and no component is asked.
    int asked = 0;
    struct Generator : IReportGenerator
    {
        int& asked;
        std::vector<int> cases;
        std::vector<CString> files;
        explicit Generator(int& a) : asked(a) {}
        void SetResultsDatabasePath(const CString&) override {}
        void SetResultsConnection(const CString&) override {}
        void SetUniqueCases(bool) override {}
        int CheckSolution(long long, int, CString&) override
        {
            ++asked;
            return 0;
        }
        BOOL ListStoredCases(std::vector<int>&, CString&) override { return TRUE; }
        std::vector<int>* reported = nullptr;
        void AddCaseToReport(int n) override
        {
            cases.push_back(n);
            if (reported)
                reported->push_back(n);
        }
        void SetReportSelectionFile(const CString&) override {}
        void BeginReports() override {}
        void SetVolumeBasis(bool) override {}
        void SetUnitText(const CString&) override {}
        void SetGlobalVolumeText(const CString&) override {}
        BOOL GenerateReports(long long, CString&) override { return TRUE; }
        void EndReports() override {}
        void SetProgressSink(IReportProgressSink*) override {}
        const std::vector<CString>& GetWrittenFiles() const override { return files; }
    };
    std::vector<int> reported;
    SetReportGeneratorFactory(
        [&]
        {
            auto generator = std::make_unique<Generator>(asked);
            generator->reported = &reported;
            return generator;
        });
    EXPECT_FALSE(GenerateRunReports(model, {1, 2}, false, "/home"));
    EXPECT_EQ(asked, 0);
    testsupport::TempFolder home("runreports");
    std::filesystem::create_directories(home.path() / model.m_strModelName.str());
    EXPECT_TRUE(GenerateRunReports(model, {1, 2}, true, home.str().c_str()));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(std::filesystem::exists(home.path() / model.m_strModelName.str() / "QuorReports.xml"));
    // Automatic penalties re-running only the infeasible cases: those cases
    // get no reports; applied to every case, all are reported.
    model.m_settings.m_AutomaticPenaltiesMode.SetValue(1);
    reported.clear();
    EXPECT_TRUE(GenerateRunReports(model, {1, 2, 3}, true, home.str().c_str(), nullptr, {2}));
    EXPECT_EQ(reported, (std::vector<int>{1, 3}));
    model.m_settings.m_ApplyPenalties.SetValue(1);
    reported.clear();
    EXPECT_TRUE(GenerateRunReports(model, {1, 2, 3}, true, home.str().c_str(), nullptr, {2}));
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
    asked = 1;
    model.m_settings.m_UseHtmlReportsOn.SetValue(0);
    model.m_settings.m_UseTxtReportsOn.SetValue(0);
    EXPECT_FALSE(GenerateRunReports(model, {1, 2}, true, "/home"));
    EXPECT_EQ(asked, 1);
    SetReportGeneratorFactory(nullptr);

    // The analytics request only for a SQL Server results database with the cube on.
    CAnalyticsRequest sent;
    EXPECT_FALSE(RunAnalyticsExport(model, &sent));
    EXPECT_TRUE(sent.connection.IsEmpty());
}

// A case comparison of a periodic model asks for each period's totals or
// its rates as the model's PeriodTotalsOn says; a standard model has no
// periods to total.
TEST(RunReportsTest, TheCaseComparisonComparesPeriodTotalsOrRatesAsTheModelAsks)
{
    // Shows the input: PeriodTotalsOn
    const struct
    {
        int type;
        int totals;
        const char* figures; // the comparison's Type
    } cases[] = {{MODELTYPE_PERIODIC, 1, "Type=\"PeriodTotals\""},
                 {MODELTYPE_PERIODIC, 0, "Type=\"Rates\""},
                 {MODELTYPE_STANDARD, 1, "Type=\"\""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.totals));
        testsupport::AppStateGuard state;
        testsupport::TempFolder home("comparisontype");
        std::filesystem::create_directories(home.path() / "Plan");
        CQuorModelFile model;
        model.m_strModelName = "Plan";
        model.SetModelDirectory(CString((home.path() / "Plan").string().c_str()));
        model.m_settings.m_ModelType.SetValue(c.type);
        model.m_settings.m_PeriodTotalsOn.SetValue(c.totals);
        model.m_settings.m_CaseComparisonReportHtmlFmt.SetValue(1);
        // Without results the comparison is written by no one, but asked for.
        RunCaseComparison(model, home.str().c_str(), 1, 1);
        std::ifstream in(home.path() / "Plan" / "QuorCaseComparisonReport.xml");
        const std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(config.find(c.figures), std::string::npos) << config;
    }
}

// The report's choices made in its dialog are kept for the session's next
// report, but they are the tool's: the model holds no change for them and a
// save leaves its file as it was.
TEST(RunReportsTest, TheCaseComparisonsChoicesAreNoChangeOfTheModel)
{
    testsupport::AppStateGuard state;
    testsupport::TempFolder home("comparisonchoices");
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Plan"));
    const std::filesystem::path file = home.path() / "Plan" / "QuorModel.qorx";
    std::ifstream in(file, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CQuorModelFile model;
    model.m_bUnattended = true;
    ASSERT_TRUE(model.Load("Plan", home.str().c_str(), "Xls", TRUE, FALSE)) << model.GetLastError().GetString();
    ASSERT_FALSE(model.HasUnsavedChanges());
    bool asked = false;
    SetCaseComparisonDialog(
        [&asked](CCaseComparisonRequest& request)
        {
            asked = true;
            request.outputName = "MyComparison";
            request.choices.html = true;
            request.choices.text = true;
            request.choices.openText = true;
            return true;
        });
    ASSERT_TRUE(std::filesystem::is_directory(std::string(model.GetModelDirectory().GetString())))
        << model.GetModelDirectory().GetString();
    EXPECT_EQ(RunCaseComparison(model, home.str().c_str()), 1);
    SetCaseComparisonDialog(nullptr);
    ASSERT_TRUE(asked);
    EXPECT_EQ(model.m_settings.m_CaseComparison.GetValue(), "MyComparison");
    EXPECT_EQ(model.m_settings.m_CaseComparisonReportHtmlFmt.GetValue(), 1);
    EXPECT_EQ(model.m_settings.m_CaseComparisonReportTextRptOpen.GetValue(), 1);
    EXPECT_FALSE(model.HasUnsavedChanges());
    ASSERT_TRUE(model.Save("18.2.0", "", TRUE)) << model.GetLastError().GetString();
    std::ifstream after(file, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()) == original);
}

// A global model's run selection holds its own selection ("Global") and its
// first local model's ("Local"); without local models the global one alone.
TEST(RunReportsTest, TheAnalysisSolvesComeFirstEachOnceThenTheRunsOwnCases)
{
    std::vector<int> accumulated;
    for (const int number : {3000, 3000, 500})
        AddUniqueCaseNumber(accumulated, number);
    EXPECT_EQ(accumulated, (std::vector<int>{3000, 500}));
    EXPECT_EQ(MergeRunCases({1000, 2000}, {1, 2}), (std::vector<int>{1000, 2000, 1, 2}));
    // The analysed case stored again under its own number is not listed twice.
    EXPECT_EQ(MergeRunCases({500, 0}, {0, 1}), (std::vector<int>{500, 0, 1}));
    EXPECT_EQ(MergeRunCases({}, {1, 2}), (std::vector<int>{1, 2}));
}

TEST(RunReportsTest, AGlobalRunSelectionHoldsTheFirstLocalModelsSelection)
{
    testsupport::TempFolder folder("globalselection");
    CQuorModelFile global;
    global.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    const CString path((folder.path() / "QuorReports.xml").string().c_str());
    CString error;
    ASSERT_TRUE(WriteRunReportSelectionFile(global, path, error)) << error.str();
    std::ifstream alone(path.str());
    const std::string globalOnly((std::istreambuf_iterator<char>(alone)), std::istreambuf_iterator<char>());
    EXPECT_NE(globalOnly.find("PlantType=\"Global\""), std::string::npos);
    EXPECT_EQ(globalOnly.find("PlantType=\"Local\""), std::string::npos);

    CLocalModelLists& lists = GetLocalModelLists(theApp);
    auto* local = new CQuorModelFile;
    lists.m_localModelFiles.Add(local);
    ASSERT_TRUE(WriteRunReportSelectionFile(global, path, error)) << error.str();
    lists.m_localModelFiles.RemoveAll();
    delete local;
    std::ifstream both(path.str());
    const std::string text((std::istreambuf_iterator<char>(both)), std::istreambuf_iterator<char>());
    const size_t g = text.find("PlantType=\"Global\"");
    const size_t l = text.find("PlantType=\"Local\"");
    ASSERT_NE(g, std::string::npos);
    ASSERT_NE(l, std::string::npos);
    EXPECT_LT(g, l);
}

// The run's selection follows the model's selection each time it is
// written: a change since the last is in the next file, and going back
// gives the first file again.
TEST(RunReportsTest, TheRunSelectionFollowsTheModelsSelection)
{
    testsupport::TempFolder folder("changedselection");
    CQuorModelFile model;
    const CString path((folder.path() / "QuorReports.xml").string().c_str());
    const auto written = [&]
    {
        CString error;
        EXPECT_TRUE(WriteRunReportSelectionFile(model, path, error)) << error.str();
        std::ifstream in(path.str());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string original = ModelReportSelectionXml(model);
    const std::string first = written();
    size_t root = original.find('<');
    while (root != std::string::npos && root + 1 < original.size() &&
           (original[root + 1] == '?' || original[root + 1] == '!'))
        root = original.find('<', root + 1);
    ASSERT_NE(root, std::string::npos);
    const size_t nameEnd = original.find_first_of(" />", root);
    ASSERT_NE(nameEnd, std::string::npos);
    std::string marked = original;
    marked.insert(nameEnd, " Marked=\"yes\"");
    model.SetReportConfigurationXml(marked);
    const std::string changed = written();
    EXPECT_NE(changed.find("Marked=\"yes\""), std::string::npos) << changed;
    model.SetReportConfigurationXml(original);
    EXPECT_EQ(written(), first);
}

// The model's selection reaches the run's file with every node it holds
// (comments, CDATA, instructions, escapes, a text of spaces), as its text
// written out and read back under the run's element would give it.
TEST(RunReportsTest, TheRunSelectionKeepsEveryNodeOfTheModelsSelection)
{
    testsupport::TempFolder folder("selectionnodes");
    CQuorModelFile model;
    const std::string original = ModelReportSelectionXml(model);
    const size_t end = original.rfind("</");
    ASSERT_NE(end, std::string::npos);
    std::string marked = original;
    marked.insert(end, "<!-- kept --><Note Say=\"a &amp; b &lt; c\">x<![CDATA[<raw> & ]]>y<?pi data?></Note>"
                       "<Blank>  </Blank><Mixed>\n  <Inner/>\n</Mixed>");
    model.SetReportConfigurationXml(marked);

    CXmlDocument selection;
    ASSERT_TRUE(selection.LoadFromString(ModelReportSelectionXml(model)));
    CXmlDocument expected;
    CXmlElement plant = expected.Create("AllPlants").AppendRawXml(selection.GetRoot().GetOuterXml());
    ASSERT_FALSE(plant.IsNull());
    plant.SetAttribute("PlantType", "Local");

    const CString path((folder.path() / "QuorReports.xml").string().c_str());
    CString error;
    ASSERT_TRUE(WriteRunReportSelectionFile(model, path, error)) << error.str();
    std::ifstream in(path.str());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, expected.SaveToString());
    EXPECT_NE(text.find("<![CDATA[<raw> & ]]>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- kept -->"), std::string::npos) << text;
}

// The selection file the reports written ahead were chosen by becomes the
// model folder's when it holds the run's selection (moved, no new file), and
// is left where it is when the selection changed since.
TEST(RunReportsTest, TheHeldSelectionFileIsMovedIntoPlaceWhenItStillHolds)
{
    testsupport::TempFolder folder("heldselection");
    std::filesystem::create_directories(folder.path() / "HeldReports.tmp");
    CQuorModelFile model;
    const CString held((folder.path() / "HeldReports.tmp" / "QuorReports.xml").string().c_str());
    const CString path((folder.path() / "QuorReports.xml").string().c_str());
    const auto inode = [](const CString& p)
    {
        struct stat st
        {
        };
        return ::stat(p.str().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    CString error;
    ASSERT_TRUE(WriteRunReportSelectionFile(model, held, error)) << error.str();
    const auto heldInode = inode(held);
    ASSERT_TRUE(WriteRunReportSelectionFile(model, path, error, held)) << error.str();
    EXPECT_EQ(inode(path), heldInode);
    EXPECT_FALSE(std::filesystem::exists(held.str()));

    std::ofstream(held.str()) << "<AllPlants/>";
    ASSERT_TRUE(WriteRunReportSelectionFile(model, path, error, held)) << error.str();
    EXPECT_TRUE(std::filesystem::exists(held.str()));
    std::ifstream in(path.str());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("PlantType=\"Local\""), std::string::npos);
}

// Without a reporting component the run log notes that no reports were
// made; nothing reaches the terminal, which shows only errors.
// A generator that writes one report of case 1 and holds case 1 only.
class OneCaseGenerator : public IReportGenerator
{
public:
    explicit OneCaseGenerator(const CString& written) : m_written{written} {}
    void SetResultsDatabasePath(const CString&) override {}
    void SetResultsConnection(const CString&) override {}
    void SetUniqueCases(bool) override {}
    int CheckSolution(long long, int, CString&) override { return 0; }
    BOOL ListStoredCases(std::vector<int>& cases, CString&) override
    {
        cases = {1};
        return TRUE;
    }
    void AddCaseToReport(int) override {}
    void SetReportSelectionFile(const CString&) override {}
    void BeginReports() override {}
    void SetVolumeBasis(bool) override {}
    void SetUnitText(const CString&) override {}
    void SetGlobalVolumeText(const CString&) override {}
    BOOL GenerateReports(long long, CString&) override
    {
        std::ofstream(m_written[0].str()) << "case 1";
        return TRUE;
    }
    void EndReports() override {}
    void SetProgressSink(IReportProgressSink*) override {}
    const std::vector<CString>& GetWrittenFiles() const override { return m_written; }

private:
    std::vector<CString> m_written;
};

// A run's reports replace those of the cases the results no longer hold; an
// analysis, which solves its own case only, leaves the other cases' reports.
TEST(RunReportsTest, AnAnalysisKeepsTheReportsOfTheCasesItDidNotSolve)
{
    testsupport::TempFolder home("analysisreports");
    const std::filesystem::path folder = home.path() / "POOL";
    std::filesystem::create_directories(folder);
    CQuorModelFile model;
    model.m_strModelName = "POOL";
    model.m_settings.m_UseHtmlReportsOn.SetValue(1);
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        const std::filesystem::path other = folder / "SummarySolution000002.htm";
        std::ofstream(other) << "case 2";
        SetReportGeneratorFactory(
            [&] {
                return std::make_unique<OneCaseGenerator>(
                    CString((folder / "SummarySolution000001.htm").string().c_str()));
            });
        const int kept = theApp.m_nAnalysisMode;
        theApp.m_nAnalysisMode = mode;
        GenerateRunReports(model, {1}, true, home.str().c_str());
        theApp.m_nAnalysisMode = kept;
        EXPECT_EQ(std::filesystem::exists(other), mode != 0);
    }
    SetReportGeneratorFactory(nullptr);
}

TEST(RunReportsTest, AMissingReportingComponentIsANoteNotAnError)
{
    auto log = std::make_unique<CHeadlessRunLog>();
    CHeadlessRunLog* kept = log.get();
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    kept->SetEcho(terminal, RUNMSG_ERROR);
    Services::Get().SetRunLog(std::move(log));
    CQuorModelFile model;
    model.m_settings.m_UseHtmlReportsOn.SetValue(1);
    SetReportGeneratorFactory(nullptr);
    EXPECT_FALSE(GenerateRunReports(model, {1}, true, "/home"));
    const std::deque<RunLogLine> lines = kept->GetLines();
    const long echoed = std::ftell(terminal);
    Services::Get().ResetToHeadless();
    std::fclose(terminal);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, RUNMSG_INFO);
    EXPECT_NE(lines[0].text.Find("The reporting component is not available"), -1) << lines[0].text.str();
    EXPECT_EQ(echoed, 0);
}

// The reports a successful run opens: per case, in group order, the kinds
// whose settings are on, files that exist only (their names as on disk).
TEST(RunReportsTest, ProducedReportsToOpenFollowTheSettings)
{
    testsupport::TempFolder folder("openreports");
    for (const char* name : {"PrimalDual000001.lst", "PrimalDual000001.txt", "SummarySolution000001.htm",
                             "SummarySolution000001_frame.html", "FullSolution000001.htm", "FullSolution000002.htm"})
        std::ofstream(folder.File(name)) << "x";
    CQuorModelFile model;
    CModelSettingValues& s = model.m_settings;
    s.m_PrimalDualReportOn.SetValue(1);
    s.m_SummarySolutionReportOn.SetValue(1);
    s.m_FullSolutionReportOn.SetValue(1);
    s.m_UseLstReportsOn.SetValue(1);
    s.m_UseHtmlReportsOn.SetValue(1);
    s.m_UseTxtReportsOn.SetValue(1);
    const CString home = folder.str().c_str();
    const auto names = [&](bool frames)
    {
        std::vector<std::string> out;
        for (const CString& f : ProducedReportsToOpen(model, home, {1, 2}, frames))
            out.push_back(std::filesystem::path(f.str()).filename().string());
        return out;
    };
    EXPECT_EQ(names(false),
              (std::vector<std::string>{"PrimalDual000001.lst", "PrimalDual000001.txt", "SummarySolution000001.htm",
                                        "FullSolution000001.htm", "FullSolution000002.htm"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"PrimalDual000001.lst", "PrimalDual000001.txt",
                                                     "SummarySolution000001_frame.html"}));
    s.m_PrimalDualReportOn.SetValue(0);
    s.m_UseHtmlReportsOn.SetValue(0);
    EXPECT_TRUE(names(false).empty());
}

// The maintenance plan of the SQL Server results store, and who asks for it.
TEST(RunIdentityTest, MaintenancePlanModeAndIdentity)
{
    CQuorModelFile model;
    CModelSettingValues& s = model.m_settings;
    s.m_SolveOn.SetValue(0);
    EXPECT_TRUE(RunDbMaintenancePlan(model, ""));
    s.m_SolveOn.SetValue(1);
    EXPECT_FALSE(RunDbMaintenancePlan(model, "")); // Access output: nothing to do
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    s.ResetOutputKindCache();

    theApp.m_strUserNameOverride = "planner1";
    theApp.m_strUserDomainOverride = "PLANT";
    theApp.m_strMachineNameOverride = "PLANPC";
    CDbMaintenanceRequest seen;
    SetDbMaintenancePlan(
        [&](const CDbMaintenanceRequest& r)
        {
            seen = r;
            return 1;
        });
    struct Row
    {
        int purge, unique;
        BOOL result;
        int mode;
    };
    for (const Row& r : {Row{1, 1, TRUE, DBMAINT_PURGE_EXISTING}, Row{0, 1, TRUE, DBMAINT_KEEP_ONLY_UNIQUE_CASES},
                         Row{0, 0, FALSE, 0}})
    {
        s.m_DatabasePurgeOn.SetValue(r.purge);
        s.m_OnlyUniqueCasesInTablesOn.SetValue(r.unique);
        CDbMaintenanceRequest made;
        EXPECT_EQ(RunDbMaintenancePlan(model, "1,2", &made), r.result);
        EXPECT_EQ(made.mode, r.mode);
    }
    EXPECT_EQ(seen.userName, CString("PLANT\\planner1"));
    // Without a domain the names stand as the system gives them.
    EXPECT_EQ(seen.machineName, CString("PLANPC"));
    EXPECT_EQ(seen.caseList, "1,2");
    theApp.m_strUserDomainOverride.Empty();
    theApp.m_strMachineDomainOverride = "plant.example";
    EXPECT_EQ(MakeDbMaintenanceIdentity(model).userName, CString("planner1"));
    EXPECT_EQ(MakeDbMaintenanceIdentity(model).machineName, CString("PLANPC.plant.example"));
    theApp.m_strMachineDomainOverride.Empty();
    SetDbMaintenancePlan(nullptr);
    theApp.m_strUserNameOverride.Empty();
    theApp.m_strUserDomainOverride.Empty();
    theApp.m_strMachineNameOverride.Empty();
}

} // namespace
