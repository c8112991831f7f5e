// Notifications from the program's logic to the main frame and its model trees.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Change hints passed to the model trees.
enum ModelTreeHint : int
{
    TREEHINT_MODEL_FILE_CHANGED = 11,
    TREEHINT_RELOAD = 67,
};

// What the logic tells the main frame: model-tree refreshes, progress panes,
// scheduling buttons, the model selector and window titles. The GUI's main
// frame implements it; headless, every notification is a no-op and no model
// tree is loaded.
class IFrameNotifications
{
public:
    virtual ~IFrameNotifications() = default;

    // Model trees.
    virtual BOOL IsModelTreeLoaded() = 0;
    virtual void NotifyModelTrees(int hint) = 0;
    virtual void UpdateModelTreeView(BOOL resetAll, BOOL clearCombo) = 0;
    virtual void RefreshModelTree(int mode, int hint) = 0;
    virtual void SelectModelInComboBox(const CString& modelName) = 0;

    // Frame.
    virtual void ShowProgressPanes() = 0;
    virtual void HideProgressPanes() = 0;
    virtual void ResetProgressPanes() = 0;
    virtual void ShowScheduleButtons() = 0;
    virtual void RefreshDocumentTitles() = 0;
    virtual void UpdateFeasibilityPane() = 0;
};

class CHeadlessFrameNotifications : public IFrameNotifications
{
public:
    BOOL IsModelTreeLoaded() override { return FALSE; }
    void NotifyModelTrees(int) override {}
    void UpdateModelTreeView(BOOL, BOOL) override {}
    void RefreshModelTree(int, int) override {}
    void SelectModelInComboBox(const CString&) override {}
    void ShowProgressPanes() override {}
    void HideProgressPanes() override {}
    void ResetProgressPanes() override {}
    void ShowScheduleButtons() override {}
    void RefreshDocumentTitles() override {}
    void UpdateFeasibilityPane() override {}
};
