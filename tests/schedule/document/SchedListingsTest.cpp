// The information file and the control listing the schedule writes into the
// model folder.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace
{
// Runs the writers of the information file and the control listing in a temporary folder and
// compares what reaches the disk. Text returns the file's bytes unchanged, so the expected strings
// also pin line ends and blank lines. The opener for the text view is replaced by one that records
// paths, so that no viewer starts. The listing is compared whole for an empty schedule and by
// fragments for one loaded from a fixture.
std::string Text(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SchedListings, TheInformationFileOpensInTheTextView)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("listings");
    CSchedDoc doc(Settings(folder.str(), {1.0}));
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_listBuildMessages.AddTail("Reading the solution");
    doc.m_listBuildMessages.AddTail("Done");
    // This line brings its own line end and the writer adds another, hence the blank line before
    // Gross Margin in the expected text.
    doc.m_aEconomicLines.Add("Economic Summary Information\n");
    doc.m_aEconomicLines.Add("Gross Margin");
    std::vector<CString> opened;
    // The opener is set on the class, not on one document, so the second document below uses it
    // too. It holds a reference to the local vector and has to be cleared before the test ends.
    CSchedDoc::SetTextOpener([&opened](const CString& path) { return opened.push_back(path), TRUE; });

    doc.OnInformationFile();
    const std::string path = folder / "SX-Info.TXT";
    EXPECT_EQ(Text(path), "Reading the solution\nDone\n\nEconomic Summary Information\n\nGross Margin\n");
    doc.m_aInfoLines.Add("Depooling Penalty Active for SdpAPEN1:      7.250");
    doc.OnInformationFile();
    // The second call replaces the file instead of appending: the build messages appear once, with
    // the new line between them and the economic part.
    EXPECT_EQ(Text(path), "Reading the solution\nDone\n\nDepooling Penalty Active for SdpAPEN1:      7.250\n\n\n"
                          "Economic Summary Information\n\nGross Margin\n");
    ASSERT_EQ(opened.size(), 2u);
    // Only the last 12 characters are compared, since the folder in front of them is temporary.
    EXPECT_EQ(opened[0].Right(12), "/SX-Info.TXT");

    // A folder that cannot take the file: warning 278 and nothing opened.
    CSchedDoc elsewhere(Settings(folder / "missing"));
    // Created just before the failing call, so the one message counted below belongs to that call.
    MessageRecorder messages;
    elsewhere.OnInformationFile();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.Find("Can not open file "), 0);
    EXPECT_EQ(opened.size(), 2u);
    CSchedDoc::SetTextOpener({});
}

TEST(SchedListings, TheControlListingOfAnEmptySchedule)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("listings");
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0});
    settings.nScheduledRestPeriods = 1; // the rest period is scheduled too
    CSchedDoc doc(settings);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_FALSE(doc.WriteControlListing().IsEmpty());
    const std::string rule = "==============================================================\n";
    // Periods of 1 and 2 days give the ranges 0 to 1 and 1 to 3, and the rest period counts
    // towards the total of 3. The row of events holds just the two ends of the schedule, not the
    // border at 1. Every section prints its heading even when its list is empty.
    EXPECT_EQ(Text(folder / "KONTROLL.TXT"),
              "Mip Solution = FALSE\n\n"
              "Period:  1  Length:  1.000  Range:  0.000- 1.000 Scheduled\n"
              "Period:  2  Length:  2.000  Range:  1.000- 3.000 Scheduled Rest Period\n"
              "Total Schedule Days:  3.000\n\n"
              "Selling Days: \n"
              "Not Daily Sales:\n\n" +
                  rule + " MaterialList:\n =============\n\n" + rule +
                  " Row of events:\n =====================\n\n Total = 2\n  0.000\n  3.000\n" + rule +
                  " StrmIdList:\n ===========\n\n" + rule + " PrimalListC:\n ===========\n\n" + rule +
                  " PrimalListR:\n ===========\n\n" + rule + " MpsprobList:\n ============\n\n" + rule +
                  " ScaleList1: (Throughput nPer Unit nPer Mode)\n ===========\n\n" + rule +
                  " ScaleList2: (Percents for each Tank)\n ===========\n\n" + rule + "\nTank Relaxation Counts\n");
}

TEST(SchedListings, TheControlListingOfAFullSchedule)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("listings");
    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    ASSERT_FALSE(doc.WriteControlListing().IsEmpty());
    const std::string text = Text(folder / "KONTROLL.TXT");
    // Each fragment is looked up on its own, so their order is not checked. A missing one is
    // reported by its text and the loop goes on to the next.
    for (const char* part :
         {"Mip Solution = TRUE\n", "VBALGAS\n=======\n", "  CRD: Crude oil\n",
          "************************** SCREEN Screen 1 *****************************\n",
          "Tanks: ", "    Multiple tanks in graph: T10 T3 \n", "P101 / Unit P101 ", "\nTank Relaxation Counts\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}
} // namespace
