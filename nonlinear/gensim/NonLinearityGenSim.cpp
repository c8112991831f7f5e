#include "nonlinear/gensim/NonLinearityGenSim.h"

#include "nonlinear/gensim/GenSimManager.h"

#include <ostream>

NonLinearityGenSim::NonLinearityGenSim(const std::string& name, GenSimManager* manager) : m_strName(name)
{
    SetType(kNonLinearityGeneralSim);
    SetNonLinearityID(manager != nullptr ? manager->CurrentName() : name);
    RegisterWithManager(name, manager);
}

NonLinearityGenSim::~NonLinearityGenSim()
{
    if (m_pManager != nullptr)
        m_pManager->RemoveNonLinearity(this);
}

void NonLinearityGenSim::RegisterWithManager(const std::string& name, GenSimManager* manager)
{
    m_pManager = manager;
    if (manager != nullptr)
        manager->AddNonLinearity(name, this);
}

void NonLinearityGenSim::AttachTerm(const std::string& equation, const std::vector<std::string>& variables,
                                    const std::vector<int>& columns)
{
    NonLinearity::AttachTerm(equation, variables, columns);
    if (m_pManager != nullptr)
        m_pManager->TermAttached();
}

double* NonLinearityGenSim::AllocateDerivatives(int count)
{
    if (!m_derivatives)
    {
        m_nDerivatives = std::max(count, 0);
        m_derivatives = std::make_unique<double[]>(static_cast<std::size_t>(m_nDerivatives) + 1);
        for (int k = 0; k <= m_nDerivatives; ++k)
            m_derivatives[static_cast<std::size_t>(k)] = 0.0;
    }
    return m_derivatives.get();
}

bool NonLinearityGenSim::UpdateNonZeros(std::vector<double>& gradient)
{
    const double constant = FrstNLConst();
    if (m_derivatives)
    {
        int k = 0;
        for (CNonLinearityNonZero* nz = FrstNZ(); nz != nullptr; nz = NextNZ(), ++k)
            nz->m_dCoefficient = k < m_nDerivatives ? m_derivatives[static_cast<std::size_t>(k)] * constant : 0.0;
    }
    const std::vector<CNonLinearityNonZero>& nonZeros = NonZeros();
    for (std::size_t k = 0; k < gradient.size(); ++k)
        gradient[k] = k < nonZeros.size() ? nonZeros[k].m_dCoefficient : 0.0;
    return true;
}

void NonLinearityGenSim::Print(std::ostream& out) const
{
    out << "NONLINEARITY TYPE : GENERAL SIMULATION X\n";
    Display(out);
}
