/*
 * Checks how a results context finds, reads and reports cached model tables, using real files in
 * temporary folders. A fixture test puts map and fil files under MODEL, by copying samples,
 * cutting them short or calling the cache writers. It then sets the switches and case number on
 * the shared model and context, and reads through RunFolder(). ReadTableMap loads the index and
 * ReadFilTable takes single tables by it, while failures show up in the captured messages and in
 * GetLastError. The SMC export is tried over a folder of its own, and two further tests follow how
 * cases share copies of the model's settings.
 */
#include "results/ResultsContext.h"

#include "cases/AssembledCase.h"
#include "formats/FixedFields.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "smc/export/QuorSMCExport.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace formats;
namespace fs = std::filesystem;

namespace
{

// The macro must expand to a string literal, because it is joined to the subfolder by literal
// concatenation before the path is built.
const fs::path kFixtureDir = QUOR_TEST_DATA_DIR "/formats/tablecache";

// Gives a test its own run folder, a model named MODEL and a context pointing at both. Messages go
// to a headless presenter, so a test can count them; the list grows through the whole test, which
// is why later checks expect 2 or look at back().
class ExportFixture : public ::testing::Test
{
protected:
    // Order matters here: the folder has to exist before its path is handed to the context, and
    // the old presenter is kept so that TearDown can put it back.
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string; afterwards templ holds the real folder name.
        std::string templ = (fs::temp_directory_path() / "quor-results-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_base = templ;
        fs::create_directories(m_base / "MODEL");
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        m_model.m_strModelName = "MODEL";
        // The table count limits what an index may claim: 10 leaves room for the sample caches,
        // and the damaged-cache test lowers it to 1 to have the same index refused.
        m_model.m_settings.m_ModelTables.SetValue(10);
        // Only the parent folder is given. The reader adds the model's name, so the files are
        // looked for in m_base/MODEL, where CopyFixture and WriteFile put them.
        m_export.m_strBaseDirectory = CString(m_base.string());
        m_export.m_pMainModel = &m_model;
    }
    void TearDown() override
    {
        // The global presenter must stop pointing at m_presenter before the fixture, which owns
        // it, is destroyed.
        SetMessagePresenter(m_previous);
        // With an error_code, a folder that cannot be removed does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_base, ec);
    }
    // The target name is separate from the sample's name, so one sample can stand in the run
    // folder under another spelling. An existing file of that name is replaced.
    void CopyFixture(const char* name, const char* as)
    {
        fs::copy_file(kFixtureDir / name, m_base / "MODEL" / as, fs::copy_options::overwrite_existing);
    }
    // The bytes go out in binary mode, without line-end translation. The temporary stream closes
    // at the end of the statement, so the file is complete before a reader opens it.
    void WriteFile(const char* name, const std::string& bytes)
    {
        std::ofstream(m_base / "MODEL" / name, std::ios::binary) << bytes;
    }

    fs::path m_base;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    // Declared before m_export, which holds a pointer to it; members are destroyed in reverse
    // order, so the model outlives the context.
    CQuorModelFile m_model;
    CResultsContext m_export;
};

} // namespace

