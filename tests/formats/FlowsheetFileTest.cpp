// The flowsheet data file as its reader takes it: fixed columns, so a
// number must fit its field whole, whatever its size.
#include "formats/FlowsheetFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

using namespace formats;

// Formats rates from 0 to 1e300 in both signs and reads them back out of fixed character
// positions. A number that outgrew its field would shift the fields after it, so the line length
// is checked before the numbers are cut out.
TEST(FlowsheetFile, EveryRateFitsItsColumnsAndReadsBackAsItself)
{
    // Each value is also written negated as the second rate, so both fields meet both signs.
    // Written out in plain digits, 1e300 would need 301 characters for a field of 14, and 2.5e-300
    // is too small to show in a few decimals.
    const double rates[] = {0, 75, -12.5, 1234567.891, 1e12, -3.3e13, 1e20, -1e300, 2.5e-300};
    FlowsheetData d;
    for (double r : rates)
        d.links.push_back({"BUY", "SCDU", "ANS", r, -r});
    d.rows.push_back({"SCDU", "Capacity CDU"});
    std::istringstream in(FormatFlowsheetFile(d));
    std::string line;
    // Skips to the link records. Were the LINKS heading absent, the loop would run to the end of
    // the text and the first getline below would fail, so the test can't pass by reading nothing.
    while (std::getline(in, line) && line != "LINKS")
    {
    }
    for (double r : rates)
    {
        ASSERT_TRUE(std::getline(in, line));
        // 17 characters of tags, a blank, a rate of 14, a blank and a rate of 14 make 47. The
        // rates therefore start at 18 and 33, the positions used below.
        ASSERT_EQ(line.size(), 47u) << line;
        EXPECT_EQ(line.substr(0, 17), "BUY   SCDU    ANS");
        const double from = std::strtod(line.substr(18, 14).c_str(), nullptr);
        const double to = std::strtod(line.substr(33, 14).c_str(), nullptr);
        // A 14-character field can't hold every digit, so the tolerance is relative: 1e12 may be
        // off by 1e6. Below 1e-4 that would demand more than fixed decimals can show, so 0 and
        // 2.5e-300 get an absolute 1e-4 and may read back as 0.
        const double tolerance = std::fabs(r) < 1e-4 ? 1e-4 : 1e-6 * std::fabs(r);
        EXPECT_NEAR(from, r, tolerance) << line;
        EXPECT_NEAR(to, -r, tolerance) << line;
    }
    const std::string text = FormatFlowsheetFile(d);
    // With no tanks in the data the TANKS heading is still written, directly followed by the next
    // section.
    EXPECT_NE(text.find("TANKS\nPROWS\nSCDU Capacity CDU\n"), std::string::npos) << text;
}

namespace
{

// Ends with a line break, so a body appended to it must begin with a section heading on its own
// line. TYPE R and the UNITS line mark the non-periodic header; the periodic test spells out its
// own.
const char kHeader[] = "VERSION 6.210\nCOMPANY  Tarvo\nMODEL  Refinery\nTITLE  Case 1\nTYPE   R\n"
                       "UNITS  BBLS MTONS\nDATE  18-Dec-2026\n";

// A whole short-name file of the given body lines, ended by ENDATA.
std::string ShortFile(const std::string& body)
{
    // ENDATA is needed for more than form: without it the reader drops the last line, and the last
    // record of the body would be lost.
    return kHeader + body + "ENDATA\n";
}

// The header and the records are separate outputs of the parser and are gathered here into one
// object. The status is checked with EXPECT because ASSERT can't be used in a function that
// returns a value; after a failed parse the caller still gets whatever was filled in.
FlowsheetFileContents Parse(const std::string& text, FlowsheetLayout layout = FlowsheetLayout::Short, char period = ' ')
{
    FlowsheetFileContents c;
    EXPECT_EQ(ParseFlowsheetText(text, layout, period, c.header, c), FlowsheetReadStatus::Ok);
    return c;
}

std::string Blanks(std::size_t n)
{
    return std::string(n, ' ');
}

} // namespace

