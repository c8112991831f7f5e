// The simulation-interface server pass: pass gating, the input exchange file
// of a user-program server and the program started with an argument vector,
// the output exchange file of a workbook server, failing servers, and the
// SI update files.
#include "appcore/QUOR32App.h"
#include "formats/engine/WarningCode.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostModelServices.h"
#include "host/ServerPass.h"
#include "host/ServerWorkbooks.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/Server.h"
#include "model/nonlinear/SiOutputValue.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps line ends as written, so comparisons are exact to the byte. A file that does
// not exist reads as an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of its statement, so a script is complete on disk before
// it becomes executable and a server starts it.
void WriteText(const fs::path& path, const std::string& text, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// One exchange line as the files hold it.
std::string ValueLine(const std::string& tag, const std::string& value)
{
    // The tag is padded or cut to 16 characters and followed by two blanks. A number takes 14
    // characters with its leading blank, so a numeric line has 32 before the newline.
    std::string line = tag;
    line.resize(16, ' ');
    return line + "  " + value + "\n";
}

std::string TripleLine(const std::string& row, const std::string& column, const std::string& value)
{
    std::string r = row, c = column, v = value;
    r.resize(8, ' ');
    c.resize(8, ' ');
    // The value is right-aligned in 14 characters and must not be longer, since the subtraction is
    // unsigned. "+1.250000e+01" has 13 and gets one blank in front.
    v.insert(0, 14 - v.size(), ' ');
    return r + "  " + c + "  " + v + "\n";
}

class ServerPassTest : public ::testing::Test
{
protected:
    // Builds a model M1 in a temporary home with the SRV.xlsx workbook in its folder, and connects
    // the pass to the fixture's own values. The old home and model names are read before the
    // switch, because TearDown needs them to go back.
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        fs::create_directories(m_home / "M1");
        fs::copy_file(QUOR_TEST_DATA_DIR "/engine/servers/SRV.xlsx", m_home / "M1" / "SRV.xlsx");
        m_oldHome = GetHomeDirectory();
        m_oldModel = GetCurrentModelName();
        theApp.SetCurrentModelFolder(m_home.string().c_str(), "M1");
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "M1";
        theApp.m_recursionPass = 0;
        Log().ClearLines();

        // Read through the fixture at each call, so a test can change m_ntol after SetUp.
        m_env.ntol = [this] { return m_ntol; };
        m_env.serverValue = [this](const char* tag16, int period, float& value) -> BOOL
        {
            // The tag comes as 16 characters padded with blanks, so the length is given and the
            // padding removed. A tag of blanks alone becomes empty, as npos + 1 wraps to 0.
            std::string tag(tag16, 16);
            tag.erase(tag.find_last_not_of(' ') + 1);
            // Each question is noted before the lookup, so m_asked also shows tags that got no
            // answer. The key joins tag and period: FEED1 in period 2 is "FEED1@2".
            m_asked.push_back(tag + "@" + std::to_string(period));
            auto it = m_values.find(tag + "@" + std::to_string(period));
            if (it == m_values.end())
                return FALSE;
            value = it->second;
            return TRUE;
        };
        m_env.programTimeoutMs = 20000;
    }

    // Undoes what lives outside the fixture and would otherwise reach the next test: the installed
    // workbooks, the open log, the periods and the current folder. The guard member restores its
    // share afterwards, when the fixture is destroyed.
    void TearDown() override
    {
        SetServerWorkbooks(nullptr);
        CloseSimulationInterfaceLog();
        GetPeriodList(theApp).m_periods.RemoveAll();
        theApp.SetCurrentModelFolder(m_oldHome, m_oldModel);
    }

    // The cast to a reference throws if the installed run log is of another class, so a wrong
    // setup shows at once.
    static CHeadlessRunLog& Log() { return dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()); }

    static std::string LogText()
    {
        // The lines without the message code a warning ends with.
        std::string text;
        for (const RunLogLine& line : Log().GetLines())
        {
            std::string shown = line.text.GetString();
            // The cut is at the last blank followed by a bracket, and only when a code was found.
            // The bracket in "SRV.xlsx[Input]" has no blank before it and stays.
            if (!TrailingWarningCode(shown).empty())
                shown.erase(shown.rfind(" ["));
            // Each line ends in its severity, so a test can check text and level with one search,
            // as in "Ignored|1" for a warning.
            text += shown + "|" + std::to_string(line.severity) + "\n";
        }
        return text;
    }

    // The source names the exchange files: "SRV.xlsx[Input]" leads to SRV_Input_Inp.txt and
    // SRV_Input_Out.txt, and "BOOK.xlsx" to BOOK_Out.txt. A type 1 server with no program still
    // writes its input file, which several tests use as the sign that it ran.
    CServer& AddServer(const char* source, int type, const char* program = "")
    {
        auto* server = new CServer(source);
        server->m_nServerType = type;
        server->m_strProgram = program;
        theApp.m_model->m_servers.Add(server);
        return *server;
    }

    void SetPeriods(std::initializer_list<const char*> names)
    {
        CQuorPeriodList& periods = GetPeriodList(theApp);
        for (const char* name : names)
            periods.m_periods.Add(new CQuorPeriod(name));
        // The list holds its count apart from the array, so the two are brought into step here.
        periods.m_nPeriodCount = static_cast<int>(periods.m_periods.GetSize());
    }

    // Zero periods means a single run that asks for its values in period 0.
    int Run(int periods = 0) { return RunServerPass(periods, "M1", m_env); }
    fs::path ModelFile(const char* name) const { return m_home / "M1" / name; }

    testsupport::TempFolder m_homeFolder{"servers"};
    // Must follow m_homeFolder, from which it is initialised; members are built in order of
    // declaration.
    const fs::path m_home = m_homeFolder.path();
    CString m_oldHome, m_oldModel;
    // The model, recursion pass, run log and message-box switch go back.
    testsupport::AppStateGuard m_state;
    ServerPassEnvironment m_env;
    float m_ntol = 3.0f;
    // The default answers for a run without periods. A tag missing here, such as NOVALUE, gets
    // FALSE and counts as having no value.
    std::map<std::string, float> m_values{{"FEED1@0", 12.5f}, {"RBALAAAB@0", -0.25f}, {"AVERYLONGTAGNAME@0", 7.0f}};
    std::vector<std::string> m_asked;
};

