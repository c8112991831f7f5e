// The structure a build lays out for the structure dialog (Model_SX.txt): a
// unit per SEQUENCE unit with a mode per time slice, the mode's throughput
// columns with their feeds and products from the matrix, the tanks PINV
// limits; in MODEL.Txt's layout, which the structure model reads back.
#include "schedule/document/StructureModel.h"
#include "tests/schedule/document/SchedTableFixture.h"

#include <fstream>
#include <iterator>

using schedtest::SchedTableFixture;

namespace
{
class SchedGeneratedStructure : public SchedTableFixture
{
protected:
    // A matrix entry of a column in a balance row in period 1.
    void Entry(CSchedDoc& doc, const CString& column, const CString& row, double value)
    {
        auto* primal = new CVRKPrimalObject(doc.m_nPeriodSlots);
        primal->m_strName = column + row;
        primal->m_arrActivity[1] = value;
        doc.m_mapMatrixPrimals[column + row] = primal;
    }
};
} // namespace

TEST_F(SchedGeneratedStructure, LaysOutUnitsModesThroughputsAndTanks)
{
    // Shows the input: SEQUENCE
    AddTable("SEQUENCE", {{"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"},
                          {"SCDUCB1", "", "0", "80", "1"},
                          {"SCDUCA1", "0", "0", "80", "1"},
                          {"SRFMCA1", "0", "0", "15", "1"}});
    AddTable("PINV", {{"ROWNAMES", "TEXT", "MIN", "MAX"}, {"ANS", "Crude", "0", "500"}});
    CSchedDoc& doc = Doc({10, 10});
    AddMaterial("VBALANS");
    AddMaterial("VBALHNA");
    ASSERT_TRUE(doc.ReadTimeSliceTable());
    ASSERT_TRUE(doc.ReadPinvTable());
    Entry(doc, "SCDUTA1", "VBALANS", 1);
    Entry(doc, "SCDUTA1", "VBALHNA", -0.2);
    Entry(doc, "SCDUTB1", "VBALANS", 1);
    Entry(doc, "SCDUCA1", "CCAPTCD", 1); // the time slice itself is no throughput
    Entry(doc, "SRFMTA1", "VBALHNA", 1);
    const std::string text = doc.GenerateStructureText();
    EXPECT_EQ(text, "0  Schedule\n"
                    "   1  SCDU\n"
                    "      SCDU\n"
                    "      2  A\n"
                    "      S  CA1\n"
                    "         C  SCDUCA1\n"
                    "         T  SCDUTA1\n"
                    "         I  VBALANS SCDUTA1\n"
                    "         O  VBALHNA SCDUTA1\n"
                    "      2  B\n"
                    "      S  CB1\n"
                    "         C  SCDUCB1\n"
                    "         T  SCDUTB1\n"
                    "         I  VBALANS SCDUTB1\n"
                    "   1  SRFM\n"
                    "      SRFM\n"
                    "      2  A\n"
                    "      S  CA1\n"
                    "         C  SRFMCA1\n"
                    "         T  SRFMTA1\n"
                    "         I  VBALHNA SRFMTA1\n"
                    "   T VBALANS\n"
                    "\n");
    CStructureModel model;
    ASSERT_TRUE(model.Read(text, {"SCDUCA1", "SCDUCB1", "SRFMCA1"}, [](const CString&) { return true; }));
    EXPECT_EQ(model.Write(), text);

    ASSERT_TRUE(doc.WriteGeneratedStructure());
    std::ifstream in(m_folder.path() / "Model_SX.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
}
