// One port of an external-model block: its name (without the block), its
// direction and the block variables it carries, sorted by name. The port
// only points at the variables; the engine instance owns them.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <vector>

class CArchive;
class CUserDefinedEquationVariable;
class CXmlElement;

class CZeqaPort : public CObject
{
public:
    enum Direction
    {
        PortUnknown = 0,
        PortInput = 1,
        PortOutput = 2,
    };

    CZeqaPort() = default;
    explicit CZeqaPort(int nPortNumber) : m_nPortNumber(nPortNumber) {}

    // The port record of the external-model data file: name, direction
    // name, expanded, then each variable's record (layout 100.100 when
    // storing, the file's when loading).
    virtual void SerializeData(CArchive& ar, int nMajor, int nMinor, const CString& substitution);
    // The older XML form ("Port").
    void ReadXml(const CXmlElement& element);

    CUserDefinedEquationVariable* FindVariable(const CString& name) const;
    CString GetName() const { return m_strName; }
    // Keeps the variables in name order.
    void SortVariables();

    static const char* DirectionName(int nDirection);
    static int DirectionFromName(const CString& name);

    std::vector<CUserDefinedEquationVariable*> m_variables;
    bool m_bExpanded = true;
    CString m_strName;
    int m_nPortNumber = 0;
    int m_nDirection = PortUnknown;
};

// Lays a variable's stored states and values (the external-model data file)
// over a variable the engine made; the variable keeps the name the engine
// knows it by, which the instance's lists are sorted and looked up by,
// whatever name a damaged file holds.
void ReadVariableOver(CUserDefinedEquationVariable& variable, CArchive& ar, int nMajor, int nMinor,
                      const CString& substitution);
