// Writing a table of the scheduling product through a double of its
// automation objects: the calls and their order, the resizing of the row set
// and the report of each failure.
#include "appcore/SchedulingTableWriter.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// The product: tables by name with a row set; `failAt` names the call that fails.
struct ProductState
{
    // A writer must resize the row set when its records differ from count, and must give up when
    // they exceed max.
    int max = 10;
    int count = 3;
    bool hasTable = true;
    std::string failAt; // "rowset", "max", "name", "save"
    // Copied into the error a failing row set call hands back.
    bool callError = true;
    std::vector<std::string> calls;
    // Keyed by row and column, both counted from 0.
    std::map<std::pair<int, int>, CString> cells;
    std::map<int, CString> names;
};

// Holds no data of its own: every row set works on the shared ProductState, so a changed count is
// still there after the table is reopened.
class CRowSetDouble : public ISchedulingRowSet
{
public:
    explicit CRowSetDouble(ProductState& s) : m_s(s) {}
    // Answers whether the named call is the one set to fail, and fills in the error if so. Callers
    // ask before they touch the state, so a failed call leaves no trace in the names or the call
    // list.
    bool Fail(const char* at, SchedulingCallError& e)
    {
        if (m_s.failAt != at)
            return false;
        e.callError = m_s.callError;
        e.text = CString("product error at ") + at;
        return true;
    }
    bool GetMaxRecords(int& n, SchedulingCallError& e) override
    {
        if (Fail("max", e))
            return false;
        n = m_s.max;
        return true;
    }
    bool GetRecordCount(int& n, SchedulingCallError&) override
    {
        n = m_s.count;
        return true;
    }
    bool SetRecordCount(int n, SchedulingCallError&) override
    {
        // Recorded as text with its argument, so one comparison of the list checks calls, order
        // and values together.
        m_s.calls.push_back("count " + std::to_string(n));
        m_s.count = n;
        return true;
    }
    bool SetRecordName(int i, const CString& name, SchedulingCallError& e) override
    {
        if (Fail("name", e))
            return false;
        m_s.names[i] = name;
        return true;
    }
    bool Save(SchedulingCallError& e) override
    {
        if (Fail("save", e))
            return false;
        m_s.calls.push_back("save rows");
        return true;
    }

private:
    ProductState& m_s;
};

class CTableDouble : public ISchedulingTableObject
{
public:
    explicit CTableDouble(ProductState& s) : m_s(s) {}
    std::unique_ptr<ISchedulingRowSet> RowSet(SchedulingCallError& e) override
    {
        // Handled without Fail, which belongs to the row set that does not exist yet; a null
        // pointer is the sign of failure here.
        if (m_s.failAt == "rowset")
        {
            e.text = "no row set";
            return nullptr;
        }
        return std::make_unique<CRowSetDouble>(m_s);
    }
    bool SetCell(int r, int c, const CString& v, SchedulingCallError&) override
    {
        m_s.cells[{r, c}] = v;
        return true;
    }
    bool Save(SchedulingCallError&) override
    {
        m_s.calls.push_back("save table");
        return true;
    }

private:
    ProductState& m_s;
};

class CConnectionDouble : public ISchedulingConnection
{
public:
    explicit CConnectionDouble(ProductState& s) : m_s(s) {}
    bool SetProcessName(const CString&, SchedulingCallError&) override { return true; }
    std::unique_ptr<ISchedulingTableObject> OpenTable(const CString& name, SchedulingCallError&) override
    {
        // Recorded before the result is decided, so an attempt to open a missing table shows up
        // too.
        m_s.calls.push_back("open " + std::string(name.GetString()));
        return m_s.hasTable ? std::make_unique<CTableDouble>(m_s) : nullptr;
    }

private:
    ProductState& m_s;
};