// The rules for joining: a name with a drive or a leading double backslash is already full and
// drops the folder, and an extension gets its dot only when it lacks one. So "a" with "lst" and
// "a" with ".lst" both give a.lst, and a null extension adds nothing.
TEST(QuorDbExportPaths, MakeFullPath)
{
    struct Case
    {
        const char* dir;
        const char* name;
        const char* ext;
        const char* want;
    };
    const Case cases[] = {
        {"C:\\run", "tables.map", nullptr, "C:\\run\\tables.map"},
        {"C:\\run", "D:\\x\\f", nullptr, "D:\\x\\f"},
        {"C:\\run", "\\\\srv\\s\\f", "lst", "\\\\srv\\s\\f.lst"},
        {"C:\\run", "a", ".lst", "C:\\run\\a.lst"},
        {"C:\\run", "a", "lst", "C:\\run\\a.lst"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFullPath(c.dir, c.name, c.ext), c.want) << c.name;
    EXPECT_EQ(MakeFullPathInDir("C:\\run", "MODEL", "tables.fil", nullptr), "C:\\run\\MODEL\\tables.fil");
}

// The solution file is found whatever the case of its name in the folder;
// a folder without it gives the name as asked, for the failure to name.
TEST_F(ExportFixture, RunFilesAreFoundWithoutRegardToCase)
{
    const CString folder(m_base.string().c_str());
    const CString sub((m_base / "MODEL").string().c_str());
    std::ofstream(m_base / "MODEL" / "solution.FIL") << "x";
    EXPECT_EQ(CRunFolderReader::FindRunFile(sub, "Solution.Fil"), JoinPath(sub, "solution.FIL"));
    EXPECT_EQ(CRunFolderReader::FindRunFile(folder, "Solution.Fil"), JoinPath(folder, "Solution.Fil"));
}

TEST_F(ExportFixture, ClassicCacheReadFromTheRunDirectory)
{
    // Files spelled in another letter case are found.
    CopyFixture("tables.map", "TABLES.MAP");
    CopyFixture("tables.fil", "Tables.Fil");
    ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, TRUE, TRUE)) << m_export.GetLastError().GetString();
    TableCacheFacts facts;
    // The summary is held in its packed form; the facts have to be unpacked from it before single
    // values can be compared.
    ReadTableCacheFacts(m_export.RunFolder().GetTableMapCache(&m_model).m_TableMapSummary, facts);
    EXPECT_TRUE(facts.recursionFileExists);
    ASSERT_EQ(facts.utilities.size(), 1u);

    CTableFilTable t;
    ASSERT_TRUE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE));
    float v = 0;
    // The return value is no success flag here: the call returns false and still fills v, which
    // goes from 0 to 12.5.
    EXPECT_FALSE(t.GetCellValue("CRUDE1", "COST", v));
    EXPECT_EQ(v, 12.5f);

    // ROWS with 9-byte names only for a global periodic model.
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL_PERIODIC);
    ASSERT_TRUE(m_export.RunFolder().ReadFilTable("ROWS", &m_model, t, TRUE));
    EXPECT_EQ(t.m_arrRowNames[2], "LONGROWNM");

    // A null model makes the read fail without a message, even with reporting on.
    EXPECT_FALSE(m_export.RunFolder().ReadFilTable("BUY", nullptr, t, TRUE));
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    // A table the index does not hold: message with reporting, none without.
    EXPECT_FALSE(m_export.RunFolder().ReadFilTable("NOPE", &m_model, t, FALSE));
    EXPECT_TRUE(m_presenter.GetMessages().empty());
    // The last error is set even when reporting is off, so a silent caller can still learn the
    // reason.
    EXPECT_EQ(std::string(m_export.GetLastError().GetString()),
              "The table NOPE is not in the table map of the last matrix generation. Generate the matrix again.");
    EXPECT_FALSE(m_export.RunFolder().ReadFilTable("NOPE", &m_model, t, TRUE));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("NOPE"), -1);
    // The failed read reset t: it carries the name asked for and no rows, and nothing remains of
    // the ROWS table read into it earlier.
    EXPECT_EQ(t.m_strName, "NOPE");
    EXPECT_EQ(t.GetRowCount(), 0);
}

TEST_F(ExportFixture, DamagedClassicCacheIsReportedAndNothingIsPassedOn)
{
    CopyFixture("tables.map", "tables.map");
    std::ifstream in(kFixtureDir / "tables.fil", std::ios::binary);
    const std::string fil((std::istreambuf_iterator<char>(in)), {});
    WriteFile("tables.fil", fil.substr(0, 420)); // BUY's block cut short
    CTableFilTable t;
    // No ReadTableMap call comes first: ReadFilTable loads the index itself when none is held. The
    // index is intact here, so the failure comes from the shortened table file, and that is the
    // file the message must name.
    EXPECT_FALSE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE));
    EXPECT_EQ(t.GetRowCount(), 0);
    EXPECT_EQ(t.m_arrValues.GetSize(), 0);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("tables.fil"), -1);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("damaged"), -1);

    // An index that claims more tables than the model holds.
    m_model.m_settings.m_ModelTables.SetValue(1);
    EXPECT_FALSE(m_export.RunFolder().ReadTableMap(&m_model, FALSE, TRUE));
    // A refused index also empties the one held from the read above, so no later read can go on
    // with the old entries.
    EXPECT_TRUE(m_export.RunFolder().GetTableMapCache(&m_model).m_arrTableMap.empty());
    EXPECT_EQ(m_presenter.GetMessages().size(), 2u);

    // No index at all.
    fs::remove(m_base / "MODEL" / "tables.map");
    EXPECT_FALSE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE));
    EXPECT_NE(m_presenter.GetMessages().back().text.Find("tables.map"), -1);
}

