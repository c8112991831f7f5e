// The tables the host keeps between requests: a second request of an
// unchanged workbook is answered without reading it, the current case's
// values are still laid over every answer, a workbook written again is read
// again, a freshly written one is not kept, and the entries stay within
// their bound. The tables read are kept in the model's folder for the next
// process while their workbooks stay as they were.
#include "ModelTableFixture.h"

#include "host/TableBufferFill.h"
#include "host/HostRunControl.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFileTable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>

using tablefixture::Buffers;
using tablefixture::Padded;
using tablefixture::Sheet;

namespace
{

Sheet BuySheet(const char* cost)
{
    return {{"ROWNAMES", "TEXT", "COST", "MAX"}, {"ANS", "Alaska North Slope", cost, "100"}, {"NSF", "", "22.5", "80"}};
}

class TableReadCacheTest : public tablefixture::ModelTableFixture
{
protected:
    void SetUp() override
    {
        ModelTableFixture::SetUp();
        Cache().Clear();
        // The fixture's workbooks are written the moment before they are read.
        Cache().SetSettleMarginNs(0);
    }
    void TearDown() override
    {
        Kept().SetEnabled(true);
        Cache().Clear();
        Cache().SetSettleMarginNs(CTableReadCache::kDefaultSettleMarginNs);
        Cache().SetCapacityBytes(CTableReadCache::kDefaultCapacityBytes);
        ModelTableFixture::TearDown();
    }
    static CTableReadCache& Cache() { return CTableReadCache::Get(); }
    static CKeptTableCells& Kept() { return CKeptTableCells::Get(); }

    // What a new process has: nothing read, no workbook open.
    static void AsInANewProcess()
    {
        ReleaseWksFileCache(TRUE);
        Cache().Clear();
        Kept().Reset();
    }
    // Reads a table within an engine call, at whose end the tables read are
    // written into the model's folder.
    static int ReadInCall(Buffers& b, const char* table)
    {
        int code = -1;
        CallEngineEntry(
            [&]
            {
                code = b.Read(table);
                return 0;
            });
        return code;
    }
    std::string KeptPath() const { return (m_dir / CKeptTableCells::kFileName).string(); }

    // What a request delivered, for comparing two requests.
    static std::vector<std::string> Delivered(const Buffers& b)
    {
        std::vector<std::string> out{std::to_string(b.rows) + "x" + std::to_string(b.columns) + "/" +
                                     std::to_string(b.textColumns)};
        for (int r = 0; r < b.rows; ++r)
        {
            out.push_back(b.RowKey(r) + "|" + b.Text(r));
            for (int c = 0; c < b.columns; ++c)
                out.push_back(b.ColumnKey(c) + "=" + std::to_string(b.Value(r, c)));
        }
        return out;
    }

    float CostOfAns()
    {
        Buffers b;
        EXPECT_EQ(b.Read("BUY"), TABLE_OK);
        EXPECT_TRUE(b.GuardsIntact());
        return b.rows > 0 ? b.Value(0, 0) : -1.0f;
    }
};

} // namespace

TEST_F(TableReadCacheTest, AnUnchangedWorkbookIsNotReadAgainAndTheCaseIsMergedEachTime)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    Buffers first;
    ASSERT_EQ(first.Read("BUY"), TABLE_OK);
    EXPECT_EQ(Cache().Stores(), 1u);
    EXPECT_EQ(Cache().Hits(), 0u);

    Buffers second;
    ASSERT_EQ(second.Read("BUY"), TABLE_OK);
    EXPECT_EQ(Cache().Hits(), 1u);
    EXPECT_EQ(Delivered(second), Delivered(first));
    EXPECT_EQ(second.Text(1), Padded("", 24));
    EXPECT_TRUE(second.GuardsIntact());

    // The case's change lands on the kept table, and does not stay in it.
    CAssembledCase& c = SetCurrentCase(2);
    AddCaseValue(AddCaseTable(c, "BUY"), "ANS", "COST", 31);
    EXPECT_FLOAT_EQ(CostOfAns(), 31.0f);
    ClearCurrentCase();
    EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
    EXPECT_EQ(Cache().Hits(), 3u);
    EXPECT_EQ(Cache().Stores(), 1u);

    // Another request shape is another entry.
    Buffers narrow(20, 10, 200, 8, 8, 12);
    ASSERT_EQ(narrow.Read("BUY"), TABLE_OK);
    EXPECT_EQ(narrow.Text(0), "Alaska North");
    EXPECT_EQ(Cache().Stores(), 2u);
}

