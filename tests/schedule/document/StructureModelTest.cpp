// The schedule's model structure: MODEL.Txt read into the tree and written
// back in its layout, the questions of the reading, the add commands'
// skeletons, the unit and mode candidates and the feed and product checks.
#include "schedule/document/StructureModel.h"
#include "schedule/document/TransferLine.h"
#include "tests/support/TempFolder.h"

#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Kind and text of every item, depth first, indented by depth.
std::string Dump(const CStructureItem& item, int depth = 0)
{
    // Item kinds are printed as the integer values of StructureKind, so renumbering that enum
    // changes the expected trees in these tests even when the model itself behaves the same.
    std::string out = std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(static_cast<int>(item.kind)) +
                      " " + item.text.GetString() + "\n";
    for (const auto& c : item.children)
        out += Dump(*c, depth + 1);
    return out;
}

// The time slice codes handed to the reader and the add commands. SCDU owns an A and a B slice.
// SVACCA1 belongs to a unit that the model text never names, which lets the candidate test find a
// unit still to be offered.
const std::vector<CString> kCodes = {"SCDUCA1", "SCDUCB1", "SVACCA1"};

// Indentation and blanks count, because Write must give this text back. The two S lines under the
// one "2  A" line make two modes, "A / light" and "A / heavy". Mode "B / other" has no slice, and
// the blank line at the end closes the model.
const char kModelText[] = "0  Crude screen\n"
                          "   1  SCDU\n"
                          "      Crude unit\n"
                          "      2  A\n"
                          "      S  light\n"
                          "         C  SCDUCA1\n"
                          "         T  SCDUTHR\n"
                          "         J  SCDUJA1\n"
                          "         I  WBALANS SCDUANS\n"
                          "         O  WBALLSR SCDULSR\n"
                          "      S  heavy\n"
                          "         C  SCDUCB1\n"
                          "      2  B\n"
                          "      S  other\n"
                          "   T WBALANS\n"
                          "   T WBALLSRXX\n"
                          "\n";

// Answers each question with no: an unknown time slice does not stop the reading, and a J variable
// stays as it is in the file.
bool No(const CString&)
{
    return false;
}
} // namespace

TEST(StructureModel, ReadsAndWritesTheFileLayout)
{
    CStructureModel model;
    std::vector<std::string> asked;
    // The callback notes each question before declining it, so the empty list checked below shows
    // that a file agreeing with kCodes is read without asking.
    ASSERT_TRUE(model.Read(kModelText, kCodes,
                           [&](const CString& q)
                           {
                               asked.push_back(q.GetString());
                               return false;
                           }));
    EXPECT_EQ(Dump(*model.Root()), "0 Model\n"
                                   "  2 Crude screen\n"
                                   "    20 Units\n"
                                   "      4 SCDU\n"
                                   "        30 Crude unit\n"
                                   "        6 A / light\n"
                                   "          8 SCDUCA1\n"
                                   "          28 Throughputs\n"
                                   "            10 SCDUTHR\n"
                                   "          14 SCDUJA1\n"
                                   "          16 Feeds\n"
                                   "            24 WBALANS SCDUANS\n"
                                   "          18 Products\n"
                                   "            26 WBALLSR SCDULSR\n"
                                   "        6 A / heavy\n"
                                   "          8 SCDUCB1\n"
                                   "          28 Throughputs\n"
                                   "          16 Feeds\n"
                                   "          18 Products\n"
                                   "        6 B / other\n"
                                   "          28 Throughputs\n"
                                   "          16 Feeds\n"
                                   "          18 Products\n"
                                   "    22 Tanks\n"
                                   "      12 WBALANS\n"
                                   "      12 WBALLSR\n");
    EXPECT_TRUE(asked.empty());
    // Two modes of one letter share their letter line; the long tank name comes back as 7 characters.
    std::string expected = kModelText;
    expected.replace(expected.find("WBALLSRXX"), 9, "WBALLSR");
    EXPECT_EQ(model.Write(), expected);

    // Reading the written text again must give the same tree. The cut of the long tank name
    // therefore happens once, and later saves change nothing more.
    CStructureModel reread;
    ASSERT_TRUE(reread.Read(model.Write(), kCodes, No));
    EXPECT_EQ(Dump(*reread.Root()), Dump(*model.Root()));
}

