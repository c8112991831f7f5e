// The document of one flowsheet window: it reads the engine's flowsheet data
// file of a solved case (through its reader, or itself for the periodic
// form), applies the layout file beside it, builds the displayed model
// (hidden objects left out, groups shown as one node or path, links and port
// rates gathered onto what is shown) and keeps what the views draw. Closing
// it writes the layout file back.
#pragma once

#include "formats/FlowsheetFile.h"
#include "platform/uicore/DisplayList.h"
#include "platform/uicore/Document.h"
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/FlowsheetObjects.h"
#include "ui/flowsheet/FlowsheetOptions.h"
#include "ui/flowsheet/QuorflowReadQuorData.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The paths that own a lane in one gap or below one row; a path's lane is
// its place in the list.
class CFlowsheetLanes
{
public:
    int Find(int path) const;
    int FindOrAdd(int path);
    int Add(int path); // a new lane even when the path has one
    const std::vector<int>& Paths() const { return m_paths; }

private:
    std::vector<int> m_paths;
    std::unordered_map<int, int> m_index; // the path's first lane
};

class CQuorflowDoc : public CDocument
{
public:
    // The reader of the name form the template chose; null: short names.
    explicit CQuorflowDoc(std::unique_ptr<CQuorflowReadQuorData> reader = nullptr);
    ~CQuorflowDoc() override;

    // The entry is a data file path, or "path X" for period X of the file.
    BOOL OnOpenDocument(const CString& entry) override;
    // Keeps the path without its period, and the window title.
    void SetPathName(const CString& path, BOOL bAddToMRU = TRUE) override;
    void OnCloseDocument() override;

    // --- What the readers call ----------------------------------------------
    // Takes the header into the options and the window title; FALSE (after
    // the message) for a version below the reader's limit.
    BOOL ReadDataHeader(const formats::FlowsheetHeader& header, formats::FlowsheetReadStatus status,
                        const CString& path);
    int FindNodeByTag(const CString& tag) const;
    int FindPathByTag(const CString& tag) const;
    // One link of the data file; FALSE (nothing added) when the path or a
    // node is not in the file.
    BOOL AddLink(const CString& pathTag, const CString& fromTag, const CString& toTag, double fromRate, double toRate);
    void AddStreamProperty(const CString& pathTag, const CString& code, double value, BOOL recursed,
                           BOOL atSpecification);
    void SetStreamVtw(const CString& pathTag, double value);
    void AppendNode(std::unique_ptr<CNodeObject> node);
    void AppendPath(std::unique_ptr<CPathObject> path);
    void AppendRow(const CString& line, int tagWidth) { m_arrProws.emplace_back(line, tagWidth); }
    // The five (model flowsheet, periodic file) or seven text rows of a tank.
    void AppendTankRows(const CPFTankObject& tank);
    // Reads the whole data file through the shared parse in the layout.
    BOOL ReadWithLayout(const CString& path, formats::FlowsheetLayout layout);
    BOOL ReadPeriodicDataFile(const CString& path);
    void DetectPeriodicFile(const CString& path);

    // --- Layout and routing ----------------------------------------------------
    // The displayed node in a cell: -1 a free cell, -999 outside the grid.
    int GridCell(int column, int row) const;
    void FreeLayout();
    void LayoutNodes();
    void LayoutNodesPeriodic();
    void AllocateChannelLists();
    void RouteStraightPaths();
    void RouteAdjacentPaths();
    void RouteDistantPaths();
    void RouteSameColumnPaths();
    // Whether a displayed link is routed: its kind is in the stream view and
    // its rates are not zero (or zero rates are shown).
    bool IsLinkRouted(const CNodeObject& source, const CNodePathRate& link) const;

    // --- Geometry and drawing --------------------------------------------------
    void ComputeCellOrigins();
    void ComputeNodeRects();
    // The cell under a point in cell-origin coordinates; TRUE when one was
    // found that does not hold the selected node.
    BOOL HitTestCell(int px, int py, int& column, int& row) const;
    // The whole flowsheet, laid out for the current zoom, into the list.
    void DrawFlowsheet(CDisplayList& list, const ITextMetrics& metrics) const;
    CString PathLabelText(const CPathObject& path, const CNodeObject& node, int side) const;

