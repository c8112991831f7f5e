/*
 * Makes, owns and closes documents through templates, and keeps the program's templates in one
 * registry. RegisterProgramTemplates builds them from a fixed table; a document factory and a
 * window factory must then be set on a template before it can make and show documents.
 * OpenDocumentFile makes a document, lets it load or start new, stores it and then asks
 * CreateWindowFor for a window. The reporter, the activator and the reason flag are shared by all
 * templates, while each template has its own factories and documents.
 */
#include "platform/uicore/DocTemplate.h"

#include <algorithm>
#include <cstring>

namespace
{
// This and the two functions below hold their value in a local static, built on first use, so it
// can be set during start-up whatever the order in which other static objects are initialised.
std::function<void(const CString&)>& NotShownReporter()
{
    static std::function<void(const CString&)> reporter;
    return reporter;
}
bool& ReasonGivenFlag()
{
    static bool given = false;
    return given;
}
std::function<BOOL(CDocument&)>& WindowActivator()
{
    static std::function<BOOL(CDocument&)> activator;
    return activator;
}
} // namespace

CDocTemplate::CDocTemplate(UINT nIDResource, CString documentClass, CString frameClass, CString viewClass,
                           DocumentFactory factory)
    : m_nIDResource(nIDResource), m_strDocumentClass(std::move(documentClass)), m_strFrameClass(std::move(frameClass)),
      m_strViewClass(std::move(viewClass)), m_documentFactory(std::move(factory))
{
}

BOOL CDocTemplate::GetDocString(CString& text, int index) const
{
    if (index < 0 || index >= 7)
    {
        text.Empty();
        return FALSE;
    }
    text = m_docStrings[index];
    return TRUE;
}

void CDocTemplate::SetDocStrings(const CString& resourceText)
{
    const std::string& text = resourceText.str();
    size_t at = 0;
    for (int i = 0; i < 7; ++i)
    {
        // The position goes one past the end once the last field is taken, which clears the
        // remaining strings left by an earlier call. For "A\n\nB" the fields are "A", "" and "B",
        // then four empty ones. A position equal to the size is still a field, the empty one after
        // a final separator; fields after the seventh are ignored.
        if (at > text.size())
        {
            m_docStrings[i].Empty();
            continue;
        }
        const size_t end = text.find('\n', at);
        m_docStrings[i] = CString(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() + 1 : end + 1;
    }
}

CDocument* CDocTemplate::OpenDocumentFile(const CString& path, BOOL bMakeVisible)
{
    if (!m_documentFactory)
        return nullptr;
    std::unique_ptr<CDocument> document = m_documentFactory();
    if (!document)
        return nullptr;
    // Set before the document loads, so that OnNewDocument and OnOpenDocument can already reach
    // their template. If either fails, the document is destroyed on return without OnCloseDocument
    // being called.
    document->SetDocTemplate(this);
    const BOOL ok = path.IsEmpty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!ok)
        return nullptr;
    if (!path.IsEmpty())
        document->SetPathName(path);
    else if (document->GetTitle().IsEmpty())
        document->SetTitle(m_docStrings[fileNewName]);
    CDocument* made = document.get();
    // The document must be in the list before its window is made, because CloseDocument finds it
    // there if that fails. The raw pointer stays valid when the vector grows, since only the
    // owning pointers move.
    m_documents.push_back(std::move(document));
    if (bMakeVisible && !CreateWindowFor(*made))
    {
        // A document nobody can see is not kept open.
        CloseDocument(made);
        return nullptr;
    }
    return made;
}

BOOL CDocTemplate::CreateWindowFor(CDocument& document)
{
    // Cleared first so that a reason left over from an earlier call cannot silence this failure.
    // The factory may set it again through WindowReasonGiven while it runs.
    ReasonGivenFlag() = false;
    if (m_windowFactory && m_windowFactory(document))
        return TRUE;
    // The flag is copied and reset before the reporter runs, so it covers one attempt only.
    const bool given = ReasonGivenFlag();
    ReasonGivenFlag() = false;
    if (NotShownReporter() && !given)
        NotShownReporter()(m_windowFactory ? NotOpenedText() : NotAvailableText());
    return FALSE;
}

