// Host case services of the engine interface, called through the host
// callback table over a case state of a few assembled cases.
#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "host/HostCallbackTable.h"
#include "host/HostCaseServices.h"
#include "model/ApplicationModel.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr char kGuard = '\x7f';

// A buffer of `size` bytes followed by guard bytes that must stay untouched.
struct GuardedChars
{
    explicit GuardedChars(std::size_t size) : n(size), bytes(size + 8, kGuard) {}
    char* data() { return bytes.data(); }
    std::string text() const { return std::string(bytes.data(), n); }
    bool guardIntact() const
    {
        for (std::size_t i = n; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    std::size_t n;
    std::vector<char> bytes;
};

struct GuardedFloats
{
    explicit GuardedFloats(std::size_t size) : n(size), values(size + 4, -7.0f) {}
    float* data() { return values.data(); }
    bool guardIntact() const
    {
        for (std::size_t i = n; i < values.size(); ++i)
            if (values[i] != -7.0f)
                return false;
        return true;
    }
    std::size_t n;
    std::vector<float> values;
};

class HostCaseServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateApplicationModel(theApp).m_strModelName = "REFINE";
        m_slots = &GetHostArea().callbacks;
    }
    void TearDown() override
    {
        theApp.m_caseState.reset();
        theApp.m_localModels.reset();
        theApp.m_model.reset();
    }

    CCaseState& State() { return GetCaseState(theApp); }

    CAssembledCase& AddCase(int number, const char* model, const char* title)
    {
        auto* c = new CAssembledCase(number, number, model, title);
        State().m_arrAssembledCases.Add(c);
        return *c;
    }

    static CCaseTable& AddTable(CAssembledCase& c, const char* name)
    {
        auto* t = new CCaseTable(name, static_cast<int>(c.m_arrTables.GetSize()) + 1);
        c.m_arrTables.Add(t);
        return *t;
    }

    static void AddValue(CCaseTable& t, const char* row, const char* column, double value)
    {
        t.m_arrValues.Add(new CCaseValue(row, column, value, nullptr, static_cast<int>(t.m_arrValues.GetSize())));
    }

    const QuorHostCallbackTable* m_slots = nullptr;
};

} // namespace

TEST_F(HostCaseServicesTest, EmptyCaseListAnswersNoCase)
{
    char title[8];
    int last = 9, base = 9, generate = 9, expert = 9;
    char period = '?';
    EXPECT_EQ(m_slots->HostGetFirstCase(), -1);
    EXPECT_EQ(m_slots->HostGetNextCase(), -1);
    EXPECT_EQ(m_slots->HostGetCaseTitle(1, title, 8, &last, &period), 0);
    EXPECT_EQ(m_slots->HostLookUpCase(1, title, 8, &last, &period, &base, &generate, &expert), -1);
    EXPECT_EQ(m_slots->HostGetCurrentCaseNumber(), 0);
    EXPECT_EQ(m_slots->HostGetCurrentCaseOrNone(), -1);
    EXPECT_EQ(m_slots->HostIsCurrentCaseExpert(), 0);
}

TEST_F(HostCaseServicesTest, WalkVisitsTheCasesOfTheFirstCasesModel)
{
    theApp.m_model->m_strModelName = "G";
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    AddCase(1, "G", "Base");
    CAssembledCase& local = AddCase(1, "L1", "Local base");
    AddCase(2, "G", "High crude");

    EXPECT_EQ(m_slots->HostGetFirstCase(), 1);
    EXPECT_EQ(m_slots->HostGetCurrentCaseNumber(), 1);
    EXPECT_EQ(m_slots->HostIsCurrentCaseExpert(), 0);
    EXPECT_EQ(m_slots->HostGetNextCase(), 2) << "case 1 of L1 is skipped";
    EXPECT_EQ(m_slots->HostGetNextCase(), -1);
    EXPECT_EQ(m_slots->HostGetCurrentCaseOrNone(), 2) << "the end of the list keeps the current case";

    // A global model's case is EXPERT when the same case of a local model is.
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    auto* localFile = new CQuorModelFile;
    localFile->m_strModelName = "L1";
    lists.m_localModelFiles.Add(localFile);
    local.m_bExpert = 1;
    EXPECT_EQ(m_slots->HostGetFirstCase(), 1);
    EXPECT_EQ(m_slots->HostIsCurrentCaseExpert(), 1);
}

