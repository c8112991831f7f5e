// The assay-management exchange over a test double of the integrator
// component: the cell writer on real workbooks, the copy names, the cell
// rules, the product's messages, the port probe and the exchange loop with
// its busy state, including a component that goes away mid-exchange.
#include "integration/assay/AssayManager.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "integration/assay/IntegratorWrapper.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/QuorIoTable.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "tests/integration/assay/NullIntegrator.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace assay;

namespace
{

// Both Open and SaveAs take a CString, so each std::filesystem path in these tests passes through
// here, its narrow string read as UTF-8.
CString P(const std::filesystem::path& p)
{
    return PathFromUtf8(p.string());
}

// A workbook with one sheet "ASSAYS": A1 text, B2 = 1, C2 = B2*2, D2 = 7.
void MakeWorkbook(const std::filesystem::path& path)
{
    // Sheet, row and column count from zero, so (0, 1, 1) is B2 and (0, 1, 3) is D2. A failed
    // ASSERT_TRUE returns from this helper alone; the calling test carries on and fails later,
    // when it opens the workbook.
    CXlsxEditor editor;
    ASSERT_TRUE(editor.CreateNew("ASSAYS"));
    editor.SetText(0, 0, 0, "ROWNAMES");
    editor.SetNumber(0, 1, 1, 1);
    editor.SetFormula(0, 1, 2, "B2*2");
    editor.SetNumber(0, 1, 3, 7);
    ASSERT_TRUE(editor.SaveAs(P(path)));
}

// Row and column count from zero here too: Cell(1, 3, ...) is D2. Passing kNoValue as the value
// asks the writer to blank the cell, and some texts, such as COPY FORMULA, are instructions rather
// than content.
std::unique_ptr<AssayDataEntry> Cell(int row, int column, const std::string& text, double value)
{
    auto e = std::make_unique<AssayDataEntry>();
    e->row = row;
    e->column = column;
    e->text = text;
    e->value = value;
    return e;
}

// Joins the log's lines with newlines so that a test can search for part of a message. The cast is
// to a reference and throws std::bad_cast unless the current log is a CHeadlessRunLog, which SetUp
// installs.
std::string RunLogText()
{
    std::string all;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        all += std::string(line.text.GetString()) + "\n";
    return all;
}

// The members are built before SetUp runs and destroyed after TearDown, so the application state
// and the folder are in place for the whole of each test.
class AssayExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        EnableMessageBoxes(FALSE);
        // Written workbooks are checked as this program's editor wrote them,
        // without LibreOffice's recalculation.
        CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    }
    void TearDown() override
    {
        // The factory is static and the exchange test's lambda captures that test's locals by
        // reference. Left in place, it would reach into a dead stack frame the next time an
        // exchange asked for a component.
        IQuorIntegratorWrapper::SetFactory(nullptr);
        CXlsxEditor::SetOfficeProgramForTesting("");
    }
    // Declared ahead of the folder, so it is destroyed after it.
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder;
};

TEST_F(AssayExchangeTest, SheetEntriesWriteEveryKindOfCellAndNoStagedOne)
{
    const auto book = folder.path() / "assays.xlsx";
    MakeWorkbook(book);
    AssaySheetEntryLists lists;
    // A staged cell has no sheet yet: it is never written, wherever it points.
    lists.push_back(std::make_unique<AssaySheetEntryList>(kNewData, kNewData));
    lists.back()->entries.push_back(Cell(6, 6, "", 99));
    // The sheet is named in lower case while the workbook has ASSAYS: the entries must reach it
    // all the same.
    lists.push_back(std::make_unique<AssaySheetEntryList>(P(book), "assays"));
    AssaySheetEntryList& real = *lists.back();
    real.entries.push_back(Cell(1, 1, "", 0.5));
    real.entries.push_back(Cell(1, 3, "", kNoValue));
    real.entries.push_back(Cell(2, 0, "*NAMCRD", 0));
    // The value is the distance to copy across, not a number to store. Column 4 less 2 is column
    // 2, so C2's formula B2*2 lands in E2 with its reference moved by the same two columns, as
    // D2*2.
    real.entries.push_back(Cell(1, 4, "COPY FORMULA", 2));
    // A column of -1 names no cell. The entry must be passed over without making the whole write
    // fail, since the result below is expected to be true.
    real.entries.push_back(Cell(5, -1, "", 9));
    CAssayManager manager;
    EXPECT_TRUE(manager.WriteSheetEntries(lists));
    EXPECT_TRUE(lists.empty());

    CXlsxEditor check;
    ASSERT_TRUE(check.Open(P(book)));
    EXPECT_NE(check.GetCellXml(0, 1, 1).find("<v>0.5</v>"), std::string::npos) << check.GetCellXml(0, 1, 1);
    EXPECT_EQ(check.GetCellXml(0, 1, 3).find("<v>"), std::string::npos); // blanked
    EXPECT_EQ(check.GetFormula(0, 1, 2), "B2*2");                        // untouched formula stays
    EXPECT_EQ(check.GetFormula(0, 1, 4), "D2*2");                        // copied two columns on
    EXPECT_NE(check.GetCellXml(0, 2, 0).find("*NAMCRD"), std::string::npos);
    EXPECT_EQ(check.GetCellXml(0, 6, 6).find("<v>"), std::string::npos); // the staged cell
}

