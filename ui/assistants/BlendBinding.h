// The blend window without its widgets: four grids of six rows over the
// blending records (the blends; the selected blend's sale price and bounds,
// base row then one row per period; its specifications; its stocks with the
// recipe fractions or targets and their total), filled from the records and
// stored back before anything changes what they show, with the window's
// commands (add, remove and copy a blend, add and remove a specification,
// the checks before a sub-window opens, the save).
#pragma once

#include "ui/assistants/BlendDoc.h"
#include "ui/assistants/SDBinding.h"
#include "util/grid/WizGrid.h"

#include <vector>

constexpr int kBlendGridRows = 6;

enum BlendGridKind
{
    BLEND_GRID_BLENDS,
    BLEND_GRID_SALES,
    BLEND_GRID_SPECS,
    BLEND_GRID_STOCKS,
    BLEND_GRID_COUNT
};

class CBlendViewWizGrid : public CWizGrid
{
public:
    explicit CBlendViewWizGrid(BlendGridKind kind) : m_kind(kind) {}
    void DefineColumns() override;
    BOOL Setup() { return InitGrid(kBlendGridRows); }
    BlendGridKind m_kind;
};

// What the blend window asks its owner to do after a command.
enum BlendSubView
{
    BLEND_SUB_NONE,
    BLEND_SUB_SPEC,
    BLEND_SUB_STOCK,
    BLEND_SUB_PROPERTY,
};

class CBlendViewBinding
{
public:
    explicit CBlendViewBinding(CBlendDoc& document);

    CBlendViewWizGrid& Grid(BlendGridKind kind) { return m_grids[kind]; }
    int& Offset(BlendGridKind kind) { return m_offsets[kind]; }
    // Records the grid pages through (the sales grid: base row and periods).
    int RecordCount(BlendGridKind kind) const;

    // Fills the blends grid, then the three grids of the selected blend.
    void FillAll();
    void FillSales();
    void FillSpecs();
    void FillStocks();
    // Commits the grid's open edit and stores its changed cells.
    void Store(BlendGridKind kind);
    void StoreAll();

    // After the blends grid's current row moved: stores the old blend's
    // grids, selects the blend of that row, and shows its data from the top.
    // FALSE when the selection did not change.
    BOOL FollowBlendsRow();
    // The grid's scroll routine; TRUE when its first row moved.
    BOOL Scroll(BlendGridKind kind, SDScrollCode code, int nThumb = 0);

    std::vector<CString> BlendCodes() const;
    // A new blend of the New Blend dialog's code, name and type text,
    // selected on the blends grid's last page.
    void AddBlend(const CString& strCode, const CString& strName, const CString& strType);
    BOOL RemoveBlend();
    // The copy of the selected blend; FALSE (beep) when none is selected.
    BOOL CanCopyBlend() const;
    void CopyBlend(const CString& strCode, const CString& strName);
    // Whether a specification may be added: FALSE with a beep (no blend) or
    // 15404 (a formula blend).
    BOOL CanAddSpec();
    void AddSpec(const CString& strCode);
    BOOL RemoveSpec();

    // The checks before a sub-window opens: the document's selection set,
    // FALSE (beep or warning) when it may not open. bOtherOpen: the
    // document has a sub-window open (its warning shown).
    BOOL PrepareSpecView();
    BOOL PrepareStockView();
    BOOL PreparePropertyView();
    // The warning of the open sub-window; FALSE when none is open.
    static BOOL RefuseWhileOpen(BlendSubView open);

    // Stores the grids and checks them (15088, 15058, 15060, 15251 and the
    // code-length rule); TRUE when the save may go on.
    BOOL ValidateForSave();
    // The save road: checks, confirmation, the six tables.
    BOOL Save();

    int m_nSelBlend = -1;
    int m_nSaleRow = -1;

private:
    CBlendingWizard& Wizard() const { return m_document.BlendingWizard(); }
    CBlend* Selected() const;
    BOOL Locked(const CNullableValue& value) const;
    void SelectFromBlendsRow();
    void StoreBlends();
    void StoreSales();
    void StoreSpecs();
    void StoreStocks();
    void ResetDetailOffsets();

    CBlendDoc& m_document;
    CBlendViewWizGrid m_grids[BLEND_GRID_COUNT] = {
        CBlendViewWizGrid(BLEND_GRID_BLENDS), CBlendViewWizGrid(BLEND_GRID_SALES), CBlendViewWizGrid(BLEND_GRID_SPECS),
        CBlendViewWizGrid(BLEND_GRID_STOCKS)};
    int m_offsets[BLEND_GRID_COUNT] = {};
    CString m_strStocksHeader;
};

// Limit names never listed as a blend's quality limits.
BOOL IsReservedSpecName(const CString& strCode);
// A limit code the quality-limit window can open: N, X or P, then
// 4 or 5 characters in all (3 to 22 with extended tags).
BOOL IsModifiableSpecCode(const CQuorWizard& wizard, const CString& strCode);