TEST_F(ExportFixture, PerCaseCacheTakesChangedTablesFromTheCaseRecord)
{
    for (const char* f : {"tables002.map", "tables002.fil", "tables002rec.map", "tables002rec.fil"})
        CopyFixture(f, f);
    // This switch moves the reader from tables.map and tables.fil to the numbered files of the
    // serving case, such as tables002.map.
    m_model.m_settings.m_UseVenkMGOn.SetValue(1);
    CAssembledCaseArray cases;
    // Adds a case by its number, the number of the case it modifies (0 for none) and the flag that
    // marks a case as having table files of its own.
    auto add = [&](int nCase, int nModifies, BYTE bFlagA)
    {
        auto* p = new CAssembledCase(nCase, "MODEL");
        p->m_nModifies = nModifies;
        p->m_bFlagA = bFlagA;
        cases.Add(p);
    };
    add(1, 0, 0);
    add(2, 1, 1);
    add(3, 2, 0);
    add(5, 4, 0);
    add(4, 0, 0);
    add(7, 8, 0);
    add(8, 7, 0); // a loop of MODIFIES
    // Case 5 was added before case 4, so the array has to be put in order by case number before
    // the context uses it.
    cases.Sort(&ElementCompare<CAssembledCase>);
    m_export.m_pAssembledCases = &cases;

    // Pairs of case and serving case, found by following m_nModifies until a flagged case is met.
    // Case 3 leads to 2, which is flagged; 2 serves itself although it modifies 1. The chain 5, 4
    // ends with no flag, 7 and 8 point at each other, and 9 is not in the list, so those three
    // give 0.
    const std::pair<int, int> serving[] = {{3, 2}, {2, 2}, {5, 0}, {7, 0}, {9, 0}};
    for (auto [nCase, nServing] : serving)
    {
        m_export.m_nCase = nCase;
        EXPECT_EQ(m_export.RunFolder().GetMatrixCaseNumber(), nServing) << nCase;
    }

    m_export.m_nCase = 3;
    ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, TRUE, TRUE)) << m_export.GetLastError().GetString();
    // The test never fills these lists: reading the index puts the nonlinear variables into the
    // model as a side effect.
    EXPECT_EQ(m_model.m_nonlinearVars.NameList(4).GetCount(), 1);
    EXPECT_EQ(m_model.m_nonlinearVars.NameList(1).GetCount(), 2);
    EXPECT_EQ(m_export.RunFolder().GetTableMapCache(&m_model).m_nonlinearValueMap.at("m2").second, 20);

    CTableFilTable t;
    ASSERT_TRUE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE)) << m_export.GetLastError().GetString();
    // Row positions count from 0, so 1 is the second row. CRUDE9 tells the record's BUY apart from
    // the BUY of case 2.
    EXPECT_EQ(t.FindRow("CRUDE9"), 1); // the case's own BUY
    ASSERT_TRUE(m_export.RunFolder().ReadFilTable("SELL", &m_model, t, TRUE));
    EXPECT_EQ(t.FindRow("DIESEL"), 1); // the serving case's SELL

    // The serving case itself reads its own files.
    m_export.m_nCase = 2;
    ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, FALSE, TRUE));
    ASSERT_TRUE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE));
    // The text is compared as raw bytes, with E9 as a single byte. The hex escape ends at "s"
    // because that is no hex digit; a letter from a to f there would be taken into the escape.
    EXPECT_EQ(t.m_arrRowTexts[0], "Br\xe9sil");
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    // A case served by case 2 without a record in case 2's record files.
    add(6, 2, 0);
    cases.Sort(&ElementCompare<CAssembledCase>);
    m_export.m_nCase = 6;
    EXPECT_FALSE(m_export.RunFolder().ReadTableMap(&m_model, FALSE, TRUE));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    // The record index is the file named, which shows that the search had already settled on case
    // 2 and failed only at the entry for case 6.
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("tables002rec.map"), -1);

    CArray<int, int> keys;
    int nCount = 0;
    ASSERT_TRUE(m_export.RunFolder().ListCaseRecordKeys(CString((m_base / "MODEL" / "tables002rec.fil").string()),
                                                        nCount, keys));
    EXPECT_EQ(nCount, 2);
}

