// The solve driver object of a nonlinear run: it owns the SLP solver's
// control object, the problem store the control object hands out, the
// callbacks through which the solver and its LP steps report back and the
// nonlinearity factory of the simulation terms, and it keeps the working
// state of the solves it drives. One lives for one run: constructed, started
// (StartSolver answers 0), used by the case solves, released (Release), then
// destroyed; the destructor releases nothing of the solver's.
#pragma once

#include "platform/afx/String.h"

#include <iosfwd>
#include <memory>
#include <vector>

class CModelSettingValues;
class CQuorModelFile;
class IQLAV_Control;
class IQVTMgr;
class NonLinearityFactoryBase;
class QUOR_QLAV_ControlCallBack;
class CQlavLpCallBacks;

// Start-up results of CQlav::StartSolver.
enum QlavStartResult
{
    kQlavStarted = 0,
    kQlavNoControlObject = 1,
    kQlavServerFailed = 2,
    kQlavHostCallBackFailed = 3,
    kQlavLpCallBackFailed = 4,
    kQlavMessageCallBackFailed = 6, // also: the problem object not instantiated
    kQlavFactoryRefused = 7,
    kQlavNoProblemObject = 66,
};

// The host's factory of simulation terms (SI, GNR, DORF, NLEQ, ZEQA): the
// programs that have one install its maker; without one such labels fail to
// load, naming label and line.
using QlavFactoryMaker = std::unique_ptr<NonLinearityFactoryBase> (*)(CQuorModelFile& model);
void SetQlavNonLinearityFactoryMaker(QlavFactoryMaker maker);

class CQlav
{
public:
    CQlav();
    ~CQlav();
    CQlav(const CQlav&) = delete;
    CQlav& operator=(const CQlav&) = delete;

    // Creates the control object, the callbacks and the problem store for
    // m_pModel; the reasons of a failure go to `log`. 0 on success, else a
    // QlavStartResult. What a failed start made stays until Release.
    int StartSolver(std::ostream& log);
    // The model files of the solve: every local model of a global model,
    // else the model itself (the files stay the application's).
    void CollectModelFiles();
    // Releases the solver objects and forgets the solve's references.
    void Release();

    int m_nSolveStatus = 0;
    int m_nNameCount1 = 0;
    int m_nNameCount2 = 0;
    int m_nVariables = 0;
    int m_nEquations = 0;
    int m_nNonZeros = 0;
    double m_dObjective = 0;
    double m_dPreviousObjective = 0;
    CString m_strLogName;     // the case label of the solve
    CString m_strDetailsPath; // the run's solver log, absolute
    CString m_strProblemFile; // the QVT problem file
    CQuorModelFile* m_pModel = nullptr;
    std::vector<CQuorModelFile*> m_ModelFiles;
    int m_nSolveState = 0;

    // The solver objects while started (owned by this object).
    IQLAV_Control* m_pControl = nullptr;
    IQVTMgr* m_pProblem = nullptr;
    QUOR_QLAV_ControlCallBack* m_pHostCallBack = nullptr;
    NonLinearityFactoryBase* m_pNonLinearityFactory = nullptr;
    // The LP steps' stop polling and message lines (none on the CONOPT road).
    CQlavLpCallBacks* m_pLpCallBacks = nullptr;

    // The distillation points T01 to T99 of the shortcut crude model.
    int m_nPointCount = 99;
    std::vector<int> m_pPointMarks;
    std::vector<double> m_pPointFractions;
    std::vector<CString> m_PointNames;
    bool m_bReloadBase = false;
    bool m_bHasScdModel = false;

private:
    std::unique_ptr<IQLAV_Control> m_control;
    std::unique_ptr<QUOR_QLAV_ControlCallBack> m_hostCallBack;
    std::unique_ptr<CQlavLpCallBacks> m_lpCallBacks;
    std::unique_ptr<NonLinearityFactoryBase> m_factory;
};
