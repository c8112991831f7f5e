// The submodel calculator's export object: an export of kind 2 over a model
// folder, with its own main and current model objects (per-case table cache
// switched on), reporting through a progress callback instead of message boxes.
#pragma once

#include "results/ResultsContext.h"

#include <memory>

class CQuorSMCExport : public CResultsContext
{
public:
    CQuorSMCExport(const CString& strDirectory, ProgressCallback pfnProgress);
    ~CQuorSMCExport() override;

    // One table of the folder's cache (the matrix of case 0 unless m_nCase says otherwise).
    BOOL ReadTable(const CString& strTable, CTableFilTable& table);

private:
    std::unique_ptr<CQuorModelFile> m_pOwnMainModel;
    std::unique_ptr<CQuorModelFile> m_pOwnCurrentModel;
};
