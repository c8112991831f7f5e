/*
 * Adapts the numbered correlation set to the blend-correlation interface: a lookup by number finds
 * the correlation, its input codes are packed into one string, and the calculation is handed
 * straight to the set. A caller sets up first, to learn the codes, their count and the width they
 * are cut at, then calculates with the same number and its values in that order. No state is kept
 * between the two calls.
 */
#include "nonlinear/gensim/BlendCorrelationLibrary.h"

#include "formats/BlendCorrelationSet.h"

BOOL CBlendCorrelationLibrary::SetCalc(int correlation, const CString& stream, const CString& plant,
                                       CString& packedInputs, int& inputCount, int& width)
{
    CString outputs;
    int outputCount = 0, handle = 0;
    int flags[100] = {};
    return SetUpCalc(correlation, stream, plant, outputs, outputCount, packedInputs, inputCount, handle, flags,
                     width) == 0;
}

int CBlendCorrelationLibrary::SetUpCalc(int correlation, const CString&, const CString&, CString& outputs,
                                        int& outputCount, CString& inputs, int& inputCount, int& handle, int* flags,
                                        int& width)
{
    // Set before the lookup, so an unknown correlation still leaves width 3, zero counts and empty
    // lists.
    width = 3;
    outputCount = inputCount = 0;
    outputs = inputs = "";
    const BlendCorrelation* c = FindBlendCorrelation(correlation);
    if (c == nullptr)
        return kCorrelationUnknown;
    outputs = c->output.c_str();
    outputCount = 1;
    std::string packed;
    // The codes are joined without a separator, so input k is read from character 3k on and each
    // code has to fill the width.
    for (const std::string& in : c->inputs)
        packed += in;
    inputs = packed.c_str();
    inputCount = static_cast<int>(c->inputs.size());
    handle = correlation;
    flags[0] = 0; // the derivatives as a matrix
    return 0;
}

int CBlendCorrelationLibrary::DoCalc(int correlation, int, const CString&, const CString&, const double* inputs,
                                     double* outputs, double* derivatives)
{
    // One output: entry (0, k) of the matrix is the derivative by input k.
    return EvaluateBlendCorrelation(correlation, inputs, outputs[0], derivatives);
}
