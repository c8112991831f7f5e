// The engine's table cache read back by the table-cache readers the results
// export uses: the derived tables (component qualities with the pools'
// estimates, pool qualities, empty process limits and per-period
// coefficients), a model table of a derived name left out, the merged
// estimates under one name, and the per-case form as the case reader takes
// it (the case's record first, then the matrix's own index).
#include "formats/FixedFields.h"
#include "formats/TableCacheFile.h"
#include "lib/engine/TableCacheOutput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using qengine::GeneratedModel;
using qengine::InputTable;

namespace
{

constexpr float kNone = InputTable::kMissing;
constexpr int kCapacity = 50;

GeneratedModel PoolingModel(float buyCost)
{
    GeneratedModel m;
    m.tables.emplace_back("BUY", std::vector<std::string>{"ANS", "POL"}, std::vector<std::string>{"COST"},
                          std::vector<std::string>{"Crude", ""}, std::vector<float>{buyCost, 30});
    // POL is a pool that is also bought: its estimate replaces its value.
    m.tables.emplace_back("BLNALL", std::vector<std::string>{"ANS", "POL"}, std::vector<std::string>{"SUL", "SPG"},
                          std::vector<std::string>{"", ""}, std::vector<float>{1.5f, 0.85f, 2.0f, kNone});
    m.tables.emplace_back("PGUESS", std::vector<std::string>{"POL"}, std::vector<std::string>{"SUL"},
                          std::vector<std::string>{""}, std::vector<float>{1.0f});
    m.tables.emplace_back("PGUESS1", std::vector<std::string>{"PLX"}, std::vector<std::string>{"SUL"},
                          std::vector<std::string>{""}, std::vector<float>{1.0f});
    m.tables.emplace_back("QPOOL", std::vector<std::string>{"USER"}, std::vector<std::string>{"X"},
                          std::vector<std::string>{""}, std::vector<float>{7});
    m.streams = {"ANS", "POL", "PLX"};
    m.vtw = {{"ANS", 0.135}};
    m.units = {"SCDU"};
    m.poolEstimates = {{"POL", "SUL", 1.25}, {"PLX", "SUL", 0.5}, {"PLX", "RON", 91}};
    return m;
}

struct CacheReader
{
    std::string map, fil;
    formats::TableMapEntries entries;

    bool Open(const fs::path& folder)
    {
        CString error;
        return formats::ReadWholeFile(CString((folder / "tables.map").c_str()), map, error) &&
               formats::ReadWholeFile(CString((folder / "tables.fil").c_str()), fil, error) &&
               formats::ParseClassicTableMap(map, kCapacity, entries, error);
    }
    bool Table(const char* name, CTableFilTable& table) const
    {
        const CTableMap* e = formats::FindTableMapEntry(entries, name);
        CString error;
        return e != nullptr && formats::ParseClassicTableBlock(fil, *e, 8, table, error);
    }
};

float Cell(const CTableFilTable& t, const char* row, const char* column)
{
    float v = kNone;
    t.GetCellValue(row, column, v);
    return v;
}

// The per-case form as the case reader takes it: the case's record index
// (when the case is not the matrix's own) before the matrix's index, each
// table from the file its entry points into.
bool ReadCaseForm(const fs::path& folder, int caseNumber, const char* name, CTableFilTable& table,
                  CTableMapSummary& summary, bool* fromRecord = nullptr)
{
    using formats::CaseTableFileName;
    using formats::CaseTableFileRole;
    auto read = [&](CaseTableFileRole role, std::string& bytes)
    {
        CString error;
        return formats::ReadWholeFile(CString((folder / CaseTableFileName(role, 0).str()).c_str()), bytes, error);
    };
    formats::TableMapEntries entries;
    std::string recordIndex, recordData, index, data, trailer;
    std::string_view record, recordBytes;
    std::size_t trailerOffset = 0;
    CString error;
    bool damaged = false;
    if (caseNumber > 0)
    {
        if (!read(CaseTableFileRole::RecordIndex, recordIndex) ||
            !formats::FindCaseRecord(recordIndex, caseNumber, record, damaged, error, "rec.map"))
            return false;
        trailer.assign(record);
        if (!formats::ParseCaseTableMap(trailer, trailerOffset, true, entries, error, "rec.map") ||
            !read(CaseTableFileRole::RecordData, recordData) ||
            !formats::FindCaseRecord(recordData, caseNumber, recordBytes, damaged, error, "rec.fil"))
            return false;
    }
    std::size_t offset = 0;
    if (!read(CaseTableFileRole::Index, index) || !read(CaseTableFileRole::Data, data) ||
        !formats::ParseCaseTableMap(index, offset, false, entries, error, "map"))
        return false;
    if (caseNumber <= 0)
    {
        trailer = index;
        trailerOffset = offset;
    }
    formats::CaseTrailerLists lists;
    if (!formats::ParseCaseTrailer(trailer, trailerOffset, summary, lists, error, "trailer"))
        return false;
    formats::SortTableMapEntries(entries);
    const CTableMap* e = formats::FindTableMapEntry(entries, name);
    if (e != nullptr && fromRecord != nullptr)
        *fromRecord = e->m_bInCaseRecord;
    return e != nullptr && formats::ParseCaseTableBlock(e->m_bInCaseRecord ? recordBytes : std::string_view(data), *e,
                                                        table, error, "fil");
}

} // namespace

