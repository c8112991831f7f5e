// The name rules: matrix names to extended tags, table entries to short
// names, the found-flag decoders and the simulation exchange converters.
#include "solvers/tags/ExtendedTagProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A processor with a few names of each kind.
class ExtendedTagNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first element spells out std::pair so that the type of the list can be deduced; the
        // bare braces after it are converted to that type.
        for (auto [name, code] : {std::pair{"CRUDE OIL 1", "ABC"},
                                  {"CrudeOne", "CR1"},
                                  {"GASOLINE", "GAS"},
                                  {"DEF LONG", "DEF"},
                                  {"GHI LONG", "GHI"},
                                  {"NAPHTHA", "NAP"}})
            p.ThreeCharTags.Insert(name, code);
        // The codes above are given by hand, so the counter is set apart from them: 1000 is 1 *
        // 676 + 12 * 26 + 12, the code BMM. Names met for the first time in a test get codes from
        // there on, clear of the six inserted ones.
        p.ThreeCharTagCreationIndex = 1000;
        p.Submodels.Insert("CRUDE UNIT", "CDU");
        // Plants and periods share the codes "1" and "2" on purpose: the model type alone decides
        // which dictionary a trailing digit is read from.
        p.Plants.Insert("Refinery1", "1");
        p.Plants.Insert("Refinery2", "2");
        p.Markets.Insert("North", "A");
        p.Modes.Insert("Truck", "M");
        p.Periods.Insert("JAN", "1");
        p.Periods.Insert("FEB", "2");
        p.Periods.Insert("MAR", "3");
        p.TwoCharOthers.Insert("OCTANE", "OC");
        // Must follow the inserts: the expansions that use the sorted copy would miss whatever was
        // added after it.
        p.SortDictionaries();
    }
    // GoogleTest builds a new fixture for each test, so codes made in one test cannot change the
    // counts or codes seen in another.
    CExtendedTagProcessor p;
};

struct NameCase
{
    // Tells how the end of a name is read: with 1 the last character is a period, with 2 a plant,
    // with 3 a period followed by a plant. With 0 there is neither.
    int modelType;
    const char* name;
    const char* expected;
};
} // namespace

TEST_F(ExtendedTagNames, ColumnAndRowNamesExpandToExtendedTags)
{
    // SELABCA32 under type 3 shows the cutting: plant 2 and period 3 come off the end, then SEL,
    // material ABC and market A remain. Case counts too: uCAP is one prefix, but UCAP is read as U
    // and CAP. A part without a dictionary entry is left as its code, as LAB and C are.
    const NameCase columns[] = {
        {0, "PURCABC", "PURC:CRUDE OIL 1"},
        {1, "PURCABC1", "PURC:CRUDE OIL 1:JAN"},
        {0, "PURCABC1", "PURC:CRUDE OIL 1"},
        {2, "SELLABC", "SEL:LAB:C"}, // a global model reads SEL + material + market
        {0, "SELLABC", "SELL:CRUDE OIL 1"},
        {3, "SELABCA32", "SEL:CRUDE OIL 1:North:MAR:Refinery2"},
        {0, "QABCDEFGHI", "Q:CRUDE OIL 1:DEF LONG:GHI LONG"},
        {1, "Q123ABCDEFG2", "Q:123:ABCDEFG:FEB"},
        {2, "TABC12M", "T:CRUDE OIL 1:Refinery1:Refinery2:Truck"},
        {0, "TABC12M", "TABC12M"},
        {0, "uCAPABC", "uCAP:CRUDE OIL 1"},
        {0, "uXYZABC", "u:XYZ:CRUDE OIL 1"},
        {0, "UCAPABC", "U:CAP:CRUDE OIL 1"},
        {0, "SCDUGAS", "S:CRUDE UNIT:GASOLINE"},
        {2, "ASUPABC2", "ASUP:CRUDE OIL 1:Refinery2"},
        {0, "XPSPAN", "XPSPAN"},
        {0, "BABCDEFGHIJ", "BABCDEFGHIJ"}, // longer than its rule allows
        {0, "", ""},
    };
    for (const NameCase& c : columns)
        EXPECT_EQ(p.ExpandColumnTag(c.modelType, c.name, FALSE, TRUE), c.expected) << c.name;

    // A single character is taken as the suffix, even next to another digit: ABUYCR12 is material
    // CR1 with plant 2, and OBJFN123 is OBJFN12 with period 3, while OBJFN12 itself stays whole.
    // ESEL takes a period under type 1 and a market under type 2.
    const NameCase rows[] = {
        {0, "VBALXYZ", "VBAL:XYZ"},
        {2, "ABUYCR12", "ABUY:CrudeOne:Refinery2"},
        {0, "MINOBJ", "MINOBJ"},
        {1, "OBJFN12", "OBJFN12"},
        {1, "OBJFN123", "OBJFN12:MAR"},
        {1, "ESELABC2", "ESEL:CRUDE OIL 1:FEB"},
        {2, "ESELABCA", "ESEL:CRUDE OIL 1:North"},
        {0, "EABCGAS", "E:CRUDE OIL 1:GASOLINE"},
        {1, "eABCGAS3", "e:CRUDE OIL 1:GASOLINE:MAR"},
        {0, "PABCQOC", "P:CRUDE OIL 1:QOC"},
        {2, "EPURCABC", "EPURC:CRUDE OIL 1"},
        {0, "RABCGASDEF", "R:CRUDE OIL 1:GASOLINE:DEF LONG"},
    };
    for (const NameCase& c : rows)
        EXPECT_EQ(p.ExpandRowTag(c.modelType, c.name, TRUE), c.expected) << c.name;
}

