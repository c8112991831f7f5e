/*
 * Passes assay data between the open model and the integrator component, and starts the assay
 * product's shell. The export gathers the model's tables into local lists, connects a wrapper and
 * hands it the lists with the target file names. The four readers each connect a wrapper of their
 * own and return what it reads from one file. Both paths take their connection settings from the
 * shared integration session, so the session must be set up before a call.
 */
#include "integration/assay/AssayMappingServices.h"

#include "integration/assay/AssayLibraryCollection.h"

#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/bridge/DotNetUtilWrapper.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

namespace assay
{

namespace
{

// Returns null, after an error in the run log, when no component can be created; callers test the
// pointer and add no message of their own.
IntegratorPtr Connect()
{
    IntegratorPtr wrapper(IQuorIntegratorWrapper::CreateInstance());
    if (!wrapper)
    {
        WriteRunMessage("The integrator component is not available on this platform; the assay files were not "
                        "exchanged.",
                        RUNMSG_ERROR);
        return wrapper;
    }
    const IIntegrationSession& session = IntegrationSession();
    wrapper->Connect(session.ShortcutDistillation() ? 2 : 0, GetCurrentModelDirectory().str(), session.AssayBasis(),
                     GetProgramOptions().SvcServerAndPortDefault.str());
    return wrapper;
}

} // namespace

bool WriteAssayExchangeFiles(CQuorModelFile* model, const CString& tableName, const CString& tableFile,
                             const CString& buyFile, const CString& crddistlFile, const CString& workbooksFile,
                             bool allTables)
{
    // Must come before Connect, which passes the session's basis to the component. The value stays
    // in the session afterwards, even when the function returns false.
    IntegrationSession().SetAssayBasis(999);
    if (!model)
        return false;
    AssayTableList entries;
    AssayLibraryList libraries, units;
    AssayCrudeLists purchases;
    BuildAssayTableList(*model, entries);
    CollectAssayLibraries(*model, libraries, true, false, allTables, tableName);
    ReadBuyCrudeList(*model, purchases);
    ReadCrudeUnitLibraries(*model, units);
    // Only missing libraries end the export here, before a component is created; empty purchase or
    // crude unit lists are still handed over.
    if (libraries.empty())
        return false;
    IntegratorPtr wrapper = Connect();
    if (!wrapper)
        return false;
    wrapper->SetAssayTableEntries(entries);
    wrapper->SetAssayLibraries(libraries);
    wrapper->SetPurchases(purchases);
    wrapper->SetCrudeUnits(units);
    wrapper->SetExchangeFileNames(tableFile.str(), buyFile.str(), crddistlFile.str(), workbooksFile.str());
    return true;
}

int LaunchAssayMappingShell(const std::vector<CString>& texts)
{
    CString shell;
    ReadRegistryString(shell, "SOFTWARE\\TarvoTech\\KRIV", "KRIVShell", "Failed to find key", HKEY_LOCAL_MACHINE);
    std::vector<CString> args;
    // The first two texts are not passed on: four texts give the shell the last two, and two or
    // fewer give it no arguments.
    for (size_t i = 2; i < texts.size(); ++i)
        args.push_back(texts[i]);
    IDotNetUtilWrapper* util = IDotNetUtilWrapper::CreateInstance();
    util->Initialize();
    const int result = util->StartProcess(shell, args);
    // The error text is read from the wrapper, so this has to precede Destroy.
    if (result != 0)
        WriteRunMessage("Unable to start the assay product's shell " + shell + ": " + util->GetLastError(),
                        RUNMSG_ERROR);
    IDotNetUtilWrapper::Destroy(util);
    return result;
}

// The caller owns the returned list; null when no component could be connected.
std::unique_ptr<AssayLibraryList> ReadAssayTableFile(const CString& path)
{
    IntegratorPtr wrapper = Connect();
    return wrapper ? wrapper->ReadAssayTableFile(path.str()) : nullptr;
}

std::unique_ptr<AssayLibraryList> ReadCrudeUnitFile(const CString& path)
{
    IntegratorPtr wrapper = Connect();
    return wrapper ? wrapper->ReadCrudeUnitFile(path.str()) : nullptr;
}

std::unique_ptr<AssayCrudeLists> ReadPurchaseFile(const CString& path)
{
    IntegratorPtr wrapper = Connect();
    return wrapper ? wrapper->ReadPurchaseFile(path.str()) : nullptr;
}

std::unique_ptr<AssayMessageSet> ReadAssayMessageFile(const CString& path)
{
    IntegratorPtr wrapper = Connect();
    return wrapper ? wrapper->ReadMessageFile(path.str()) : nullptr;
}

} // namespace assay
