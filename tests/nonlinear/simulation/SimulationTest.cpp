// The simulation-interface servers of the nonlinear solve: how input and
// output items are classified, the definitions read from a server's
// workbook, the runner's pass gates and working lists, and the exchange with
// a user program through its two text files.
#include "nonlinear/simulation/SimulationDefinitions.h"
#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/ServerPass.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

CHeadlessRunLog& Log()
{
    return dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog());
}

std::string LogText()
{
    std::string text;
    for (const RunLogLine& line : Log().GetLines())
        text += std::string(line.text.GetString()) + "\n";
    return text;
}

// A model "M1" in a home folder of its own, with the listing open.
class SimulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        fs::create_directories(Folder());
        m_oldHome = GetHomeDirectory();
        m_oldModel = GetCurrentModelName();
        theApp.SetCurrentModelFolder(m_home.path().string().c_str(), "M1");
        m_model = &CreateApplicationModel(theApp);
        m_model->m_strModelName = "M1";
        Log().ClearLines();
        ASSERT_TRUE(OpenSimulationInterfaceLog((Folder() / "QUOR-SI-Warnings.lst").string().c_str()));
        m_state.programTimeoutMs = 20000;
    }

    void TearDown() override
    {
        CloseSimulationInterfaceLog();
        theApp.SetCurrentModelFolder(m_oldHome, m_oldModel);
    }

    fs::path Folder() const { return m_home.path() / "M1"; }
    std::string Listing() const { return ReadText(Folder() / "QUOR-SI-Warnings.lst"); }

    CServer& AddServer(const char* source, int type, const char* program = "")
    {
        auto* server = new CServer(source);
        server->m_nServerType = type;
        server->m_strProgram = program;
        m_model->m_servers.Add(server);
        return *server;
    }

    CSiInputValue* AddInput(const char* tag, int server, double value)
    {
        auto* input = new CSiInputValue();
        input->ParseItem(tag, server, 0);
        input->m_dValue = value;
        m_model->m_nonlinearVars.SiInputs().Add(input);
        return input;
    }

    CSiOutputValue* AddOutput(const char* row, const char* column, int server)
    {
        auto* output = new CSiOutputValue();
        output->ParseItem(row, column, server);
        output->m_nNumber2 = 1;
        m_model->m_nonlinearVars.SiOutputs().Add(output);
        return output;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_home{"simulation"};
    CString m_oldHome, m_oldModel;
    CQuorModelFile* m_model = nullptr;
    SimulationRunState m_state;
};

// A user program: doubles every value it is given into the output file
// (row = the name part of the input's tag, column "VALUE"), with a message, a return code and
// the arguments it was started with.
const char kDoubler[] = R"(#!/usr/bin/env python3
import sys
pairs = []
for line in open("calc_S1_Inp.txt"):
    tag, rest = line[:16].rstrip(), line[16:].strip()
    pairs.append((tag, rest))
with open("args.txt", "w") as f:
    f.write("|".join(sys.argv[1:]))
with open("calc_S1_Out.txt", "w") as out:
    out.write("MESSAGE   the doubler ran\n")
    out.write("%-9s %-9s %s\n" % ("RETURN", "CODE", "0"))
    for tag, value in pairs:
        if value and value[0] in "+-":
            out.write("%-9s %-9s %.6e\n" % (tag.split(":")[-1][:9], "VALUE", 2 * float(value)))
    out.write("%-9s %-10s\n" % ("EMPTYVAL", "VALUE"))
)";

} // namespace

