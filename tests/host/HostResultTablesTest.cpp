// Results tables written by the engine through the host, and the settings copy of slot 95.
#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/HostCallbackTable.h"
#include "host/HostResultTables.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "tests/host/EngineTestServices.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Builds a blank-padded text of exactly the given width, the form in which the slots take their
// texts. The text is cut first and then filled, so a longer one loses its end: "MAIN" with width
// 256 becomes 4 letters and 252 blanks.
std::string Field(const std::string& text, std::size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

// Keeps every table, declaration and stored record; can be told to refuse
// one table's open, one field's declaration or a record's store.
class CRecordingWriter : public IResultTableWriter
{
public:
    struct Table
    {
        std::string name, model;
        // Kept in the order of declaration, so the number of fields and their kinds can be checked
        // afterwards.
        std::vector<std::pair<std::string, ResultFieldKind>> fields;
        bool ended = false;
        std::vector<std::map<std::string, std::string>> records;
        // The record being filled, by field name. A field that was never set has no entry at all,
        // which is how a test can tell an unset field from an empty one.
        std::map<std::string, std::string> current;
        int handleField = 0;
    };
    // A handle is the index in this vector plus one. Tables are never removed, so handles stay
    // good, but a later open can move the elements and leave a pointer from Find dangling.
    std::vector<Table> tables;
    std::string refuseOpen, refuseField;
    // UpdateRecord counts a positive value down to 0 and then refuses; the negative start value is
    // never counted down, so it sets no limit.
    int refuseStoreAfter = -1; // stores allowed before every store fails

    // Compares the name alone and gives the first match, or nullptr when no such table was opened.
    // Fetch the pointer again after another table has been opened.
    Table* Find(const std::string& name)
    {
        for (Table& t : tables)
            if (t.name == name)
                return &t;
        return nullptr;
    }

    // Answers 0 for the refused table and for an open mode other than 0, and in both cases leaves
    // the already-open flag as it was. An open with the name and model of a recorded table gives
    // back the earlier handle instead of adding a second table.
    ResultTableHandle OpenTable(const CString& table, const CString& model, int openMode, int* alreadyOpen) override
    {
        if (table.str() == refuseOpen || openMode != 0)
            return 0;
        if (Table* t = Find(table.str()); t != nullptr && t->model == model.str())
        {
            if (alreadyOpen != nullptr)
                *alreadyOpen = 1;
            // The distance from the first element is the index, so the first table gets handle 1
            // and 0 stays free to mean failure.
            return static_cast<ResultTableHandle>(t - tables.data() + 1);
        }
        if (alreadyOpen != nullptr)
            *alreadyOpen = 0;
        // Only name and model are given; the other members take their defaults. The size after the
        // push equals the new index plus one, which agrees with the handle computed above for a
        // table that is already open.
        tables.push_back({table.str(), model.str()});
        return static_cast<ResultTableHandle>(tables.size());
    }
    // The refusal comes before the field is recorded, so a refused field does not show up in the
    // table. The width and the last flag are not kept.
    BOOL DefineField(ResultTableHandle h, const CString& field, ResultFieldKind kind, int, BOOL) override
    {
        if (field.str() == refuseField)
            return FALSE;
        At(h).fields.emplace_back(field.str(), kind);
        return TRUE;
    }
    // The assignment marks the declaration as finished and its value, true, is also the answer.
    BOOL EndDefineFields(ResultTableHandle h, BOOL) override { return At(h).ended = true; }
    // Clearing the current values keeps fields of the previous record from showing up in the next
    // one, because UpdateRecord copies them without emptying them.
    BOOL AddNewRecord(ResultTableHandle h) override
    {
        At(h).current.clear();
        return TRUE;
    }
    // Editing is always refused, so records can only get in through AddNewRecord and UpdateRecord.
    BOOL EditRecord(ResultTableHandle) override { return FALSE; }
    // All the setters store text, so a test compares strings whatever the type. std::to_string
    // writes a double with six decimals, for example 46000.500000.
    BOOL SetText(ResultTableHandle h, const CString& f, const CString& v) override { return Set(h, f, v.str()); }
    BOOL SetInteger(ResultTableHandle h, const CString& f, long v) override { return Set(h, f, std::to_string(v)); }
    BOOL SetShortInteger(ResultTableHandle h, const CString& f, int v) override { return Set(h, f, std::to_string(v)); }
    BOOL SetDouble(ResultTableHandle h, const CString& f, double v) override { return Set(h, f, std::to_string(v)); }
    BOOL SetDateTime(ResultTableHandle h, const CString& f, double v) override
    {
        // The prefix lets a test tell a value written as a date from the same number written
        // through SetDouble.
        return Set(h, f, "date " + std::to_string(v));
    }
    BOOL UpdateRecord(ResultTableHandle h) override
    {
        // The test for 0 must come before the countdown. With 3, the stores go 3, 2, 1, 0 and
        // succeed three times; the fourth finds 0 and fails without adding a record.
        if (refuseStoreAfter == 0)
            return FALSE;
        if (refuseStoreAfter > 0)
            --refuseStoreAfter;
        At(h).records.push_back(At(h).current);
        return TRUE;
    }
    int GetHandleField(ResultTableHandle h) override { return At(h).handleField; }
    void SetHandleField(ResultTableHandle h, int v) override { At(h).handleField = v; }

private:
    // Handle 0 turns into a huge index here, so at() throws std::out_of_range instead of reading
    // outside the vector. A call with a handle that was never given out therefore ends the test
    // with an exception.
    Table& At(ResultTableHandle h) { return tables.at(static_cast<std::size_t>(h - 1)); }
    // Does not check that the field was declared. Setting a field twice in one record keeps the
    // later value.
    BOOL Set(ResultTableHandle h, const CString& field, const std::string& value)
    {
        At(h).current[field.str()] = value;
        return TRUE;
    }
};

class HostResultTablesTest : public ::testing::Test
{
protected:
    // The model name set here is the one m_main carries in padded form, so a lookup by that text
    // finds this model.
    void SetUp() override
    {
        m_log = ResetServicesWithRecordingRunLog();
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "MAIN";
    }
    // Takes the recorder out after each test, so that the next one starts without a results writer
    // unless it installs its own.
    void TearDown() override { SetResultTableWriter(nullptr); }
    // The reference is taken before the move, because the local pointer is empty afterwards.
    // Ownership goes with the move, so a test must not use the reference once it has installed
    // another recorder.
    CRecordingWriter& InstallRecorder()
    {
        auto writer = std::make_unique<CRecordingWriter>();
        CRecordingWriter& ref = *writer;
        SetResultTableWriter(std::move(writer));
        return ref;
    }
    // The EE_SETTINGS records of one setting.
    static std::vector<std::map<std::string, std::string>> SettingRecords(CRecordingWriter& w, const char* name)
    {
        std::vector<std::map<std::string, std::string>> found;
        // Find's result is used unchecked, so EE_SETTINGS must have been opened before. Records
        // come out in the order they were stored, which lets a test compare the index with
        // SEQUENCEORDER.
        for (const auto& r : w.Find("EE_SETTINGS")->records)
            if (r.at("SETTINGNAME") == name)
                found.push_back(r);
        return found;
    }

    CHeadlessRunLog* m_log = nullptr;
    const std::string m_main = Field("MAIN", 256);
    // Built with the fixture object, before SetUp replaces the log and the model, and destroyed
    // after TearDown has run.
    testsupport::AppStateGuard m_state; // the model and the services go back
};

} // namespace