TEST_F(TableReadCacheTest, AWorkbookWrittenAgainIsReadAgain)
{
    struct Case
    {
        const char* name;
        bool inPlaceKeepingTime; // same file, its modification time set back
    };
    for (const Case& c : {Case{"written anew", false}, Case{"rewritten in place, time set back", true}})
    {
        SCOPED_TRACE(c.name);
        Cache().Clear();
        theApp.m_model->m_tables.DeleteAll();
        AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
        EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
        EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
        ASSERT_EQ(Cache().Hits(), 1u);

        const std::string path = (m_dir / "tables.xlsx").string();
        struct stat before
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        if (c.inPlaceKeepingTime)
        {
            WriteWorkbook("other.xlsx", {{"BUY", BuySheet("40")}});
            std::ifstream in((m_dir / "other.xlsx").string(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            WriteFile("tables.xlsx", bytes);
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            struct stat after
            {
            };
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            ASSERT_EQ(after.st_ino, before.st_ino);
        }
        else
            WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("40")}});
        EXPECT_FLOAT_EQ(CostOfAns(), 40.0f);
        EXPECT_EQ(Cache().Hits(), 1u);
        EXPECT_FLOAT_EQ(CostOfAns(), 40.0f);
        EXPECT_EQ(Cache().Hits(), 2u);
    }
}

TEST_F(TableReadCacheTest, AFreshWorkbookIsNotKeptAndAnOpenOneIsReadAgainWhenWritten)
{
    Cache().SetSettleMarginNs(CTableReadCache::kDefaultSettleMarginNs);
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
    EXPECT_EQ(Cache().Stores(), 0u);
    // The workbook stays open between requests; written again, it is reopened.
    ASSERT_TRUE(WksHasCachedFile());
    WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("40")}});
    EXPECT_FLOAT_EQ(CostOfAns(), 40.0f);
    EXPECT_EQ(Cache().Hits(), 0u);
}

