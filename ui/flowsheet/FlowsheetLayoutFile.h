// The layout file beside a flowsheet data file (same name, extension FLX):
// the display options of the flowsheet, its zoom, and for every path and
// node its colour, visibility, grouping, grid position, unit kind and
// picture. Text lines; numbers in the "C" form. The parse is separate from
// applying it to a document, so that a damaged file can be read without one.
#pragma once

#include "platform/afx/String.h"
#include "ui/flowsheet/FlowsheetOptions.h"

#include <string>
#include <string_view>
#include <vector>

class CQuorflowDoc;

// The version this program writes, and the lowest it reads.
constexpr double kFlowsheetLayoutVersion = 3.1;
constexpr double kLowestFlowsheetLayoutVersion = 2.911;
// Bitmap names longer than this are cut.
constexpr std::size_t kFlowsheetBitmapNameLimit = 20;

struct FlxPathLine
{
    std::string tag; // the line's first tag-width characters
    int colorIndex = 0, displayed = 0, hidden = 0, inGroup = 0;
    int groupId = -1;
    std::string groupTag, groupDescription;
};

struct FlxNodeLine
{
    std::string tag;
    int displayed = 0, hidden = 0, unitKind = 0, inGroup = 0;
    int gridColumn = -1, gridRow = -1;
    int groupId = -1;
    std::string groupTag, groupDescription;
    std::string bitmapName; // empty: the node keeps its picture
};

struct FlowsheetLayoutData
{
    double version = 0;
    CFlowsheetOptions options; // lines the version lacks keep the values given
    double printZoom = 15.0;
    int printInColor = 0;
    double zoom = 3.0;
    std::vector<FlxPathLine> paths;
    std::vector<FlxNodeLine> nodes;
};

// The layout file of a data file: the extension replaced by "FLX".
CString FlowsheetLayoutPath(const CString& dataFilePath);

// Reads the text; `data` holds the values to keep where the file is silent.
// FALSE for a version below the lowest (nothing taken). Lines cut short read
// as 0 or empty; counts beyond the lines present stop at the end.
bool ParseFlowsheetLayout(std::string_view text, bool extendedNames, FlowsheetLayoutData& data);
// The file's text for the data.
std::string FormatFlowsheetLayout(const FlowsheetLayoutData& data);

// The document's side: collects its state into the data, or applies the
// data to it (objects found by tag; lines of unknown tags ignored).
FlowsheetLayoutData CollectFlowsheetLayout(const CQuorflowDoc& document);
void ApplyFlowsheetLayout(const FlowsheetLayoutData& data, bool extendedNames, CQuorflowDoc& document);
