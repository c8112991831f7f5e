// Message presenter for runs without a display: nothing is shown, every
// question gets the answer of an unattended run, and everything asked is
// recorded and written to the log sink (stderr unless a sink is set).
#pragma once

#include "util/MessagePresenter.h"

#include <functional>
#include <vector>

class CHeadlessMessagePresenter : public IMessagePresenter
{
public:
    struct DialogRecord
    {
        UINT nDialogId = 0;
        std::map<CString, CString> values;
        int result = 0;
    };

    // Receives one line per message (Windows-1252 text).
    using LogSink = std::function<void(const CString& line)>;

    CHeadlessMessagePresenter() = default;

    int ShowMessageBox(const MessageBoxRequest& request) override;
    int AskThreeButtons(const ThreeButtonRequest& request) override;
    int ShowCustomDialog(UINT nDialogId, std::map<CString, CString>& values, int defaultResult) override;
    BOOL HasActiveWindow() const override { return m_bHasActiveWindow; }
    BOOL HasMainWindow() const override { return m_bHasMainWindow; }
    void Beep(UINT nType) override;

    // The answer an unattended run gives to a box of the given style:
    // IDOK for OK and OK/Cancel, IDNO for Yes/No and Yes/No/Cancel.
    static int UnattendedAnswer(UINT style);

    // What the presenter pretends about windows (both FALSE by default).
    void SetHasActiveWindow(BOOL b) { m_bHasActiveWindow = b; }
    void SetHasMainWindow(BOOL b) { m_bHasMainWindow = b; }

    // Replaces the log sink; an empty function silences the log.
    void SetLogSink(LogSink sink)
    {
        m_sink = std::move(sink);
        m_bSinkSet = true;
    }

    const std::vector<MessageBoxRequest>& GetMessages() const { return m_messages; }
    const std::vector<ThreeButtonRequest>& GetQuestions() const { return m_questions; }
    const std::vector<DialogRecord>& GetDialogs() const { return m_dialogs; }
    const std::vector<UINT>& GetBeeps() const { return m_beeps; }
    void Clear();

private:
    void Log(const CString& line);

    std::vector<MessageBoxRequest> m_messages;
    std::vector<ThreeButtonRequest> m_questions;
    std::vector<DialogRecord> m_dialogs;
    std::vector<UINT> m_beeps;
    LogSink m_sink;
    bool m_bSinkSet = false;
    BOOL m_bHasActiveWindow = FALSE;
    BOOL m_bHasMainWindow = FALSE;
};