TEST(StructureModel, ReadingAsksAboutUnknownTimeSlicesAndJVariables)
{
    // SCDUCZ9 is not in kCodes and raises the first question. SCDUXXX does not fit its mode's
    // slice SCDUCA1 and raises the second, which offers the slice code with C turned into J:
    // SCDUJA1.
    const std::string text = "0  S\n   1  SCDU\n      t\n      2  A\n      S  x\n         C  SCDUCZ9\n"
                             "      S  y\n         C  SCDUCA1\n         J  SCDUXXX\n\n";
    std::vector<std::string> asked;
    CStructureModel model;
    ASSERT_TRUE(model.Read(text, kCodes,
                           [&](const CString& q)
                           {
                               asked.push_back(q.GetString());
                               // The size is taken after the push, so question one sees 1 and gets
                               // no, while question two sees 2 and gets yes. A yes to question one
                               // would end the reading.
                               return asked.size() == 2; // replace the J variable
                           }));
    ASSERT_EQ(asked.size(), 2u);
    // rfind from position 0 can match only at the very start, so this checks the beginning of the
    // message and leaves its ending open.
    EXPECT_EQ(asked[0].rfind("Time Slice variable SCDUCZ9 not found in table SEQUENCE for unit SCDU of screen S", 0),
              0u);
    EXPECT_NE(asked[1].find("Replace this J variable with SCDUJA1"), std::string::npos);
    EXPECT_NE(Dump(*model.Root()).find("14 SCDUJA1"), std::string::npos);

    CStructureModel aborted;
    // Here the unknown time slice is answered with yes, which gives up the reading and makes Read
    // return false.
    EXPECT_FALSE(aborted.Read(text, kCodes, [](const CString&) { return true; }));

    CStructureModel nothing;
    // Text that does not open with a screen line is no failure: Read returns true and leaves the
    // bare root, although a proper screen line follows. Such a model is written as the closing
    // blank line alone.
    ASSERT_TRUE(nothing.Read("not a screen\n0  S\n", kCodes, No));
    EXPECT_EQ(Dump(*nothing.Root()), "0 Model\n");
    EXPECT_EQ(nothing.Write(), "\n");
}

TEST(StructureModel, AddCommandsBuildTheirSkeletons)
{
    CStructureModel model;
    model.NewModel();
    // A mode's text is split by position: its first character goes on the 2 line and the
    // characters from the fifth on go on the S line. "A / light" gives A and light, so "(empty)"
    // gives "(" and "ty)".
    EXPECT_EQ(model.Write(), "0  (empty)\n   1  (empty)\n      (empty)\n      2  (\n      S  ty)\n         C  (empty)\n"
                             "         T  (empty)\n         J  (empty)\n         I  (empty)\n         O  (empty)\n"
                             "   T (empty)\n\n");

    CStructureModel m;
    CStructureItem* screen = m.AddScreen();
    CStructureItem* units = screen->Child(StructureKind::Units);
    ASSERT_NE(units, nullptr);
    CTransferLine line("LIN1");
    line.m_strDescription = "Line one";
    // SCDU finds two codes in kCodes and gets a mode for each, with slice and J variable filled
    // in. BGAS finds none and gets one empty mode without C and J lines. LIN1, added as type 3,
    // gets no modes and takes its blank description from the transfer line.
    m.AddUnit(*units, "SCDU", 2, "Crude unit", kCodes, {&line});
    m.AddUnit(*units, "BGAS", 2, "Gasoline", kCodes, {&line});
    m.AddUnit(*units, "LIN1", 3, "", kCodes, {&line});
    m.AddTank(*screen->Child(StructureKind::Tanks), false);
    EXPECT_EQ(m.Write(), "0  (empty)\n"
                         "   1  SCDU\n      Crude unit\n"
                         "      2  A\n      S  1\n         C  SCDUCA1\n         T  (empty)\n         J  SCDUJA1\n"
                         "         I  (empty)\n         O  (empty)\n"
                         "      2  B\n      S  1\n         C  SCDUCB1\n         T  (empty)\n         J  SCDUJB1\n"
                         "         I  (empty)\n         O  (empty)\n"
                         "   1  BGAS\n      Gasoline\n      2  (\n      S  ty)\n         T  (empty)\n"
                         "         I  (empty)\n         O  (empty)\n"
                         "   1  LIN1\n      Line one\n"
                         "   T WBAL???\n\n");
}