// Builds n rows R0, R1 and so on, each with an empty row text and the same two cells.
SchedulingProductTable Records(int n)
{
    SchedulingProductTable t;
    for (int i = 0; i < n; ++i)
    {
        CString name;
        name.Format("R%d", i);
        t.rowNames.push_back(name);
        t.rowTexts.emplace_back();
        t.cells.push_back({"1", "0.5"});
    }
    return t;
}

std::string Log()
{
    std::string all;
    // The cast to a reference throws if another kind of run log is installed, so a wrong setup
    // cannot pass as an empty log.
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        all += std::string(line.text.GetString()) + "|";
    return all;
}

class SchedulingTableWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>()); }
    testsupport::AppStateGuard guard;
};

TEST_F(SchedulingTableWriterTest, ResizesReopensWritesAndSaves)
{
    ProductState s;
    CConnectionDouble c(s);
    EXPECT_EQ(WriteSchedulingTable(c, "ROWX", Records(2)), SchedulingProductStep::Done);
    // The product starts with 3 records and 2 are to be written, so the row set is resized, saved
    // and opened anew before the names and cells go in; the rows are then saved before the table.
    EXPECT_EQ(s.calls,
              (std::vector<std::string>{"open ROWX", "count 2", "save rows", "open ROWX", "save rows", "save table"}));
    EXPECT_EQ(s.names[1], "R1");
    EXPECT_EQ(s.cells[std::make_pair(1, 1)], "0.5");
    EXPECT_TRUE(Log().empty());

    // A row set already of the right length is neither resized nor reopened; n = 0 writes nothing but saves.
    ProductState same;
    // Matches the zero records written below, so no resizing is called for.
    same.count = 0;
    CConnectionDouble c2(same);
    EXPECT_EQ(WriteSchedulingTable(c2, "COLX", Records(0)), SchedulingProductStep::Done);
    EXPECT_EQ(same.calls, (std::vector<std::string>{"open COLX", "save rows", "save table"}));
}

TEST_F(SchedulingTableWriterTest, EachFailureIsReportedNamingTheTable)
{
    struct Case
    {
        const char* table;
        bool hasTable;
        const char* failAt;
        int max;
        SchedulingProductStep step;
        const char* report; // empty: nothing reported
    };
    // A missing table is an error for ROWX but passes without a message for BLNDW, though both
    // return the Table step. With room for 1 record the 2 given do not fit, which is reported
    // under the RowSet step, and a name that cannot be set comes back as Read.
    for (const Case& k : {
             Case{"ROWX", false, "", 10, SchedulingProductStep::Table, "Unable to open TIBO table ROWX"},
             Case{"BLNDW", false, "", 10, SchedulingProductStep::Table, ""},
             Case{"ROWX", true, "rowset", 10, SchedulingProductStep::RowSet, "no row set|Unable to open TIBO row set"},
             Case{"COLX", true, "", 1, SchedulingProductStep::RowSet,
                  "The row set maximum number of records 1 for TIBO table COLX is too small to hold the 2 QUOR"},
             Case{"COLX", true, "name", 10, SchedulingProductStep::Read,
                  "product error at name|Unable to modify TIBO table COLX"},
         })
    {
        // A new log for each case keeps the message of one failure from satisfying the next.
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        ProductState s;
        s.hasTable = k.hasTable;
        s.failAt = k.failAt;
        s.max = k.max;
        CConnectionDouble c(s);
        EXPECT_EQ(WriteSchedulingTable(c, k.table, Records(2)), k.step) << k.table << " " << k.failAt;
        if (std::string(k.report).empty())
        {
            EXPECT_TRUE(Log().empty()) << Log();
        }
        else
        {
            // Searches for a part of the log, since the expected text for a row set that is too
            // small is just the beginning of the message.
            EXPECT_NE(Log().find(k.report), std::string::npos) << Log();
        }
        // Failures before the naming step must leave no row name written.
        EXPECT_TRUE(s.names.empty() || std::string(k.failAt) == "name");
    }
}

} // namespace
