// The error assistant without its window: the lead-in cut, padding and
// sorting of the engine messages, the popup's Open items, opening a table's
// sources, and the ErrorLog export through a recording writer and into a
// model's SQLite results file.
#include "analysis/diagnostics/ErrorAssistant.h"

#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "model/AppRunServices.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a message at row R1 and column C1. The table list holds just the names given, without
// padding, so tests can start from lists shorter than the four the assistant works with.
std::unique_ptr<CErrorMessage> Message(const char* code, const char* text, std::vector<const char*> tables = {},
                                       const char* model = "")
{
    auto m = std::make_unique<CErrorMessage>();
    m->m_strCode = code;
    m->m_strMessage = text;
    m->m_strRow = "R1";
    m->m_strColumn = "C1";
    m->m_strModel = model;
    for (const char* t : tables)
        m->m_aTables.Add(t);
    return m;
}

// Catches the message boxes for as long as it lives and then puts the previous presenter back, so
// a test can read the texts without a window.
class Recorder
{
public:
    // The presenter member is declared first and so is complete before its address is installed.
    Recorder() : m_previous(SetMessagePresenter(&m_presenter)) { m_presenter.SetLogSink({}); }
    ~Recorder() { SetMessagePresenter(m_previous); }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const MessageBoxRequest& r : m_presenter.GetMessages())
            out.push_back(r.text.str());
        return out;
    }

private:
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous;
};

// Keeps the rows it is given; fails the set call of one record's field.
class RecordingWriter : public CUnavailableResultTableWriter
{
public:
    std::vector<std::pair<std::string, int>> fields;
    std::vector<std::map<std::string, std::string>> rows;
    // Index of the record whose fields are refused; -1 matches none, since the number of stored
    // rows is not negative.
    int failOnRow = -1;

    ResultTableHandle OpenTable(const CString& table, const CString& model, int, int*) override
    {
        opened = table.str() + "/" + model.str();
        // An arbitrary handle: the other methods here ignore it, as the recorder keeps one table
        // at a time.
        return 7;
    }
    BOOL DefineField(ResultTableHandle, const CString& field, ResultFieldKind, int size, BOOL) override
    {
        fields.emplace_back(field.str(), size);
        return TRUE;
    }
    BOOL EndDefineFields(ResultTableHandle, BOOL) override { return TRUE; }
    BOOL AddNewRecord(ResultTableHandle) override
    {
        pending.clear();
        return TRUE;
    }
    BOOL SetText(ResultTableHandle, const CString& field, const CString& text) override
    {
        // A record enters the rows only on UpdateRecord, so their count is the index of the record
        // being filled. With failOnRow at 1, the first record is stored and the first field of the
        // second one fails.
        if (static_cast<int>(rows.size()) == failOnRow)
            return FALSE;
        pending[field.str()] = text.str();
        return TRUE;
    }
    BOOL UpdateRecord(ResultTableHandle) override
    {
        // Copies the pending fields; a record whose field was refused does not get here if the
        // caller stops, and so leaves no partial row.
        rows.push_back(pending);
        return TRUE;
    }
    std::string opened;
    std::map<std::string, std::string> pending;
};

class ErrorAssistantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message list is shared by the whole program, so messages left by an earlier test are
        // removed before this one counts or sorts.
        GetEngineMessages().RemoveAll();
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "REFINERY";
        GetProgramOptions().Model = "REFINERY";
    }
    void TearDown() override
    {
        GetEngineMessages().RemoveAll();
        // Takes out the writer a test may have installed, which would otherwise receive the
        // exports of later tests.
        SetResultTableWriter(nullptr);
    }

    // As a member, the guard is built before SetUp and destroyed after TearDown, so it spans the
    // model and option changes made in both.
    testsupport::AppStateGuard m_guard;
    Recorder m_messages;
};
} // namespace

TEST(ErrorAssistantLeadIn, CutsUpToTheFirstFullStopOnlyAfterTheLeadIn)
{
    // The cut needs both the leading asterisks and a stop after them, and goes through the first
    // stop only. That stop may be a dot or the ideographic one, three bytes in UTF-8. The blank
    // after it stays, and a text that ends at the stop becomes empty.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"*** E101. Row ABC has no coefficients.", " Row ABC has no coefficients."},
        {"*** E101 without any stop", "*** E101 without any stop"},
        {"Plain text. Kept whole.", "Plain text. Kept whole."},
        {"*** W7\xE3\x80\x82 Ideographic stop first. Then a dot.", " Ideographic stop first. Then a dot."},
        {"*** W8. Dot first\xE3\x80\x82 then the other", " Dot first\xE3\x80\x82 then the other"},
        {"*** E2.", ""},
        {"**  E3. Not the lead-in", "**  E3. Not the lead-in"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutMessageLeadIn(c.text).str(), c.shown) << c.text;
}

