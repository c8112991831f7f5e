// The documents of the assistants that look at the model as a whole: the
// infeasibilities of the last run and where every stream, unit and utility
// is used. Each owns its task wizard as every assistant document does.
#pragma once

#include "ui/assistants/AssistantDocuments.h"
#include "ui/wizard/StreamWizard.h"

class CInfeasibilitiesDoc : public CAssistantDoc
{
public:
    CInfeasibilitiesDoc();
    CInfeasibilityWizard& InfeasibilityWizard() const { return static_cast<CInfeasibilityWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

class CStreamsDoc : public CAssistantDoc
{
public:
    CStreamsDoc();
    CStreamWizard& StreamWizard() const { return static_cast<CStreamWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};
