#include "nonlinear/externalmodels/ZEQAInstance.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "platform/os/Registry.h"
#include "util/RegistryHelpers.h"
#include "platform/os/NoFollowFile.h"

#include <clocale>
#include <cstdarg>
#include <new>

const char kZeqaEngineKey[] = "SOFTWARE\\TarvoTech\\ZEQA\\38.0";
const char kZeqaProgramKey[] = "SOFTWARE\\TarvoTech\\TarvoQuor\\";
const char kZeqaHostLibraryEnv[] = "QUOR_TEST_ZEQA_HOST_LIBRARY";

namespace
{
// The host library's file name in the engine's program folder.
const char kHostLibraryName[] = "libzeqahost.so";
// The engine libraries the block kinds need, in load order.
const char* const kEngineLibraries[] = {"zeqacmexport", "zeqalpadapter", "zeqacduadapter"};
// The engine's utility application definition, in the program's folder.
const char kApplicationDefinition[] = "zeqautil.appdf";

CZEQAInstance* g_instance = nullptr;
int g_instanceCount = 0;
CZEQAInstance* g_host = nullptr;

CString RegistryText(const char* key, const char* value, bool& bFound)
{
    CString text;
    bFound = ReadRegistryString(text, key, value, "", HKEY_LOCAL_MACHINE) != FALSE && !text.IsEmpty();
    return text;
}
} // namespace

ZeqaEngineState& GetZeqaEngineState()
{
    static ZeqaEngineState state;
    return state;
}

CString ZeqaResultText(int nCode)
{
    switch (nCode)
    {
    case ZEQA_OK: return "done";
    case ZEQA_ENGINE_REFUSED: return "the engine refused a command";
    case ZEQA_EQUATIONS_REFUSED: return "the engine refused to evaluate the equations";
    case ZEQA_JACOBIAN_REFUSED: return "the engine refused to evaluate the Jacobian";
    case ZEQA_BLOCK_READ_FAILED: return "the block's equations or variables could not be read";
    case ZEQA_PORT_READ_FAILED: return "the block's ports could not be read";
    case ZEQA_PARAMETER_READ_FAILED: return "the block's parameters could not be read";
    case ZEQA_NO_SUCH_BLOCK: return "no such block, or a kind of block the engine cannot add";
    case ZEQA_BLOCK_COMMAND_REFUSED: return "the engine refused the block command";
    case ZEQA_ENGINE_FOLDER_MISSING: return "the engine's folder is not configured";
    case ZEQA_PATH_UNREADABLE: return "PATH cannot be read";
    case ZEQA_HOST_LIBRARY_MISSING: return "the engine's host library did not load";
    case ZEQA_INSTALL_FOLDER_FAILED: return "the program's install folder could not be read";
    case ZEQA_MESSAGE_HANDLER_REFUSED: return "the engine refused the message handler";
    case ZEQA_EVENT_HANDLER_REFUSED: return "the engine refused the event handler";
    case ZEQA_MAP_EMPTY: return "a block's input/output map is empty";
    case ZEQA_SENSITIVITY_FAILED: return "the engine's sensitivity calculation failed";
    case ZEQA_SIMULATION_FAILED: return "the simulation run failed";
    case ZEQA_INSTALL_FOLDER_MISSING: return "the program's install folder is not configured";
    default: return "unknown code";
    }
}

// --- The single instance

CZEQAInstance* GetZeqaInstance()
{
    if (g_instanceCount != 0 && g_instance != nullptr)
        return g_instance;
    g_instance = new (std::nothrow) CZEQAInstance();
    return g_instance;
}

CZEQAInstance* FindZeqaInstance()
{
    return g_instanceCount != 0 ? g_instance : nullptr;
}

void ReleaseZeqaInstance()
{
    if (g_instanceCount >= 1 && g_instance != nullptr)
    {
        if (g_host == g_instance)
            g_host = nullptr;
        std::unique_ptr<CZEQAInstance> owned(g_instance);
    }
    g_instance = nullptr;
    g_instanceCount = 0;
}

