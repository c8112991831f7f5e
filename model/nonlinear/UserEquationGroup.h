// The user-equation tree: groups and equations share one interface, so that
// the model file keeps them in one list sorted by name and the tree view walks
// them alike. The nodes form a tree through their parents; a group's children
// are references into the model file's list.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/xml/XmlDocument.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

class CUserEquationVariableArray;

class IUserEquationGroup
{
public:
    virtual ~IUserEquationGroup() = default;

    virtual CString GetName() const = 0;
    virtual void SetName(const CString& name) = 0;
    virtual CString GetDescription() const = 0;
    virtual void SetDescription(const CString& description) = 0;
    // With checkParents, a node inside a suppressed group counts as
    // suppressed, however deep; without, the node's own flag.
    virtual bool IsSuppressed(bool checkParents) const = 0;
    // A group passes the flag to its children when recurse is true.
    virtual void SetSuppressed(bool flag, bool recurse) = 0;
    virtual IUserEquationGroup* GetParent() const = 0;
    virtual void SetParent(IUserEquationGroup* parent) = 0;
    // The parent name as read or defined (empty at the top level).
    virtual CString GetParentName() const = 0;
    // Appends the node's element ("EquationGroup" or "UserEquation").
    virtual void WriteXml(CXmlElement parent) const = 0;
    // Fills the node from its element.
    virtual void ReadXml(const CXmlElement& element) = 0;
    virtual bool IsValid() const = 0;
    // Binds an equation's variable names to the variables of the list.
    virtual void LinkVariables(const CUserEquationVariableArray& variables) = 0;
    virtual bool IsGroup() const = 0;
};

// True when candidate is node itself or one of node's descendants through the
// parent links, that is when making candidate node's parent would close a
// loop.
bool WouldCreateParentLoop(const IUserEquationGroup* node, const IUserEquationGroup* candidate);

// Node references ordered by name (case-sensitive).
int CompareUserEquationNodeNames(const void* p1, const void* p2);

// A non-owning array of nodes (a group's children).
class CUserEquationChildArray : public CSortableTypedPtrArray<CPtrArray, IUserEquationGroup*>
{
public:
    CUserEquationChildArray();
    // Stable sort by name.
    void SortByName();
};

class CUserEquationGroup : public CObject, public IUserEquationGroup
{
    DECLARE_DYNAMIC(CUserEquationGroup)

public:
    CUserEquationGroup() = default;
    explicit CUserEquationGroup(const CString& name) : m_strName(name) {}
    ~CUserEquationGroup() override = default;

    CString GetName() const override { return m_strName; }
    void SetName(const CString& name) override { m_strName = name; }
    CString GetDescription() const override { return m_strDescription; }
    void SetDescription(const CString& description) override { m_strDescription = description; }
    bool IsSuppressed(bool checkParents) const override;
    void SetSuppressed(bool flag, bool recurse) override;
    IUserEquationGroup* GetParent() const override { return m_pParent; }
    void SetParent(IUserEquationGroup* parent) override { m_pParent = parent; }
    CString GetParentName() const override { return m_strParentName; }
    void WriteXml(CXmlElement parent) const override;
    void ReadXml(const CXmlElement& element) override;
    bool IsValid() const override { return true; }
    void LinkVariables(const CUserEquationVariableArray&) override {}
    bool IsGroup() const override { return true; }

    virtual void SetParentName(const CString& name) { m_strParentName = name; }

    // The tree label: the name, and " -- " with the description when it has one.
    CString GetDisplayText() const;

    // Appends at the end; the children are no longer sorted.
    void AddChild(IUserEquationGroup* child);
    // Takes the child out of the children (found by identity); false when absent.
    bool RemoveChild(IUserEquationGroup* child);
    void SortChildren();
    bool AreChildrenSorted() const { return m_bChildrenSorted; }
    const CUserEquationChildArray& GetChildren() const { return m_children; }

private:
    CString m_strName;
    CString m_strDescription;
    bool m_bSuppressed = false;
    CString m_strParentName;
    IUserEquationGroup* m_pParent = nullptr;
    CUserEquationChildArray m_children;
    bool m_bChildrenSorted = false;
};