// Records what the pass hands over and answers with fixed Output rows per period.
class FakeWorkbooks : public IServerWorkbooks
{
public:
    int OpenServer(const CServer&, const CString&, const CString& path) override
    {
        opened.push_back(path.GetString());
        return 0;
    }
    BOOL ReadInputSpecification(SiInputSpecification& spec) override
    {
        // Three kinds of row: a tag that is looked up, a USER row that carries its own text and
        // value, and a tag for which the fixture has no answer.
        spec.hasTextColumn = spec.hasValueColumn = TRUE;
        spec.rows = {{"FEED1", "", FALSE, 0.0}, {"USER:NOTE", "text", TRUE, 1.0}, {"NOVALUE", "", FALSE, 0.0}};
        return TRUE;
    }
    int ExchangePeriod(const std::vector<std::pair<CString, double>>& in, std::vector<SiServerOutputRow>& out) override
    {
        // The input is stored first, so the size less one is the index of this call: the first
        // call takes answers[0]. More calls than prepared answers make at() throw.
        inputs.push_back(in);
        out = answers.at(inputs.size() - 1);
        return 0;
    }
    int CloseServer() override
    {
        ++closed;
        return closeResult;
    }

    std::vector<std::string> opened;
    std::vector<std::vector<std::pair<CString, double>>> inputs;
    std::vector<std::vector<SiServerOutputRow>> answers;
    int closed = 0;
    int closeResult = 0;
};

} // namespace

