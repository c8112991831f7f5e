// The editors of the nonlinear solve's option vectors and bounds that the
// VENK sheet's Global Optimization page opens: the multi-start options, the
// global-optimality options and the bound wizard, each on the settings of a
// model. The subsystem that provides them installs them; until then each
// says it is not available and changes nothing.
#pragma once

#include "platform/afx/Types.h"

class CModelSettingValues;

class INonlinearOptionForms
{
public:
    virtual ~INonlinearOptionForms() = default;
    // TRUE when the edited values were stored into the settings.
    virtual BOOL EditMultiStartOptions(CModelSettingValues& settings) = 0;
    virtual BOOL EditGlobalOptimalityOptions(CModelSettingValues& settings) = 0;
    // Proposes VENK_GO_UpperBound and VENK_GO_LowerBound.
    virtual BOOL RunBoundWizard(CModelSettingValues& settings) = 0;
};

// The installed editors (null: none; not owned).
void SetNonlinearOptionForms(INonlinearOptionForms* forms);
INonlinearOptionForms* GetNonlinearOptionForms();