// Writes data through the formatter and checks the parsed records field by field. Tags go in
// unpadded and come back padded to their width, so the expected strings carry trailing blanks.
TEST(FlowsheetFile, WrittenFileReadsBackRecordForRecord)
{
    FlowsheetData d;
    d.company = "Tarvo";
    d.model = "Refinery";
    d.title = "Base";
    d.date = "18-Dec-2026";
    // The number in each entry is the unit kind. The node kind isn't given here: the reader has to
    // work it out, as the checks on the parsed nodes show.
    d.nodes = {
        {"BUY", "Purchases", 0}, {"SCDU", "Crude unit", 1}, {"BLN1", "Gasoline blender", 0}, {"SELL", "Sales", 0}};
    d.streams = {{"ANS", "Alaska crude", "BBLS/DAY", true}, {"LSR", "Light naphtha", "MTONS", false}};
    d.utilities = {{"KWH", "Power", "", true}};
    d.links = {{"BUY", "SCDU", "ANS", 100.5, 100.5}, {"SCDU", "BLN1", "LSR", 12.25, 12.25}};
    d.utilityLinks = {{"SCDU", "SELL", "KWH", 3, 3}};
    d.properties = {{"LSR", "vtw", 0.7425}, {"LSR", "SPG", 0.66}};
    d.rows = {{"SCDU", "Capacity used 100.5"}};

    const FlowsheetFileContents c = Parse(FormatFlowsheetFile(d));
    EXPECT_DOUBLE_EQ(c.header.version, 6.21);
    EXPECT_EQ(c.header.company, "Tarvo");
    EXPECT_EQ(c.header.model, "Refinery");
    EXPECT_EQ(c.header.title, "Base");
    EXPECT_EQ(c.header.type, 'R');
    // The unit names are fields of five characters, so BBLS keeps a trailing blank while MTONS
    // fills its field.
    EXPECT_EQ(c.header.volumeUnit, "BBLS ");
    EXPECT_EQ(c.header.weightUnit, "MTONS");
    EXPECT_EQ(c.header.date, "18-Dec-2026");

    ASSERT_EQ(c.nodes.size(), 4u);
    EXPECT_EQ(c.nodes[0].tag, "BUY     ");
    EXPECT_EQ(c.nodes[0].kind, FlowsheetNodeKind::Purchases);
    EXPECT_EQ(c.nodes[1].unitKind, 1);
    EXPECT_EQ(c.nodes[1].kind, FlowsheetNodeKind::Process);
    // Short-form descriptions come back filled to 20 characters: 10 of text and 10 blanks.
    EXPECT_EQ(c.nodes[1].description, "Crude unit          ");
    EXPECT_FALSE(c.nodes[1].inGroup || c.nodes[1].hidden);
    EXPECT_EQ(c.nodes[2].kind, FlowsheetNodeKind::Blender);
    EXPECT_EQ(c.nodes[3].kind, FlowsheetNodeKind::Sales);

    // Utilities are appended to the streams, so two streams and one utility give three entries,
    // with the utility last and flagged. Links follow the same scheme below.
    ASSERT_EQ(c.streams.size(), 3u);
    EXPECT_EQ(c.streams[0].tag, "ANS     ");
    EXPECT_EQ(c.streams[0].unit, "BBLS/DAY");
    EXPECT_TRUE(c.streams[0].volumeBasis);
    EXPECT_FALSE(c.streams[1].volumeBasis);
    EXPECT_TRUE(c.streams[2].utility);
    EXPECT_TRUE(c.streams[2].volumeBasis);
    EXPECT_EQ(c.streams[2].unit, "");

    ASSERT_EQ(c.links.size(), 3u);
    EXPECT_EQ(c.links[1].from, "SCDU    ");
    EXPECT_EQ(c.links[1].to, "BLN1    ");
    EXPECT_EQ(c.links[1].stream, "LSR     ");
    EXPECT_DOUBLE_EQ(c.links[1].fromRate, 12.25);
    EXPECT_TRUE(c.links[2].utility);
    ASSERT_EQ(c.properties.size(), 2u);
    EXPECT_EQ(c.properties[0].code, "vtw");
    EXPECT_DOUBLE_EQ(c.properties[0].value, 0.7425);
    ASSERT_EQ(c.rows.size(), 1u);
    // The row line is rebuilt, not copied: the tag padded to 8, one blank, then the text. SCDU
    // thus has five blanks after it.
    EXPECT_EQ(c.rows[0].line, "SCDU     Capacity used 100.5");
}

