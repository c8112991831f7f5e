// The evaluator of the host's nonlinearities: it files the terms by type name
// in servers, fetches the values of the variables that feed them from the
// SLP solver's control object at the point the solver is evaluating, keeps
// the inputs of each section's last calculation (a section whose inputs did
// not change calculates nothing) and stores values and derivatives in the
// terms. Per model of the run the sections run in this order: simulation
// servers, curves, blend correlations, user equations, external-model
// equations.
#pragma once

#include "nonlinear/gensim/UserEquationRun.h"
#include "lib/nlmodel/NonLinearity.h"

#include "platform/afx/String.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CObject;
class CQLAV_Vars;
class CQuorModelFile;
class CUserDefinedEquation;
class CUsrEqn;
class IGenSimContext;
class IQLAV_Control;
class NonLinearityGenSim;
struct GenSimNameList;

// The terms of one type name, in the order they were filed (not owned).
class SimulationServer
{
public:
    explicit SimulationServer(const std::string& name) : m_strName(name) {}
    virtual ~SimulationServer() = default;
    virtual void AddNonLinearity(NonLinearityGenSim* term) { m_list.push_back(term); }
    const std::string& GetName() const { return m_strName; }
    std::vector<NonLinearityGenSim*>& List() { return m_list; }

private:
    std::string m_strName;
    std::vector<NonLinearityGenSim*> m_list;
};

class ExcelSimulationServer : public SimulationServer
{
public:
    using SimulationServer::SimulationServer;
};

class GenSimManager : public INLModelExtCachedEvaluator
{
public:
    // Registers itself with the registration.
    GenSimManager(INLModelExtCachedEvalRegistration* registration, IQLAV_Control* control, IGenSimContext* context);
    ~GenSimManager() override;
    GenSimManager(const GenSimManager&) = delete;
    GenSimManager& operator=(const GenSimManager&) = delete;

    // Values at the solver's point; user equations without a trace compute
    // their values alone here (the solver asks at every trial point) and
    // their differences in UpdateDerivatives, which it calls where it
    // linearises.
    void Evaluate() override;
    void UpdateDerivatives() override;
    // Files a term under the server of its type name (made when new: named by
    // the part before the colon, " " without one).
    void AddNonLinearity(const std::string& name, NonLinearityGenSim* term);
    // A term the library destroys leaves its server.
    void RemoveNonLinearity(NonLinearityGenSim* term);
    // A term was given its equation and arguments.
    void TermAttached();
    // The four input caches, summed over the models of the run, at 0.
    void SizeCaches();

    void SetCurrentName(const std::string& name) { m_strCurrentName = name; }
    const std::string& CurrentName() const { return m_strCurrentName; }
    const std::map<std::string, std::unique_ptr<SimulationServer>>& Servers() const { return m_servers; }
    // The number of outside calculations made (blend correlations, user
    // equations, external-model periods), for the caches' tests.
    long Calculations() const { return m_nCalculations; }

    // The first term (servers in map order, terms in list order) whose
    // equation is `equation`; null when none.
    NonLinearityGenSim* FindTerm(const std::string& equation);
    // value = y × the term's first constant.
    static void Store(NonLinearityGenSim& term, double y);

private:
    // Fetches the list's values; false when the fetch fails.
    bool Fetch(const GenSimNameList& names, std::vector<double>& values);
    // Compares with the cache at the running offset (a change of at least
    // 1e-8 copies and counts); an empty cache counts as changed.
    static bool Changed(std::vector<double>& cache, std::size_t& offset, const std::vector<double>& values);
    // The simulation-interface section; false when the model's servers
    // failed, which ends the whole evaluation.
    bool EvaluateSimulation(CQuorModelFile& model, int index);
    void ReadSimulationResults(CQuorModelFile& model, int index);
    void UpdateSimulationDerivatives(CQuorModelFile& model);
    void EvaluateCurves(CQuorModelFile& model, int index, const CString& plant);
    void EvaluateDorf(CQuorModelFile& model, int index, const CString& plant);
    void EvaluateUserEquations(CQuorModelFile& model, int index);
    void UpdateUserDerivatives(CQuorModelFile& model, int index);
    void EvaluateExternalEquations(CQuorModelFile& model, int index);

    INLModelExtCachedEvalRegistration* m_pRegistration;
    IQLAV_Control* m_pControl;
    IGenSimContext* m_pContext;
    std::string m_strCurrentName;
    std::vector<double> m_siCache, m_dorfCache, m_userCache, m_externalCache;
    std::size_t m_siOffset = 0, m_dorfOffset = 0, m_userOffset = 0, m_externalOffset = 0;
    std::map<std::string, std::unique_ptr<SimulationServer>> m_servers;
    SimulationServer* m_pCurrentServer = nullptr;
    long m_nCalculations = 0;

    // The terms by equation name (FindTerm's answer), made when first asked
    // after a term came or went.
    std::unordered_map<std::string, NonLinearityGenSim*> m_termIndex;
    bool m_bTermIndexValid = false;

    // One user-equation term with what its evaluation reads: its record, the
    // equation, the fetched value each of the record's inputs takes and, per
    // variable of the equation, the record's input it takes (-1 none).
    struct UserTerm
    {
        NonLinearityGenSim* term = nullptr;
        CUsrEqn* record = nullptr;
        CUserDefinedEquation* equation = nullptr;
        CUserEquationRun run;
        std::vector<int> inputIndexes;
        std::vector<int> place;
        // The value at the section's inputs, when it evaluated there.
        double value = 0;
        bool evaluated = false;
    };
    // A model's user-equation terms, the inputs of their last calculation
    // and whether their derivatives are still to be computed there. Kept
    // while the model's records and their equations stay the same objects
    // and until the caches are sized again.
    struct UserSection
    {
        bool built = false;
        std::vector<CObject*> records;
        std::vector<UserTerm> terms;
        std::vector<double> inputs;
        bool derivativesDue = false;
    };
    UserSection& UserSectionOf(CQuorModelFile& model, int index);
    bool SameUserRecords(CQuorModelFile& model, const UserSection& section) const;
    // Runs the term's equation at the fetched values: the value alone, the
    // value and the derivatives, or the derivatives at the known value y
    // (derivatives into m_derivatives, by the record's inputs; the inputs
    // into m_inputs); false when it does not evaluate.
    enum class UserRun
    {
        Value,
        ValueAndDerivatives,
        Derivatives
    };
    bool RunUserTerm(UserTerm& ut, const std::vector<double>& inputs, UserRun run, double& y);
    std::vector<UserSection> m_userSections;
    // A model's curve terms, per curve and period (null where none), kept
    // while its curve records stay the same objects.
    struct CurveSection
    {
        bool built = false;
        std::vector<CObject*> curves;
        std::vector<NonLinearityGenSim*> terms;
    };
    std::vector<CurveSection> m_curveSections;
    std::vector<double> m_fetched;
    std::vector<double> m_x, m_g, m_inputs, m_derivatives;
};
