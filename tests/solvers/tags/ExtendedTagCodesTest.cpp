// Code making, dictionary filling, look-ups and the limits of the code spaces.
#include "solvers/tags/ExtendedTagProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
void SetNames(CStringArray& a, std::initializer_list<const char*> names)
{
    a.RemoveAll();
    for (const char* n : names)
        a.Add(n);
}

// The message of the exhaustion thrown by `f`, or "" when nothing is thrown.
template <typename F>
std::string ExhaustionMessage(F f)
{
    try
    {
        f();
    }
    catch (const CTagCodeSpaceExhausted& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST(ExtendedTagCodes, StreamAndSubmodelCodes)
{
    CExtendedTagProcessor p;
    EXPECT_EQ(p.GetStreamAlias("CRUDE OIL 1", FALSE), "AAA");
    EXPECT_EQ(p.GetStreamAlias("CRUDE OIL 2", FALSE), "AAB");
    EXPECT_EQ(p.GetStreamAlias("CRUDE OIL 1", FALSE), "AAA");
    EXPECT_EQ(p.ThreeCharTags.GetSize(), 2);

    // Reserved names pass unchanged and add nothing, whatever the flag.
    EXPECT_EQ(p.GetStreamAlias("VBL", FALSE), "VBL");
    EXPECT_EQ(p.GetStreamAlias("VBL", TRUE), "VBL");
    EXPECT_EQ(p.ThreeCharTags.GetSize(), 2);

    // A kept short name is its own code and the counter still moves on.
    EXPECT_EQ(p.GetStreamAlias("NAP", TRUE), "NAP");
    EXPECT_EQ(p.ThreeCharTagCreationIndex, 3);
    EXPECT_EQ(p.GetStreamAlias("NAPHTHA", FALSE), "AAD");
    // A kept name whose code is already given gets a generated one.
    EXPECT_EQ(p.GetStreamAlias("AAA", TRUE), "AAE");
    // An empty field gets no code.
    EXPECT_EQ(p.GetStreamAlias("", FALSE), "");
    EXPECT_EQ(p.ThreeCharTags.GetSize(), 5);

    EXPECT_EQ(p.GetShortSalesName("CRUDE UNIT", FALSE), "SSAA");
    EXPECT_EQ(p.ExpandSubmodelName("SSAA"), "CRUDE UNIT");
    EXPECT_EQ(p.ExpandSubmodelName("SELL"), "SELL");
    EXPECT_EQ(p.ExpandSubmodelName("SXYZ"), "XYZ");
    EXPECT_EQ(p.FindShortSubmodelName("CRUDE UNIT"), "SSAA");
    EXPECT_EQ(p.FindShortSubmodelName("UNKNOWN"), "UNKNOWN");

    // Generated codes pass over reserved names: the counter at ATM (reserved)
    // gives the next free code ATN.
    CExtendedTagProcessor q;
    q.ThreeCharTagCreationIndex = 12 + 676 * 0 + 26 * 19; // "ATM"
    EXPECT_EQ(q.GetStreamAlias("X", FALSE), "ATN");
}

TEST(ExtendedTagCodes, OneCharacterCodes)
{
    CExtendedTagProcessor p;
    std::string codes;
    for (int i = 0; i < 31; ++i)
        codes += p.GetPlantTag("PLANT" + CString(std::to_string(i)), FALSE).str();
    EXPECT_EQ(codes, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^`");
    EXPECT_EQ(p.GetPlantTag(".", FALSE), ".");
    EXPECT_EQ(p.LookupAlias("."), ".");
    EXPECT_EQ(p.LookupAlias("PLANT0"), "A");
    EXPECT_EQ(p.LookupAlias("NO PLANT"), "");

    // A kept one-character name takes itself; a generated code passes over it.
    CExtendedTagProcessor m;
    EXPECT_EQ(m.GetMarketTag("B", TRUE), "B");
    EXPECT_EQ(m.GetMarketTag("NORTH", FALSE), "C");
    EXPECT_EQ(m.GetMarketTag("A", TRUE), "A");
    EXPECT_EQ(m.GetModeTag("TRUCK", FALSE), "A");
    EXPECT_EQ(m.GetNonPeriodTag("WINTER", FALSE), "a");
    EXPECT_EQ(m.GetNonPeriodTag("x", TRUE), "x");
    EXPECT_EQ(m.NonPeriodTagCreationIndex, 1);

    EXPECT_EQ(m.GetTwoCharOtherTag("RON", TRUE), "RO");
    EXPECT_EQ(m.GetTwoCharOtherTag("OCTANE", FALSE), "AB");
    EXPECT_EQ(m.GetTwoCharOtherTag("ROX", TRUE), "AC"); // RO is taken

    EXPECT_EQ(m.MakeCrudeUnitTag("NAPHTHA", '1', FALSE), "CA1");
    EXPECT_EQ(m.TwoCharCrudeUnits.GetAt(0).ShortTag, "CA");
    EXPECT_EQ(m.MakeCrudeUnitTag("NAPHTHA", '2', FALSE), "CA2");
    EXPECT_TRUE(m.IsCutName("NAPHTHA"));
}

TEST(ExtendedTagCodes, PeriodAliasesAndLookups)
{
    CExtendedTagProcessor p;
    CStringArray periods;
    SetNames(periods, {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"});
    p.AddPeriodAliases(periods, FALSE);
    std::string codes;
    for (const char* n : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
        codes += p.LookupAliasOrSelf(n).str();
    EXPECT_EQ(codes, "1234567890AB");
    EXPECT_EQ(p.LookupAliasOrSelf("NOSUCH"), "NOSUCH");
    EXPECT_TRUE(p.IsPeriodName("."));
    EXPECT_TRUE(p.IsPeriodName("MAR"));
    EXPECT_FALSE(p.IsPeriodName("NAPHTHA"));

    // Found-flag look-ups work before sorting; Lookup ones only after it.
    BOOL found = FALSE;
    EXPECT_EQ(p.FindPeriodAlias("3", found), "MAR");
    EXPECT_TRUE(found);
    EXPECT_EQ(p.LookupPeriodTag("3"), "3");
    p.SortDictionaries();
    EXPECT_EQ(p.LookupPeriodTag("3"), "MAR");
    // Numbered in short-tag order: "0" (OCT) comes first.
    EXPECT_EQ(p.Periods.FindExtended("MAR")->DatabaseIndex, 3);

    // A reserved name is found as itself with an empty dictionary.
    CExtendedTagProcessor q;
    EXPECT_EQ(q.FindStreamAlias("VBL", found = FALSE), "VBL");
    EXPECT_TRUE(found);
    // An empty code leaves the flag as it was, except for the two-letter codes.
    found = TRUE;
    q.FindPlantAlias("", found);
    EXPECT_TRUE(found);
    q.FindTwoCharOtherAlias("", found);
    EXPECT_FALSE(found);
    // An entry inserted after sorting is not in the copy until the next sort.
    q.ThreeCharTags.Insert("LATE", "LAT");
    EXPECT_EQ(q.LookupSortedAlias("LAT"), "LAT");
    q.SortDictionaries();
    EXPECT_EQ(q.LookupSortedAlias("LAT"), "LATE");
}

TEST(ExtendedTagCodes, CrudeCutUnitAndCrudeAliases)
{
    CExtendedTagProcessor p;
    p.GenerateAliases({{"ABC", 1, {1, 2}}}, "", FALSE);
    const std::pair<const char*, const char*> expected[] = {
        {"ABC", "AAC"}, {"AB2", "AA2"}, {"AB+", "AA+"}, {"AB-", "AA-"},
        {"AB>", "AA>"}, {"AB<", "AA<"}, {"A!C", "A!1"}, {"A!2", "A!2"},
    };
    for (const auto& [name, code] : expected)
    {
        const CTagAlias* entry = p.ThreeCharTags.FindExtended(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->ShortTag, code) << name;
    }
    // A cut met twice gets a second code.
    p.MakeCrudeCutTag("ABC", FALSE);
    EXPECT_EQ(p.TwoCharCrdCuts.GetSize(), 2);

    CStringArray names;
    SetNames(names, {"ROWNAMES", "TEXT", "TYPE1", "CDU:1", "VDU:2", "BAD:"});
    p.AddPrefixedCodeAliases(names, FALSE);
    EXPECT_EQ(p.GetStreamAlias("AT1", FALSE), "AT1");
    EXPECT_EQ(p.GetStreamAlias("CDU1", FALSE), "CA1");
    EXPECT_EQ(p.GetStreamAlias("VDU2", FALSE), "CB2");

    SetNames(names, {"ARABIAN LIGHT", "BRENT", "ARABIAN LIGHT", "KUW"});
    p.AddThreeLetterNames(names, TRUE);
    EXPECT_EQ(p.GetStreamAlias("ARABIAN LIGHT", FALSE), "DAZ");
    EXPECT_EQ(p.GetStreamAlias("BRENT", FALSE), "DBZ");
    EXPECT_EQ(p.GetStreamAlias("KUW", FALSE), "KUW");

    p.AddVpoolName("POOL1");
    p.AddVpoolName("POOL1");
    p.AddVpoolName("B:POOL1");
    p.AddVpoolName("SELL");
    EXPECT_EQ(p.VpoolTags.GetCount(), 1);
    p.AddVpoolTagAliases(FALSE);
    const CString pool = p.GetStreamAlias("POOL1", FALSE);
    CString lower(pool);
    lower.MakeLower();
    EXPECT_EQ(p.GetStreamAlias("LC_POOL1", FALSE), lower);
}

TEST(ExtendedTagCodes, ExhaustedCodeSpacesStopNamingTheName)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
        const char* name;
    };
    const Case cases[] = {
        {"three-letter codes",
         []
         {
             CExtendedTagProcessor p;
             p.ThreeCharTagCreationIndex = 17575; // ZZZ is reserved
             p.GetStreamAlias("LAST STREAM", FALSE);
         },
         "LAST STREAM"},
        {"submodel codes",
         []
         {
             CExtendedTagProcessor p;
             p.SubmodelTagCreationIndex = 17576;
             p.GetShortSalesName("LAST UNIT", FALSE);
         },
         "LAST UNIT"},
        {"two-letter codes",
         []
         {
             CExtendedTagProcessor p;
             p.TwoCharOtherTagCreationIndex = 675;
             p.GetTwoCharOtherTag("Q1", FALSE);
             p.GetTwoCharOtherTag("Q2", FALSE);
         },
         "Q2"},
        {"crude codes",
         []
         {
             CExtendedTagProcessor p;
             CStringArray names;
             for (int i = 0; i < 598; ++i)
                 names.Add("CRUDE" + CString(std::to_string(i)));
             p.AddThreeLetterNames(names, FALSE); // ZZZ is reserved: 597 codes
         },
         "CRUDE597"},
        {"pool numbers",
         []
         {
             CExtendedTagProcessor p;
             p.GenerateAliases({{"CUTX", -1, {37}}}, "", FALSE);
         },
         "CUTX"},
        {"cut types",
         []
         {
             CExtendedTagProcessor p;
             p.GenerateAliases({{"CUTY", 17, {1}}}, "", FALSE);
         },
         "CUTY"},
        {"plant codes",
         []
         {
             CExtendedTagProcessor p;
             for (int i = 0; i < 62; ++i) // 'A' to '~' without '_': 61 codes
                 p.GetPlantTag("P" + CString(std::to_string(i)), FALSE);
         },
         "P61"},
        {"period codes",
         []
         {
             CExtendedTagProcessor p;
             CStringArray names;
             for (int i = 0; i < 73; ++i)
                 names.Add("M" + CString(std::to_string(i)));
             p.AddPeriodAliases(names, FALSE);
         },
         "M72"},
    };
    for (const Case& c : cases)
    {
        const std::string message = ExhaustionMessage(c.run);
        EXPECT_NE(message.find(std::string("\"") + c.name + "\""), std::string::npos) << c.what << ": " << message;
    }
    // The last free codes are still given.
    CExtendedTagProcessor p;
    for (int i = 0; i < 61; ++i)
        p.GetPlantTag("P" + CString(std::to_string(i)), FALSE);
    EXPECT_EQ(p.GetPlantTag("P60", FALSE), "~");
}
