/*
 * Tables are written to and read from two forms of a cache, each made of an index (map) and a data
 * file. The classic index has a fixed number of slots, set by a capacity that writer and reader
 * must agree on, and a trailer after the last slot that carries the TableCacheFacts by way of a
 * CTableMapSummary. The per-case form has an index without fixed slots, a shorter set of facts,
 * extra lists, and record files in which a key selects the bytes of one case. Reading goes in
 * steps: parse the index, look up an entry by name, then read its block from the data file. The
 * tests compare what is written with worked offsets, with a fresh build or with fixture files, and
 * damaged input must give false or a failing result and no partial table.
 */
#include "formats/TableCacheFile.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace formats;

namespace
{

// Stands for a cell without a value. It equals itself, so ExpectSameTable can compare missing
// cells like the others.
const float kMissing = CTableFilTable::kMissing;
const CString kFixtureDir = QUOR_TEST_DATA_DIR "/formats/tablecache/";

// A missing file reads as empty, which is why the fixture tests first assert that there are bytes.
std::string ReadAll(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fills a table without checking that the number of values fits rows by columns; the test of
// refused tables relies on that. The texts are optional.
void MakeTable(CTableFilTable& t, const char* name, std::vector<const char*> rows, std::vector<const char*> cols,
               std::vector<float> values, std::vector<const char*> texts = {})
{
    t.Reset(name);
    for (auto r : rows)
        t.m_arrRowNames.Add(r);
    for (auto c : cols)
        t.m_arrColumnNames.Add(c);
    for (auto x : texts)
        t.m_arrRowTexts.Add(x);
    for (float v : values)
        t.m_arrValues.Add(v);
}

// The sizes are asserted before the elements so that no index runs past the shorter table. A
// failed ASSERT leaves only this helper, not the test that called it.
void ExpectSameTable(const CTableFilTable& a, const CTableFilTable& b)
{
    EXPECT_EQ(a.m_strName, b.m_strName);
    ASSERT_EQ(a.GetRowCount(), b.GetRowCount());
    ASSERT_EQ(a.GetColumnCount(), b.GetColumnCount());
    ASSERT_EQ(a.m_arrRowTexts.GetSize(), b.m_arrRowTexts.GetSize());
    for (int i = 0; i < a.GetRowCount(); ++i)
        EXPECT_EQ(a.m_arrRowNames[i], b.m_arrRowNames[i]);
    for (int i = 0; i < a.GetColumnCount(); ++i)
        EXPECT_EQ(a.m_arrColumnNames[i], b.m_arrColumnNames[i]);
    for (int i = 0; i < a.m_arrRowTexts.GetSize(); ++i)
        EXPECT_EQ(a.m_arrRowTexts[i], b.m_arrRowTexts[i]);
    ASSERT_EQ(a.m_arrValues.GetSize(), b.m_arrValues.GetSize());
    for (int i = 0; i < a.m_arrValues.GetSize(); ++i)
        EXPECT_EQ(a.m_arrValues[i], b.m_arrValues[i]) << i;
}

// Something in every list, and two streams so that an order or a stride can go wrong visibly. The
// factors are exact as floats and survive the file unchanged. Each call returns a new copy that a
// test may alter.
TableCacheFacts SampleFacts()
{
    TableCacheFacts f;
    f.streams = {{"abc", 1.0, 1, 3}, {"xyz", 0.75, 0, 4}};
    f.utilities = {"ELEC"};
    f.alternateTags = {{"a1", "b1"}};
    f.alternateUtilityTags = {{"KWH", "KW2"}};
    f.processUnits = {{"SCDU", 9}};
    f.volumeWeightBasis = 1;
    f.recursionFileExists = true;
    f.rowConversions = {{"CCAPcdu", 1.5, 7}};
    f.nonlinearNames = {"NLNAME"};
    return f;
}

} // namespace

TEST(TableCacheClassic, WrittenAndReadBackAtTheWorkedOffsets)
{
    CTableFilTable a, b, c;
    MakeTable(a, "BUY", {"CRUDE1", "CRUDE2"}, {"COST", "MAX"}, {1, 2, kMissing, 4}, {"Arab light", "Br\xe9sil"});
    // A table with no rows and columns still takes a slot in the index but adds no bytes to the
    // data file.
    MakeTable(b, "EMPTY", {}, {}, {});
    MakeTable(c, "SELL", {"GAS"}, {"PRICE"}, {30});
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(BuildTableMapSummary(SampleFacts(), summary, error)) << error.GetString();

    testsupport::TempFolder dir;
    ASSERT_TRUE(
        WriteClassicTableCache(dir.File("tables.map"), dir.File("tables.fil"), {&a, &b, &c}, 1000, 0, summary, error))
        << error.GetString();
    const std::string map = ReadAll(dir.File("tables.map"));
    // N = 3, M = 1000: positions from byte 8012, the trailer from byte 24012.
    EXPECT_EQ(ReadInt32LE(map.data()), 3);
    EXPECT_EQ(map.substr(4, 8), "BUY     ");
    // The index keeps 8 bytes of name for each slot, then four lists of int32, each as long as the
    // capacity. The positions therefore start at 12 + 8 * 1000.
    EXPECT_EQ(ReadInt32LE(map.data() + 8012), 0);
    // Names of 8 bytes, texts of 24 and values of 4 make 16 + 16 + 48 + 16 = 96 bytes.
    const int buyBytes = 2 * 8 + 2 * 8 + 2 * 24 + 4 * 4;
    // Positions count words of four bytes, so 96 bytes put SELL at 24. It is the third slot, 8
    // bytes into the list.
    EXPECT_EQ(ReadInt32LE(map.data() + 8012 + 8), buyBytes / 4); // SELL after the empty table
    EXPECT_EQ(ReadInt32LE(map.data() + 12012), 2);               // rows of BUY
    EXPECT_EQ(ReadInt32LE(map.data() + 20012), 1);               // BUY has texts
    // Two is the number of streams in SampleFacts.
    EXPECT_EQ(ReadInt32LE(map.data() + 24012 + 4), 2);           // A, after the unused word

    TableMapEntries entries;
    // The capacity must be the one the file was written with, as it decides where every list after
    // the names begins.
    ASSERT_TRUE(ParseClassicTableMap(map, 1000, entries, error)) << error.GetString();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->m_strName, "BUY"); // sorted
    EXPECT_EQ(entries[2]->m_strName, "SELL");
    for (const CTableFilTable* t : {&a, &b, &c})
    {
        // Looked up by name, because the entries are sorted and needn't be in the order in which
        // the tables were written.
        const CTableMap* e = FindTableMapEntry(entries, t->m_strName);
        ASSERT_NE(e, nullptr);
        CTableFilTable back;
        // The name width isn't stored with the entry. The caller has to pass the one used for
        // writing, 8 here.
        ASSERT_TRUE(ReadClassicTableBlock(dir.File("tables.fil"), *e, 8, back, error)) << error.GetString();
        ExpectSameTable(*t, back);
    }