TEST_F(HostResultTablesTest, WithoutAResultsDatabaseEverySlotFailsAndTheOpenIsLogged)
{
    const std::string table = Field("QRCASE", 8), field = Field("CASEID", 10);
    // 77 is a marker that shows whether the failed open touches the flag.
    int wasOpen = 77;
    const QuorHandle out = DbOpenTable(table.data(), 8, m_main.data(), 256, 0, &wasOpen);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(wasOpen, 77); // not written when the database cannot be opened
    ASSERT_FALSE(m_log->GetLines().empty());
    EXPECT_EQ(m_log->GetLines().back().severity, RUNMSG_ERROR);
    EXPECT_EQ(m_log->GetLines().back().text.Find("Failed to open table: QRCASE"), 0);

    // The failed open gave 0, and that handle goes into the slots below. They must answer 0
    // themselves, since an engine may carry on after a failed open.
    EXPECT_EQ(DbDefineTextField(out, field.data(), 10, 20, 1), 0);
    EXPECT_EQ(DbDefineLongIntegerField(out, field.data(), 10, 1), 0);
    EXPECT_EQ(DbEndDefineFields(out, 1), 0);
    EXPECT_EQ(DbAddNewRecord(out), 0);
    EXPECT_EQ(DbSetIntegerValue(out, field.data(), 10, 3), 0);
    EXPECT_EQ(DbUpdateRecord(out), 0);
    EXPECT_EQ(HostGetTableHandleField(0), -1);
    // This slot gives no answer; the check is that the call returns with handle 0.
    HostSetTableHandleField(0, 5);

    EXPECT_EQ(HostWriteSettingsToResultsDatabase(1, 46000.0, m_main.data()), 2);

    // The slots are in the table the engine receives.
    const QuorHostCallbackTable& t = GetHostArea().callbacks;
    EXPECT_EQ(t.DbOpenTable, &DbOpenTable);
    EXPECT_EQ(t.DbSetDateTimeValue, &DbSetDateTimeValue);
    EXPECT_EQ(t.HostGetTableHandleField, &HostGetTableHandleField);
    EXPECT_EQ(t.HostSetTableHandleField, &HostSetTableHandleField);
    EXPECT_EQ(t.HostWriteSettingsToResultsDatabase, &HostWriteSettingsToResultsDatabase);
}

