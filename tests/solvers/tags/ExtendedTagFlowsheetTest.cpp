// The engine's short-name flowsheet file written again under the long names.
#include "solvers/tags/ExtendedTagFlowsheet.h"

#include "appcore/ExtendedTagLookup.h"
#include "formats/FlowsheetFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace formats;

namespace
{
// Long names by dictionary; a submodel table "Sxxx" by the submodel's name.
class MapTags : public CIdentityTagLookup
{
public:
    // Keyed by short code, and by the submodel's code without its leading S: "CDU", not "SCDU".
    std::map<std::string, std::string> streams, submodels;
    BOOL IsActive() override { return TRUE; }
    CString FindExtendedTag(TagKind kind, const CString& shortTag, BOOL& found) override
    {
        // Whatever is not a Stream is looked up among the submodels. A miss hands the short tag
        // back with the flag FALSE, so the caller must test the flag and not the text.
        const auto& names = kind == TagKind::Stream ? streams : submodels;
        const auto it = names.find(shortTag.str());
        found = it != names.end();
        return found ? CString(it->second.c_str()) : shortTag;
    }
    CString ExpandSellTag(const CString& tableName) override
    {
        // The table name must not be empty, since substr(1) throws on an empty string. A miss
        // gives the name without its first letter, so "SFCC" comes back as "FCC".
        const auto it = submodels.find(tableName.str().substr(1));
        return it != submodels.end() ? CString(it->second.c_str()) : tableName.Mid(1);
    }
};

// The tests below address nodes, links and properties by position (node 4 is BRGS, link 1 carries
// LNA), so a new entry belongs at the end of its list.
FlowsheetData ShortData()
{
    FlowsheetData d;
    d.model = "Refinery";
    d.nodes = {{"BUY", "Purchases", 0}, {"SCDU", "Crude unit", 1}, {"SFCC", "Cracker", 0},
               {"SBUT", "Splitter", 0}, {"BRGS", "", 0},           {"SELL", "Sales", 0}};
    d.streams = {{"LCR", "Light sweet", "BBLS", true},
                 {"LNA", "", "BBLS", true},
                 {"LNB", "", "BBLS", true},
                 {"XYZ", "", "BBLS", true}};
    d.utilities = {{"POW", "Power", "", true}};
    d.links = {{"BUY", "SCDU", "LCR", 100, 100},
               {"SCDU", "BRGS", "LNA", 20, 20},
               {"SCDU", "SFCC", "LNB", 5, 5},
               {"SFCC", "SELL", "XYZ", 1.5, 1.5}};
    d.utilityLinks = {{"BUY", "SCDU", "POW", 3, 3}};
    d.properties = {{"LNA", "vtw", 0.7}, {"LNA", "RON", 70}};
    d.rows = {{"SCDU", "Capacity 100"}};
    return d;
}
} // namespace

