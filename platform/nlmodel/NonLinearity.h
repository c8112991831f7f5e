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

class NonLinearityFactoryBase
{
public:
    virtual ~NonLinearityFactoryBase() = default;
    // The term of a label with its arguments; nullptr when the label is unknown.
    virtual std::unique_ptr<NonLinearity> CreateByName(const std::string& label,
                                                       const std::vector<std::string>& args) = 0;
};
