// The application session over the application object: the open model, its
// plants, its periods and its cases (ISessionModels).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "model/AppRunServices.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "results/runrecords/RunRecords.h"

// Null while no model is held; the object stays owned by the application object. Code that needs a
// model in any case goes through EnsureModel, which returns a reference.
CQuorModelFile* CAppSessionAdapter::Model() const
{
    return m_app.m_model.get();
}

CQuorModelFile& CAppSessionAdapter::EnsureModel()
{
    return CreateApplicationModel(m_app);
}

// Gives a read-only view that may be null, where EnsureLocalModels hands out a changeable
// reference.
const CLocalModelLists* CAppSessionAdapter::LocalModels() const
{
    return m_app.m_localModels.get();
}

CLocalModelLists& CAppSessionAdapter::EnsureLocalModels()
{
    return GetLocalModelLists(m_app);
}

CQuorModelFile* CAppSessionAdapter::FindModel(const CString& name) const
{
    return FindModelFile(m_app, name);
}

CString CAppSessionAdapter::SelectedModel() const
{
    return m_app.m_strSelectedModel;
}

CQuorPeriodList& CAppSessionAdapter::Periods()
{
    return GetPeriodList(m_app);
}

int CAppSessionAdapter::FindPeriod(const CString& name)
{
    return m_app.FindPeriod(name);
}

void CAppSessionAdapter::ReadPeriods()
{
    m_app.ReadPeriodsTable();
}

CString CAppSessionAdapter::ModelDirectory() const
{
    return m_app.m_modelDirectory;
}

// Stores the text as given, without checking that the directory exists or changing the current
// directory.
void CAppSessionAdapter::SetModelDirectory(const CString& directory)
{
    m_app.m_modelDirectory = directory;
}

CCaseState& CAppSessionAdapter::Cases()
{
    return GetCaseState(m_app);
}

// Works on the state the caller passes, which need not be the one from Cases(): RunCaseComparison
// passes a local state of its own just to read case titles.
void CAppSessionAdapter::RefreshCases(CCaseState& state)
{
    RefreshCaseContext(m_app, state);
}

CString CAppSessionAdapter::ResultsDatabasePath(const CString& modelName)
{
    return GetResultsDatabasePath(m_app, modelName);
}

bool CAppSessionAdapter::CloseOutputFiles()
{
    // The leading :: is needed because this member hides the free function of the same name. The
    // comparison turns the BOOL into a bool, with every nonzero value counting as true.
    return ::CloseOutputFiles(m_app) != FALSE;
}

void CAppSessionAdapter::SetSelectedModel(const CString& name)
{
    m_app.m_strSelectedModel = name;
}

void CAppSessionAdapter::SetTreeLayoutState(int state)
{
    m_app.m_nTreeLayoutState = state;
}

void CAppSessionAdapter::SetAdvancedOptimizationSwitchedOn(bool switchedOn)
{
    m_app.m_bAdvancedOptimizationSwitchedOn = switchedOn;
}

void CAppSessionAdapter::LoadLocalModels()
{
    m_app.LoadLocalModels();
}

BOOL CAppSessionAdapter::LoadLocalModelFiles()
{
    return m_app.LoadLocalModelFiles();
}

// Reaches the free function through ::, since the member's own name would be found first and takes
// no argument.
void CAppSessionAdapter::SetStartDateFromFirstPeriod()
{
    ::SetStartDateFromFirstPeriod(m_app);
}

int CAppSessionAdapter::NonlinearMode() const
{
    return m_app.m_nNonlinearMode;
}

CString CAppSessionAdapter::ProfitLabel()
{
    return m_app.GetProfitLabel();
}