TEST(SimulationItems, InputAndOutputTextsAreClassifiedByKindStatusAndWholeName)
{
    const struct
    {
        const char* text;
        int kind, status;
        bool whole;
    } inputs[] = {
        {"MAXPASS", 25, 1, false},   {"objfn", 20, 1, true},        {"NTOL", 0, 2, false},
        {"USER:", 17, 1, false},     {"ACT:R1234567", 10, 0, true}, {"act:X123", 14, 0, false},
        {"LO:COL00001", 2, 0, true}, {"XYZ:COL", 0, 0, false},      {":ABC", 13, 0, false},
        {"Q", 13, 0, false},         {"RBALAAAB", 9, 0, true},      {"LO:", 0, 2, false},
        {"", 0, 2, false},
    };
    for (const auto& c : inputs)
    {
        CSiInputValue item;
        item.ParseItem(c.text, 3, 1);
        EXPECT_EQ(item.m_nNumber2, c.status) << c.text;
        if (c.status != 2)
        {
            EXPECT_EQ(item.m_nNumber1, c.kind) << c.text;
            EXPECT_EQ(item.m_bFlag2, c.whole) << c.text;
            EXPECT_EQ(item.m_nNumber4, 3) << c.text;
        }
    }
    CSiInputValue modelType;
    modelType.ParseItem("MODELTYPE", 0, 2);
    EXPECT_EQ(modelType.m_dValue, 2);

    const struct
    {
        const char* row;
        const char* column;
        int kind, status;
        bool whole;
    } outputs[] = {
        {"LOBND:", "X", 0, 2, false},   {"LOBND:ROW", "X", 2, 0, false},    {"UPBND:ROW", "X", 1, 0, false},
        {"FOO:ROW", "X", 0, 2, false},  {"return", "code", 16, 1, false},   {"RETURN", "VALUE", 15, 0, false},
        {"Message", "", 18, 0, false},  {"RBALAAAB", "XCOL", 15, 2, false}, {"RBALAAAB", "XCOLABCD", 15, 0, true},
        {"RBAL", "XCOL", 15, 0, false},
    };
    for (const auto& c : outputs)
    {
        CSiOutputValue item;
        item.ParseItem(c.row, c.column, 1);
        EXPECT_EQ(item.m_nNumber2, c.status) << c.row << "/" << c.column;
        if (c.status != 2)
        {
            EXPECT_EQ(item.m_nNumber1, c.kind) << c.row << "/" << c.column;
            EXPECT_EQ(item.m_bFlag2, c.whole) << c.row << "/" << c.column;
        }
    }
}

TEST_F(SimulationTest, UserProgramGetsItsInputsAndArgumentsAndItsOutputsComeBack)
{
    WriteText(Folder() / "doubler.py", kDoubler, true);
    CServer& server = AddServer("calc.xlsx[S1]", 1, "doubler.py");
    server.m_strParameters = "-x \"two words\"";
    AddInput("ACT:XFEED", 0, 1.5);
    AddInput("AVERYLONGTAGNAME1234", 0, 2.0);
    AddInput("USER:NOTHING", 0, 1e30);
    CSiInputValue* note = AddInput("USER:NOTE", 0, 1e30);
    note->m_strText3 = "hello";
    CSiInputValue* missing = AddInput("ACT:XNONE", 0, 1e30);
    (void)missing;
    CSiOutputValue* feed = AddOutput("XFEED", "VALUE", 0);
    CSiOutputValue* longTag = AddOutput("AVERYLONG", "VALUE", 0);
    CSiOutputValue* empty = AddOutput("EMPTYVAL", "VALUE", 0);
    empty->m_dValue = 5;
    CSiOutputValue* code = AddOutput("RETURN", "CODE", 0);
    code->m_dValue = 9;

    ASSERT_EQ(RunSimulationServers(*m_model, m_state), SIMRUN_RAN) << LogText();
    const std::string input = ReadText(Folder() / "calc_S1_Inp.txt");
    std::string longLine = "AVERYLONGTAGNAM";
    longLine.resize(16, ' ');
    EXPECT_NE(input.find(longLine + "   +2.000000e+00\n"), std::string::npos) << input;
    EXPECT_EQ(input.find("USER:NOTHING"), std::string::npos) << input;
    std::string noteLine = "USER:NOTE";
    noteLine.resize(16, ' ');
    EXPECT_NE(input.find(noteLine + "  hello"), std::string::npos) << input;
    std::string missingLine = "ACT:XNONE";
    missingLine.resize(32, ' ');
    EXPECT_NE(input.find(missingLine), std::string::npos) << input;

    EXPECT_EQ(ReadText(Folder() / "args.txt"), "M1|-x|two words");
    EXPECT_DOUBLE_EQ(feed->m_dValue, 3.0);
    EXPECT_DOUBLE_EQ(longTag->m_dValue, 4.0);
    EXPECT_EQ(empty->m_dValue, 0.0); // an empty value text reads as 0
    EXPECT_EQ(code->m_dValue, 9);    // the return code changes nothing
    EXPECT_EQ(feed->m_nNumber2, 1);
    EXPECT_NE(LogText().find("the doubler ran"), std::string::npos);
    EXPECT_NE(Listing().find("the doubler ran"), std::string::npos);
}

TEST_F(SimulationTest, UserProgramFailuresAreNamedAndEndTheRun)
{
    const struct
    {
        const char* script; // empty: no program file at all
        const char* expected;
    } cases[] = {
        {"", "could not be started"},
        // An answer left by an earlier run is not read as this run's.
        {"#!/bin/sh\nexit 0\n", "Cannot open the simulator output file"},
        {"#!/bin/sh\nprintf 'ROWA      COLB\\n' > calc_Out.txt\n", "Incorrectly formatted simulator"},
    };
    AddServer("calc.xlsx", 1, "srv.sh");
    for (const auto& c : cases)
    {
        Log().ClearLines();
        fs::remove(Folder() / "srv.sh");
        if (*c.script != '\0')
            WriteText(Folder() / "srv.sh", c.script, true);
        WriteText(Folder() / "calc_Out.txt", "ROWA      COLB      1.0\n");
        EXPECT_EQ(RunSimulationServers(*m_model, m_state), SIMRUN_FAILED) << c.expected;
        EXPECT_NE(LogText().find(c.expected), std::string::npos) << LogText();
    }
}