TEST_F(ServerPassTest, ModelWithoutServersDoesNothing)
{
    EXPECT_EQ(Run(), 0);
    // A model name that is not known counts as a model without servers, not as an error.
    EXPECT_EQ(RunServerPass(0, "UNKNOWN", m_env), 0);
    EXPECT_TRUE(Log().GetLines().empty());
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(ServerPassTest, PassNumberAndNtolDecideWhetherServersRun)
{
    // Shows the input: LSINTOL, GSINTOL, MINSIPASS, XDR_MAXSIPASS
    AddServer("SRV.xlsx[Input]", 1);
    // A setting that holds this value places no limit on the pass: in the first row all four hold
    // it and the server runs.
    constexpr int U = -1000000;
    struct Case
    {
        int minPass, maxPass, lsintol, gsintol, recursionPass;
        float ntol;
        int result;
        const char* message; // a gating message expected in the run log, or ""
    };
    // The pass number is recursionPass + 1. With MINSIPASS 3, recursionPass 1 is pass 2 and too
    // early, while 2 is pass 3 and runs. With MAXSIPASS 4, recursionPass 3 still runs and 4 does
    // not. Both NTOL limits need a strictly greater value, so 5 against 5 blocks and 6 runs. In
    // the last row 4 clears the LSINTOL of 2 but not the GSINTOL of 5, which blocks without a
    // message.
    const Case cases[] = {
        {U, U, U, U, 0, 9, 1, ""},
        {3, U, U, U, 1, 9, 0, "MINSIPASS number of recursion passes has not yet occurred."},
        {3, U, U, U, 2, 9, 1, ""},
        {U, 4, U, U, 4, 9, 0, "MAXSIPASS number of recursion passes has been exceeded."},
        {U, 4, U, U, 3, 9, 1, ""},
        {U, U, 5, U, 0, 5, 0, "QUOR-SI servers not executed because the NTOL value 5 is <= to the LSINTOL value 5."},
        {U, U, 5, U, 0, 6, 1, ""},
        {U, U, U, 5, 0, 5, 0, ""},
        {U, U, U, 5, 0, 6, 1,
         "QUOR-SI servers were executed because the NTOL value 6 is greater than the GSINTOL value 5."},
        {U, U, 2, 5, 0, 4, 0, ""},
    };
    CModelSettingValues& s = theApp.m_model->m_settings;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "pass " << c.recursionPass + 1 << " ntol " << c.ntol);
        s.m_MINSIPASS.SetValue(c.minPass);
        s.m_xdr.m_XDR_MAXSIPASS.SetValue(c.maxPass);
        s.m_LSINTOL.SetValue(c.lsintol);
        s.m_GSINTOL.SetValue(c.gsintol);
        theApp.m_recursionPass = c.recursionPass;
        m_ntol = c.ntol;
        // A file left by the row before would pass for a run of this one.
        fs::remove(ModelFile("SRV_Input_Inp.txt"));
        Log().ClearLines();
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(fs::exists(ModelFile("SRV_Input_Inp.txt")), c.result == 1);
        const std::string log = LogText();
        // An empty message with result 0 means that the block must be silent. An empty message
        // with result 1 is not checked, because a server that runs writes lines of its own.
        if (*c.message)
        {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
        else if (c.result == 0)
        {
            EXPECT_TRUE(log.empty()) << log;
        }
    }
}