    CTableMapSummary readSummary;
    ASSERT_EQ(ReadClassicTrailer(map, 1000, readSummary, error), TrailerResult::Complete) << error.GetString();
    TableCacheFacts facts;
    // Turns the summary's flat lists back into facts, the reverse of BuildTableMapSummary.
    ReadTableCacheFacts(readSummary, facts);
    const TableCacheFacts want = SampleFacts();
    ASSERT_EQ(facts.streams.size(), 2u);
    EXPECT_EQ(facts.streams[1].tag, "xyz");
    EXPECT_EQ(facts.streams[1].vtw, 0.75);
    EXPECT_EQ(facts.streams[1].groupFlags, 4);
    EXPECT_EQ(facts.alternateTags, want.alternateTags);
    EXPECT_EQ(facts.alternateUtilityTags, want.alternateUtilityTags);
    EXPECT_EQ(facts.processUnits[0].value, 9);
    EXPECT_TRUE(facts.recursionFileExists);
    ASSERT_EQ(facts.rowConversions.size(), 1u);
    EXPECT_EQ(facts.rowConversions[0].factor, 1.5);
    EXPECT_EQ(facts.rowConversions[0].value, 7);
    EXPECT_EQ(facts.nonlinearNames, want.nonlinearNames);
}

// A cache of more tables than the model's capacity gets one slot per table;
// read with that capacity, every table and the trailer are found.
TEST(TableCacheClassic, MoreTablesThanTheCapacityGetASlotEach)
{
    CTableFilTable a, b, c;
    MakeTable(a, "BUY", {"CRUDE1"}, {"COST"}, {1});
    MakeTable(b, "EMPTY", {}, {}, {});
    MakeTable(c, "SELL", {"GAS"}, {"PRICE"}, {30});
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(BuildTableMapSummary(SampleFacts(), summary, error)) << error.GetString();
    std::string map, fil;
    // The capacity of 2 is below the three tables, so the index is made with three slots.
    ASSERT_TRUE(BuildClassicTableCache({&a, &b, &c}, 2, 0, summary, map, fil, error)) << error.GetString();
    // M = 3: the rows from byte 12 + 12 * 3, the trailer's A after its unused word.
    EXPECT_EQ(ReadInt32LE(map.data() + 48 + 8), 1); // rows of SELL
    EXPECT_EQ(ReadInt32LE(map.data() + 12 + 24 * 3 + 4), 2);

    TableMapEntries entries;
    // The reader makes the same choice from the table count in the file and the capacity it is
    // given, and also arrives at three slots.
    ASSERT_TRUE(ParseClassicTableMap(map, 2, entries, error)) << error.GetString();
    ASSERT_EQ(entries.size(), 3u);
    CTableFilTable back;
    ASSERT_TRUE(ParseClassicTableBlock(fil, *FindTableMapEntry(entries, "SELL"), 8, back, error)) << error.GetString();
    ExpectSameTable(c, back);
    CTableMapSummary readSummary;
    EXPECT_EQ(ReadClassicTrailer(map, 2, readSummary, error), TrailerResult::Complete) << error.GetString();
    // Written with five slots and read with fewer, it is refused.
    ASSERT_TRUE(BuildClassicTableCache({&a, &b, &c}, 5, 0, summary, map, fil, error)) << error.GetString();
    EXPECT_FALSE(ParseClassicTableMap(map, 2, entries, error));
    EXPECT_NE(error.Find("Total Model Tables"), -1) << error.GetString();
    EXPECT_TRUE(entries.empty());
}

