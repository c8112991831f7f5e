// The solution values of a schedule from make_solution.py's SOLUTION.FIL,
// against values worked by hand from its records (stored as 32-bit floats).
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace schedtest;

namespace
{
// Exact comparison needs the 32-bit value widened to double; the literal 0.001 would not equal
// what the file yields.
const double kThousandth = static_cast<double>(0.001f); // just above 0.001

struct SolutionFixture
{
    // Must stay ahead of settings, whose initializer uses the folder's path; members are
    // constructed in the order of their declaration.
    testsupport::TempFolder folder{"solution"};
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});

    SolutionFixture()
    {
        std::filesystem::copy_file(testsupport::TestDataFile("schedule/solution/SOLUTION.FIL"),
                                   folder / "SOLUTION.FIL");
    }
    // A document with one transfer line carrying a shipment.
    std::unique_ptr<CSchedDoc> Document()
    {
        // The settings are taken at the time of the call, so a test can change them and ask for
        // another document.
        auto doc = std::make_unique<CSchedDoc>(settings);
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_dtStart = COleDateTime(46000.0);
        auto* line = new CTransferLine("SAB1", doc->m_nPeriodSlots);
        line->m_aTransfers.Add(new CTankTransfer("CRD", "CRD2", "TCOL", 5.0));
        // The shipment runs from day 0.5 to day 2.5 after the start. It covers half of period 1
        // and 1.5 of the 2 days of period 2, so its 10 becomes 5, 7.5 and 0.
        auto* ship = new CTankTransfer("GAS", "SHIP", "SHIP", 10.0);
        ship->m_dtStart = COleDateTime(46000.5);
        ship->m_dtEnd = COleDateTime(46002.5);
        line->m_aShipTransfers.Add(ship);
        // This transfer already has a numbered column and must keep it, whereas the plain SHIP
        // above is given SHIPt00 by the load.
        auto* named = new CTankTransfer("LPG", "SHIP", "SHIPt07", 1.0);
        line->m_aShipTransfers.Add(named);
        doc->m_aTransferLines.Add(line);
        return doc;
    }
};

