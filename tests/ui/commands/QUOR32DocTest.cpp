// The model document: its path, the case numbers of a case XML file and the
// entries of a model table for a case.
#include "ui/commands/QUOR32Doc.h"

#include "appcore/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/ModelFolderFiles.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(QUOR32Doc, PathIsTheModelNameOrTheProgramFoldersFile)
{
    testsupport::AppStateGuard guard;
    // With an empty model name the path is that of a file in the program folder; once a model is
    // named, the path is the bare name, without the folder.
    theApp.SetCurrentModelFolder("/home/planner", "");
    CQUOR32Doc scratch;
    EXPECT_EQ(scratch.GetPathName(), GetProgramDirectoryFilePath("ScraDEI"));
    EXPECT_FALSE(scratch.IsModified());
    theApp.SetCurrentModelFolder("/home/planner", "Refinery");
    // The flag is set on purpose, so that OnNewDocument has something to clear.
    scratch.SetModifiedFlag(TRUE);
    ASSERT_TRUE(scratch.OnNewDocument());
    EXPECT_EQ(scratch.GetPathName(), "Refinery");
    EXPECT_FALSE(scratch.IsModified());

    scratch.SetModifiedFlag(TRUE);
    // TRUE means the document is to be released, and its modified flag is cleared on the way.
    EXPECT_TRUE(scratch.OnFinalRelease());
    EXPECT_FALSE(scratch.IsModified());
    scratch.m_bReleaseOnFinalRelease = FALSE; // the client took control: the document stays
    EXPECT_FALSE(scratch.OnFinalRelease());
}

TEST(QUOR32Doc, CaseNumbersXml)
{
    testsupport::TempFolder folder("quor32doc");
    const struct
    {
        const char* xml;
        BOOL read;
        const char* numbers;
    } cases[] = {
        {"<Cases><Case Number=\"1\"/><Case Number=\"12\"/><Case Number=\"105\"/></Cases>", TRUE, "001,012,105"},
        // Comments, other elements and attributes change nothing.
        {"<Cases><!-- first --><Note Number=\"7\"/><Case Name=\"a\" Number=\"3\"/><Case Name=\"b\"/></Cases>", TRUE,
         "003"},
        {"<Other><Case Number=\"4\"/></Other>", TRUE, ""},
        {"<Cases><Case Number=\"1\"></Cases>", FALSE, ""},
    };
    for (const auto& c : cases)
    {
        // All cases use the same file name; opening the stream for output truncates it, so nothing
        // of the previous XML remains.
        const std::string path = (folder.path() / "cases.xml").string();
        std::ofstream(path) << c.xml;
        // The output starts non-empty to prove that the reader replaces it in every case, also
        // when reading fails. Numbers are padded to three digits: 1, 12 and 105 give
        // "001,012,105".
        CString numbers = "left over";
        EXPECT_EQ(CQUOR32Doc::ReadCaseNumbersXml(path.c_str(), numbers), c.read) << c.xml;
        EXPECT_EQ(numbers, c.numbers) << c.xml;
    }
    CString numbers = "left over";
    EXPECT_FALSE(CQUOR32Doc::ReadCaseNumbersXml((folder.path() / "missing.xml").string().c_str(), numbers));
    EXPECT_EQ(numbers, "");
}

