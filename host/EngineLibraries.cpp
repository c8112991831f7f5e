/*
 * Loads the engine's shared library for an edition and turns its exported names into typed entry
 * points. LoadEdition opens the library, resolves every name listed for the edition, checks the
 * version and only then publishes the entries in the edition's slot. A failure after opening
 * starts shows a warning and releases the slot, so an open library at the start of LoadEdition
 * means an earlier load succeeded. CEngineLibrary owns the handle and registers the library's
 * process-end function while it is open. A shared flag set at exit stops later closes from
 * unloading the code.
 */
#include "host/EngineLibraries.h"

#include "appcore/AppSession.h"
#include "host/ModelTableReader.h"
#include "platform/os/Environment.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{

// The word is the prefix of the edition's exported names and the library name in messages.
// LoadEdition compares it with the first four characters of a name, so it must stay four letters
// long.
const char* EditionWord(EngineEdition edition)
{
    switch (edition)
    {
    case EngineEdition::Global: return "MQRS";
    case EngineEdition::Periodic: return "PQRS";
    case EngineEdition::GlobalPeriodic: return "XQRS";
    default: return "QUOR";
    }
}

// Takes the text by value, so the caller's string is unchanged and the filled copy is returned.
CString Replace(CString text, const char* placeholder, const CString& value)
{
    text.Replace(placeholder, value);
    return text;
}

// The process-end entries of the libraries loaded now (QuorEngineProcessEnding,
// where a library has it), each registered as its library opens and taken off
// as it closes. Plain storage: it is read by a handler run as the process
// ends, after other objects may be gone.
using ProcessEndingFn = void (*)();
constexpr int kMostOpen = 16;
ProcessEndingFn g_processEnding[kMostOpen] = {};
bool g_processEnds = false;

// Run at exit before the libraries' own destructors (registered after each
// library was loaded): they leave what they keep to the system. The
// libraries then stay loaded to the end, so what they left stays reachable.
void OnProcessEnd()
{
    // Set before the functions are called, so a Close from here on no longer unloads a library.
    g_processEnds = true;
    for (ProcessEndingFn& fn : g_processEnding)
        if (fn != nullptr)
        {
            fn();
            // The handler is registered once per registered library and so can run several times;
            // clearing the entry keeps a function from being called again by a later run.
            fn = nullptr;
        }
}

// The cast checks nothing: the entry's declared type must match the exported function's real
// signature and calling convention.
template <class Fn>
void Bind(void* address, Fn& entry)
{
    entry = reinterpret_cast<Fn>(address);
}

} // namespace

CEngineLibrary::~CEngineLibrary()
{
    Close();
}