TEST_F(ErrorAssistantTest, PadsSortsAndCutsTheApplicationsListItself)
{
    CEngineMessageList& list = GetEngineMessages();
    // The three messages carry 3, 1 and 4 tables and arrive out of code order, so padding and
    // sorting both have work to do.
    list.Add(Message("W2", "*** W2. Second", {"BUY", "", "CAPS"}));
    list.Add(Message("E1", "*** E1. First", {"SELL"}));
    list.Add(Message("B3", "no lead-in", {"A", "B", "", "D"}));
    CErrorAssistant assistant(list);
    assistant.Initialize();
    // Code, message, row and column, then the four tables; cell 4 is therefore the first table and
    // cell 6 the third.
    EXPECT_EQ(assistant.GetColumnCount(), 8);
    std::vector<ErrorAssistantRow> rows = assistant.FillRows();
    ASSERT_EQ(rows.size(), 3u);
    // The sort reorders the application's list itself, not just the returned rows: B3, E1, W2.
    EXPECT_EQ(list.GetAt(0).m_strCode.str(), "B3");
    EXPECT_EQ(list.GetAt(1).m_strCode.str(), "E1");
    for (int i = 0; i < list.GetSize(); ++i)
    {
        EXPECT_EQ(list.GetAt(i).m_aTables.GetSize(), 4);
    }
    // The record itself is trimmed, and a second fill cuts nothing more.
    EXPECT_EQ(list.GetAt(1).m_strMessage.str(), " First");
    rows = assistant.FillRows();
    EXPECT_EQ(rows[1].cells[1].str(), " First");
    EXPECT_EQ(rows[2].cells[4].str(), "BUY");
    EXPECT_EQ(rows[2].cells[6].str(), "CAPS");
    // The search compares the whole message with its leading blank and its case; an empty text
    // finds nothing.
    EXPECT_EQ(CErrorAssistant::FindRow(rows, " First"), 1);
    EXPECT_EQ(CErrorAssistant::FindRow(rows, " first"), -1);
    EXPECT_EQ(CErrorAssistant::FindRow(rows, ""), -1);

    // Sorting by the third table puts the empty names first.
    assistant.SortByColumn(6);
    rows = assistant.FillRows();
    EXPECT_EQ(rows[2].cells[0].str(), "W2");
    EXPECT_EQ(rows[2].cells[6].str(), "CAPS");
    // The messages left after the cut start with a blank or a letter, and the blank sorts first:
    // \" First\", \" Second\", \"no lead-in\".
    assistant.SortByColumn(1);
    rows = assistant.FillRows();
    EXPECT_EQ(rows[0].cells[1].str(), " First");
    EXPECT_EQ(rows[2].cells[1].str(), "no lead-in");
}

TEST(ErrorAssistantPopup, OpenItemsFollowTheTableNames)
{
    const struct
    {
        std::vector<const char*> tables;
        std::vector<std::string> items;
    } cases[] = {
        {{"", "", "", ""}, {"Context Sensitive &Help\tShift-F1"}},
        {{"BUY", "CAPS", "", ""}, {"Context Sensitive &Help\tShift-F1", "-", "&1 Open BUY", "&2 Open CAPS"}},
        {{"BUY", "", "SELL", ""}, {"Context Sensitive &Help\tShift-F1", "-", "&1 Open BUY", "&2 Open", "&3 Open"}},
        {{"A", "B", "C", "D"},
         {"Context Sensitive &Help\tShift-F1", "-", "&1 Open A", "&2 Open B", "&3 Open C", "&4 Open D"}},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<CErrorMessage> m = Message("E1", "text", c.tables);
        std::vector<std::string> items;
        // Separators carry command 0 and are written as a dash here, which lets one list of
        // strings check both the order and the texts.
        for (const ErrorAssistantPopupItem& item : CErrorAssistant::PopupItems(*m))
            items.push_back(item.command == 0 ? "-" : item.text.str());
        EXPECT_EQ(items, c.items) << c.tables[0];
    }
    const std::unique_ptr<CErrorMessage> m = Message("E1", "text", {"A", "B", "", ""});
    const std::vector<ErrorAssistantPopupItem> items = CErrorAssistant::PopupItems(*m);
    // Index 3 is the second Open item: help is 0, the separator 1 and the first Open item 2.
    EXPECT_EQ(items[3].command, 32922u);
}