void CDocTemplate::WindowReasonGiven()
{
    ReasonGivenFlag() = true;
}

void CDocTemplate::SetNotShownReporter(std::function<void(const CString&)> reporter)
{
    NotShownReporter() = std::move(reporter);
}

BOOL CDocTemplate::ActivateWindowOf(CDocument& document)
{
    return WindowActivator() ? WindowActivator()(document) : FALSE;
}

void CDocTemplate::SetWindowActivator(std::function<BOOL(CDocument&)> activator)
{
    WindowActivator() = std::move(activator);
}

void CDocTemplate::CloseDocument(CDocument* pDocument)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [&](const std::unique_ptr<CDocument>& d) { return d.get() == pDocument; });
    if (it == m_documents.end())
        return;
    // Taken out of the list before OnCloseDocument runs, so a nested call for the same document
    // finds nothing and returns. The document stays alive through the callback and is destroyed
    // when this function ends.
    std::unique_ptr<CDocument> closing = std::move(*it);
    m_documents.erase(it);
    closing->OnCloseDocument();
}

void CDocTemplate::CloseAllDocuments()
{
    // Closes the newest first and looks at the list afresh on each pass, so OnCloseDocument may
    // itself close other documents of this template without upsetting the loop.
    while (!m_documents.empty())
        CloseDocument(m_documents.back().get());
}

CString CDocTemplate::NotAvailableText() const
{
    return CString(m_strViewClass + " (" + m_strDocumentClass + "): the window is not available in this build.");
}

CString CDocTemplate::NotOpenedText() const
{
    return CString(m_strViewClass + " (" + m_strDocumentClass + "): the window could not be opened.");
}