TEST_F(HostResultTablesTest, SlotsPassTheEngineTextsWithoutTheirPadding)
{
    CRecordingWriter& w = InstallRecorder();
    // The widths differ from text to text, so a slot that used the wrong width would pass on a cut
    // text or trailing blanks.
    const std::string table = Field("QRCASE", 12), model = Field("LOCAL", 20), field = Field("TITLE", 12),
                      text = Field("Base case", 30);
    int wasOpen = -1;
    const QuorHandle h = DbOpenTable(table.data(), 12, model.data(), 20, 0, &wasOpen);
    ASSERT_NE(h, 0);
    EXPECT_EQ(wasOpen, 0);
    // The open mode and the already-open flag reach the writer.
    EXPECT_EQ(DbOpenTable(table.data(), 12, model.data(), 20, 0, &wasOpen), h);
    EXPECT_EQ(wasOpen, 1);
    // The recorder refuses a mode other than 0, so an answer of 0 for a table that is already open
    // proves that the mode was passed through. The flag pointer may be null.
    EXPECT_EQ(DbOpenTable(table.data(), 12, model.data(), 20, 1, nullptr), 0);
    EXPECT_EQ(DbDefineTextField(h, field.data(), 12, 30, 1), 1);
    EXPECT_EQ(DbEndDefineFields(h, 1), 1);
    EXPECT_EQ(DbAddNewRecord(h), 1);
    EXPECT_EQ(DbSetTextValue(h, field.data(), 12, text.data(), 30), 1);
    EXPECT_EQ(DbUpdateRecord(h), 1);
    HostSetTableHandleField(h, 42);
    EXPECT_EQ(HostGetTableHandleField(h), 42);

    // Looked up only after the last open, since opening a table can move the recorded ones.
    CRecordingWriter::Table* t = w.Find("QRCASE");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->model, "LOCAL");
    ASSERT_EQ(t->records.size(), 1u);
    EXPECT_EQ(t->records[0].at("TITLE"), "Base case");
}