TEST(ExtendedTagFlowsheet, EveryTagTakesItsLongNameUnlessThatWouldMisleadTheReader)
{
    MapTags tags;
    // Twenty characters of either naphtha name give "LIGHT NAPHTHA FROM T". LNA comes first and
    // takes it; LNB would then be the same tag, and its links could not be told from LNA's. RGS is
    // no stream of the file: it is there to name the blender BRGS.
    tags.streams = {{"LCR", "LIGHT SWEET CRUDE"},
                    {"LNA", "LIGHT NAPHTHA FROM THE CRUDE UNIT"}, // cut at 20 characters
                    {"LNB", "LIGHT NAPHTHA FROM THE CRACKER"},    // the same 20: stays short
                    {"RGS", "REGULAR GASOLINE"},
                    {"POW", "POWER"}};
    tags.submodels = {{"CDU", "CRUDE UNIT"}, {"BUT", "BUTANE SPLITTER"}}; // FCC has none
    std::string text;
    ASSERT_TRUE(ExtendedNameFlowsheetText(FormatFlowsheetFile(ShortData()), tags, text));

    FlowsheetFileContents c;
    // The text is parsed again instead of compared as a string, which also proves that long tags
    // with spaces in them can be read back from the extended layout.
    ASSERT_EQ(ParseFlowsheetText(text, FlowsheetLayout::Extended, ' ', c.header, c), FlowsheetReadStatus::Ok);
    const FlowsheetData d = FlowsheetDataOf(c, FlowsheetLayout::Extended);
    std::vector<std::string> nodes, streams;
    for (const FlowsheetNode& n : d.nodes)
        nodes.push_back(n.tag);
    for (const auto* list : {&d.streams, &d.utilities})
        for (const FlowsheetStream& s : *list)
            streams.push_back(s.tag);
    EXPECT_EQ(nodes, (std::vector<std::string>{"BUY", "CRUDE UNIT", "SFCC", "SBUT", "B:REGULAR GASOLINE", "SELL"}))
        << "a submodel whose long name begins with B would read as a blender";
    EXPECT_EQ(streams, (std::vector<std::string>{"LIGHT SWEET CRUDE", "LIGHT NAPHTHA FROM T", "LNB", "XYZ", "POWER"}));
    // The kind is read from the written tag, so "B:" in front of the long name must still mark
    // node 4 as a blender.
    EXPECT_EQ(c.nodes[4].kind, FlowsheetNodeKind::Blender);
    // Links, rows and properties follow their nodes and streams, rates whole.
    ASSERT_EQ(d.links.size(), 4u);
    EXPECT_EQ(d.links[1].from + "|" + d.links[1].to + "|" + d.links[1].stream,
              "CRUDE UNIT|B:REGULAR GASOLINE|LIGHT NAPHTHA FROM T");
    EXPECT_DOUBLE_EQ(d.links[1].toRate, 20);
    // POW stands in the streams map alone, so a utility gets its long name through the same
    // look-up as a stream.
    EXPECT_EQ(d.utilityLinks.at(0).stream, "POWER");
    EXPECT_EQ(d.rows.at(0).node, "CRUDE UNIT");
    EXPECT_EQ(d.rows.at(0).text, "Capacity 100");
    EXPECT_EQ(d.properties.at(1).stream, "LIGHT NAPHTHA FROM T");
    EXPECT_EQ(d.properties.at(1).code, "RON");

    // Written once: the extended file, and a periodic one, are left alone.
    std::string again;
    // The input here is the text already converted. A refusal returns FALSE and leaves the output
    // string untouched, which the check for an empty `again` relies on.
    EXPECT_FALSE(ExtendedNameFlowsheetText(text, tags, again));
    EXPECT_FALSE(ExtendedNameFlowsheetText(FormatPeriodicFlowsheetFile({}), tags, again));
    EXPECT_TRUE(again.empty());
}

TEST(ExtendedTagFlowsheet, TheFileIsReplacedWholeAndAMissingOneIsNoError)
{
    testsupport::TempFolder folder;
    MapTags tags;
    tags.submodels = {{"CDU", "CRUDE UNIT"}};
    const std::string path = folder.File("Result.flo");
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before the next call reads it.
    std::ofstream(path, std::ios::binary) << FormatFlowsheetFile(ShortData());
    CString error;
    ASSERT_TRUE(WriteExtendedNameFlowsheet(CString(path.c_str()), tags, error)) << error.str();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(kExtendedNamesComment), std::string::npos);
    // The leading line break ties the match to the start of a line, where a node's tag stands; the
    // words further along a line would not pass.
    EXPECT_NE(text.str().find("\nCRUDE UNIT"), std::string::npos);
    // No file of this name was put in the folder. The call still returns TRUE and leaves the error
    // empty.
    EXPECT_TRUE(WriteExtendedNameFlowsheet(CString(folder.File("Resul001.flo").c_str()), tags, error));
    EXPECT_TRUE(error.IsEmpty());
}
