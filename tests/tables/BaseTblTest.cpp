/*
 * Exercises column selection, source specs, key conversion, row matching and cursor movement of a
 * table reader on small in-memory sheets. Most tests build an OpenReader, which registers a grid
 * under a book and sheet name, opens a reader on that name and clears the registered sheets when
 * it goes. Results are checked through the reader's getters and through the text it writes to the
 * log, which gathers over the whole test, so a search may also match an earlier message.
 */
#include "FakeTableReader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// A reader opened on a small sheet, logging into a string.
struct OpenReader
{
    // The body runs once all members exist, so the reader can be opened here. A constructor cannot
    // use the ASSERT macros, which return from the function; a failed open is therefore recorded
    // and the test carries on with a closed reader.
    explicit OpenReader(const FakeGrid& grid)
    {
        options.showErrors = 0;
        AddFakeSheet("book.xls", "S", grid);
        CIoTableDescription d;
        d.SetWksSource("book.xls", "S", "");
        EXPECT_TRUE(reader.Open(d));
    }
    // The grids are kept outside this object, so they are cleared here; otherwise a later test
    // could find this one's sheet under the same name.
    ~OpenReader() { ClearFakeSheets(); }
    // The log and the options are declared before the reader because its initializer takes their
    // addresses. Members are destroyed in reverse order, so both outlive the reader.
    std::ostringstream log;
    CIOOptions options;
    CFakeGridTbl reader{&options, &log};
};

CString Names(const CIoKeyCellArray& fields)
{
    // Joins the names in list order, so that one string comparison covers content, order and
    // repeated entries at once; an empty list gives an empty string.
    CString names;
    for (int i = 0; i < fields.GetSize(); ++i)
        names += CString(i ? "," : "") + fields.GetAt(i)->GetNameText();
    return names;
}

// Five columns with indexes 0 to 4, so a column added by a test gets index 5.
const FakeGrid kSheet = {{"ROWNAMES", "!NOTE", "A1", "A2", "B1"}, {"R1", "n", "1", "2", "3"}};
} // namespace

TEST(ReaderFieldLists, WildcardsSkipBangColumnsExceptForKeys)
{
    OpenReader r(kSheet);
    ASSERT_TRUE(r.reader.SetExtractFields("*"));
    EXPECT_EQ(Names(r.reader.GetExtractFields()), "ROWNAMES,A1,A2,B1");
    ASSERT_TRUE(r.reader.SetKeyFields("*"));
    EXPECT_EQ(Names(r.reader.GetKeyFields()), "ROWNAMES,!NOTE,A1,A2,B1");
    // A column matching two items is entered twice; column order, then item order.
    ASSERT_TRUE(r.reader.SetExtractFields("A?, A*"));
    EXPECT_EQ(Names(r.reader.GetExtractFields()), "A1,A1,A2,A2");
    // An extract wildcard without a match succeeds and leaves an empty list, whereas a plain name
    // that is not found fails, as does a key wildcard without a match.
    ASSERT_TRUE(r.reader.SetExtractFields("Z*"));
    EXPECT_EQ(r.reader.GetExtractFields().GetSize(), 0);
}

TEST(ReaderFieldLists, MissingFieldsAreReported)
{
    OpenReader r(kSheet);
    EXPECT_FALSE(r.reader.SetExtractFields("A1, XX"));
    EXPECT_NE(r.log.str().find("Error\nCan Not Find Extract Column [XX]."), std::string::npos);
    EXPECT_FALSE(r.reader.SetExtractFields(""));
    EXPECT_NE(r.log.str().find("No Extract Columns Specified."), std::string::npos);
    EXPECT_FALSE(r.reader.SetKeyFields("Q*"));
    EXPECT_NE(r.log.str().find("[Q*] KeyField not Found. "), std::string::npos);
    // The empty item between the commas is not dropped: it takes position 1 as a field with index
    // -1.
    ASSERT_TRUE(r.reader.SetKeyFields("A1,,B1"));
    EXPECT_EQ(r.reader.GetKeyFields().GetAt(1)->GetIndex(), -1);
}