// A writer that names its trailer by a key gets the trailer's bytes left in
// its map buffer from one cache to the next: each file still holds exactly
// what a fresh build gives, whatever changed between the writes.
TEST(TableCacheClassic, AKeptTrailerIsCopiedOnlyWhenItOrTheIndexChanges)
{
    CTableFilTable a, b;
    MakeTable(a, "BUY", {"CRUDE1", "CRUDE2"}, {"COST"}, {1, 2});
    MakeTable(b, "SELL", {"GAS"}, {"PRICE"}, {30});
    CString error;
    CTableMapSummary first, second;
    ASSERT_TRUE(BuildTableMapSummary(SampleFacts(), first, error)) << error.GetString();
    // A third stream makes the second trailer differ from the first, in length as well as in
    // content.
    TableCacheFacts otherFacts = SampleFacts();
    otherFacts.streams.push_back({"new", 0.5, 1, 1});
    ASSERT_TRUE(BuildTableMapSummary(otherFacts, second, error)) << error.GetString();
    std::string firstTrailer, secondTrailer;
    ASSERT_TRUE(ClassicTableMapTrailer(first, firstTrailer, error));
    ASSERT_TRUE(ClassicTableMapTrailer(second, secondTrailer, error));
    ASSERT_NE(firstTrailer, secondTrailer);

    // Any two different keys other than 0 would do, as 0 means that the trailer has no key.
    constexpr std::uint64_t kFirst = std::uint64_t{1} << 60, kSecond = kFirst + 1;
    // One write and whether it should copy the trailer. The tables, summary and trailer are only
    // pointed to, so they must outlive the list.
    struct Write
    {
        std::vector<const CTableFilTable*> tables;
        int capacity;
        const CTableMapSummary* summary;
        const std::string* trailer;
        std::uint64_t key;
        bool copied;
    };
    // The order matters: each result depends on what the write before left in the buffer. The
    // trailer stays only if both its key and its place are the same. Going from 10 to 20 slots
    // moves it from byte 252 to 492, so it is copied again although the key is unchanged.
    const Write writes[] = {
        {{&a, &b}, 10, &first, &firstTrailer, kFirst, true},    // the first of its key
        {{&b}, 10, &first, &firstTrailer, kFirst, false},       // other tables, the same trailer
        {{&a}, 10, &first, &firstTrailer, kFirst, false},       // back to the first tables
        {{&a}, 20, &first, &firstTrailer, kFirst, true},        // a larger index moves the trailer
        {{&a, &b}, 20, &second, &secondTrailer, kSecond, true}, // another trailer
        {{&a, &b}, 20, &first, &firstTrailer, kFirst, true},    // the first again
        {{&a, &b}, 20, &first, &firstTrailer, 0, true},         // no key: always copied
        {{&a, &b}, 20, &first, &firstTrailer, kFirst, true},    // ... and the buffer no longer known
    };
    testsupport::TempFolder dir;
    for (std::size_t k = 0; k < std::size(writes); ++k)
    {
        const Write& w = writes[k];
        // The counter runs on from one write to the next, so only the difference belongs to this
        // write.
        const std::size_t copiedBefore = ClassicTrailersCopied();
        ASSERT_TRUE(WriteClassicTableCache(dir.File("tables.map"), dir.File("tables.fil"), w.tables, w.capacity, 0,
                                           *w.summary, error, w.trailer, w.key))
            << error.GetString();
        EXPECT_EQ(ClassicTrailersCopied() - copiedBefore, w.copied ? 1u : 0u) << "write " << k;
        std::string map, fil;
        ASSERT_TRUE(BuildClassicTableCache(w.tables, w.capacity, 0, *w.summary, map, fil, error));
        // The fresh build has no earlier state. Equal bytes show that no name or count of a former
        // table is left in a slot that is now unused, as could happen when the second write drops
        // from two tables to one.
        EXPECT_EQ(ReadAll(dir.File("tables.map")), map) << "write " << k;
        EXPECT_EQ(ReadAll(dir.File("tables.fil")), fil) << "write " << k;
    }
}

TEST(TableCacheClassic, GlobalPeriodicRowsHasPaddedNineByteNames)
{
    CTableFilTable rows;
    std::vector<float> values(30);
    for (int i = 0; i < 30; ++i)
        values[i] = static_cast<float>(i);
    // LONGROWNM has nine characters and would not fit names of 8 bytes.
    MakeTable(rows, "ROWS", {"R1", "R2", "R3", "R4", "LONGROWNM"}, {"C1", "C2", "C3", "C4", "C5", "C6"}, values);
    CTableMapSummary summary;
    std::string map, fil;
    CString error;
    // With 3 as the fourth argument, ROWS is written with names of nine bytes; other tables keep
    // 8.
    ASSERT_TRUE(BuildClassicTableCache({&rows}, 10, 3, summary, map, fil, error)) << error.GetString();
    // 45 bytes of row names, 3 of padding, 54 of column names, 2 of padding.
    EXPECT_EQ(fil.substr(36, 9), "LONGROWNM");
    EXPECT_EQ(fil.substr(45, 3), "   ");
    EXPECT_EQ(fil.substr(48, 9), "C1       ");
    // The padding brings each part to a multiple of four: 45 + 3 = 48, and 48 + 54 + 2 = 104. The
    // values then start on a whole word, as positions count words.
    EXPECT_EQ(ReadFloat32LE(fil.data() + 104), 0.0f);
    EXPECT_EQ(ReadFloat32LE(fil.data() + 108), 1.0f);
    EXPECT_EQ(fil.size(), 104u + 120u);

    TableMapEntries entries;
    ASSERT_TRUE(ParseClassicTableMap(map, 10, entries, error));
    CTableFilTable back;
    // The reader works out the width from the table's name and the same number the writer was
    // given. A wrong width would shift every name and value after the first.
    ASSERT_TRUE(ParseClassicTableBlock(fil, *entries[0], TableCacheNameWidth("ROWS", 3), back, error));
    ExpectSameTable(rows, back);
    // Both conditions are needed: the table must be ROWS, and the number must be one that widens
    // it, as 3 does and 1 does not.
    EXPECT_EQ(TableCacheNameWidth("ROWS", 1), 8);
    EXPECT_EQ(TableCacheNameWidth("BUY", 3), 8);
}

