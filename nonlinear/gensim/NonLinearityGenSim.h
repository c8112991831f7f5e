// A nonlinearity the host computes itself (a user equation, a curve, a blend
// correlation, an external-model equation or a simulator output): a passive
// holder of the value and the derivatives that the general-simulation
// manager stores in it; it hands them to the solver when the solver asks.
#pragma once

#include "lib/nlmodel/NonLinearity.h"

#include <memory>
#include <string>
#include <vector>

class GenSimManager;

class NonLinearityGenSim : public NonLinearity
{
public:
    // Files the term with the manager under its type name.
    NonLinearityGenSim(const std::string& name, GenSimManager* manager);
    ~NonLinearityGenSim() override;
    NonLinearityGenSim(const NonLinearityGenSim&) = delete;
    NonLinearityGenSim& operator=(const NonLinearityGenSim&) = delete;

    // The manager computes the values; the solver's per-term call has nothing to do.
    void Evaluate(const std::vector<double>&) override {}
    double GetValue() const override { return m_dValue; }
    // Each non-zero's coefficient becomes its derivative times the first
    // constant; a term whose derivatives were never computed keeps its
    // coefficients.
    bool UpdateNonZeros(std::vector<double>& gradient) override;
    void GetTypeName(std::string& name) const override { name = "GENSIM"; }
    // The manager learns of the term's (new) equation.
    void AttachTerm(const std::string& equation, const std::vector<std::string>& variables,
                    const std::vector<int>& columns) override;
    void Print(std::ostream& out) const override;

    const std::string& GetName() const { return m_strName; }
    void SetValue(double value) { m_dValue = value; }
    // The derivative array (one per non-zero) when allocated, else null.
    double* Derivatives() { return m_derivatives ? m_derivatives.get() : nullptr; }
    // Allocates `count` derivatives at 0 when there are none yet.
    double* AllocateDerivatives(int count);
    int DerivativeCount() const { return m_nDerivatives; }
    // The manager forgets a term it outlives not; the term leaves it when
    // the manager is gone first.
    void DetachManager() { m_pManager = nullptr; }

private:
    void RegisterWithManager(const std::string& name, GenSimManager* manager);

    double m_dValue = 0.0;
    std::unique_ptr<double[]> m_derivatives;
    int m_nDerivatives = 0;
    std::string m_strName;
    GenSimManager* m_pManager = nullptr;
};
