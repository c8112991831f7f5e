/*
 * Runs the common life of an assistant document. SetAssistantModel must have supplied a model
 * before OnNewDocument, which passes it to the derived class's CreateWizard and builds the title
 * from the result. The constructor and destructor report opening and closing to the session, and
 * the derived classes add just their command id and wizard type.
 */
#include "ui/assistants/AssistantDocuments.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"

namespace
{
struct AssistantModel
{
    CQuorModelFile* pModel = nullptr;
    const CQuorWinGlobalOptions* pProgramOptions = nullptr;
};

// The static lives inside the function, so it exists at the first use whatever the order of static
// initialisation. The pointers are borrowed: nothing here deletes them.
AssistantModel& Current()
{
    static AssistantModel current;
    return current;
}
} // namespace

void SetAssistantModel(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions)
{
    Current().pModel = pModel;
    Current().pProgramOptions = pProgramOptions;
}

CQuorModelFile* GetAssistantModel()
{
    return Current().pModel;
}

// The command must be in the catalogue, because Info() and OnNewDocument dereference m_pInfo
// without a test.
CAssistantDoc::CAssistantDoc(UINT nCommand) : m_pInfo(FindDataAssistant(nCommand))
{
    InitWizardOptions(m_options);
    // A missing configuration has been said (15130); the defaults serve.
    LoadWizardOptions(m_options);
    AppSession().AssistantDocumentOpened();
}

CAssistantDoc::~CAssistantDoc()
{
    // The wizard holds a pointer to m_options and may still work while it is destroyed, so it goes
    // before the session hears that the document is closed.
    m_pWizard.reset();
    AppSession().AssistantDocumentClosed();
}

BOOL CAssistantDoc::OnNewDocument()
{
    // Without a model the start fails before any wizard is made.
    if (!CDocument::OnNewDocument() || !Current().pModel)
        return FALSE;
    m_bReadOnlyRequest = m_options.UpdateMethod == WIZ_UPDATE_READ_ONLY;
    m_pWizard = CreateWizard(Current().pModel, Current().pProgramOptions, m_bReadOnlyRequest);
    if (!m_pWizard || m_pWizard->m_bFailed)
        return FALSE;
    // The title waits for the wizard, since its state can make the document read-only without a
    // request, and TitleSuffix may read from it.
    SetTitle(MakeAssistantTitle(*m_pInfo, IsReadOnlyDocument(), TitleSuffix()));
    return TRUE;
}

BOOL CAssistantDoc::IsReadOnlyDocument() const
{
    // Without a wizard the request alone decides.
    return m_bReadOnlyRequest || (m_pWizard && (m_pWizard->m_bReadOnly || !m_pWizard->m_bWritable));
}

CPeriodsDoc::CPeriodsDoc() : CAssistantDoc(ID_DATA_ASSISTANT_PERIODS) {}

std::unique_ptr<CQuorWizard> CPeriodsDoc::CreateWizard(CQuorModelFile* pModel,
                                                       const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CPeriodsWizard>(pModel, &m_options, bReadOnly, pProgramOptions);
}

CString CPeriodsDoc::TitleSuffix() const
{
    // Dereferences the wizard, so it is valid only after CreateWizard has succeeded.
    return PeriodsWizard().m_strModelName;
}

CSDDoc::CSDDoc() : CAssistantDoc(ID_DATA_ASSISTANT_SUPPLY_DEMAND) {}

std::unique_ptr<CQuorWizard> CSDDoc::CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                                  BOOL bReadOnly)
{
    return std::make_unique<CSDWizard>(pModel, &m_options, bReadOnly, pProgramOptions);
}

CSubModsDoc::CSubModsDoc() : CAssistantDoc(ID_DATA_ASSISTANT_TABLE_SUBMODS) {}

std::unique_ptr<CQuorWizard> CSubModsDoc::CreateWizard(CQuorModelFile* pModel,
                                                       const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CSubModsWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

CRecursionDoc::CRecursionDoc() : CAssistantDoc(ID_DATA_ASSISTANT_RECURSION) {}

std::unique_ptr<CQuorWizard> CRecursionDoc::CreateWizard(CQuorModelFile* pModel,
                                                         const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CRecursionWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

CSolutionStatusDoc::CSolutionStatusDoc() : CAssistantDoc(ID_DATA_ASSISTANT_SOLUTION_STATUS) {}

std::unique_ptr<CQuorWizard> CSolutionStatusDoc::CreateWizard(CQuorModelFile* pModel,
                                                              const CQuorWinGlobalOptions* pProgramOptions,
                                                              BOOL bReadOnly)
{
    return std::make_unique<CSolutionStatusWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}
