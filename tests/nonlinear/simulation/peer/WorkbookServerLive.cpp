// A workbook server recalculated by LibreOffice: the inputs reach the
// formulas of a copy, the outputs are the formulas' results at those inputs,
// USER values come from the sheet, and the server's workbook stays as it was.
#include "nonlinear/simulation/OfficeWorkbooks.h"
#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/QUOR32App.h"
#include "host/ServerPass.h"
#include "host/SpyroFurnaceLibrary.h"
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

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(WorkbookServerLive, OutputsAreTheFormulasAtTheInputsAndTheWorkbookStaysUnchanged)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder home("workbook-server");
    fs::create_directories(home.path() / "M1");
    const CString oldHome = GetHomeDirectory(), oldModel = GetCurrentModelName();
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "M1");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M1";

    CXlsxEditor book;
    ASSERT_TRUE(book.CreateNew("Input"));
    book.SetText(0, 0, 0, "Tag");
    book.SetText(0, 0, 1, "Value");
    book.SetText(0, 1, 0, "ACT:XFEED");
    book.SetNumber(0, 1, 1, 0);
    book.SetText(0, 2, 0, "USER:K");
    book.SetNumber(0, 2, 1, 3);
    book.SetText(0, 3, 0, "LO:XCAP");
    book.SetNumber(0, 3, 1, 0);
    const int out = book.AddSheet("Output");
    book.SetText(out, 0, 0, "Row");
    book.SetText(out, 0, 1, "Column");
    book.SetText(out, 0, 2, "Value");
    book.SetText(out, 1, 0, "RBAL");
    book.SetText(out, 1, 1, "XFEED");
    book.SetFormula(out, 1, 2, "Input!B2*Input!B2+Input!B3");
    book.SetText(out, 2, 0, "RCAP");
    book.SetText(out, 2, 1, "XCAP");
    book.SetFormula(out, 2, 2, "EXP(Input!B4/10)");
    book.SetText(out, 3, 0, "message");
    book.SetText(out, 3, 1, "recalculated");
    const fs::path path = home.path() / "M1" / "srv.xlsx";
    ASSERT_TRUE(book.SaveAs(path.string().c_str())) << book.GetErrorMessage().GetString();
    const std::string before = ReadBytes(path);

    auto* server = new CServer("srv.xlsx");
    server->m_nServerType = 3;
    model.m_servers.Add(server);
    auto add = [&](const char* tag, double value)
    {
        auto* input = new CSiInputValue();
        input->ParseItem(tag, 0, 0);
        input->m_dValue = value;
        model.m_nonlinearVars.SiInputs().Add(input);
        return input;
    };
    add("ACT:XFEED", 1.5);
    CSiInputValue* user = add("USER:K", 1e30);
    add("LO:XCAP", 4.0);
    auto output = [&](const char* row, const char* column)
    {
        auto* o = new CSiOutputValue();
        o->ParseItem(row, column, 0);
        model.m_nonlinearVars.SiOutputs().Add(o);
        return o;
    };
    CSiOutputValue* balance = output("RBAL", "XFEED");
    CSiOutputValue* capacity = output("RCAP", "XCAP");

    SimulationRunState state;
    state.passCounter = 0;
    EXPECT_EQ(RunSimulationServers(model, state), SIMRUN_RAN);
    EXPECT_NEAR(balance->m_dValue, 1.5 * 1.5 + 3, 1e-12);
    EXPECT_NEAR(capacity->m_dValue, std::exp(0.4), 1e-12);
    EXPECT_EQ(balance->m_nNumber2, 1);
    EXPECT_EQ(user->m_dValue, 3);
    EXPECT_EQ(ReadBytes(path), before);

    theApp.SetCurrentModelFolder(oldHome, oldModel);
}