// Every four-letter prefix that takes a material expands as one, and names
// that only come near one (a letter off, too short) keep their form.
TEST_F(ExtendedTagNames, MaterialPrefixesExpandEachAndNoOther)
{
    // ABC2 under type 1 is material ABC with period 2. Rows have their own list below, since the
    // two kinds of name do not share all prefixes; a prefix added to the rules for columns belongs
    // in this one.
    for (const char* prefix : {"ABUY", "ASEL", "BVBL", "BWBL", "CDEC", "CINC", "dCAP", "FBLN", "IDEF", "IEXC",
                               "IPRC", "ICST", "qVBL", "QVBL", "QWBL", "qWBL", "uCAP", "uLIM", "dLIM", "Etnv",
                               "Eflo", "Esta", "Epin", "Epou", "Esxp", "XVBL", "Edoi", "Edui"})
        EXPECT_EQ(p.ExpandColumnTag(1, CString(prefix) + "ABC2", FALSE, TRUE), CString(prefix) + ":CRUDE OIL 1:FEB")
            << prefix;
    for (const char* prefix : {"ABUY", "ASEL", "BCAP", "CCAP", "DBAL", "ECAP", "EVBL", "EWBL", "Eflo", "Eone",
                               "EOPN", "Eout", "Etnv", "Gemp", "Lhld", "Lemx", "NINV", "RBAL", "RVBL", "RWBL",
                               "UBAL", "VBAL", "WBAL", "ZLIM", "XINV", "eVBL", "eWBL", "EINV"})
        EXPECT_EQ(p.ExpandRowTag(1, CString(prefix) + "ABC2", TRUE), CString(prefix) + ":CRUDE OIL 1:FEB") << prefix;
    // These run through both rules, as a prefix test that ignores case or compares too few letters
    // could let a name through in just one of them.
    for (const char* name : {"ABUZABC", "ABUXABC", "AASEABC", "ABU", "Aflo", "abuyABC"})
    {
        EXPECT_EQ(p.ExpandColumnTag(0, name, FALSE, TRUE), name);
        EXPECT_EQ(p.ExpandRowTag(0, name, TRUE), name);
    }
}