// Uses a bare folder instead of the fixture: the files lie directly in it, without a model
// subfolder, and carry the number 000. Failures arrive as text through the callback.
TEST(QuorSMCExport, ReadsTheFolderCacheAndReportsThroughItsCallback)
{
    std::string templ = (fs::temp_directory_path() / "quor-smc-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path dir = templ;
    fs::copy_file(kFixtureDir / "tables002.map", dir / "tables000.map");
    fs::copy_file(kFixtureDir / "tables002.fil", dir / "tables000.fil");
    std::vector<CString> progress;
    {
        // The callback holds a reference to progress, so progress is declared outside the block
        // and outlives smc. The block also ends smc before the folder is removed.
        CQuorSMCExport smc(CString(dir.string()), [&](const CString& s) { progress.push_back(s); });
        CTableFilTable t;
        ASSERT_TRUE(smc.ReadTable("SELL", t)) << smc.GetLastError().GetString();
        EXPECT_EQ(t.GetRowCount(), 2);
        EXPECT_FALSE(smc.ReadTable("NOPE", t));
        EXPECT_EQ(progress.back(), "Entry for table NOPE missing in table map. Regenerate matrix");

        fs::remove(dir / "tables000.fil");
        // The held index is dropped as well, so the next ReadTable has to start from the folder
        // again and not from what the successful read left behind.
        smc.RunFolder().ClearTableMap(smc.m_pMainModel);
        EXPECT_FALSE(smc.ReadTable("SELL", t));
        EXPECT_NE(progress.back().Find("Unable to open the file: "), -1);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(ExportFixture, PerCaseCacheWrittenByTheEngineWriterIsReadBack)
{
    const CString folder = CString((m_base / "MODEL").string());
    CTableFilTable buy, sell, buyCase;
    buy.Reset("BUY");
    buy.m_arrRowNames.Add("CRUDE1");
    buy.m_arrColumnNames.Add("COST");
    buy.m_arrValues.Add(10);
    sell.Reset("SELL");
    // SELL has a column but no rows and therefore no values, which takes an empty table through
    // the writer and the reader too.
    sell.m_arrColumnNames.Add("PRICE");
    buyCase.Reset("BUY");
    buyCase.m_arrRowNames.Add("CRUDE1");
    buyCase.m_arrColumnNames.Add("COST");
    buyCase.m_arrValues.Add(12);
    TableCacheFacts facts;
    facts.streams = {{"abc", 0.8, 1, 0}};
    facts.volumeWeightBasis = 1;
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(BuildTableMapSummary(facts, summary, error));
    ASSERT_TRUE(WriteCaseTableCache(folder, 1, {&buy, &sell}, &summary, nullptr, error)) << error.GetString();
    // The first number is the serving case, the second the case the record belongs to. Only BUY is
    // stored for case 4; its SELL has to come from case 1's files.
    ASSERT_TRUE(WriteCaseTableRecord(folder, 1, 4, {&buyCase}, &summary, nullptr, error)) << error.GetString();

    m_model.m_settings.m_UseVenkMGOn.SetValue(1);
    CAssembledCaseArray cases;
    auto* p1 = new CAssembledCase(1, "MODEL");
    p1->m_bFlagA = 1;
    auto* p4 = new CAssembledCase(4, "MODEL");
    p4->m_nModifies = 1;
    cases.Add(p1);
    cases.Add(p4);
    m_export.m_pAssembledCases = &cases;
    CTableFilTable t;
    // The first element spells out std::pair so that the list's element type can be deduced; the
    // second converts to it. Case 4 modifies the flagged case 1 and gets 12 from its record, while
    // case 1 gets 10 from its own cache.
    for (auto [nCase, fWant] : {std::pair{4, 12.0f}, {1, 10.0f}})
    {
        m_export.m_nCase = nCase;
        ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, TRUE, TRUE)) << m_export.GetLastError().GetString();
        EXPECT_EQ(m_export.RunFolder().GetTableMapCache(&m_model).m_TableMapSummary.m_nWord1, 1);
        ASSERT_TRUE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, TRUE));
        EXPECT_EQ(t.m_arrValues[0], fWant) << nCase;
        ASSERT_TRUE(m_export.RunFolder().ReadFilTable("SELL", &m_model, t, TRUE));
    }

    // A trailer cut short: the index stays, the summary is refused with a message.
    std::ifstream in(m_base / "MODEL" / "tables001.map", std::ios::binary);
    const std::string index((std::istreambuf_iterator<char>(in)), {});
    // The loop ended on case 1, so tables001.map is the index in use. Dropping the last 6 bytes
    // damages only the trailer with the summary, and the table entries before it can still be
    // read.
    WriteFile("tables001.map", index.substr(0, index.size() - 6));
    EXPECT_FALSE(m_export.RunFolder().ReadTableMap(&m_model, TRUE, TRUE));
    EXPECT_FALSE(m_export.RunFolder().GetTableMapCache(&m_model).m_arrTableMap.empty());
    EXPECT_EQ(m_export.RunFolder().GetTableMapCache(&m_model).m_TableMapSummary.m_nCodes, 0);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("tables001.map"), -1);
}

