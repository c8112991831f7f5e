// The run's identity in the run description: the system elements and the run
// flags (each a direct child of the root), the selected cases and the cases
// the parallel case solver is to solve.
#include "results/rundescription/RunDescriptionData.h"

#include "platform/os/Path.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace rundescription;

namespace
{

// Looked up in the main model's directory when the description is saved; the loading side never
// opens it, because it gets the same numbers from the CasesToBeSolved section.
const char* const kCaseListFile = "MPI_CASE_INFO.DAT";

// The text members of the system elements, by element name.
std::vector<std::pair<const char*, CString*>> TextMembers(CRunDescription& d)
{
    // One table serves both directions: the reader stores an element's text through the pointer,
    // and the writer fetches texts by name. The pointers lead into the description and its
    // context, so the table is built for each call and not kept. A new text needs an entry here
    // and its name in WriteSystemElements, which alone decides the place in the document.
    return {{"System", &d.m_strSystem},
            {"CompanyName", &d.m_strCompanyName},
            {"ProgramVersion", &d.m_strProgramVersion},
            {"OptimizerVersion", &d.Context().m_strOptimizerVersion},
            {"DatabaseDirectory", &d.Context().m_strOutputDatabaseTexts[0]},
            {"DatabaseDescription", &d.Context().m_strOutputDatabaseTexts[1]},
            {"RunID", &d.Context().m_strRunId},
            {"InputDatabaseModelGuid", &d.Context().m_strModelGuid},
            {"PaddedModel", &d.m_strPaddedModel},
            {"HomeDirectory", &d.Context().m_strBaseDirectory},
            {"CalculateTableExt", &d.m_strCalculateTableExt},
            {"DatabaseLogDir", &d.Context().m_strLogDirectory},
            {"UserDomainName", &d.m_strUserDomainName},
            {"UserName", &d.m_strUserName},
            {"MachineDomainName", &d.m_strMachineDomainName},
            {"MachineName", &d.m_strMachineName},
            {"ModelDirectory", &d.m_strModelDirectory}};
}

// The byte flags of the run flag elements, by element name.
std::vector<std::pair<const char*, BYTE*>> FlagMembers(CRunDescription& d)
{
    // Only the reader goes through this table; WriteRunFlagElements names the members itself. A
    // new flag therefore has to be added in both places.
    return {{"DeleteTables", &d.m_bDeleteTables},
            {"DataValidation", &d.m_bDataValidation},
            {"ErrorDetected", &d.m_bErrorDetected},
            {"NoAddinsDuringExcelLaunch", &d.m_bNoAddinsDuringExcelLaunch},
            {"NeedMultipleExecutions", &d.m_bNeedMultipleExecutions}};
}

// Linear search by element name, which is enough for a table of this size. The text is returned as
// a copy.
CString TextOf(const std::vector<std::pair<const char*, CString*>>& members, const char* name)
{
    for (const auto& [element, member] : members)
        if (CString(element) == name)
            return *member;
    // A name that the table lacks is not an error here: its element is written with an empty text,
    // so the names in WriteSystemElements must match the table exactly.
    return CString();
}

// The case number a line of the case list file starts with: its first field.
CString FirstField(const std::string& line)
{
    // For the line "  12  Base" the field begins at index 2 and ends at index 4, which gives "12".
    std::size_t begin = line.find_first_not_of(" \t");
    // A line of blanks only has no field. It is not an empty line, so the caller goes on and
    // writes an element with an empty text for it.
    if (begin == std::string::npos)
        return CString();
    // When no blank follows, the field runs to the end of the line; the caller has already removed
    // a trailing carriage return, which would otherwise become part of it.
    const std::size_t end = line.find_first_of(" \t", begin);
    return CString(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin).c_str());
}

} // namespace

// The texts are written in groups because two numbers, SolutionID and DateRunStart, stand between
// them in the document and need their own formatting.
void CRunDescription::WriteSystemElements(CXmlElement& root)
{
    const auto texts = TextMembers(*this);
    for (const char* name :
         {"System", "CompanyName", "ProgramVersion", "OptimizerVersion", "DatabaseDirectory", "DatabaseDescription"})
        AddElement(root, name, TextOf(texts, name));
    AddElement(root, "SolutionID", IntText(m_context.m_nRunSolutionId));
    for (const char* name :
         {"RunID", "InputDatabaseModelGuid", "PaddedModel", "HomeDirectory", "CalculateTableExt", "DatabaseLogDir"})
        AddElement(root, name, TextOf(texts, name));
    // The start is held as a double; DoubleText picks a form that reads back as the same value.
    AddElement(root, "DateRunStart", DoubleText(m_context.m_dRunStart));
    for (const char* name : {"UserDomainName", "UserName", "MachineDomainName", "MachineName", "ModelDirectory"})
        AddElement(root, name, TextOf(texts, name));
}

