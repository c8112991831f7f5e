/*
 * Keeps a term's arguments as a list of non-zeros with one shared cursor: AttachTerm rebuilds the
 * list, FrstNZ restarts the walk and NextNZ advances it, so two walks of one term cannot overlap.
 */
#include "lib/nlmodel/NonLinearity.h"

#include "lib/nlmodel/QvtText.h"

#include <ostream>

void NonLinearity::AttachTerm(const std::string& equation, const std::vector<std::string>& variables,
                              const std::vector<int>& columns)
{
    m_strEquation = equation;
    m_nonZeros.clear();
    for (std::size_t k = 0; k < variables.size(); ++k)
        m_nonZeros.push_back({variables[k], k < columns.size() ? columns[k] : -1, 0.0});
    m_cursor = 0;
}

CNonLinearityNonZero* NonLinearity::FrstNZ()
{
    m_cursor = 0;
    return m_nonZeros.empty() ? nullptr : &m_nonZeros[0];
}

CNonLinearityNonZero* NonLinearity::NextNZ()
{
    if (m_cursor + 1 >= m_nonZeros.size())
    {
        // Parks the cursor at the end, so further calls keep returning nullptr until FrstNZ
        // restarts the walk.
        m_cursor = m_nonZeros.size();
        return nullptr;
    }
    return &m_nonZeros[++m_cursor];
}

void NonLinearity::Display(std::ostream& out) const
{
    out << "  " << m_strEquation << " (";
    for (std::size_t k = 0; k < m_nonZeros.size(); ++k)
        out << (k == 0 ? "" : ", ") << m_nonZeros[k].m_strVariable << " "
            << FormatQvtNumber(m_nonZeros[k].m_dCoefficient);
    out << ")\n";
}