CZEQAInstance* GetExternalModelHost(const CString&)
{
    return g_host;
}

void SetExternalModelHost(CZEQAInstance* instance)
{
    g_host = instance;
}

CZEQAInstance::CZEQAInstance() : m_host(std::make_unique<CZeqaHostLibrary>())
{
    ZeqaEngineState& state = GetZeqaEngineState();
    state.simulation = -1;
    state.log = nullptr;
    ++g_instanceCount;
    // A failure leaves the simulation handle at -1; callers start again.
    StartEngine(0, 2, 0, "1e-6", CString());
}

CZEQAInstance::~CZEQAInstance()
{
    DeleteAllBlocks();
    ZeqaEngineState& state = GetZeqaEngineState();
    if (state.simulation != -1 && m_host->IsOpen())
    {
        ExecuteScript("blocks none");
        for (const CString& library : m_loadedLibraries)
            ExecuteScript("unload library \"" + library + "\"");
        m_host->CloseOneSimulation(state.simulation);
    }
    state.simulation = -1;
    m_host->Close();
    m_blocks.clear();
    m_variables.clear();
}

// --- Start-up

CString CZEQAInstance::GetSolverCommand(int nSolver)
{
    switch (nSolver)
    {
    case 0: return "solver kzo";
    case 1: return "solver mqsnt";
    case 3: return "solver decomp_kzo";
    case 4: return "solver decomp_mqsnt";
    case 5: return "solver decomp_sparse";
    default: return "solver sparse";
    }
}

int CZEQAInstance::SetEnginePath()
{
    bool bFound = false;
    const CString top = RegistryText(kZeqaEngineKey, "zeqatop", bFound);
    if (!bFound)
        return ZEQA_ENGINE_FOLDER_MISSING;
    CString path;
    if (!GetEnvironmentVariable("PATH", path))
        return ZEQA_PATH_UNREADABLE;
    path.Trim();
    // The engine's own program folder first, so that its libraries find
    // one another.
    const CString programs = PathFromUtf8(PathToUtf8(JoinPath(top, "xeq"))); // with the file system's separators
    if (path.Find(programs) != 0)
        SetEnvironmentVariable("PATH", path.IsEmpty() ? programs : CString(programs + ":" + path));
    return ZEQA_OK;
}

BOOL CZEQAInstance::BindHostLibrary(const CString& path)
{
    return m_host->Open(path, m_strHostError);
}

