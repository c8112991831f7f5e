// The blend correlations as the program calls them: the engine library's
// numbered set (formats/BlendCorrelationSet.h), each correlation one output
// quality of a stream from its other qualities, derivatives in matrix form.
#pragma once

#include "appcore/BlendCorrelations.h"

class CBlendCorrelationLibrary : public IBlendCorrelations
{
public:
    BOOL IsAvailable() override { return TRUE; }
    CString UnavailableReason() override { return CString(); }
    BOOL SetCalc(int correlation, const CString& stream, const CString& plant, CString& packedInputs, int& inputCount,
                 int& width) override;
    // The set has no linear links between qualities.
    int AddEquation(int& state, CString& first, CString& second, double& coefficient) override { return 0; }
    int SetUpCalc(int correlation, const CString& stream, const CString& plant, CString& outputs, int& outputCount,
                  CString& inputs, int& inputCount, int& handle, int* flags, int& width) override;
    int DoCalc(int correlation, int handle, const CString& plant, const CString& stream, const double* inputs,
               double* outputs, double* derivatives) override;
};