TEST_F(AssayExchangeTest, AMissingWorkbookStopsTheWriterNamingItAndLeavesTheLaterListsUnwritten)
{
    const auto first = folder.path() / "first.xlsx", last = folder.path() / "last.xlsx";
    MakeWorkbook(first);
    MakeWorkbook(last);
    AssaySheetEntryLists lists;
    // Each book gets its own value, so the cell at row 3, column 3 shows which lists were written:
    // 11 must be in the first book, and 13 must not be in the last, which comes after the missing
    // one.
    const std::pair<std::filesystem::path, double> books[] = {
        {first, 11}, {folder.path() / "missing.xlsx", 12}, {last, 13}};
    for (const auto& [book, value] : books)
    {
        lists.push_back(std::make_unique<AssaySheetEntryList>(P(book), "ASSAYS"));
        lists.back()->entries.push_back(Cell(3, 3, "", value));
    }
    CAssayManager manager;
    EXPECT_FALSE(manager.WriteSheetEntries(lists));
    // The lists are emptied on failure as well, the unwritten ones included, so a caller can't
    // retry with the same lists.
    EXPECT_TRUE(lists.empty());
    EXPECT_NE(RunLogText().find("Can't create file:" + (folder.path() / "missing.xlsx").string()), std::string::npos);
    CXlsxEditor a, b;
    ASSERT_TRUE(a.Open(P(first)));
    ASSERT_TRUE(b.Open(P(last)));
    EXPECT_NE(a.GetCellXml(0, 3, 3).find("<v>11</v>"), std::string::npos);
    EXPECT_EQ(b.GetCellXml(0, 3, 3).find("<v>"), std::string::npos);
}

TEST_F(AssayExchangeTest, CopyNamesCountOnFromTheCopiesThatExist)
{
    std::ofstream(folder.path() / "assays.xls") << "x";
    std::ofstream(folder.path() / "assays_OLD001.xls") << "x";
    std::filesystem::create_directories(folder.path() / "sub");
    std::ofstream(folder.path() / "sub" / "crude.xls") << "x";
    CQuorModelFile model;
    model.SetModelDirectory(P(folder.path()));
    CAssayManager manager(&model);
    const CString dir = P(folder.path());
    // The third argument decides whether the name moves past the copy on disk. With
    // assays_OLD001.xls there, true gives 002 and false stays at 001.
    EXPECT_EQ(manager.MakeWorkbookCopyName(dir, "assays.xls", true, false), "assays_OLD002.xls");
    EXPECT_EQ(manager.MakeWorkbookCopyName(dir, "assays.xls", false, false), "assays_OLD001.xls");
    // The folder part, written with a backslash, is dropped from the result, and as crude.xls has
    // no copy yet the count starts at 001.
    EXPECT_EQ(manager.MakeWorkbookCopyName(dir, "sub\\crude.xls", true, false), "crude_OLD001.xls");
    EXPECT_EQ(manager.MakeWorkbookCopyName(dir, "crudes.xls", true, true), "crudes_Microcut.Xls");
    // A pending evaluation takes precedence over counting: the same arguments that gave
    // assays_OLD002.xls above now give a fixed suffix without a number.
    manager.evaluationPending = true;
    EXPECT_EQ(manager.MakeWorkbookCopyName(dir, "assays.xls", true, false), "assays_SpotCrudeEval.xls");
}

