// Entry point of the planning workstation.
//
// Given a model folder (or its model file), the program opens the model as
// the workstation does (a model of the older layout is converted in memory;
// no model file is written) and prints the model's tables with their sources,
// the settings that differ from the defaults, the periods, the local models
// and the submodels. Model runs come later; the program never pretends to
// have run anything.
#include "app/core/EventPump.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "engine/ProgramStrings.h"
#include "model/ModelSummary.h"
#include "platform/afx/Codepage.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Version numbers as the program reports them, and the text shown to the user.
const char kVersionNumbers[] = "0.1.0";
const char kVersion[] = "0.1.0 (development build)";

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: quorwin [OPTION]... [MODEL-FOLDER-OR-FILE]\n"
                 "Refinery and petrochemical planning workstation.\n"
                 "With a model folder (or its QuorModel.qorx), opens the model and prints\n"
                 "its tables, their sources, the settings that differ from the defaults,\n"
                 "its periods, local models and submodels; the model file is only read\n"
                 "(a copy of it is kept as QuorModel.original).\n"
                 "\n"
                 "  -h, --help     show this help and exit\n"
                 "  -V, --version  show the program version and exit\n"
                 "\n"
                 "Exit status: 0 when the request was done, 1 when it could not be done,\n"
                 "2 for a wrong command line.\n");
}

void PrintAbout()
{
    std::printf("quorwin %s - refinery and petrochemical planning workstation\n"
                "\n"
                "Planners keep a model folder of input tables; the program generates the\n"
                "LP matrix from them, solves it inside a recursion loop and stores every\n"
                "case's solution in a results database, listings and reports.\n"
                "\n"
                "Give a model folder to list its tables, sources and non-default\n"
                "settings. Running a model's cases is not available in this build yet.\n",
                kVersion);
}

extern "C" void OnInterrupt(int)
{
    CHeadlessEventPump::RequestStopFromOutside();
}

// Headless services for a console run: warnings and errors of the run log are
// echoed to the standard error stream.
void InstallConsoleServices()
{
    Services::Get().ResetToHeadless();
    auto log = std::make_unique<CHeadlessRunLog>();
    log->SetEcho(stderr, RUNMSG_WARNING);
    Services::Get().SetRunLog(std::move(log));

    // The first interrupt asks a running model to stop; a second one ends the
    // program at once.
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (!endOfOptions && std::strcmp(arg, "--") == 0)
        {
            endOfOptions = true;
            continue;
        }
        if (!endOfOptions && (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0))
        {
            PrintUsage(stdout);
            return kExitOk;
        }
        if (!endOfOptions && (std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0))
        {
            std::printf("quorwin %s\n", kVersion);
            return kExitOk;
        }
        if (!endOfOptions && arg[0] == '-' && arg[1] != '\0')
        {
            std::fprintf(stderr, "quorwin: unknown option '%s'\n", arg);
            PrintUsage(stderr);
            return kExitUsage;
        }
        paths.emplace_back(arg);
    }
    if (paths.size() > 1)
    {
        std::fprintf(stderr, "quorwin: give at most one model folder or file\n");
        PrintUsage(stderr);
        return kExitUsage;
    }

    InstallConsoleServices();
    InstallProgramStrings();

    // The command line as the application object keeps it (single-byte text inside).
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    theApp.m_lpCmdLine = Utf8ToCp1252(commandLine).c_str();
    theApp.m_strVersion = kVersionNumbers;

    if (paths.empty())
    {
        PrintAbout();
        return kExitOk;
    }

    const CString folder = ModelFolderOfArgument(CString(Utf8ToCp1252(paths[0])));
    CString summary;
    CString error;
    if (!OpenModelAndWriteSummary(folder, summary, error))
    {
        std::fprintf(stderr, "quorwin: %s: %s\n", paths[0].c_str(), Cp1252ToUtf8(error.str()).c_str());
        return kExitNotDone;
    }
    std::fputs(Cp1252ToUtf8(summary.str()).c_str(), stdout);
    return kExitOk;
}
