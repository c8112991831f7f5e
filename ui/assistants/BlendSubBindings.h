// The three windows the blend window opens, without their widgets:
// - the quality-limit window: one property of the selected blend, minimum,
//   maximum and report-only for the base row and every period, with the
//   property's code (a rename reaches every blend and BLNPROP);
// - the stock window: the blend stocks outside and inside the selected blend,
//   moved across, added, copied and removed, with recipe fractions or
//   targets and penalties;
// - the property window: the BLNPROP values of the selected stock.
// Each works on the document's lists and applies them to the wizard's
// records on OK; nothing is written until the blend window saves.
#pragma once

#include "ui/assistants/BlendDoc.h"
#include "ui/assistants/SDBinding.h"
#include "util/grid/WizGrid.h"

#include <vector>

constexpr int kBlendSpecGridRows = 37;
constexpr int kBlendStockGridRows = 10;
constexpr int kBlendPropGridRows = 12;

class CBlendSubWizGrid : public CWizGrid
{
public:
    enum Kind
    {
        SPECS,
        AVAILABLE_STOCKS,
        CURRENT_STOCKS,
        PROPERTIES
    };
    CBlendSubWizGrid(Kind kind, BOOL bSpecification = TRUE) : m_kind(kind), m_bSpecification(bSpecification) {}
    void DefineColumns() override;
    BOOL Setup();
    Kind m_kind;
    // The current stocks of a specification blend show the targets and penalties.
    BOOL m_bSpecification;
};

// A specification row name: prefix, property and (for a period) the period
// code, joined by ":" with extended tags.
CString MakeSpecRowName(const CQuorWizard& wizard, char cPrefix, const CString& strProperty, const CString& strPeriod);
// The property of a specification row code.
CString SpecPropertyOfCode(const CQuorWizard& wizard, const CString& strCode);

class CBlendSpecBinding
{
public:
    explicit CBlendSpecBinding(CBlendDoc& document);
    CBlendSubWizGrid& Grid() { return m_grid; }
    void Fill();
    // OK: 15088, 15053, 15059 (said, nothing applied) or the edits applied.
    BOOL Ok(const CString& strProperty);
    // The property the window opened with, and the blend's line.
    CString m_strInitialProperty;
    CString BlendLine() const;

private:
    CBlendingWizard& Wizard() const { return m_document.BlendingWizard(); }
    // The period code of grid row r (empty for the base row).
    CString PeriodOfRow(int r) const;
    CBlendDoc& m_document;
    CBlendSubWizGrid m_grid{CBlendSubWizGrid::SPECS};
};

class CBlendStockBinding
{
public:
    explicit CBlendStockBinding(CBlendDoc& document);
    CBlendSubWizGrid& Available() { return m_available; }
    CBlendSubWizGrid& Current() { return m_current; }
    BOOL IsSpecification() const { return m_bSpecification; }

    void FillAvailable();
    void FillCurrent();
    void StoreAvailable();
    void StoreCurrent();
    // bCurrent selects the grid; TRUE when its first row moved.
    BOOL Scroll(BOOL bCurrent, SDScrollCode code, int nThumb = 0);

    void Add();
    BOOL Copy();
    // 15051 asked when other blends use the stock; FALSE when nothing was removed.
    BOOL Remove();
    // ">>" into the blend, "<<" out of it.
    BOOL MoveIn();
    BOOL MoveOut();
    // OK: the checks (15088, 15251, 15252, the code-length rule), then the apply.
    BOOL Ok();

    int m_nAvailableOffset = 0;
    int m_nCurrentOffset = 0;
    CStringArray m_removedKeys;

private:
    CBlendingWizard& Wizard() const { return m_document.BlendingWizard(); }
    void Apply();
    void ScrollAvailableToEnd();

    CBlendDoc& m_document;
    CString m_strBlendKey;
    BOOL m_bSpecification;
    CBlendSubWizGrid m_available{CBlendSubWizGrid::AVAILABLE_STOCKS};
    CBlendSubWizGrid m_current;
};

class CBlendPropBinding
{
public:
    explicit CBlendPropBinding(CBlendDoc& document);
    CBlendSubWizGrid& Grid() { return m_grid; }
    void Fill();
    void Store();
    BOOL Scroll(SDScrollCode code, int nThumb = 0);
    void Add();
    BOOL Copy();
    BOOL Remove();
    // OK: 15088, 15114, 15232, 15250 (said) or the apply's result.
    BOOL Ok();
    CString StockLine() const;
    CString BlendLine() const;

    int m_nOffset = 0;
    CStringArray m_removedKeys;

private:
    CBlendingWizard& Wizard() const { return m_document.BlendingWizard(); }
    BOOL Apply();
    void ScrollToEnd();
    const CRowCol* Stock() const;

    CBlendDoc& m_document;
    CBlendSubWizGrid m_grid{CBlendSubWizGrid::PROPERTIES};
};
