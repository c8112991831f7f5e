#include "nonlinear/simulation/SimulationRunner.h"

#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "host/ServerPass.h"
#include "host/SimulatorFile.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

constexpr int kUnset = -1000000;
constexpr double kNotSet = 1e30;

constexpr int kKindUser = 17;
constexpr int kKindCase = 22;
constexpr int kKindPeriods = 23;
constexpr int kKindMaxPass = 25;
constexpr int kKindModelKind = 26; // the MODELTYPE input

// A note for the listing and the run log, with a warning box (silent in
// automation runs) for the failures that end an exchange.
void Fail(const CString& text)
{
    ReportSimulationMessage(text, RUNMSG_ERROR);
    ShowWarning(text.GetString());
}

bool PairLess(const CSiOutputValue* a, const CSiOutputValue* b)
{
    const int c = a->m_strText1.Compare(b->m_strText1);
    return c != 0 ? c < 0 : a->m_strText2.Compare(b->m_strText2) < 0;
}

CSiOutputValue* FindOutput(std::vector<CSiOutputValue*>& outputs, const CString& row, const CString& column)
{
    CSiOutputValue key(row, column);
    const auto at = std::lower_bound(outputs.begin(), outputs.end(), &key, PairLess);
    return at != outputs.end() && (*at)->m_strText1 == row && (*at)->m_strText2 == column ? *at : nullptr;
}

CString TrimRight(CString text)
{
    text.TrimRight();
    return text;
}

} // namespace

void ReportSimulationMessage(const CString& text, int severity)
{
    WriteRunMessage(text, severity);
    WriteSimulationInterfaceLog(text + "\n");
}

BOOL IsCommentText(const CString& text)
{
    return !text.IsEmpty() && text[0] == '*';
}

BOOL FillSpecialSimInputs(std::vector<CSiInputValue*>& inputs, const SimulationRunState& state)
{
    for (CSiInputValue* input : inputs)
        switch (input->m_nNumber1)
        {
        case kKindCase: input->m_dValue = state.currentCase; break;
        case kKindPeriods: input->m_dValue = static_cast<double>(state.periodCodes.size()); break;
        case kKindMaxPass: input->m_dValue = state.maxPass; break;
        case kKindModelKind: input->m_dValue = state.modelType; break;
        default: break;
        }
    return TRUE;
}

