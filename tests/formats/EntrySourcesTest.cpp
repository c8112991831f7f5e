/*
 * Checks that a reason about an entry out of scale gains the input cells the entry came from. Each
 * EntrySource ties a matrix entry, given by kind, row, column and value, to a text about its
 * cells. The first test hands such a list straight to NameEntrySources. The second sends a list
 * through WriteEntrySources and ReadEntrySources, then lets NameEntrySourcesOfFile load it by
 * path. Where no entry matches, or the file is damaged or absent, the reason comes back unchanged.
 */
#include "formats/EntrySources.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// A solver's reason names an entry out of scale in one of four forms; each
// gets the cells of the entry it names, and no other entry's: a bound's
// value tells the lower from the upper, a coefficient needs its row and its
// column, and a mention the reason goes on after takes no second comma.
TEST(EntrySources, AReasonNamesTheCellsOfTheEntriesItMentions)
{
    // The kinds are A for a coefficient, L and U for a column's lower and upper bound, and R for a
    // row's limit. The value is the one in the matrix and may differ from the input quoted in the
    // cells, as 1e29 does from -1e+30.
    const std::vector<formats::EntrySource> sources = {
        {'A', "NRONPGS", "BNC4PGS", 1e29, "-1e+30 (table PBONUS, row NC4PGS, column RON)"},
        {'A', "OBJFN", "PURCCRD", -1e25, "1e+25 (table BUY, row CRD, column COST)"},
        {'L', "", "SELLGSL", 2e15, "2e+15 (table SELL, row GSL, column MIN)"},
        {'U', "", "SELLGSL", 5e17, "5e+17 (table SELL, row GSL, column MAX)"},
        {'R', "CCAPCDU", "", 3e16, "3e+16 (table CAPS, row CCDU, column MAX)"},
    };
    const struct
    {
        // Names must match whole: BNC4PGSX and CCAPCDUX, one letter longer than a listed name, get
        // nothing. A bound of 7e+15 on SELLGSL gets nothing either, being neither 2e15 nor 5e17.
        // The objective form gives no row and finds the OBJFN entry, even though the reason says
        // 1e+25 and the entry holds -1e25.
        const char* reason;
        // In the range from 1e-09 to 1e+29 only the second coefficient has a source, so the first
        // mention stays bare.
        const char* named;
    } cases[] = {
        {"the matrix coefficient 1e+29 (row NRONPGS, column BNC4PGS) is out of scale",
         "the matrix coefficient 1e+29 (row NRONPGS, column BNC4PGS), from the input -1e+30 (table PBONUS, row "
         "NC4PGS, column RON), is out of scale"},
        {"from 1e-09 (row R0, column C0) to 1e+29 (row NRONPGS, column BNC4PGS), more than 15 orders of magnitude",
         "from 1e-09 (row R0, column C0) to 1e+29 (row NRONPGS, column BNC4PGS), from the input -1e+30 (table "
         "PBONUS, row NC4PGS, column RON), more than 15 orders of magnitude"},
        {"the matrix coefficient 1e+29 (row NRONPGS, column BNC4PGSX) is out of scale",
         "the matrix coefficient 1e+29 (row NRONPGS, column BNC4PGSX) is out of scale"},
        {"the objective coefficient 1e+25 of column PURCCRD is out of scale",
         "the objective coefficient 1e+25 of column PURCCRD, from the input 1e+25 (table BUY, row CRD, column "
         "COST), is out of scale"},
        {"the matrix coefficient 1e+25 (row OBJFN, column PURCCRD) is out of scale",
         "the matrix coefficient 1e+25 (row OBJFN, column PURCCRD), from the input 1e+25 (table BUY, row CRD, column "
         "COST), is out of scale"},
        {"the bound 5e+17 of column SELLGSL is out of scale",
         "the bound 5e+17 of column SELLGSL, from the input 5e+17 (table SELL, row GSL, column MAX), is out of scale"},
        {"the bound 2e+15 of column SELLGSL is out of scale",
         "the bound 2e+15 of column SELLGSL, from the input 2e+15 (table SELL, row GSL, column MIN), is out of scale"},
        {"the bound 7e+15 of column SELLGSL is out of scale", "the bound 7e+15 of column SELLGSL is out of scale"},
        {"the limit 3e+16 of row CCAPCDU is out of scale",
         "the limit 3e+16 of row CCAPCDU, from the input 3e+16 (table CAPS, row CCDU, column MAX), is out of scale"},
        {"the limit 3e+16 of row CCAPCDUX is out of scale", "the limit 3e+16 of row CCAPCDUX is out of scale"},
        {"numerical difficulties", "numerical difficulties"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(formats::NameEntrySources(c.reason, sources), c.named);
    }
}

// The file the generation leaves: written and read back whole; a damaged
// line refuses the file, and a reason then stays as it is.
TEST(EntrySources, TheFileRoundTripsAndADamagedOneNamesNothing)
{
    testsupport::TempFolder folder("entry-sources");
    const CString path((folder.path() / "scalesrc.lim").string().c_str());
    // The first value has more digits than a reason prints, and the cells of the second hold
    // commas, blanks and two places joined by "or". Both must survive the file unchanged.
    const std::vector<formats::EntrySource> written = {
        {'A', "NRONPGS", "BNC4PGS", 1.00000002995e+29, "-1e+30 (table PBONUS, row NC4PGS, column RON)"},
        {'U', "", "SELLGSL", 5e17,
         "5e+17 (table SELL, row GSL, column MAX) or 5e+17 (table SELL, row GSX, column MAX)"},
    };
    CString error;
    ASSERT_TRUE(formats::WriteEntrySources(path, written, error)) << error.str();
    std::vector<formats::EntrySource> read;
    ASSERT_TRUE(formats::ReadEntrySources(path, read, error)) << error.str();
    // Stops the test on a different count, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t k = 0; k < read.size(); ++k)
    {
        EXPECT_EQ(read[k].kind, written[k].kind);
        EXPECT_EQ(read[k].row, written[k].row);
        EXPECT_EQ(read[k].column, written[k].column);
        // An exact comparison: the file has to keep enough digits to give back the same double.
        EXPECT_EQ(read[k].value, written[k].value);
        EXPECT_EQ(read[k].cells, written[k].cells);
    }
    const std::string reason = "the matrix coefficient 1e+29 (row NRONPGS, column BNC4PGS) is out of scale";
    // The entry read from the file holds 1.00000002995e+29 while the reason says 1e+29, and the
    // cells are still found.
    EXPECT_NE(formats::NameEntrySourcesOfFile(reason, path).find("table PBONUS"), std::string::npos);
    // A line is five fields parted by tabs: kind, row, column, value and cells. Here only the
    // value is wrong, "big" being no number.
    ASSERT_TRUE(formats::WriteWholeFile(path, "A\tNRONPGS\tBNC4PGS\tbig\tcells\n", error));
    EXPECT_FALSE(formats::ReadEntrySources(path, read, error));
    EXPECT_EQ(formats::NameEntrySourcesOfFile(reason, path), reason);
    // A file that does not exist is treated like the damaged one, so the caller needs no check of
    // its own before asking.
    EXPECT_EQ(formats::NameEntrySourcesOfFile(reason, CString((folder.path() / "none.lim").string().c_str())), reason);
}