    // --- Printing ----------------------------------------------------------------
    // The printer page (size and margins) from the page reader installed for
    // the platform; FALSE when there is none (the options keep their values).
    BOOL ReadPrinterPage();
    // The page counts and drawing size of the print at the scale.
    void ComputePrintPages(double scale);
    // The largest print zoom, in steps of 0.1, that keeps the page counts, and
    // the print gaps that fill the pages when FillPage is on.
    void FitPrintScale();
    // The printed title block at (x, y); scale turns its 300-dpi units into
    // the device's pixels.
    void PrintLegend(CDisplayList& list, int x, int y, double scale) const;
    // The four font descriptions from the settings store, and the automatic
    // sizing switch.
    void LoadFlowsheetFonts();
    // The node fonts; with automatic sizing their height follows the
    // document's zoom, or the given height (a node view's own sizing).
    FontSpec NodeCodeFont(int nAutomaticHeight = -1) const;
    FontSpec NodeNameFont(int nAutomaticHeight = -1) const;
    FontSpec StreamNameFont() const;

    // --- What the views ask -----------------------------------------------------
    void ZoomIn();
    // Beeps below zoom 2.
    void ZoomOut();
    // The first displayed node whose hit rectangle holds the point becomes
    // the selection and is picked up for a drop; FALSE when none.
    BOOL SelectNodeAtPoint(int x, int y);
    int NodeAtPoint(int x, int y) const;
    // Drops the picked-up node at a point in cell-origin coordinates (the
    // drawing's pixels less the margins): onto a free cell it moves, onto
    // another node it groups with it (each after the question the options
    // ask for). TRUE when something changed: the view then rebuilds.
    BOOL DropNode(int x, int y);
    void GroupNodes(int target);
    // The keys of the selection walk.
    enum : int
    {
        kKeyLeft = 0x25,
        kKeyUp = 0x26,
        kKeyRight = 0x27,
        kKeyDown = 0x28,
        kKeyHome = 0x24,
        kKeyEnd = 0x23,
    };
    void MoveSelection(int key);

    // --- The displayed model ---------------------------------------------------
    void BuildFlowsheet();
    void RebuildFlowsheet();
    int FindNodeById(int id) const;
    int FindPathById(int id) const;
    int FindGroupNode(int groupId) const;
    int FindGroupPath(int groupId) const;
    void SumPortRates();
    void GroupBlenders();
    void AssignDefaultPathColors();
    void ColorPathsByProperty();
    int NextFreeGroupId() const;

    // Writes the layout file while SaveFlx is on; a file that cannot be
    // written is named on the run log.
    void SaveLayoutFile();
    // The program-wide defaults of the options, from the settings store.
    void LoadOptionsFromRegistry();

    CFlowsheetOptions* Options() const { return m_pOptions.get(); }
    CPrintingOptions* PrintingOptions() const { return m_pPrintingOptions.get(); }
    CQuorflowReadQuorData* Reader() const { return m_pReader.get(); }
    int TagWidth() const;

    std::vector<CProw> m_arrProws;
    std::vector<CNodeObject*> m_arrNodes; // displayed
    CNodeObjectArray m_arrAllNodes;
    std::vector<CPathObject*> m_arrPaths; // displayed
    CPathObjectArray m_arrAllPaths;
    char m_chPeriod = ' ';
    double m_dZoom = 3.0;
    int m_nLayoutMode = 0;
    int m_nSelectedNode = 0;
    BOOL m_bDragging = FALSE;
    BOOL m_bLayoutFileRead = FALSE;
    CString m_strWindowTitle;
    CString m_strDataFilePath;
    CString m_strLayoutFilePath;
    // Links of the last read whose path or node the file lacks.
    int m_nUnknownLinks = 0;
    // [column][row]: a rectangle of displayed-node indexes and free cells (-1).
    std::vector<std::vector<int>> m_grid;
    int m_nMaxColumn = -1, m_nMaxRow = -1;
    std::vector<CFlowsheetLanes> m_gapBefore, m_gapAfter, m_rowChannels;
    std::vector<int> m_rowExtraHeight;
    // [column][row] for columns and rows 0 to the last + 1.
    std::vector<std::vector<DlPoint>> m_cellOrigins;
    int m_nMarginX = 0, m_nMarginY = 0;
    int m_nRowGap = 1, m_nColumnGap = 5;
    int m_nPrintRowGap = 1, m_nPrintColumnGap = 5;
    int m_nLegendHeight = 160;
    int m_nNodeWidthUnits = 2;
    int m_nLabelBand = 2;
    int m_nArrowLength = 1, m_nArrowHalfWidth = 1;
    int m_nMaxX = -1, m_nMaxY = -1;
    int m_nTotalWidth = 1, m_nTotalHeight = 1;
    int m_nOriginX = 0, m_nOriginY = 0;
    BOOL m_bAutoFontSizing = TRUE;
    // Node code, node name, stream name, list box.
    CString m_strFontSpecs[4];

private:
    void CreateOptions();
    void FreeOptions();
    void FreeGroups();
    void CollectDisplayedNodes();
    void CollectDisplayedPaths();
    void BuildNodeLinks();
    void SetTankRoles();
    struct RoutedLink
    {
        int path = -1;
        int sourcePort = -1, targetPort = -1;
        bool newSourcePort = false, newTargetPort = false;
        bool tankToTank = false;
    };
    void BuildAdjacency(std::vector<std::vector<int>>& adjacency, std::vector<char>& visited);
    // (node, (column, row)) in the order the layout asks for them.
    using PlacementRequests = std::vector<std::pair<int, std::pair<int, int>>>;
    void PlaceRequests(const PlacementRequests& requests);
    void WalkBreadthFirst(const std::vector<std::vector<int>>& adjacency, std::vector<char>& visited,
                          std::deque<int>& queue, int firstNode, int& column, PlacementRequests& requests);
    RoutedLink RouteLink(int a, int b, const CNodePathRate& link);
    static int Lane(CFlowsheetLanes& lanes, const RoutedLink& link);
    void AppendStart(const RoutedLink& link, int a, int column, int row, int lane);
    void AppendEnd(const RoutedLink& link, int b, int column, int row);
    std::vector<std::pair<int, int>> LinksInColumn(int a, int column, int exceptRow) const;
    void ComputeLabelBandAndMargins();
    std::vector<int> ColumnLefts(int x0) const;
    std::vector<int> RowTops(int y0) const;
    int LanesBefore(int column) const;
    int LanesAfter(int column) const;
    int LanesBelow(int row) const;
    int ExtraHeight(int row) const;
    // direction: 0 down, 1 up, 2 left, 3 right.
    void DrawArrow(CDisplayList& list, int direction, DlPoint tip, DlColour colour, int width, DlPenStyle style) const;
    void DrawPath(CDisplayList& list, const CPathObject& path, const ITextMetrics& metrics, bool blackAndWhite) const;
    void DrawNodeGrid(CDisplayList& list) const;
    NodeDrawContext NodeContext(const ITextMetrics& metrics) const;
    void RouteThroughRowLane(int a, int cA, int rA, int b, int cB, int rB, const CNodePathRate& link);
    float SumPort(const CNodeObject& node, const CPathRate& port, bool input);
    bool PathLeavesGroup(int pathId, int displayedGroup, bool input) const;

