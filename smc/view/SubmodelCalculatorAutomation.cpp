/*
 * Runs the calculator view without a window by giving it a host that shows nothing and cancels
 * each choice. Both entry points open the view on a file and then either evaluate it or refresh
 * and save it.
 */
#include "smc/view/SubmodelCalculatorAutomation.h"

#include "smc/view/SubmodCalcResultSelect.h"
#include "smc/view/SubmodelCalculatorView.h"
#include "smc/view/SubmodelSelection.h"

namespace
{

// The window a calculator has under automation: a screen of 1024 pixels,
// nothing to show and no one to ask.
class CHeadlessCalculatorHost : public ISubmodelCalculatorHost
{
public:
    int GetScreenWidth() override { return 1024; }
    void PostClose() override { closed = true; }
    void SetFrameTitle(const CString&) override {}
    CString ChooseFileToOpen(const CString&) override { return CString(); }
    CString ChooseFileToSave(const CString&) override { return CString(); }
    void SetClipboardText(const CString&) override {}
    void ShowHelpTopic(const CString&) override {}
    BOOL RunResultSelect(CSubmodCalcResultSelect&) override { return FALSE; }
    void Invalidate() override {}

    // Remembers that the view asked to be closed, which here means that the opening failed.
    bool closed = false;
};

// Sets the pending path for the calculator's opening and clears it after.
class PendingPath
{
public:
    // The path is shared state that the view reads while it opens; the destructor empties it on
    // the early returns too, so a later calculator does not pick it up.
    explicit PendingPath(const CString& path) { PendingSmcPath() = path; }
    ~PendingPath() { PendingSmcPath().Empty(); }
};

} // namespace

int EvaluateSubmodelCalculatorFile(const CString& smcPath, const CString& savePath, BOOL solve)
{
    // The view keeps a reference to the host, so the host is declared first and destroyed last.
    CHeadlessCalculatorHost host;
    CSubmodelCalculatorView view(host);
    {
        PendingPath pending(smcPath);
        if (!view.OnInitialUpdate(smcPath) || host.closed || !view.IsSmcLoaded())
            return -1;
    }
    return view.Evaluate(savePath, solve);
}

BOOL RefreshSmcFileCoefficients(const CString& smcPath)
{
    CHeadlessCalculatorHost host;
    CSubmodelCalculatorView view(host);
    {
        PendingPath pending(smcPath);
        if (!view.OnInitialUpdate(smcPath) || host.closed)
            return FALSE;
    }
    // Takes the file's own path and keeps its folder as the base for the export.
    view.SetSmcDirectory(smcPath);
    if (!view.RefreshWithLog(smcPath))
        return FALSE;
    return view.SaveSmcFile(smcPath);
}