TEST_F(ExtendedTagNames, RawModeAndSplitters)
{
    // FALSE as the last argument cuts the name but keeps the codes, so ABC stays although the
    // dictionary knows it. TRUE as the third cuts the three characters after S into two and one:
    // CDU gives CD and U.
    EXPECT_EQ(p.ExpandColumnTag(0, "SELLABC", FALSE, FALSE), "SELL:ABC");
    EXPECT_EQ(p.ExpandColumnTag(0, "SCDUGAS", TRUE, FALSE), "S:CD:U:GAS");
    CString stem, period, plant;
    // The parts that the model type does not have are set to empty strings, as the plant is here
    // under type 1.
    p.SplitRowName(1, "VBALABC2", stem, period, plant);
    EXPECT_EQ(stem, "VBALABC");
    EXPECT_EQ(period, "2");
    EXPECT_EQ(plant, "");
    // Type 3 takes two characters off the end, the period before the plant: "12" is period 1 and
    // plant 2.
    p.SplitColumnTag(3, "PURCABC12", stem, period, plant);
    EXPECT_EQ(stem, "PURCABC");
    EXPECT_EQ(period, "1");
    EXPECT_EQ(plant, "2");
    // A ":" inside the name survives the split.
    p.SplitColumnTag(0, "PURCA:C", stem, period, plant);
    EXPECT_EQ(stem, "PURCA:C");
}