// Both name forms read back as the data they were written from, and the
// extended form puts its records in the extended reader's columns.
TEST(FlowsheetFile, BothNameFormsReadBackAsTheirData)
{
    FlowsheetData d;
    d.company = "Tarvo";
    d.model = "Refinery";
    d.title = "Case 2";
    d.date = "18-Dec-2026";
    // Tags with blanks, a colon and more than 8 characters would not fit the short form, which is
    // why this data is written in the extended layout.
    d.nodes = {{"BUY", "Purchases", 0}, {"CRUDE UNIT", "Crude unit", 1}, {"B:REGULAR GASOLINE", "", 0}};
    d.streams = {{"LIGHT SWEET CRUDE", "Light sweet", "BBLS/DAY", true}, {"RESIDUE", "", "MTONS", false}};
    d.utilities = {{"POWER", "Power", "", true}};
    d.links = {{"BUY", "CRUDE UNIT", "LIGHT SWEET CRUDE", 100.5, 100.5}};
    // The two rates differ so that a swap of the from and to fields would show.
    d.utilityLinks = {{"CRUDE UNIT", "B:REGULAR GASOLINE", "POWER", 3, 2.5}};
    d.properties = {{"RESIDUE", "vtw", 0.95}, {"RESIDUE", "SUL", 3.25}};
    d.rows = {{"CRUDE UNIT", "Capacity used 100.5"}};
    const std::string extended = FormatFlowsheetFile(d, FlowsheetLayout::Extended);
    const FlowsheetFileContents e = Parse(extended, FlowsheetLayout::Extended);
    // Parses, converts back to writable data and formats again; comparing the whole text catches a
    // loss in any field, including those not checked one by one below. The layout must be the same
    // in all three calls, since it sets the columns.
    EXPECT_EQ(FormatFlowsheetFile(FlowsheetDataOf(e, FlowsheetLayout::Extended), FlowsheetLayout::Extended), extended);
    ASSERT_EQ(e.nodes.size(), 3u);
    EXPECT_EQ(e.nodes[0].kind, FlowsheetNodeKind::Purchases);
    // Extended node tags are padded to 24 characters, here 10 plus 14, whereas the stream tags
    // below are padded to 25, here 17 plus 8. Code comparing tags has to use the right width for
    // each.
    EXPECT_EQ(e.nodes[1].tag, "CRUDE UNIT" + Blanks(14));
    EXPECT_EQ(e.nodes[1].unitKind, 1);
    EXPECT_EQ(e.nodes[2].kind, FlowsheetNodeKind::Blender);
    ASSERT_EQ(e.links.size(), 2u);
    EXPECT_EQ(e.links[0].stream, "LIGHT SWEET CRUDE" + Blanks(8));
    EXPECT_DOUBLE_EQ(e.links[1].toRate, 2.5);
    EXPECT_EQ(e.rows.at(0).line, "CRUDE UNIT" + Blanks(14) + " Capacity used 100.5");
    EXPECT_EQ(e.properties.at(1).code, "SUL");
    EXPECT_NE(extended.find(kExtendedNamesComment), std::string::npos);
    // Fixes the extended link columns independently of the parser: the from tag starts at 0, the
    // to tag at 3 + 19 = 22, the stream at 22 + 24 = 46, and the rates end at 81 and 96. A round
    // trip alone would miss a shift made in both the writer and the reader.
    const std::string link = "\nBUY" + Blanks(19) + "CRUDE UNIT" + Blanks(14) + "LIGHT SWEET CRUDE" + Blanks(10) +
                             "100.5000" + Blanks(7) + "100.5000\n";
    EXPECT_NE(extended.find(link), std::string::npos) << extended;

    // Short tags in the short form: the same round trip, no mark.
    FlowsheetData s = d;
    // Everything that carries a tag is replaced together, because links, properties and rows refer
    // to nodes and streams by tag. The header fields are kept from the copy.
    s.nodes = {{"BUY", "Purchases", 0}, {"SCDU", "Crude unit", 1}, {"BRGS", "", 0}};
    s.streams = {{"LCR", "Light sweet", "BBLS/DAY", true}, {"RES", "", "MTONS", false}};
    s.utilities = {{"POW", "Power", "", true}};
    s.links = {{"BUY", "SCDU", "LCR", 100.5, 100.5}};
    s.utilityLinks = {{"SCDU", "BRGS", "POW", 3, 2.5}};
    s.properties = {{"RES", "vtw", 0.95}};
    s.rows = {{"SCDU", "Capacity used 100.5"}};
    const std::string text = FormatFlowsheetFile(s);
    EXPECT_EQ(FormatFlowsheetFile(FlowsheetDataOf(Parse(text), FlowsheetLayout::Short)), text);
    EXPECT_EQ(text.find(kExtendedNamesComment), std::string::npos);
}