TEST_F(HostResultTablesTest, SettingsFormulasAndServersAreCopied)
{
    CQuorModelFile& model = *theApp.m_model;
    // The list ends in a blank after the last quoted name; it must still give three records and
    // not a fourth, empty one.
    model.m_settings.m_SelectedProducts.SetValue("\"LPG\" \"GAS\" \"DSL\" ");
    model.m_settings.m_AdditionalArchiveDirectories.SetValue("\"/plans/old\" \"/plans/older\"");
    model.m_settings.m_TITLE1.SetValue("Winter   ");
    model.m_settings.m_MAXPASS.SetValue(25);
    model.m_settings.m_DbInfoPassword.SetValue("hunter2");
    model.m_settings.m_DatabaseOutputPassword.SetValue("s3cret");
    model.m_settings.m_DatabaseOutputConnection.SetValue("Data Source=db;User ID=planner;Password=s3cret");
    auto* formula = new CPropertyCalculation;
    formula->m_strPropertyName = "RON";
    formula->SetExpression("MON+10");
    formula->m_bDecreasing = true;
    formula->m_startingValues.Add(1.5);
    // The second starting value is expected back as the word EMPTY, while 1.5 is written as a
    // number.
    formula->m_startingValues.Add(1e30);
    model.m_formulas.Add(formula);

    CRecordingWriter& w = InstallRecorder();
    ASSERT_EQ(HostWriteSettingsToResultsDatabase(7, 46000.5, m_main.data()), 0);

    const auto products = SettingRecords(w, "SelectedProducts");
    ASSERT_EQ(products.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(products[i].at("SEQUENCEORDER"), std::to_string(i));
        EXPECT_EQ(products[i].at("SETTINGTYPEID"), "0");
        EXPECT_EQ(products[i].at("MODELID"), "7");
    }
    EXPECT_EQ(products[0].at("TEXTVAL"), "LPG");
    EXPECT_EQ(products[2].at("TEXTVAL"), "DSL");
    // AdditionalArchiveDirectories: one record a folder, in order.
    const auto archives = SettingRecords(w, "AdditionalArchiveDirectories");
    ASSERT_EQ(archives.size(), 2u);
    EXPECT_EQ(archives[0].at("TEXTVAL"), "/plans/old");
    EXPECT_EQ(archives[1].at("SEQUENCEORDER"), "1");
    EXPECT_EQ(archives[1].at("TEXTVAL"), "/plans/older");

    const auto feedstocks = SettingRecords(w, "SelectedFeedstocks"); // empty list: one record
    ASSERT_EQ(feedstocks.size(), 1u);
    EXPECT_EQ(feedstocks[0].at("SEQUENCEORDER"), "0");
    EXPECT_EQ(feedstocks[0].at("TEXTVAL"), "");

    const auto maxpass = SettingRecords(w, "MAXPASS");
    ASSERT_EQ(maxpass.size(), 1u);
    // A single value carries -1 as its sequence, while list entries count from 0. The -1 thus
    // keeps it apart from a list with one entry.
    EXPECT_EQ(maxpass[0].at("SEQUENCEORDER"), "-1");
    EXPECT_EQ(maxpass[0].at("SETTINGTYPEID"), "1");
    EXPECT_EQ(maxpass[0].at("LONGVAL"), "25");
    EXPECT_EQ(maxpass[0].count("TEXTVAL"), 0u) << "only the value field of its own type";
    EXPECT_EQ(maxpass[0].at("UPDATEDATETIME"), "date 46000.500000");
    EXPECT_EQ(SettingRecords(w, "TITLE1")[0].at("TEXTVAL"), "Winter");
    // Secrets are written masked.
    for (const char* secret : {"DbInfoPassword", "DatabaseOutputPassword", "DatabaseOutputConnection"})
    {
        SCOPED_TRACE(secret);
        ASSERT_EQ(SettingRecords(w, secret).size(), 1u);
        EXPECT_EQ(SettingRecords(w, secret)[0].at("TEXTVAL"), "********");
    }
    EXPECT_EQ(SettingRecords(w, "CommonStartDate")[0].at("SETTINGTYPEID"), "3");
    EXPECT_EQ(SettingRecords(w, "ATOL")[0].at("SETTINGTYPEID"), "2");

    ASSERT_NE(w.Find("EC_SETTINGTYPES"), nullptr);
    // One record for each type number used above, 0 to 3. Record 1 is the long integer, which
    // agrees with the SETTINGTYPEID of 1 on MAXPASS.
    ASSERT_EQ(w.Find("EC_SETTINGTYPES")->records.size(), 4u);
    EXPECT_EQ(w.Find("EC_SETTINGTYPES")->records[1].at("DESCRIPTION"), "Long Integer");

    const auto& formulas = w.Find("EE_PROPERTYFORMULAS")->records;
    ASSERT_EQ(formulas.size(), 9u); // seven attributes and two starting values
    // The name and the expression come first, then Y for the flag set above. The starting values
    // follow the attributes, at positions 7 and 8.
    const char* expected[] = {"RON", "MON+10", "Y", "N", "", "", "2", "1.5", "EMPTY"};
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ(formulas[k].at("FORMULAVAL"), expected[k]) << k;
        // The sequence runs on from the attributes into the starting values, 0 to 8, and all nine
        // records share the id of the one formula.
        EXPECT_EQ(formulas[k].at("SEQUENCEORDER"), std::to_string(k));
        EXPECT_EQ(formulas[k].at("FORMULAID"), "0");
    }

    CRecordingWriter::Table* servers = w.Find("EE_SISERVERS");
    ASSERT_NE(servers, nullptr);
    // No server was added to the model, yet the table must be opened, declared and ended, so that
    // it exists without records.
    EXPECT_TRUE(servers->ended);
    EXPECT_EQ(servers->fields.size(), 6u);
    EXPECT_TRUE(servers->records.empty());
    for (const auto& t : w.tables)
        EXPECT_EQ(t.model, "MAIN") << t.name;
}