// A case takes the last case's copy of the settings again while they hold its
// values, and a copy of its own once one of them changes; the copies already
// taken stay as they were.
TEST_F(ExportFixture, ACaseSharesTheLastCasesSettingsCopyUntilOneChanges)
{
    // The case contexts are made from m_export, and passing m_export to TakeSettingsSnapshot lets
    // it compare with the last copy taken there. Comparing addresses shows whether a copy was
    // shared or made anew.
    CResultsContext first(m_export, CResultsContext::ForCase{});
    first.TakeSettingsSnapshot(&m_export);
    CResultsContext second(m_export, CResultsContext::ForCase{});
    second.TakeSettingsSnapshot(&m_export);
    EXPECT_EQ(&first.Settings(), &second.Settings());
    // The shared object is still a copy, not the model's live settings; otherwise the change below
    // would show in second as well.
    EXPECT_NE(&second.Settings(), &m_model.m_settings);

    const int passes = m_model.m_settings.m_MAXPASS.GetValue();
    m_model.m_settings.m_MAXPASS.SetValue(passes + 1);
    CResultsContext third(m_export, CResultsContext::ForCase{});
    third.TakeSettingsSnapshot(&m_export);
    EXPECT_NE(&third.Settings(), &second.Settings());
    EXPECT_EQ(passes + 1, third.Settings().m_MAXPASS.GetValue());
    EXPECT_EQ(passes, second.Settings().m_MAXPASS.GetValue());
    // Without the run's context every case takes a copy of its own.
    CResultsContext alone(m_export, CResultsContext::ForCase{});
    alone.TakeSettingsSnapshot();
    EXPECT_NE(&alone.Settings(), &third.Settings());
    EXPECT_EQ(passes + 1, alone.Settings().m_MAXPASS.GetValue());
}

// A case's settings copy is the writer's own: taking one leaves the settings'
// change count as it is (the host's kept answers go by it), while a change of
// the model's settings still moves it.
TEST_F(ExportFixture, TakingASettingsCopyLeavesTheChangeCountAsItIs)
{
    auto before = CSettingItem::ValueChanges();
    CResultsContext first(m_export, CResultsContext::ForCase{});
    first.TakeSettingsSnapshot(&m_export);
    EXPECT_EQ(before, CSettingItem::ValueChanges());
    EXPECT_TRUE(first.Settings().HoldsValuesOf(m_model.m_settings));

    m_model.m_settings.m_MAXPASS.SetValue(m_model.m_settings.m_MAXPASS.GetValue() + 1);
    EXPECT_NE(before, CSettingItem::ValueChanges());
    before = CSettingItem::ValueChanges();
    CResultsContext second(m_export, CResultsContext::ForCase{});
    second.TakeSettingsSnapshot(&m_export);
    // The addresses differ, so a new copy really was made here, and the unchanged count checked
    // next is not merely the result of sharing the old one.
    EXPECT_NE(&first.Settings(), &second.Settings());
    EXPECT_EQ(before, CSettingItem::ValueChanges());
}

