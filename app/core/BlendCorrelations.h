// Blend correlations (DORF): the engine's correlations of blend qualities,
// which a nonlinear model takes as rows when the model folder holds
// DORFControl.dat. The nonlinear generation reads the control file and
// builds the equations here; until the correlations exist, the headless
// answer is "no correlation", and a model with a control file is refused
// rather than generated without its correlations.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

class IBlendCorrelations
{
public:
    virtual ~IBlendCorrelations() = default;
    virtual BOOL IsAvailable() = 0;
    // Reads DORFControl.dat of the model's folder; non-zero when it was read,
    // 0 when there is none, the model's UseVenkMGOn is on or no correlation
    // is available.
    virtual int ReadDorfControlFile(CQuorModelFile& model) = 0;
    // What a refused generation says of the service: empty when available.
    virtual CString UnavailableReason() = 0;
};

class CNoBlendCorrelations : public IBlendCorrelations
{
public:
    BOOL IsAvailable() override { return FALSE; }
    int ReadDorfControlFile(CQuorModelFile&) override { return 0; }
    CString UnavailableReason() override { return "no correlation is available"; }
};
