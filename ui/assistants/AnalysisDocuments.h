// The documents of the assistants that look at the model as a whole: the
// infeasibilities of the last run, where every stream, unit
// and utility is used, the global supply and demand tables, and the crudes of
// the crude units. Each owns its task wizard as every assistant document does.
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

class CGlobalSDDoc : public CAssistantDoc
{
public:
    // nCommand: Global Supply or Global Demand (each opens its own document).
    explicit CGlobalSDDoc(UINT nCommand);
    CGlobalSDWizard& GlobalWizard() const { return static_cast<CGlobalSDWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

class CCrudeDoc : public CAssistantDoc
{
public:
    CCrudeDoc();
    CCrudeWizard& CrudeWizard() const { return static_cast<CCrudeWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};