// The engine writes the classic cache again for every case: a summary read
// before is the one held only while the file holds the same bytes, and one
// read from the per-case form in between is never taken for the classic one.
TEST_F(ExportFixture, ClassicSummaryFollowsTheFileRewrittenBetweenReads)
{
    const CString mapPath = CString((m_base / "MODEL" / "tables.map").string());
    const CString filPath = CString((m_base / "MODEL" / "tables.fil").string());
    CTableFilTable buy;
    buy.Reset("BUY");
    buy.m_arrRowNames.Add("CRUDE1");
    buy.m_arrColumnNames.Add("COST");
    buy.m_arrValues.Add(10);
    // A failed ASSERT leaves only this lambda, not the test, and needs a void return type, so the
    // lambda returns nothing.
    const auto writeWithFactor = [&](double vtw)
    {
        TableCacheFacts facts;
        facts.streams = {{"abc", vtw, 1, 0}};
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
        ASSERT_TRUE(WriteClassicTableCache(mapPath, filPath, {&buy}, 10, 0, summary, error)) << error.GetString();
    };
    // Reads the index afresh and gives back the first stream's vtw. It returns a value, so it can
    // use only EXPECT; -1 stands for no stream and matches none of the factors written.
    const auto factorRead = [&]
    {
        EXPECT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, TRUE, TRUE)) << m_export.GetLastError().GetString();
        TableCacheFacts facts;
        ReadTableCacheFacts(m_export.RunFolder().GetTableMapCache(&m_model).m_TableMapSummary, facts);
        return facts.streams.empty() ? -1.0 : facts.streams[0].vtw;
    };
    writeWithFactor(0.75);
    EXPECT_FLOAT_EQ(factorRead(), 0.75f);
    EXPECT_FLOAT_EQ(factorRead(), 0.75f);
    // The same size, another summary.
    writeWithFactor(0.5);
    // A check by file size alone would still answer 0.75 here.
    EXPECT_FLOAT_EQ(factorRead(), 0.5f);

    // A summary of the per-case form in between, then the classic file
    // again as it stood.
    CTableMapSummary other;
    {
        TableCacheFacts facts;
        facts.streams = {{"xyz", 0.25, 1, 0}};
        CString error;
        ASSERT_TRUE(BuildTableMapSummary(facts, other, error));
        // Written under number 0 because no assembled cases are set on the context, so the
        // per-case reader falls back to tables000.map.
        ASSERT_TRUE(WriteCaseTableCache(CString((m_base / "MODEL").string()), 0, {&buy}, &other, nullptr, error))
            << error.GetString();
    }
    m_model.m_settings.m_UseVenkMGOn.SetValue(1);
    EXPECT_FLOAT_EQ(factorRead(), 0.25f);
    m_model.m_settings.m_UseVenkMGOn.SetValue(0);
    // The classic file has not changed since 0.5 was read, but the 0.25 summary was read in
    // between. Getting 0.5 shows that the held summary is tied to the file it came from.
    EXPECT_FLOAT_EQ(factorRead(), 0.5f);
}

// A case's tables are read a table at a time through the file's path kept
// for the model: the path follows the switch to tables.tmp and back, and a
// run folder of another home.
TEST_F(ExportFixture, TablesAreReadFromTheFileTheReaderIsPointedAt)
{
    // Writes an index and a one-cell BUY table. Only the cost differs between calls, so the index
    // fits whichever table file stands beside it, and the cost read back tells which file was
    // opened.
    const auto writeCache = [&](const fs::path& folder, const char* filName, float cost)
    {
        CTableFilTable buy;
        buy.Reset("BUY");
        buy.m_arrRowNames.Add("CRUDE1");
        buy.m_arrColumnNames.Add("COST");
        buy.m_arrValues.Add(cost);
        TableCacheFacts facts;
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
        fs::create_directories(folder);
        ASSERT_TRUE(WriteClassicTableCache(CString((folder / "tables.map").string()),
                                           CString((folder / filName).string()), {&buy}, 10, 0, summary, error))
            << error.GetString();
    };
    const auto costRead = [&]
    {
        CTableFilTable t;
        EXPECT_TRUE(m_export.RunFolder().ReadFilTable("BUY", &m_model, t, FALSE))
            << m_export.GetLastError().GetString();
        // A table without exactly one value gives -1, which is none of the costs written.
        return t.m_arrValues.GetSize() == 1 ? t.m_arrValues[0] : -1.0f;
    };
    writeCache(m_base / "MODEL", "tables.fil", 10);
    writeCache(m_base / "MODEL", "tables.tmp", 20);
    ASSERT_TRUE(m_export.RunFolder().ReadTableMap(&m_model, FALSE, FALSE));
    EXPECT_EQ(costRead(), 10.0f);
    // Only the flag changes and the index is not read again, so the kept path itself has to follow
    // the switch: 20 from tables.tmp, then 10 from tables.fil.
    m_export.RunFolder().m_bUseTablesTmp = TRUE;
    EXPECT_EQ(costRead(), 20.0f);
    m_export.RunFolder().m_bUseTablesTmp = FALSE;
    EXPECT_EQ(costRead(), 10.0f);
    // Another home holding the same index beside another table file.
    writeCache(m_base / "other" / "MODEL", "tables.fil", 30);
    // The model and its name stay the same and only the home changes. A path remembered by model
    // alone would still open the first folder and give 10 instead of 30.
    m_export.m_strBaseDirectory = CString((m_base / "other").string());
    EXPECT_EQ(costRead(), 30.0f);
}