TEST(ReaderFieldLists, ResultFieldsFollowTheColumnAdditionsOption)
{
    OpenReader r(kSheet);
    ASSERT_TRUE(r.reader.SetResultFields("A1,NEW"));
    // While additions are allowed, an unknown result name is accepted with index -1.
    // AddMissingResultColumns then gives it a real column, typed after the sample cell: index 5
    // and a double here.
    EXPECT_EQ(r.reader.GetResultFields().GetAt(1)->GetIndex(), -1);
    CIoDoubleCell sample(1.5, FALSE, FALSE);
    ASSERT_TRUE(r.reader.AddMissingResultColumns(sample));
    EXPECT_EQ(r.reader.GetResultFields().GetAt(1)->GetIndex(), 5);
    EXPECT_EQ(r.reader.GetTableColumns().GetAt(5)->sqlType, IOSQL_DOUBLE);

    r.options.allowColumnAdditions = 0;
    EXPECT_FALSE(r.reader.SetResultFields("A1,OTHER"));
    EXPECT_NE(r.log.str().find("Can Not Find Result Column [OTHER]."), std::string::npos);
    EXPECT_NE(r.log.str().find("Note:  Allow Column Additions option is set off."), std::string::npos);
}

TEST(ReaderFieldLists, SaveFormatsAndSourceSpecs)
{
    OpenReader r(kSheet);
    EXPECT_TRUE(r.reader.SetSaveFormatByName("Text"));
    EXPECT_EQ(r.reader.GetSaveFormat(), -4158);
    EXPECT_TRUE(r.reader.SetSaveFormatByName(""));
    EXPECT_EQ(r.reader.GetSaveFormat(), 39);
    // Format names are compared with regard to case: "Text" is known, "text" is not and leaves the
    // format at -1.
    EXPECT_FALSE(r.reader.SetSaveFormatByName("text"));
    EXPECT_EQ(r.reader.GetSaveFormat(), -1);
    EXPECT_NE(r.log.str().find("Invalid Excel spreadsheet format specified. [text]"), std::string::npos);

    EXPECT_TRUE(r.reader.ParseSourceSpec("ODBC(dsn,user,pw)"));
    EXPECT_EQ(r.reader.GetSpecText(2), "pw");
    EXPECT_TRUE(r.reader.ParseSourceSpec("OLE2(Excel8,CSV)"));
    // The second name in the parentheses selects the save format, so CSV sets 6.
    EXPECT_EQ(r.reader.GetSaveFormat(), 6);
    EXPECT_FALSE(r.reader.ParseSourceSpec("XYZ"));
    EXPECT_NE(r.log.str().find("[XYZ] Invalid Table Type Specified."), std::string::npos);
}

TEST(ReaderFieldLists, KeyTextWithoutSingleByteFormIsRefused)
{
    OpenReader r(kSheet);
    CString key;
    EXPECT_TRUE(r.reader.ConvertKeyText("CAF\xC3\x89", key, 0, 0)); // É exists in Windows-1252
    EXPECT_EQ(key, "CAF\xC9");
    // The position is passed counted from zero and logged counted from one: 4 and 1 appear as row
    // 5, column 2.
    EXPECT_FALSE(r.reader.ConvertKeyText("R\xE2\x82\x82", key, 4, 1)); // subscript two has no byte
    EXPECT_NE(r.log.str().find("table book.xls[S], row 5, column 2"), std::string::npos);
    CString text;
    // Descriptive text takes a question mark for a character without a byte, where the same
    // character makes a key fail.
    r.reader.ConvertDescriptiveText("x\xE2\x82\x82", text, 0, 3);
    EXPECT_EQ(text, "x?");
}

namespace
{
CIoRow* KeyRow(std::initializer_list<const char*> keys)
{
    // The caller owns the new row; the tests hand it to a row array or to a unique_ptr.
    auto* row = new CIoRow();
    for (const char* k : keys)
        row->AppendKeyCell(new CIoStrCell(k, FALSE, FALSE));
    return row;
}
} // namespace

