// The data assistants' documents: each owns the wizard options record and
// its task wizard, made when the document starts (the wizard reads its
// tables then). A document whose wizard failed is not kept; its title is the
// assistant's title, the read-only one when the tables may not be written.
// While any of them exists no other assistant may open.
#pragma once

#include "platform/uicore/Document.h"
#include "ui/assistants/AssistantCatalogue.h"
#include "ui/assistants/PeriodsWizard.h"
#include "ui/wizard/RecursionWizard.h"
#include "ui/wizard/SDWizard.h"
#include "ui/wizard/TaskWizards.h"
#include "ui/wizard/WizardOptions.h"

#include <memory>

class CQuorModelFile;
class CQuorWinGlobalOptions;

// The model and program options the next assistant document works on (the
// templates' model); null model: no document can start.
void SetAssistantModel(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions);
CQuorModelFile* GetAssistantModel();

class CAssistantDoc : public CDocument
{
public:
    explicit CAssistantDoc(UINT nCommand);
    ~CAssistantDoc() override;

    // Makes the task wizard; FALSE (no window) when it failed.
    BOOL OnNewDocument() override;

    const CDataAssistantInfo& Info() const { return *m_pInfo; }
    CQuorWizard* Wizard() const { return m_pWizard.get(); }
    // The read-only request, a read-only or combined table, or a workbook
    // open elsewhere.
    BOOL IsReadOnlyDocument() const;

    CWizardOptions m_options;

protected:
    virtual std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel,
                                                      const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly) = 0;
    // The text after " - " in the title (empty: none).
    virtual CString TitleSuffix() const { return CString(); }

    std::unique_ptr<CQuorWizard> m_pWizard;

private:
    const CDataAssistantInfo* m_pInfo;
    BOOL m_bReadOnlyRequest = FALSE;
};

class CPeriodsDoc : public CAssistantDoc
{
public:
    CPeriodsDoc();
    CPeriodsWizard& PeriodsWizard() const { return static_cast<CPeriodsWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
    CString TitleSuffix() const override;
};

class CSDDoc : public CAssistantDoc
{
public:
    CSDDoc();
    CSDWizard& SDWizard() const { return static_cast<CSDWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

class CSubModsDoc : public CAssistantDoc
{
public:
    CSubModsDoc();
    CSubModsWizard& SubModsWizard() const { return static_cast<CSubModsWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

class CRecursionDoc : public CAssistantDoc
{
public:
    CRecursionDoc();
    CRecursionWizard& RecursionWizard() const { return static_cast<CRecursionWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

class CSolutionStatusDoc : public CAssistantDoc
{
public:
    CSolutionStatusDoc();
    CSolutionStatusWizard& StatusWizard() const { return static_cast<CSolutionStatusWizard&>(*m_pWizard); }

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};
