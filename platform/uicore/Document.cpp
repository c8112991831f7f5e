/*
 * Keeps a document's path, title, modified flag and views, and decides whether it may close. The
 * view list holds plain pointers and deletes none of them. CanCloseFrame leads to SaveModified,
 * which puts the one question shared by all documents and, on a yes, relies on the subclass's
 * OnSaveDocument.
 */
#include "platform/uicore/Document.h"

#include "platform/uicore/DocTemplate.h"

#include <algorithm>

namespace
{
constexpr int kYes = 6;
constexpr int kNo = 7;

int AnswerDiscard(const CDocument&)
{
    return kNo;
}
} // namespace

SaveModifiedQuestion CDocument::s_question = AnswerDiscard;

void CDocument::SetPathName(const CString& path, BOOL)
{
    m_strPathName = path;
    const std::string& text = path.str();
    const size_t slash = text.find_last_of("/\\");
    // "logs/run.txt" gives the title "run.txt"; a path without a separator is its own title, and
    // one ending in a separator gives an empty title.
    SetTitle(CString(slash == std::string::npos ? text : text.substr(slash + 1)));
}

void CDocument::AddView(IView* pView)
{
    if (pView && std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
}

void CDocument::RemoveView(IView* pView)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

void CDocument::UpdateAllViews(IView* pSender, long lHint)
{
    // A copy: a view may go away while it is told.
    const std::vector<IView*> views = m_views;
    for (IView* view : views)
        if (view != pSender)
            view->OnUpdate(pSender, lHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString&)
{
    return FALSE;
}

BOOL CDocument::OnSaveDocument(const CString&)
{
    return FALSE;
}

void CDocument::OnCloseDocument()
{
    DeleteContents();
    m_views.clear();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // A null question counts as no. After a no the modified flag stays set; here only a successful
    // save clears it.
    const int answer = s_question ? s_question(*this) : kNo;
    if (answer == kNo)
        return TRUE;
    if (answer != kYes)
        return FALSE;
    if (m_strPathName.IsEmpty() || !OnSaveDocument(m_strPathName))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::CanCloseFrame(IView* pClosingView)
{
    // With no views at all the loop finds nothing and SaveModified still decides.
    for (IView* view : m_views)
        if (view != pClosingView)
            return TRUE;
    return SaveModified();
}
