// Status text and progress shown while the program works.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <mutex>

// The status bar's first pane, its progress bar and the per-case progress of a
// run (the case status and case chart panes). The GUI draws them; the headless
// implementation only remembers the last values.
class IStatusDisplay
{
public:
    virtual ~IStatusDisplay() = default;

    // Text of the first status-bar pane.
    virtual void SetStatusText(const CString& text) = 0;
    // Progress bar of the status bar: position of maximum; a maximum <= 0 clears it.
    virtual void SetProgress(int position, int maximum) = 0;
    // Clears the progress bar and restores the idle text.
    virtual void ResetProgress() = 0;

    // Per-case progress of a run.
    virtual void ResetCaseProgress() = 0;
    virtual void SetCaseStatus(int caseNumber, int statusCode) = 0;
    virtual void SetCaseObjective(int caseNumber, double objective) = 0;
    virtual void SetCasePercent(int caseNumber, int percent) = 0;
};

// What the headless display remembers of one case.
struct CaseProgressState
{
    int statusCode = 0;
    double objective = 1e30;
    int percent = 0;
};

class CHeadlessStatusDisplay : public IStatusDisplay
{
public:
    void SetStatusText(const CString& text) override;
    void SetProgress(int position, int maximum) override;
    void ResetProgress() override;
    void ResetCaseProgress() override;
    void SetCaseStatus(int caseNumber, int statusCode) override;
    void SetCaseObjective(int caseNumber, double objective) override;
    void SetCasePercent(int caseNumber, int percent) override;

    CString GetStatusText() const;
    int GetProgressPosition() const;
    int GetProgressMaximum() const;
    // FALSE when nothing was reported for the case since the last reset.
    BOOL GetCaseProgress(int caseNumber, CaseProgressState& state) const;

private:
    mutable std::mutex m_mutex;
    CString m_strText;
    int m_nPosition = 0;
    int m_nMaximum = 0;
    std::map<int, CaseProgressState> m_cases;
};

// Shows the text in the first pane of the status bar.
void SetStatusBarText(const CString& text);
// Shows the text of a string id there (an id without text leaves the pane blank).
void SetStatusBarTextFromResource(UINT nID);
// Shows the text of a string id with %1 replaced by the argument.
void SetStatusBarTextFormatted(UINT nID, const CString& argument);
// The progress bar of the status bar.
void SetStatusBarProgress(int position, int maximum);
void ResetStatusBarProgress();
