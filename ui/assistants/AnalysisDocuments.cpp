/*
 * Ties four assistant documents to their menu commands and wizard classes. A constructor hands its
 * command id to CAssistantDoc, which looks up the catalogue entry. Later the base's OnNewDocument
 * calls CreateWizard, and the wizard type made there has to stay the one that the class's typed
 * accessor reaches by static_cast.
 */
#include "ui/assistants/AnalysisDocuments.h"

CInfeasibilitiesDoc::CInfeasibilitiesDoc() : CAssistantDoc(ID_DATA_ASSISTANT_INFEASIBILITIES) {}

std::unique_ptr<CQuorWizard> CInfeasibilitiesDoc::CreateWizard(CQuorModelFile* pModel,
                                                               const CQuorWinGlobalOptions* pProgramOptions,
                                                               BOOL bReadOnly)
{
    // The wizard gets the address of the document's own options record, which the base constructor
    // has already loaded.
    return std::make_unique<CInfeasibilityWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

CStreamsDoc::CStreamsDoc() : CAssistantDoc(ID_DATA_ASSISTANT_CAPACITIES) {}

std::unique_ptr<CQuorWizard> CStreamsDoc::CreateWizard(CQuorModelFile* pModel,
                                                       const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CStreamWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

// Supply and demand share this class, so the caller's command decides the title and help topic.
CGlobalSDDoc::CGlobalSDDoc(UINT nCommand) : CAssistantDoc(nCommand) {}

std::unique_ptr<CQuorWizard> CGlobalSDDoc::CreateWizard(CQuorModelFile* pModel,
                                                        const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CGlobalSDWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

CCrudeDoc::CCrudeDoc() : CAssistantDoc(ID_DATA_ASSISTANT_CRUDES) {}

std::unique_ptr<CQuorWizard> CCrudeDoc::CreateWizard(CQuorModelFile* pModel,
                                                     const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CCrudeWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}