const std::vector<DocTemplateRow>& ProgramDocTemplateRows()
{
    // The number must equal the row's place, because lookups use the position and do not read the
    // number. A row may share menus only with an earlier row: row 12 names 11, which is already
    // made when 12 is built. Resource ids are not unique, so they cannot identify a template.
    static const std::vector<DocTemplateRow> rows = {
        {1, 128, 0, "CQUOR32Doc", "CChildFrame", "CQUOR32View", "m_pModelDocTemplate"},
        {2, 128, 0, "CQUOR32Doc", "CMDIChildWndEx", "CSubmodelCalculatorView", "m_pSubmodelCalculatorTemplate"},
        {3, 158, 1, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView", "m_pTextDocTemplate"},
        {4, 158, 1, "CQuorGDataValidationTxtDoc", "CChildFrame", "CQuorTxtView", "m_pValidationTextDocTemplate"},
        {5, 299, 1, "CExplorerDoc", "CDynChildFrame", "CExplorerView", "m_pExplorerDocTemplate"},
        {6, 258, 1, "CQUOR32Doc", "CMDIChildWndEx", "CComInFrameView", "m_pComInFrameTemplate"},
        {7, 258, 1, "CQUOR32Doc", "CMDIChildWndEx", "CTableGridHostView", "m_pTableGridTemplate"},
        {8, 258, 1, "CQuorDoctorDoc", "CMDIChildWndEx", "CQuorDoctorView", "m_pDoctorDocTemplate"},
        {9, 258, 0, "CSchedDoc", "CMDIChildWndEx", "CSchedView", "m_pScheduleTemplate"},
        {10, 131, 0, "CQUOR32Doc", "CEditBoundsFrame", "CEditBoundsView", "m_pEditBoundsTemplate"},
        {11, 167, 0, "CQuorflowDoc", "CMDIChildWndEx", "CQuorflowView", ""},
        {12, 167, 11, "CQuorflowDoc", "CMDIChildWndEx", "CNodeView", ""},
        {13, 131, 1, "CPeriodsDoc", "CMDIChildWndEx", "CPeriodsView", ""},
        {14, 131, 1, "CBlendDoc", "CMDIChildWndEx", "CBlendView", ""},
        {15, 131, 1, "CBlendDoc", "CMDIChildWndEx", "CBlendSpecView", ""},
        {16, 131, 1, "CBlendDoc", "CMDIChildWndEx", "CBlendStockView", ""},
        {17, 131, 1, "CBlendDoc", "CMDIChildWndEx", "CBlendPropView", ""},
        {18, 131, 1, "CSDDoc", "CMDIChildWndEx", "CSDBuySellView", ""},
        {19, 131, 1, "CSDDoc", "CMDIChildWndEx", "CSDUtilBuyUtilSelView", ""},
        {20, 131, 1, "CRecursionDoc", "CMDIChildWndEx", "CRecursionView", ""},
        {21, 131, 1, "CRecursionDoc", "CMDIChildWndEx", "CRecursionNewFormView", ""},
        {22, 131, 1, "CInfeasibilitiesDoc", "CMDIChildWndEx", "CInfeasibilitiesFormView", ""},
        {23, 131, 1, "CGlobalSDDoc", "CMDIChildWndEx", "CGlobalSupplyView", ""},
        {24, 131, 1, "CGlobalSDDoc", "CMDIChildWndEx", "CGlobalDemandView", ""},
        {25, 131, 1, "CSolutionStatusDoc", "CMDIChildWndEx", "CSolutionStatusFormView", ""},
        {26, 131, 1, "CSubModsDoc", "CMDIChildWndEx", "CSubModsView", ""},
        {27, 131, 1, "CStreamsDoc", "CMDIChildWndEx", "CStreamsFormView", ""},
        {28, 15199, 11, "CCrudeDoc", "CMDIChildWndEx", "CCrudeView", ""},
        {29, 258, 1, "CQUOR32Doc", "CMDIChildWnd", "CComInFrameView", "m_pComInMdiFrameTemplate"},
    };
    return rows;
}

CDocTemplateRegistry& CDocTemplateRegistry::Get()
{
    static CDocTemplateRegistry registry;
    return registry;
}

void CDocTemplateRegistry::RegisterProgramTemplates(std::function<CString(UINT)> resourceText)
{
    // Destroys the templates of an earlier registration, so pointers obtained from the lookups
    // before this call are no longer valid, and factories must be set again.
    Clear();
    for (const DocTemplateRow& row : ProgramDocTemplateRows())
    {
        auto made = std::make_unique<CDocTemplate>(row.resourceId, row.documentClass, row.frameClass, row.viewClass);
        if (resourceText)
            made->SetDocStrings(resourceText(row.resourceId));
        // The number is 1-based: 11 refers to m_templates[10].
        if (row.sharesMenusOf > 0)
            made->SetSharedMenuTemplate(m_templates[row.sharesMenusOf - 1].get());
        m_templates.push_back(std::move(made));
        // Added in step with m_templates, so the same index serves both vectors in ByMember. Rows
        // without a member add an empty name.
        m_members.emplace_back(row.member);
    }
}

void CDocTemplateRegistry::Clear()
{
    // Documents are closed while every template still exists, since OnCloseDocument may use its
    // template. Destroying a template by itself would free its documents without that call.
    for (auto& t : m_templates)
        t->CloseAllDocuments();
    m_templates.clear();
    m_members.clear();
}

CDocTemplate* CDocTemplateRegistry::ByMember(const char* member) const
{
    // An empty name is refused because it would otherwise match row 11, the first of the rows that
    // have no member.
    if (!member || !*member)
        return nullptr;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i] == member)
            return m_templates[i].get();
    return nullptr;
}

CDocTemplate* CDocTemplateRegistry::ByNumber(int number) const
{
    return number >= 1 && number <= static_cast<int>(m_templates.size()) ? m_templates[number - 1].get() : nullptr;
}

CDocTemplate* CDocTemplateRegistry::ByViewClass(const char* viewClass) const
{
    // Several rows can name the same view class: "CComInFrameView" stands in rows 6 and 29, and
    // this gives row 6. Use ByMember or ByNumber to reach the later one.
    for (const auto& t : m_templates)
        if (t->GetViewClass() == viewClass)
            return t.get();
    return nullptr;
}
