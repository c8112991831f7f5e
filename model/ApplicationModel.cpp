#include "model/ApplicationModel.h"

#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"

namespace
{

void DeleteModelFile(CQuorModelFile* pModel)
{
    delete pModel;
}

} // namespace

CQuorModelFile& CreateApplicationModel(CQUOR32App& app)
{
    if (!app.m_model)
    {
        app.m_model = std::unique_ptr<CQuorModelFile, void (*)(CQuorModelFile*)>(new CQuorModelFile, &DeleteModelFile);
        app.m_model->m_pOwnerModel = app.m_model.get();
    }
    return *app.m_model;
}
