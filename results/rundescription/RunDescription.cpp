// The run description QuorDbExportData.xml as a whole: the value forms, the
// save and load drivers, and the release of what loads created.
#include "results/rundescription/RunDescriptionData.h"

#include "platform/os/Path.h"
#include "util/ILogging.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace rundescription
{

CString IntText(long value)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(std::string(buffer, r.ptr).c_str());
}

CString DoubleText(double value)
{
    // Fixed with six decimals (up to 309 digits before the point), unless
    // that text would read back as another double.
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (r.ec == std::errc())
    {
        double back = 0;
        const auto b = std::from_chars(buffer, r.ptr, back);
        if (b.ec == std::errc() && (back == value || value != value))
            return CString(std::string(buffer, r.ptr).c_str());
    }
    r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(std::string(buffer, r.ptr).c_str());
}

CString FlagText(int flag)
{
    return flag ? CString("1") : CString("0");
}

CXmlElement AddElement(CXmlElement& parent, const char* name, const CString& text)
{
    CXmlElement e = parent.AddChild(name);
    if (!e || (!text.IsEmpty() && !e.SetText(text)))
        throw std::runtime_error(std::string("the element ") + name + " cannot be added to the document");
    return e;
}

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The integer at the start of the text, as atoi reads it; FALSE without digits.
bool LeadingInt(const CString& text, int& value)
{
    const char* p = text.GetString();
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= INT_MAX)
            n = n * 10 + (*p - '0');
    if (negative)
        n = -n;
    value = static_cast<int>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
    return true;
}

} // namespace

// The text of the first child of that name; FALSE when there is none.
bool FirstChildText(const CXmlElement& element, const char* name, CString& text)
{
    const CXmlElement child = element.GetChild(name);
    if (!child)
        return false;
    text = child.GetText();
    return true;
}

int AtoiText(const CString& text)
{
    int value = 0;
    return LeadingInt(text, value) ? value : 0;
}

bool ScanInt(const CString& text, int& value)
{
    return LeadingInt(text, value);
}

bool ScanDouble(const CString& text, double& value)
{
    const char* p = text.GetString();
    while (IsBlank(*p))
        ++p;
    if (*p == '+' && p[1] != '-')
        ++p;
    double parsed = 0;
    const auto r = std::from_chars(p, p + std::strlen(p), parsed);
    if (r.ec != std::errc() || r.ptr == p)
        return false;
    value = parsed;
    return true;
}

} // namespace rundescription

using namespace rundescription;

namespace
{

// The comment ahead of the root.
const char* const kComment = " Results export context of a run, for the processes that solve its nonlinear cases ";

// A model file element needs its folder element; without any child element
// there is nothing to open.
bool HasContent(const CXmlElement& modelFile)
{
    return static_cast<bool>(modelFile.FirstChild());
}

// What the readers cannot take, found before anything is read, so that a
// damaged file loads nothing rather than part of itself. Empty when the
// document can be read.
CString FindDamage(const CXmlElement& root, int nLoadMode, int nExistingFiles, int nExistingLocalModels)
{
    CString problem;
    int files = nExistingFiles;
    int localModels = nExistingLocalModels;
    for (const CXmlElement& child : root.GetChildren())
    {
        const CString name = child.GetName();
        if (name == "QuorModelFile" && nLoadMode != 2 && !HasContent(child))
            return "the element QuorModelFile has no content";
        if (name == "QuorModelFileArray")
        {
            int index = 0;
            for (const CXmlElement& file : child.GetChildren("QuorModelFile"))
            {
                ++index;
                if (!HasContent(file))
                {
                    problem.Format("entry %d of QuorModelFileArray has no content", index);
                    return problem;
                }
                if (file.FirstChild().GetName() == "ModelFileDir")
                    ++files;
            }
        }
        if (name == "LocalModelArray")
            localModels += static_cast<int>(child.GetChildren("LocalModel").size());
    }
    if (files > localModels)
        problem.Format("QuorModelFileArray lists %d model files but LocalModelArray only %d local models", files,
                       localModels);
    return problem;
}

} // namespace