BOOL CEngineLibrary::Open(const CString& path, CString& error)
{
    // Reopening first lets go of the library held before, so its handle and its process-end entry
    // are not lost.
    Close();
    // Every function bound at load: a library that lacks one fails here with
    // its name, not in the middle of a run at its first call (binding them
    // all costs about a million instructions per process).
    m_handle = ::dlopen(PathToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
    {
        // dlerror may return null, so a message with the path stands in.
        const char* reason = ::dlerror();
        error = reason != nullptr ? CString(reason) : CString("cannot load ") + path;
        return FALSE;
    }
    // The library's reads and writes of the run's work files reach the
    // program's memory of them.
    using UseHeldWorkFilesFn = void (*)(const QuorHeldWorkFilesBridge*);
    // This and the hooks below are optional: a library that does not export one is still accepted.
    // They are handed over here, before LoadEdition can publish any entry for callers.
    if (const auto use = reinterpret_cast<UseHeldWorkFilesFn>(Resolve("QuorEngineUseHeldWorkFiles")))
        use(heldfiles::Bridge());
    // The kept models' checks ask the revision of the table answers.
    using UseRevisionFn = void (*)(std::uint64_t(*)(), void (*)(const char*));
    if (const auto use = reinterpret_cast<UseRevisionFn>(Resolve("QuorEngineUseTableAnswersRevision")))
        use(&TableAnswersRevision, &RepeatTableRequest);
    using UsePlantRevisionFn = void (*)(std::uint64_t(*)(const char*), void (*)(const char*, const char*));
    if (const auto use = reinterpret_cast<UsePlantRevisionFn>(Resolve("QuorEngineUsePlantTableAnswersRevision")))
        use(&PlantTableAnswersRevision, &RepeatPlantTableRequest);
    if (const auto ending = reinterpret_cast<ProcessEndingFn>(Resolve("QuorEngineProcessEnding")))
        for (ProcessEndingFn& fn : g_processEnding)
            if (fn == nullptr)
            {
                fn = ending;
                std::atexit(OnProcessEnd);
                break;
            }
    return TRUE;
}

void CEngineLibrary::Close()
{
    // Once the process is ending, the library stays loaded, because what its process-end function
    // left behind must remain reachable.
    if (m_handle != nullptr && !g_processEnds)
    {
        // Looked up before dlclose, while the handle is still valid, to find the entry that Open
        // registered.
        const auto ending = reinterpret_cast<ProcessEndingFn>(Resolve("QuorEngineProcessEnding"));
        // Editions can open the same file, so one address may fill several places. Stopping at the
        // first match gives up one place for this one close.
        for (ProcessEndingFn& fn : g_processEnding)
            if (ending != nullptr && fn == ending)
            {
                fn = nullptr; // the library goes on its own: freed by its destructors
                break;
            }
        ::dlclose(m_handle);
    }
    // Cleared on both paths, so a second Close, such as the destructor's, does nothing.
    m_handle = nullptr;
}

void* CEngineLibrary::Resolve(const char* name) const
{
    // Without an open library the answer is null; dlsym with a null handle could search the whole
    // program instead.
    return m_handle != nullptr ? ::dlsym(m_handle, name) : nullptr;
}

CString CEngineLibraries::GetLibraryPath()
{
    CString path;
    // A variable that is set but empty is ignored, and the search by folder goes on.
    if (GetEnvironmentVariable("QUOR_ENGINE_LIBRARY", path) && !path.IsEmpty())
        return path;
    char exe[4096];
    // readlink adds no terminating zero, so the text is built from the returned length. On failure
    // the folder becomes ".".
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    CString folder = n > 0 ? PathFromUtf8(std::string_view(exe, static_cast<std::size_t>(n))) : CString(".");
    int cut = folder.ReverseFind('/');
    // For /opt/app/bin/run the folder is /opt/app/bin, and the second candidate is
    // /opt/app/bin/../lib/quor/libquorengine.so.
    folder = cut >= 0 ? folder.Left(cut) : CString(".");
    const CString beside = folder + "/libquorengine.so";
    const CString installed = folder + "/../lib/quor/libquorengine.so";
    std::error_code ec;
    // The file beside the program wins. If neither exists its path is still returned, and the load
    // then fails on it. The error_code overloads keep a failed check from throwing.
    if (!std::filesystem::exists(PathToUtf8(beside), ec) && std::filesystem::exists(PathToUtf8(installed), ec))
        return installed;
    return beside;
}

BOOL CEngineLibraries::IsLoaded(EngineEdition edition) const
{
    return m_slots[static_cast<int>(edition)].library.IsOpen();
}

// The reference is to the slot itself: ReleaseEdition blanks what it shows, so callers should not
// keep entry pointers across a release.
const EngineEntries& CEngineLibraries::Entries(EngineEdition edition) const
{
    return m_slots[static_cast<int>(edition)].entries;
}

void CEngineLibraries::ReleaseEdition(EngineEdition edition)
{
    Slot& slot = m_slots[static_cast<int>(edition)];
    // Emptied before the library closes, so the slot does not hold addresses into unloaded code.
    slot.entries = EngineEntries{};
    slot.library.Close();
}

BOOL CEngineLibraries::LoadEdition(EngineEdition edition)
{
    Slot& slot = m_slots[static_cast<int>(edition)];
    // No second check is needed, since each failure below releases the slot.
    if (slot.library.IsOpen())
        return TRUE;
    const CString word = EditionWord(edition);

    CString reason;
    if (!slot.library.Open(GetLibraryPath(), reason))
    {
        m_lastError = Replace("Error loading %1.dll", "%1", word);
        ShowWarning(m_lastError);
        ReleaseEdition(edition);
        return FALSE;
    }

    const char* const* names = nullptr;
    std::size_t count = 0;
    switch (edition)
    {
    case EngineEdition::Standard:
        names = entrynames::kStandard;
        count = std::size(entrynames::kStandard);
        break;
    case EngineEdition::Global:
        names = entrynames::kGlobal;
        count = std::size(entrynames::kGlobal);
        break;
    case EngineEdition::Periodic:
        names = entrynames::kPeriodic;
        count = std::size(entrynames::kPeriodic);
        break;
    case EngineEdition::GlobalPeriodic:
        names = entrynames::kGlobalPeriodic;
        count = std::size(entrynames::kGlobalPeriodic);
        break;
    }

    // Collected in a local and copied to the slot at the end, so a load that fails halfway
    // publishes nothing.
    EngineEntries e;
    for (std::size_t i = 0; i < count; ++i)
    {
        CString name = names[i];
        void* address = slot.library.Resolve(names[i]);
        // Every listed name is required, even one that the chain below does not store.
        if (address == nullptr)
        {
            m_lastError = Replace("GetProcAddress failed for the %1 function.\n\nThis error should only occur if an "
                                  "incorrect or corrupted DLL has been loaded.",
                                  "%1", name);
            ShowWarning(m_lastError);
            ReleaseEdition(edition);
            return FALSE;
        }
        // With the word MQRS, a name MQRSVS1 becomes VS1. A name without the prefix stays whole
        // and is matched by its full name further down.
        CString entry = name.Left(4) == word ? name.Mid(4) : name;
        if (entry == "DLLVERSION")
            Bind(address, e.version);
        else if (entry == "VS1")
            Bind(address, e.validate);
        else if (entry == "MG1")
            Bind(address, e.generate);
        else if (entry == "REC1")
            Bind(address, e.recurse);
        else if (entry == "RW1")
            Bind(address, e.report);
        else if (entry == "CAS1")
            Bind(address, e.nextCase);
        else if (entry == "LS1")
            Bind(address, e.listing);
        else if (entry == "SERVERVALUE")
        {
            // The periodic editions use a field of their own, so a caller must read the one that
            // belongs to its edition.
            if (edition == EngineEdition::Periodic || edition == EngineEdition::GlobalPeriodic)
                Bind(address, e.periodServerValue);
            else
                Bind(address, e.serverValue);
        }
        else if (name == "DODBLOCAL" || name == "DODBGLOBAL")
            e.resultsExport = address;
        else if (name == "SKEDBLDMIPORD")
            e.scheduleMipOrder = address;
        else if (name == "SKEDBLDMODIFY")
            e.scheduleModify = address;
        else if (name == "LAPACK")
            Bind(address, e.denseSolve);
    }

    // A library without a version function counts as version 0, which the comparison below rejects
    // for a non-zero expected version.
    const float version = e.version != nullptr ? e.version() : 0.0f;
    // An exact comparison: any difference is refused, even one too small to show in the three
    // decimals of the message.
    if (version != kQuorEngineVersion)
    {
        CString found, expected;
        found.Format("%.3f", static_cast<double>(version));
        expected.Format("%.3f", static_cast<double>(kQuorEngineVersion));
        CString text = "Incorrect %1version %2 detected.\n\nVersion %3 expected.";
        text = Replace(text, "%1", word + ".DLL");
        text = Replace(text, "%2", found);
        text = Replace(text, "%3", expected);
        m_lastError = text;
        ShowWarning(m_lastError);
        ReleaseEdition(edition);
        return FALSE;
    }
    slot.entries = e;
    return TRUE;
}

CEngineLibraries& GetEngineLibraries()
{
    // The set belongs to the application session, so callers share the same slots and loaded
    // editions.
    return AppSession().EngineLibraries();
}
