#include "model/nonlinear/ExternalModelsSection.h"

#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/SectionValues.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/StringArray.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

const char kExternalModelDataFile[] = "externalmodel.qorb";
const char kExternalModelDataFile18[] = "externalmodel18.qorb";
const char kExternalModelDataFileVersion[] = "17.5.0";

namespace
{
CString InDirectory(const CString& directory, const char* name)
{
    return JoinPath(directory, name);
}

// The data file as it is spelt in the folder (found without regard to case),
// or the canonical spelling when there is none.
CString ExistingDataFile(const CString& directory, const char* name, bool& bExists)
{
    CString actual;
    bExists = FindFileInFolder(directory, name, actual) != FALSE;
    return bExists ? InDirectory(directory, actual) : InDirectory(directory, name);
}

void Report(const ExternalModelsContext& context, const CString& text)
{
    if (!context.bUnattended)
        ShowWarning(text);
}

CString ErrorText(const char* format, LONG lOsError)
{
    CString text;
    text.Format(format, static_cast<int>(lOsError));
    return text;
}

// Writes the model's blocks into memory, then through a temporary file
// beside the data file that replaces it only when complete.
bool WriteDataFile(IExternalModels& engine, const ExternalModelsContext& context, const char* name,
                   const CString& version)
{
    CMemFile memory(64 * 1024);
    try
    {
        CArchive ar(&memory, CArchive::store, 4096);
        engine.ArchiveModelBlocks(context.modelName, context.modelDirectory, context.bUnattended, ar, version);
        ar.Close();
    }
    catch (CException* e)
    {
        auto guard = CExceptionPtr(e);
        Report(context, ErrorText("Unable to save external model data: %d", 0) + "\n" + e->GetErrorText());
        return false;
    }
    // Over the existing spelling of the file's name, if any.
    CString path = InDirectory(context.modelDirectory, name);
    ResolvePathNoCase(InDirectory(context.modelDirectory, name), path);
    CAtomicFile file;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(memory.GetData()),
                                 static_cast<size_t>(memory.GetLength()));
    if (!file.Open(PathToUtf8(path), error) || !file.Write(bytes, error) || !file.Commit(error))
    {
        Report(context, ErrorText("Unable to save external model data: %d", file.ErrorNumber()));
        return false;
    }
    return true;
}
// The blocks of the model the engine holds, by name.
std::set<CString> ModelBlocks(const IExternalModels& engine, const CString& modelName)
{
    std::set<CString> names;
    for (const ExternalModelBlockView& view : engine.GetBlockViews())
        if (view.ownerModel.CompareNoCase(modelName) == 0)
            names.insert(view.name);
    return names;
}

// After a read: the blocks it could not load are named (to the planner and
// to the context) and the blocks it did add are removed, so that the model
// never solves as if it had only the others. True when some failed.
bool DropSectionWithFailedBlocks(IExternalModels& engine, const ExternalModelsContext& context,
                                 const std::set<CString>& before)
{
    const std::vector<CString> failures = engine.TakeLoadFailures();
    if (failures.empty())
        return false;
    for (const CString& name : ModelBlocks(engine, context.modelName))
        if (before.count(name) == 0)
            engine.RemoveBlock(name, context.modelName);
    for (const CString& failure : failures)
        Report(context, failure);
    if (context.failures != nullptr)
        context.failures->insert(context.failures->end(), failures.begin(), failures.end());
    return true;
}
} // namespace