TEST_F(TableReadCacheTest, AChangeOfTheModelsSourcesBetweenTwoRequestsIsAnsweredAnew)
{
    // Each change leaves the source count, or the texts, or the switches as
    // they were, so that only the one thing changed tells the answers apart.
    struct Case
    {
        const char* name;
        std::function<void(CQuorModelFileTable&)> change;
        float cost; // after the change; -1: the table has no usable source
    };
    const std::filesystem::path moved = m_dir / "moved";
    const std::vector<Case> cases{
        {"a source replaced by another workbook",
         [](CQuorModelFileTable& t)
         {
             t.RemoveSource(t.GetSource(0));
             t.AddSourceText("c.xlsx[BUY]", true, COleDateTime());
         },
         40.0f},
        {"the switched-on source switched off and the other on",
         [](CQuorModelFileTable& t)
         {
             t.GetSource(0)->m_bEnabled = !t.GetSource(0)->m_bEnabled;
             t.GetSource(1)->m_bEnabled = !t.GetSource(1)->m_bEnabled;
         },
         40.0f},
        {"the model folder moved", [&](CQuorModelFileTable&) { Model().SetModelDirectory(moved.string().c_str()); },
         60.0f},
        {"a shortcut table's setting switched off",
         [&](CQuorModelFileTable&) { Model().m_settings.m_VENK_ShortcutDistlOn.SetValue(0); }, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Cache().Clear();
        Model().SetModelDirectory(m_dir.string().c_str());
        Model().m_tables.DeleteAll();
        AddTable("BUY", {{"a.xlsx", "BUY"}, {"b.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
        WriteWorkbook("b.xlsx", {{"BUY", BuySheet("40")}});
        WriteWorkbook("c.xlsx", {{"BUY", BuySheet("40")}});
        std::filesystem::create_directories(moved);
        WriteWorkbook("moved/a.xlsx", {{"BUY", BuySheet("60")}});
        CQuorModelFileTable& table = *Model().FindTable("BUY");
        table.GetSource(1)->m_bEnabled = false;
        table.m_nKind = TABLEKIND_SHORTCUT_DISTILLATION;
        Model().m_settings.m_UseQlavOn.SetValue(1);
        Model().m_settings.m_VENK_ShortcutDistlOn.SetValue(1);

        EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
        EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
        EXPECT_EQ(Cache().Hits(), 1u);
        c.change(table);
        if (c.cost < 0)
        {
            Buffers b;
            EXPECT_EQ(b.Read("BUY"), TABLE_NOT_FOUND);
        }
        else
            EXPECT_FLOAT_EQ(CostOfAns(), c.cost);
    }
    Model().m_settings.m_UseQlavOn.SetValue(0);
    Model().m_settings.m_VENK_ShortcutDistlOn.SetValue(0);
    Model().SetModelDirectory(m_dir.string().c_str());
}

TEST_F(TableReadCacheTest, TheEntriesStayWithinTheirBound)
{
    Sheet sheet = {{"ROWNAMES", "A", "B"}};
    for (int r = 0; r < 20; ++r)
        sheet.push_back({"R" + std::to_string(r), std::to_string(r), std::to_string(2 * r)});
    tablefixture::Workbook workbook;
    for (int t = 0; t < 5; ++t)
        workbook.push_back({"T" + CString(std::to_string(t).c_str()), sheet});
    for (int t = 0; t < 5; ++t)
        AddTable("T" + CString(std::to_string(t).c_str()), {{"five.xlsx", workbook[t].first}},
                 t == 0 ? workbook : tablefixture::Workbook{});
    Buffers b;
    ASSERT_EQ(b.Read("T0"), TABLE_OK);
    const std::size_t one = Cache().Bytes();
    ASSERT_GT(one, 0u);
    Cache().SetCapacityBytes(one * 9 / 2);
    for (int t = 1; t < 5; ++t)
        ASSERT_EQ(b.Read("T" + CString(std::to_string(t).c_str())), TABLE_OK);
    EXPECT_EQ(Cache().Entries(), 4u);
    EXPECT_LE(Cache().Bytes(), one * 9 / 2);
    // The least recently used went first.
    ASSERT_EQ(b.Read("T4"), TABLE_OK);
    EXPECT_EQ(Cache().Hits(), 1u);
    ASSERT_EQ(b.Read("T0"), TABLE_OK);
    EXPECT_EQ(Cache().Hits(), 1u);
    EXPECT_EQ(Cache().Stores(), 6u);
    EXPECT_FLOAT_EQ(b.Value(3, 1), 6.0f);
}

TEST_F(TableReadCacheTest, ASourceSpelledInAnotherCaseIsKeptUntilTheExactSpellingAppears)
{
    // The model lists the source in lower case, the disk spells it otherwise.
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {});
    WriteWorkbook("Tables.xlsx", {{"BUY", BuySheet("20")}});
    EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
    EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
    EXPECT_EQ(Cache().Hits(), 1u);
    // The reader takes the file of the exact spelling once there is one.
    WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("40")}});
    EXPECT_FLOAT_EQ(CostOfAns(), 40.0f);
    EXPECT_EQ(Cache().Hits(), 1u);
}

TEST_F(TableReadCacheTest, WithinOneEngineCallEachSourceIsStampedOnceAndChangesCountFromTheNextCall)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {});
    WriteWorkbook("Tables.xlsx", {{"BUY", BuySheet("20")}});
    CallEngineEntry(
        [&]
        {
            EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
            // The file read changes during the call: the call keeps what it read.
            WriteWorkbook("Tables.xlsx", {{"BUY", BuySheet("30")}});
            EXPECT_FLOAT_EQ(CostOfAns(), 20.0f);
            return 0;
        });
    CallEngineEntry(
        [&]
        {
            EXPECT_FLOAT_EQ(CostOfAns(), 30.0f);
            // A file of the exact spelling made during the call counts from the next.
            WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("40")}});
            EXPECT_FLOAT_EQ(CostOfAns(), 30.0f);
            return 0;
        });
    CallEngineEntry(
        [&]
        {
            EXPECT_FLOAT_EQ(CostOfAns(), 40.0f);
            return 0;
        });
    // Outside a call every request stamps its sources.
    WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("50")}});
    EXPECT_FLOAT_EQ(CostOfAns(), 50.0f);
}