TEST_F(ExtendedTagNames, TableEntriesShortenToEngineNames)
{
    struct Case
    {
        bool row;
        const char* table;
        const char* entry;
        int modelType;
        BOOL submodel;
        BOOL prefixDispatch;
        const char* expected;
    };
    // The table picks the rule, so the same text can shorten in one place and not in another:
    // VBAL:NAPHTHA is left alone as a column header of ROWS, but as a row name there it loses its
    // colons. In ASSAYLIB the colon is taken out before the look-up, so NAP:HTHA is found as
    // NAPHTHA. Suffixes keep the order of the entry: Refinery2 and then JAN end in "21".
    const Case cases[] = {
        // Column headers.
        {false, "CAPS", "TEXT", 0, FALSE, FALSE, "TEXT"},
        {false, "BUY", "ROWNAMES", 0, FALSE, FALSE, "ROWNAMES"},
        {false, "CAPS", "MAX:JAN", 1, FALSE, FALSE, "MAX1"},
        {false, "CAPS", "MAX", 1, FALSE, FALSE, "MAX"},
        {false, "CAPS", "MAX:NOSUCHPERIOD", 1, FALSE, FALSE, "MAXNOSUCHPERIOD"},
        {false, "BUY", "COST:JAN", 1, FALSE, FALSE, "COST1"},
        {false, "BUY", "COST:NAPHTHA", 1, FALSE, FALSE, "COSTNAP"},
        {false, "BLNCAP", "MAX", 0, FALSE, FALSE, "MAX"},
        {false, "BLNCAP", "NAPHTHA", 0, FALSE, FALSE, "NAP"},
        {false, "BLNCAP", "NAPHTHA:JAN", 1, FALSE, FALSE, "NAPHTHA1"},
        {false, "SCDU", "NAPHTHA", 0, TRUE, FALSE, "NAP"},
        {false, "ASSAYDATA", "NAPHTHA", 0, FALSE, FALSE, "NAP"},
        {false, "ASSAYLIB", "NAP:HTHA", 0, FALSE, FALSE, "NAP"},
        {false, "CRDCUTS", "X:NAP:HTHA", 0, FALSE, FALSE, "TYPENAP"},
        {false, "ROWS", "VBAL:NAPHTHA", 1, FALSE, FALSE, "VBAL:NAPHTHA"},
        {false, "ROWS", "PURC:NAPHTHA:JAN", 1, FALSE, FALSE, "PURCNAP1"},
        {false, "ROWS", "SEL:NAPHTHA:North:Refinery2", 2, FALSE, FALSE, "SELNAPA2"},
        {false, "ROWS", "S:CRUDE UNIT:GASOLINE", 0, FALSE, FALSE, "SCDUGAS"},
        {false, "PSPAN", "FEB", 1, FALSE, FALSE, "2"},
        // Row names.
        {true, "SUBMODS", "CRUDE UNIT", 0, FALSE, FALSE, "SCDU"},
        {true, "DORF", "RESET", 0, FALSE, FALSE, "RESET"},
        {true, "DORF", "OPTIONS", 0, FALSE, FALSE, "OPTIONS"},
        {true, "DORF", "NAPHTHA", 0, FALSE, FALSE, "NAP"},
        {true, "ROWS", "VBAL:NAPHTHA:JAN", 1, FALSE, FALSE, "VBALNAP1"},
        {true, "ROWS", "UBAL:NAPHTHA:JAN", 1, FALSE, FALSE, "UBALNAP1"},
        {true, "ROWS", "EPURC:NAPHTHA:JAN", 1, FALSE, FALSE, "EPURCNAP1"},
        {true, "ROWS", "E:SGP:NAPHTHA", 0, FALSE, FALSE, "ESGPNAP"},
        {true, "ROWS", "MINOBJ:MORE", 0, FALSE, FALSE, "MINOBJ"},
        {true, "ROWS", "NOSUCH:NAPHTHA", 0, FALSE, FALSE, "NOSUCH:NAPHTHA"},
        {true, "ADDITIVE", "VCONVERT", 0, FALSE, FALSE, "VCONVERT"},
        {true, "PROPRNG", "DEFAULT", 0, FALSE, FALSE, "DEFAULT"},
        {true, "ANYTABLE", "CCAP:NAPHTHA:X", 0, FALSE, TRUE, "CCAPNAPX"},
        {true, "ANYTABLE", "P:NAPHTHA:QOCTANE:9", 0, FALSE, TRUE, "PNAPQOC9"},
        {true, "SCDU", "E:SGP:NAPHTHA", 0, TRUE, FALSE, "ESGPNAP"},
        {true, "TRANSFER", "NAPHTHA:Refinery1:Refinery2:Truck", 2, FALSE, FALSE, "NAP12M"},
        {true, "DEMAND", "NAPHTHA:North", 2, FALSE, FALSE, "NAPA"},
        {true, "BLNSPEC", "N:GASOLINE:Refinery2:JAN", 3, FALSE, FALSE, "NGAS21"},
        {true, "BLNSPEC", "XVOC:FEB", 1, FALSE, FALSE, "XVOC2"},
        {true, "BOUNDS", "PURC:NAPHTHA:JAN", 1, FALSE, FALSE, "PURCNAP1"},
    };
    for (const Case& c : cases)
    {
        // The prefix flag reaches the row rule alone; in a column case its value has no effect.
        const CString got =
            c.row ? p.ShortenTableRowName(c.entry, c.table, c.submodel, c.modelType, FALSE, c.prefixDispatch)
                  : p.ShortenTableColumnName(c.entry, c.table, c.submodel, c.modelType, FALSE);
        EXPECT_EQ(got, c.expected) << c.table << " " << c.entry;
    }
    // A new name gets a code once; the same entry read again adds nothing.
    const int before = p.ThreeCharTags.GetSize();
    // Without its colon the entry is CRUDEUNIT, which is not the known submodel CRUDE UNIT, so a
    // new code is made. Asking GetStreamAlias for that name must return the same code; a second
    // one would make the count below too high.
    const CString first = p.ShortenTableRowName("CRUDE:UNIT", "SUBMODS", FALSE, 0, FALSE, FALSE);
    EXPECT_EQ(first, "S" + p.GetStreamAlias("CRUDEUNIT", FALSE));
    EXPECT_EQ(p.ShortenTableRowName("CRUDE:UNIT", "SUBMODS", FALSE, 0, FALSE, FALSE), first);
    EXPECT_EQ(p.ThreeCharTags.GetSize(), before + 1);
    // An empty field makes no code.
    EXPECT_EQ(p.ShortenTableRowName("NAPHTHA:", "BUY", FALSE, 1, FALSE, FALSE), "NAP");
    EXPECT_EQ(p.ThreeCharTags.GetSize(), before + 1);

    CString f[6];
    // Six fields are filled and a seventh is dropped, so "g" is lost here. The result tells
    // whether there was a colon at all; without one the whole text goes to the first field.
    EXPECT_TRUE(SplitColonFields("a:b:c:d:e:f:g", f[0], f[1], f[2], f[3], f[4], f[5]));
    EXPECT_EQ(f[5], "f");
    EXPECT_FALSE(SplitColonFields("abc", f[0], f[1], f[2], f[3], f[4], f[5]));
    EXPECT_EQ(f[0], "abc");
}