TEST(TableCacheClassic, ReadsTheIndependentFixture)
{
    const std::string map = ReadAll(kFixtureDir + "tables.map");
    // Fails here with a clear cause if the fixture can't be found.
    ASSERT_FALSE(map.empty());
    TableMapEntries entries;
    CString error;
    ASSERT_TRUE(ParseClassicTableMap(map, 10, entries, error)) << error.GetString();
    const CTableMap* buy = FindTableMapEntry(entries, "BUY");
    ASSERT_NE(buy, nullptr);
    // The first block needn't start at the beginning of the data file, so the position must be
    // used as it stands.
    EXPECT_EQ(buy->m_nPosition, 100); // word 100: byte 400
    CTableFilTable t;
    ASSERT_TRUE(ReadClassicTableBlock(kFixtureDir + "tables.fil", *buy, 8, t, error)) << error.GetString();
    EXPECT_EQ(t.m_arrRowTexts[1], "Br\xe9sil \xfc"); // taken unchanged
    float v = 0;
    // GetCellValue returns true for a missing cell and false when it found a value, which it puts
    // into v.
    EXPECT_FALSE(t.GetCellValue("CRUDE2", "COST", v));
    EXPECT_EQ(v, 13.25f);
    EXPECT_TRUE(t.GetCellValue("CRUDE2", "MIN", v));

    const CTableMap* rows = FindTableMapEntry(entries, "ROWS");
    ASSERT_NE(rows, nullptr);
    // ROWS in this fixture has the nine-byte names, BUY above the usual 8.
    ASSERT_TRUE(ReadClassicTableBlock(kFixtureDir + "tables.fil", *rows, 9, t, error)) << error.GetString();
    EXPECT_EQ(t.m_arrRowNames[2], "LONGROWNM");
    EXPECT_EQ(t.m_arrColumnNames[5], "RHS");
    EXPECT_FALSE(t.GetCellValue("R5", "RHS", v));
    EXPECT_EQ(v, 29.0f);

    CTableMapSummary s;
    ASSERT_EQ(ReadClassicTrailer(map, 10, s, error), TrailerResult::Complete) << error.GetString();
    EXPECT_EQ(s.m_pCodes2.Get(0), "ELEC");
    // The pairs lie flat in one list: pair p has its halves at 2p and 2p + 1.
    EXPECT_EQ(s.m_pCodePairs.Get(2), "a2"); // second pair, first half
    EXPECT_EQ(s.m_pCodePairs.Get(1), "b1");
    // Four entries to a row, addressed as row * 4 + column. The next check reads the last of the
    // 4000 rows, so a grid read in the wrong order or cut short would show.
    EXPECT_EQ(s.m_pGrid[0 * 4 + 2], 3);
    EXPECT_EQ(s.m_pGrid[3999 * 4 + 3], 8);
    EXPECT_EQ(s.m_pLongNames.Get(0), "LONGNAME10");
    TableCacheFacts f;
    ReadTableCacheFacts(s, f);
    // The factor is stored as a float. 0.85 isn't exact, so the widened float is compared and not
    // the double 0.85.
    EXPECT_EQ(f.streams[1].vtw, 0.85f);
    EXPECT_EQ(f.streams[0].groupFlags, 3);
    EXPECT_EQ(f.processUnits[0].name, "SCDU");
    EXPECT_EQ(f.rowConversions[0].factor, 1.5);
    EXPECT_EQ(f.rowConversions[0].value, 7);
    EXPECT_EQ(f.nonlinearNames[0], "NLNAME");
}

