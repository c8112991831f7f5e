// Documents and the views that show them, without any window.
#pragma once

#include "platform/uicore/CommandTarget.h"

#include <vector>

class CDocument;
class CDocTemplate;

// A view of a document: told when the document changes.
class IView
{
public:
    virtual ~IView() = default;
    // hint 0 with no sender: everything changed.
    virtual void OnUpdate(IView* pSender, long lHint) = 0;
    // The command target of the view, when it takes commands.
    virtual ICommandTarget* CommandTarget() { return nullptr; }
    // The view was activated again: its document window, opened before, was
    // made the active one, or the main window was activated again with it
    // active. The activation that comes with opening the window is not told.
    virtual void OnActivateView() {}
};

// Asks the user whether to save a modified document: IDYES, IDNO or IDCANCEL.
// Headless documents have no one to ask and answer IDNO (discard) unless a
// caller installs another answer.
using SaveModifiedQuestion = int (*)(const CDocument& document);

// A document: its path, title, modified flag and views. Subclasses read and
// write their contents; a document can live without any view (a headless
// run's log).
class CDocument : public CCommandTarget
{
public:
    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, unless told otherwise, the title: the file name part.
    virtual void SetPathName(const CString& path, BOOL bAddToMRU = TRUE);
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& title) { m_strTitle = title; }

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }

    void AddView(IView* pView);
    void RemoveView(IView* pView);
    const std::vector<IView*>& GetViews() const { return m_views; }
    void UpdateAllViews(IView* pSender, long lHint = 0);

    // Contents. The defaults do nothing and succeed (new) or fail (open, save).
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const CString& path);
    virtual BOOL OnSaveDocument(const CString& path);
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();

    // Asks to save a modified document: TRUE when closing may go on (saved,
    // or the user declined); FALSE when the user cancelled or saving failed.
    virtual BOOL SaveModified();
    // Whether the last view's frame may close: SaveModified unless another
    // view remains.
    virtual BOOL CanCloseFrame(IView* pClosingView);

    static void SetSaveModifiedQuestion(SaveModifiedQuestion question) { s_question = question; }

private:
    CString m_strPathName;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<IView*> m_views;
    static SaveModifiedQuestion s_question;
};