// Runs a table of small bodies through the parser, each with its own layout and its own check. To
// add a case, give only the section lines: the header and ENDATA are put around them.
TEST(FlowsheetFile, ShortAndExtendedRecordCases)
{
    struct Case
    {
        const char* name;
        FlowsheetLayout layout;
        std::string body;
        // Holds both the plain lambdas and those that capture extendedTag by reference. A failed
        // ASSERT inside one returns from that lambda alone, so the remaining cases still run.
        std::function<void(const FlowsheetFileContents&)> check;
    };
    const std::string extendedTag = "CRUDEDISTILLATION1  "; // 20 characters
    const Case cases[] = {
        {"grid position only on a line of exactly 35 characters", FlowsheetLayout::Short,
         "SUBMODS\nSCDU   1 Crude unit           12  3\nSCD2   1 Crude unit           12  3 \n"
         "SCD3   1 Crude unit           12  \n",
         [](const FlowsheetFileContents& c)
         {
             // The three lines have 35, 36 and 34 characters. One trailing blank is enough to lose
             // the position of the second, although its digits stand in the same columns; -1 means
             // no position.
             ASSERT_EQ(c.nodes.size(), 3u);
             EXPECT_EQ(c.nodes[0].gridColumn, 12);
             EXPECT_EQ(c.nodes[0].gridRow, 3);
             EXPECT_EQ(c.nodes[1].gridColumn, -1);
             EXPECT_EQ(c.nodes[1].gridRow, -1);
             EXPECT_EQ(c.nodes[2].gridColumn, -1);
         }},
        {"group digits 0, 3 and blank", FlowsheetLayout::Short,
         "SUBMODS\nSCDU 0   Hidden\nSVAC 3   Grouped\nSFCC     Plain\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.nodes.size(), 3u);
             EXPECT_TRUE(c.nodes[0].hidden);
             EXPECT_FALSE(c.nodes[0].inGroup);
             // The id is the digit less one: 3 gives 2, and 0 gives -1, the same as a blank. The
             // hidden flag is what tells a 0 from a blank.
             EXPECT_EQ(c.nodes[0].groupId, -1);
             EXPECT_FALSE(c.nodes[1].hidden);
             EXPECT_TRUE(c.nodes[1].inGroup);
             EXPECT_EQ(c.nodes[1].groupId, 2);
             EXPECT_FALSE(c.nodes[2].hidden || c.nodes[2].inGroup);
             EXPECT_EQ(c.nodes[2].groupId, -1);
         }},
        {"BUY, SELL, buy and BLN1", FlowsheetLayout::Short, "SUBMODS\nBUY\nSELL\nbuy\nBLN1\nSCDU\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.nodes.size(), 5u);
             EXPECT_EQ(c.nodes[0].kind, FlowsheetNodeKind::Purchases);
             EXPECT_EQ(c.nodes[1].kind, FlowsheetNodeKind::Sales);
             // None of these lines has a unit number, so the tag alone makes the difference
             // between purchases, sales, blender and process.
             EXPECT_EQ(c.nodes[2].kind, FlowsheetNodeKind::Blender) << "only the upper-case tag buys";
             EXPECT_EQ(c.nodes[3].kind, FlowsheetNodeKind::Blender);
             EXPECT_EQ(c.nodes[4].kind, FlowsheetNodeKind::Process);
         }},
        {"extended tags, grid on 51 characters, BUY padded to 24", FlowsheetLayout::Extended,
         "SUBMODS\n" + extendedTag + "   2 Crude unit          " + " 12  3\nBUY\n",
         [&](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.nodes.size(), 2u);
             // The tag has 20 characters in the file and is stored with 24. The unit number stands
             // at position 23, the description starts at 25, and the grid numbers end the line at
             // 51 characters.
             EXPECT_EQ(c.nodes[0].tag, extendedTag + "    ");
             EXPECT_EQ(c.nodes[0].unitKind, 2);
             EXPECT_EQ(c.nodes[0].gridColumn, 12);
             EXPECT_EQ(c.nodes[0].gridRow, 3);
             EXPECT_EQ(c.nodes[1].tag, "BUY" + Blanks(21));
             EXPECT_EQ(c.nodes[1].kind, FlowsheetNodeKind::Purchases);
         }},
        {"extended streams, links and properties", FlowsheetLayout::Extended,
         "STREAMS\n" + extendedTag + " Long-named crude     BBLS     V\nUTILITIES\nPOWER\n" + "LINKS\n" + extendedTag +
             "  SELL" + Blanks(16) + "    " + extendedTag + "         100.25" + "          99.75\n" + "PROPERTIES\n" +
             extendedTag + " SPG" + "            0.8*\n",
         [&](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.streams.size(), 2u);
             EXPECT_EQ(c.streams[0].tag, extendedTag + Blanks(5));
             EXPECT_EQ(c.streams[0].description, "Long-named crude    ");
             // The V after the unit sets the volume basis. The utility POWER has no text beyond
             // its tag, and its description is empty rather than blanks.
             EXPECT_TRUE(c.streams[0].volumeBasis);
             EXPECT_EQ(c.streams[1].description, "") << "a line shorter than 21 characters";
             ASSERT_EQ(c.links.size(), 1u);
             EXPECT_EQ(c.links[0].to, "SELL" + Blanks(20));
             EXPECT_EQ(c.links[0].stream, extendedTag + Blanks(5));
             EXPECT_DOUBLE_EQ(c.links[0].fromRate, 100.25);
             EXPECT_DOUBLE_EQ(c.links[0].toRate, 99.75);
             ASSERT_EQ(c.properties.size(), 1u);
             EXPECT_EQ(c.properties[0].code, "SPG");
             // The star directly after the number isn't part of the value; it sets the recursed
             // flag.
             EXPECT_DOUBLE_EQ(c.properties[0].value, 0.8);
             EXPECT_TRUE(c.properties[0].recursed);
         }},
        {"narrow link rates on a line of another length; unparsable fields read 0", FlowsheetLayout::Short,
         "LINKS\nBUY   SCDU    ANS 9         75.5          74.5\nBUY   SCDU    ANS    abc\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.links.size(), 2u);
             // This line has 46 characters instead of 47. Cut at the wide columns, the first rate
             // field would begin at the 9 and read as 9, so the expected 75.5 proves that the line
             // length selects the narrow columns.
             EXPECT_DOUBLE_EQ(c.links[0].fromRate, 75.5);
             EXPECT_DOUBLE_EQ(c.links[0].toRate, 74.5);
             // One field holds letters and the other lies past the end of the line; both give 0
             // and the record is still kept.
             EXPECT_EQ(c.links[1].fromRate, 0);
             EXPECT_EQ(c.links[1].toRate, 0);
         }},
        {"tank numbers, wide and narrow; upper-case VTW and the spec mark", FlowsheetLayout::Short,
         "TANKS\nT1   Tank one             GAS" + std::string("         100.0") + "           5.0" + "        1000.0" +
             " " + "        250.0" + "\n" + "T2   Tank two             DSL       100.0         5.0      1000.0" +
             "       250.0\nPROPERTIES\nLSR VTW     0.75      #\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.tanks.size(), 2u);
             EXPECT_EQ(c.tanks[0].service, "GAS     ");
             // In the first line the numbers end 14 columns apart, in the second 12. Both carry
             // the same amounts, so one set of checks covers both widths.
             for (const FlowsheetTankRecord& t : c.tanks)
             {
                 EXPECT_DOUBLE_EQ(t.opening, 100);
                 EXPECT_DOUBLE_EQ(t.heel, 5);
                 EXPECT_DOUBLE_EQ(t.capacity, 1000);
                 EXPECT_DOUBLE_EQ(t.closing, 250);
             }
             ASSERT_EQ(c.properties.size(), 1u);
             // The code keeps the case it has in the file, as the lower-case vtw does in the round
             // trips. The # after the value sets the specification flag.
             EXPECT_EQ(c.properties[0].code, "VTW");
             EXPECT_TRUE(c.properties[0].atSpecification);
         }},
        {"a line longer than 519 characters is read whole", FlowsheetLayout::Short,
         "PROWS\nSCDU " + std::string(600, 'x') + "\nSUBMODS\nSVAC\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.rows.size(), 1u);
             // The result is the tag padded to 8, a blank and 80 of the 600 characters, 89 in all.
             EXPECT_EQ(c.rows[0].line, "SCDU     " + std::string(80, 'x')) << "row text cut at 80";
             ASSERT_EQ(c.nodes.size(), 1u) << "reading goes on after the long line";
         }},
        {"comments and records before the first section are ignored", FlowsheetLayout::Short,
         "SCDU\nSUBMODS\n* a comment\nSVAC\n",
         [](const FlowsheetFileContents& c)
         {
             ASSERT_EQ(c.nodes.size(), 1u);
             EXPECT_EQ(c.nodes[0].tag, "SVAC    ");
         }},
    };
    for (const Case& k : cases)
    {
        // The checks sit in lambdas shared by one loop, so a failure message wouldn't tell which
        // case it belongs to without this name.
        SCOPED_TRACE(k.name);
        k.check(Parse(ShortFile(k.body), k.layout));
    }
}