TEST_F(TableReadCacheTest, ANewProcessTakesTheTablesKeptInTheFolderWhileTheirWorkbookIsUnchanged)
{
    // The model spells the workbook otherwise than the disk does.
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {});
    WriteWorkbook("Tables.xlsx", {{"BUY", BuySheet("20")}});
    Buffers read;
    ASSERT_EQ(ReadInCall(read, "BUY"), TABLE_OK);
    ASSERT_TRUE(std::filesystem::exists(KeptPath()));

    AsInANewProcess();
    Buffers kept;
    ASSERT_EQ(ReadInCall(kept, "BUY"), TABLE_OK);
    EXPECT_EQ(Cache().Hits(), 1u);
    EXPECT_EQ(Cache().Stores(), 0u);
    EXPECT_FALSE(WksHasCachedFile()); // the workbook was not opened
    EXPECT_EQ(Delivered(kept), Delivered(read));
    EXPECT_TRUE(kept.GuardsIntact());

    // The case's values still land on the kept table.
    CAssembledCase& c = SetCurrentCase(2);
    AddCaseValue(AddCaseTable(c, "BUY"), "ANS", "COST", 31);
    EXPECT_FLOAT_EQ(CostOfAns(), 31.0f);
}

TEST_F(TableReadCacheTest, KeptTablesOfAChangedWorkbookOrADamagedOrForeignFileAreReadAgain)
{
    const std::string workbook = (m_dir / "tables.xlsx").string();
    struct Case
    {
        const char* name;
        std::function<void(const std::string& kept, const std::string& workbook)> change;
        float cost = 20.0f; // BUY's first cost as read again (-1: the cost the change wrote)
    };
    float changedCost = 0.0f;
    auto rewrite = [](const std::string& path, const std::function<void(std::string&)>& edit)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        edit(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"the workbook's content changed, its size and time kept",
         [&](const std::string&, const std::string& book)
         {
             struct stat before
             {
             };
             ASSERT_EQ(::stat(book.c_str(), &before), 0);
             // Another cost whose workbook deflates to the same size.
             std::string bytes;
             for (const char* cost : {"40", "30", "50", "60", "70", "80", "90", "21", "22", "23"})
             {
                 WriteWorkbook("other.xlsx", {{"BUY", BuySheet(cost)}});
                 std::ifstream in((m_dir / "other.xlsx").string(), std::ios::binary);
                 bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                 changedCost = std::stof(cost);
                 if (bytes.size() == static_cast<std::size_t>(before.st_size))
                     break;
             }
             ASSERT_EQ(bytes.size(), static_cast<std::size_t>(before.st_size));
             std::ofstream(book, std::ios::binary | std::ios::trunc) << bytes;
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, book.c_str(), times, 0), 0);
         },
         -1.0f},
        {"the kept file damaged", [&](const std::string& kept, const std::string&)
         { rewrite(kept, [](std::string& b) { b[b.size() / 2] ^= 0x55; }); }},
        {"the kept file cut short", [&](const std::string& kept, const std::string&)
         { rewrite(kept, [](std::string& b) { b.resize(b.size() - 9); }); }},
        {"the kept file written by another build of the program",
         [&](const std::string& kept, const std::string&)
         {
             rewrite(kept,
                     [](std::string& b)
                     {
                         // The program's size follows the magic and the layout;
                         // the file's own check is made whole again.
                         b[12] ^= 1;
                         const std::uint64_t check = CKeptTableCells::HashBytes(b.data(), b.size() - 8);
                         std::memcpy(b.data() + b.size() - 8, &check, 8);
                     });
         }},
        {"the kept file announcing more sources than it holds",
         [&](const std::string& kept, const std::string&)
         {
             rewrite(kept,
                     [](std::string& b)
                     {
                         // The program's identity ends 28 bytes in; the
                         // source count follows.
                         b.resize(28);
                         const std::uint32_t count = 1u << 24;
                         b.append(reinterpret_cast<const char*>(&count), sizeof count);
                         const std::uint64_t check = CKeptTableCells::HashBytes(b.data(), b.size());
                         b.append(reinterpret_cast<const char*>(&check), sizeof check);
                     });
         }},
    };
    // A count read from the file is held to what the file can hold: no room
    // is taken for entries that cannot follow.
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakKbBefore = usage.ru_maxrss;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AsInANewProcess();
        theApp.m_model->m_tables.DeleteAll();
        std::filesystem::remove(KeptPath());
        AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
        Buffers b;
        ASSERT_EQ(ReadInCall(b, "BUY"), TABLE_OK);
        ASSERT_TRUE(std::filesystem::exists(KeptPath()));
        c.change(KeptPath(), workbook);
        AsInANewProcess();
        EXPECT_FLOAT_EQ(CostOfAns(), c.cost < 0 ? changedCost : c.cost);
        EXPECT_EQ(Cache().Hits(), 0u);
        EXPECT_EQ(Cache().Stores(), 1u);
    }
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakKbBefore, 256L * 1024);

    // Turned off, the folder gets no file and none is read.
    AsInANewProcess();
    Kept().SetEnabled(false);
    std::filesystem::remove(KeptPath());
    Buffers b;
    ASSERT_EQ(ReadInCall(b, "BUY"), TABLE_OK);
    EXPECT_FALSE(std::filesystem::exists(KeptPath()));
}

