// Document templates and the registry of the program's templates.
#pragma once

#include "platform/uicore/Document.h"

#include <functional>
#include <memory>
#include <vector>

// The seven document strings of a template's resource, in their order.
enum DocStringIndex
{
    windowTitle = 0,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
};

// What a template makes: its documents, and (when a windowed library has
// registered one) the frame and view that show a document. A template
// without a window factory makes documents only and says it cannot show them.
class CDocTemplate
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    // Makes a frame with its view for the document; FALSE when it could not.
    using WindowFactory = std::function<BOOL(CDocument& document)>;

    CDocTemplate(UINT nIDResource, CString documentClass, CString frameClass, CString viewClass,
                 DocumentFactory factory = {});

    UINT GetResourceId() const { return m_nIDResource; }
    const CString& GetDocumentClass() const { return m_strDocumentClass; }
    const CString& GetFrameClass() const { return m_strFrameClass; }
    const CString& GetViewClass() const { return m_strViewClass; }

    // The template whose menus and keys this one shares (null: its own).
    CDocTemplate* GetSharedMenuTemplate() const { return m_pSharedMenus; }
    void SetSharedMenuTemplate(CDocTemplate* pTemplate) { m_pSharedMenus = pTemplate; }

    // One of the seven strings; FALSE and an empty text for an unknown index.
    BOOL GetDocString(CString& text, int index) const;
    // Sets the seven strings from the resource text: fields separated by '\n'.
    void SetDocStrings(const CString& resourceText);

    void SetDocumentFactory(DocumentFactory factory) { m_documentFactory = std::move(factory); }
    void SetWindowFactory(WindowFactory factory) { m_windowFactory = std::move(factory); }
    BOOL HasWindowFactory() const { return m_windowFactory ? TRUE : FALSE; }

    // Makes a document (null without a factory). When a path is given, the
    // document opens it, else it starts new; a failure gives null. The
    // template keeps the documents it made until they are closed.
    CDocument* OpenDocumentFile(const CString& path, BOOL bMakeVisible = TRUE);
    // Shows the document in a new window; FALSE when the template has no
    // window factory or it failed. The reporter installed with
    // SetNotShownReporter is then told why: NotAvailableText() without a
    // factory, NotOpenedText() when the factory failed without giving its
    // own reason (see WindowReasonGiven).
    BOOL CreateWindowFor(CDocument& document);
    static void SetNotShownReporter(std::function<void(const CString&)> reporter);
    // Called by a window factory that has already told the planner why it
    // makes no window (a missing input, a cancelled choice): no second
    // message follows its own.
    static void WindowReasonGiven();
    // Brings the window showing the document to the front: TRUE when one does.
    // The window layer installs the activator; without one nothing is shown.
    static BOOL ActivateWindowOf(CDocument& document);
    static void SetWindowActivator(std::function<BOOL(CDocument&)> activator);
    // Closes the document and forgets it.
    void CloseDocument(CDocument* pDocument);

    const std::vector<std::unique_ptr<CDocument>>& Documents() const { return m_documents; }
    void CloseAllDocuments();

    // The text said when this build has no window for the template's documents.
    CString NotAvailableText() const;
    // The text said when the window exists but could not be opened.
    CString NotOpenedText() const;

private:
    UINT m_nIDResource;
    CString m_strDocumentClass;
    CString m_strFrameClass;
    CString m_strViewClass;
    CDocTemplate* m_pSharedMenus = nullptr;
    CString m_docStrings[7];
    DocumentFactory m_documentFactory;
    WindowFactory m_windowFactory;
    std::vector<std::unique_ptr<CDocument>> m_documents;
};

// One row of the program's template table, in start-up order.
struct DocTemplateRow
{
    int number; // 1-based place in start-up order
    UINT resourceId;
    int sharesMenusOf; // the number of the template whose menus it shares, 0 for none
    const char* documentClass;
    const char* frameClass;
    const char* viewClass;
    const char* member; // the application member that keeps it, or "" for a program-wide pointer
};

// The 29 document templates of the program, in start-up order.
const std::vector<DocTemplateRow>& ProgramDocTemplateRows();

// The registry of the templates made at start-up. Libraries look a template
// up by the member name that keeps it ("m_pTextDocTemplate") or by its
// place, and register their factories on it.
class CDocTemplateRegistry
{
public:
    static CDocTemplateRegistry& Get();

    // Makes the 29 templates (again), without factories, with the document
    // strings of their resource ids from the string table.
    void RegisterProgramTemplates(std::function<CString(UINT)> resourceText);
    void Clear();

    const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return m_templates; }
    CDocTemplate* ByMember(const char* member) const;
    CDocTemplate* ByNumber(int number) const;
    // The first template whose view class has the name.
    CDocTemplate* ByViewClass(const char* viewClass) const;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_members;
};