    std::unique_ptr<CQuorflowReadQuorData> m_pReader;
    std::unique_ptr<CFlowsheetOptions> m_pOptions;
    std::unique_ptr<CPrintingOptions> m_pPrintingOptions;
    std::vector<std::unique_ptr<CGroupNodeObject>> m_groupNodes;
    std::vector<std::unique_ptr<CGroupPathObject>> m_groupPaths;
    // Exact tag look-ups; the first object of a tag wins.
    std::unordered_map<std::string, int> m_nodeByTag, m_pathByTag;
    // For each object of the lists of all nodes and paths, its displayed index
    // (its group's for a member), -1 when not displayed.
    std::vector<int> m_displayedNode, m_displayedPath;
};

// The entries to open for a .flo path: the path alone (a periodic file, or
// a file without periods), or one "path X" per chosen period. FALSE when the
// file cannot be read or ends before its SUBMODS section. The chooser gets
// the periods' names and returns the indexes chosen (empty: cancelled).
using FlowsheetPeriodChooser = std::function<std::vector<int>(const std::vector<CString>& periods)>;
BOOL ListFlowsheetsToOpen(const CString& path, std::vector<CString>& out);
// The chooser of the desktop's period dialog; without one every period opens.
void SetFlowsheetPeriodChooser(FlowsheetPeriodChooser chooser);

// The data assistant command of a node of the member type: supply and
// demand for sales and purchases, blending for a blender, the main window's
// general data assistant command for any other node.
UINT TableWizardCommandOf(int memberTypeCode);
// Where a flowsheet's command for the main window goes (the data
// assistants): the window installs it and runs the command after the
// flowsheet's own has ended. Without one the command is not available.
using FlowsheetMainCommandPoster = std::function<void(UINT command)>;
void SetFlowsheetMainCommandPoster(FlowsheetMainCommandPoster poster);
// Table Wizards (Data Assistants) for a displayed node: its data assistant
// command handed to the main window. FALSE for an index outside the
// displayed nodes, or without a window to take it (said in the run log).
BOOL ShowTableWizards(const CQuorflowDoc& document, int node);

// Fills the page width and height and the margins of the printing options
// from the platform's default printer; FALSE when there is none.
using FlowsheetPrinterPageReader = std::function<BOOL(CPrintingOptions& printing)>;
void SetFlowsheetPrinterPageReader(FlowsheetPrinterPageReader reader);

// Splits "path X" (a blank and a period after the FLO extension, in any
// case) into the path and the period's first character; blank without one.
CString SplitFlowsheetPeriod(const CString& entry, char& period);
