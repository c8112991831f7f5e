// The models of a run in the run description: the main model's folder, the
// folders of a global model's local model files and its local-model list,
// and the model-name list a load rebuilds from them.
#include "results/rundescription/RunDescriptionData.h"

#include "util/PathUtils.h"

#include <algorithm>

using namespace rundescription;

namespace
{

// A folder's last component and the part before it; '\' and '/' both
// separate, and one trailing separator is dropped first.
void SplitFolder(const CString& strFolder, CString& strName, CString& strParent)
{
    CString folder = strFolder;
    if (!folder.IsEmpty() && (folder.Right(1) == "\\" || folder.Right(1) == "/"))
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    strName = slash < 0 ? folder : folder.Mid(slash + 1);
    strParent = slash < 0 ? CString() : folder.Left(slash);
}

// A model file loaded from its folder. A model file that cannot be read
// stays as the load left it, as the application's own model open does.
std::unique_ptr<CQuorModelFile> LoadModelFromFolder(const CString& strFolder)
{
    auto model = std::make_unique<CQuorModelFile>();
    model->m_bUnattended = true;
    CString name, parent;
    SplitFolder(strFolder, name, parent);
    model->Load(name, parent, CString(), TRUE, FALSE);
    return model;
}

// The folder text of a model file element (its first element must be
// ModelFileDir), or FALSE.
bool ModelFolderOf(const CXmlElement& modelFile, CString& strFolder)
{
    const CXmlElement first = modelFile.FirstChild();
    if (!first || first.GetName() != "ModelFileDir")
        return false;
    strFolder = first.GetText();
    return true;
}

} // namespace

void CRunDescription::WriteModelFile(CXmlElement& parent, const CString& strModelFolder)
{
    CXmlElement element = AddElement(parent, "QuorModelFile");
    element.SetAttribute("Description", "model file");
    // Cluster nodes reach the folder by its network name.
    CString folder = strModelFolder;
    if (m_context.m_pMainModel && m_context.m_pMainModel->m_settings.m_VENK_UseCluster.GetValue() > 0 &&
        m_context.m_pMainModel->m_settings.m_VENK_UseClusterNodeCfg.GetValue() > 0)
        folder = MakeUncPath(folder);
    AddElement(element, "ModelFileDir", folder);
}

void CRunDescription::WriteModelFiles(CXmlElement& root, const CLocalModelFileArray* pFiles)
{
    CXmlElement section = AddElement(root, "QuorModelFileArray");
    section.SetAttribute("Description", "local model file array");
    for (int i = 0; pFiles && i < pFiles->GetSize(); ++i)
        if (const CQuorModelFile* pFile = pFiles->GetAt(i))
            WriteModelFile(section, pFile->GetModelDirectory());
}

void CRunDescription::WriteLocalModels(CXmlElement& root)
{
    CXmlElement section = AddElement(root, "LocalModelArray");
    section.SetAttribute("Description", "local model array");
    for (int i = 0; m_pLocalModelList && i < m_pLocalModelList->GetSize(); ++i)
        if (const CLocalModel* pModel = m_pLocalModelList->GetAt(i))
            WriteLocalModel(section, *pModel);
}

void CRunDescription::WriteLocalModel(CXmlElement& parent, const CLocalModel& model)
{
    CXmlElement element = AddElement(parent, "LocalModel");
    element.SetAttribute("Description", "local model data");
    AddElement(element, "LocalModelID", IntText(model.LocalModelID));
    AddElement(element, "ValidFlag", FlagText(model.ValidFlag));
    AddElement(element, "ReportFlag", FlagText(model.ReportFlag));
    AddElement(element, "CodeString", model.CodeString);
    AddElement(element, "TextString", model.TextString);
}

void CRunDescription::ReadModelFile(const CXmlElement& section)
{
    CLoadedRunData& store = LoadedData();
    if (m_nLoadMode == 2)
    {
        // The folder of the system section; the padded model name without its blanks.
        CString name = m_strPaddedModel;
        name.TrimRight();
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        model->LoadFromDirectory(name, m_strModelDirectory);
        m_context.m_pMainModel = store.modelFiles.emplace_back(std::move(model)).get();
        return;
    }
    CString folder;
    if (!ModelFolderOf(section, folder))
        return;
    m_context.m_pMainModel = store.modelFiles.emplace_back(LoadModelFromFolder(folder)).get();
}

