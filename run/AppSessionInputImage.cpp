// The application session over the application object: the input image's
// keyword sheets (ISessionInputImage).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "results/runrecords/InputImageCaseTables.h"

BOOL CAppSessionAdapter::WriteCaseTablesToInputImage(CQuorModelFile& model, const CString& table)
{
    return ::WriteCaseTablesToInputImage(m_app, model, table);
}