TEST_F(ServerPassTest, ProgramServerGetsTheInputFileAndRunsWithAnArgumentVector)
{
    // The script writes to bare file names and the test finds them in the model folder, so this
    // also fixes the working directory of the program. It prints one argument per line and turns
    // the FEED1 line of the input into an output row.
    WriteText(ModelFile("echo-server.sh"),
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > args.txt\n"
              "grep '^FEED1' SRV_Input_Inp.txt | awk '{printf \"%-8s  %-8s  %s\\n\", $1, \"SIMOUT\", $2}'"
              " > SRV_Input_Out.txt\n",
              true);
    CServer& server = AddServer("SRV.xlsx[Input]", 1, "echo-server.sh");
    // The quotes group two words into one argument and are themselves removed. The model name
    // comes first, which gives the three lines of args.txt below.
    server.m_strParameters = "-x \"two words\"";
    ASSERT_TRUE(OpenSimulationInterfaceLog((m_home / "si.log").string().c_str()));

    EXPECT_EQ(Run(), 1);

    // Rows keep the order of the specification. USER:NOTE takes two lines, its number and then its
    // text, and NOVALUE is left out with the warning checked below. AVERYLONGTAGNAME fills all 16
    // characters of the tag field.
    EXPECT_EQ(ReadText(ModelFile("SRV_Input_Inp.txt")),
              ValueLine("FEED1", " +1.250000e+01") + ValueLine("MAXPASS", " +1.000000e+01") +
                  ValueLine("MODELTYPE", " +0.000000e+00") + ValueLine("USER:NOTE", " +2.500000e+00") +
                  ValueLine("USER:NOTE", "hello world") + ValueLine("RBALAAAB", " -2.500000e-01") +
                  ValueLine("AVERYLONGTAGNAME", " +7.000000e+00"));
    EXPECT_EQ(ReadText(ModelFile("args.txt")), "M1\n-x\ntwo words\n");
    EXPECT_EQ(ReadText(ModelFile("SRV_Input_Out.txt")), "FEED1     SIMOUT    +1.250000e+01\n");
    const std::string log = LogText();
    EXPECT_NE(log.find("Processing QUOR-SI Server: SRV.xlsx[Input]|0"), std::string::npos) << log;
    EXPECT_NE(log.find("*** WARNING. Empty SI Server Value NOVALUE Ignored|1"), std::string::npos) << log;
    // Closed before it is read, so that the comparison sees the finished file. Its pass heading
    // counts from 1, although m_recursionPass is 0.
    CloseSimulationInterfaceLog();
    EXPECT_EQ(ReadText(m_home / "si.log"), "\nPASS: 1\n\nProcessing QUOR-SI Server: SRV.xlsx[Input]\n"
                                           "*** WARNING. Empty SI Server Value NOVALUE Ignored\n");
}

TEST_F(ServerPassTest, PeriodPassWritesEachPeriodAndReadsPeriodTagsFromTheirPeriod)
{
    SetPeriods({"A", "B"});
    // The workbook's tag is RBALAAAB. Its eighth character, B, names the second period, so the
    // value is stored as RBALAAA in period 2. AVERYLONGTAGNAME has no answer here and drops out of
    // the expected file.
    m_values = {{"FEED1@1", 1.0f}, {"FEED1@2", 2.0f}, {"RBALAAA@2", 5.0f}};
    AddServer("SRV.xlsx[Input]", 1);
    EXPECT_EQ(Run(2), 2) << "one run per period";
    const std::string period = ValueLine("MAXPASS", " +1.000000e+01") + ValueLine("MODELTYPE", " +0.000000e+00") +
                               ValueLine("USER:NOTE", " +2.500000e+00") + ValueLine("USER:NOTE", "hello world") +
                               ValueLine("RBALAAA", " +5.000000e+00");
    // One file holds both periods, one after the other. FEED1 follows the period of the loop,
    // while RBALAAA shows the 5 of period 2 in both blocks and is written without its period
    // letter.
    EXPECT_EQ(ReadText(ModelFile("SRV_Input_Inp.txt")),
              ValueLine("FEED1", " +1.000000e+00") + period + ValueLine("FEED1", " +2.000000e+00") + period);
    // The eighth character names the period asked for, whatever the loop's period.
    EXPECT_EQ(std::count(m_asked.begin(), m_asked.end(), "RBALAAA@2"), 2);

    // With the global periodic engine the tag is used as it stands.
    m_asked.clear();
    // Now the full tag is asked for in the period of the loop, so it turns up once for period 1.
    m_env.globalPeriodicEngine = TRUE;
    Run(2);
    EXPECT_EQ(std::count(m_asked.begin(), m_asked.end(), "RBALAAAB@1"), 1);
}

