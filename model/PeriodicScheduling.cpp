#include "model/PeriodicScheduling.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"

namespace
{
BOOL g_bPeriodicScheduling = FALSE;
}

void SetPeriodicSchedulingFlag(BOOL bOn)
{
    g_bPeriodicScheduling = bOn ? TRUE : FALSE;
}

BOOL IsPeriodicSchedulingOn()
{
    return g_bPeriodicScheduling;
}

BOOL IsPeriodicScheduleModel(const CQuorModelFile& model)
{
    // The model's own scheduling flag (QuorSkedOn), or the switch a run of the
    // scheduling code turns on.
    return model.m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC &&
           (model.m_settings.m_QuorSkedOn.GetValue() != 0 || g_bPeriodicScheduling);
}

BOOL IsPeriodicScheduleModel()
{
    const CQuorModelFile* model = AppSession().Model();
    return model && IsPeriodicScheduleModel(*model);
}