TEST_F(AssayExchangeTest, CellRules)
{
    // A star row needs the leading asterisk and the ending CRD in capitals; an asterisk at the end
    // or a name as short as *AB doesn't count. The header row *REFCRD is a star row too, so code
    // that tells crudes from the header has to ask both questions.
    for (const auto& [name, star, header] : std::vector<std::tuple<const char*, bool, bool>>{
             {"*ABCCRD", true, false},
             {"*ABCcrd", false, false},
             {"ABCCRD*", false, false},
             {"*AB", false, false},
             {"*refcrd", false, false},
             {"*REFCRD", true, true},
         })
    {
        EXPECT_EQ(CAssayManager::IsCrudeStarRow(name), star) << name;
        EXPECT_EQ(CAssayManager::IsCrudeHeaderRow(name), header) << name;
    }
    EXPECT_FALSE(CAssayManager::IsCrudeStarRow(nullptr));

    struct Case
    {
        const char* text;
        double value;
        bool formula;
        bool write;
        double written;
    };
    // A property without text is written whatever its value, so kNoValue blanks the cell, and 2.5
    // goes in even with the formula flag set. A property with the text =C5 is written as a plain
    // number when it has a value and the flag is clear; with no value, or with the flag set, the
    // cell is left alone.
    for (const Case& c :
         {Case{"", 2.5, true, true, 2.5}, Case{"", kNoValue, false, true, kNoValue},
          Case{"=C5", kNoValue, false, false, 0}, Case{"=C5", 2.5, false, true, 2.5}, Case{"=C5", 2.5, true, false, 0}})
    {
        AssayPropertyRecord p;
        p.text = c.text;
        p.value = c.value;
        AssayDataEntry out;
        // Starts as true, so a false afterwards can only come from the merge.
        bool write = true;
        CAssayManager::MergeAssayValue(out, p, !p.text.empty(), c.formula, CString(), write);
        EXPECT_EQ(write, c.write) << c.text << " " << c.value;
        if (write)
        {
            EXPECT_TRUE(out.text.empty());
            EXPECT_EQ(out.value, c.written);
        }
    }
    // Temperature rows differ from the merge above: the text =C5 is carried into the entry, where
    // MergeAssayValue leaves the text empty whenever it writes.
    AssayPropertyRecord temperature;
    temperature.text = "=C5";
    AssayDataEntry out;
    EXPECT_EQ(CAssayManager::MakeTemperatureRowEntry(out, temperature).text, "=C5");
}

TEST_F(AssayExchangeTest, MessagesSortBySeverityThenNumberAndAnErrorStops)
{
    CAssayManager manager;
    manager.returnedMessages = std::make_unique<AssayMessageSet>();
    manager.returnedMessages->messages = std::make_unique<std::vector<std::unique_ptr<AssayExchangeMessage>>>();
    // The pairs are number and severity, given out of order. Severity 0 puts m1 first, m2 and m3
    // tie at 1 and are ordered by number, and m4 with severity 2 comes last and makes SortMessages
    // return false.
    for (auto [number, severity] : std::vector<std::pair<int, int>>{{3, 1}, {1, 0}, {2, 1}, {4, 2}})
    {
        auto m = std::make_unique<AssayExchangeMessage>();
        m->number = number;
        m->severity = severity;
        m->text = "m" + std::to_string(number);
        manager.returnedMessages->messages->push_back(std::move(m));
    }
    EXPECT_FALSE(manager.SortMessages());
    std::string order;
    for (const auto& m : *manager.returnedMessages->messages)
        order += m->text + " ";
    EXPECT_EQ(order, "m1 m2 m3 m4 ");
}

