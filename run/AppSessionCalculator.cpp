// The application session over the application object: the submodel
// calculator's exchange lists (ISessionCalculator).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "results/runrecords/RunRecords.h"

CalculatorEvaluation CAppSessionAdapter::Calculator()
{
    return {m_app.m_calcInputs, m_app.m_calcRowInfo, m_app.m_calcValues, m_app.m_calcPoolProperties};
}
