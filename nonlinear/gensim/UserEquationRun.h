// A user equation evaluated at given values of its bound variables, again and
// again: the formula's variable of each bound variable is found once (and
// again only when the formula was compiled anew or the bound variables
// changed), so a run sets values and evaluates.
#pragma once

#include <vector>

class CUserDefinedEquation;
class CUserDefinedEquationVariable;
struct CExpVariable;

class CUserEquationRun
{
public:
    explicit CUserEquationRun(CUserDefinedEquation* equation = nullptr) : m_pEquation(equation) {}

    CUserDefinedEquation* Equation() const { return m_pEquation; }
    // The value at x (one entry per bound variable, in order): 0, 11 (no
    // formula), 15 (a variable the formula lacks), 5 or 6 - the codes of the
    // equation's own evaluation with its gradient.
    int Value(const double* x, double& f);
    // The one-sided differences at x, f being the value there, with the
    // steps and the bound rules of the equation's own gradient.
    int Differences(const double* x, double f, double* g);

private:
    bool SetValues(const double* x);

    CUserDefinedEquation* m_pEquation;
    std::vector<CExpVariable*> m_slots;
    std::vector<CUserDefinedEquationVariable*> m_owners;
    std::vector<int> m_places; // each slot's index among the formula's variables
};