int RunSimulationServers(CQuorModelFile& model, const SimulationRunState& state)
{
    const int minPass = model.m_settings.m_MINSIPASS.GetValue();
    const int maxPass = model.m_settings.m_xdr.m_XDR_MAXSIPASS.GetValue();
    const int pass = state.passCounter;
    if (minPass != kUnset && pass < minPass)
    {
        if (pass < 1)
        {
            const CString text = "QUOR-SI servers were not executed because the MINSIPASS number of recursion "
                                 "passes has not yet occurred.";
            WriteRunMessage(text, RUNMSG_INFO);
            WriteSimulationInterfaceLog("\n" + text + "\n");
        }
        return SIMRUN_NOT_RUN;
    }
    if (maxPass != kUnset && pass > maxPass)
    {
        if (pass == maxPass + 1)
        {
            const CString text = "QUOR-SI servers were not executed because the MAXSIPASS number of recursion "
                                 "passes has been exceeded.";
            WriteRunMessage(text, RUNMSG_INFO);
            WriteSimulationInterfaceLog("\n" + text + "\n");
        }
        return SIMRUN_NOT_RUN;
    }
    CString header;
    header.Format("\n%s: %d\n", "PASS", pass + 1);
    WriteSimulationInterfaceLog(header);

    CQLAV_Vars& lists = model.m_nonlinearVars;
    CQlavOwningArray<CSiInputValue>& allInputs = lists.SiInputs();
    CQlavOwningArray<CSiOutputValue>& allOutputs = lists.SiOutputs();
    const int periods = static_cast<int>(state.periodCodes.size());
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
    {
        const CServer& server = *model.m_servers[i];
        if (server.m_nEnabled == 0)
            continue;
        if (state.traceLevel != 0 && !state.quiet)
            WriteRunMessage("Processing QUOR-SI Server: " + server.m_strSpreadSheetFile, RUNMSG_INFO);
        const int type = server.m_nServerType;
        std::vector<CSiInputValue*> inputs;
        std::vector<CSiOutputValue*> outputs;
        auto collect = [&](int period)
        {
            inputs.clear();
            outputs.clear();
            for (int k = 0; k < allInputs.GetSize(); ++k)
                if (allInputs[k]->m_nNumber4 == i &&
                    (period == 0 || allInputs[k]->m_bFlag2 || allInputs[k]->m_nNumber3 == period))
                    inputs.push_back(allInputs[k]);
            for (int k = 0; k < allOutputs.GetSize(); ++k)
                if (allOutputs[k]->m_nNumber4 == i &&
                    (period == 0 || allOutputs[k]->m_bFlag2 || allOutputs[k]->m_nNumber3 == period))
                    outputs.push_back(allOutputs[k]);
            FillSpecialSimInputs(inputs, state);
        };
        if (periods > 0 && type != 1)
        {
            for (int j = 1; j <= periods; ++j)
            {
                collect(j);
                const CString& code = state.periodCodes[static_cast<std::size_t>(j - 1)];
                BOOL ok = TRUE;
                if (type == 4)
                    ok = RunSpyroServer(model, server, inputs, outputs, code);
                else if (type == 3 || type == 5)
                    ok = RunWorkbookServer(model, server, inputs, outputs, code);
                if (!ok)
                    return SIMRUN_FAILED;
            }
            continue;
        }
        collect(0);
        BOOL ok = TRUE;
        if (type == 1)
            ok = RunUserProgramServer(model, server, inputs, outputs, state);
        else if (type == 3 || type == 5)
            ok = RunWorkbookServer(model, server, inputs, outputs, CString());
        else if (type == 4)
            ok = RunSpyroServer(model, server, inputs, outputs, CString());
        if (!ok)
            return SIMRUN_FAILED;
    }
    return SIMRUN_RAN;
}

BOOL ReadUserProgramOutput(const CString& outputPath, std::vector<CSiOutputValue*>& outputs)
{
    std::sort(outputs.begin(), outputs.end(), PairLess);
    std::ifstream in(PathToUtf8(outputPath), std::ios::binary);
    if (!in)
    {
        Fail("Cannot open the simulator output file " + outputPath + ".");
        return FALSE;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.size() < 20)
        {
            Fail("Incorrectly formatted simulator " + outputPath + " input file line:\n\n" + CString(line.c_str()));
            return FALSE;
        }
        if (line.substr(0, 9).find("MESSAGE") != std::string::npos)
        {
            ReportSimulationMessage(CString(line.substr(10).c_str()), RUNMSG_INFO);
            continue;
        }
        const CString row = TrimRight(CString(line.substr(0, 9).c_str()));
        const CString column = TrimRight(CString(line.substr(10, 9).c_str()));
        const double value = std::atof(line.c_str() + 20);
        if (row == "RETURN" && column == "CODE")
            continue;
        if (CSiOutputValue* output = FindOutput(outputs, row, column))
            output->m_dValue = value;
    }
    return TRUE;
}