TEST(WorkbookServerLive, TheRecursionsServerPassWritesTheRecalculatedOutputs)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder home("server-pass");
    fs::create_directories(home.path() / "M1");
    const CString oldHome = GetHomeDirectory(), oldModel = GetCurrentModelName();
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "M1");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M1";

    CXlsxEditor book;
    ASSERT_TRUE(book.CreateNew("Input"));
    book.SetText(0, 0, 0, "Tag");
    book.SetText(0, 0, 1, "Value");
    book.SetText(0, 1, 0, "FEED1");
    book.SetNumber(0, 1, 1, 0);
    const int out = book.AddSheet("Output");
    book.SetText(out, 0, 0, "Row");
    book.SetText(out, 0, 1, "Column");
    book.SetText(out, 0, 2, "Value");
    book.SetText(out, 1, 0, "RBALAAA");
    book.SetText(out, 1, 1, "XCOLABC");
    book.SetFormula(out, 1, 2, "Input!B2*3+1");
    book.SetText(out, 2, 0, "RETURN");
    book.SetText(out, 2, 1, "CODE");
    book.SetNumber(out, 2, 2, 1);
    const fs::path path = home.path() / "M1" / "SRV.xlsx";
    ASSERT_TRUE(book.SaveAs(path.string().c_str()));
    const std::string before = ReadBytes(path);
    auto* server = new CServer("SRV.xlsx");
    server->m_nServerType = 3;
    model.m_servers.Add(server);

    SetServerWorkbooks(std::make_unique<COfficeServerWorkbooks>());
    ServerPassEnvironment environment;
    environment.ntol = [] { return 0.0f; };
    environment.serverValue = [](const char*, int, float& value) -> BOOL
    {
        value = 2.5f;
        return TRUE;
    };
    EXPECT_EQ(RunServerPass(0, "M1", environment), 1);
    const std::string answer = ReadBytes(home.path() / "M1" / "SRV_Out.txt");
    EXPECT_NE(answer.find("RBALAAA   XCOLABC    +8.500000e+00"), std::string::npos) << answer;
    EXPECT_EQ(ReadBytes(path), before);
    SetServerWorkbooks(nullptr);
    theApp.SetCurrentModelFolder(oldHome, oldModel);
}

namespace
{

// A furnace library of known sensitivities: result 1 = 2 x1 + 3 x2,
// result 2 = x1 - x2, the others 0; it counts its calls.
class LinearFurnace : public ISpyroFurnaceLibrary
{
public:
    BOOL Load() override { return TRUE; }
    int Call(const char* title20, const CString&, const float* inputs, const float*, float* results,
             float* sensitivities) override
    {
        ++calls;
        title = std::string(title20, 20);
        results[0] = 2 * inputs[0] + 3 * inputs[1];
        results[1] = inputs[0] - inputs[1];
        sensitivities[0] = 2;
        sensitivities[1] = 3;
        sensitivities[300] = 1;
        sensitivities[301] = -1;
        return code;
    }
    int calls = 0;
    int code = 0;
    std::string title;
};

} // namespace