// The trailer written from the independent fixture's summary is the
// fixture's trailer byte for byte: every count, name list (a slot's zero
// bytes written as blanks), the grid by columns, the short and value
// lists and the three blocks in their places.
TEST(TableCacheClassic, TheTrailerWrittenIsTheFixturesByteForByte)
{
    const std::string fixture = ReadAll(kFixtureDir + "tables.map");
    ASSERT_FALSE(fixture.empty());
    constexpr int kCapacity = 10;
    CTableMapSummary s;
    CString error;
    // The capacity must be right for the summary to come from the trailer and not from the index.
    ASSERT_EQ(ReadClassicTrailer(fixture, kCapacity, s, error), TrailerResult::Complete) << error.GetString();
    // Names set shorter than their slots, as the engine sets them: the rest
    // of each slot is zero bytes, written as the fixture's blanks.
    s.m_pCodes.Set(0, "abc", 3);
    s.m_pTexts.Set(0, "NLNAME", 6);
    CTableFilTable buy;
    // Other tables than the fixture's will do, because only the bytes from the trailer on are
    // compared.
    MakeTable(buy, "BUY", {"CRUDE1"}, {"COST"}, {1});
    std::string map, fil;
    ASSERT_TRUE(BuildClassicTableCache({&buy}, kCapacity, 3, s, map, fil, error)) << error.GetString();
    const std::size_t trailer = 12 + 24 * kCapacity;
    // The index is as long as its capacity says, whatever the number of tables, so equal sizes
    // mean trailers of equal length.
    ASSERT_EQ(map.size(), fixture.size());
    // Compared as a truth value, so a failure doesn't print both trailers.
    EXPECT_TRUE(map.compare(trailer, std::string::npos, fixture, trailer) == 0);
    // A summary whose lists are shorter than their fixed counts is written
    // with zeros in the rest, as before.
    CTableMapSummary shortLists = s;
    // Leaves the first three entries of the grid. The writer must not read past them, but fill up
    // to the fixed count so that the lists that follow keep their places.
    shortLists.m_pGrid.resize(3);
    shortLists.m_pCodeShorts2.clear();
    std::string shortMap;
    ASSERT_TRUE(BuildClassicTableCache({&buy}, kCapacity, 3, shortLists, shortMap, fil, error)) << error.GetString();
    ASSERT_EQ(shortMap.size(), map.size());
    CTableMapSummary back;
    ASSERT_EQ(ReadClassicTrailer(shortMap, kCapacity, back, error), TrailerResult::Complete) << error.GetString();
    // Entry 2 is the last one kept and entry 3 the first one filled with zero.
    EXPECT_EQ(back.m_pGrid[2], s.m_pGrid[2]);
    EXPECT_EQ(back.m_pGrid[3], 0);
    EXPECT_EQ(back.m_pGrid[3999 * 4 + 3], 0);
    EXPECT_EQ(back.m_pCodeShorts2[0], 0);
    EXPECT_EQ(back.m_nTexts, s.m_nTexts);
    EXPECT_EQ(back.m_pTexts.Get(0), "NLNAME");
}

TEST(TableCacheClassic, DamagedFilesAreRefusedWithAMessage)
{
    const std::string map = ReadAll(kFixtureDir + "tables.map");
    const std::string fil = ReadAll(kFixtureDir + "tables.fil");
    ASSERT_FALSE(map.empty());
    // Returns a copy of the map with one int32 replaced; the original stays sound for the next
    // case.
    auto withInt = [&](std::size_t offset, std::int32_t v)
    {
        std::string s = map;
        std::string b;
        AppendInt32LE(b, v);
        s.replace(offset, 4, b);
        return s;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        int capacity;
    };
    // The index of 10 slots takes 12 + 24 * 10 = 252 bytes, so 100 bytes end inside it. The row
    // counts start at 12 + 12 * 10, where the first table gets -5.
    const Case cases[] = {
        {"empty file", "", 10},
        {"cut inside the index", map.substr(0, 100), 10},
        {"more tables than the capacity", map, 1},
        {"negative table count", withInt(0, -1), 10},
        {"negative row count", withInt(12 + 12 * 10, -5), 10},
    };
    for (const Case& c : cases)
    {
        TableMapEntries entries;
        CString error;
        EXPECT_FALSE(ParseClassicTableMap(c.bytes, c.capacity, entries, error)) << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
        // A refused index leaves no entries behind, so a caller can't go on with half a list.
        EXPECT_TRUE(entries.empty()) << c.what;
    }

    // Counts of the trailer larger than the file.
    const std::size_t trailer = 12 + 24 * 10;
    // A, then C (after the unused word, A, B, the codes, the code shorts and the grid).
    for (std::size_t offset : {trailer + 4, trailer + 12 + 2 * 4 + 1 * 4 + 2 * 2 + 32000})
    {
        CTableMapSummary s;
        CString error;
        // The largest int32 must be checked against the bytes left before it is used as a size.
        EXPECT_EQ(ReadClassicTrailer(withInt(offset, 0x7FFFFFFF), 10, s, error), TrailerResult::Damaged) << offset;
        EXPECT_FALSE(error.IsEmpty());
        // Damage gives back an empty summary, unlike an early end, which keeps what was read.
        EXPECT_EQ(s.m_nCodes, 0);
    }
    // A file that ends at the long names keeps what came before.
    CTableMapSummary s;
    CString error;
    // Counted back from the end: the last list with its count, three blocks of 16384 bytes, and
    // the long names' count with one name of 10. The result is the place of that count.
    const std::size_t longNames = map.size() - (4 + 24) - 3 * 16384 - (4 + 10);
    // Two bytes more cut the count itself in half. The lists before it are whole, so they are kept
    // and the result says that the file ended early.
    EXPECT_EQ(ReadClassicTrailer(map.substr(0, longNames + 2), 10, s, error), TrailerResult::EndedEarly);
    EXPECT_EQ(s.m_nNames3, 1);
    EXPECT_EQ(s.m_nLongNames, 0);

    // A block that runs past the end of the data file: nothing passed on.
    TableMapEntries entries;
    ASSERT_TRUE(ParseClassicTableMap(map, 10, entries, error));
    CTableMap big("BUY");
    big.m_nPosition = 100;
    big.m_nRows = 2;
    // The names alone would take 8 * 100002 bytes, and the values 800000 more.
    big.m_nColumns = 100000;
    CTableFilTable t;
    EXPECT_FALSE(ParseClassicTableBlock(fil, big, 8, t, error));
    EXPECT_NE(error.Find("BUY"), -1);
    // The name is set even when the block is refused; rows and values stay empty, so what t held
    // before isn't mistaken for this table.
    EXPECT_EQ(t.m_strName, "BUY");
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.m_arrValues.GetSize(), 0);
    testsupport::TempFolder dir;
    std::ofstream(dir.File("short.fil"), std::ios::binary) << fil.substr(0, 500);
    // The block starts at byte 400, which leaves 100 bytes of it in the shortened file.
    EXPECT_FALSE(ReadClassicTableBlock(dir.File("short.fil"), *FindTableMapEntry(entries, "BUY"), 8, t, error));
    EXPECT_EQ(t.m_arrValues.GetSize(), 0);
    EXPECT_FALSE(ReadClassicTableBlock(dir.File("none.fil"), *FindTableMapEntry(entries, "BUY"), 8, t, error));
    EXPECT_NE(error.Find("none.fil"), -1);
}

