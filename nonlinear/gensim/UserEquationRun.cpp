#include "nonlinear/gensim/UserEquationRun.h"

#include "model/nonlinear/UserDefinedEquation.h"

#include <cmath>

bool CUserEquationRun::SetValues(const double* x)
{
    CUserDefinedEquation& e = *m_pEquation;
    const std::size_t n = static_cast<std::size_t>(e.m_variables.GetSize());
    bool same = e.IsCompiled() && m_slots.size() == n;
    for (std::size_t i = 0; same && i < n; ++i)
        same = m_owners[i] == e.m_variables[static_cast<int>(i)] && e.GetVariable(m_places[i]) == m_slots[i];
    if (same)
    {
        for (std::size_t i = 0; i < n; ++i)
            m_slots[i]->m_dValue = x[i];
        return true;
    }
    m_slots.clear();
    m_owners.clear();
    m_places.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        CUserDefinedEquationVariable* owner = e.m_variables[static_cast<int>(i)];
        CExpVariable* slot = e.SetVariableValue(owner->m_strName, x[i]);
        if (slot == nullptr)
        {
            m_slots.clear();
            m_owners.clear();
            m_places.clear();
            return false;
        }
        int place = 0;
        while (place < e.GetVariableCount() && e.GetVariable(place) != slot)
            ++place;
        m_slots.push_back(slot);
        m_owners.push_back(owner);
        m_places.push_back(place);
    }
    return true;
}

int CUserEquationRun::Value(const double* x, double& f)
{
    f = 1e30;
    if (m_pEquation == nullptr || *m_pEquation->GetExpression() == '\0')
        return CExpEval::ErrEmpty;
    if (!SetValues(x))
        return 15;
    const int code = m_pEquation->Evaluate(f);
    if (code != 0)
        return code == 5 ? 5 : 6;
    return 0;
}

int CUserEquationRun::Differences(const double* x, double f, double* g)
{
    if (m_pEquation == nullptr || *m_pEquation->GetExpression() == '\0')
        return CExpEval::ErrEmpty;
    if (!SetValues(x))
        return 15;
    return m_pEquation->OneSidedDifferences(static_cast<int>(m_slots.size()), x, f, g,
                                            [this](int i, double value)
                                            {
                                                m_slots[static_cast<std::size_t>(i)]->m_dValue = value;
                                                return true;
                                            });
}