TEST(EngineTableCache, DerivedTablesHoldTheQualitiesTheMatrixUses)
{
    testsupport::TempFolder folder("tablecache");
    GeneratedModel model = PoolingModel(40);
    // A fixed limit on a unit, at a penalty, and a report-only quality limit.
    qengine::ProcessLimit fixed, reported;
    fixed.key = "ZSEV";
    fixed.text = "severity";
    fixed.hasMin = fixed.hasMax = true;
    fixed.min = fixed.max = 12;
    fixed.penalty = 2.5;
    reported.key = "ZSULCDU";
    reported.hasReport = true;
    reported.report = 2;
    model.processLimits = {fixed, reported};
    qengine::TableCacheTarget target{(folder.path() / "tables.map").string(), (folder.path() / "tables.fil").string(),
                                     folder.path().string(), -1};
    std::string error;
    ASSERT_TRUE(qengine::WriteTableCache(target, model, kCapacity, 0, false, error)) << error;

    CacheReader cache;
    ASSERT_TRUE(cache.Open(folder.path()));
    CTableFilTable blnxxx, qpool, zproclim, rowsorg, pguess;
    ASSERT_TRUE(cache.Table("BLNXXX", blnxxx));
    EXPECT_EQ(Cell(blnxxx, "ANS", "SUL"), 1.5f);
    EXPECT_EQ(Cell(blnxxx, "ANS", "SPG"), 0.85f);
    EXPECT_EQ(Cell(blnxxx, "POL", "SUL"), 1.25f); // the estimate, not the BLNALL 2.0
    EXPECT_EQ(Cell(blnxxx, "PLX", "SUL"), 0.5f);
    EXPECT_EQ(Cell(blnxxx, "PLX", "RON"), 91.0f);
    EXPECT_EQ(Cell(blnxxx, "ANS", "RON"), kNone);
    EXPECT_EQ(blnxxx.GetRowCount(), 3);

    // The model's own QPOOL is not cached under the derived name.
    ASSERT_TRUE(cache.Table("QPOOL", qpool));
    ASSERT_EQ(qpool.GetRowCount(), 2);
    EXPECT_EQ(qpool.m_arrRowNames[0], "POL");
    EXPECT_EQ(Cell(qpool, "PLX", "RON"), 91.0f);
    EXPECT_EQ(qpool.FindRow("USER"), -1);

    ASSERT_TRUE(cache.Table("zproclim", zproclim));
    ASSERT_EQ(zproclim.GetRowCount(), 2);
    ASSERT_EQ(zproclim.GetColumnCount(), 4);
    // In the model's order, not by code.
    EXPECT_EQ(zproclim.m_arrRowNames[0], "ZSEV");
    EXPECT_EQ(zproclim.m_arrRowNames[1], "ZSULCDU");
    EXPECT_EQ(zproclim.m_arrRowTexts[0], "severity");
    EXPECT_EQ(Cell(zproclim, "ZSEV", "MIN"), 12.0f);
    EXPECT_EQ(Cell(zproclim, "ZSEV", "MAX"), 12.0f);
    EXPECT_EQ(Cell(zproclim, "ZSEV", "REPORT"), kNone);
    EXPECT_EQ(Cell(zproclim, "ZSEV", "PENALTY"), 2.5f);
    EXPECT_EQ(Cell(zproclim, "ZSULCDU", "MAX"), kNone);
    EXPECT_EQ(Cell(zproclim, "ZSULCDU", "REPORT"), 2.0f);
    EXPECT_EQ(Cell(zproclim, "ZSULCDU", "PENALTY"), kNone);
    ASSERT_TRUE(cache.Table("ROWSORG", rowsorg));
    EXPECT_EQ(rowsorg.GetRowCount(), 0);

    ASSERT_TRUE(cache.Table("PGUESS", pguess));
    EXPECT_EQ(formats::FindTableMapEntry(cache.entries, "PGUESS1"), nullptr);
}