TEST_F(HostCaseServicesTest, CurrentCaseNoLongerInTheListCountsAsNone)
{
    AddCase(1, "REFINE", "Base");
    ASSERT_EQ(m_slots->HostGetFirstCase(), 1);
    CAssembledCase stray(7, 7, "REFINE", "Not listed");
    State().m_pCurrentCase = &stray;
    EXPECT_EQ(m_slots->HostGetCurrentCaseNumber(), 0);
    EXPECT_EQ(m_slots->HostGetCurrentCaseOrNone(), -1);
    EXPECT_EQ(m_slots->HostGetNextCase(), -1);
    State().m_pCurrentCase = nullptr;
}

TEST_F(HostCaseServicesTest, TitleLookUpAndFlags)
{
    CAssembledCase& base = AddCase(1, "REFINE", "Base case with a long title");
    AddTable(base, "BUY");
    AddTable(base, "CAPS");
    base.m_chPeriod = 'a';
    CAssembledCase& regenerated = AddCase(2, "REFINE", "Gen");
    AddTable(regenerated, "BUY");
    regenerated.m_bGenerate = 1;
    CAssembledCase& last = AddCase(3, "REFINE", "Last");
    AddTable(last, "SELL");
    last.m_nModifies = 1;
    last.m_bExpert = 1;

    GuardedChars title(10);
    int isLast = 9;
    char period = '?';
    EXPECT_EQ(m_slots->HostGetCaseTitle(1, title.data(), 10, &isLast, &period), 2);
    EXPECT_EQ(title.text(), "Base case ");
    EXPECT_TRUE(title.guardIntact());
    EXPECT_EQ(isLast, 0);
    EXPECT_EQ(period, 'a');

    EXPECT_EQ(m_slots->HostGetCaseTitle(2, title.data(), 10, &isLast, &period), 0) << "needs a new matrix";
    EXPECT_EQ(title.text(), "Gen       ") << "padded with blanks, no NUL";
    EXPECT_TRUE(title.guardIntact());
    EXPECT_EQ(m_slots->HostGetCaseTitle(4, title.data(), 10, &isLast, &period), 0);

    int base_ = 0, generate = 9, expert = 9;
    EXPECT_EQ(m_slots->HostLookUpCase(3, title.data(), 10, &isLast, &period, &base_, &generate, &expert), 0)
        << "an EXPERT case needs a new matrix";
    EXPECT_EQ(isLast, 1);
    EXPECT_EQ(base_, 1);
    EXPECT_EQ(generate, 0);
    EXPECT_EQ(expert, 1);
    EXPECT_EQ(m_slots->HostLookUpCase(2, title.data(), 10, &isLast, &period, &base_, &generate, &expert), 0);
    EXPECT_EQ(generate, 1);
    EXPECT_EQ(m_slots->HostLookUpCase(1, title.data(), 10, &isLast, &period, &base_, &generate, &expert), 2);
    EXPECT_EQ(m_slots->HostLookUpCase(9, title.data(), 10, &isLast, &period, &base_, &generate, &expert), -1);
    EXPECT_TRUE(title.guardIntact());
}

namespace
{

// The buffers of one slot-81 call with their capacities.
struct CaseTableCall
{
    CaseTableCall(int maxRows_, int maxColumns_, int valueCapacity_)
        : maxRows(maxRows_), maxColumns(maxColumns_), valueCapacity(valueCapacity_),
          rowKeys(static_cast<std::size_t>(maxRows_) * 8), columnKeys(static_cast<std::size_t>(maxColumns_) * 8),
          tableName(8), texts(static_cast<std::size_t>(maxRows_) * 20), values(static_cast<std::size_t>(valueCapacity_))
    {
    }
    int Call(const QuorHostCallbackTable& slots, int caseNumber, int tableIndex)
    {
        return slots.HostGetCaseTableData(caseNumber, tableIndex, maxRows, maxColumns, valueCapacity, 8, 8, 8, 20,
                                          &rows, &columns, rowKeys.data(), columnKeys.data(), tableName.data(),
                                          values.data(), texts.data());
    }
    bool guardsIntact() const
    {
        return rowKeys.guardIntact() && columnKeys.guardIntact() && tableName.guardIntact() && texts.guardIntact() &&
               values.guardIntact();
    }
    std::string rowKey(int i) const { return rowKeys.text().substr(static_cast<std::size_t>(i) * 8, 8); }
    std::string columnKey(int i) const { return columnKeys.text().substr(static_cast<std::size_t>(i) * 8, 8); }
    std::string text(int i) const { return texts.text().substr(static_cast<std::size_t>(i) * 20, 20); }

