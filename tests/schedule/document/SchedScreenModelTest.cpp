// The screen model from MODEL.TXT and SCHED.INI: screens, units, entries,
// scales and tanks, against values worked by hand from the fixture below.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "platform/os/ProfileFile.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace
{
// Columns: a screen's name from 4, a unit's from 7, a mode's and submode's
// from 10, variables and scale tags from 13, tanks in 6-12 (then every 8).
const char kModelText[] = "0  Screen 1\n"
                          "   1  P101\n"
                          "      Pipestill one   \n"
                          "      2  M1\n"
                          "      S  SUBA\n"
                          "         C  SCRDCA1\n"
                          "         T  SCRDCA1\n"
                          "         J  JP01A11\n"
                          "         I  WBALCRD SCRDCA1\n"
                          "         O  WBALGAS SCRDCA1\n"
                          "      S  SUBB\n"
                          "         T  SCRDCB1\n"
                          "         O  WBALGAS SCRDCA1\n"
                          "         O  (empty)\n"
                          "   T WBALCRD WBALGAS\n"
                          "   T WBALXXX\n"
                          "0  Screen 2\n"
                          "   1  SAB1\n"
                          "      Line AB\n"
                          "0  Horizontal3\n"
                          "   1  U2\n"
                          "      Unit two\n"
                          "   T (empty)\n"
                          "  1  not a unit line\n";

// SAB1 gives a POS_X but no POS_Y, and U2 has no section, so both must be placed by default; only
// P101 has a full position of its own.
const char kSchedIni[] = "[P101]\nPOS_X=300\nPOS_Y=400\n[SAB1]\nPOS_X=5\n";

// Value i of a list goes to slot i + 1, so slot 0 stays as constructed and three values fill
// periods 1 to 3. A shorter list, such as {1.5}, leaves the later periods at their constructed
// values.
void SetPrimal(CRBMap<CVRKPrimalObject*>& map, const char* name, std::vector<double> activity,
               std::vector<double> minimum = {})
{
    // Three periods plus the unused slot 0 make 4 slots, which means a list may hold at most three
    // values.
    auto* p = new CVRKPrimalObject(4);
    p->m_strName = name;
    for (size_t i = 0; i < activity.size(); ++i)
        p->m_arrActivity[static_cast<int>(i) + 1] = activity[i];
    for (size_t i = 0; i < minimum.size(); ++i)
        p->m_arrMin[static_cast<int>(i) + 1] = minimum[i];
    map[name] = p;
}

// The document covers three periods of 1, 2 and 4 days. The different lengths let a test tell a
// primal from its product with the period length.
std::unique_ptr<CSchedDoc> Document(const std::string& folder)
{
    CSchedSettings settings = Settings(folder, {1.0, 2.0, 4.0});
    auto doc = std::make_unique<CSchedDoc>(settings);
    EXPECT_TRUE(doc->OnNewDocument());
    // The second and third values are chosen to leave the range of a time slice: 1.2 is more than
    // the whole period and -0.1 is below zero.
    SetPrimal(doc->m_mapPrimals, "SCRDCA1", {0.5, 1.2, -0.1});
    SetPrimal(doc->m_mapPrimals, "SCRDCB1", {2, 2, 2});
    SetPrimal(doc->m_mapPrimals, "JP01A11", {}, {0.5, 0, 0});
    // The model text names only JP01A11. This primal is found through that name, and its 0.5 in
    // period 2 is what marks the last batch there.
    SetPrimal(doc->m_mapPrimals, "JP01L11", {}, {0, 0.5, 0});
    // Matrix primals are keyed by the column name followed directly by the row name, here SCRDCA1
    // and WBALCRD.
    SetPrimal(doc->m_mapMatrixPrimals, "SCRDCA1WBALCRD", {1.5});
    SetPrimal(doc->m_mapMatrixPrimals, "SCRDCA1WBALGAS", {-0.8});
    // A name missing from this list is reported as invalid even if it has a primal. SCRDCB1 is
    // left out on purpose of the checks below: it has values but still draws a message.
    for (const char* known : {"SCRDCA1", "JP01A11", "WBALCRD", "WBALGAS"})
        doc->m_listSolutionTexts.AddTail(known);
    auto* line = new CTransferLine("SAB1", 4);
    // The tank fed from comes first, then the tank fed to, then the column. The screen model turns
    // them into a feed scale WBALCR1 TCOL and a product scale WBALCR2 TCOL.
    line->m_aTransfers.Add(new CTankTransfer("CR1", "CR2", "TCOL", 5.0));
    doc->m_aTransferLines.Add(line);
    return doc;
}

CProfileFile Ini(const char* text)
{
    CProfileFile ini;
    ini.LoadText(text);
    return ini;
}

// Drops the unused slot 0, so element 0 of the result is period 1.
std::vector<double> Periods(const CVRKDoubleArray& a)
{
    std::vector<double> v;
    for (int i = 1; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

// For values that come from a multiplication or a sum, where exact equality could fail on
// rounding. A size mismatch ends only this helper, not the calling test, but it keeps the loop
// from reading past the array.
void ExpectPeriods(const CVRKDoubleArray& a, std::vector<double> expected)
{
    ASSERT_EQ(a.GetSize(), static_cast<int>(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(a[static_cast<int>(i) + 1], expected[i]) << "period " << i + 1;
}

// Gives the tags in list order, which the tests compare as well. GetNext returns the current scale
// and moves pos on, and pos becomes null after the tail.
std::vector<CString> Tags(const CVRKModeObject& entry)
{
    std::vector<CString> tags;
    for (POSITION pos = entry.m_lstScales.GetHeadPosition(); pos;)
        tags.push_back(entry.m_lstScales.GetNext(pos)->m_strTag);
    return tags;
}

TEST(SchedScreenModel, ScreensUnitsEntriesScalesAndTanks)
{
    // Must stand before the MessageRecorder: the guard puts the headless services in place and the
    // recorder then replaces them.
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("screens");
    auto doc = Document(folder.str());
    // Created after the document, so the single message expected at the end counts only what the
    // load shows.
    MessageRecorder messages;
    doc->LoadScreenModelText(kModelText, Ini(kSchedIni));

    ASSERT_EQ(doc->m_listScreens.GetCount(), 3);
    CVRKScreenObject* first = doc->m_listScreens.GetHead();
    EXPECT_EQ(first->m_strName, "Screen 1");
    ASSERT_EQ(first->m_lstUnits.GetCount(), 1);
    CVRKUnitObject* unit = first->m_lstUnits.GetHead();
    EXPECT_EQ(unit->m_strTag, "P101");
    // The fixture line ends in three blanks, which the loader trims.
    EXPECT_EQ(unit->m_strText, "Pipestill one");
    EXPECT_EQ(unit->m_nPosX, 300);
    EXPECT_EQ(unit->m_nPosY, 400);
    // Both indexes count from 0: the unit has one mode, and its last entry is the second.
    EXPECT_EQ(unit->m_nLastMode, 0);
    EXPECT_EQ(unit->m_nLastModeEntry, 1);
    // M1 has two submodes, and each submode becomes an entry of its own.
    ASSERT_EQ(unit->m_aModes.GetSize(), 2);

    const CVRKModeObject& a = *unit->m_aModes[0];
    EXPECT_EQ(a.m_strMode, "M1");
    EXPECT_EQ(a.m_strSubMode, "SUBA");
    EXPECT_EQ(a.m_nSubmode, 0);
    EXPECT_EQ(a.m_strTimeSlice, "SCRDCA1");
    // Time slice: the primal times the period length, within 0 and the length.
    EXPECT_EQ(Periods(a.m_adTimeSlice), (std::vector<double>{0.5, 2, 0}));
    // The same products as the time slice but without its limits: 1.2 * 2 stays 2.4 and -0.1 * 4
    // stays -0.4.
    ExpectPeriods(a.m_adThroughput, {0.5, 2.4, -0.4});
    // From the minimum of JP01A11, which is 0.5 in period 1 and 0 in period 2.
    EXPECT_TRUE(a.m_abOverlapping[1]);
    EXPECT_FALSE(a.m_abOverlapping[2]);
    EXPECT_TRUE(a.m_abLastBatch[2]);
    EXPECT_FALSE(doc->m_bMipSolution); // a minimum of exactly 0.5 is no MIP value
    // The product both submodes of M1 make is marked in both.
    EXPECT_EQ(Tags(a), (std::vector<CString>{"WBALCRD SCRDCA1", "WBALGAS!SCRDCA1"}));
    // The factor is the matrix value with its sign turned, so the feed's 1.5 becomes -1.5 and the
    // product's -0.8 becomes 0.8.
    EXPECT_EQ(a.m_lstScales.GetHead()->m_dFactor, -1.5);
    EXPECT_EQ(a.m_lstScales.GetTail()->m_dFactor, 0.8);

    const CVRKModeObject& b = *unit->m_aModes[1];
    EXPECT_EQ(b.m_nMode, 0);
    EXPECT_EQ(b.m_nSubmode, 1);
    EXPECT_EQ(Tags(b), (std::vector<CString>{"WBALGAS!SCRDCA1", "(empty)"}));
    // The sum over both entries. SUBB adds 2 * 1, 2 * 2 and 2 * 4, giving 0.5 + 2, 2.4 + 4 and
    // -0.4 + 8, although its throughput name is reported as invalid.
    ExpectPeriods(unit->m_adThroughput, {2.5, 6.4, 7.6});

    // Tanks in key order with their graph lists; two lines give a 2 x 1 grid.
    ASSERT_EQ(first->m_mapTanks.size(), 2u);
    const CVRKTankObject& crd = *first->m_mapTanks.at("WBALCRD");
    EXPECT_EQ(crd.m_lstTanks.GetCount(), 2);
    EXPECT_EQ(crd.m_lstTanks.GetTail(), "WBALGAS");
    // These are the last indexes, not counts: 1 and 0 mean two columns and one row.
    EXPECT_EQ(first->m_nLastColumn, 1);
    EXPECT_EQ(first->m_nLastRow, 0);

    // The transfer line's entries come from its transfers; without POS_Y it
    // takes the next default place, and the next unit the one after.
    CVRKScreenObject* second = doc->m_listScreens.GetAt(doc->m_listScreens.FindIndex(1));
    CVRKUnitObject* line = second->m_lstUnits.GetHead();
    EXPECT_TRUE(line->m_bTransferLineRates);
    EXPECT_EQ(line->m_nPosX, 10);
    EXPECT_EQ(line->m_nPosY, 10);
    ASSERT_EQ(line->m_aModes.GetSize(), 1);
    EXPECT_EQ(line->m_aModes[0]->m_strMode, "0");
    EXPECT_EQ(line->m_aModes[0]->m_strSubMode, "CR2");
    EXPECT_EQ(Tags(*line->m_aModes[0]), (std::vector<CString>{"WBALCR1 TCOL", "WBALCR2 TCOL"}));
    // The value for a screen without a tank line.
    EXPECT_EQ(second->m_nLastColumn, -2);
    CVRKUnitObject* u2 = doc->m_listScreens.GetTail()->m_lstUnits.GetHead();
    // The default places run on from one screen to the next: SAB1 on the second screen took 10,
    // and U2 on the third is put 60 further right.
    EXPECT_EQ(u2->m_nPosX, 70);
    EXPECT_EQ(u2->m_nPosY, 10);

    // Unknown names queue messages; the line that ends the grammar is named.
    std::vector<CString> reports;
    for (int i = 0; i < doc->m_aReportMessages.GetSize(); ++i)
    {
        const CString& message = doc->m_aReportMessages[i];
        reports.push_back(message.Find('\n') < 0 ? message : message.Left(message.Find('\n')));
    }
    // The order is that of reading the model. TCOL appears three times because it is checked as
    // throughput, as feed vector and as product vector, while "(empty)" draws no message.
    EXPECT_EQ(reports,
              (std::vector<CString>{
                  "Invalid Throughput SCRDCB1 detected for P101 Pipestill one in mode M1 submode SUBB.",
                  "Invalid Tank WBALXXX detectect for screen Screen 1.",
                  "Invalid Throughput TCOL detected for SAB1 Line AB in mode 0 submode CR2.",
                  "Invalid Material Balance Tank Feed WBALCR1 detected for SAB1 Line AB in mode 0 submode CR2.",
                  "Invalid Tank Feed Vector TCOL detected for SAB1 Line AB in mode 0 submode CR2.",
                  "Invalid Material Balance Tank Product WBALCR2 detected for SAB1 Line AB in mode 0 submode "
                  "CR2.",
                  "Invalid Tank Product Vector TCOL detected for SAB1 Line AB in mode 0 submode CR2.",
                  "MODEL.TXT line 24 is not understood and ends the screen model:   1  not a unit line",
              }));
    // This message is shown at once instead of being queued. Screen 2 has no tank line, whereas
    // the "(empty)" tank of the third screen is enough to avoid it.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "No tanks specified for QUOR-SX screen Screen 2");

    // The number is the screen's position in the list. For Horizontal3 only the part after
    // "Horizontal" is shown.
    EXPECT_EQ(doc->GetScreenMenuCaptions(), (std::vector<CString>{"&1 Screen 1", "&2 Screen 2", "&3 3"}));
}

TEST(SchedScreenModel, TheTankGridGrowsWithTheTankLines)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("screens");
    // The cases stand on both sides of each change of shape: up to 3 tanks lie in one row, 4 to 12
    // in two rows with an odd count rounded up (7 gives 4 columns), and 13 keeps 6 columns and
    // opens a third row.
    const struct
    {
        int tanks, columns, rows;
    } cases[] = {{1, 1, 1}, {3, 3, 1}, {4, 2, 2}, {7, 4, 2}, {11, 6, 2}, {12, 6, 2}, {13, 6, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tanks);
        std::string text = "0  S\n";
        for (int i = 0; i < c.tanks; ++i)
            text += "   T (empty)\n";
        auto doc = Document(folder.str());
        doc->LoadScreenModelText(text, Ini(""));
        ASSERT_EQ(doc->m_listScreens.GetCount(), 1);
        const CVRKScreenObject* screen = doc->m_listScreens.GetHead();
        // The lines share one key, so the map holds a single tank. The grid must therefore be
        // sized by the lines read and not by the map.
        EXPECT_EQ(screen->m_mapTanks.size(), 1u);
        EXPECT_EQ(screen->m_nLastColumn, c.columns - 1);
        EXPECT_EQ(screen->m_nLastRow, c.rows - 1);
        EXPECT_EQ(doc->m_aReportMessages.GetSize(), 0);
    }
}

TEST(SchedScreenModel, LinesAreReadAsTheirLeadingCharactersSay)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("screens");
    const struct
    {
        const char* what;
        const char* text;
        int units;
        // Null means there is no unit to look at, while an empty text means a unit that has no
        // description line.
        const char* description;
    } cases[] = {
        {"two blanks are no unit", "0  S\n  1  U1\n", 0, nullptr},
        {"a unit on the last line", "0  S\n   1  U1", 1, ""},
        {"a unit line after a unit line is its description", "0  S\n   1  U1\n   1  U2\n", 1, "U2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto doc = Document(folder.str());
        doc->LoadScreenModelText(c.text, Ini(""));
        ASSERT_EQ(doc->m_listScreens.GetCount(), 1);
        const CVRKScreenObject* screen = doc->m_listScreens.GetHead();
        ASSERT_EQ(screen->m_lstUnits.GetCount(), c.units);
        // Without a unit the list is empty and has no head to read.
        if (c.description)
        {
            EXPECT_EQ(screen->m_lstUnits.GetHead()->m_strText, c.description);
        }
    }
    // 131 characters make one line; the rest is the next line.
    auto doc = Document(folder.str());
    // "0  " and 128 letters are exactly 131 characters, so the unit line is recognised although no
    // line break stands before it.
    doc->LoadScreenModelText("0  " + std::string(128, 'N') + "   1  U1\n      D\n", Ini(""));
    ASSERT_EQ(doc->m_listScreens.GetCount(), 1);
    EXPECT_EQ(doc->m_listScreens.GetHead()->m_strName.GetLength(), 128);
    EXPECT_EQ(doc->m_listScreens.GetHead()->m_lstUnits.GetCount(), 1);

    // A missing MODEL.TXT is message 62142 and builds nothing.
    MessageRecorder messages;
    doc->LoadScreenModel();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "File not found: MODEL.TXT");
    // The one screen is still that of the text loaded above.
    EXPECT_EQ(doc->m_listScreens.GetCount(), 1);
}
} // namespace