TEST_F(TableReadCacheTest, AnAnswerThatTheBuffersAreTooSmallIsKeptWithItsErrorFields)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    struct Case
    {
        const char* name;
        int rows, columns, values;
        int code;
    };
    const Case cases[] = {
        {"rows", 1, 10, 200, TABLE_TOO_MANY_ROWS},
        {"columns", 20, 1, 200, TABLE_TOO_MANY_COLUMNS},
        {"values", 20, 10, 3, TABLE_VALUES_FULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AsInANewProcess();
        Buffers read(c.rows, c.columns, c.values);
        ASSERT_EQ(ReadInCall(read, "BUY"), c.code);
        ASSERT_NE(read.ErrorKey(), Padded("", 8));
        AsInANewProcess();
        Buffers kept(c.rows, c.columns, c.values);
        ASSERT_EQ(ReadInCall(kept, "BUY"), c.code);
        EXPECT_EQ(Cache().Hits(), 1u);
        EXPECT_FALSE(WksHasCachedFile());
        EXPECT_EQ(kept.ErrorKey(), read.ErrorKey());
        EXPECT_EQ(kept.ErrorColumn(), read.ErrorColumn());
        EXPECT_EQ(std::make_pair(kept.rows, kept.columns), std::make_pair(read.rows, read.columns));
        EXPECT_TRUE(kept.GuardsIntact());
    }
    // Asked again with room enough, the table is delivered.
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
}

TEST_F(TableReadCacheTest, TheSubmodelListIsTakenFromTheKeptCellsOnlyWhileItsWorkbookIsUnchanged)
{
    const auto listed = []
    {
        theApp.ReadSubmodelTexts();
        std::vector<std::string> out;
        const CLocalModelLists& lists = GetLocalModelLists(theApp);
        for (int i = 0; i < lists.m_submodelTexts.GetSize(); ++i)
            out.push_back(std::string(lists.m_submodelTexts.GetAt(i)->tag.GetString()) + "|" +
                          lists.m_submodelTexts.GetAt(i)->text.GetString());
        return out;
    };
    const auto submods = [](const char* text) -> Sheet {
        return {{"ROWNAMES", "TEXT"}, {"CRU", text}, {"FCC", ""}, {"ALK", "Alkylation"}};
    };
    AddTable("SUBMODS", {{"tables.xlsx", "SUBMODS"}}, {{"SUBMODS", submods("Crude unit")}});
    const std::vector<std::string> first{"CRU|Crude unit", "FCC|", "ALK|Alkylation"};
    EXPECT_EQ(listed(), first);
    // Kept in the folder as the next engine call ends.
    CallEngineEntry([] { return 0; });
    ASSERT_TRUE(std::filesystem::exists(KeptPath()));

    AsInANewProcess();
    EXPECT_EQ(listed(), first);
    EXPECT_FALSE(WksHasCachedFile()); // the workbook was not opened

    // A workbook written since is read again, in this process and the next.
    WriteWorkbook("tables.xlsx", {{"SUBMODS", submods("Crude distillation")}});
    const std::vector<std::string> second{"CRU|Crude distillation", "FCC|", "ALK|Alkylation"};
    EXPECT_EQ(listed(), second);
    CallEngineEntry([] { return 0; });
    AsInANewProcess();
    WriteWorkbook("tables.xlsx", {{"SUBMODS", submods("Topping")}});
    ReleaseWksFileCache(TRUE);
    EXPECT_EQ(listed(), (std::vector<std::string>{"CRU|Topping", "FCC|", "ALK|Alkylation"}));
}