BOOL RunUserProgramServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                          std::vector<CSiOutputValue*>& outputs, const SimulationRunState& state)
{
    const CString modelName = model.m_strModelName;
    const CString path = GetModelFilePathIn(modelName.GetString(), server.m_strSpreadSheetFile.GetString());
    CString file, part;
    SplitSourceText(path.GetString(), file, part);
    const CString title = GetPathFileTitle(file.GetString());

    CSimulatorFile exchange;
    if (!exchange.Open(title, part, modelName, 0, TRUE))
    {
        Fail("Table: " + exchange.GetPath() + "\nFailed with:Missing table");
        return FALSE;
    }
    for (const CSiInputValue* input : inputs)
    {
        std::string name = input->m_strName.Left(15).GetString();
        name.resize(16, ' ');
        const CString tag(name.c_str());
        BOOL written = TRUE;
        if (input->m_nNumber1 == kKindUser)
        {
            if (input->m_dValue != kNotSet)
                written = exchange.WriteInputValue(tag, input->m_dValue);
            if (written && !input->m_strText3.IsEmpty())
                written = exchange.WriteInputText(tag, input->m_strText3);
        }
        else
            written = exchange.WriteInputValue(tag, input->m_dValue);
        if (!written)
        {
            Fail("QUOR-SI server " + server.m_strSpreadSheetFile + ": the input exchange file " + exchange.GetPath() +
                 " could not be written.");
            return FALSE;
        }
    }
    exchange.Close();
    SetStatusBarText("Executing " + server.m_strProgram);

    // The output file of an earlier run must not pass for this run's answer.
    const CString folder = GetHomeDirectoryPath(modelName.GetString());
    const CString outputPath = JoinPath(folder, server.GetOutputFileName());
    std::remove(PathToUtf8(outputPath).c_str());

    CString program = server.m_strProgram;
    CString found;
    if (program.FindOneOf("\\/") >= 0 || FindFileInFolder(folder, program, found))
        program = MakeAbsolutePath(folder.GetString(), program.GetString());
    std::vector<CString> args;
    args.push_back(state.programModelName.IsEmpty() ? modelName : state.programModelName);
    for (const CString& a : SplitServerParameters(server.m_strParameters))
        args.push_back(a);
    CProcess::Options options;
    options.workingDirectory = folder;
    options.stdinFromNull = TRUE;
    CProcess process;
    if (server.m_strProgram.IsEmpty() || !process.Start(program, args, options))
    {
        Fail("QUOR-SI server " + server.m_strSpreadSheetFile + ": the program " + server.m_strProgram +
             " could not be started: " + process.GetLastError());
        return FALSE;
    }
    const CProcess::WaitResult waited = process.Wait(state.programTimeoutMs);
    if (waited != CProcess::Exited)
    {
        process.Kill();
        Fail("QUOR-SI server " + server.m_strSpreadSheetFile + ": the program " + server.m_strProgram +
             (waited == CProcess::TimedOut ? CString(" did not finish in time and was stopped.")
                                           : " could not be waited for: " + process.GetLastError()));
        return FALSE;
    }
    DWORD code = 0;
    if (process.GetExitCode(code) && code != 0)
    {
        CString text;
        text.Format("*** WARNING. QUOR-SI server %s: the program %s ended with exit code %u.",
                    server.m_strSpreadSheetFile.GetString(), server.m_strProgram.GetString(),
                    static_cast<unsigned>(code));
        ReportSimulationMessage(text, RUNMSG_WARNING);
    }

    return ReadUserProgramOutput(outputPath, outputs);
}

BOOL ShowSpyroError(int code)
{
    static const struct
    {
        int code;
        const char* text;
    } kMessages[] = {
        {-101, "FURNACE ID IS NOT VALID"},
        {-102, "FEED TYPE IS NOT VALID"},
        {-103, "FEED CHARACTERIZATION NOT AVAILABLE WITH LPG SPYRO"},
        {-104, "FEED CHAR: DENS. OF NAPTHA FRAC.> DENS. OF ENTIRE FEED "},
        {-105, "FEED CHAR: DENS. OF GASOIL FRAC.> DENS. OF ENTIRE FEED "},
        {-106, "FEED CHARACTERIZATION DID NOT REACH CONVERGENCE"},
        {-111, "HC FLOW RATE LESS OR EQUAL TO 0.0"},
        {-112, "DS RATIO     LESS THAN 0.0"},
        {-113, "CIP          LESS OR EQUAL TO 0.0"},
        {-114, "T RAD. WALL  LESS OR EQUAL TO 0.0"},
        {-115, "CIT          LESS OR EQUAL TO 0.0"},
        {-117, "T RAD. WALL  LESS OR EQUAL TO CIT"},
        {-201, "PROCESS FLUID COMPOSITION NOT SET FOR TES"},
        {-202, "PRESSURE BECOMES NEGATIVE"},
    };
    for (const auto& m : kMessages)
        if (m.code == code)
        {
            ShowWarning(m.text);
            return FALSE;
        }
    CString text;
    text.Format("%d", code);
    ReportSimulationMessage(text, RUNMSG_ERROR);
    return FALSE;
}