TEST(EngineTableCache, PerCaseFormHoldsTheMatrixTablesAndEachCaseRecord)
{
    testsupport::TempFolder folder("tablecache");
    qengine::TableCacheTarget target{(folder.path() / "tables.map").string(), (folder.path() / "tables.fil").string(),
                                     folder.path().string(), -1};
    std::string error;
    const GeneratedModel matrixModel = PoolingModel(40);
    ASSERT_TRUE(qengine::WriteTableCache(target, matrixModel, kCapacity, 0, false, error)) << error;
    // A record leaves out the tables equal to the matrix's (case 7's BUY is
    // the matrix's), unless it is told nothing of the matrix (case 5).
    for (int caseNumber : {2, 5, 7, 2}) // case 2 written twice: its record is replaced
    {
        target.caseNumber = caseNumber;
        target.matrixModel = caseNumber == 5 ? nullptr : &matrixModel;
        const float cost = caseNumber == 7 ? 40.0f : 40.0f + static_cast<float>(caseNumber) * 10 + 1;
        ASSERT_TRUE(qengine::WriteTableCache(target, PoolingModel(cost), kCapacity, 0, false, error)) << error;
    }
    const struct
    {
        int caseNumber;
        float cost;
        bool buyInRecord, blnallInRecord;
    } expected[] = {{0, 40, false, false}, {2, 61, true, false}, {5, 91, true, true}, {7, 40, false, false}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.caseNumber);
        CTableFilTable buy, blnxxx, blnall;
        CTableMapSummary summary;
        bool inRecord = false;
        ASSERT_TRUE(ReadCaseForm(folder.path(), e.caseNumber, "BUY", buy, summary, &inRecord));
        EXPECT_EQ(Cell(buy, "ANS", "COST"), e.cost);
        EXPECT_EQ(inRecord, e.buyInRecord);
        ASSERT_TRUE(ReadCaseForm(folder.path(), e.caseNumber, "BLNALL", blnall, summary, &inRecord));
        EXPECT_EQ(Cell(blnall, "ANS", "SUL"), 1.5f);
        EXPECT_EQ(inRecord, e.blnallInRecord);
        ASSERT_EQ(buy.m_arrRowTexts.GetSize(), 2);
        EXPECT_EQ(buy.m_arrRowTexts[0], "Crude");
        ASSERT_TRUE(ReadCaseForm(folder.path(), e.caseNumber, "BLNXXX", blnxxx, summary));
        EXPECT_EQ(Cell(blnxxx, "POL", "SUL"), 1.25f);
        TableCacheFacts facts;
        ReadTableCacheFacts(summary, facts);
        ASSERT_EQ(facts.streams.size(), 3u);
        EXPECT_NEAR(facts.streams[0].vtw, 0.135, 1e-7); // stored as a float
        ASSERT_EQ(facts.processUnits.size(), 1u);
        EXPECT_EQ(facts.processUnits[0].name, "SCDU");
    }
    std::string records;
    CString err;
    ASSERT_TRUE(formats::ReadWholeFile(CString((folder.path() / "tables000rec.map").c_str()), records, err));
    std::vector<std::int32_t> keys;
    ASSERT_TRUE(formats::ListCaseRecordKeys(records, keys, err, "rec.map"));
    EXPECT_EQ(keys, (std::vector<std::int32_t>{5, 7, 2}));
}

// The ALTTAGS pairs reach both forms of the trailer: a pair whose base is a
// utility of the model as a utility pair, the others as stream pairs; a row
// without an alternate, or with a tag wider than the trailer's slots, is
// left out (the generation names it).
TEST(EngineTableCache, AlternateTagsReachTheTrailer)
{
    // Shows the input: ALTTAGS
    testsupport::TempFolder folder("tablecache");
    GeneratedModel m = PoolingModel(40);
    m.utilities = {"STM", "FUL"};
    m.tables.emplace_back("ALTTAGS", std::vector<std::string>{"HGO", "STM", "KER", "LONGTAG", "NAP"},
                          std::vector<std::string>{}, std::vector<std::string>{" LGO", "FUL", "", "ANS", "TOOLONG"},
                          std::vector<float>{});
    qengine::TableCacheTarget target{(folder.path() / "tables.map").string(), (folder.path() / "tables.fil").string(),
                                     folder.path().string(), -1};
    std::string error;
    ASSERT_TRUE(qengine::WriteTableCache(target, m, kCapacity, 0, false, error)) << error;
    const std::vector<std::pair<CString, CString>> streams = {{"HGO", "LGO"}}, utilities = {{"STM", "FUL"}};
    std::string map;
    CString err;
    ASSERT_TRUE(formats::ReadWholeFile(CString((folder.path() / "tables.map").c_str()), map, err));
    CTableMapSummary classic;
    ASSERT_NE(formats::ReadClassicTrailer(map, kCapacity, classic, err), formats::TrailerResult::Damaged) << err.str();
    CTableFilTable buy;
    CTableMapSummary perCase;
    ASSERT_TRUE(ReadCaseForm(folder.path(), 0, "BUY", buy, perCase));
    for (const CTableMapSummary* summary : {&classic, &perCase})
    {
        TableCacheFacts facts;
        ReadTableCacheFacts(*summary, facts);
        EXPECT_EQ(facts.alternateTags, streams);
        EXPECT_EQ(facts.alternateUtilityTags, utilities);
    }
}

