// One external model: a block of the engine's simulation as the program
// mirrors it, with the engine's numbering of its equations, variables and
// Jacobian non-zeros, its ports, its typed parameters and the tree and
// persistence state of the external models tree. The block owns its
// equations, ports and parameters; its variables belong to the engine
// instance, which every list here only points into.
#pragma once

#include "nonlinear/externalmodels/ZeqaDefinedEquation.h"
#include "nonlinear/externalmodels/ZeqaPort.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <map>
#include <memory>
#include <vector>

class CArchive;
class CUserDefinedEquationVariable;
class CUserDefinedParameter;
class CXmlElement;
class CZEQAInstance;

// Block kinds, numbered as the files name them.
enum ZeqaBlockKind
{
    ZEQA_KIND_NONE = 0,
    ZEQA_WOB = 1,
    ZEQA_FLOWSHEET = 2,
    ZEQA_QVT = 3,
    ZEQA_OPEN_FORM = 4,
    ZEQA_CLOSED_FORM = 5,
    ZEQA_RTM = 7,
    ZEQA_WOB_NEW = 8,
    ZEQA_HYBRID = 9,
};

// The kind's name in files, empty for a kind without one; 0 for an unknown name.
const char* ZeqaKindName(int nKind);
int ZeqaKindFromName(const CString& name);

// An index entry: an engine variable index and its variable (not owned).
struct CZeqaVar
{
    int m_nIndex = 0;
    CUserDefinedEquationVariable* m_pVariable = nullptr;
};

class CZEQABlock : public CObject
{
public:
    explicit CZEQABlock(int nBlockNumber) : m_nBlockNumber(nBlockNumber) {}
    ~CZEQABlock() override;

    // Builds the mirror from the engine (the block information, the
    // Jacobian structure, the equations with their variables; the ports;
    // the parameters). FALSE at the first refused call.
    bool ReadEquations(CZEQAInstance& instance);
    bool ReadPorts(CZEQAInstance& instance);
    bool ReadParameters(CZEQAInstance& instance);
    bool ReadParameterInfo(CZEQAInstance* instance, CUserDefinedParameter* parameter);

    // Takes the block out of the instance and the engine (always TRUE).
    BOOL Delete(CZEQAInstance& instance);
    // Empties every list (parameters, equations and ports deleted).
    void Empty();

    void SetSuppressed(bool bSuppressed);
    void SetDisplayInternalName(bool bFlag);
    void ReadFlowsheetDeclarations(const CString& directory);
    std::map<CString, CString> GetFlowsheetTypes(const CString& modelFolder);

    CZeqaPort* FindPort(const CString& name) const;
    CUserDefinedEquationVariable* FindVariable(const CString& name) const;
    CUserDefinedParameter* FindParameter(const CString& name) const;
    CString GetCaption(const CString& baseFolder = CString()) const;

    // The block record of the external-model data file.
    virtual void SerializeData(const CString& modelDirectory, BOOL bSilent, CArchive& ar, int nMajor, int nMinor,
                               int nBuild);
    // The older XML form ("ExternalModel").
    void ReadXml(const CXmlElement& element);

    // Parameters and inclusion to the engine, their print in the log.
    BOOL SendParameters(CZEQAInstance& instance, BOOL bSilent);
    BOOL SendInclusion(CZEQAInstance& instance, bool bSuppressed);
    void PrintParameters(CZEQAInstance& instance);
    // The block's mapped sensitivities and output values (codes of the instance).
    int EvaluateSensitivities(CZEQAInstance& instance, int nRowOffset, double* values, int nJacobianOffset,
                              double* jacobian);

    // The ".BLK." replacement of the block's variable names ("" unless hybrid).
    CString NameSubstitution() const { return m_nKind == ZEQA_HYBRID ? CString(".HYBRID.") : CString(); }

    std::vector<std::unique_ptr<CZeqaDefinedEquation>> m_equations;
    std::vector<CUserDefinedEquationVariable*> m_internalVariables; // by name
    std::vector<std::unique_ptr<CUserDefinedParameter>> m_parameters;
    std::vector<std::unique_ptr<CZeqaPort>> m_ports; // by port number
    bool m_bExpanded = true;
    bool m_bInputPortsExpanded = false;
    bool m_bOutputPortsExpanded = false;
    bool m_bInternalVariablesExpanded = false;
    std::vector<CUserDefinedEquationVariable*> m_mappedInputs;
    std::vector<CUserDefinedEquationVariable*> m_mappedOutputs;
    CString m_strName;
    CString m_strPath;
    CString m_strRelativePath;
    CString m_strModelName;
    CString m_strPerturbation;
    bool m_bSuppressed = false;
    bool m_bDisplayInternalName = false;
    bool m_bDisplayAllVariables = true;
    int m_nBlockNumber = 0;
    int m_nEquationCount = 0, m_nFirstEquation = 0, m_nLastEquation = 0;
    int m_nVariableCount = 0, m_nFirstVariable = 0, m_nLastVariable = 0;
    int m_nNonZeroCount = 0, m_nFirstNonZero = 0;
    int m_nFurtherCount = 0;
    int m_nPortCount = 0, m_nParameterCount = 0;
    int m_nStoredParameterCount = 0;
    int m_nKind = ZEQA_KIND_NONE;
    bool m_bDeclarationsRead = false;
    std::map<CString, CString> m_declarations;
};

// Block order: name, then model name, both case-sensitive, three-way.
int CompareZeqaBlocks(const CZEQABlock& a, const CZEQABlock& b);
