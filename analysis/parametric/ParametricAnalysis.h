// A parametric analysis: the parameters of PARAOBJ stepped from INITIAL to
// FINAL on the nonlinear problem of one case, each step solved by the
// parametric stepper through the SLP control object, and how the display
// items of DISPLAY (and always OBJFN) respond. The object owns the stepper's
// study, the parameters (CParaObj) and display items (CDisplayObj) with their
// results per step (CParaResult), and writes them to PrParametricAnalysis,
// PrParaObj, PrParaResult, PrDisplay and PrDisplayResult.
#pragma once

#include "analysis/base/SolutionAnalysis.h"
#include "analysis/outside/ParametricSolver.h"
#include "analysis/parametric/ParaObjTable.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

class CQuorModelFile;

// One value of a parameter or display item at one step.
struct CParaResult
{
    double m_dValue = 0;
    double m_dActivity = 0;
    double m_dMarginalValue = 0;
    int m_nVariableID = 0;
    int m_nGroupID = 0;
    int m_nXprodID = -1;
    double m_dXprodValue = 0;
    int m_nParametricCaseID = 0;
};

class CDisplayObj : public CAnalysisObj
{
public:
    explicit CDisplayObj(const CString& tag) : CAnalysisObj(tag), m_strTag(tag) {}
    CString m_strTag; // the name the stepper reports results under
    std::vector<CParaResult> m_results;
};

class CParaObj : public CDisplayObj
{
public:
    explicit CParaObj(const CString& tag) : CDisplayObj(tag) {}
    double m_dValueBegin = 0;
    double m_dValueEnd = 0;
    double m_dValueDelta = 0;
    int m_nGroupID = 0;
    int m_nXprodID = -1;
    int m_nType = 1;
};

int CompareDisplayObjsByTag(const CDisplayObj& a, const CDisplayObj& b);
int CompareParaObjsByGroup(const CParaObj& a, const CParaObj& b);
int CompareParaResultsByValue(const CParaResult& a, const CParaResult& b);
// The first object with the same tag; nullptr when none.
CDisplayObj* FindDisplayObj(const std::vector<std::unique_ptr<CDisplayObj>>& objects, const CDisplayObj& object);

class IQLAV_Control;

class CParametricAnalysis : public CSolutionAnalysis
{
public:
    // Opens the stepper's study for the model folder with the run's flags.
    CParametricAnalysis(CQuorModelFile& model, BYTE writeKwr);
    ~CParametricAnalysis() override;

    BOOL WriteAnalysisHeader() override;
    BOOL WriteVariables() override;
    BOOL WriteDisplays() override;

    void AttachControlObject(IQLAV_Control* control);
    BOOL AddDataObject(const ParametricDataRecord& record);
    BOOL AddDisplayObject(const ParametricDisplayRecord& record);
    BOOL ProcessDataObjects();
    BOOL Solve(int proveGlobal, int linearInitialization);
    void RetrieveResults();
    void CleanUpSolver();

    // The accepted parameters handed to the stepper; a CParaObj for each it took.
    void AddParameters(const std::vector<ParametricParameter>& parameters);
    // The DISPLAY items of the model (7-character names once per period of
    // a periodic model), then OBJFN when no item is it.
    void LoadDisplays(CQuorModelFile& model, const std::vector<CString>& periodTags);
    // Parameters and display items the problem has no column or row for are
    // excluded and said on the run log.
    void ExcludeUnknownNames();

    void AddResult(const char* name, double value, double activity, int variable, int group, double marginal, int xprod,
                   double xprodValue, BYTE isDisplay, int parametricCase);
    void AddMessage(const char* text);
    void ExportStep(int caseNumber, const CString& caseText);
    // The messages said so far, onto the run log (and the listing).
    void WriteDisplayMessages();
    BOOL WriteListing(const CString& path, CString& error) const;

    std::list<CString> m_messages;
    std::vector<std::unique_ptr<CParaObj>> m_dataObjects;
    std::vector<std::unique_ptr<CDisplayObj>> m_displayObjects;
    IQLAV_Control* m_pSolverControl = nullptr;
    BYTE m_bWriteKwr = 0;
    ParametricStudyHandle m_hStudy = nullptr;
    BYTE m_bPeriodic = 0;
    BYTE m_bGlobal = 0;

    // Each exported step (the stepper's number and text); a test or the
    // command sees the step's files while they are there.
    std::function<void(int, const CString&)> m_onStep;
    int m_nStepsExported = 0;
    CString m_strModelFolder;
};
