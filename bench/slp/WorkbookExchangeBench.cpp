// A workbook server's exchange against a bare LibreOffice recalculation of the
// same workbook: the exchange (read the workbook, write the inputs into a
// copy, recalculate it headless, read the outputs) should take at most 1.2x
// the bare `soffice --convert-to` of the workbook (each with a profile of its
// own). The workbook: 50 inputs, 50 outputs that are formulas of them.
//
//   build/bench/slp/bench_slp_workbook
#include "nonlinear/simulation/OfficeWorkbooks.h"
#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Times two ways of having LibreOffice recalculate one generated workbook. A fixture built on
// first use saves that workbook and describes its cells to a model as simulation inputs and
// outputs. One benchmark starts the office program itself on the file; the other passes the model
// to RunSimulationServers. Both look for the office program before they touch the fixture, so
// without it no workbook or model is made.
constexpr int kValues = 50;

struct Fixture
{
    // Declared first, so it is destroyed last: the model folder and the workbook path lie under
    // it.
    CScratchFolder home;
    CQuorModelFile* model = nullptr;
    fs::path workbook;

    Fixture()
    {
        EnableMessageBoxes(FALSE);
        fs::create_directories(home.Path() / "M1");
        // The folder must exist and be current before the model is created; the workbook is later
        // saved into this same M1 folder.
        theApp.SetCurrentModelFolder(home.Path().string().c_str(), "M1");
        model = &CreateApplicationModel(theApp);
        model->m_strModelName = "M1";
        CXlsxEditor book;
        book.CreateNew("Input");
        book.SetText(0, 0, 0, "Tag");
        book.SetText(0, 0, 1, "Value");
        const int out = book.AddSheet("Output");
        book.SetText(out, 0, 0, "Row");
        book.SetText(out, 0, 1, "Column");
        book.SetText(out, 0, 2, "Value");
        for (int k = 0; k < kValues; ++k)
        {
            const std::string n = std::to_string(k);
            book.SetText(0, k + 1, 0, ("ACT:X" + n).c_str());
            // The cell starts at 0 while the model's input holds k. For k = 7 the formula cell is
            // worth 1 as saved and 7^2+1 = 50 once the input is written.
            book.SetNumber(0, k + 1, 1, 0);
            book.SetText(out, k + 1, 0, ("R" + n).c_str());
            book.SetText(out, k + 1, 1, ("X" + n).c_str());
            // Editor rows count from 0 and formula rows from 1, and row 0 holds the headings: k =
            // 0 sits in editor row 1, which the formula calls B2.
            book.SetFormula(out, k + 1, 2, ("Input!B" + std::to_string(k + 2) + "^2+1").c_str());
            auto* input = new CSiInputValue();
            input->ParseItem(("ACT:X" + n).c_str(), 0, 0);
            input->m_dValue = k;
            model->m_nonlinearVars.SiInputs().Add(input);
            auto* output = new CSiOutputValue();
            // Both texts must equal those put into the Row and Column cells above, as the tag of
            // the input must equal its Tag cell.
            output->ParseItem(("R" + n).c_str(), ("X" + n).c_str(), 0);
            model->m_nonlinearVars.SiOutputs().Add(output);
        }
        workbook = home.Path() / "M1" / "srv.xlsx";
        book.SaveAs(workbook.string().c_str());
        // The server is named by the bare file name, which has to match the file just saved in the
        // model folder.
        auto* server = new CServer("srv.xlsx");
        server->m_nServerType = 3;
        model->m_servers.Add(server);
    }
};

Fixture& Shared()
{
    // Built at the first call, not at program start, so it runs after main has set up the session;
    // both benchmarks call it ahead of their timed loops.
    static Fixture fixture;
    return fixture;
}

void BM_BareConvert(benchmark::State& state)
{
    const CString office = CXlsxEditor::FindOfficeProgram();
    if (office.IsEmpty())
    {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    Fixture& f = Shared();
    for (auto _ : state)
    {
        // A fresh folder in each iteration gives LibreOffice an empty profile, so setting up that
        // profile is part of the measured time. It also keeps the run apart from an office already
        // open under the user's own profile.
        CScratchFolder scratch;
        const std::vector<std::string> args = {"--headless",
                                               "--norestore",
                                               "--nologo",
                                               "--nodefault",
                                               "-env:UserInstallation=file://" + (scratch.Path() / "p").string(),
                                               "--convert-to",
                                               "xlsx:Calc MS Excel 2007 XML",
                                               "--outdir",
                                               (scratch.Path() / "out").string(),
                                               f.workbook.string()};
        CProcess process;
        ProcessOptions options;
        options.stdinFromNull = TRUE;
        options.stdoutFile = CString((scratch.Path() / "log").string().c_str());
        options.stderrFile = options.stdoutFile;
        process.StartUtf8(PathToUtf8(office), args, options);
        // Waiting inside the loop makes the conversion count, not just the start of the process.
        process.Wait(180000);
    }
}
BENCHMARK(BM_BareConvert)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ServerExchange(benchmark::State& state)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    Fixture& f = Shared();
    SimulationRunState run;
    // Set once before the loop: the iterations share one run state.
    run.passCounter = 0;
    for (auto _ : state)
    {
        if (RunSimulationServers(*f.model, run) != SIMRUN_RAN)
        {
            state.SkipWithError("the exchange failed");
            return;
        }
    }
}
BENCHMARK(BM_ServerExchange)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// main: bench/common/SessionBenchmarkMain.cpp, which installs the application
// session first.