TEST_F(ServerPassTest, FailingProgramsEndThePass)
{
    WriteText(ModelFile("slow.sh"), "#!/bin/sh\nsleep 10\n", true);
    struct Case
    {
        const char* program;
        const char* message;
    };
    const Case cases[] = {
        {"slow.sh", "QUOR-SI server SRV: the program slow.sh did not finish within 0.3 seconds and was stopped.|2"},
        {"no-such-server-program", "QUOR-SI server SRV: the program no-such-server-program could not be started"},
    };
    // Far below the ten seconds the script sleeps, so the test ends quickly and the stop is
    // certain to come from the limit.
    m_env.programTimeoutMs = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        // Each case starts with its own two servers, since the list would otherwise keep those of
        // the case before.
        theApp.m_model->m_servers.RemoveAll();
        AddServer("SRV.xlsx[Input]", 1, c.program);
        AddServer("SRV.xlsx[Later]", 1); // must not run once the pass has ended
        Log().ClearLines();
        // The pass returns -1 and not a count, both for a program that was stopped and for one
        // that could not start.
        EXPECT_EQ(Run(), -1);
        EXPECT_NE(LogText().find(c.message), std::string::npos) << LogText();
        EXPECT_FALSE(fs::exists(ModelFile("SRV_Later_Inp.txt")));
    }
}

// Wherever the model's server points (its folder, a path out of it, a name
// found in PATH), the run log names the program's full path each time it runs.
TEST_F(ServerPassTest, TheRunLogNamesTheFullPathOfEachProgramThatRuns)
{
    // Shows the input: Servers
    WriteText(m_home / "outside.sh", "#!/bin/sh\nexit 0\n", true);
    WriteText(ModelFile("inside.sh"), "#!/bin/sh\nexit 0\n", true);
    std::string shell = "/bin/sh";
    // Repeats the search through PATH: the first folder that holds an sh gives the expected path.
    // Each getline puts a folder into the variable, which a hit then replaces with the full path.
    // Without a PATH the initial /bin/sh stands.
    if (const char* path = std::getenv("PATH"))
        for (std::istringstream folders(path); std::getline(folders, shell, ':');)
            if (fs::exists(fs::path(shell) / "sh"))
            {
                shell = (fs::path(shell) / "sh").lexically_normal().string();
                break;
            }
    const struct
    {
        // The path as the log must show it. "../outside.sh" counts from the model folder M1 and so
        // leads to the home folder, with the dots resolved.
        std::string program, ran;
    } cases[] = {
        {"inside.sh", ModelFile("inside.sh").string()},
        {"../outside.sh", (m_home / "outside.sh").string()},
        {(m_home / "outside.sh").string(), (m_home / "outside.sh").string()},
        {"sh", shell},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program);
        theApp.m_model->m_servers.RemoveAll();
        AddServer("SRV.xlsx[Input]", 1, c.program.c_str());
        Log().ClearLines();
        Run();
        Run();
        const std::string log = LogText();
        const std::string line = "QUOR-SI server SRV: running the program " + c.ran + "|0\n";
        const std::size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // The second search starts one character after the first hit, so it succeeds only if the
        // line is there twice, once for each Run.
        EXPECT_NE(log.find(line, first + 1), std::string::npos) << "named each time it runs: " << log;
    }
}

TEST_F(ServerPassTest, ProgramExitCodeIsReportedButTheRunCounts)
{
    WriteText(ModelFile("fail.sh"), "#!/bin/sh\nexit 3\n", true);
    AddServer("SRV.xlsx[Input]", 1, "fail.sh");
    // Unlike a program that cannot start or is stopped, one that ends with an error code still
    // counts as a run and gives just a warning.
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(LogText().find("the program fail.sh ended with exit code 3.|1"), std::string::npos) << LogText();
}

