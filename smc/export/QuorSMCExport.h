// The submodel calculator's export object: builds the calculator's data from
// the selected submodel tables of the model (with the values the engine used
// for the current case where the table cache holds them), the cached BLNXXX,
// PGUESS, QPOOL, PCALC and PCALCB tables, and writes it as a .smc file. It
// reads the engine's table cache of a model folder through the results
// export's readers and reports through a progress callback.
#pragma once

#include "results/ResultsContext.h"
#include "smc/SmcFile.h"

#include <memory>

class CQuorModelFile;

class CQuorSMCExport : public CResultsContext
{
public:
    CQuorSMCExport(const CString& strDirectory, ProgressCallback pfnProgress);
    ~CQuorSMCExport() override;

    // One table of the folder's cache (the matrix of case 0 unless m_nCase says otherwise).
    BOOL ReadTable(const CString& strTable, CTableFilTable& table);

    // The submodel tables to read; -1 without a list.
    int GetSubmodelCount() const { return m_pSubmodels != nullptr ? m_pSubmodels->GetCount() : -1; }
    // Replaces the data by new, empty data and loads it; the new data is in
    // place also when loading fails.
    BOOL CreateSmcData();
    // Fills a newly made data object: FALSE without a table cache (unless the
    // model builds its tables per case).
    BOOL LoadSmcData(CSmcFile& data);
    BOOL ReadSubmodels(CSmcFile& data);
    BOOL ReadSubmodel(CSmcFile& data, const CString& strName, BOOL bCrude, BOOL bGasPlant,
                      const CStringArray& gasPlants);
    BOOL ReadSubmodelTable(CSmcFile& data, const CString& strName, BOOL bCrude, BOOL bGasPlant,
                           const CStringArray& gasPlants);
    BOOL ReadPcalcResolvers(CSmcFile& data);
    // Writes the data (with the submodel list's names) through a temporary
    // file; FALSE with the reason when it cannot.
    BOOL SaveSmcFile(const CString& path, CString& error);

    // Set by the window before loading: the model whose tables hold the
    // submodels, the application's model (its settings name the tables), the
    // submodel names and, optionally, the run's cases.
    void SetModelFiles(CQuorModelFile* pModel, CQuorModelFile* pApplicationModel);
    void SetSubmodels(CStringList* pSubmodels) { m_pSubmodels = pSubmodels; }
    // The export only reads the cases; the context it shares with the
    // results' writers holds them as they do.
    void SetCaseList(const CAssembledCaseArray* pCases)
    {
        m_pAssembledCases = const_cast<CAssembledCaseArray*>(pCases);
    }
    CStringList* Submodels() const { return m_pSubmodels; }
    // The folder whose table cache is read, and the case whose values are used.
    void SetBaseDirectory(const CString& folder) { m_strBaseDirectory = folder; }
    void SetCase(int nCase) { m_nCase = nCase; }

    CSmcFile* GetSmcData() const { return m_pSmcData.get(); }
    // Hands the data over (the window keeps it); the export then holds new, empty data.
    std::unique_ptr<CSmcFile> TakeSmcData();

private:
    bool ExtendedTags() const;
    bool PerCaseTables() const;
    CString QualifiedName(const CString& submodel, const CString& column) const;

    std::unique_ptr<CQuorModelFile> m_pOwnMainModel;
    std::unique_ptr<CQuorModelFile> m_pOwnCurrentModel;
    CQuorModelFile* m_pModelFile = nullptr;
    CQuorModelFile* m_pApplicationModel = nullptr;
    CStringList* m_pSubmodels = nullptr;
    std::unique_ptr<CSmcFile> m_pSmcData = std::make_unique<CSmcFile>();
};