void CRunDescription::ReadModelFiles(const CXmlElement& section)
{
    if (!m_context.m_pLocalModels)
        m_context.m_pLocalModels = &LoadedData().localModelFiles;
    for (const CXmlElement& child : section.GetChildren("QuorModelFile"))
    {
        CString folder;
        if (ModelFolderOf(child, folder))
            m_context.m_pLocalModels->Add(LoadModelFromFolder(folder).release());
    }
}

void CRunDescription::ReadLocalModels(const CXmlElement& section)
{
    if (!m_pLocalModelList)
    {
        CLoadedRunData& store = LoadedData();
        m_pLocalModelList = &store.localModels;
        m_pLocalModelNameList = &store.localModelNames;
        m_pReportedLocalModelNames = &store.reportedLocalModelNames;
        m_pLocalModelCodes = &store.localModelCodes;
    }
    for (const CXmlElement& child : section.GetChildren("LocalModel"))
    {
        auto model = std::make_unique<CLocalModel>();
        // Without a ReportFlag element the local model is reported, as the
        // model open does for a MODELS table without a REPORT column.
        model->ReportFlag = TRUE;
        for (const CXmlElement& value : child.GetChildren())
        {
            const CString name = value.GetName();
            if (name == "LocalModelID")
                model->LocalModelID = AtoiText(value.GetText());
            else if (name == "ValidFlag")
                model->ValidFlag = FlagOf(value.GetText());
            else if (name == "ReportFlag")
                model->ReportFlag = FlagOf(value.GetText());
            else if (name == "CodeString")
                model->CodeString = value.GetText();
            else if (name == "TextString")
                model->TextString = value.GetText();
        }
        CLocalModel* pModel = model.release();
        m_pLocalModelList->Add(pModel);
        if (m_pLocalModelCodes)
            m_pLocalModelCodes->Add(pModel->CodeString);
        if (m_pLocalModelNameList)
            m_pLocalModelNameList->Add(pModel->TextString);
        if (m_pReportedLocalModelNames && pModel->ReportFlag)
            m_pReportedLocalModelNames->Add(pModel->TextString);
    }
}

bool CRunDescription::RebuildNameModels(bool bUseAliases)
{
    m_nameModels.clear();
    m_nameModelFiles.clear();
    if (!m_context.m_pMainModel)
        return true;
    const auto vtw = [](const CQuorModelFile& model) { return static_cast<float>(model.m_settings.m_VTW.GetValue()); };
    if (!m_context.m_pMainModel->IsGlobal())
    {
        auto entry = std::make_unique<CNameModel>(CString());
        entry->m_nModelIndex = -1;
        entry->m_strModelName = m_context.m_pMainModel->m_strModelName;
        entry->m_fVTW = vtw(*m_context.m_pMainModel);
        m_nameModels.push_back(std::move(entry));
        m_nameModelFiles.push_back(m_context.m_pMainModel);
        return true;
    }
    if (!m_context.m_pLocalModels)
        return true;
    const int n = m_context.m_pLocalModels->GetSize();
    // Every local model file needs its local model, whose code names the entry.
    if (!m_pLocalModelList || m_pLocalModelList->GetSize() < n)
        return n == 0;
    for (int i = 0; i < n; ++i)
    {
        const CString& code = m_pLocalModelList->GetAt(i)->CodeString;
        // An alias the processor does not know (or no processor) gives an empty name.
        const CString name = !bUseAliases ? code : m_pTagProcessor ? m_pTagProcessor->LookupAlias(code) : CString();
        CQuorModelFile* pFile = m_context.m_pLocalModels->GetAt(i);
        auto entry = std::make_unique<CNameModel>(name);
        entry->m_nModelIndex = i;
        entry->m_strModelName = pFile->m_strModelName;
        entry->m_fVTW = vtw(*pFile);
        m_nameModels.push_back(std::move(entry));
        m_nameModelFiles.push_back(pFile);
    }
    std::stable_sort(m_nameModels.begin(), m_nameModels.end(),
                     [](const auto& a, const auto& b) { return a->m_strName.Compare(b->m_strName) < 0; });
    return true;
}