void CRunDescription::WriteRunFlagElements(CXmlElement& root)
{
    AddElement(root, "DeleteTables", FlagText(m_bDeleteTables));
    AddElement(root, "ReportPeriod", IntText(m_context.m_nReportedPeriod));
    // An unset pointer and a flag of 0 both give "0"; the && also reduces other nonzero values to
    // 1.
    AddElement(root, "DoDbSolution", FlagText(m_pDoDbSolution && *m_pDoDbSolution));
    AddElement(root, "DataValidation", FlagText(m_bDataValidation));
    AddElement(root, "ErrorDetected", FlagText(m_bErrorDetected));
    AddElement(root, "NoAddinsDuringExcelLaunch", FlagText(m_bNoAddinsDuringExcelLaunch));
    AddElement(root, "NeedMultipleExecutions", FlagText(m_bNeedMultipleExecutions));
}

// Tries the text table, then the byte flags, then the four values that need a conversion of their
// own. Answers false, with nothing changed, for a name that is none of these. When an element
// occurs twice, the later one overwrites the earlier.
bool CRunDescription::ReadSystemOrFlagElement(const CXmlElement& element)
{
    const CString name = element.GetName();
    const CString text = element.GetText();
    for (const auto& [elementName, member] : TextMembers(*this))
    {
        if (name == elementName)
        {
            *member = text;
            return true;
        }
    }
    for (const auto& [elementName, member] : FlagMembers(*this))
    {
        if (name == elementName)
        {
            *member = FlagOf(text);
            return true;
        }
    }
    if (name == "SolutionID")
    {
        int id = 0;
        // Parsed into a local first, so a text that does not start with an integer leaves the
        // context's solution ID as it was.
        if (ScanInt(text, id))
            m_context.m_nRunSolutionId = id;
        return true;
    }
    if (name == "DateRunStart")
    {
        ScanDouble(text, m_context.m_dRunStart);
        return true;
    }
    if (name == "ReportPeriod")
    {
        // Unlike SolutionID, a text without digits is taken here as period 0.
        m_context.m_nReportedPeriod = AtoiText(text);
        return true;
    }
    if (name == "DoDbSolution")
    {
        // A flag of the context's own: the application's is never touched.
        CLoadedRunData& store = LoadedData();
        // The flag is made once and reused by later loads, so a pointer handed out earlier stays
        // valid until the store is released.
        if (!store.doDbSolution)
            store.doDbSolution = std::make_unique<BOOL>(FALSE);
        *store.doDbSolution = FlagOf(text);
        // From here on WriteRunFlagElements writes the loaded value, as it reads through the same
        // pointer.
        m_pDoDbSolution = store.doDbSolution.get();
        return true;
    }
    return false;
}

void CRunDescription::WriteSelectedCases(CXmlElement& root, const CArray<int, int>* pCases)
{
    CXmlElement section = AddElement(root, "SelectedCases");
    for (int i = 0; pCases && i < pCases->GetSize(); ++i)
        AddElement(section, "SelectedCase", IntText(pCases->GetAt(i)));
}

// The numbers come from the case list file and not from m_pCasesToBeSolved, which only a load
// fills.
void CRunDescription::WriteCasesToBeSolved(CXmlElement& root)
{
    CXmlElement section = AddElement(root, "CasesToBeSolved");
    if (!m_context.m_pMainModel)
        return;
    // The case list file of a parallel run; none, or one that cannot be
    // read, leaves the section empty.
    CString path;
    if (!ResolvePathNoCase(JoinPath(m_context.m_pMainModel->GetModelDirectory(), kCaseListFile), path))
        return;
    // Opened in binary mode, so line ends arrive unchanged on every platform; the carriage return
    // of a CR LF pair is removed below.
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    std::string line;
    while (in && std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first empty line ends the list; whatever follows it in the file is not read.
        if (line.empty())
            break;
        // The whole first field: a case number is not cut to the width of
        // the column it stands in.
        AddElement(section, "CaseToBeSolved", FirstField(line));
    }
}

void CRunDescription::ReadSelectedCases(const CXmlElement& section)
{
    // A list that is already set is appended to, so its earlier entries stay in front. Numbers are
    // kept in document order, duplicates included.
    if (!m_pSelectedCases)
        m_pSelectedCases = &LoadedData().selectedCases;
    for (const CXmlElement& child : section.GetChildren("SelectedCase"))
        m_pSelectedCases->Add(AtoiText(child.GetText()));
}

void CRunDescription::ReadCasesToBeSolved(const CXmlElement& section)
{
    // Same rule as for the selected cases: the store's list is used only while none is set, and a
    // second load adds to it.
    if (!m_pCasesToBeSolved)
        m_pCasesToBeSolved = &LoadedData().casesToBeSolved;
    for (const CXmlElement& child : section.GetChildren("CaseToBeSolved"))
        m_pCasesToBeSolved->Add(AtoiText(child.GetText()));
}
