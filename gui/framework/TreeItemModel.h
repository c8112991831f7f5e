// The Qt view's side of the headless explorer tree: a QAbstractItemModel
// over a CTreeModel. The display role is the label, the user role the image
// index (the item's kind); a refill of the headless tree resets the model,
// removals and label changes are passed on row by row. Editing a label asks
// the edit hook, which decides whether the new text is taken.
#pragma once

#include "platform/uicore/TreeModel.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <functional>

class CTreeItemModel : public QAbstractItemModel, private ITreeModelObserver
{
    Q_OBJECT
public:
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit CTreeItemModel(CTreeModel& tree, QObject* parent = nullptr);
    ~CTreeItemModel() override;

    CTreeModel& Tree() { return m_tree; }
    CTreeNode* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const CTreeNode* node) const;

    // The icon of an image index; none when not set.
    void SetIconProvider(std::function<QIcon(int image)> provider) { m_icons = std::move(provider); }
    // A typed label: TRUE takes it. Without a hook labels are not editable.
    void SetEditHook(std::function<bool(CTreeNode& node, const CString& text)> hook) { m_edit = std::move(hook); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The headless tree changed a node's expanded flag (a fill or a command).
    void expansionChanged(const QModelIndex& index, bool expanded);

private:
    void TreeAboutToReset() override;
    void TreeReset() override;
    void NodeChanged(CTreeNode& node) override;
    void NodeAboutToBeRemoved(CTreeNode& node) override;
    void NodeRemoved() override;
    void NodeExpansionChanged(CTreeNode& node) override;
    void NodeAboutToBeAppended(CTreeNode& parent, int row) override;
    void NodeAppended() override;

    CTreeModel& m_tree;
    std::function<QIcon(int)> m_icons;
    std::function<bool(CTreeNode&, const CString&)> m_edit;
};