TEST_F(ErrorAssistantTest, OpensEachSourceUntilAWorkbookOpensAndNamesAnUnknownTable)
{
    CQuorModelFile& model = *theApp.m_model;
    model.AddTableIfMissing("BUY", 0);
    // Three sources in a fixed order: a text file, a workbook and another workbook. The text file
    // opens but does not end the walk; the first workbook that opens does, so Later.xls must not
    // appear among the calls.
    ASSERT_TRUE(AddTableToModelFile(&model, "BUY", "/models/ref/Notes.txt", "", true));
    ASSERT_TRUE(AddTableToModelFile(&model, "BUY", "/models/ref/Purchases.XLSX", "Buy", true));
    ASSERT_TRUE(AddTableToModelFile(&model, "BUY", "/models/ref/Later.xls", "Buy", true));
    CEngineMessageList& list = GetEngineMessages();
    list.Add(Message("E1", "bad cost", {"BUY", "NOSUCH"}));
    CErrorAssistant assistant(list);
    assistant.Initialize();
    std::vector<std::string> calls;
    assistant.SetFileOpener(
        [&](const CString& path)
        {
            calls.push_back("file " + path.str());
            return TRUE;
        });
    assistant.SetWorkbookOpener(
        [&](const CString& path, const CString& sheet, const CString& row, const CString& column)
        {
            calls.push_back("workbook " + path.str() + " " + sheet.str() + " " + row.str() + " " + column.str());
            return TRUE;
        });
    // The table index alone is not enough; without a current record the call returns false and no
    // opener runs.
    EXPECT_FALSE(assistant.OpenTableSource(0)); // no current record yet
    assistant.SetCurrentRecord(&list.ElementAt(0));
    EXPECT_TRUE(assistant.OpenTableSource(0));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("file "), std::string::npos);
    // The sources are opened as the model file spells them.
    EXPECT_NE(calls[0].find("/Notes.txt"), std::string::npos) << calls[0];
    // The workbook opener also gets the sheet and the record's own row and column, R1 and C1, to
    // go to the place the message is about.
    EXPECT_NE(calls[1].find("/Purchases.XLSX buy R1 C1"), std::string::npos) << calls[1];

    // Index 1 is NOSUCH, which the model does not have: the call fails and the user is told the
    // name.
    EXPECT_FALSE(assistant.OpenTableSource(1));
    ASSERT_FALSE(m_messages.Texts().empty());
    EXPECT_EQ(m_messages.Texts().back(), "Unable to find table NOSUCH in model");
}

TEST_F(ErrorAssistantTest, ExportWritesEveryRecordAndStopsAtTheFirstFailure)
{
    theApp.m_model->m_settings.m_CreateAccessDbAlso.SetValue(1);
    CEngineMessageList& list = GetEngineMessages();
    list.Add(Message("E1", "*** E1. First", {"BUY"}));
    list.Add(Message("E2", "Second", {"A", "B"}));
    list.Add(Message("E3", "Third"));
    auto owned = std::make_unique<RecordingWriter>();
    // The reference is taken before ownership moves to the installed writer; it stays usable until
    // TearDown replaces that writer.
    RecordingWriter& writer = *owned;
    SetResultTableWriter(std::move(owned));
    CErrorAssistant assistant(list);
    int closes = 0;
    // Counts the closing of the output, which must happen once per export, whether it succeeds or
    // fails.
    assistant.SetOutputCloser(
        [&]
        {
            ++closes;
            return TRUE;
        });
    assistant.Initialize();
    // Fills and sorts before the export, which is why the first message is written without its
    // lead-in.
    assistant.FillRows();
    ASSERT_TRUE(assistant.ExportErrorLog());
    EXPECT_EQ(writer.opened, "ErrorLog/REFINERY");
    // The fields follow the order of the columns on screen, each with its size.
    const std::vector<std::pair<std::string, int>> fields = {{"Code", 4},    {"Message", 80}, {"Row", 8},
                                                             {"Column", 8},  {"Table1", 60},  {"Table2", 60},
                                                             {"Table3", 60}, {"Table4", 60}};
    EXPECT_EQ(writer.fields, fields);
    ASSERT_EQ(writer.rows.size(), 3u);
    EXPECT_EQ(writer.rows[0].at("Message"), " First");
    EXPECT_EQ(writer.rows[0].at("Table1"), "BUY");
    EXPECT_EQ(writer.rows[0].count("Table2"), 0u); // empty values are not written
    EXPECT_EQ(writer.rows[1].at("Table2"), "B");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(m_messages.Texts().back(), "Table ErrorLog was successfully exported in your specifed database format.");

    // A failure on the second record keeps the first and says so.
    writer.rows.clear();
    // The count of rows starts again at 0, so 1 means the second record, E2: E1 is kept and E3 is
    // not tried.
    writer.failOnRow = 1;
    EXPECT_FALSE(assistant.ExportErrorLog());
    EXPECT_EQ(writer.rows.size(), 1u);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(m_messages.Texts().back(), "Export to ErrorLog table failed.");

    // A fifth table name has no field.
    writer.rows.clear();
    writer.failOnRow = -1;
    // E3 was already padded to four tables, so this name becomes the fifth. The first two records
    // are stored before the third one fails.
    list.ElementAt(2).m_aTables.Add("FIFTH");
    EXPECT_FALSE(assistant.ExportErrorLog());
    EXPECT_EQ(writer.rows.size(), 2u);
    EXPECT_EQ(m_messages.Texts().back(), "Export to ErrorLog table failed.");
}

TEST_F(ErrorAssistantTest, CommandIsEnabledWithAModelNamedIdleAndMessages)
{
    // Each condition is taken away in turn: first no messages, then the idle flag false, last an
    // empty model name. Only the call with all three met returns true.
    EXPECT_FALSE(CanShowErrorAssistant(true));
    GetEngineMessages().Add(Message("E1", "text"));
    EXPECT_TRUE(CanShowErrorAssistant(true));
    EXPECT_FALSE(CanShowErrorAssistant(false));
    GetProgramOptions().Model.Empty();
    EXPECT_FALSE(CanShowErrorAssistant(true));
}
