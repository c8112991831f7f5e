// Loading the engine library at run time and binding its entries by name.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// One loaded shared library; closed when the object goes.
class CEngineLibrary
{
public:
    CEngineLibrary() = default;
    ~CEngineLibrary();
    CEngineLibrary(const CEngineLibrary&) = delete;
    CEngineLibrary& operator=(const CEngineLibrary&) = delete;

    // Loads the library; FALSE with the loader's reason in `error`.
    BOOL Open(const CString& path, CString& error);
    void Close();
    BOOL IsOpen() const { return m_handle != nullptr; }
    // The address of an exported name; null when the library has none.
    void* Resolve(const char* name) const;

private:
    void* m_handle = nullptr;
};

enum class EngineEdition : int
{
    Standard = 0,       // model type 0
    Periodic = 1,       // PQRS, model types 1 and 3
    Global = 2,         // MQRS, model type 2
    GlobalPeriodic = 3, // XQRS, model type 3
};

// The entries of one edition, bound by name. The entries whose arguments
// belong to later callers (the scheduling and results-export entries) are
// kept as plain addresses.
struct EngineEntries
{
    QuorVersionEntry version = nullptr;
    QuorCaseEntry validate = nullptr;
    QuorMatrixGenerationEntry generate = nullptr;
    QuorRecursionEntry recurse = nullptr;
    QuorReportEntry report = nullptr;
    QuorCaseEntry nextCase = nullptr;
    QuorServerValueEntry serverValue = nullptr;             // standard and global editions
    QuorPeriodServerValueEntry periodServerValue = nullptr; // periodic editions
    QuorListingEntry listing = nullptr;                     // standard edition
    void* resultsExport = nullptr;                          // DODBLOCAL or DODBGLOBAL
    void* scheduleMipOrder = nullptr;                       // SKEDBLDMIPORD
    void* scheduleModify = nullptr;                         // SKEDBLDMODIFY
    QuorDenseSolveEntry denseSolve = nullptr;               // LAPACK, standard edition
};

// The engine libraries of the program, one per edition. All editions are
// served by one library file: its path comes from the environment variable
// QUOR_ENGINE_LIBRARY, else it is "libquorengine.so" beside the program (the
// build tree), else in lib/quor beside the program's bin folder (an
// installation: bin/quor, lib/quor/libquorengine.so).
class CEngineLibraries
{
public:
    // Loads the edition when it is not loaded yet, binds its entries in the
    // order the edition lists them and checks its version (exactly 12.0).
    // Each failure shows its warning (32 load, 33 missing entry, 34 version),
    // releases the edition and answers FALSE.
    BOOL LoadEdition(EngineEdition edition);
    void ReleaseEdition(EngineEdition edition);
    BOOL IsLoaded(EngineEdition edition) const;
    const EngineEntries& Entries(EngineEdition edition) const;
    // The last warning text shown by LoadEdition.
    const CString& GetLastError() const { return m_lastError; }

    static CString GetLibraryPath();

private:
    struct Slot
    {
        CEngineLibrary library;
        EngineEntries entries;
    };
    Slot m_slots[4];
    CString m_lastError;
};

// The application's engine libraries, made on first use.
CEngineLibraries& GetEngineLibraries();
