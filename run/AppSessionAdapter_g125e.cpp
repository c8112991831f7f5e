// The members of the application session that model management and the
// submodel calculator reach: the clean-up's table drops, the archive's
// flags of a model's opening, the alias rule of the submodel names and the
// calculator's exchange lists.
#include "run/AppSessionAdapter.h"

#include "appcore/IntegrationAppState.h"
#include "appcore/QUOR32App.h"
#include "results/runrecords/RunRecords.h"

BOOL CAppSessionAdapter::DropAnalysisTables(CQuorModelFile* model)
{
    return ::DropAnalysisTables(m_app, model);
}

BOOL CAppSessionAdapter::DropCrudeModelTables(CQuorModelFile* model)
{
    return ::DropCrudeModelTables(m_app, model);
}

void CAppSessionAdapter::SetSaveModelSuppressed(bool suppressed)
{
    m_app.m_bSaveModelSuppressed = suppressed;
}

bool CAppSessionAdapter::ArchiveBeforeConversion() const
{
    return m_app.m_bArchiveBeforeConversion;
}

void CAppSessionAdapter::SetOpenedFromArchive(bool fromArchive)
{
    m_app.m_bOpenedFromArchive = fromArchive;
}

bool CAppSessionAdapter::KeepThreeLetterAliases() const
{
    return m_app.m_bKeepThreeLetterAliases;
}

CalculatorEvaluation CAppSessionAdapter::Calculator()
{
    return {m_app.m_calcInputs, m_app.m_calcRowInfo, m_app.m_calcValues, m_app.m_calcPoolProperties};
}