TEST(FlowsheetFile, LastLineIsNeverARecordAndEndataEndsTheFile)
{
    // Without ENDATA the last line is not read; after ENDATA nothing is.
    const FlowsheetFileContents cut = Parse(std::string(kHeader) + "SUBMODS\nSCDU\nSVAC\n");
    // SVAC is the last line and is dropped even though it ends with a line break, which leaves one
    // node.
    ASSERT_EQ(cut.nodes.size(), 1u);
    EXPECT_EQ(cut.nodes[0].tag, "SCDU    ");
    const FlowsheetFileContents ended = Parse(std::string(kHeader) + "SUBMODS\nSCDU\nENDATA\nSVAC\nSFCC\n");
    EXPECT_EQ(ended.nodes.size(), 1u);
}

TEST(FlowsheetFile, PeriodLettersSelectTheirSections)
{
    // Sections with a letter belong to that period; SUBMODS and STREAMS have none. The A and B
    // rates differ, so the value read shows which section it came from.
    const std::string body =
        "PERIODS\nA1st month       30.0DAYS\nB2nd month       31.0DAYS\n"
        "SUBMODS\nSCDU\nSTREAMS\nANS\nLINKS A\nBUY   SCDU    ANS       10.0       10.0\n"
        "LINKS B\nBUY   SCDU    ANS       20.0       20.0\nUTLINKS B\n"
        "PROWS A\nSCDU Month A\nPROWS B\nSCDU Month B\nTANKS A\nT1   One\nPROPERTIES B\nANS SPG 0.9\n";
    // Asking for B skips LINKS A, PROWS A and TANKS A, keeps the B sections, and still reads the
    // sections without a letter.
    const FlowsheetFileContents b = Parse(ShortFile(body), FlowsheetLayout::Short, 'B');
    ASSERT_EQ(b.periods.size(), 2u);
    EXPECT_EQ(b.periods[1].letter, 'B');
    EXPECT_EQ(b.periods[1].description, "2nd month");
    EXPECT_DOUBLE_EQ(b.periods[1].length, 31);
    EXPECT_EQ(b.periods[1].unit, "DAYS");
    EXPECT_EQ(b.nodes.size(), 1u) << "SUBMODS carry no letter";
    EXPECT_EQ(b.streams.size(), 1u);
    ASSERT_EQ(b.links.size(), 1u);
    EXPECT_DOUBLE_EQ(b.links[0].fromRate, 20);
    ASSERT_EQ(b.rows.size(), 1u);
    EXPECT_EQ(b.rows[0].line, "SCDU     Month B");
    EXPECT_TRUE(b.tanks.empty());
    EXPECT_EQ(b.properties.size(), 1u);

    // Without a PERIODS section the letters are ignored.
    const std::string noPeriods = body.substr(body.find("SUBMODS"));
    const FlowsheetFileContents all = Parse(ShortFile(noPeriods), FlowsheetLayout::Short, 'B');
    EXPECT_EQ(all.links.size(), 2u);
    EXPECT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.tanks.size(), 1u);
}

