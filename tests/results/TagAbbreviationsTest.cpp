// The tag abbreviation file read into the extended-tag processor.
#include <gtest/gtest.h>

#include "results/rundescription/TagAbbreviations.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace
{

// The file in a temporary folder that goes with the test program's end.
std::string WriteFile(const std::string& name, const std::string& text)
{
    static testsupport::TempFolder folder("abbr");
    const std::string path = folder.File(name);
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(TagAbbreviations, SectionsFillTheirDictionariesSortedAndNumbered)
{
    const std::string path = WriteFile("a.xml", R"(<?xml version="1.0"?>
<Abbreviations>
  <Transports><Mode abbr="T">Truck</Mode><Mode abbr="B">Barge</Mode><Mode abbr="">Rail</Mode><Mode abbr="P"/></Transports>
  <transports><Mode abbr="X">Ship</Mode></transports>
  <Other><Mode abbr="Y">Pipe</Mode></Other>
  <Plants><!-- a comment --><Plant abbr="N">North <b>Site</b></Plant></Plants>
  <Periods/>
  <UnKnowns><Name abbr="ZZ1">Mystery stream</Name></UnKnowns>
</Abbreviations>)");
    CExtendedTagProcessor p;
    CString why;
    ASSERT_TRUE(LoadTagAbbreviations(path.c_str(), p, &why)) << why.GetString();
    ASSERT_EQ(2, p.Modes.GetSize());
    EXPECT_EQ(CString("Barge"), p.Modes.GetAt(0).ExtendedTag);
    EXPECT_EQ(CString("Truck"), p.Modes.GetAt(1).ExtendedTag);
    ASSERT_EQ(2, p.Modes.GetShortCopySize());
    EXPECT_EQ(CString("B"), p.Modes.GetShortCopyAt(0).ShortTag);
    EXPECT_EQ(0, p.Modes.GetAt(0).DatabaseIndex);
    EXPECT_EQ(1, p.Modes.GetAt(1).DatabaseIndex);
    ASSERT_EQ(1, p.Plants.GetSize());
    EXPECT_EQ(CString("North Site"), p.Plants.GetAt(0).ExtendedTag);
    EXPECT_EQ(0, p.Periods.GetSize());
    ASSERT_EQ(1, p.ThreeCharTags.GetSize());
    EXPECT_EQ(CString("ZZ1"), p.ThreeCharTags.GetAt(0).ShortTag);

    // A second load appends the entries again.
    ASSERT_TRUE(LoadTagAbbreviations(path.c_str(), p));
    EXPECT_EQ(4, p.Modes.GetSize());
}

TEST(TagAbbreviations, BadFilesAddNothing)
{
    CExtendedTagProcessor p;
    CString why;
    // Missing or not XML: read as holding nothing, the reason given.
    EXPECT_TRUE(LoadTagAbbreviations("/nonexistent/abbr.xml", p, &why));
    EXPECT_GE(why.Find("abbr.xml"), 0);
    EXPECT_TRUE(LoadTagAbbreviations(WriteFile("b.xml", "<Abbreviations><Plants>").c_str(), p));
    // An entry without abbr: FALSE, named, and the file's good entries are not added either.
    const std::string bad = WriteFile("c.xml", "<A><Markets><M abbr=\"E\">East</M></Markets>"
                                               "<Plants><P abbr=\"N\">North</P><P>South</P></Plants></A>");
    why.Empty();
    EXPECT_FALSE(LoadTagAbbreviations(bad.c_str(), p, &why));
    EXPECT_GE(why.Find("Plants"), 0) << why.GetString();
    EXPECT_GE(why.Find("entry 2"), 0) << why.GetString();
    EXPECT_EQ(0, p.Markets.GetSize());
    EXPECT_EQ(0, p.Plants.GetSize());
}
