// The bases of nonlinearity terms that a host program adds to a nonlinear
// problem: a NonLinearity computes f(arguments) and, when it can, its
// gradient; the host's factory makes one for each label of the NONLINEAR
// section. A term without an analytic gradient is differenced forward by the
// solver (step 1e-7 · max(1, |x|)).
//
// Beside the term calls a host may register cached evaluators (through the
// registration the factory receives with SetExtCacheEvalRegistry): the
// solver calls each evaluator's Evaluate and UpdateDerivatives at a point
// before it asks the terms there, so that one evaluator can compute many
// terms at once from the values it fetches from the control object.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One non-zero of a term: the argument's name and column and the
// coefficient the term last gave it in the linearisation.
struct CNonLinearityNonZero
{
    std::string m_strVariable;
    int m_nColumn = -1;
    double m_dCoefficient = 0;
};

// Kinds of nonlinearities in a factory's name-to-kind map.
enum NonLinearityKind : short
{
    kNonLinearityNone = 0,       // nothing is to be created
    kNonLinearityGeneralSim = 6, // computed by the host's evaluator
    kNonLinearityUnknown = 7,    // a name no entry knows
};

class NonLinearity
{
public:
    virtual ~NonLinearity() = default;
    // Called once per linearisation, in this order: Evaluate, UpdateDerivatives,
    // then UpdateNonZeros and GetValue.
    virtual void Evaluate(const std::vector<double>& args) = 0;
    virtual void UpdateDerivatives(const std::vector<double>& args) {}
    // Fills the partial derivatives by argument; false when the term has none
    // (the solver then differences it).
    virtual bool UpdateNonZeros(std::vector<double>& gradient) { return false; }
    virtual double GetValue() const = 0;

    // The term's place in its problem, set by the store when it files the
    // term: the row (its equation) and the arguments, one non-zero each.
    virtual void AttachTerm(const std::string& equation, const std::vector<std::string>& variables,
                            const std::vector<int>& columns);
    const std::string& GetEquationName() const { return m_strEquation; }
    int NumberOfVariableTerms() const { return static_cast<int>(m_nonZeros.size()); }
    // The non-zero walk, in argument order; nullptr past the last.
    CNonLinearityNonZero* FrstNZ();
    CNonLinearityNonZero* NextNZ();
    const std::vector<CNonLinearityNonZero>& NonZeros() const { return m_nonZeros; }
    // Constants of the term; the first is 1 when the term has none.
    void AddNLConstantObject(double value) { m_constants.push_back(value); }
    int NumberOfNLConstants() const { return static_cast<int>(m_constants.size()); }
    double FrstNLConst() const { return m_constants.empty() ? 1.0 : m_constants.front(); }

    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    short GetType() const { return m_nType; }
    void SetType(short type) { m_nType = type; }
    const std::string& GetNonLinearityID() const { return m_strId; }
    void SetNonLinearityID(const std::string& id) { m_strId = id; }
    virtual void GetTypeName(std::string& name) const { name.clear(); }
    virtual void Print(std::ostream& out) const { Display(out); }
    // The term's equation, arguments and coefficients, one line.
    void Display(std::ostream& out) const;

private:
    std::string m_strEquation;
    std::vector<CNonLinearityNonZero> m_nonZeros;
    std::size_t m_cursor = 0;
    std::vector<double> m_constants;
    int m_nIndex = 0;
    short m_nType = 0;
    std::string m_strId;
};

// The label prefix of a wrapped equation: arguments (v, w, a...) give the
// term v - f(a...), f the factory's term of the label after the prefix; the
// solver lets the row go (breakers on) while the collector w is at most
// ZTOLZE.
inline constexpr const char* kWrapEquation = "WRAPEQ:";

class CWrappedEquation : public NonLinearity
{
public:
    explicit CWrappedEquation(std::unique_ptr<NonLinearity> function) : m_function(std::move(function)) {}
    void Evaluate(const std::vector<double>& args) override
    {
        m_v = args.at(0);
        m_function->Evaluate(Inner(args));
    }
    void UpdateDerivatives(const std::vector<double>& args) override { m_function->UpdateDerivatives(Inner(args)); }
    bool UpdateNonZeros(std::vector<double>& gradient) override
    {
        std::vector<double> inner(gradient.size() - 2, 0.0);
        if (!m_function->UpdateNonZeros(inner))
            return false;
        gradient.at(0) = 1;
        gradient.at(1) = 0;
        for (std::size_t k = 0; k < inner.size(); ++k)
            gradient[k + 2] = -inner[k];
        return true;
    }
    double GetValue() const override { return m_v - m_function->GetValue(); }
    // The wrapped function's equation is the same row, over the arguments
    // after the variable and the collector.
    void AttachTerm(const std::string& equation, const std::vector<std::string>& variables,
                    const std::vector<int>& columns) override
    {
        NonLinearity::AttachTerm(equation, variables, columns);
        if (variables.size() >= 2 && columns.size() >= 2)
            m_function->AttachTerm(equation, std::vector<std::string>(variables.begin() + 2, variables.end()),
                                   std::vector<int>(columns.begin() + 2, columns.end()));
    }
    NonLinearity& Function() { return *m_function; }

private:
    static std::vector<double> Inner(const std::vector<double>& args)
    {
        return std::vector<double>(args.begin() + 2, args.end());
    }
    std::unique_ptr<NonLinearity> m_function;
    double m_v = 0;
};

// A host's evaluator of many terms at once: at each point the solver asks
// the terms at, Evaluate stores their values in them and UpdateDerivatives
// their derivatives, through the values the evaluator fetches from the
// control object at that point.
class INLModelExtCachedEvaluator
{
public:
    virtual ~INLModelExtCachedEvaluator() = default;
    virtual void Evaluate() = 0;
    virtual void UpdateDerivatives() = 0;
};

// Where evaluators register with the solver library; an evaluator stays
// registered until it unregisters (before it is destroyed).
class INLModelExtCachedEvalRegistration
{
public:
    virtual ~INLModelExtCachedEvalRegistration() = default;
    virtual void RegisterEvaluator(INLModelExtCachedEvaluator* evaluator) = 0;
    virtual void UnregisterEvaluator(INLModelExtCachedEvaluator* evaluator) = 0;
};

class NonLinearityFactoryBase
{
public:
    virtual ~NonLinearityFactoryBase() = default;
    // The term of a label with its arguments; nullptr when the label is unknown.
    virtual std::unique_ptr<NonLinearity> CreateByName(const std::string& label,
                                                       const std::vector<std::string>& args) = 0;
    // The term of a kind; the library itself makes none.
    virtual std::unique_ptr<NonLinearity> Create(short kind) { return nullptr; }
    // The kind the map gives the name, kNonLinearityUnknown when it has none.
    virtual void GetNonLinearityType(const std::string& name, short& kind) const { kind = LookupKind(name); }
    void AddNonLinearityName(const std::string& name, short kind) { m_kinds[name] = kind; }
    short LookupKind(const std::string& name) const
    {
        const auto it = m_kinds.find(name);
        return it == m_kinds.end() ? static_cast<short>(kNonLinearityUnknown) : it->second;
    }
    // The registration of evaluators the solver library hands over (nullptr
    // takes it back).
    virtual void SetExtCacheEvalRegistry(INLModelExtCachedEvalRegistration* registry) { m_pRegistry = registry; }
    INLModelExtCachedEvalRegistration* GetExtCacheEvalRegistry() const { return m_pRegistry; }

private:
    std::map<std::string, short> m_kinds;
    INLModelExtCachedEvalRegistration* m_pRegistry = nullptr;
};
