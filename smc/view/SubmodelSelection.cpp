/*
 * Gathers the submodel names and case labels of the current model, lets the dialog choose among
 * them and hands the choice on. PrepareSubmodelCalculator fills two string lists, OnInitDialog
 * copies them into sorted vectors, and OnOK writes the chosen names to the output list. The case
 * goes another way: it lives in theApp and changes as soon as a label is selected, without waiting
 * for OnOK. The list pointers must be set before OnInitDialog runs.
 */
#include "smc/view/SubmodelSelection.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/SubmodelNames.h"
#include "smc/SmcStrings.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{

bool DatabaseModel()
{
    const CQuorModelFile* model = AppSession().Model();
    return model != nullptr && model->m_dbConnection.IsModelDatabase();
}

} // namespace

CStringList& CalculatorSubmodels()
{
    return theApp.m_lstCalcSubmodels;
}

int& CalculatorCase()
{
    return theApp.m_nSubmodelCalcCase;
}

CString& PendingSmcPath()
{
    return theApp.m_strPendingSmcPath;
}

// The list must already be in this order. A text equal to others but for case goes after them, so
// duplicates stay and keep their order of arrival.
void InsertSorted(std::vector<CString>& list, const CString& text)
{
    auto at = std::upper_bound(list.begin(), list.end(), text,
                               [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    list.insert(at, text);
}

BOOL CSelectSubmodelsDlg::OnInitDialog()
{
    m_names.clear();
    m_labels.clear();
    if (m_pSubmodelNames != nullptr)
        for (POSITION pos = m_pSubmodelNames->GetHeadPosition(); pos != nullptr;)
        {
            CString name = m_pSubmodelNames->GetNext(pos);
            // Expanded before the insertion, so that the list is sorted by the names it shows.
            if (DatabaseModel())
                name = Services::Get().tags().ExpandSellTag(name);
            InsertSorted(m_names, name);
        }
    // Flags and names share their indexes. The flags are sized only now because each insertion
    // above can shift the names behind it.
    m_selected.assign(m_names.size(), false);
    if (m_pCaseLabels != nullptr)
        for (POSITION pos = m_pCaseLabels->GetHeadPosition(); pos != nullptr;)
            InsertSorted(m_labels, m_pCaseLabels->GetNext(pos));
    // The last label in text order is preselected, which also sets the case. Of "1", "10", "2" and
    // "base model" it is "base model", as letters sort after digits. Without labels the case stays
    // as it was.
    if (!m_labels.empty())
        SelectCase(static_cast<int>(m_labels.size()) - 1);
    m_bOkEnabled = FALSE;
    return TRUE;
}

void CSelectSubmodelsDlg::SetSubmodelSelected(int index, bool selected)
{
    // An index outside the list makes at() throw; a negative one turns into a huge size_t and
    // throws too.
    m_selected.at(static_cast<size_t>(index)) = selected;
    OnSubmodelSelChange();
}

void CSelectSubmodelsDlg::OnSubmodelSelChange()
{
    m_bOkEnabled = std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
}

void CSelectSubmodelsDlg::SelectCase(int index)
{
    if (index < 0 || index >= static_cast<int>(m_labels.size()))
        return;
    m_nCase = index;
    OnCaseSelChange();
}

void CSelectSubmodelsDlg::OnCaseSelChange()
{
    // atoi gives 12 for "12" and 0 for "base model", which has no leading digits.
    if (m_nCase >= 0)
        CalculatorCase() = std::atoi(m_labels[static_cast<size_t>(m_nCase)]);
}

void CSelectSubmodelsDlg::OnOK()
{
    if (m_pSelectedSubmodels == nullptr)
        return;
    m_pSelectedSubmodels->RemoveAll();
    for (size_t i = 0; i < m_names.size(); ++i)
    {
        if (!m_selected[i])
            continue;
        CString name = m_names[i];
        if (DatabaseModel())
            name = Services::Get().tags().GetShortSalesName(name, AppSession().KeepThreeLetterAliases());
        m_pSelectedSubmodels->AddTail(name);
    }
}

BOOL PrepareSubmodelCalculator(CStringList& names, CStringList& caseLabels)
{
    InstallSmcStrings();
    names.RemoveAll();
    caseLabels.RemoveAll();
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    if (model == nullptr)
        return FALSE;
    ListSubmodelNames(names, *model);
    // Reset ahead of the early returns, so that no case of an earlier call remains.
    CalculatorCase() = 0;
    if (DatabaseModel() || names.IsEmpty())
        return TRUE;
    if (model->m_settings.m_UseVenkMGOn.GetValue() == 0)
    {
        // The submodel tables of such a model are the same for every case:
        // the calculator shows the model's own tables, which the case box says.
        caseLabels.AddTail("base model");
        return TRUE;
    }
    // A model that builds its tables per case: one label per case whose
    // tables the matrix generator wrote ("NewMGData<case>.fil").
    std::vector<CString> found;
    // With the error code a missing directory gives an empty loop instead of an exception, and the
    // check for no labels takes over.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(static_cast<const char*>(model->GetModelDirectory()), ec))
    {
        const std::string file = entry.path().filename().string();
        const std::string prefix = "NewMGData", suffix = ".fil";
        // The length test comes first, as it keeps the subtraction for the suffix from wrapping
        // below zero. "NewMGData012.fil" passes and becomes "12" below, "NewMGData.fil" becomes
        // "base model".
        if (file.size() < prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        CString label = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()).c_str();
        if (label.IsEmpty())
            label = "base model";
        else
            label.Format("%d", std::atoi(label));
        // Different files can end in one label, as "1" and "001" both become "1".
        if (std::find(found.begin(), found.end(), label) == found.end())
            found.push_back(label);
    }
    if (found.empty())
        return ShowWarningId(IDS_SMC_NO_TABLE_CACHE);
    for (const CString& label : found)
        caseLabels.AddTail(label);
    if (session.CurrentCaseNumber() != -1)
        CalculatorCase() = session.CurrentCaseNumber();
    return TRUE;
}
