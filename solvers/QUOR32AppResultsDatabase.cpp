/*
 * Results count as on when both output database texts are filled, or else when HTML or text
 * reports are enabled.
 */
#include "appcore/QUOR32App.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/SolverSupport.h"

BOOL CQUOR32App::IsResultsDatabaseOn() const
{
    if (!m_outputDatabaseTexts[0].IsEmpty() && !m_outputDatabaseTexts[1].IsEmpty())
        return TRUE;
    const CModelSettingValues& s = CurrentModelSettings();
    return (s.m_UseHtmlReportsOn.GetValue() || s.m_UseTxtReportsOn.GetValue()) ? TRUE : FALSE;
}