TEST(TableCacheClassic, WriterRefusesWhatItCannotStore)
{
    CTableFilTable longName, badShape;
    // Eleven characters don't fit the 8 bytes of a name. The writer refuses the table and names
    // the culprit instead of cutting the name, as two names could then become one.
    MakeTable(longName, "BUY", {"TOOLONGNAME"}, {"X"}, {1});
    // One row by one column, but two values.
    MakeTable(badShape, "BUY", {"A"}, {"X"}, {1, 2});
    CTableMapSummary summary;
    std::string map, fil;
    CString error;
    EXPECT_FALSE(BuildClassicTableCache({&longName}, 10, 0, summary, map, fil, error));
    EXPECT_NE(error.Find("TOOLONGNAME"), -1);
    EXPECT_FALSE(BuildClassicTableCache({&badShape}, 10, 0, summary, map, fil, error));
    EXPECT_FALSE(BuildClassicTableCache({&badShape, &badShape}, 1, 0, summary, map, fil, error));

    TableCacheFacts facts;
    // One more than the fixed number of places.
    facts.rowConversions.resize(TableCacheFacts::kMaxRowConversions + 1);
    EXPECT_FALSE(BuildTableMapSummary(facts, summary, error));
    // Reset so that the long tag is the only reason left to refuse.
    facts = TableCacheFacts();
    // Seven characters are too many for a code of four bytes.
    facts.streams = {{"TOOLONG", 1, 0, 0}};
    EXPECT_FALSE(BuildTableMapSummary(facts, summary, error));
}

TEST(TableCacheCase, ReadsTheIndependentFixture)
{
    const std::string index = ReadAll(kFixtureDir + "tables002.map");
    const std::string data = ReadAll(kFixtureDir + "tables002.fil");
    ASSERT_FALSE(index.empty());
    TableMapEntries entries;
    std::size_t offset = 0;
    CString error;
    // The offset goes in as the start of the index and comes out at its end, where the trailer
    // begins. ParseCaseTrailer needs that value, so the index must be parsed first.
    ASSERT_TRUE(ParseCaseTableMap(index, offset, false, entries, error, "tables002.map")) << error.GetString();
    ASSERT_EQ(entries.size(), 2u);
    // ParseCaseTableMap adds entries in the order of the file, and they are sorted here before
    // anything is looked up by name.
    SortTableMapEntries(entries);
    CTableFilTable t;
    ASSERT_TRUE(ParseCaseTableBlock(data, *FindTableMapEntry(entries, "BUY"), t, error, "tables002.fil"));
    EXPECT_EQ(t.m_arrRowTexts[0], "Br\xe9sil"); // from code page 437
    ASSERT_TRUE(ParseCaseTableBlock(data, *FindTableMapEntry(entries, "SELL"), t, error, "tables002.fil"));
    EXPECT_TRUE(t.IsCellMissing("DIESEL", "PRICE"));
    // The same object held the texts of BUY a moment ago, so this also shows that a new block
    // clears the old one.
    EXPECT_TRUE(t.m_arrRowTexts.IsEmpty());

    CTableMapSummary s;
    CaseTrailerLists lists;
    ASSERT_TRUE(ParseCaseTrailer(index, offset, s, lists, error, "tables002.map")) << error.GetString();
    TableCacheFacts f;
    ReadTableCacheFacts(s, f);
    ASSERT_EQ(f.streams.size(), 2u);
    EXPECT_EQ(f.streams[1].vtw, 0.75);
    EXPECT_EQ(f.streams[1].groupFlags, 4);
    EXPECT_EQ(f.alternateTags[0].second, "b1");
    EXPECT_EQ(f.processUnits[0].name, "SCDU");
    // The per-case trailer has no place for row conversions or the recursion flag, so both keep
    // their empty defaults.
    EXPECT_TRUE(f.rowConversions.empty());
    EXPECT_FALSE(f.recursionFileExists);
    EXPECT_EQ(lists.groups[0][3], "g4");
    EXPECT_EQ(lists.list1.size(), 2u);
    ASSERT_EQ(lists.mapEntries.size(), 2u);
    EXPECT_EQ(lists.mapEntries[1].nValue, 20);
    EXPECT_EQ(lists.mapEntries[1].dValue, 2.5);
    EXPECT_EQ(lists.list12[0], "x12");

    // The record of case 3 comes first; the serving case's index adds the rest.
    const std::string recIndex = ReadAll(kFixtureDir + "tables002rec.map");
    // A view that owns no bytes, so the string holding the file must outlive it.
    std::string_view record;
    bool damaged = false;
    ASSERT_TRUE(FindCaseRecord(recIndex, 3, record, damaged, error, "rec"));
    // A key that isn't there also gives false; only the damaged flag tells this from a broken
    // file.
    EXPECT_FALSE(FindCaseRecord(recIndex, 5, record, damaged, error, "rec"));
    EXPECT_FALSE(damaged);
    ASSERT_TRUE(FindCaseRecord(recIndex, 3, record, damaged, error, "rec"));
    TableMapEntries merged;
    offset = 0;
    // The flag marks the entries as coming from the case's own record, which tells a reader later
    // in which data file to look for the block.
    ASSERT_TRUE(ParseCaseTableMap(record, offset, true, merged, error, "rec"));
    // The index is another buffer, so its offset starts again from 0.
    offset = 0;
    // Adds to the entries already there. BUY is in both and stays as the record gave it, so two
    // entries remain and not three; parsed the other way round, the record's BUY would not take
    // precedence.
    ASSERT_TRUE(ParseCaseTableMap(index, offset, false, merged, error, "tables002.map"));
    SortTableMapEntries(merged);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_TRUE(FindTableMapEntry(merged, "BUY")->m_bInCaseRecord);
    EXPECT_FALSE(FindTableMapEntry(merged, "SELL")->m_bInCaseRecord);
    std::vector<std::int32_t> keys;
    ASSERT_TRUE(ListCaseRecordKeys(ReadAll(kFixtureDir + "tables002rec.fil"), keys, error, "rec"));
    // The keys come in the order of the file, not sorted.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{4, 3}));
}

