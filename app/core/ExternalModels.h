// External models: the equation-oriented host of outside simulation models.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

// One variable of an external-model block as the planning services see it.
struct CExternalModelVariable
{
    CString keyName;      // dotted, the block name first
    CString nameText;     // the variable's own name text
    CString planningName; // starts equal to the key name
    BOOL blockControl = FALSE;
    int type = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double initial = 0.0;
};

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
    // The planning block (the first block of kind 2 of the instance): its
    // name and its variables in the block's order (sorted by key name).
    // FALSE, with nothing filled, when there is no instance or no such block.
    virtual BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) = 0;
    // Sets the planning name of the planning block's variable with that key
    // name; FALSE when there is no such variable.
    virtual BOOL SetPlanningName(const CString& keyName, const CString& planningName) = 0;
    // The running instance's solver number (0 to 5), with which it builds
    // its solve command; nothing happens when there is no instance.
    virtual void SetSolverNumber(int solver) { (void)solver; }
    // Input/output mapping: the instance keeps the new flag when it differs
    // and its block values could be cleared with it; FALSE when nothing
    // changed (also without an instance).
    virtual BOOL SetInputOutputMapOn(BOOL on)
    {
        (void)on;
        return FALSE;
    }
};

class CUnavailableExternalModels : public IExternalModels
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL StartEngine(const CString& workingDirectory) override;
    BOOL LoadModelBlocks(const CString& modelName, const CString& modelFolder) override;
    BOOL RunSimulation(const CString& modelName) override;
    void ReleaseInstance() override {}
    BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) override;
    BOOL SetPlanningName(const CString& keyName, const CString& planningName) override;
};