TEST_F(ServerPassTest, MissingSpecificationAndOtherKinds)
{
    // The book does not exist in the model folder, so the specification cannot be read and the
    // pass ends with an error.
    AddServer("NOBOOK.xlsx[Input]", 1);
    EXPECT_EQ(Run(), -1);
    EXPECT_NE(LogText().find("Table: NOBOOK.xlsx[Input]\nFailed with:Missing table|2"), std::string::npos) << LogText();

    // A type without an exchange is skipped with a warning; workbook servers and
    // the furnace model are not available on this platform and end the pass.
    struct Case
    {
        int type;
        int result;
        const char* message;
    };
    // The results differ on purpose: 0 for a kind that is skipped, -1 for workbook kinds and -2
    // for the furnace model. No workbooks are installed in this test, which is why type 3 fails
    // here and works in the tests that install the fake.
    const Case cases[] = {
        {2, 0, "of type 2 has no exchange on this platform and was skipped.|1"},
        {3, -1, "Workbook simulation servers"},
        {5, -1, "not available on this platform"},
        {4, -2, "The furnace-model library is not available on this platform"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        theApp.m_model->m_servers.RemoveAll();
        AddServer("BOOK.xlsx", c.type);
        Log().ClearLines();
        EXPECT_EQ(Run(), c.result);
        EXPECT_NE(LogText().find(c.message), std::string::npos) << LogText();
        EXPECT_FALSE(fs::exists(ModelFile("BOOK_Out.txt")));
    }
}

TEST_F(ServerPassTest, WorkbookAnswersBecomeTheOutputExchangeFile)
{
    SetPeriods({"A", "B"});
    m_values = {{"FEED1@1", 1.0f}, {"FEED1@2", 2.0f}};
    auto fake = std::make_unique<FakeWorkbooks>();
    // The reference outlives the move below, because moving the pointer leaves the object where it
    // is. It holds until TearDown replaces the workbooks.
    FakeWorkbooks& workbooks = *fake;
    // One list per period. A MESSAGE row goes to the run log and not to the file, and a row whose
    // flag is FALSE has no value and is dropped with a warning.
    workbooks.answers = {
        {{"MESSAGE", "converged", TRUE, 3.0},
         {"RETURN", "CODE", TRUE, 1.0},
         {"RBALAAA", "XCOL", TRUE, 1234.5},
         {"LOBND", "SCOL", TRUE, -2.0},
         {"EMPTY", "COL", FALSE, 0.0}},
        {{"RETURN", "CODE", TRUE, 0.0}, {"RBALAAA", "XCOL", TRUE, 1e-3}},
    };
    SetServerWorkbooks(std::move(fake));
    AddServer("BOOK.xlsx", 3);

    // Each period's RETURN CODE is its share of the result: 1 from the first and 0 from the second
    // add up to 1.
    EXPECT_EQ(Run(2), 1) << "the second period answered RETURN CODE 0";
    // Period letters are added on the way out: RBALAAA becomes RBALAAAA in the first period and
    // RBALAAAB in the second, and XCOL becomes XCOLA and XCOLB. LOBND keeps its name and only its
    // column gets the letter, while the RETURN row stays as it is.
    EXPECT_EQ(ReadText(ModelFile("BOOK_Out.txt")),
              TripleLine("RETURN", "CODE", "+1.000000e+00") + TripleLine("RBALAAAA", "XCOLA", "+1.234500e+03") +
                  TripleLine("LOBND", "SCOLA", "-2.000000e+00") + TripleLine("RETURN", "CODE", "+0.000000e+00") +
                  TripleLine("RBALAAAB", "XCOLB", "+1.000000e-03"));
    ASSERT_EQ(workbooks.inputs.size(), 2u);
    ASSERT_EQ(workbooks.inputs[1].size(), 1u) << "USER rows and tags without a value stay out";
    EXPECT_EQ(workbooks.inputs[1][0].first, "FEED1");
    EXPECT_EQ(workbooks.inputs[1][0].second, 2.0);
    // The workbook is opened for the whole pass, so it is closed once and not once per period.
    EXPECT_EQ(workbooks.closed, 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("converged 3|0"), std::string::npos) << log;
    // The warning shows the names with the period letter already added, EMPTYA and COLA.
    EXPECT_NE(log.find("*** WARNING. Empty SI Server Value for row EMPTYA col COLA  Ignored|1"), std::string::npos)
        << log;
}

TEST_F(ServerPassTest, ReturnCodeMinusOneStopsTheRecursion)
{
    auto fake = std::make_unique<FakeWorkbooks>();
    fake->answers = {{{"RETURN", "CODE", TRUE, -1.0}}};
    SetServerWorkbooks(std::move(fake));
    AddServer("BOOK.xlsx", 3);
    // A second server after the one that asks to stop. Its input file shows that the pass goes on
    // to the end, unlike after a failing program, and that the -1 still wins over the count.
    AddServer("SRV.xlsx[Input]", 1);
    EXPECT_EQ(Run(), -1) << "however many servers ran";
    EXPECT_TRUE(fs::exists(ModelFile("SRV_Input_Inp.txt")));
    EXPECT_NE(
        LogText().find("Server BOOK -1 VALUE entry for row RETURN and column CODE has triggered recursion to stop."),
        std::string::npos)
        << LogText();
}

TEST_F(ServerPassTest, SiUpdateFilesOfTheModels)
{
    // A file from an earlier run must go even when there is nothing new to write.
    WriteText(ModelFile("SI_Updates.txt"), "old");
    EXPECT_TRUE(WriteSiUpdateFiles());
    EXPECT_FALSE(fs::exists(ModelFile("SI_Updates.txt")));
    EXPECT_FALSE(fs::exists(ModelFile("SI_Updates_Out.txt"))) << "no updates, no file";

    auto add = [](const char* row, const char* col, double value)
    {
        auto* v = new CSiOutputValue;
        v->m_strText1 = row;
        v->m_strText2 = col;
        v->m_dValue = value;
        // The values stay in the model's list, so all three added below go into one file.
        theApp.m_model->m_siOutputValues.Add(v);
    };
    add("RBALAAA", "XCOLABC", 1234.5);
    // An entry without a column name is left out of the file altogether.
    add("SKIPPED", "", 1.0);
    add("EMPTYVAL", "COL", 1e30);
    EXPECT_EQ(HostWriteSiUpdates(), 0);
    // The value 1e30 is written as blanks while its row and column names stay. The blank field is
    // 13 characters wide, one less than the field of a number, and so is spelt out here and not
    // built with TripleLine.
    EXPECT_EQ(ReadText(ModelFile("SI_Updates_Out.txt")),
              TripleLine("RBALAAA", "XCOLABC", "+1.234500e+03") + "EMPTYVAL  COL     " + std::string(13, ' ') + "\n");
}

TEST_F(ServerPassTest, TankTableStartTime)
{
    const std::string book = QUOR_TEST_DATA_DIR "/engine/servers/TANKS.xlsx";
    struct Case
    {
        const char* tablib; // "" for an empty path
        bool found;
        double serial;
    };
    const double day = 45356.0; // 2024-03-05
    const std::string tanks = "Table Tanks, \"" + book + "[";
    // Each entry is the text of one table library, chosen below by the number in the case. The
    // first four name different sheets of the book; the last has a good sheet but another table
    // name.
    const std::string lines[] = {tanks + "Tanks]\", 1\n", tanks + "NoTime]\", 1\n", tanks + "EmptyTime]\", 1\n",
                                 tanks + "NoDate]\", 1\n", "Table Other, \"" + book + "[Tanks]\", 1\n"};
    // Serials count days, with the time as a fraction: 6.5 / 24 is 06:30. The NoTime sheet gives
    // noon of its day, while EmptyTime finds nothing. Where nothing is found the start stays at 0.
    const Case cases[] = {{"0", true, day + 6.5 / 24},
                          {"1", true, day + 0.5},
                          {"2", false, 0},
                          {"3", false, 0},
                          {"4", false, 0},
                          {"", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tablib);
        CString path;
        if (*c.tablib)
        {
            const fs::path file = m_home / ("tablib" + std::string(c.tablib) + ".txt");
            WriteText(file, lines[std::stoi(c.tablib)]);
            path = file.string().c_str();
        }
        COleDateTime start;
        EXPECT_EQ(ReadTanksTableStartTime(path, start) != FALSE, c.found);
        // A tolerance of 1e-6 days is about 0.09 seconds.
        EXPECT_NEAR(static_cast<double>(static_cast<DATE>(start)), c.serial, 1e-6);
    }
}

TEST_F(ServerPassTest, CalibrationChecksCountsAndModelAndKeepsUnreachedValues)
{
    std::string name = "M1";
    name.resize(256, ' ');
    std::string unknown = "NOPE";
    unknown.resize(256, ' ');
    // Tags lie end to end in eight characters each, so these 16 characters are two tags.
    const char tags[] = "TAG1    TAG2    ";
    float v[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // A count of zero on either side gives -2, and a model that is not known gives -1.
    EXPECT_EQ(HostRunShortcutDistillationCalibration(name.data(), 0, tags, 2, tags, v[0], v[1], v[2], v[3]), -2);
    EXPECT_EQ(HostRunShortcutDistillationCalibration(name.data(), 1, tags, 0, tags, v[0], v[1], v[2], v[3]), -2);
    EXPECT_EQ(HostRunShortcutDistillationCalibration(unknown.data(), 1, tags, 2, tags, v[0], v[1], v[2], v[3]), -1);
    // Without a crude model the calibration reaches no stream: 0, values unchanged.
    EXPECT_EQ(HostRunShortcutDistillationCalibration(name.data(), 1, tags, 2, tags, v[0], v[1], v[2], v[3]), 0);
    // The last element of the last array and the first of the first stand for all eight values.
    EXPECT_EQ(v[3][1], 8.0f);
    EXPECT_EQ(v[0][0], 1.0f);
}

#ifdef QUOR_TEST_ENGINE_PATH
TEST_F(ServerPassTest, EngineCallsThePassThroughItsSlotAndValuesComeFromTheEngine)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_TEST_ENGINE_PATH, 1);
    // The variable is set before the load, so that the test engine is the library that gets
    // loaded.
    ASSERT_TRUE(GetEngineLibraries().LoadEdition(EngineEdition::Standard)) << GetEngineLibraries().GetLastError();
    GetHostArea().parameters.modelType = MODELTYPE_STANDARD;
    AddServer("SRV.xlsx[Input]", 1);
    const QuorHostCallbackTable& table = GetHostArea().callbacks;
    // Asserted and not just expected, because the pass is called through this slot further down.
    ASSERT_EQ(table.HostRunSpyroExchange, &HostRunSpyroExchange);
    EXPECT_EQ(table.HostRunShortcutDistillationCalibration, &HostRunShortcutDistillationCalibration);
    EXPECT_EQ(table.HostWriteSiUpdates, &HostWriteSiUpdates);
    std::string name = "m1"; // the engine may spell the model name in another case
    name.resize(256, ' ');
    EXPECT_EQ(table.HostRunSpyroExchange(0, name.data()), 1);
    // The test engine answers 0.5 for every tag and as NTOL.
    const std::string input = ReadText(ModelFile("SRV_Input_Inp.txt"));
    // The first 32 characters are the FEED1 line without its newline: 16 for the tag, two blanks
    // and 14 for the value.
    EXPECT_EQ(input.substr(0, 32), ValueLine("FEED1", " +5.000000e-01").substr(0, 32));
    // NOVALUE gets a line here, since this time a value comes back for it; with the fixture's own
    // values it is dropped.
    EXPECT_NE(input.find(ValueLine("NOVALUE", " +5.000000e-01")), std::string::npos) << input;
}
#endif