TEST(TableCacheCase, WrittenAndReadBack)
{
    CTableFilTable a, b;
    // The bytes are in the Windows code page, where 80 is the euro sign. Both escapes end at a
    // letter that isn't a hexadecimal digit.
    MakeTable(a, "BUY", {"CRUDE1", "CRUDE2"}, {"COST"}, {1, kMissing}, {"Br\xe9sil", "\x80uro"});
    // Without rows the column is still kept, so the table isn't the same as an empty one.
    MakeTable(b, "SELL", {}, {"PRICE"}, {});
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(BuildTableMapSummary(SampleFacts(), summary, error));
    CaseTrailerLists lists;
    lists.pairs = {{"p1", "p2"}};
    lists.mapEntries = {{"m1", 1, 0.5}, {"m2", 2, 1.5}};
    std::string index, data;
    ASSERT_TRUE(BuildCaseTableCache({&a, &b}, &summary, &lists, index, data, error)) << error.GetString();

    TableMapEntries entries;
    std::size_t offset = 0;
    ASSERT_TRUE(ParseCaseTableMap(index, offset, false, entries, error, "idx"));
    SortTableMapEntries(entries);
    CTableFilTable back;
    ASSERT_TRUE(ParseCaseTableBlock(data, *FindTableMapEntry(entries, "BUY"), back, error, "data"));
    EXPECT_EQ(back.m_arrRowTexts[0], "Br\xe9sil");
    EXPECT_EQ(back.m_arrRowTexts[1], "?uro"); // the euro sign has no byte in code page 437
    ASSERT_TRUE(ParseCaseTableBlock(data, *FindTableMapEntry(entries, "SELL"), back, error, "data"));
    // Compared as a whole only for SELL, since the euro sign of BUY doesn't survive the round
    // trip.
    ExpectSameTable(b, back);

    CTableMapSummary s;
    CaseTrailerLists l;
    ASSERT_TRUE(ParseCaseTrailer(index, offset, s, l, error, "idx")) << error.GetString();
    TableCacheFacts f;
    ReadTableCacheFacts(s, f);
    // The per-case form carries no row conversions, word 2 or nonlinear names.
    EXPECT_EQ(f.streams.size(), 2u);
    EXPECT_EQ(f.volumeWeightBasis, 1);
    EXPECT_TRUE(f.rowConversions.empty());
    EXPECT_FALSE(f.recursionFileExists);
    EXPECT_TRUE(f.nonlinearNames.empty());
    EXPECT_EQ(l.pairs, lists.pairs);
    ASSERT_EQ(l.mapEntries.size(), 2u);
    EXPECT_EQ(l.mapEntries[1].dValue, 1.5);

    // Records: a second write for the same key replaces the first.
    testsupport::TempFolder dir;
    const CString rec = dir.File("tables001rec.map");
    // Writes keys 7, 8 and 7 again. The old record is taken out and the new one put at the end,
    // which gives 8, 7 and leaves one record to a key.
    ASSERT_TRUE(WriteCaseRecord(rec, 7, "old", error));
    ASSERT_TRUE(WriteCaseRecord(rec, 8, "eight", error));
    ASSERT_TRUE(WriteCaseRecord(rec, 7, "new", error));
    const std::string bytes = ReadAll(rec);
    std::vector<std::int32_t> keys;
    ASSERT_TRUE(ListCaseRecordKeys(bytes, keys, error, "rec"));
    EXPECT_EQ(keys, (std::vector<std::int32_t>{8, 7}));
    std::string_view record;
    bool damaged = false;
    ASSERT_TRUE(FindCaseRecord(bytes, 7, record, damaged, error, "rec"));
    EXPECT_EQ(record, "new");

    // A new key goes after the records there, the file otherwise as it was
    // (records larger than the pieces the file is copied in among them); a
    // file whose last record is cut short is refused, not extended.
    const CString big = dir.File("tables002rec.fil").c_str();
    // 3 MiB, so that copying the file takes more than one piece.
    const std::string large(3u << 20, 'x');
    ASSERT_TRUE(WriteCaseRecord(big, 1, large, error));
    ASSERT_TRUE(WriteCaseRecord(big, 2, "two", error));
    // A record is its key, its length and its bytes, with nothing between one record and the next.
    std::string expected;
    AppendInt32LE(expected, 1);
    AppendInt32LE(expected, static_cast<std::int32_t>(large.size()));
    expected += large;
    AppendInt32LE(expected, 2);
    AppendInt32LE(expected, 3);
    expected += "two";
    // Compared as a truth value, because a failure would otherwise print megabytes.
    EXPECT_TRUE(ReadAll(big) == expected);
    {
        std::ofstream cut(dir.File("tables003rec.fil"), std::ios::binary);
        // The last record still says three bytes, but only two follow. Appending would make the
        // first byte of the new key part of the old record, and everything after it would be
        // misread.
        cut << expected.substr(0, expected.size() - 1);
    }
    EXPECT_FALSE(WriteCaseRecord(dir.File("tables003rec.fil").c_str(), 3, "three", error));
    EXPECT_NE(error.Find("runs past the end"), -1) << error.GetString();
}

