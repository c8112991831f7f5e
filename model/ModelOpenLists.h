// What opening a model builds besides the model file: the periods, the local
// models of a global model with their model files, the submodel texts and the
// files an older-model conversion took over. The application object holds
// them (m_periods, m_localModels); the functions below make them on first use.
#pragma once

#include "model/LocalModel.h"
#include "model/PerCaseTables.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/SubmodelText.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/StringArray.h"
#include "util/OwningContainers.h"

#include <utility>
#include <vector>

class CQUOR32App;

// The periods of the current model in order of first appearance.
class CQuorPeriodList
{
public:
    CDestructableTypedPtrArray<CPtrArray, CQuorPeriod*> m_periods{TRUE};
    // Number of periods after the last read (0 for a model that is not periodic).
    int m_nPeriodCount = 0;

    // The period with exactly this name, or null.
    CQuorPeriod* Find(const CString& strName) const;
    int IndexOf(const CString& strName) const;
};

// The local models of a global model and the lists derived from them.
class CLocalModelLists
{
public:
    CLocalModelLists();
    ~CLocalModelLists();
    CLocalModelLists(const CLocalModelLists&) = delete;
    CLocalModelLists& operator=(const CLocalModelLists&) = delete;

    CDestructableTypedPtrArray<CPtrArray, CLocalModel*> m_localModelList{TRUE}; // the MODELS list
    CStringArray m_localModelCodes;
    CStringArray m_localModelNames;
    CStringArray m_reportedLocalModelNames;
    CDestructableTypedPtrArray<CPtrArray, CQuorModelFile*> m_localModelFiles{TRUE};
    CDestructableTypedPtrArray<CPtrArray, CSubmodelText*> m_submodelTexts{TRUE};
    // Older files whose contents the last conversion took over.
    CStringArray m_conversionFiles;
    // MODELGUID of a main model kept in a model database; empty otherwise.
    CString m_strModelGuid;
    // The rows of the main model's PERCASE table (models that are not
    // periodic), read when the local models are loaded.
    CPerCaseList m_perCaseRows{TRUE};
    // The local models whose matrices a run generates before the global one,
    // by model name, as the execution dialog chose them; every local model
    // when no dialog chose (m_bLocalModelsChosen clear).
    CStringList m_lstLocalModelsToGenerate;
    bool m_bLocalModelsChosen = false;

    // The local models whose model file exists but could not be read (a
    // file sealed under another installation's key, a damaged file), each
    // with why: a run's generation refuses them by name.
    std::vector<std::pair<CString, CString>> m_unreadableModelFiles;

    CLocalModel* FindByCode(const CString& strCode) const;
    // Why the model file of that model name could not be read; null when it was.
    const CString* WhyUnreadable(const CString& strName) const;
    // The model file of that model name (ignoring case when bNoCase), or null.
    CQuorModelFile* FindFile(const CString& strName, bool bNoCase) const;
    void DeleteLocalModelFiles();
};

CQuorPeriodList& GetPeriodList(CQUOR32App& app);
CLocalModelLists& GetLocalModelLists(CQUOR32App& app);
// The running program's lists (those of its one application object).
CQuorPeriodList& GetPeriodList();
CLocalModelLists& GetLocalModelLists();