ExternalModelsReadResult ReadExternalModels(const CXmlElement& section, const CModelSettingValues& settings,
                                            const ExternalModelsContext& context)
{
    IExternalModels* engine = &Services::Get().externalModels();

    const int nCode = engine->StartEngine(settings.m_QLAV_TraceLevel, settings.m_VENK_EM_ZRVSolver,
                                          settings.m_VENK_EM_InputOutputMapOn,
                                          settings.m_VENK_EM_PerturbationSize.GetValue(), context.modelDirectory);
    if (nCode != IExternalModels::StartOk)
    {
        Report(context, nCode == IExternalModels::StartHostLibraryMissing ? ExternalModelEngineNotAvailableText()
                                                                          : CString("Failed to Initialize ZEQA."));
        return ExternalModelsReadResult::NotRead;
    }
    if (!engine->HasLiveSimulation())
        return ExternalModelsReadResult::NotRead;

    engine->TakeLoadFailures(); // those of an earlier read were named then
    const std::set<CString> before = ModelBlocks(*engine, context.modelName);
    const bool bBinary = !section.GetChild("DataType").IsNull();
    if (!bBinary)
    {
        try
        {
            engine->ReadExternalModelsXml(section, context.modelName, context.modelDirectory);
        }
        catch (CException* e)
        {
            auto guard = CExceptionPtr(e);
            Report(context, e->GetErrorText());
            return ExternalModelsReadResult::NotRead;
        }
        if (DropSectionWithFailedBlocks(*engine, context, before))
            return ExternalModelsReadResult::NotRead;
        engine->ClearBlockValues(engine->GetInputOutputMap());
        return ExternalModelsReadResult::Read;
    }

    bool bExists18 = false;
    CString path = ExistingDataFile(context.modelDirectory, kExternalModelDataFile18, bExists18);
    if (!bExists18)
    {
        bool bExists = false;
        path = ExistingDataFile(context.modelDirectory, kExternalModelDataFile, bExists);
    }
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
    {
        Report(context, ErrorText("Unable to load external model data: %d", error.m_lOsError));
        return ExternalModelsReadResult::NotRead;
    }
    ULONGLONG offset = 0;
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        try
        {
            engine->ArchiveModelBlocks(context.modelName, context.modelDirectory, context.bUnattended, ar,
                                       context.version);
        }
        catch (CException*)
        {
            offset = ar.GetPosition();
            ar.Abort();
            throw;
        }
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        auto guard = CExceptionPtr(e);
        file.Abort();
        // Where the reading stopped, so that a damaged file can be found.
        CString where;
        where.Format(" (%s, offset %llu)", path.GetString(), static_cast<unsigned long long>(offset));
        Report(context, "Error occurred while reading external model data: " + e->GetErrorText() + where);
        return ExternalModelsReadResult::NotRead;
    }
    if (DropSectionWithFailedBlocks(*engine, context, before))
        return ExternalModelsReadResult::NotRead;
    engine->ClearBlockValues(engine->GetInputOutputMap());
    return ExternalModelsReadResult::Read;
}

bool ExternalModelsHeld(const ExternalModelsContext& context)
{
    IExternalModels* engine = &Services::Get().externalModels();
    return engine->HasInstance() && engine->CountModelBlocks(context.modelName) != 0;
}

ExternalModelsWriteResult WriteExternalModels(CXmlElement root, const ExternalModelsContext& context)
{
    IExternalModels* engine = &Services::Get().externalModels();
    if (!ExternalModelsHeld(context))
        return ExternalModelsWriteResult::NotWritten;
    if (!WriteDataFile(*engine, context, kExternalModelDataFile18, context.version) ||
        !WriteDataFile(*engine, context, kExternalModelDataFile, kExternalModelDataFileVersion))
        return ExternalModelsWriteResult::Failed;

    CXmlElement section = root.AddChild("ExternalModels");
    AddBoolElement(section, "Expanded", engine->GetExpanded() != FALSE);
    AddBoolElement(section, "InputOutputMap", engine->GetInputOutputMap() != FALSE);
    AddTextElement(section, "PerturbationSize", engine->GetPerturbationSize());
    AddTextElement(section, "DataType", "Binary");
    return ExternalModelsWriteResult::Written;
}

void GetExternalModelVariableHeadings(CStringArray& headings)
{
    static const UINT kIds[] = {15577, 15578, 15579, 15580, 15581, 15582, 15589,
                                15583, 15584, 15585, 15586, 15587, 15588};
    headings.RemoveAll();
    for (UINT nID : kIds)
        headings.Add(LoadResourceString(nID));
}

void GetExternalModelParameterHeadings(CStringArray& headings)
{
    static const UINT kIds[] = {15577, 15578, 15579, 15580, 15590, 15591};
    headings.RemoveAll();
    for (UINT nID : kIds)
        headings.Add(LoadResourceString(nID));
}