TEST(TableCacheCase, DamagedFilesAreRefusedWithAMessage)
{
    const std::string index = ReadAll(kFixtureDir + "tables002.map");
    const std::string data = ReadAll(kFixtureDir + "tables002.fil");
    // Takes the string by value, so the caller's bytes stay as they are.
    auto patched = [](std::string s, std::size_t offset, std::int32_t v)
    {
        std::string b;
        AppendInt32LE(b, v);
        s.replace(offset, 4, b);
        return s;
    };
    // The table count is at byte 0 and the length of the names at byte 4. A count that doesn't fit
    // the names must fail as surely as one that doesn't fit the file.
    const std::pair<const char*, std::string> indexes[] = {
        {"empty", ""},
        {"negative count", patched(index, 0, -1)},
        {"count above the names", patched(index, 0, 1000000)},
        {"names longer than the file", patched(index, 4, 0x7FFFFFF0)},
        {"cut in the positions", index.substr(0, 20)},
    };
    for (const auto& [what, bytes] : indexes)
    {
        TableMapEntries entries;
        std::size_t offset = 0;
        CString error;
        EXPECT_FALSE(ParseCaseTableMap(bytes, offset, false, entries, error, "idx")) << what;
        EXPECT_FALSE(error.IsEmpty()) << what;
        EXPECT_TRUE(entries.empty()) << what;
    }

    TableMapEntries entries;
    std::size_t offset = 0;
    CString error;
    ASSERT_TRUE(ParseCaseTableMap(index, offset, false, entries, error, "idx"));
    CTableMapSummary s;
    CaseTrailerLists lists;
    // One count in the trailer is set far above what the file can hold, and the summary must come
    // back empty.
    EXPECT_FALSE(ParseCaseTrailer(patched(index, offset + 4, 0x10000000), offset, s, lists, error, "idx"));
    EXPECT_EQ(s.m_nCodes, 0);
    EXPECT_FALSE(ParseCaseTrailer(index.substr(0, index.size() - 3), offset, s, lists, error, "idx"));
    // The lists are emptied as well, although the cut takes away only the last three bytes.
    EXPECT_TRUE(lists.pairs.empty());

    SortTableMapEntries(entries);
    CTableFilTable t;
    // Two bytes less cut into the block of SELL, and the message names the table.
    EXPECT_FALSE(ParseCaseTableBlock(data.substr(0, data.size() - 2), *FindTableMapEntry(entries, "SELL"), t, error,
                                     "tables002.fil"));
    EXPECT_NE(error.Find("SELL"), -1);
    EXPECT_EQ(t.GetRowCount(), 0);
    CTableMap far("SELL");
    // A position far beyond the end must be refused before it is used to reach into the data.
    far.m_nPosition = 1 << 30;
    far.m_nRows = far.m_nColumns = 1;
    EXPECT_FALSE(ParseCaseTableBlock(data, far, t, error, "tables002.fil"));

    std::string_view record;
    bool damaged = false;
    const std::string rec = ReadAll(kFixtureDir + "tables002rec.map");
    // Byte 4 is the length of the first record, after its key. A length that runs past the end
    // makes the records behind it unreachable, so the search reports damage and not a missing key.
    EXPECT_FALSE(FindCaseRecord(patched(rec, 4, 1 << 30), 3, record, damaged, error, "rec"));
    EXPECT_TRUE(damaged);
    std::vector<std::int32_t> keys;
    // A negative length would move the walk through the records backwards, so it is refused too.
    EXPECT_FALSE(ListCaseRecordKeys(patched(rec, 4, -1), keys, error, "rec"));
}
