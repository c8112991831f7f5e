// The bases of nonlinearity terms that a host program adds to a nonlinear
// problem: a NonLinearity computes f(arguments) and, when it can, its
// gradient; the host's factory makes one for each label of the NONLINEAR
// section. A term without an analytic gradient is differenced forward by the
// solver (step 1e-7 · max(1, |x|)).
#pragma once

#include <memory>
#include <string>
#include <vector>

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

private:
    static std::vector<double> Inner(const std::vector<double>& args)
    {
        return std::vector<double>(args.begin() + 2, args.end());
    }
    std::unique_ptr<NonLinearity> m_function;
    double m_v = 0;
};

class NonLinearityFactoryBase
{
public:
    virtual ~NonLinearityFactoryBase() = default;
    // The term of a label with its arguments; nullptr when the label is unknown.
    virtual std::unique_ptr<NonLinearity> CreateByName(const std::string& label,
                                                       const std::vector<std::string>& args) = 0;
};
