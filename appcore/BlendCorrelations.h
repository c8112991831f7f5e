// Blend correlations (DORF): the engine library's correlations of blend
// qualities, which a nonlinear model takes as nonlinearities when its folder
// holds DORFControl.dat. The nonlinear generation reads the control file
// itself and asks the library here for each correlation's input qualities
// and for the linear links between qualities it knows. Until the library
// exists, the headless answer is "no correlation", and a model with a
// control file is refused rather than generated without its correlations.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class IBlendCorrelations
{
public:
    virtual ~IBlendCorrelations() = default;
    virtual BOOL IsAvailable() = 0;
    // What a refused generation says of the service: empty when available.
    virtual CString UnavailableReason() = 0;
    // Sets up correlation `correlation` for a stream (3 characters) of a
    // plant (its one-letter code, a blank for a single model): the codes of
    // its input qualities, packed at `width` characters each, and their
    // number. FALSE when the library has no such correlation.
    virtual BOOL SetCalc(int correlation, const CString& stream, const CString& plant, CString& packedInputs,
                         int& inputCount, int& width) = 0;
    // The linear links between qualities, one per call: the second quality
    // equals `coefficient` times the first. `state` holds 1 before the first
    // call; an answer below 1 ends the sequence.
    virtual int AddEquation(int& state, CString& first, CString& second, double& coefficient) = 0;
    // The set-up of one calculation of correlation `correlation` for a
    // stream and a plant letter: its output codes and input codes, packed at
    // `width`, their numbers, a handle for DoCalc and the derivative flags
    // (the first at most 0 and not -888: the derivatives come as a matrix;
    // otherwise entry j is the group, output number + 1, of derivative j).
    // 0, or an error code.
    virtual int SetUpCalc(int correlation, const CString& stream, const CString& plant, CString& outputs,
                          int& outputCount, CString& inputs, int& inputCount, int& handle, int* flags, int& width)
    {
        outputCount = inputCount = 0;
        return 1;
    }
    // The outputs at the input values (one per input code) and the
    // derivatives: in matrix form entry (output j, input k) at j + outputs × k.
    // 0, or an error code.
    virtual int DoCalc(int correlation, int handle, const CString& plant, const CString& stream, const double* inputs,
                       double* outputs, double* derivatives)
    {
        return 1;
    }
};

class CNoBlendCorrelations : public IBlendCorrelations
{
public:
    BOOL IsAvailable() override { return FALSE; }
    CString UnavailableReason() override { return "no correlation is available"; }
    BOOL SetCalc(int, const CString&, const CString&, CString&, int& inputCount, int&) override
    {
        inputCount = 0;
        return FALSE;
    }
    int AddEquation(int&, CString&, CString&, double&) override { return 0; }
};
