/*
 * Builds one model's trees in an array indexed by tree kind, and passes fills, change hints and
 * expansion saving on to those that exist. Kinds the model does not use stay null, so code that
 * walks the array or asks for a tree must test for null. The model is only pointed to and must
 * outlive the set.
 */
#include "ui/tree/ModelTreePanes.h"

#include "model/QuorModelFile.h"
#include "resources/CommandIds.h"

CModelTreePanes::CModelTreePanes(CQuorModelFile& model, int basePaneId) : m_model(&model), m_basePaneId(basePaneId)
{
    for (int i = 0; i < kExplorerTreeCount; ++i)
    {
        const auto kind = static_cast<ExplorerTreeKind>(i);
        // The setting is read here once per set; changing it later neither adds nor drops a tree
        // in this object.
        if ((kind == ExplorerTreeKind::NLEquations || kind == ExplorerTreeKind::ExternalModels) && !IsNonlinear())
            continue;
        m_trees[static_cast<size_t>(i)] = std::make_unique<CQuorTreeViewBase>(kind);
        m_trees[static_cast<size_t>(i)]->SetModelFile(m_model);
    }
}

bool CModelTreePanes::IsNonlinear() const
{
    return m_model->m_settings.m_UseQlavOn.GetValue() != 0;
}

void CModelTreePanes::InitTrees()
{
    const CTreeRefreshScope listings;
    for (const auto& tree : m_trees)
        if (tree)
            tree->InitTree();
}

void CModelTreePanes::NotifyTrees(int hint)
{
    const CTreeRefreshScope listings;
    const auto send = [this](ExplorerTreeKind kind, int h)
    {
        if (CQuorTreeViewBase* tree = Tree(kind))
            tree->UpdateTree(h);
    };
    // A change of the reports reaches three other trees under hints of their own. It is the one
    // hint that gets to the tables tree, which the list below leaves out.
    if (hint == TREEHINT_REPORTS)
    {
        send(ExplorerTreeKind::Reports, TREEHINT_REPORTS);
        send(ExplorerTreeKind::Solution, TREEHINT_SOLUTION_FILES);
        send(ExplorerTreeKind::Flowsheets, TREEHINT_FLOWSHEETS);
        send(ExplorerTreeKind::Tables, TREEHINT_TABLES);
    }
    for (ExplorerTreeKind kind : {ExplorerTreeKind::Settings, ExplorerTreeKind::Reports, ExplorerTreeKind::Solution,
                                  ExplorerTreeKind::Flowsheets, ExplorerTreeKind::Formulas,
                                  ExplorerTreeKind::NLEquations, ExplorerTreeKind::ExternalModels})
        send(kind, hint);
}

UINT CModelTreePanes::TreeCommandFor(ExplorerTreeKind kind, UINT command, int currentImage)
{
    switch (command)
    {
    case ID_EXPAND_TREE:
    case ID_COLLAPSE_TREE: return command;
    case ID_TREE_EDIT_LABEL: return kind == ExplorerTreeKind::Tables ? command : 0;
    case ID_TREE_ALT_S:
        if (kind != ExplorerTreeKind::Tables && kind != ExplorerTreeKind::Formulas &&
            kind != ExplorerTreeKind::NLEquations)
            return 0;
        // The normal and the suppressed image give the same command, since that command toggles:
        // IMG_SERVER and IMG_SERVER_DISABLED both become ID_TREE_SUPPRESS_SERVER. An image of none
        // of the three pairs keeps ID_TREE_ALT_S.
        if (currentImage == IMG_SERVER || currentImage == IMG_SERVER_DISABLED)
            return ID_TREE_SUPPRESS_SERVER;
        if (currentImage == IMG_FORMULA || currentImage == IMG_FORMULA_SUPPRESSED)
            return ID_TREE_SUPPRESS_FORMULA;
        if (currentImage == IMG_EQUATION || currentImage == IMG_EQUATION_SUPPRESSED)
            return ID_TREE_SUPPRESS_EQUATION;
        return ID_TREE_ALT_S;
    default: return 0;
    }
}

void CModelTreePanes::RememberExpansion() const
{
    for (const auto& tree : m_trees)
        if (tree)
            tree->RememberExpansion();
}
