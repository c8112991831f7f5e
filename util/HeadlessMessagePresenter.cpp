#include "util/HeadlessMessagePresenter.h"

#include "platform/afx/Codepage.h"

#include <cstdio>

namespace
{

const char* IconWord(UINT style)
{
    switch (style & MB_ICONMASK)
    {
    case MB_ICONWARNING: return "warning";
    case MB_ICONINFORMATION: return "information";
    case MB_ICONQUESTION: return "question";
    default: return "message";
    }
}

} // namespace

int CHeadlessMessagePresenter::UnattendedAnswer(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    default: return IDOK;
    }
}

int CHeadlessMessagePresenter::ShowMessageBox(const MessageBoxRequest& request)
{
    m_messages.push_back(request);
    int result = UnattendedAnswer(request.style);
    CString line;
    line.Format("[%s] %s: %s", IconWord(request.style), request.caption.GetString(), request.text.GetString());
    Log(line);
    return result;
}

int CHeadlessMessagePresenter::AskThreeButtons(const ThreeButtonRequest& request)
{
    m_questions.push_back(request);
    CString line;
    line.Format("[question] %s: %s", request.caption.GetString(), request.text.GetString());
    Log(line);
    return request.unattendedResult;
}

int CHeadlessMessagePresenter::ShowCustomDialog(UINT nDialogId, std::map<CString, CString>& values, int defaultResult)
{
    m_dialogs.push_back(DialogRecord{nDialogId, values, defaultResult});
    CString line;
    line.Format("[dialog] %u answered %d", nDialogId, defaultResult);
    // A dialog answered unattended says nothing a planner can act on: it goes
    // to a sink that asked for it, never to standard error.
    if (m_bSinkSet)
        Log(line);
    return defaultResult;
}

void CHeadlessMessagePresenter::Beep(UINT nType)
{
    m_beeps.push_back(nType);
}

void CHeadlessMessagePresenter::Clear()
{
    m_messages.clear();
    m_questions.clear();
    m_dialogs.clear();
    m_beeps.clear();
}

void CHeadlessMessagePresenter::Log(const CString& line)
{
    if (m_bSinkSet)
    {
        if (m_sink)
            m_sink(line);
        return;
    }
    std::string text = Cp1252ToUtf8(line.str());
    std::fprintf(stderr, "%s\n", text.c_str());
}