TEST(StructureModel, CandidatesAndChecksOfTheEditingDialogs)
{
    CStructureModel m;
    CStructureItem* units = m.AddScreen()->Child(StructureKind::Units);
    m.AddUnit(*units, "SCDU", 2, "Crude", kCodes, {});
    // SVAC comes from the slice code SVACCA1 and is also in both later lists, yet it is offered
    // once, under index 2. The codes GAS and DSL become units by a leading B. The list index is
    // the type number that AddUnit takes.
    const CUnitCandidates c =
        GatherUnitCandidates(*units, "", kCodes, {"GAS", "DSL"}, {"LIN1", "SVAC"}, {"SVAC", "SREF"});
    EXPECT_EQ(c.lists[2], (std::vector<CString>{"SVAC"})) << "units of the screen are not offered again";
    EXPECT_EQ(c.lists[0], (std::vector<CString>{"BGAS", "BDSL"}));
    EXPECT_EQ(c.lists[3], (std::vector<CString>{"LIN1"}));
    EXPECT_EQ(c.lists[1], (std::vector<CString>{"SREF"})) << "a code goes under the first source giving it";
    // Naming the unit being edited puts it back among the candidates; otherwise its own code would
    // be missing from its dialog.
    const CUnitCandidates editing = GatherUnitCandidates(*units, "SCDU", kCodes, {}, {}, {});
    EXPECT_EQ(editing.TypeOf("SCDU"), 2);

    CString current;
    CStructureItem* unit = units->children[0].get();
    EXPECT_TRUE(OfferedTimeSlices(*unit, "", kCodes, current).empty()) << "both slices are used by the unit's modes";
    // Naming the edited mode frees the slice it holds, and that slice is also returned through
    // current so that the dialog can preselect it.
    EXPECT_EQ(OfferedTimeSlices(*unit, "B / 1", kCodes, current), (std::vector<CString>{"SCDUCB1"}));
    EXPECT_EQ(current, "SCDUCB1");

    struct Case
    {
        const char *row, *vector;
        bool volume;
        std::vector<CString> volumeMaterials;
        bool product;
        UINT message;
    };
    // A result of 0 means that the pair is accepted. A name one character short is refused, for
    // the vector with a different number for a feed than for a product. A W row is refused when
    // the volume flag is set or when its material ANS is in the volume list.
    const std::vector<Case> cases = {
        {"WBALANS", "SCDUANS", false, {}, false, 0},   {"WBALAN", "SCDUANS", false, {}, false, 308},
        {"WBALANS", "SCDUANS", true, {}, false, 312},  {"WBALANS", "SCDUANS", false, {"ANS"}, false, 312},
        {"XBALANS", "SCDUANS", false, {}, false, 311}, {"VBALANS", "SCDUAN", false, {}, false, 309},
        {"VBALANS", "SCDUAN", false, {}, true, 310},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CheckFeedOrProduct(k.row, k.vector, k.volume, k.volumeMaterials, k.product), k.message)
            << k.row << " " << k.vector;
}

TEST(StructureModel, TheFileIsFoundInAnySpellingAndAFailedWriteSaysWhy)
{
    testsupport::TempFolder folder("structure");
    EXPECT_TRUE(StructureFilePath(folder.str().c_str()).Right(9) == "MODEL.Txt");
    {
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before it is looked up.
        std::ofstream(folder.File("model.txt")) << "old\n";
    }
    // The spelling found on disk is the one to save under. On a case-sensitive file system, saving
    // as MODEL.Txt would leave the old model.txt beside the new file.
    const CString found = StructureFilePath(folder.str().c_str());
    EXPECT_TRUE(found.Right(9) == "model.txt") << found.GetString();
    CStructureModel m;
    m.NewModel();
    CString error;
    // The folder "gone" does not exist, so the file cannot be created, and the error has to carry
    // the path that was tried.
    EXPECT_FALSE(SaveStructureFile(m, CString(folder.File("gone/MODEL.Txt").c_str()), error));
    EXPECT_NE(error.Find("gone/MODEL.Txt could not be written"), -1) << error.GetString();
    ASSERT_TRUE(SaveStructureFile(m, found, error));
    std::string text;
    ASSERT_TRUE(ReadStructureFile(found, text));
    EXPECT_EQ(text, m.Write());
}