int CZEQAInstance::StartEngine(int nTraceLevel, int nSolver, int nInputOutputMap, const CString& perturbationSize,
                               const CString& workingDirectory)
{
    ZeqaEngineState& state = GetZeqaEngineState();
    state.traceLevel = nTraceLevel;
    state.solver = nSolver;
    m_nInputOutputMap = nInputOutputMap != 0 ? 1 : 0;
    m_strPerturbationSize = perturbationSize;
    if (state.simulation == -1)
    {
        // Where the host library is: the test setting, else the engine's
        // program folder; without either there is no engine here.
        CString library;
        bool bFound = false;
        const bool bTestLibrary = GetEnvironmentVariable(kZeqaHostLibraryEnv, library) != FALSE && !library.IsEmpty();
        const CString top = RegistryText(kZeqaEngineKey, "zeqatop", bFound);
        if (!bTestLibrary && !bFound)
        {
            m_strHostError = "the engine is not installed";
            return ZEQA_HOST_LIBRARY_MISSING;
        }
        const int nPath = SetEnginePath();
        if (nPath != ZEQA_OK)
            return nPath;
        if (!bTestLibrary)
            library = JoinPath(JoinPath(top, "xeq"), kHostLibraryName);
        if (!m_host->IsOpen() && !BindHostLibrary(library))
            return ZEQA_HOST_LIBRARY_MISSING;
        try
        {
            const CString install = RegistryText(kZeqaProgramKey, "Directory", bFound);
            if (!bFound)
                return ZEQA_INSTALL_FOLDER_MISSING;
            m_strApplicationDefinition = JoinPath(install, kApplicationDefinition);
        }
        catch (...)
        {
            return ZEQA_INSTALL_FOLDER_FAILED;
        }
        state.simulation = m_host->CreateNewSimulation(m_strSimulationName, 0);
        if (!m_host->SetMessageCallback(&WriteZeqaLog))
            return ZEQA_MESSAGE_HANDLER_REFUSED;
        if (!m_host->SetEventCallback(state.simulation, &OnEngineEvent))
            return ZEQA_EVENT_HANDLER_REFUSED;
        m_loadedLibraries.clear();
        for (const char* name : kEngineLibraries)
        {
            if (!ExecuteScript("load library \"" + CString(name) + "\""))
                return ZEQA_ENGINE_REFUSED;
            m_loadedLibraries.push_back(name);
        }
    }
    if (!ExecuteScript(GetSolverCommand(nSolver)))
        return ZEQA_ENGINE_REFUSED;
    if (nSolver == 0 && !workingDirectory.IsEmpty())
        ExecuteScript("kzo.workingdir = \"" + workingDirectory + "\"");
    return ZEQA_OK;
}

BOOL CZEQAInstance::ExecuteScript(const CString& command)
{
    const ZeqaEngineState& state = GetZeqaEngineState();
    if (!m_host->IsOpen() || state.simulation == -1)
        return FALSE;
    // Numbers in commands are read with a decimal point.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
    const int ok = m_host->ScriptExecute(state.simulation, command);
    std::setlocale(LC_NUMERIC, saved.c_str());
    return ok != 0 ? TRUE : FALSE;
}

// --- Events and the log

void OnEngineEvent(int sim, int event, const char*, const char*)
{
    static const char* const kNames[] = {"BlocksChanged",  "VariablesChanged",
                                         "RequestStarted", "RequestCompleted",
                                         "CommandStarted", "CommandCompleted",
                                         "PreSolve",       "PostSolve",
                                         "PreSync",        "PostSync",
                                         "BlockInclude",   "ParameterChanged",
                                         "PortsChanged",   "BlockStructureChanged",
                                         "BlockDofChanged"};
    ZeqaEngineState& state = GetZeqaEngineState();
    state.simulation = sim;
    if (event < 0 || event > 14)
        return;
    if (state.traceLevel > 1)
        ZeqaLog("ZEQAEventListener::%s", kNames[event]);
    CZEQAInstance* instance = FindZeqaInstance();
    if (instance == nullptr || !instance->Host().IsOpen())
        return;
    if (event == 0 || event == 12 || event == 13)
        instance->Host().UpdateSimulationStruct(sim);
    if (event == 13)
    {
        instance->Host().SetEventSetFilter(sim, 31);
        instance->Host().SetEventSetFilter(sim, 63);
    }
}

void WriteZeqaLog(const char* text)
{
    std::FILE* log = GetZeqaEngineState().log;
    if (log != nullptr && text != nullptr)
    {
        std::fputs(text, log);
        std::fputc('\n', log);
    }
}

void ZeqaLog(const char* format, ...)
{
    if (GetZeqaEngineState().log == nullptr)
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WriteZeqaLog(line);
}

CZeqaLogScope::CZeqaLogScope(const CString& path)
{
    ZeqaEngineState& state = GetZeqaEngineState();
    m_previous = state.log;
    m_file = OpenFileNoFollow(PathToUtf8(path), true);
    if (m_file != nullptr)
        state.log = m_file;
}

CZeqaLogScope::~CZeqaLogScope()
{
    ZeqaEngineState& state = GetZeqaEngineState();
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        state.log = m_previous;
    }
}
