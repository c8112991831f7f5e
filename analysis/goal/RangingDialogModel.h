// What the range analysis configuration dialog edits, without its window:
// the kind ranged (feedstocks, products, capacities), the case, period,
// plant and stored nonlinear solution, the candidates of each kind split
// into Available and Selected, each selected candidate's Min and Max (with
// the bounds before the last case or period change beside them when they
// differ, the row then highlighted), the tolerance, the comment and the run
// options. Store checks every field first and writes nothing when one is
// wrong; then it writes the settings the ranging command reads.
#pragma once

#include "analysis/basket/BasketCandidates.h"
#include "analysis/goal/RangingCommand.h"

#include <array>
#include <map>
#include <vector>

class CQuorModelFile;

// One row of the Selected list.
struct RangingListRow
{
    CString name;
    CString description;
    CString group; // "*" for a group candidate
    CString priorMin;
    CString min;
    CString priorMax;
    CString max;
    bool changed = false; // a bound differs from the one before the last case or period change
};

class CRangingDialogModel
{
public:
    // The boxes, options and the candidates of every kind; FALSE with the
    // reason when the feedstock or product candidates cannot be read (the
    // dialog then closes). A capacity table that cannot be read disables
    // the Capacities choice.
    BOOL Load(CQuorModelFile& model, CString& error);

    // The kind now shown: 1 feedstocks, 2 products, 3 capacities. Products
    // and capacities switch the crude basket reduction off at once, and
    // capacities take the model's own plant.
    void SetType(CQuorModelFile& model, int type);
    int Type() const { return m_nType; }
    // A new case or period: the bounds shown so far become the prior ones,
    // the candidates of the kind are read again.
    BOOL SetCase(CQuorModelFile& model, int index, CString& error);
    BOOL SetPeriod(CQuorModelFile& model, int index, CString& error);
    BOOL SetPlant(CQuorModelFile& model, int index, CString& error);
    // "Also Perform Crude Basket Reduction": the comment becomes
    // "Includes Feedstock Basket Reduction" or empty.
    void SetCrudeReduction(bool on);
    // "Write Each Solve to the Database", stored at OK.
    void SetWriteEachSolve(bool on);
    void SetMinimaZero(bool on);

    const std::vector<BasketCandidate>& Candidates(int type) const;
    std::vector<CString> Available() const;
    const std::vector<CString>& Selected() const;
    void Select(const std::vector<CString>& names);
    void Deselect(const std::vector<CString>& names);
    void SelectAll();
    void DeselectAll();
    std::vector<RangingListRow> SelectedRows() const;

    // An edited Min or Max of a selected candidate: a number without sign
    // (empty: no bound), Min not above Max. FALSE with the reason, nothing
    // stored. The same number as before changes nothing.
    BOOL EditBound(const CString& name, bool maximum, const CString& text, CString& error);

    BOOL Store(CQuorModelFile& model, RangingChoice& choice, CString& error);

    std::vector<CString> m_cases; // "NNN  title", the base entry first
    int m_nCase = 0;
    std::vector<CString> m_solutions; // "<None>", then the numbers
    int m_nSolution = 0;
    std::vector<CString> m_periods;
    int m_nPeriod = 0;
    std::vector<CString> m_plants;
    int m_nPlant = 0;
    std::vector<CString> m_groupTags;
    bool m_bPeriodic = false;
    bool m_bGlobal = false;
    bool m_bCapacitiesEnabled = true;
    bool m_bFixPreviousEnabled = false;
    bool m_bFixPrevious = false;
    bool m_bStartFromBase = true;
    bool m_bCrudeReduction = false;
    bool m_bAllFeedstocks = false;
    bool m_bUsePercentage = true;
    CString m_strPercentage;
    CString m_strAbsolute;
    CString m_strComment;
    bool m_bSpreadsheets = false;
    bool m_bGenerate = false;
    bool m_bResolve = false;
    bool m_bWriteEachSolve = false;
    bool m_bSetMinimaZero = false;

private:
    BOOL ReadCandidates(CQuorModelFile& model, int type, CString& error, bool* missing = nullptr);
    void KeepPriorBounds();
    CString MinText(const CString& name) const;
    std::map<CString, double>& MinMap(int type) const;
    std::map<CString, double>& MaxMap(int type) const;

    int m_nType = 1;
    std::array<std::vector<BasketCandidate>, 3> m_candidates;
    std::array<std::vector<CString>, 3> m_selected;
    std::array<std::map<CString, double>, 3> m_priorMin;
    std::array<std::map<CString, double>, 3> m_priorMax;
};

// A bound as the lists show it: "%.2f", empty for no bound.
CString RangingBoundText(double value);