TEST_F(ExtendedTagNames, DecodersReportWhetherTheyFoundTheName)
{
    struct Case
    {
        bool row;
        int modelType;
        const char* name;
        const char* expected;
        BOOL found;
    };
    // Stricter than the expansions above: VBALXYZ expands to VBAL:XYZ there, but here the unknown
    // material gives back the whole name and FALSE. An unknown property code is different:
    // PABCQXX9 still comes out split, with the flag FALSE. So a colon in the result is no proof
    // that the name was found. Rows and columns differ as well, as ASUPABC2 shows.
    const Case cases[] = {
        {false, 0, "VBL", "VBL", TRUE},
        {false, 0, "PURCABC", "PURC:CRUDE OIL 1", TRUE},
        {false, 1, "PURCABC1", "PURC:CRUDE OIL 1:JAN", TRUE},
        {false, 2, "PURCABC2", "PURC:CRUDE OIL 1:Refinery2", TRUE},
        {false, 2, "ASUPABC2", "ASUPABC2", FALSE},
        {false, 2, "SELCR1A2", "SEL:CrudeOne:North:Refinery2", TRUE},
        {false, 2, "XPSPAN2", "XPSPAN:Refinery2", TRUE},
        {false, 0, "XPENALTY", "XPENALTY", FALSE},
        {false, 0, "PURCXYZ", "PURCXYZ", FALSE},
        {false, 0, "Epencol", "Epencol", TRUE},
        {true, 2, "ASUPABC2", "ASUP:CRUDE OIL 1:Refinery2", TRUE},
        {true, 2, "ABUYCR12", "ABUY:CrudeOne:Refinery2", TRUE},
        {true, 0, "ESGPABC", "E:SGP:CRUDE OIL 1", TRUE},
        {true, 0, "PABCQOC9", "P:CRUDE OIL 1:QOCTANE9", TRUE},
        {true, 0, "PABCQXX9", "P:CRUDE OIL 1:QXX9", FALSE},
        {true, 1, "Epenrow1", "Epenrow:JAN", TRUE},
        {true, 3, "VBALABC.2", "VBAL:CRUDE OIL 1:.:Refinery2", TRUE},
        {true, 0, "OBJFN", "OBJFN", FALSE},
        {true, 0, "VBALXYZ", "VBALXYZ", FALSE},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, because a look-up may leave the flag as it was; a TRUE left over
        // from the case before would hide a miss.
        BOOL found = FALSE;
        const CString got =
            c.row ? p.DecodeRowName(c.name, c.modelType, found) : p.DecodeColumnName(c.name, c.modelType, found);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(ExtendedTagNames, TableColumnsAndEntriesExpandWithFoundFlags)
{
    struct Case
    {
        bool entry;
        const char* table;
        const char* name;
        int modelType;
        const char* expected;
        BOOL found;
    };
    // CRDCUTS sets the last character apart after the look-up, so CRUDE OIL 1 becomes CRUDE OIL
    // :1, and it does so for the unknown XYZ too. In TRANSFER a dot stands for itself in each
    // place and counts as found: three for the material, then one each for the two plants and the
    // mode. NGAS9 keeps its 9, as no plant has that code, and reports FALSE. ABC23 is one
    // character too long for PGUESS and stays whole.
    const Case cases[] = {
        {false, "CAPS", "MAX3", 1, "MAX:MAR", TRUE},
        {false, "CAPS", "MAX", 1, "MAX", TRUE},
        {false, "ROWS", "MAX3", 1, "MAX3", FALSE},
        {false, "CRDCUTS", "ABC", 0, "CRUDE OIL :1", TRUE},
        {false, "CRDCUTS", "XYZ", 0, "XY:Z", FALSE},
        {false, "SCDU", "GASX", 0, "GASX", FALSE},
        {false, "ROWS", "PURCABC", 0, "PURC:CRUDE OIL 1", TRUE},
        {true, "ANYTABLE", "VCONVERT", 0, "VCONVERT", TRUE},
        {true, "TRANSFER", "......", 2, "...:.:.:.", TRUE},
        {true, "TRANSFER", "ABC12M", 2, "CRUDE OIL 1:Refinery1:Refinery2:Truck", TRUE},
        {true, "DEMAND", "ABCA", 2, "CRUDE OIL 1:North", TRUE},
        {true, "SCDU", "VBALABC", 0, "VBAL:CRUDE OIL 1", TRUE},
        {true, "PGUESS", "ABC2", 1, "CRUDE OIL 1:FEB", TRUE},
        {true, "PGUESS", "ABC23", 1, "ABC23", FALSE},
        {true, "BLNSPEC", "NGAS", 0, "N:GASOLINE", TRUE},
        {true, "BLNSPEC", "NGAS2", 2, "N:GASOLINE:Refinery2", TRUE},
        {true, "BLNSPEC", "NGAS9", 2, "N:GASOLINE:9", FALSE},
        {true, "BLNSPEC", "XVOC", 0, "XVOC", TRUE},
        {true, "ASSAYX", "PABCQOC9", 0, "P:CRUDE OIL 1:QOCTANE:9", TRUE},
    };
    for (const Case& c : cases)
    {
        BOOL found = FALSE;
        const CString got = c.entry ? p.ExpandSubmodelTableEntry(c.name, c.table, c.modelType, found)
                                    : p.ExpandColumnKeyword(c.name, c.table, c.modelType, found);
        EXPECT_EQ(got, c.expected) << c.table << " " << c.name;
        EXPECT_EQ(found, c.found) << c.table << " " << c.name;
    }
}

TEST_F(ExtendedTagNames, SimulationTagsShortenThroughTheTableRules)
{
    // A leading ACT or PI is set aside and put back with its colon, and the rest is shortened by
    // the table rules: PURC:NAPHTHA gives PURCNAP. What follows USER is left as written.
    const std::pair<const char*, const char*> inputs[] = {
        {"CASE", "CASE"},
        {"ntol", "ntol"},
        {"ACT:PURC:NAPHTHA", "ACT:PURCNAP"},
        {"PI:VBAL:NAPHTHA", "PI:VBALNAP"},
        {"USER:ANYTHING", "USER:ANYTHING"},
        {"VBAL:NAPHTHA", "VBAL:NAPHTHA"},
        {"R:GASOLINE:NAPHTHA", "RGASNAP"},
    };
    for (const auto& [tag, expected] : inputs)
        EXPECT_EQ(p.ExpandSimInputTag(tag, 0, FALSE, FALSE), expected) << tag;
    EXPECT_EQ(p.ExpandSimCodeTag("CODE", 0, FALSE, FALSE), "CODE");
    EXPECT_EQ(p.ExpandSimCodeTag("PURC:NAPHTHA", 0, FALSE, FALSE), "PURCNAP");
    EXPECT_EQ(p.ExpandSimOutputTag("LOBND:VBAL:NAPHTHA", 0, FALSE, FALSE), "LOBND:VBALNAP");
    EXPECT_EQ(p.ExpandSimOutputTag("MESSAGE", 0, FALSE, FALSE), "MESSAGE");
    // The same tag passes through the input converter unchanged, so the two directions must not be
    // swapped.
    EXPECT_EQ(p.ExpandSimOutputTag("VBAL:NAPHTHA", 0, FALSE, FALSE), "VBALNAP");
}
