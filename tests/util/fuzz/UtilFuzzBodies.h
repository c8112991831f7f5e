// The bodies of the fuzz targets of util's readers, shared with the corpus
// replay of the ordinary test build. Each must return normally on any input.
#pragma once

#include "util/ExpEval.h"

#include <cstddef>
#include <cstdint>
#include <string>

// An evaluator with the standard function table, as the model's formula
// evaluators have.
class CFuzzExpEval : public CExpEval
{
public:
    void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) override
    {
        pTable = GetStandardFunctionTable(nCount);
    }
};

// The text is compiled, every variable it names gets a value, and it is
// evaluated twice (the second time with other values).
inline void FuzzExpression(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CFuzzExpEval eval;
    eval.SetExpression(text.c_str());
    int out = 0;
    if (!eval.Compile(out))
        return;
    double result = 0;
    for (double value : {1.5, -0.0})
    {
        for (int i = 0; i < eval.GetVariableCount(); ++i)
            eval.GetVariable(i)->m_dValue = value * (i + 1);
        eval.Evaluate(result);
    }
}
