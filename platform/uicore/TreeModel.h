// The headless tree of the model explorer: nodes with a kind (the index of
// their image), a label, children and a payload that names what the node
// shows by ids (a small code, or names and an index), never by pointers into
// the model's lists, so a node that outlives a change of the model finds
// nothing instead of freed memory. A Qt adapter draws it; tests compare its
// text dump.
//
// A fill rebuilds the whole tree: observers are told before and after, so a
// view resets in one step. Nodes are owned by their parents; a node pointer
// is valid until the next Clear or RemoveNode of it or an ancestor.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A small code carried by an item (a table kind, the output-file mark -5).
struct TreeCode
{
    int value = 0;
    bool operator==(const TreeCode&) const = default;
};

// An object of the model found again by its names: domain says which list
// (the tree code defines the domains), name the entry, part a second key
// (a source text under a table), index a position where names repeat.
struct TreeObjectId
{
    int domain = 0;
    CString name;
    CString part;
    int index = -1;
    bool operator==(const TreeObjectId& other) const
    {
        return domain == other.domain && name == other.name && part == other.part && index == other.index;
    }
};

using TreePayload = std::variant<std::monostate, TreeCode, TreeObjectId>;

class CTreeNode
{
public:
    CTreeNode(CTreeNode* parent, const CString& label, int image) : m_parent(parent), m_label(label), m_image(image) {}
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    CTreeNode* Parent() const { return m_parent; }
    const CString& Label() const { return m_label; }
    void SetLabel(const CString& label) { m_label = label; }
    int Image() const { return m_image; }
    void SetImage(int image) { m_image = image; }
    const TreePayload& Payload() const { return m_payload; }
    void SetPayload(TreePayload payload) { m_payload = std::move(payload); }
    // The item's code, 0 when it carries none.
    int Code() const;
    // The object id, or null when the payload is not one.
    const TreeObjectId* ObjectId() const { return std::get_if<TreeObjectId>(&m_payload); }

    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }

    int ChildCount() const { return static_cast<int>(m_children.size()); }
    CTreeNode* Child(int index) const { return m_children[static_cast<size_t>(index)].get(); }
    // Position among the parent's children, -1 for the root.
    int Row() const;

    // Appends a child; image -1 keeps the parent's default of 0.
    CTreeNode* InsertChild(const CString& label, int image);
    // Orders the children (not the grandchildren) alphabetically by label,
    // ignoring case; equal labels keep their order.
    void SortChildren();
    // Removes and deletes a child and its subtree.
    void RemoveChild(CTreeNode* child);

    // Pre-order search from this node: the node itself, its children, then
    // its following siblings; labels compared ignoring case.
    CTreeNode* FindByLabel(const CString& text);
    CTreeNode* NextSibling() const;

private:
    CTreeNode* m_parent;
    CString m_label;
    int m_image;
    TreePayload m_payload;
    bool m_expanded = false;
    std::vector<std::unique_ptr<CTreeNode>> m_children;
};

// Told of every structural change, so a view can follow.
class ITreeModelObserver
{
public:
    virtual ~ITreeModelObserver() = default;
    virtual void TreeAboutToReset() = 0;
    virtual void TreeReset() = 0;
    // A node's label or image changed in place.
    virtual void NodeChanged(CTreeNode& node) = 0;
    // A node is about to be removed / was removed.
    virtual void NodeAboutToBeRemoved(CTreeNode& node) = 0;
    virtual void NodeRemoved() = 0;
    // A node's expanded flag changed.
    virtual void NodeExpansionChanged(CTreeNode& node) = 0;
    // A child is about to be appended to the node at the row / was appended.
    virtual void NodeAboutToBeAppended(CTreeNode& /*parent*/, int /*row*/) {}
    virtual void NodeAppended() {}
};

class CTreeModel
{
public:
    CTreeModel();
    CTreeModel(const CTreeModel&) = delete;
    CTreeModel& operator=(const CTreeModel&) = delete;

    // The invisible root; its children are the top items.
    CTreeNode& Root() { return m_root; }
    const CTreeNode& Root() const { return m_root; }

    // A fill: BeginFill deletes every node and tells the observers; EndFill
    // tells them the new tree is complete. Fills do not nest.
    void BeginFill();
    void EndFill();

    void RemoveNode(CTreeNode* node);
    // Appends one child to the parent outside a fill: make inserts it (with
    // CTreeNode::InsertChild, its own children too) and returns it.
    CTreeNode* AppendNode(CTreeNode& parent, const std::function<CTreeNode*(CTreeNode&)>& make);
    void SetLabel(CTreeNode& node, const CString& label);
    void SetImage(CTreeNode& node, int image);
    // Sorts the node's children outside a fill; the observers see the tree
    // anew (their items are the same nodes).
    void SortChildren(CTreeNode& node);
    void SetExpanded(CTreeNode& node, bool expanded);

    // The item commands act on (selection, right click, caret); null: none.
    CTreeNode* Current() const { return m_current; }
    void SetCurrent(CTreeNode* node) { m_current = node; }

    // Indented text: two spaces per level, the label, the image in brackets,
    // "+" when expanded, and the payload ("=code" or "@domain:name[part]#index").
    std::string Dump() const;

    void AddObserver(ITreeModelObserver* observer);
    void RemoveObserver(ITreeModelObserver* observer);

private:
    CTreeNode m_root;
    CTreeNode* m_current = nullptr;
    std::vector<ITreeModelObserver*> m_observers;
};