CRunDescription::CRunDescription(CResultsContext& context) : m_context(context) {}

CRunDescription::CRunDescription(CResultsContext& context, const CString& strDirectory, int nLoadMode)
    : m_nLoadMode(nLoadMode), m_context(context)
{
    m_context.m_strBaseDirectory = strDirectory;
    m_strModelDirectory = strDirectory;
}

CRunDescription::~CRunDescription()
{
    if (m_pLogger)
        m_pLogger->Write("~CResultsContext begin\n");
    ReleaseLoadedRunData();
    if (m_pLogger)
        m_pLogger->Write("~CResultsContext end\n\n");
}

CLoadedRunData& CRunDescription::LoadedData()
{
    if (!m_loadedRunData)
        m_loadedRunData = std::make_shared<CLoadedRunData>();
    return *m_loadedRunData;
}

bool CRunDescription::Save()
{
    if (!m_context.m_pMainModel)
    {
        m_context.SetLastError("The run description was not written: no model is set.");
        return false;
    }
    m_strFilePath = JoinPath(m_context.m_pMainModel->GetModelDirectory(), kFileName);
    // A file of an earlier run never stands in for this one.
    if (PathExists(m_strFilePath))
        RemovePath(m_strFilePath);
    try
    {
        CXmlDocument doc;
        CXmlElement root = doc.Create("QuorDbExportData");
        if (!root || !doc.InsertCommentBeforeRoot(kComment))
            throw std::runtime_error("the document cannot be started");
        AddElement(root, "FileVersion", m_strProgramVersion);
        WriteSystemElements(root);
        WriteRunFlagElements(root);
        WriteModelFile(root, m_context.m_pMainModel->GetModelDirectory());
        WriteModelFiles(root, m_context.m_pLocalModels);
        WriteLocalModels(root);
        WriteAssembledCases(root, m_context.m_pAssembledCases);
        WriteSelectedCases(root, m_pSelectedCases);
        WriteCasesToBeSolved(root);
        WriteScenarioExecutionLogics(root, m_pScenarioLogic);
        WriteExtendedTagProcessor(root, m_pTagProcessor);
        WriteModelPeriods(root, m_context.m_pPeriodList);
        WritePerCases(root, m_context.m_pPerCases);
        WriteErrorMessages(root, m_pErrorMessages);
        // Written whole through a temporary file: a failed save leaves no file.
        if (!doc.SaveFileUtf8(PathToUtf8(m_strFilePath)))
            throw std::runtime_error(doc.GetLastError().message.GetString());
    }
    catch (const std::exception& e)
    {
        m_context.SetLastError("The run description " + m_strFilePath + " was not written: " + CString(e.what()));
        return false;
    }
    return true;
}