TEST_F(SimulationTest, PassGatesAndServerIndexesDecideWhatRuns)
{
    // The first server is disabled but keeps its place: the entries of the
    // second carry index 1.
    AddServer("off.xlsx", 1, "nothing.sh").m_nEnabled = 0;
    WriteText(Folder() / "one.sh", "#!/bin/sh\ncat one_Inp.txt > seen.txt\n: > one_Out.txt\n", true);
    AddServer("one.xlsx", 1, "one.sh");
    AddInput("ACT:XOFF", 0, 1);
    AddInput("ACT:XONE", 1, 2);
    m_model->m_settings.m_MINSIPASS.SetValue(2);
    m_model->m_settings.m_xdr.m_XDR_MAXSIPASS.SetValue(5);
    const struct
    {
        int pass, result;
        bool message;
    } cases[] = {{0, SIMRUN_NOT_RUN, true}, {1, SIMRUN_NOT_RUN, false}, {2, SIMRUN_RAN, false},
                 {5, SIMRUN_RAN, false},    {6, SIMRUN_NOT_RUN, true},  {7, SIMRUN_NOT_RUN, false}};
    for (const auto& c : cases)
    {
        Log().ClearLines();
        m_state.passCounter = c.pass;
        EXPECT_EQ(RunSimulationServers(*m_model, m_state), c.result) << c.pass;
        EXPECT_EQ(LogText().find("QUOR-SI servers were not executed") != std::string::npos, c.message) << c.pass;
    }
    const std::string seen = ReadText(Folder() / "seen.txt");
    EXPECT_NE(seen.find("ACT:XONE"), std::string::npos);
    EXPECT_EQ(seen.find("ACT:XOFF"), std::string::npos);
    EXPECT_NE(Listing().find("\nPASS: 3\n"), std::string::npos);
}

TEST_F(SimulationTest, RunStateInputsAndServersWithoutAnExchangeHere)
{
    std::vector<CSiInputValue*> inputs;
    for (const char* tag : {"CASE", "NPERIODS", "MAXPASS", "MODELTYPE", "PASS"})
    {
        inputs.push_back(AddInput(tag, 0, 7));
    }
    m_state.periodCodes = {"A", "B"};
    m_state.maxPass = 30;
    m_state.modelType = MODELTYPE_PERIODIC;
    EXPECT_TRUE(FillSpecialSimInputs(inputs, m_state));
    EXPECT_EQ(inputs[0]->m_dValue, -1);
    EXPECT_EQ(inputs[1]->m_dValue, 2);
    EXPECT_EQ(inputs[2]->m_dValue, 30);
    EXPECT_EQ(inputs[3]->m_dValue, 1);
    EXPECT_EQ(inputs[4]->m_dValue, 7); // the manager fills the pass

    // A furnace server needs the furnace library, which this build lacks.
    m_state.periodCodes.clear();
    AddServer("furnace.xlsx", 4).m_strModelFile = "FURN.dat";
    EXPECT_EQ(RunSimulationServers(*m_model, m_state), SIMRUN_FAILED);
    EXPECT_NE(LogText().find("not available on this platform"), std::string::npos) << LogText();
}