    int maxRows, maxColumns, valueCapacity;
    int rows = -1, columns = -1;
    GuardedChars rowKeys, columnKeys, tableName, texts;
    GuardedFloats values;
};

} // namespace

TEST_F(HostCaseServicesTest, CaseTableDeliveredInOrderOfFirstAppearance)
{
    CAssembledCase& c = AddCase(1, "REFINE", "Base");
    CCaseTable& caps = AddTable(c, "CAPS");
    AddValue(caps, "R2", "C1", 5.0);
    AddValue(caps, "R1", "C2", 2.5);
    AddValue(caps, "R1", "C1", 1.0);
    caps.m_arrTexts.Add(new CCaseText("R1", "Second row text", 0));
    AddCase(2, "REFINE", "Other");

    CaseTableCall first(4, 4, 16);
    ASSERT_EQ(first.Call(*m_slots, 1, 1), 0);
    EXPECT_EQ(first.rows, 2);
    EXPECT_EQ(first.columns, 2);
    EXPECT_EQ(first.tableName.text(), "CAPS    ");
    EXPECT_EQ(first.rowKey(0), "R2      ");
    EXPECT_EQ(first.rowKey(1), "R1      ");
    EXPECT_EQ(first.columnKey(0), "C1      ");
    EXPECT_EQ(first.columnKey(1), "C2      ");
    const std::vector<float> expected = {5.0f, kQuorMissingValue, 1.0f, 2.5f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(first.values.values[i], expected[i]) << i;
    for (std::size_t i = expected.size(); i < 16; ++i)
        EXPECT_EQ(first.values.values[i], kQuorMissingValue) << "the whole value capacity is marked";
    EXPECT_EQ(first.text(0), "Second row text     ") << "only the row that has a text gives one";
    EXPECT_EQ(first.texts.text().substr(20, 5), std::string(5, kGuard)) << "no second text is written";
    EXPECT_TRUE(first.guardsIntact());

    // The delivery sorted the table's values: the next call meets R1 first.
    CaseTableCall second(4, 4, 16);
    ASSERT_EQ(second.Call(*m_slots, 1, 1), 0);
    EXPECT_EQ(second.rowKey(0), "R1      ");
    EXPECT_EQ(second.rowKey(1), "R2      ");
    EXPECT_EQ(second.values.values[0], 1.0f);
    EXPECT_EQ(second.values.values[2], 5.0f);

    CaseTableCall none(2, 2, 4);
    EXPECT_EQ(none.Call(*m_slots, 1, 2), kCaseTableNotFound) << "table index past the case's tables";
    EXPECT_EQ(none.Call(*m_slots, 1, 0), kCaseTableNotFound);
    EXPECT_EQ(none.Call(*m_slots, 5, 1), kCaseTableNotFound);
    EXPECT_EQ(none.rows, 0);
    EXPECT_TRUE(none.guardsIntact());
}

TEST_F(HostCaseServicesTest, CaseTableCapacitiesGiveTheirCodesWithoutOverrun)
{
    CAssembledCase& c = AddCase(1, "REFINE", "Base");
    CCaseTable& t = AddTable(c, "BOUNDS");
    for (const char* row : {"A", "B", "C"})
        for (const char* column : {"MIN", "MAX", "FIX"})
            AddValue(t, row, column, 1.0);

    struct Case
    {
        int maxRows, maxColumns, valueCapacity, code, rows, columns;
    };
    const Case cases[] = {
        {3, 3, 9, 0, 3, 3},
        {3, 3, 6, kCaseTableTooManyValues, 2, 3}, // two rows fit, the third does not
        {2, 3, 9, kCaseTableTooManyRows, 2, 3},
        {3, 2, 9, kCaseTableTooManyColumns, 0, 2},
        {0, 0, 0, kCaseTableTooManyColumns, 0, 0},
    };
    for (const Case& k : cases)
    {
        CaseTableCall call(k.maxRows, k.maxColumns, k.valueCapacity);
        EXPECT_EQ(call.Call(*m_slots, 1, 1), k.code) << k.maxRows << "/" << k.maxColumns << "/" << k.valueCapacity;
        EXPECT_EQ(call.rows, k.rows);
        EXPECT_EQ(call.columns, k.columns);
        EXPECT_TRUE(call.guardsIntact());
    }
}