TEST(RowMatching, FindMatchingRowAndClearingMarks)
{
    OpenReader r(kSheet);
    CIoRowArray source;
    source.Add(KeyRow({"A1"}));
    source.Add(KeyRow({"A2"}));
    source.Add(KeyRow({"A1"}));
    CStringArray sourceSel, targetSel;
    sourceSel.Add("A*");
    targetSel.Add("B*");
    std::unique_ptr<CIoRow> target(KeyRow({"B1"}));

    // The selections translate A* into B*, so the source key A1 becomes B1 and equals the target.
    // Without clearChangedAfterMatch the search gives the first match, row 0, and leaves its
    // changed mark set.
    EXPECT_EQ(r.reader.FindMatchingRow(source, *target, sourceSel, targetSel), 0);
    EXPECT_TRUE(source.GetAt(0)->HasChangedKeyCell());

    r.options.clearChangedAfterMatch = 1;
    // With the option on, both A1 rows lose their mark and the index of the last one, 2, is
    // returned.
    EXPECT_EQ(r.reader.FindMatchingRow(source, *target, sourceSel, targetSel), 2);
    EXPECT_FALSE(source.GetAt(0)->HasChangedKeyCell());
    EXPECT_FALSE(source.GetAt(2)->HasChangedKeyCell());
    EXPECT_TRUE(r.reader.HasChangedRows(source)); // A2 is still to be added
    source.GetAt(1)->ClearKeyChanged();
    EXPECT_FALSE(r.reader.HasChangedRows(source));

    CIoRow built;
    // What the star matched is carried over: A2 against A* leaves 2, and B* turns that into B2.
    r.reader.BuildTargetKeyRow(*source.GetAt(1), built, sourceSel, targetSel);
    EXPECT_STREQ(built.keyCells.GetAt(0)->GetValueText(), "B2");
}

TEST(RowMatching, ResultColumnsMapOrAreAdded)
{
    CColumnArray sourceColumns;
    sourceColumns.AddDoubleColumn("S1");
    sourceColumns.AddDoubleColumn("S2");
    {
        OpenReader r(kSheet);
        ASSERT_TRUE(r.reader.SetResultFields("B1"));
        // Source and target names pair up by position: S1 goes to B1, while S2 has no partner,
        // keeps its own name and is added as a new column.
        ASSERT_TRUE(r.reader.PrepareResultColumns(sourceColumns, "B1", "S1,S2"));
        ASSERT_EQ(r.reader.GetResultColumns().GetSize(), 2);
        EXPECT_EQ(r.reader.GetResultColumns().GetAt(0)->columnName, "B1");
        EXPECT_EQ(r.reader.GetResultColumns().GetAt(1)->columnName, "S2");
        EXPECT_EQ(r.reader.FindColumn("S2"), 5); // added to the stored table
    }
    {
        OpenReader r(kSheet);
        r.options.replaceExisting = 1;
        ASSERT_TRUE(r.reader.SetResultFields("B1"));
        // The call still succeeds under replaceExisting; the column without a partner is only
        // skipped, with a warning.
        ASSERT_TRUE(r.reader.PrepareResultColumns(sourceColumns, "B1", "S1,S2"));
        EXPECT_EQ(r.reader.FindColumn("S2"), -1);
        EXPECT_NE(r.log.str().find("Warning\n[S2] column skipped because the REPLACE_EXISTING option is on."),
                  std::string::npos);
    }
}

TEST(ReaderCursor, FirstNextAndPrevious)
{
    OpenReader r({{"ROWNAMES", "A"}, {"R1", "1"}, {"R2", "2"}});
    EXPECT_EQ(r.reader.MoveFirst(), 3); // the row count of the stored table
    EXPECT_FALSE(r.reader.IsEof());
    // MoveNext returns TRUE when it steps past the last data row, not when it arrives there, so
    // two rows give FALSE and then TRUE.
    EXPECT_FALSE(r.reader.MoveNext()); // row 1 was not the last
    EXPECT_TRUE(r.reader.MoveNext());  // row 2 was
    EXPECT_TRUE(r.reader.IsEof());
    // From the end this steps back onto row 2. The next call reaches row 1 and the one after it
    // leaves the rows at the front, which sets IsBof.
    r.reader.MovePrev();
    EXPECT_FALSE(r.reader.IsEof());
    EXPECT_FALSE(r.reader.IsBof());
    r.reader.MovePrev();
    r.reader.MovePrev(); // leaves the first data row
    EXPECT_TRUE(r.reader.IsBof());
}