// In CAPS the leading C is dropped from names of four characters or more, so CATM gives ATM and
// CAT stays. For a global model the four-letter CATM stays too, and CATM1 still becomes ATM1.
// PROCLIM drops a Z but not a C, and BUY drops the colon only with the extended flag.
TEST(QUOR32Doc, EntryPrefixes)
{
    const struct
    {
        const char* table;
        const char* row;
        BOOL global;
        BOOL extended;
        const char* entry;
    } cases[] = {
        {"CAPS", "CATM1", FALSE, FALSE, "ATM1"},     {"CAPS", "CAT", FALSE, FALSE, "CAT"},
        {"CAPS", "CATM", FALSE, FALSE, "ATM"},       {"CAPS", "CATM", TRUE, FALSE, "CATM"},
        {"CAPS", "CATM1", TRUE, FALSE, "ATM1"},      {"PROCLIM", "ZCRD1", FALSE, FALSE, "CRD1"},
        {"PROCLIM", "CATM1", FALSE, FALSE, "CATM1"}, {"BUY", "CATM1", FALSE, FALSE, "CATM1"},
        {"BUY", ":ANS", FALSE, TRUE, "ANS"},         {"BUY", ":ANS", FALSE, FALSE, ":ANS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQUOR32Doc::RemoveEntryPrefix(c.table, c.row, c.global, c.extended), c.entry)
            << c.table << " " << c.row << " " << c.global;
}

TEST(QUOR32Doc, TableEntriesOfACase)
{
    CQuorModelFile model;
    model.m_strModelName = "Refinery";
    CCaseState state;
    // The state holds a plain pointer to the model, so the model is declared first and outlives
    // it.
    state.m_pModel = &model;
    // The first row is the header, and columns are found by its names. DISABLE "1" takes a row
    // out, while an empty cell or 1e30 does not; REPORT "0" takes it out as well. That leaves
    // CATM1, CFCC1 and CCOK, listed without their C.
    const RawTableRows raw = {
        {"TEXT", "ROWNAMES", "DISABLE", "REPORT"},
        {"Atm. unit", "CATM1", "", ""},
        {"Vacuum", "CVAC1", "1", ""},       // disabled
        {"Reformer", "CREF1", "1e30", "0"}, // not reported
        {"Cracker", "CFCC1", "1e30", "1"},
        {"Coker", "CCOK", "", ""},
    };
    auto list = [&](int nCase, const char* name, const RawTableRows& rows)
    {
        // The leftover text shows that the list is replaced and not appended to.
        CString entries = "left over";
        EXPECT_TRUE(CQUOR32Doc::ListTableEntries(nCase, name, rows, state, entries)) << nCase << " " << name;
        return entries;
    };
    EXPECT_EQ(list(2, "CAPS", raw), "ATM1,FCC1,COK");

    // Case 2 adds rows; a row the case disables, or whose report it turns
    // off, stays out, and a row of the table or one met before is not repeated.
    auto* assembled = new CAssembledCase(2, 2, "Refinery", "High");
    // This object is case 2, the number that the lists below ask for.
    assembled->m_bFlagB = 1; // its modifications are built
    auto* table = new CCaseTable("CAPS", 1);
    // CHDS1 is met twice and listed once. CALK1 is disabled after its MAX and CPOL1 has its report
    // off before its MAX, so neither order lets a row in. CISO1 changes just DUMMY and does not
    // count; CMTB1 has DISABLE at 1e30, which is not disabled. CVAC1 is disabled in the table, yet
    // the case's MAX brings it in.
    const struct
    {
        const char* row;
        const char* column;
        double value;
    } changes[] = {
        {"CATM1", "MAX", 120},      {"CHDS1", "MAX", 40},   {"CHDS1", "MIN", 10}, {"CALK1", "MAX", 5},
        {"CALK1", "DISABLE", 1},    {"CPOL1", "REPORT", 0}, {"CPOL1", "MAX", 3},  {"CISO1", "DUMMY", 0},
        {"CMTB1", "DISABLE", 1e30}, {"CVAC1", "MAX", 9},
    };
    // The counter gives the values rising order numbers from 1, in the order of the list above.
    int order = 0;
    for (const auto& c : changes)
        table->m_arrValues.Add(new CCaseValue(c.row, c.column, c.value, nullptr, ++order));
    assembled->m_arrTables.Add(table);
    state.m_arrAssembledCases.Add(assembled);
    // The table's own rows come first, then the case's additions in the order they were met; CATM1
    // is in both and appears once.
    EXPECT_EQ(list(2, "CAPS", raw), "ATM1,FCC1,COK,HDS1,MTB1,VAC1");
    EXPECT_EQ(list(-1, "CAPS", raw), "ATM1,FCC1,COK") << "no such case";
    EXPECT_EQ(list(2, "PROCLIM", {}), "") << "no case changes to the table";
    // Without table rows ATM1 comes from the case's own change, while FCC1 and COK, which stood in
    // the table alone, are gone.
    EXPECT_EQ(list(2, "CAPS", {}), "ATM1,HDS1,MTB1,VAC1") << "an empty table: the case's rows alone";
    // A table without ROWNAMES cannot be listed.
    CString entries = "left over";
    EXPECT_FALSE(CQUOR32Doc::ListTableEntries(2, "CAPS", RawTableRows{{"TEXT"}, {"x"}}, state, entries));
    // The output is emptied on failure too, so a caller never sees an old list.
    EXPECT_EQ(entries, "");
}
