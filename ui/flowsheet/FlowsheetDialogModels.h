// The rules of the flowsheet's dialogs, without widgets: which objects a
// list shows and in what order, how a chosen line maps back to its object,
// the wildcard selection, what the grouping and visibility dialogs write
// into the objects on OK, the texts of the stream information and operating
// conditions dialogs, and the checks of the zoom, line thickness and page
// setup dialogs. The Qt dialogs bind their controls to these functions.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/flowsheet/FlowsheetObjects.h"
#include "ui/flowsheet/FlowsheetOptions.h"

#include <vector>

class CQuorflowDoc;

// A list of the document's objects as the dialogs read it, whatever owns them.
using FlowsheetObjectList = std::vector<CFlowsheetObject*>;
template <class List>
FlowsheetObjectList ObjectsOf(const List& list)
{
    FlowsheetObjectList out;
    out.reserve(list.size());
    for (const auto& object : list)
        out.push_back(&*object);
    return out;
}

// "*" any run of characters, "?" any one; case-sensitive. An empty pattern
// matches only an empty text.
bool MatchTagWildcard(const char* text, const char* pattern);
// The text without trailing blanks.
CString TrimmedRight(const CString& text);
// The object's tag padded with blanks to the width, then its description.
CString FlowsheetListLine(const CFlowsheetObject& object, int width = 10);
// A line's code: its first 8 characters without trailing blanks.
CString FlowsheetLineCode(const CString& line);

// --- Go-to lists ------------------------------------------------------------
struct FlowsheetListRow
{
    int index = -1;           // into the dialog's object list
    CString tag, description; // trimmed
};
// The objects that are shown (not hidden, part of the drawing), sorted by tag.
std::vector<FlowsheetListRow> ListShownObjects(const FlowsheetObjectList& objects);
// The adjacent nodes of the node view, in the order given, sorted by tag.
std::vector<FlowsheetListRow> ListAdjacentNodes(const FlowsheetObjectList& nodes, const std::vector<int>& adjacent);
// The first object (hidden ones too) whose trimmed tag equals the text; -1.
int FindObjectByTrimmedTag(const FlowsheetObjectList& objects, const CString& text);
// The first row whose tag matches the pattern; -1 (the dialog beeps).
int FindWildcardRow(const std::vector<FlowsheetListRow>& rows, const CString& pattern);
// The nodes whose in or out totals hold the path, in display order.
std::vector<int> NodesOnPath(const std::vector<CNodeObject*>& nodes, int pathIndex);

// --- Grouping ---------------------------------------------------------------
// What the grouping dialog hands its caller.
enum FlowsheetGroupingAction : int
{
    GROUPING_NONE = 0,
    GROUPING_NEW = 1,
    GROUPING_MODIFY = 2,
    GROUPING_DELETED = 3,
};
// The lines of the group objects of the displayed list.
std::vector<CString> GroupLines(const FlowsheetObjectList& displayed);
// The lines of every object of the group named by the code.
std::vector<CString> GroupMemberLines(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all,
                                      const CString& code);
// The displayed index of the group object with the code; 0 when none.
int GroupIndexByCode(const FlowsheetObjectList& displayed, const CString& code);
// OK of the grouping dialog: members of groups whose line was deleted leave
// them; TRUE when any did.
BOOL ApplyGroupDeletions(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all,
                         const std::vector<CString>& remainingLines);
// The number a new group gets: the smallest from 0 to 99998 that no
// displayed object carries; -1 when all are taken.
int NewGroupId(const FlowsheetObjectList& displayed);
struct GroupEditorLists
{
    std::vector<CString> available, members; // sorted
};
// The editor's lists: nodes from the third on with the type rule (groupType
// -1 normal, 7 blending, 8 tanks), streams from the first without one.
GroupEditorLists FillGroupEditor(const FlowsheetObjectList& all, int editedGroupId, int groupType, bool nodes);
// Empty when the group may be saved, else the message of the first failed check.
CString CheckGroupEdit(int memberCount, const CString& code, const CString& description, bool nodes);
// OK of the editor: the members named by the lines join the group with the
// code (padded to 8) and description; an existing group's old members leave it.
void ApplyGroupEdit(const FlowsheetObjectList& all, int editedGroupId, bool existing, const CString& code,
                    const CString& description, const std::vector<CString>& memberLines);
// "Group All Streams": every stream joins group 0, "ALL" / "ALL STREAMS GROUPED".
void GroupAllStreams(const FlowsheetObjectList& allPaths);

// --- Visibility -------------------------------------------------------------
struct VisibilityRows
{
    std::vector<FlowsheetListRow> visible, hidden; // sorted by tag
};
VisibilityRows ListVisibility(const FlowsheetObjectList& objects);
// OK: each row's first object of that trimmed tag takes its list's flag.
void ApplyVisibility(const FlowsheetObjectList& objects, const std::vector<CString>& visibleTags,
                     const std::vector<CString>& hiddenTags);

// --- Stream information and operating conditions ---------------------------
struct StreamInfoText
{
    CString title, groupBox, rateLine, footnote;
    std::vector<CString> properties; // sorted, as the list shows them
};
// The dialog's texts for the path at the node (rateSide 0 arriving, 1 leaving).
StreamInfoText BuildStreamInfo(const CPathObject& path, const CNodeObject& node, int rateSide,
                               const CFlowsheetOptions& options, char decimalSeparator);
// The text the dialog prints.
CString StreamInfoPrintText(const CNodeObject& node, const CPathObject& path, const StreamInfoText& info);
// The rows shown for displayed node nodeIndex (headings between group members).
std::vector<CString> OperatingConditionLines(const CQuorflowDoc& document, int nodeIndex);
CString OperatingConditionsTitle(const CNodeObject& node);
// Whether the node, or a member of its group, has rows.
BOOL HasOperatingConditions(const CQuorflowDoc& document, int nodeIndex);

// --- Zoom, line thickness, page setup, custom bitmaps ------------------------
enum class ZoomAnswer
{
    Beep,   // below 1: the dialog stays
    Cancel, // the zoom it started with
    Ok,
};
ZoomAnswer CheckZoomText(const CString& text, double initialZoom);
// OK of the line thickness dialog: 0 when written, else the message.
CString ApplyLineThickness(CFlowsheetOptions& options, BOOL autoStream, const CString& streamText, BOOL autoNode,
                           const CString& nodeText);
// "Horiz Pages:  2  Vert Pages:  2   Total:   4".
CString PageSetupText(int across, int down);
// The picture of a cell of the page grid; kEmptyPageCell outside the counts.
constexpr UINT kEmptyPageCell = 15174;
UINT PageGridPicture(int column, int row, int across, int down, BOOL portrait);
// "<< Less Pages" and "More Pages >>": the print zoom moved to the next page
// count across, then settled.
void LessPrintPages(CQuorflowDoc& document);
void MorePrintPages(CQuorflowDoc& document);
// The eight built-in picture names.
const std::vector<CString>& BuiltinBitmapNames();
// The node's picture name, or the default picture of its kind.
CString CurrentBitmapName(const CNodeObject& node);
// The built-in picture of the node's kind.
CString DefaultBitmapName(const CNodeObject& node);
