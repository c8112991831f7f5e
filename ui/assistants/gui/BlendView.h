// The Blending assistant's windows: the blend window (blends, the selected
// blend's sales, specifications and stocks, each grid with a scroll bar)
// and the three windows it opens one at a time on the selected blend: its
// specification across the periods, its stocks, a stock's properties. A
// sub-window's OK applies its edits to the records and tells the blend
// window; Cancel closes it alone. Closing the blend window closes them all.
#pragma once

#include "ui/assistants/BlendBinding.h"
#include "ui/assistants/BlendSubBindings.h"
#include "ui/assistants/gui/AssistantView.h"

class CBlendDoc;
class QLineEdit;
class QScrollBar;

class CBlendView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CBlendView(CBlendDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;
    void OnUpdate(IView* pSender, long lHint) override;

    CBlendViewBinding& Binding() { return m_binding; }
    CWizGridView* GridView(BlendGridKind kind) const { return m_views[kind]; }
    QScrollBar* ScrollBar(BlendGridKind kind) const { return m_scrolls[kind]; }

private:
    void Show(BlendGridKind kind);
    void ShowAll();
    // The blends grid's current row may have moved.
    void FollowBlend();
    // The open sub-window, else BLEND_SUB_NONE.
    BlendSubView OpenSubView() const;
    void OpenSubWindow(const char* pszViewClass);
    void OnAddBlend();
    void OnCopyBlend();
    void OnAddSpec();

    CBlendViewBinding m_binding;
    CWizGridView* m_views[BLEND_GRID_COUNT] = {};
    QScrollBar* m_scrolls[BLEND_GRID_COUNT] = {};
};

// The common road of the three sub-windows: OK, Cancel and Help stacked at
// (x, y); only their own window closes.
class CBlendSubView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CBlendSubView(CBlendDoc& document, QWidget* parent = nullptr);
    bool Save() override { return false; }
    bool ClosesAlone() const override { return true; }

protected:
    CBlendDoc& BlendDocument() const;
    // OK runs `ok`; on TRUE the blend window is told and this window closes.
    void AddOkCancelHelp(int x, int y, std::function<BOOL()> ok);
};

class CBlendSpecView : public CBlendSubView
{
    Q_OBJECT

public:
    explicit CBlendSpecView(CBlendDoc& document, QWidget* parent = nullptr);
    void CommitGrids() override;
    CBlendSpecBinding& Binding() { return m_binding; }
    CWizGridView* GridView() const { return m_view; }
    QLineEdit* PropertyBox() const { return m_property; }

private:
    CBlendSpecBinding m_binding;
    CWizGridView* m_view = nullptr;
    QLineEdit* m_property = nullptr;
};

class CBlendStockView : public CBlendSubView
{
    Q_OBJECT

public:
    explicit CBlendStockView(CBlendDoc& document, QWidget* parent = nullptr);
    void CommitGrids() override;
    CBlendStockBinding& Binding() { return m_binding; }
    // 0: the available stocks, 1: the current ones.
    CWizGridView* GridView(int which) const { return m_views[which]; }

private:
    void Show();

    CBlendStockBinding m_binding;
    CWizGridView* m_views[2] = {};
    QScrollBar* m_scrolls[2] = {};
};

class CBlendPropView : public CBlendSubView
{
    Q_OBJECT

public:
    explicit CBlendPropView(CBlendDoc& document, QWidget* parent = nullptr);
    void CommitGrids() override;
    CBlendPropBinding& Binding() { return m_binding; }
    CWizGridView* GridView() const { return m_view; }

private:
    void Show();

    CBlendPropBinding m_binding;
    CWizGridView* m_view = nullptr;
    QScrollBar* m_scroll = nullptr;
};
