/*
 * Supplies the case and solution lists for the analysis dialogs and moves the parametric choices
 * to and from the settings. The lists are built from the assembled cases and from the solution
 * files in the model directory, and an index tells which entry matches the stored number. Entries
 * are plain text, so Load and Store depend on one fixed layout: the list builders write it and
 * ParseCase takes it apart again.
 */
#include "analysis/goal/ParametricDialogModel.h"

#include "appcore/AppSession.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

// Returns an empty list when the cases cannot be read or assembled, which callers cannot tell from
// a model without cases.
std::vector<std::pair<int, CString>> ModelCaseTitles(const CQuorModelFile& model)
{
    std::vector<std::pair<int, CString>> titles;
    CCaseState state;
    AppSession().RefreshCases(state);
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    if (!ReadRawCases(state, model, raw, localRaw) || !AssembleCases(state, model, raw, localRaw, assembled))
        return titles;
    for (int i = 0; i < assembled.GetSize(); ++i)
    {
        const CAssembledCase* c = assembled[i];
        if (c != nullptr && c->m_strModel == model.m_strModelName && !c->IsEmptyCase())
            titles.emplace_back(c->m_nCase, c->m_strName);
    }
    std::sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return titles;
}

std::vector<int> VenkSolutionNumbers(const CQuorModelFile& model)
{
    std::vector<int> numbers;
    std::error_code ec;
    // With the error code given, a directory that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(model.GetModelDirectory()), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("VENK_Solution.", 0) != 0 || !entry.is_regular_file(ec) || name[0] == '.')
            continue;
        // The prefix ends in a dot, so there is an extension to cut. "VENK_Solution.12" gives 12,
        // while "VENK_Solution.3.bak" gives 0 from "bak" and is left out.
        const int number = std::atoi(entry.path().extension().string().substr(1).c_str());
        if (number >= 1)
            numbers.push_back(number);
    }
    // Sorting has to come first because unique drops only neighbouring repeats; files ending in .7
    // and .007 both give 7.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The index stays 0, the base model, when no case has the selected number.
std::vector<CString> AnalysisCaseEntries(const CQuorModelFile& model, int selected, int& index)
{
    std::vector<CString> entries = {"000  Base Model (No Case)"};
    index = 0;
    for (const auto& [number, title] : ModelCaseTitles(model))
    {
        CString entry;
        // Three digits and two spaces put the title at position 5, where ParseCase looks for it;
        // this holds for numbers up to 999.
        entry.Format("%03d  %s", number, title.GetString());
        entries.push_back(entry);
        if (number == selected)
            index = static_cast<int>(entries.size()) - 1;
    }
    return entries;
}

std::vector<CString> AnalysisSolutionEntries(const CQuorModelFile& model, int selected, int& index)
{
    std::vector<CString> entries = {"<None>"};
    index = 0;
    for (const int n : VenkSolutionNumbers(model))
    {
        CString entry;
        entry.Format("%d", n);
        entries.push_back(entry);
        if (n == selected)
            index = static_cast<int>(entries.size()) - 1;
    }
    return entries;
}

void CParametricDialogModel::Load(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    int caseIndex = 0;
    m_cases = AnalysisCaseEntries(model, s.m_ParametricCaseToAnalyze.GetValue(), caseIndex);
    m_strCase = m_cases[static_cast<std::size_t>(caseIndex)];
    m_solutions = AnalysisSolutionEntries(model, s.m_Parametric_VENK_Solution.GetValue(), m_nSolution);
    m_bGenerate = s.m_GenerateOn.GetValue() != 0;
    // Starts off on each load whatever the settings hold, and the comment starts empty.
    m_bWriteDatabase = false;
    m_bWriteKwr = s.m_WriteParametricsXLR.GetValue() != 0;
    m_strComment.Empty();
}

// "007  Winter" gives 7 and "Winter"; a typed "12" gives 12 with an empty title. Text that does
// not start with a number gives 0, the base model.
void CParametricDialogModel::ParseCase(const CString& text, int& number, CString& title)
{
    number = std::atoi(text.Left(3).GetString());
    title = text.GetLength() > 5 ? text.Mid(5) : CString();
}

void CParametricDialogModel::Store(CQuorModelFile& model, CString& caseTitle, CString& comment) const
{
    CModelSettingValues& s = model.m_settings;
    int number = 0;
    ParseCase(m_strCase, number, caseTitle);
    // "<None>" is not a number, so it becomes 0, the same as an index outside the list.
    const int solution = m_nSolution >= 0 && m_nSolution < static_cast<int>(m_solutions.size())
                             ? std::atoi(m_solutions[static_cast<std::size_t>(m_nSolution)].GetString())
                             : 0;
    s.m_ParametricCaseToAnalyze.SetValue(number);
    s.m_Parametric_VENK_Solution.SetValue(solution);
    // The chosen case goes into both case settings, so they agree after a store.
    s.m_CaseToAnalyze.SetValue(number);
    s.m_GenerateOn.SetValue(m_bGenerate ? 1 : 0);
    s.m_WriteDatabase.SetValue(m_bWriteDatabase ? 1 : 0);
    s.m_WriteParametricsXLR.SetValue(m_bWriteKwr ? 1 : 0);
    comment = m_strComment;
}