// Leaves out the unused slot 0, so element 0 of the result is period 1.
std::vector<double> Periods(const CVRKDoubleArray& a)
{
    std::vector<double> v;
    for (int i = 1; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(SchedSolution, ThePeriodValuesOfRowsAndColumns)
{
    testsupport::AppStateGuard guard;
    SolutionFixture f;
    auto doc = f.Document();
    ASSERT_TRUE(doc->LoadSolutionFile());

    // Row slacks of the balance rows above 0.001 only.
    ASSERT_EQ(doc->m_aRowSlacks.GetSize(), 2);
    EXPECT_EQ(doc->m_aRowSlacks[0]->m_strName, "WBALCRD");
    EXPECT_EQ(Periods(doc->m_aRowSlacks[0]->m_adSlack), (std::vector<double>{5, 0, 0}));
    EXPECT_EQ(doc->m_aRowSlacks[1]->m_strName, "VBALLPG");
    EXPECT_EQ(Periods(doc->m_aRowSlacks[1]->m_adSlack), (std::vector<double>{0, 0, kThousandth}));

    // Rows: an activity of 0.001 is kept, 0.0009 is not; infinite bounds read 0.
    EXPECT_EQ(doc->m_mapAuxPrimals.size(), 2u);
    const CVRKPrimalObject& crd = *doc->m_mapAuxPrimals.at("WBALCRD");
    EXPECT_EQ(Periods(crd.m_arrActivity), (std::vector<double>{0, kThousandth, 0}));
    EXPECT_EQ(crd.m_arrMin[2], 0.0);
    EXPECT_EQ(crd.m_arrMax[2], 0.0);
    EXPECT_EQ(crd.m_arrMarvalue[2], 2.5);
    const CVRKPrimalObject& pbal = *doc->m_mapAuxPrimals.at("PBALX1");
    EXPECT_EQ(pbal.m_arrActivity[1], -20.0);
    EXPECT_EQ(pbal.m_arrMin[1], -30.0);
    EXPECT_EQ(pbal.m_arrMax[1], 10.0);
    EXPECT_EQ(pbal.m_arrMarvalue[1], -0.5);

    // Transfer-line capacity clamped to 0-100.
    EXPECT_EQ(Periods(doc->m_aTransferLines[0]->m_adValues), (std::vector<double>{100, 0, 0}));

    // Columns: clamped into their bounds; all-zero columns left out.
    const struct
    {
        const char* name;
        int period;
        // A maximum of 0 does not limit the activity: SCRDCA1 is expected at its minimum of 15 in
        // period 1 with a maximum of 0.
        double activity, minimum, maximum;
    } columns[] = {
        {"SCRDCA1", 1, 15, 15, 0}, {"SCRDCA1", 2, 0, 0, 0},       {"SCRDCA1", 3, 5, 5, 0},
        {"ABC1", 1, 1.5, 0, 1.5},  {"SdpAPEN", 1, 7.25, 0, 0},    {"Esxp001", 1, 3, 0, 0},
        {"SHIPt00", 1, 5, 5, 5},   {"SHIPt00", 2, 7.5, 7.5, 7.5}, {"SHIPt00", 3, 0, 0, 0},
    };
    for (const auto& c : columns)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.period));
        // Exact comparison works because the expected values, such as 7.25 and 1.5, have exact
        // binary forms.
        EXPECT_EQ(doc->GetPrimalValue(c.name, c.period), c.activity);
        EXPECT_EQ(doc->GetPrimalMinimum(c.name, c.period), c.minimum);
        EXPECT_EQ(doc->GetPrimalMaximum(c.name, c.period), c.maximum);
    }
    // Being left out here does not remove a name from the solution texts: WCOL1, blntarg and BIG2
    // are expected in that list further down.
    for (const char* absent : {"WCOL1", "XCOL1", "blntarg", "BIG2", "WBALGAS", "SHIPt01"})
        EXPECT_EQ(doc->m_mapPrimals.count(absent), 0u) << absent;
    EXPECT_EQ(doc->m_aTransferLines[0]->m_aShipTransfers[0]->m_strColumn, "SHIPt00");
    EXPECT_EQ(doc->m_aTransferLines[0]->m_aShipTransfers[1]->m_strColumn, "SHIPt07");

    // Penalty total with the outside batch builder: the Epin columns.
    EXPECT_EQ(doc->m_dEsxTotal, 4.0);
    // The line names the column with its period number added, so SdpAPEN in period 1 reads
    // SdpAPEN1.
    ASSERT_EQ(doc->m_aInfoLines.GetSize(), 1);
    EXPECT_EQ(doc->m_aInfoLines[0], "Depooling Penalty Active for SdpAPEN1:      7.250");

    // The stems met, in file order, without the names passed over first.
    std::vector<CString> texts;
    for (POSITION pos = doc->m_listSolutionTexts.GetHeadPosition(); pos;)
        texts.push_back(doc->m_listSolutionTexts.GetNext(pos));
    EXPECT_EQ(texts, (std::vector<CString>{"WBALCRD", "VBALLPG", "PBALX1", "SCRDCA1", "Esxp001", "Esxe001", "Epin001",
                                           "SdpAPEN", "WCOL1", "blntarg", "ABC1", "BIG2"}));

    // Without the batch builder the Esxp and Esxe columns count instead.
    f.settings.bUseQuorSxDll = false;
    // A new document is needed because the first one was built with the earlier settings.
    auto own = f.Document();
    ASSERT_TRUE(own->LoadSolutionFile());
    EXPECT_EQ(own->m_dEsxTotal, 5.5);
}

// Takes the bytes by value, so the caller's good copy stays whole for the next case. memcpy writes
// the integer at any offset without regard to alignment; four bytes must exist from there on.
Bytes WithInt(Bytes bytes, size_t offset, int value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(SchedSolution, AFileThatCannotBeReadIsReported)
{
    testsupport::AppStateGuard guard;
    SolutionFixture f;
    const std::string path = f.folder / "SOLUTION.FIL";
    // Read before the loop, because each case writes its damaged bytes over this file.
    const Bytes good = ReadBytes(path);
    // Offset 0 holds the row count and offset 4 the record count. A count of 3 is refused with the
    // header, while 30 passes that check and fails only when the records run out. The cut to 6
    // bytes ends inside the second count. The message is a fragment that the report must contain.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"negative row count", WithInt(good, 0, -1), "header"},
        {"fewer records than rows", WithInt(good, 4, 3), "header"},
        {"records past its end", WithInt(good, 4, 30), "SOLUTION.FIL"},
        {"cut in a record", Bytes(good.begin(), good.end() - 7), "SOLUTION.FIL"},
        {"cut in the header", Bytes(good.begin(), good.begin() + 6), "header"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        // A fresh document for each case, so the check for empty primals concerns this load alone.
        auto doc = f.Document();
        // Also made anew each time, which lets every case expect exactly one message.
        MessageRecorder messages;
        EXPECT_FALSE(doc->LoadSolutionFile());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.Find(c.message), -1) << messages.Messages()[0].text.GetString();
        // Even a load that fails among the records, after a good header, must leave no primals
        // behind.
        EXPECT_TRUE(doc->m_mapPrimals.empty());
    }
    std::filesystem::remove(path);
    auto doc = f.Document();
    MessageRecorder messages;
    EXPECT_FALSE(doc->LoadSolutionFile());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // A position of 0 means the message begins with this text; what follows it is left open.
    EXPECT_EQ(messages.Messages()[0].text.Find("Unable to open file"), 0);
}
} // namespace
