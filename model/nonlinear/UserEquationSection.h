// The model file's "UserEquationSection": the equation-variable list and the
// equation-node list (every group and equation of any depth; nesting through
// parent names), read and written as the model file's section.
#pragma once

#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "model/nonlinear/UserEquationGroup.h"

// The model file's equation-node list: sorted by name, owning its nodes (they
// go when the list deletes them or is destroyed; RemoveAt hands a node back to
// the caller).
class CUserEquationNodeArray : public CSortableTypedPtrArray<CPtrArray, IUserEquationGroup*>
{
public:
    CUserEquationNodeArray();
    // Binary search by name; null when absent. The list must be sorted.
    IUserEquationGroup* FindByName(const CString& name) const;
    // Stable sort by name.
    void SortByName();
    // Inserts after every node whose name is not greater, as appending and
    // sorting again would.
    void InsertSorted(IUserEquationGroup* node);
};

// Reads the "UserEquationSection" element: its "UserEquationVariables" and
// "UserEquations" children, in document order, into the two lists. Without
// bUnattended an equation too long to be valid is reported (notice 15618).
void ReadUserEquationSection(const CXmlElement& section, CUserEquationNodeArray& nodes,
                             CUserEquationVariableArray& variables, BOOL bUnattended);
// Each "UserEquationVariable" child becomes a variable; a Name already in the
// list keeps the first one read.
void ReadUserEquationVariables(const CXmlElement& element, CUserEquationVariableArray& variables);
// Each "UserEquation" and "EquationGroup" child becomes a node; then the list
// is sorted, parents are linked by name (a name that names no group, or a
// parent that would close a loop, leaves the node at the top level), the
// groups' children are sorted and the equations bound to the variables.
void ReadUserEquations(const CXmlElement& element, CUserEquationNodeArray& nodes,
                       const CUserEquationVariableArray& variables, BOOL bUnattended);

// Appends "UserEquationSection" to the root, also when both lists are empty.
CXmlElement WriteUserEquationSection(CXmlElement root, const CUserEquationNodeArray& nodes,
                                     const CUserEquationVariableArray& variables);

// The tree label of a group or an equation (their GetDisplayText).
CString UserEquationNodeLabel(const IUserEquationGroup& node);

// Suppresses an equation that is too long to be valid and, unless unattended,
// shows notice 15618 with its name. True when it was suppressed.
bool SuppressInvalidUserEquation(IUserEquationGroup& node, BOOL bUnattended);
