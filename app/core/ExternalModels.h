// External models: the equation-oriented host of outside simulation models.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class IExternalModels
{
public:
    virtual ~IExternalModels() = default;

    virtual BOOL IsAvailable() = 0;
    // Starts the host engine for a model folder.
    virtual BOOL StartEngine(const CString& workingDirectory) = 0;
    // Loads the external-model blocks of a model.
    virtual BOOL LoadModelBlocks(const CString& modelName, const CString& modelFolder) = 0;
    // Runs the model's external models once in simulation mode.
    virtual BOOL RunSimulation(const CString& modelName) = 0;
    // Releases the host instance (nothing happens when there is none).
    virtual void ReleaseInstance() = 0;
};

class CUnavailableExternalModels : public IExternalModels
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL StartEngine(const CString& workingDirectory) override;
    BOOL LoadModelBlocks(const CString& modelName, const CString& modelFolder) override;
    BOOL RunSimulation(const CString& modelName) override;
    void ReleaseInstance() override {}
};