TEST(WorkbookServerLive, FurnaceResultsAndSensitivitiesReachTheOutputsThroughSpyroOut)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder home("furnace");
    fs::create_directories(home.path() / "M1");
    std::ofstream(home.path() / "M1" / "FURN.dat") << "furnace model\n";
    const CString oldHome = GetHomeDirectory(), oldModel = GetCurrentModelName();
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "M1");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M1";

    CXlsxEditor book;
    ASSERT_TRUE(book.CreateNew("Input"));
    book.SetText(0, 0, 0, "Tag");
    book.SetText(0, 0, 1, "Value");
    book.SetText(0, 1, 0, "ACT:XA");
    book.SetText(0, 2, 0, "ACT:XB");
    const int in = book.AddSheet("SpyroIn");
    book.SetText(in, 0, 0, "Item");
    book.SetText(in, 0, 1, "Value");
    book.SetText(in, 0, 2, "Delta");
    book.SetNumber(in, 1, 0, 0);
    book.SetNumber(in, 1, 1, 0); // the run switch: run
    book.SetNumber(in, 2, 0, 1);
    book.SetFormula(in, 2, 1, "Input!B2");
    book.SetNumber(in, 2, 2, 0.01);
    book.SetNumber(in, 3, 0, 2);
    book.SetFormula(in, 3, 1, "Input!B3");
    book.SetNumber(in, 3, 2, 0.01);
    const int spyroOut = book.AddSheet("SpyroOut");
    book.SetText(spyroOut, 0, 0, "Item");
    book.SetText(spyroOut, 0, 1, "Value");
    book.SetText(spyroOut, 0, 2, "PD001");
    book.SetText(spyroOut, 0, 3, "PD002");
    for (int k = 1; k <= 300; ++k)
    {
        book.SetNumber(spyroOut, k, 0, k);
    }
    const int out = book.AddSheet("Output");
    book.SetText(out, 0, 0, "Row");
    book.SetText(out, 0, 1, "Column");
    book.SetText(out, 0, 2, "Value");
    const char* rows[][3] = {{"RA", "XA", "SpyroOut!B2"}, {"RB", "XB", "SpyroOut!C2"}, {"RC", "XC", "SpyroOut!D3"}};
    for (int r = 0; r < 3; ++r)
    {
        book.SetText(out, r + 1, 0, rows[r][0]);
        book.SetText(out, r + 1, 1, rows[r][1]);
        book.SetFormula(out, r + 1, 2, rows[r][2]);
    }
    const fs::path path = home.path() / "M1" / "furnace.xlsx";
    ASSERT_TRUE(book.SaveAs(path.string().c_str()));
    const std::string before = ReadBytes(path);

    auto* server = new CServer("furnace.xlsx");
    server->m_nServerType = 4;
    server->m_strModelFile = "FURN.dat";
    model.m_servers.Add(server);
    for (const auto& [tag, value] : {std::pair<const char*, double>{"ACT:XA", 1.5}, {"ACT:XB", 2.0}})
    {
        auto* input = new CSiInputValue();
        input->ParseItem(tag, 0, 0);
        input->m_dValue = value;
        model.m_nonlinearVars.SiInputs().Add(input);
    }
    std::vector<CSiOutputValue*> outputs;
    for (const auto& row : rows)
    {
        auto* o = new CSiOutputValue();
        o->ParseItem(row[0], row[1], 0);
        model.m_nonlinearVars.SiOutputs().Add(o);
        outputs.push_back(o);
    }
    auto library = std::make_unique<LinearFurnace>();
    LinearFurnace* furnace = library.get();
    SetSpyroFurnaceLibrary(std::move(library));

    SimulationRunState state;
    state.passCounter = 0;
    EXPECT_EQ(RunSimulationServers(model, state), SIMRUN_RAN);
    EXPECT_EQ(furnace->calls, 1);
    EXPECT_EQ(furnace->title, "FURN                ");
    EXPECT_NEAR(outputs[0]->m_dValue, 2 * 1.5 + 3 * 2.0, 1e-6);
    EXPECT_NEAR(outputs[1]->m_dValue, 2, 1e-6);
    EXPECT_NEAR(outputs[2]->m_dValue, -1, 1e-6);
    EXPECT_EQ(outputs[0]->m_nNumber2, 1);
    EXPECT_EQ(ReadBytes(path), before);

    // A furnace error is no failure of the exchange: the outputs keep status 4.
    furnace->code = -201;
    EXPECT_EQ(RunSimulationServers(model, state), SIMRUN_RAN);
    for (CSiOutputValue* o : outputs)
    {
        EXPECT_EQ(o->m_nNumber2, 4);
    }
    SetSpyroFurnaceLibrary(nullptr);
    theApp.SetCurrentModelFolder(oldHome, oldModel);
}