// The cases of a run share the trailer's facts: its summary is made once,
// and again only for a case whose facts differ, whose cache then carries them.
TEST(EngineTableCache, TheTrailerIsMadeAgainOnlyForOtherFacts)
{
    testsupport::TempFolder folder("tablecache");
    qengine::TableCacheTarget target{(folder.path() / "tables.map").string(), (folder.path() / "tables.fil").string(),
                                     folder.path().string(), -1};
    std::string error;
    const GeneratedModel matrixModel = PoolingModel(40);
    ASSERT_TRUE(qengine::WriteTableCache(target, matrixModel, kCapacity, 0, false, error)) << error;
    auto vtwOfAns = [&]
    {
        std::string map;
        CString err;
        CTableMapSummary summary;
        EXPECT_TRUE(formats::ReadWholeFile(CString((folder.path() / "tables.map").c_str()), map, err));
        EXPECT_EQ(formats::ReadClassicTrailer(map, kCapacity, summary, err), formats::TrailerResult::Complete);
        TableCacheFacts facts;
        ReadTableCacheFacts(summary, facts);
        return facts.streams.empty() ? -1.0 : facts.streams[0].vtw;
    };
    const struct
    {
        double vtw;
        bool made;
    } cases[] = {{0.135, false}, {0.5, true}, {0.5, false}, {0.135, true}};
    for (int c = 0; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        GeneratedModel model = PoolingModel(50.0f + static_cast<float>(c));
        model.vtw = {{"ANS", cases[c].vtw}};
        target.caseNumber = c + 1;
        target.matrixModel = &matrixModel;
        const std::size_t made = qengine::TableCacheSummariesMade();
        ASSERT_TRUE(qengine::WriteTableCache(target, model, kCapacity, 0, false, error)) << error;
        EXPECT_EQ(qengine::TableCacheSummariesMade(), made + (cases[c].made ? 1 : 0));
        EXPECT_NEAR(vtwOfAns(), cases[c].vtw, 1e-7);
        CacheReader cache;
        ASSERT_TRUE(cache.Open(folder.path()));
        CTableFilTable buy;
        ASSERT_TRUE(cache.Table("BUY", buy));
        EXPECT_EQ(Cell(buy, "ANS", "COST"), 50.0f + static_cast<float>(c));
    }
}

// A periodic model's columns, blends and balances carry the period code after
// the stream's tag; each marks the stream of its tag, and the stocks mark
// theirs inventoried.
TEST(EngineTableCache, StandardGroupsOfPeriodicNamesAndStocks)
{
    for (const std::string periods : {"", "12"})
    {
        SCOPED_TRACE("periods \"" + periods + "\"");
        GeneratedModel m;
        m.periodCodes = periods;
        m.streams = {"ANS", "DSL", "GSL", "NAP"};
        m.units = {"SCDU"};
        const std::string p = periods.empty() ? "" : "1";
        m.purchases = {"PURCANS" + p};
        m.sales = {"SELLDSL" + p, "SELLGSL" + p};
        m.blends.push_back({"GSL" + p});
        qengine::Inventory stock;
        stock.stream = "ANS";
        m.inventories.push_back(stock);
        const int ans = m.matrix.AddRow("VBALANS" + p, 'L');
        const int nap = m.matrix.AddRow("VBALNAP" + p, 'L');
        const int cdu = m.matrix.AddColumn("SCDUANS" + p);
        m.matrix.Set(cdu, ans, 1);
        m.matrix.Set(cdu, nap, -0.3);
        const auto flags = qengine::StandardGroupFlags(m);
        EXPECT_EQ(flags.at("ANS"), 1 | 16 | 32);
        EXPECT_EQ(flags.at("DSL"), 2);
        EXPECT_EQ(flags.at("GSL"), 2 | 4);
        EXPECT_EQ(flags.at("NAP"), 16);
        EXPECT_EQ(flags.size(), 4u);
    }
}
