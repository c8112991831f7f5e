// With SQL Server output every record the export stores in a results-schema
// table is handed on to the server results store, value by value.
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/ServerRowStore.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Runs the results export against a store that turns each call into a line of text, so a test can
// compare the exact sequence the export hands on. The fixture makes the test parameter the model's
// database output format and installs the store before any table is opened. WriteRows then drives
// define, add, set and update on two tables, and its result tells whether every step succeeded.
// Closing the databases brings the flush, so the calls are compared only after it.
class RecordingStore : public IServerRowStore
{
public:
    bool BeginRecord(const CString& table) override
    {
        calls.push_back("begin " + table.str());
        return true;
    }
    bool SetValue(const CString& table, const CString& column, ResultsColumnKind kind, const CDbValue& v) override
    {
        // The kind is written as its number after the slash: a Long 1 in SolutionID becomes
        // "PrCase.SolutionID=1/0".
        calls.push_back(table.str() + "." + column.str() + "=" + v.AsText().str() + "/" +
                        std::to_string(static_cast<int>(kind)));
        // A refused value is still recorded; only the answer changes.
        return !refuse;
    }
    bool EndRecord(const CString& table) override
    {
        calls.push_back("end " + table.str());
        return true;
    }
    bool Flush() override
    {
        calls.push_back("flush");
        return true;
    }

    std::vector<std::string> calls;
    bool refuse = false;
};

class ServerRowStoreTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        std::filesystem::create_directories(m_home.path() / "MODEL");
        m_model.m_strModelName = "MODEL";
        m_model.m_settings.m_DatabaseOutputFormat.SetValue(GetParam());
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_export.m_pMainModel = &m_model;
        // The export gets a plain pointer to a fixture member, so TearDown has to take it back
        // before the fixture is destroyed.
        SetServerRowStore(&m_store);
    }
    void TearDown() override
    {
        SetServerRowStore(nullptr);
        m_export.CloseDatabases();
        SetMessagePresenter(m_previous);
    }
    // One PrCase row (ObjectiveFunction left null) and one row of a table the
    // results schema does not have.
    bool WriteRows()
    {
        // The && chain stops at the first step that fails, so one refused value makes the whole
        // result false and later steps do not run.
        COpenResultsTable* t = m_export.Tables().OpenTable("PrCase", "MODEL");
        COpenResultsTable* other = m_export.Tables().OpenTable("QRCASE", "MODEL");
        return t && other && m_export.Tables().CDefineField(t, "SolutionID", ResultsColumnKind::Long, 0, TRUE) &&
               m_export.Tables().CDefineField(t, "CaseID", ResultsColumnKind::Long, 0, TRUE) &&
               m_export.Tables().CDefineField(t, "Description", ResultsColumnKind::Text, 50, TRUE) &&
               m_export.Tables().CDefineField(t, "ObjectiveFunction", ResultsColumnKind::Double, 0, TRUE) &&
               m_export.Tables().CEndDefineFields(t, TRUE) && m_export.Tables().CAddNewRecord(t) &&
               m_export.Tables().CSetIntegerValue(t, "SolutionID", 1) &&
               m_export.Tables().CSetIntegerValue(t, "CaseID", 2) &&
               m_export.Tables().CSetTextValue(t, "Description", "Base") && m_export.Tables().CUpdateRecord(t) &&
               m_export.Tables().CDefineField(other, "NOTE", ResultsColumnKind::Text, 8, TRUE) &&
               m_export.Tables().CEndDefineFields(other, TRUE) && m_export.Tables().CAddNewRecord(other) &&
               m_export.Tables().CSetTextValue(other, "NOTE", "x") && m_export.Tables().CUpdateRecord(other);
    }

    testsupport::TempFolder m_home{"serverrows"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    // Declared after the model it points to, so it is destroyed before it.
    CResultsContext m_export;
    RecordingStore m_store;
};

} // namespace

TEST_P(ServerRowStoreTest, StoredRecordsReachTheStoreOnlyWithSqlServerOutput)
{
    ASSERT_TRUE(WriteRows());
    m_export.CloseDatabases();
    // ObjectiveFunction was never set and gives no call, and neither does the QRCASE row. With
    // Access the flush still comes, but nothing else.
    if (std::string(GetParam()) == "SQL Server")
        EXPECT_EQ(m_store.calls, (std::vector<std::string>{"begin PrCase", "PrCase.SolutionID=1/0", "PrCase.CaseID=2/0",
                                                           "PrCase.Description=Base/5", "end PrCase", "flush"}));
    else
        EXPECT_EQ(m_store.calls, std::vector<std::string>{"flush"});
}

TEST_P(ServerRowStoreTest, ARefusedRecordFailsTheUpdate)
{
    m_store.refuse = true;
    // With Access no value is offered to the store, so its refusal cannot matter and the rows
    // succeed.
    EXPECT_EQ(WriteRows(), std::string(GetParam()) != "SQL Server");
}

INSTANTIATE_TEST_SUITE_P(OutputFormats, ServerRowStoreTest, ::testing::Values("SQL Server", "Access"));