TEST_F(AssayExchangeTest, ThePortProbeStepsOverABusyPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int busy = 0;
    // Binding is enough to occupy a port, with no listen needed. Ports that other processes hold
    // are skipped, and busy ends at 47200 when none could be bound, which the assertion after the
    // loop catches.
    for (busy = 47100; busy < 47200; ++busy)
    {
        a.sin_port = htons(static_cast<uint16_t>(busy));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            break;
    }
    ASSERT_LT(busy, 47200);
    int port = 0;
    EXPECT_EQ(CAssayManager::FindFreePort(busy, busy + 50, &port), 0);
    // Checked as greater than busy rather than busy + 1, because the next port may be in use on
    // the machine as well.
    EXPECT_GT(port, busy);
    ::close(fd);
}

// The double: posts the events it was given once its service starts, and
// records the calls the exchange makes.
class CIntegratorDouble : public testsupport::CNullIntegrator
{
public:
    // The call list belongs to the test and is held by pointer, so the record can still be read
    // once the exchange has destroyed its component. It must outlive the double.
    explicit CIntegratorDouble(std::vector<int> events, std::vector<std::string>* calls)
        : m_events(std::move(events)), m_calls(calls)
    {
    }
    void Connect(int mode, const std::string& folder, int, const std::string& server) override
    {
        m_calls->push_back("connect " + std::to_string(mode) + " " + server);
    }
    void Send() override { m_calls->push_back("send"); }
    void DataReturnDone(bool ok) override { m_calls->push_back(ok ? "returned ok" : "returned failed"); }
    void RefreshDone(bool) override { m_calls->push_back("refreshed"); }
    void SetQuantityUnit(const std::string& unit) override { m_calls->push_back("quantity " + unit); }
    void SetCurrencyUnit(const std::string& unit) override { m_calls->push_back("currency " + unit); }
    void SetTimeUnit(const std::string& unit) override { m_calls->push_back("time " + unit); }
    void SetAssayTable(const std::string& t) override { m_calls->push_back("table " + t); }
    void SetAssayLibraries(const AssayLibraryList& l) override
    {
        m_calls->push_back("libraries " + std::to_string(l.size()));
    }
    void StartService(const std::string& host, const std::string& path, CAssayEventQueue* events) override
    {
        m_calls->push_back("service " + path);
        // The port is chosen at run time, so just the start of the address is compared; rfind with
        // position 0 matches at the beginning of the string or not at all.
        m_calls->push_back(host.rfind("127.0.0.1:", 0) == 0 ? "local host" : "other host " + host);
        // The events are queued before StartService returns, so the queue must accept them before
        // the exchange begins to wait. An empty list posts nothing and stands for a component that
        // has gone silent.
        for (int e : m_events)
            events->Post(e);
    }
    void StopService() override { m_calls->push_back("stopped"); }

private:
    std::vector<int> m_events;
    std::vector<std::string>* m_calls;
};

TEST_F(AssayExchangeTest, ExchangeRunsItsEventsAndEndsIdle)
{
    CQuorModelFile model;
    model.SetModelDirectory(P(folder.path()));
    model.m_settings.m_VOLBASIS.SetValue(1);
    model.m_settings.m_VOL.SetValue("M3");
    model.m_settings.m_MONEY.SetValue("EUR");
    struct Run
    {
        std::vector<int> events;
        const char* logged;
        const char* last;
    };
    // The three ways out of the loop: the component closes without data, it refreshes and then its
    // service stops, or it sends nothing and the timeout ends the wait. StopService must be the
    // last call in each of them, the silent one included.
    for (const Run& run : {Run{{AssayEventClosed}, "No data returned from Tarvo Assay Management", "stopped"},
                           Run{{AssayEventRefresh, AssayEventServiceStopped}, "data refreshed", "stopped"},
                           Run{{}, "stopped answering", "stopped"}})
    {
        // A fresh log for each run, so a message from an earlier run can't satisfy the search.
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        std::vector<std::string> calls;
        // The lambda refers to run and calls of this pass of the loop. The next pass replaces it
        // before its own exchange starts, and TearDown clears the last one.
        IQuorIntegratorWrapper::SetFactory([&] { return std::make_unique<CIntegratorDouble>(run.events, &calls); });
        CAssayManager manager(&model);
        manager.SetEventTimeoutForTesting(300);
        // Set beforehand so that the zero checked afterwards proves the exchange reset it.
        theApp.m_bSuppressUserInterface = 1;
        manager.RunExchange("ASSAYS");
        EXPECT_NE(RunLogText().find(run.logged), std::string::npos) << RunLogText();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), run.last);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "service AssayManager/ASSAYS"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "local host"), calls.end());
        // The model's units: its volume unit on a volume basis, its money and time.
        for (const char* unit : {"quantity M3", "currency EUR", "time DAY"})
        {
            EXPECT_NE(std::find(calls.begin(), calls.end(), unit), calls.end()) << unit;
        }
        EXPECT_TRUE(theApp.m_bIdle);
        EXPECT_EQ(theApp.m_bSuppressUserInterface, 0);
        EXPECT_FALSE(Services::Get().runLog().IsOpen());
        // The run log is closed by now, and its text must also have been kept in the model's
        // folder. If the file is absent the string is empty and the search fails.
        std::ifstream kept(folder.path() / "KrivLog.lst");
        const std::string logged((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_NE(logged.find(run.logged), std::string::npos) << logged;
        // The shell's three texts went as three arguments, never as one line.
        ASSERT_EQ(manager.LastShellArguments().size(), 3u);
        EXPECT_EQ(manager.LastShellArguments()[1], WithTrailingSeparator(P(folder.path())) + "QuorKrivMappingData.xml");
    }
}

