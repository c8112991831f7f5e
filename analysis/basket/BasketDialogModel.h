// What the basket reduction dialog edits, without its window: the case,
// the candidates of the purchase table split into the available and the
// selected feedstocks, each selected one's minimum and maximum purchase, the
// tolerance as a percentage or an absolute amount, the comment and the
// options. Store checks every field first and writes nothing when one is
// wrong (the field named); then it writes the settings, puts the bounds in
// the feedstock maps and gives the selection the run takes.
#pragma once

#include "analysis/basket/BasketCandidates.h"
#include "appcore/SolutionAnalyses.h"

#include <map>
#include <vector>

class CQuorModelFile;

class CBasketDialogModel
{
public:
    // From the model's settings and its purchase table; FALSE with the
    // reason when the table cannot be read (the lists are then empty).
    BOOL Load(CQuorModelFile& model, CString& error);
    // The candidates again for the case, period and plant now chosen. When
    // the case is not the one loaded the bound maps are emptied first and
    // `replaceBounds` says whether the selected feedstocks take the new
    // case's bounds (else they keep the bounds shown). Selected names that
    // are no candidates any more leave the selection.
    BOOL Reload(CQuorModelFile& model, bool replaceBounds, CString& error);
    // TRUE when the case chosen is not the one whose candidates are shown.
    bool CaseChanged() const { return m_nCase != m_nLoadedCase; }
    // The plant box: the model's own name; for a multi-plant model also
    // each local plant's name and "All Local Plants".
    static std::vector<CString> PlantNames(const CQuorModelFile& model);

    std::vector<CString> Available() const;
    const std::vector<CString>& Selected() const { return m_selected; }
    void Select(const std::vector<CString>& names);
    void Deselect(const std::vector<CString>& names);
    void SelectAll();
    void DeselectAll();

    // A bound's text ("" for none) as the list shows it, "%.2f".
    CString BoundText(const CString& name, bool maximum) const;
    // Keeps the text of an edited bound; checked by Store.
    void SetBoundText(const CString& name, bool maximum, const CString& text);

    BOOL Store(CQuorModelFile& model, FeedstockBasketSelection& selection, CString& error);

    std::vector<BasketCandidate> m_candidates;
    std::vector<CString> m_groupTags;
    int m_nCase = 0;
    CString m_strPeriod;
    CString m_strPlant;
    bool m_bUsePercentage = true;
    CString m_strPercentage;
    CString m_strAbsolute;
    CString m_strComment;
    bool m_bFixPreviousPeriods = false;
    bool m_bCreateSpreadsheets = false;
    bool m_bSetMinimaZero = false;
    bool m_bWriteEachSolve = false;

private:
    int m_nLoadedCase = 0;
    std::vector<CString> m_selected;
    std::map<CString, CString> m_minText;
    std::map<CString, CString> m_maxText;
};

// The number of a field's text; FALSE when it is no number.
BOOL ParseFieldNumber(const CString& text, double& value);