// Checks the periodic form, which has wider records, a letter for the node kind and no UNITS line
// in its header. Parsed with the wrong number of header lines, DATE would be taken for something
// else, hence the check on the date.
TEST(FlowsheetFile, PeriodicLayout)
{
    const std::string text =
        "VERSION 1.00\nCOMPANY  Tarvo\nMODEL  Periodic\nTITLE  Plan\nTYPE   P\nDATE  18-Dec-2026\n"
        "SUBMODS\n"
        "CRD1     i Crude purchases\n"
        "SALE     o Sales\n"
        "BLNG     b Gasoline blender\n"
        "SCDU     P Crude unit\n"
        "STREAMS\n"
        "ANS      Alaska crude        BBLS/DAY\n"
        "TANKS\n"
        "TK1      Crude tank           CRUDE            100.0           5.0        1000.0         250.0\n"
        "LINKS\n"
        "CRD1     SCDU     ANS               12.5          12.5\n"
        "//\n"
        "LINKS\n"
        "CRD1     SCDU     ANS               99.0          99.0\n"
        "ENDATA\n";
    EXPECT_TRUE(IsPeriodicFlowsheetText(text));
    EXPECT_FALSE(IsPeriodicFlowsheetText(ShortFile("")));
    const FlowsheetFileContents c = Parse(text, FlowsheetLayout::Periodic);
    EXPECT_EQ(c.header.date, "18-Dec-2026") << "no units line in a periodic header";
    ASSERT_EQ(c.nodes.size(), 4u);
    EXPECT_EQ(c.nodes[0].tag, "CRD1    ");
    // The letter after the tag gives the kind: i purchases, o sales, b blender, P process. The tag
    // CRD1 would not reveal a purchase by itself.
    EXPECT_EQ(c.nodes[0].kind, FlowsheetNodeKind::Purchases);
    EXPECT_EQ(c.nodes[0].unitKind, 1);
    EXPECT_EQ(c.nodes[1].kind, FlowsheetNodeKind::Sales);
    EXPECT_EQ(c.nodes[2].kind, FlowsheetNodeKind::Blender);
    EXPECT_EQ(c.nodes[3].kind, FlowsheetNodeKind::Process);
    EXPECT_EQ(c.nodes[3].unitKind, 0);
    // Unlike the short form, the description has no padding here, while tags and tank services are
    // still filled to 8.
    EXPECT_EQ(c.nodes[3].description, "Crude unit");
    ASSERT_EQ(c.streams.size(), 1u);
    EXPECT_EQ(c.streams[0].unit, "BBLS/DAY");
    ASSERT_EQ(c.tanks.size(), 1u);
    EXPECT_EQ(c.tanks[0].service, "CRUDE   ");
    EXPECT_DOUBLE_EQ(c.tanks[0].opening, 100);
    EXPECT_DOUBLE_EQ(c.tanks[0].heel, 5);
    EXPECT_DOUBLE_EQ(c.tanks[0].capacity, 1000);
    EXPECT_DOUBLE_EQ(c.tanks[0].closing, 250);
    ASSERT_EQ(c.links.size(), 1u) << "a line beginning // ends the reading";
    EXPECT_EQ(c.links[0].stream, "ANS     ");
    EXPECT_DOUBLE_EQ(c.links[0].toRate, 12.5);
}