TEST_F(HostResultTablesTest, SettingsCopyStopsAtTheFirstFailure)
{
    {
        CRecordingWriter& w = InstallRecorder();
        w.refuseOpen = "EE_PROPERTYFORMULAS";
        EXPECT_EQ(HostWriteSettingsToResultsDatabase(1, 0.0, m_main.data()), 2);
        // The servers table comes after the formulas, so a failed open there must keep it from
        // being opened at all.
        EXPECT_EQ(w.Find("EE_SISERVERS"), nullptr);
    }
    {
        CRecordingWriter& w = InstallRecorder();
        w.refuseField = "DOUBLEVAL";
        // A refused field gives the same code as a refused open, and no setting may be stored in a
        // table whose declaration failed.
        EXPECT_EQ(HostWriteSettingsToResultsDatabase(1, 0.0, m_main.data()), 2);
        EXPECT_TRUE(w.Find("EE_SETTINGS")->records.empty());
    }
    {
        CRecordingWriter& w = InstallRecorder();
        w.refuseStoreAfter = 3;
        // A failed store has its own code, 4, apart from the 2 of a failed open or declaration.
        // The setting types come after the settings, so their table is never opened.
        EXPECT_EQ(HostWriteSettingsToResultsDatabase(1, 0.0, m_main.data()), 4);
        EXPECT_EQ(w.Find("EE_SETTINGS")->records.size(), 3u) << "records before the failure stay";
        EXPECT_EQ(w.Find("EC_SETTINGTYPES"), nullptr);
    }
    {
        InstallRecorder();
        const std::string unknown = Field("NOPE", 256);
        // The recorder would accept everything here, so the 2 comes from the model name, which
        // belongs to no model.
        EXPECT_EQ(HostWriteSettingsToResultsDatabase(1, 0.0, unknown.data()), 2);
    }
}
