// The view of every log and listing window: the text view with a context
// menu (menu 201) that follows the run state, the error text of red and
// orange lines for the error assistant, scrolling of all listing windows
// together while "Synchronize scrolling" is on, a modeless Find dialog and
// the Go To dialog, and "ShortTag to ExtendedTag".
#pragma once

#include "gui/views/TxtView.h"
#include "gui/views/TxtViewDialogs.h"
#include "util/text/ShortTagPairs.h"

#include <QPointer>

#include <functional>

class CCommandRouter;
class CQuorTxtView;

// The listing window's modeless Find dialog: Find Next and Find Previous
// save the settings, keep the dialog open and search in the owning view.
class CQuorTxtFindDlg : public CFindDlg
{
    Q_OBJECT

public:
    explicit CQuorTxtFindDlg(CQuorTxtView* view);

protected:
    void OnFindNext() override;
    void OnFindPrevious() override;
    void OnComboDoubleClick() override {}

private:
    void AfterSave();
    QPointer<CQuorTxtView> m_view;
};

class CQuorTxtView : public CTxtView
{
    Q_OBJECT

public:
    explicit CQuorTxtView(CTxtDoc& document, QWidget* parent = nullptr);
    ~CQuorTxtView() override;

    // How many listing views exist.
    static int LiveCount();
    // Where the context menu's commands go (the main window's router); none: the view's own table only.
    static void SetCommandRouter(CCommandRouter* router);
    // Who opens the error assistant with a message text; none: the user is told it is not available.
    static void SetErrorAssistant(std::function<void(const CString&)> open);

    void OnEditFind() override;
    void OnGoTo() override;
    BOOL CanPrint() const override;
    CQuorTxtFindDlg* FindDialog() const { return m_findDlg; }

    // The message text of an error or warning line under a viewport point, else empty.
    CString ErrorTextAt(const QPoint& point);
    const CString& ErrorText() const { return m_strErrorText; }
    // The context menu at a viewport point, its items' states filled (not shown).
    QMenu* BuildContextMenu(const QPoint& point);
    void ShowShortTagPairs();

protected:
    void OnWheel(bool up) override;
    void OnVScroll(int code, int thumb) override;
    void OnHScroll(int code, int thumb) override;
    bool OnKeyDown(unsigned key, bool shift, bool ctrl) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Every listing view (this one included) while synchronized scrolling is on, else this one.
    std::vector<CTxtView*> ScrollPartners();
    void AlignPartners();

    CString m_strErrorText;
    QPointer<CQuorTxtFindDlg> m_findDlg;
};

// Dialog 17901: the pairs of short and extended tags, the pair of the
// given short tag highlighted at the top. Returns the highlighted row, -1
// when none.
int RunShowTagsDialog(QWidget* parent, const std::vector<TagPair>& pairs, const CString& selectTag);

// Registers the listing windows on the text templates (documents and
// windows): a document opened through them shows in a child frame with a
// CQuorTxtView. router: the main window's command router.
void RegisterTextWindows(CCommandRouter* router);
