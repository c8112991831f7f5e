/*
 * Makes the application's model file when none is held yet, and otherwise returns the one already
 * there.
 */
#include "model/ApplicationModel.h"

#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"

CQuorModelFile& CreateApplicationModel(CQUOR32App& app)
{
    if (!app.m_model)
    {
        app.m_model = MakeLibraryObject<CQuorModelFile>();
        app.m_model->m_pOwnerModel = app.m_model.get();
    }
    return *app.m_model;
}
