/*
 * Gives code that knows only the integration state interface access to the running application's
 * models, table sources and workbooks. InstallIntegrationAppState hands one adapter to
 * SetIntegrationAppState; after that each call goes straight to the application object, so the
 * adapter holds no data of its own.
 */
#include "integration/assay/IntegrationAppAdapter.h"

#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"

std::vector<CQuorModelFile*> CIntegrationAppAdapter::LocalModelFiles() const
{
    std::vector<CQuorModelFile*> models;
    // A null model, a model that is not global or a missing local list gives an empty vector, so
    // callers can loop without a null test.
    if (!m_app.m_model || !m_app.m_model->IsGlobal() || !m_app.m_localModels)
        return models;
    const auto& files = m_app.m_localModels->m_localModelFiles;
    for (int i = 0; i < files.GetSize(); ++i)
        if (files[i])
            models.push_back(files[i]);
    return models;
}

BOOL CIntegrationAppAdapter::AddTableSource(const CString& table, const CString& path, const CString& part,
                                            bool enabled)
{
    return AddTableToCurrentModel(m_app, table, path, part, enabled);
}

// The leading :: picks the free function; the plain name would find this member first.
void CIntegrationAppAdapter::SuppressAllWorkbooks(CQuorModelFile& model, bool ask)
{
    ::SuppressAllWorkbooks(m_app, model, ask);
}

void InstallIntegrationAppState(CQUOR32App& app)
{
    SetIntegrationAppState(std::make_unique<CIntegrationAppAdapter>(app));
}