TEST_F(AssayExchangeTest, WithoutTheComponentTheExchangeSaysSoAndChangesNothing)
{
    CQuorModelFile model;
    model.SetModelDirectory(P(folder.path()));
    CAssayManager manager(&model);
    // No factory is set in this test, so there is no component to create. The exchange must give
    // up before it writes anything: the empty folder means neither a kept log nor a mapping file.
    manager.RunExchange("ASSAYS");
    EXPECT_NE(RunLogText().find("The integrator component is not available on this platform"), std::string::npos);
    EXPECT_TRUE(theApp.m_bIdle);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace

// The model's property formulas as the product gets them: suppressed ones
// left out, the expression (empty when none), the inversion flag and one
// range per ending value with the starting value of the same place.
TEST_F(AssayExchangeTest, PropertyFormulasGoWithTheirRangesAndWithoutTheSuppressedOnes)
{
    CQuorModelFile model;
    const auto add = [&](const char* name, const char* expression, bool suppressed, bool decreasing,
                         std::vector<std::pair<double, double>> ranges)
    {
        auto* f = new CPropertyCalculation;
        f->m_strPropertyName = name;
        f->m_strDescription = CString(name) + " formula";
        f->SetExpression(expression);
        f->m_bSuppressed = suppressed;
        f->m_bDecreasing = decreasing;
        // Start and end go into two parallel arrays, so a range is held together by its index
        // alone.
        for (const auto& [start, end] : ranges)
        {
            f->m_startingValues.Add(start);
            f->m_endingValues.Add(end);
        }
        model.m_formulas.Add(f);
    };
    add("SUL", "SUL2 * 1.1", false, true, {{0, 1}, {1, 5}});
    add("VIS", "VIS2 + 1", true, false, {{0, 1}});
    // An empty expression with no ranges doesn't count as suppressed: RON is still sent, while VIS
    // is dropped, which leaves two of the three formulas in their original order.
    add("RON", "", false, false, {});
    CAssayManager manager(&model);
    AssayFormulaList list;
    manager.CollectPropertyFormulas(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "SUL");
    EXPECT_EQ(list[0]->description, "SUL formula");
    EXPECT_EQ(list[0]->expression, "SUL2 * 1.1");
    EXPECT_EQ(list[0]->inversion, 1);
    ASSERT_EQ(list[0]->ranges.size(), 2u);
    // The second range of SUL, 1 to 5, puts its start in place 2 and its end in place 3; places 0
    // and 4 hold kNoValue rather than zero, which would read as a real limit.
    EXPECT_EQ(list[0]->ranges[1]->values[2], 1.0);
    EXPECT_EQ(list[0]->ranges[1]->values[3], 5.0);
    EXPECT_EQ(list[0]->ranges[1]->values[0], kNoValue);
    EXPECT_EQ(list[0]->ranges[1]->values[4], kNoValue);
    EXPECT_EQ(list[1]->name, "RON");
    EXPECT_EQ(list[1]->expression, "");
    EXPECT_EQ(list[1]->inversion, 0);
    EXPECT_TRUE(list[1]->ranges.empty());
}
