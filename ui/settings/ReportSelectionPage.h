// The Selection page of the report settings sheet without a window: the
// tree of plants, groups, reports and sections with check boxes built from
// the report-selection XML (and, with the LST report switch, the engine's
// listings from the model's settings), the rules of a click, Move Up/Down,
// Defaults, and the XML and settings written after OK.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

class CModelSettingValues;
class CQuorModelFile;

struct ReportSelectionNode
{
    CString text;
    bool checked = false;
    // A report: its name in the XML (kept for reports without a label); a
    // report with one section: that section's element name.
    CString report;
    CString section;
    int parent = -1;
    std::vector<int> children;
};

struct ReportSelectionContext
{
    CModelSettingValues* settings = nullptr; // the page's model's settings
    bool global = false;
    bool periodic = false;
    bool listing = false; // the application's LST report switch
    std::string xml;      // the model's report selection
    std::string localXml; // a global model's first local model's (empty: none)
};

constexpr unsigned IDD_REPORT_SELECTION_PAGE = 313;

class ReportSelectionTree
{
public:
    // Builds the tree; FALSE when an XML text does not load (the tree is
    // then partial). Reports found on switch their Range and Trancol
    // settings on at once.
    bool Build(const ReportSelectionContext& c);
    // A click on the item's check box, after it was toggled to `checked`.
    void Click(int item, bool checked);
    // Whether the leaf item can move down (up) among its siblings.
    bool CanMove(int item, bool down) const;
    // Exchanges the item with its next (previous) sibling; the item's new index.
    int Move(int item, bool down);
    // Every check as the defaults have it.
    void Defaults();
    // Writes the LST settings and Range/Trancol/Use* settings, and returns
    // the XML of each plant item (first plant, then "Local Plants").
    std::vector<std::string> Apply();
    // Whether the planner changed the tree (a click, a move, Defaults).
    bool Touched() const { return m_touched; }

    const std::vector<ReportSelectionNode>& Nodes() const { return m_nodes; }
    const std::vector<int>& Plants() const { return m_plants; }
    // The first item with the text under the parent (-1: none; parent -1: the plants).
    int Find(int parent, const CString& text) const;

private:
    int Add(int parent, const CString& text, bool checked = false);
    void AddListing(int plant, int plantKind);
    bool AddXml(int plant, const std::string& xml);
    void CheckDown(int item, bool checked);
    void CheckUp(int item);
    void Mirror(int item);
    int GrandParent(int item) const;
    bool IsUnder(int item, const CString& text) const;
    int PlantKind(int plant) const; // 0 single, 1 global, 2 local

    ReportSelectionContext m_c;
    std::vector<ReportSelectionNode> m_nodes;
    std::vector<int> m_plants;
    CString m_prefix;
    bool m_touched = false;
};