TEST(FlowsheetFile, HeaderFailures)
{
    FlowsheetFileContents c;
    const std::string old = "VERSION 6.20\nCOMPANY\nMODEL\nTITLE\nTYPE   R\nUNITS\nDATE\nSUBMODS\nSCDU\nENDATA\n";
    ASSERT_EQ(ParseFlowsheetText(old, FlowsheetLayout::Short, ' ', c.header, c), FlowsheetReadStatus::OldVersion);
    // The text does hold a node, so an empty list shows that the version is judged before any
    // record is read.
    EXPECT_TRUE(c.nodes.empty());
    // The version found is taken from the header, which is filled in even though the file was
    // refused.
    EXPECT_EQ(FlowsheetReadMessage(FlowsheetReadStatus::OldVersion, c.header, "Result.flo"),
              "Incorrect QUORFLOW Data File Version.  Please generate new data file.\n\n 6.20 Version found.");
    // The periodic form is accepted from 0.99, the others from 6.209.
    const std::string periodic = "VERSION 0.99\nC\nM\nT\nTYPE   P\nDATE\nENDATA\n";
    EXPECT_EQ(ParseFlowsheetText(periodic, FlowsheetLayout::Periodic, ' ', c.header, c), FlowsheetReadStatus::Ok);
    EXPECT_EQ(
        ParseFlowsheetText("VERSION 0.99\nC\nM\nT\nTYPE   M\nDATE\nENDATA\n", FlowsheetLayout::Short, ' ', c.header, c),
        FlowsheetReadStatus::OldVersion);
    EXPECT_EQ(ParseFlowsheetText("VERSION 6.210\nCOMPANY\nMODEL\n", FlowsheetLayout::Short, ' ', c.header, c),
              FlowsheetReadStatus::CutShort);
    EXPECT_EQ(
        ParseFlowsheetText(std::string("VERSION 6.210\n\0\x01\x02", 17), FlowsheetLayout::Short, ' ', c.header, c),
        FlowsheetReadStatus::Binary);
    EXPECT_NE(FlowsheetReadMessage(FlowsheetReadStatus::Binary, c.header, "/m/Result.flo").Find("/m/Result.flo"), -1);
}

TEST(FlowsheetFile, FieldsReadAsTheCLibraryDoes)
{
    // Reading stops at the first character that doesn't fit, and a field with no number gives 0.
    // Unlike strtod, which returns infinity for inf and 1e999, the reader gives 0 for both, so
    // neither puts an infinite value into a record.
    const std::pair<const char*, double> doubles[] = {{"  12.5abc", 12.5}, {"-3", -3},   {"+.5", 0.5},
                                                      {"1e3x", 1000},      {"abc", 0},   {"", 0},
                                                      {"inf", 0},          {"1e999", 0}, {"  -", 0}};
    for (const auto& [text, value] : doubles)
        EXPECT_DOUBLE_EQ(FlowsheetFieldDouble(text), value) << text;
    // A blank ends the number, so 12 3 is 12 and not 123. A value beyond the int range is held at
    // INT_MAX instead of wrapping round.
    const std::pair<const char*, int> ints[] = {{" 12 3", 12}, {"-7x", -7}, {"x", 0}, {"99999999999", INT_MAX}};
    for (const auto& [text, value] : ints)
        EXPECT_EQ(FlowsheetFieldInt(text), value) << text;
}