TEST_F(SimulationTest, DefinitionsComeFromTheServersTablesAndABadTableIsNamed)
{
    CXlsxEditor book;
    ASSERT_TRUE(book.CreateNew("S1"));
    const int output = book.AddSheet("S1_Output");
    book.SetText(0, 0, 0, "Tag");
    book.SetText(0, 0, 1, "Value");
    book.SetText(0, 0, 2, "Text");
    const char* tags[] = {"ACT:XFEED", "USER:K", "NTOL", "* a comment", "LO:XCOLABCD"};
    for (int r = 0; r < 5; ++r)
    {
        book.SetText(0, r + 1, 0, tags[r]);
    }
    book.SetNumber(0, 2, 1, 4.5);
    book.SetText(0, 2, 2, "note");
    book.SetText(output, 0, 0, "Row");
    book.SetText(output, 0, 1, "Column");
    book.SetText(output, 1, 0, "RBAL");
    book.SetText(output, 1, 1, "XCOL");
    book.SetText(output, 2, 0, "RBALAAAB");
    book.SetText(output, 2, 1, "XCO");
    ASSERT_TRUE(book.SaveAs((Folder() / "calc.xlsx").string().c_str())) << book.GetErrorMessage().GetString();
    AddServer("nothing.xlsx", 1).m_nEnabled = 0;
    AddServer("calc.xlsx[S1]", 1);

    ASSERT_EQ(LoadSimulationDefinitions(*m_model), SIMDEF_LOADED) << LogText();
    CQlavOwningArray<CSiInputValue>& inputs = m_model->m_nonlinearVars.SiInputs();
    ASSERT_EQ(inputs.GetSize(), 3);
    EXPECT_EQ(inputs[0]->m_strName, "ACT:XFEED");
    EXPECT_EQ(inputs[0]->m_nNumber4, 1);
    EXPECT_EQ(inputs[0]->m_nNumber3, 1);
    EXPECT_EQ(inputs[1]->m_dValue, 4.5);
    EXPECT_EQ(inputs[1]->m_strText3, "note");
    EXPECT_TRUE(inputs[2]->m_bFlag2);
    CQlavOwningArray<CSiOutputValue>& outputs = m_model->m_nonlinearVars.SiOutputs();
    ASSERT_EQ(outputs.GetSize(), 1); // the 8/3-character pair is invalid
    EXPECT_EQ(outputs[0]->m_strText1, "RBAL");

    // With periods, an input of a period kind is copied per period.
    ASSERT_EQ(LoadSimulationDefinitions(*m_model, {"A", "B"}), SIMDEF_LOADED);
    ASSERT_EQ(inputs.GetSize(), 3);
    EXPECT_EQ(inputs[0]->m_strName, "ACT:XFEEDA");
    EXPECT_EQ(inputs[1]->m_strName, "ACT:XFEEDB");
    EXPECT_EQ(inputs[1]->m_nNumber3, 2);
    EXPECT_EQ(inputs[2]->m_strName, "LO:XCOLABCD");
    ASSERT_EQ(outputs.GetSize(), 2);
    EXPECT_EQ(outputs[1]->m_strText2, "XCOLB");

    // A server whose output sheet is missing: the table is named, the lists emptied.
    AddServer("calc.xlsx[S2]", 1);
    CSimulationServers servers;
    EXPECT_EQ(servers.ReadSiServerTables(*m_model), SISERVER_TABLE_ERROR);
    EXPECT_EQ(inputs.GetSize(), 0);
    EXPECT_NE(Listing().find("Error Reading QUOR-SI Table:"), std::string::npos);
    EXPECT_NE(Listing().find("calc.xlsx[S2]"), std::string::npos) << Listing();
}

TEST_F(SimulationTest, WorkbookServerFailuresAreNamedAndLeaveTheWorkbookAlone)
{
    // The office program is one that does not exist: no recalculation here.
    CXlsxEditor::SetOfficeProgramForTesting((Folder() / "no-office").string().c_str());
    auto make = [&](const char* file, const char* inputSheet, const char* tagHeader)
    {
        CXlsxEditor book;
        EXPECT_TRUE(book.CreateNew(inputSheet));
        book.SetText(0, 0, 0, tagHeader);
        book.SetText(0, 0, 1, "Value");
        book.SetText(0, 1, 0, "ACT:XFEED");
        book.SetNumber(0, 1, 1, 0);
        const int out = book.AddSheet("Output");
        book.SetText(out, 0, 0, "Row");
        EXPECT_TRUE(book.SaveAs((Folder() / file).string().c_str()));
        return ReadText(Folder() / file);
    };
    const struct
    {
        const char* file;
        const char* inputSheet;
        const char* tagHeader;
        const char* macro;
        const char* expected;
    } cases[] = {
        {"macro.xlsx", "Input", "Tag", "Recalc", "Excel macros are not available on this platform"},
        {"noinput.xlsx", "Data", "Tag", "", "Update Failed.  Unable to change value(s) in  table."},
        {"noheader.xlsx", "input", "Name", "", "has no header row with the columns Tag and Value"},
        {"plain.xlsx", "Input", "Tag", "", "LibreOffice is not available on this platform"},
    };
    AddInput("ACT:XFEED", 0, 2.5);
    for (const auto& c : cases)
    {
        const std::string before = make(c.file, c.inputSheet, c.tagHeader);
        m_model->m_servers.DeleteAll();
        AddServer(c.file, 3).m_strMacro = c.macro;
        Log().ClearLines();
        EXPECT_EQ(RunSimulationServers(*m_model, m_state), SIMRUN_FAILED) << c.file;
        EXPECT_NE(LogText().find(c.expected), std::string::npos) << LogText();
        EXPECT_NE(LogText().find(c.file), std::string::npos) << LogText();
        EXPECT_EQ(ReadText(Folder() / c.file), before) << c.file;
    }
    CXlsxEditor::SetOfficeProgramForTesting("");
}
