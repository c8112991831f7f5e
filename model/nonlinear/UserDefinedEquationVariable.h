// A variable that user equations and external-model blocks refer to by name,
// and the parameter of an external-model block built on it. 1e30 marks a
// bound or value that is not set.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/xml/XmlDocument.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

class CArchive;

class CUserDefinedEquationVariable : public CObject
{
    DECLARE_DYNAMIC(CUserDefinedEquationVariable)

public:
    enum SwitchState
    {
        SwitchOn = 0,
        SwitchOff = 1,
        SwitchSwitchable = 2,
        SwitchUnset = 3,
    };

    CUserDefinedEquationVariable() = default;
    explicit CUserDefinedEquationVariable(const CString& name) : m_strName(name), m_strQuorName(name) {}
    ~CUserDefinedEquationVariable() override = default;

    // Appends the element "UserEquationVariable".
    virtual void WriteXml(CXmlElement parent) const;
    // Reads the variable's children of the element (unknown children ignored).
    virtual void ReadXml(const CXmlElement& element);
    // The binary record of the external-model data file. Reading replaces
    // every ".BLK." of the name by the block name when one is given.
    virtual void ArchiveData(CArchive& ar, int nVersionMajor, int nVersionMinor, const CString& blockName);

    // At a bound: the value (the initial value while the value is unset) lies
    // within a relative 1e-6 of Min or Max; never for 0 or when Min equals Max.
    bool IsAtBound() const;

    // The tree label: the short name (with the model name when the internal
    // name is shown), the bounds ("inf" for an infinite one), the value when
    // it is finite and " ***" when it lies outside the bounds.
    virtual CString GetDisplayText(const CString& prefix = CString()) const;
    // The name without its first dotted component; with a prefix, what
    // follows the first "<prefix>." in that.
    CString GetShortName(const CString& prefix = CString()) const;
    // Appends the components of the short name that a "." ends, in order.
    void SplitObjectPath(CStringArray& components) const;
    void SetDisplayInternalName(bool flag) { m_bDisplayInternalName = flag; }
    // The value (the initial one while unset) lies beyond a bound by more
    // than max(1e-6, 1e-6 x bound).
    static bool IsVariableOutsideBounds(const CUserDefinedEquationVariable& variable);

    // "On", "Off", "Switchable", or empty for unset.
    static CString SwitchStateText(int nState);
    // Matched without regard to case; any other text gives SwitchUnset.
    static int SwitchStateFromText(const CString& text);

    bool m_bIsNew = false;
    bool m_bIsPeriodic = false;
    bool m_bIsIndependent = false;
    bool m_bExpanded = false;
    bool m_bBlockControlVar = false;
    bool m_bDisplayFlag = false;
    CString m_strVariableType;
    CString m_strName;
    CString m_strDescription;
    CString m_strQuorName;
    CString m_strNote; // neither stored nor read here
    double m_dMin = 0.0;
    double m_dMax = 1e30;
    double m_dMinProcess = 0.0;
    double m_dMaxProcess = 1e30;
    double m_dObjFn = 1e30;
    double m_dInitial = 1e30;
    int m_nSwitchState = SwitchUnset;
    CArray<double, double> m_periodicMin;
    CArray<double, double> m_periodicMax;
    CArray<double, double> m_periodicObjFn;
    CArray<double, double> m_periodicInitial;
    double m_dValue = 1e30;
    bool m_bDisplayInternalName = false;

    // Run-time state of the external-model engine.
    int m_nEngineIndex = 0;
    int m_nEngineSpecification = 0; // 1: fixed
    bool m_bPortVariable = false;   // of an input or output port of its block
    // Used once, instead of the initial value, by the next simulation run.
    double m_dStartValue = 1e30;
    double m_dEngineValue = 1e30;
    bool m_bEngineChanged = false;
    bool m_bEngineActive = true;

protected:
    void WriteVariableChildren(CXmlElement element) const;
};

// Variables ordered by Name (case-sensitive).
int CompareUserEquationVariableNames(const void* p1, const void* p2);

class CUserDefinedParameter : public CUserDefinedEquationVariable
{
    DECLARE_DYNAMIC(CUserDefinedParameter)

public:
    enum ParameterType
    {
        TypeBool = 0,
        TypeInteger = 1,
        TypeDouble = 2,
        TypeString = 3,
        TypeStringList = 4,
        TypeNone = 5,
    };

    CUserDefinedParameter() { m_bDisplayFlag = true; }
    explicit CUserDefinedParameter(const CString& name) : CUserDefinedEquationVariable(name) { m_bDisplayFlag = true; }
    ~CUserDefinedParameter() override = default;

    // Appends the element "UserDefinedParameter": the variable's children,
    // then the type and the value.
    void WriteXml(CXmlElement parent) const override;
    void ReadXml(const CXmlElement& element) override;

    // The name with the value in brackets by the type ("inf" for an unset
    // double); empty for a string list and an untyped parameter.
    CString GetDisplayText(const CString& prefix = CString()) const override;
    // The value alone by the type: "true"/"false", "%d", "%.4g", the text,
    // the list joined with ","; empty when untyped.
    CString GetValueText() const;

    // The variable record with an empty block name, then the type text and
    // the value (from version 17.5 on).
    virtual void ArchiveParameter(CArchive& ar, int nVersionMajor, int nVersionMinor);
    // Copies the value of this parameter's type from the other one unless
    // this one is locked.
    virtual bool CopyValueFrom(const CUserDefinedParameter& other);

    int m_nParameterType = TypeNone;
    bool m_bValue = false;
    int m_nValue = 0;
    double m_dParameterValue = 0.0;
    CString m_strValue;
    CStringArray m_stringListValue;
    bool m_bLocked = false;
    CString m_strExtra;
};

// The model file's equation-variable list: sorted by Name, owning its
// variables (they go when the list deletes them or is destroyed).
class CUserEquationVariableArray : public CSortableTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*>
{
public:
    CUserEquationVariableArray();
    // Binary search by Name; null when absent. The list must be sorted.
    CUserDefinedEquationVariable* FindByName(const CString& name) const;
    // Stable sort by Name.
    void SortByName();
    // Inserts the variable after every variable whose Name is not greater, as
    // appending and sorting again would, without sorting the whole list.
    void InsertSorted(CUserDefinedEquationVariable* variable);
};