bool CRunDescription::Load(const CString& strPath, bool bUseAliases)
{
    using GroupReader = void (CRunDescription::*)(const CXmlElement&);
    static const std::pair<const char*, GroupReader> kGroupReaders[] = {
        {"QuorModelFile", &CRunDescription::ReadModelFile},
        {"QuorModelFileArray", &CRunDescription::ReadModelFiles},
        {"LocalModelArray", &CRunDescription::ReadLocalModels},
        {"AssembledCases", &CRunDescription::ReadAssembledCases},
        {"SelectedCases", &CRunDescription::ReadSelectedCases},
        {"CasesToBeSolved", &CRunDescription::ReadCasesToBeSolved},
        {"ScenarioExecutionLogics", &CRunDescription::ReadScenarioExecutionLogics},
        {"ExtendedTagProcessor", &CRunDescription::ReadExtendedTagProcessor},
        {"QuorPeriods", &CRunDescription::ReadModelPeriods},
        {"PerCases", &CRunDescription::ReadPerCases},
        {"ErrorMessages", &CRunDescription::ReadErrorMessages},
    };
    const CString path = strPath.IsEmpty() ? m_strFilePath : strPath;
    CString resolved;
    ResolvePathNoCase(path, resolved);
    CXmlDocument doc;
    if (!doc.LoadFileUtf8(PathToUtf8(resolved)))
    {
        XmlError error = doc.GetLastError();
        error.fileName = path;
        m_context.RunFolder().ReportFileFailure(path,
                                                "The run description " + error.Describe() + ". Nothing was loaded.");
        return false;
    }
    const CXmlElement root = doc.GetRoot();
    // A context without loaded data lets go of the application's lists and
    // model before it reads: loaded and borrowed objects never mix, and the
    // release frees exactly what loads made. A loaded context appends.
    const bool bAppend = m_bLoaded != FALSE;
    const CString damage =
        FindDamage(root, m_nLoadMode, bAppend && m_context.m_pLocalModels ? m_context.m_pLocalModels->GetSize() : 0,
                   bAppend && m_pLocalModelList ? m_pLocalModelList->GetSize() : 0);
    if (!damage.IsEmpty())
    {
        m_context.RunFolder().ReportFileFailure(path, "The run description " + path + " cannot be loaded: " + damage +
                                                          ". Nothing was loaded.");
        return false;
    }
    if (!bAppend)
    {
        m_bLoaded = TRUE;
        ReleaseLoadedRunData();
    }
    try
    {
        // The root's name is not compared; its children are read by name in
        // document order, and names nobody reads (FileVersion among them) are skipped.
        for (const CXmlElement& child : root.GetChildren())
        {
            const CString name = child.GetName();
            bool bGroup = false;
            for (const auto& [groupName, reader] : kGroupReaders)
            {
                if (name == groupName)
                {
                    (this->*reader)(child);
                    bGroup = true;
                    break;
                }
            }
            if (!bGroup)
                ReadSystemOrFlagElement(child);
        }
    }
    catch (const std::exception& e)
    {
        m_bLoaded = m_loadedRunData ? TRUE : FALSE;
        m_context.RunFolder().ReportFileFailure(path, "The run description " + path +
                                                          " was not loaded completely: " + CString(e.what()));
        return false;
    }
    m_bLoaded = TRUE;
    if (!RebuildNameModels(bUseAliases))
    {
        m_context.RunFolder().ReportFileFailure(
            path, "The run description " + path +
                      " was loaded, but its model names were not: there are fewer local models than "
                      "local model files.");
        return false;
    }
    return true;
}

void CRunDescription::ReleaseLoadedRunData()
{
    if (!m_bLoaded)
        return;
    // The members that loads fill; borrowed lists are only let go, the
    // loaded ones are freed with the store below.
    m_pDoDbSolution = nullptr;
    m_context.m_pMainModel = nullptr;
    m_context.m_pLocalModels = nullptr;
    m_pLocalModelList = nullptr;
    m_context.m_pAssembledCases = nullptr;
    m_pScenarioLogic = nullptr;
    m_pTagProcessor = nullptr;
    m_context.m_pPeriodList = nullptr;
    m_context.m_pPerCases = nullptr;
    m_pSelectedCases = nullptr;
    m_pCasesToBeSolved = nullptr;
    m_pErrorMessages = nullptr;
    m_pLocalModelNameList = nullptr;
    m_pReportedLocalModelNames = nullptr;
    m_pLocalModelCodes = nullptr;
    m_nameModels.clear();
    m_nameModelFiles.clear();
    if (m_loadedRunData)
    {
        // Nothing may keep a model file that goes.
        const auto forget = [this](const CQuorModelFile* pModel)
        {
            m_context.RunFolder().ForgetModel(pModel);
            if (m_context.m_pCurrentModel == pModel)
                m_context.m_pCurrentModel = nullptr;
        };
        for (const auto& pModel : m_loadedRunData->modelFiles)
            forget(pModel.get());
        for (int i = 0; i < m_loadedRunData->localModelFiles.GetSize(); ++i)
            forget(m_loadedRunData->localModelFiles[i]);
        m_loadedRunData.reset();
    }
    m_bLoaded = FALSE;
}
