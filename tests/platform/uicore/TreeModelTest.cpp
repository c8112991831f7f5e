/*
 * Builds small trees and checks sorting, the text dump, label search and removal. Nodes are
 * inserted between BeginFill and EndFill, and observers hear of the whole fill as one reset. Later
 * changes, such as removing a node, are reported one by one, and the tree keeps its current item
 * in step with them.
 */
#include "platform/uicore/TreeModel.h"

#include <gtest/gtest.h>

namespace
{
struct CountingObserver : ITreeModelObserver
{
    int resets = 0;
    int removed = 0;
    void TreeAboutToReset() override {}
    void TreeReset() override { ++resets; }
    void NodeChanged(CTreeNode&) override {}
    void NodeAboutToBeRemoved(CTreeNode&) override {}
    void NodeRemoved() override { ++removed; }
    void NodeExpansionChanged(CTreeNode&) override {}
};
} // namespace

TEST(TreeModelTest, SortsOneLevelIgnoringCaseAndDumpsPayloads)
{
    CTreeModel tree;
    tree.BeginFill();
    CTreeNode* top = tree.Root().InsertChild("Tables", 3);
    top->SetExpanded(true);
    CTreeNode* b = top->InsertChild("blending", 3);
    // The payload kind decides the end of the dumped line: a TreeCode prints as "=3", a
    // TreeObjectId as "@2:CRUDES[a.xls[crudes]]#4", and a node without one ends after its
    // bracketed number.
    b->SetPayload(TreeCode{3});
    b->InsertChild("zeta", 0);
    b->InsertChild("Alpha", 0);
    CTreeNode* a = top->InsertChild("Assays", 3);
    a->SetPayload(TreeObjectId{2, "CRUDES", "a.xls[crudes]", 4});
    top->SortChildren();
    tree.EndFill();
    // Only the sorted level moves; the grandchildren keep their order.
    EXPECT_EQ(tree.Dump(), "Tables [3] +\n"
                           "  Assays [3] @2:CRUDES[a.xls[crudes]]#4\n"
                           "  blending [3] =3\n"
                           "    zeta [0]\n"
                           "    Alpha [0]\n");
}

TEST(TreeModelTest, FindsByLabelInPreOrderAndForgetsRemovedCurrentItem)
{
    CTreeModel tree;
    CountingObserver observer;
    tree.AddObserver(&observer);
    tree.BeginFill();
    CTreeNode* top = tree.Root().InsertChild("Tables", 3);
    CTreeNode* first = top->InsertChild("Group", 3);
    CTreeNode* deep = first->InsertChild("Blending", 0);
    CTreeNode* later = top->InsertChild("BLENDING", 0);
    tree.EndFill();
    // Pre-order enters "Group" before its sibling, so the deeper "Blending" is found ahead of
    // "BLENDING". The search also includes the node it starts from.
    EXPECT_EQ(top->FindByLabel("blending"), deep);
    EXPECT_EQ(later->FindByLabel("blending"), later);
    EXPECT_EQ(top->FindByLabel("none"), nullptr);

    tree.SetCurrent(deep);
    tree.RemoveNode(first);
    // The current item was not removed itself but went with its parent, so RemoveNode has to look
    // at the whole subtree when it clears the current item.
    EXPECT_EQ(tree.Current(), nullptr);
    EXPECT_EQ(top->ChildCount(), 1);
    EXPECT_EQ(observer.resets, 1);
    EXPECT_EQ(observer.removed, 1);
    // The observer was declared after the tree and is destroyed first, so it must be taken off
    // while it still exists.
    tree.RemoveObserver(&observer);
}
