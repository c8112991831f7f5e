/*
 * Turns the display state of a flowsheet into lines of text and back. When saving,
 * CollectFlowsheetLayout copies the document into a FlowsheetLayoutData and FormatFlowsheetLayout
 * writes that out; when loading, ParseFlowsheetLayout fills the same structure and
 * ApplyFlowsheetLayout sets it on the document. The options are read as separate numbers in a
 * fixed order, while path and node lines are cut by column. Reader and writer therefore share the
 * flag lists, and the widths used in writing must agree with the columns used in parsing.
 */
#include "ui/flowsheet/FlowsheetLayoutFile.h"

#include "formats/FixedFields.h"
#include "formats/FlowsheetFile.h"
#include "ui/flowsheet/QuorflowDoc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace
{

// 26 characters long, the blank at the end included; the parser skips that many before it reads
// the version, so a change of length must be made there too.
const char kLayoutHeader[] = "QUORFLOW Config File Ver: ";

// Reads a text the way the stream reads of the original did: whitespace-
// separated numbers, and whole lines.
class LayoutCursor
{
public:
    explicit LayoutCursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // An empty line once the text is read through (a file cut short).
    std::string_view Line()
    {
        if (m_at >= m_text.size())
        {
            m_at = m_text.size();
            return {};
        }
        // A last line without a line end gives npos here, which the minimum turns into the end of
        // the text.
        const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
        std::string_view line = m_text.substr(m_at, end - m_at);
        m_at = std::min(end + 1, m_text.size());
        // Files with CR LF line ends give the same lines as those with LF alone.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }
    // Skips blanks and line ends alike, so a number may stand on a later line. It stops in front
    // of the character after the number: a Line() that follows returns the rest of that same line,
    // not the next one.
    std::string_view Token()
    {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !IsSpace(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }
    int Int() { return formats::FlowsheetFieldInt(Token()); }
    double Double() { return formats::FlowsheetFieldDouble(Token()); }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Reads the single character at a column counted from 1. A column past the end, or a character
// that is no digit, gives 0. Column 0 is not allowed, as the subtraction would wrap round.
int Digit(std::string_view line, std::size_t column)
{
    const char c = column <= line.size() ? line[column - 1] : ' ';
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Both columns count from 1 and both are included: 1 to 8 asks for 8 characters.
std::string Columns(std::string_view line, std::size_t first, std::size_t last)
{
    return std::string(formats::LineColumns(line, first, last - first + 1));
}

// The group description: from `first` up to the character before " [", at
// most 20 characters; empty when the column after `first` holds "[".
std::string GroupDescription(std::string_view line, std::size_t first)
{
    // As `first` counts from 1, line[first] is the column after it. An empty description is
    // written as two blanks and "[", which puts the bracket exactly there.
    if (first + 1 <= line.size() && line[first] == '[')
        return std::string();
    const std::string_view rest = formats::LineColumns(line, first, line.size());
    const std::size_t end = rest.find(" [");
    // Without " [" the search gives npos, and the limit of 20 applies alone.
    return std::string(rest.substr(0, std::min<std::size_t>(end, 20)));
}

// `t` is the width of the tag, and the other columns are counted from it. With t = 8 the colour
// digit is in column 10, the group mark in column 16, the group number in 18 to 20, the group tag
// in 22 to 29 and the description from column 31 on.
FlxPathLine ParsePathLine(std::string_view line, std::size_t t)
{
    FlxPathLine p;
    p.tag = Columns(line, 1, t);
    p.colorIndex = Digit(line, t + 2);
    p.displayed = Digit(line, t + 4);
    p.hidden = Digit(line, t + 6);
    p.inGroup = Digit(line, t + 8);
    // A line outside a group has no group columns, so the defaults stay: number -1 and empty
    // texts.
    if (p.inGroup)
    {
        p.groupId = formats::FlowsheetFieldInt(formats::LineColumns(line, t + 10, 3));
        p.groupTag = Columns(line, t + 14, t + 21);
        p.groupDescription = GroupDescription(line, t + 23);
    }
    return p;
}

// The numbers are written four wide and right-aligned, so a one-digit value sits in the last
// column of its field: t + 4, t + 8, t + 12 and t + 16. The grid position is read from the last
// three columns of its fields, which leaves room for " -1".
FlxNodeLine ParseNodeLine(std::string_view line, std::size_t t)
{
    FlxNodeLine n;
    n.tag = Columns(line, 1, t);
    n.displayed = Digit(line, t + 4);
    n.hidden = Digit(line, t + 8);
    n.unitKind = Digit(line, t + 12);
    n.inGroup = Digit(line, t + 16);
    n.gridColumn = formats::FlowsheetFieldInt(formats::LineColumns(line, t + 18, 3));
    n.gridRow = formats::FlowsheetFieldInt(formats::LineColumns(line, t + 22, 3));
    if (n.inGroup)
    {
        n.groupId = formats::FlowsheetFieldInt(formats::LineColumns(line, t + 26, 3));
        n.groupTag = Columns(line, t + 30, t + 37);
        n.groupDescription = GroupDescription(line, t + 39);
    }
    if (line.size() >= t + 26)
    {
        // Index t + 25 is column t + 26, the earliest place for the bracket: a node outside a
        // group has it right after the grid row. In a group the search runs on past the number and
        // the texts.
        const std::size_t open = line.find('[', t + 25);
        if (open != std::string_view::npos)
        {
            // When the closing bracket is missing, the name runs to the end of the line.
            const std::size_t close = line.find(']', open + 1);
            const std::string_view name =
                line.substr(open + 1, (close == std::string_view::npos ? line.size() : close) - open - 1);
            n.bitmapName = std::string(name.substr(0, kFlowsheetBitmapNameLimit));
        }
    }
    return n;
}

void AppendNumber(std::string& out, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    out += text;
    out += '\n';
}

// The width is a minimum: shorter numbers are padded with blanks on the left, longer ones are
// written in full.
void AppendInt(std::string& out, int value, int width = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*d", width, value);
    out += text;
}

// The option flags of lines 3 to 23, and of lines 26 to 35, in file order.
template <class Options>
auto FirstFlags(Options& o)
{
    return std::array{&o.m_nLayoutReserved,
                      &o.m_bShowPathNames,
                      &o.m_bShowPathRates,
                      &o.m_bShowZeroPathRates,
                      &o.m_bHideUninvolvedNodes,
                      &o.m_bUseLeftSideDrawingStart,
                      &o.m_bUseRightSideDrawingStart,
                      &o.m_bFilledArrows,
                      &o.m_bFullArrows,
                      &o.m_bUseBitmaps,
                      &o.m_bUseCustomBitmaps,
                      &o.m_bShowNodeNames,
                      &o.m_bShowHeel,
                      &o.m_bShowVolume,
                      &o.m_bOpeningVolume,
                      &o.m_bVolumeFlowRates,
                      &o.m_bWeightFlowRates,
                      &o.m_bShowNodeGrid,
                      &o.m_bConfirmNodeMove,
                      &o.m_bConfirmNodeGroup,
                      &o.m_bShowPathDestinations};
}

template <class Options>
auto SecondFlags(Options& o)
{
    return std::array{&o.m_bAutoNodeLineThickness,
                      &o.m_bAutoStreamLineThickness,
                      &o.m_nNodeLineThickness,
                      &o.m_nStreamLineThickness,
                      &o.m_bMinimumNodeHeight,
                      &o.m_nMinimumNodeHeight,
                      &o.m_bSameNodeHeight,
                      &o.m_nSameNodeHeight,
                      &o.m_bDashedZero,
                      &o.m_nStreamView};
}

} // namespace

CString FlowsheetLayoutPath(const CString& dataFilePath)
{
    // ReverseFind gives -1 when there is no such character, so a bare file name has slash = -1.
    const int slash = std::max(dataFilePath.ReverseFind('/'), dataFilePath.ReverseFind('\\'));
    const int dot = dataFilePath.ReverseFind('.');
    // A dot in a folder name is no extension: "a.b/data" has its dot at 1 and its slash at 3 and
    // becomes "a.b/data.FLX", while "run.dat" becomes "run.FLX".
    const CString base = dot > slash ? dataFilePath.Left(dot) : dataFilePath;
    return base + ".FLX";
}

// Path and node lines are appended to the lists in `data`, so these should be empty on entry. The
// steps follow the order of the file, as the cursor moves forward only.
bool ParseFlowsheetLayout(std::string_view text, bool extendedNames, FlowsheetLayoutData& data)
{
    LayoutCursor in(text);
    const std::string_view first = in.Line();
    // The header words are passed over by length without being compared; a first line of 26
    // characters or fewer hands on an empty version field.
    data.version = formats::FlowsheetFieldDouble(first.size() > 26 ? first.substr(26) : std::string_view());
    // At this point the version is the one field of `data` that has changed.
    if (data.version < kLowestFlowsheetLayoutVersion)
        return false;
    CFlowsheetOptions& o = data.options;
    // Taken as a whole line rather than a token, so the text may contain blanks or be empty.
    o.m_strLabelProperty = CString(std::string(in.Line()));
    for (int* flag : FirstFlags(o))
        *flag = in.Int();
    data.printZoom = in.Double();
    data.printInColor = in.Int();
    for (int* flag : SecondFlags(o))
        *flag = in.Int();
    data.zoom = in.Double();
    // A file of exactly the lowest version goes straight from the zoom to the number of paths;
    // reading the legend values there would swallow that count.
    if (data.version > kLowestFlowsheetLayoutVersion)
    {
        o.m_bPrintLegend = in.Int();
        o.m_nLegendOrientation = in.Int();
        o.m_bFillPage = in.Int();
    }
    if (data.version > 3)
    {
        // Ends the line of the last number; otherwise the property text would be read as the empty
        // rest of it.
        in.Line();
        o.m_strColorProperty = CString(std::string(in.Line()));
        for (double& limit : o.m_dColorLimits)
            limit = in.Double();
    }
    // Width of the tag that opens each line, from which the other columns are counted. The
    // extended widths of paths and nodes differ by one, so they cannot share a constant.
    const std::size_t pathTag = extendedNames ? 25 : 8, nodeTag = extendedNames ? 24 : 8;
    const int paths = in.Int();
    // Moves from behind the count to the start of the first path line.
    in.Line();
    // The count is an upper limit: a negative one reads nothing, and one that is too large ends
    // with the text.
    for (int i = 0; i < paths && !in.AtEnd(); ++i)
        data.paths.push_back(ParsePathLine(in.Line(), pathTag));
    const int nodes = in.Int();
    in.Line();
    for (int i = 0; i < nodes && !in.AtEnd(); ++i)
        data.nodes.push_back(ParseNodeLine(in.Line(), nodeTag));
    return true;
}

// Writes the current version's form whatever data.version holds, so data read from an older file
// gains the legend and colour lines. Tags go out without padding or cutting, so they must already
// have the width that the parser is told to expect.
std::string FormatFlowsheetLayout(const FlowsheetLayoutData& data)
{
    std::string out = kLayoutHeader;
    char version[32];
    // Gives "3.100000", which the reader finds above 3 and so expects the colour property as well.
    std::snprintf(version, sizeof version, "%f\n", kFlowsheetLayoutVersion);
    out += version;
    CFlowsheetOptions o = data.options;
    out += o.m_strLabelProperty.str() + "\n";
    for (const int* flag : FirstFlags(o))
    {
        AppendInt(out, *flag);
        out += '\n';
    }
    // %g keeps six significant digits, so 15.0 is written as "15" and 2.3456789 as "2.34568".
    AppendNumber(out, "%g", data.printZoom);
    AppendInt(out, data.printInColor);
    out += '\n';
    for (const int* flag : SecondFlags(o))
    {
        AppendInt(out, *flag);
        out += '\n';
    }
    AppendNumber(out, "%g", data.zoom);
    for (const int value : {o.m_bPrintLegend, o.m_nLegendOrientation, o.m_bFillPage})
    {
        AppendInt(out, value);
        out += '\n';
    }
    out += o.m_strColorProperty.str() + "\n";
    for (const double limit : o.m_dColorLimits)
        AppendNumber(out, "%g", limit);
    AppendInt(out, static_cast<int>(data.paths.size()));
    out += '\n';
    for (const FlxPathLine& p : data.paths)
    {
        out += p.tag;
        // A blank and one digit for each value, which places them at t + 2, t + 4, t + 6 and t + 8
        // for the parser.
        for (const int value : {p.colorIndex, p.displayed, p.hidden, p.inGroup})
        {
            out += ' ';
            AppendInt(out, value);
        }
        if (p.inGroup)
        {
            // Four wide, the first column being the separator from the group mark.
            AppendInt(out, p.groupId, 4);
            out += ' ' + p.groupTag + ' ' + p.groupDescription;
        }
        // The bracket closes the line and marks the end of the group description.
        out += " [\n";
    }
    AppendInt(out, static_cast<int>(data.nodes.size()));
    out += '\n';
    for (const FlxNodeLine& n : data.nodes)
    {
        out += n.tag;
        for (const int value : {n.displayed, n.hidden, n.unitKind, n.inGroup, n.gridColumn, n.gridRow})
            AppendInt(out, value, 4);
        if (n.inGroup)
        {
            AppendInt(out, n.groupId, 4);
            out += ' ' + n.groupTag + ' ' + n.groupDescription;
        }
        out += " [" + n.bitmapName + "]\n";
    }
    return out;
}

// Reads the document without changing it. Group texts and numbers are copied for ungrouped objects
// too; the writer leaves them out when the group mark is 0.
FlowsheetLayoutData CollectFlowsheetLayout(const CQuorflowDoc& document)
{
    FlowsheetLayoutData data;
    data.version = kFlowsheetLayoutVersion;
    data.options = *document.Options();
    data.printZoom = document.PrintingOptions()->m_dPrintZoom;
    data.printInColor = document.PrintingOptions()->m_bPrintInColor;
    data.zoom = document.m_dZoom;
    for (const auto& path : document.m_arrAllPaths)
    {
        FlxPathLine p;
        p.tag = path->GetTag().str();
        p.colorIndex = path->GetColorIndex();
        p.displayed = path->m_bDisplayed;
        p.hidden = path->IsHidden();
        p.inGroup = path->m_bInGroup;
        p.groupId = path->m_nGroupId;
        p.groupTag = path->GetGroupTag().str();
        p.groupDescription = path->GetGroupDescription().str();
        data.paths.push_back(std::move(p));
    }
    for (const auto& node : document.m_arrAllNodes)
    {
        FlxNodeLine n;
        n.tag = node->GetTag().str();
        n.displayed = node->m_bDisplayed;
        n.hidden = node->IsHidden();
        n.unitKind = node->GetUnitKind();
        n.inGroup = node->m_bInGroup;
        n.gridColumn = node->m_nGridColumn;
        n.gridRow = node->m_nGridRow;
        n.groupId = node->m_nGroupId;
        n.groupTag = node->GetGroupTag().str();
        n.groupDescription = node->GetGroupDescription().str();
        n.bitmapName = node->GetBitmapName().str();
        data.nodes.push_back(std::move(n));
    }
    return data;
}

// Sets the options and zooms first, then the paths, then the nodes. Group membership is stored on
// the single objects here; no group objects are built.
void ApplyFlowsheetLayout(const FlowsheetLayoutData& data, bool extendedNames, CQuorflowDoc& document)
{
    // Both are saved before the assignment below replaces the whole options object.
    const BOOL useFlx = document.Options()->m_bUseFlx, saveFlx = document.Options()->m_bSaveFlx;
    *document.Options() = data.options;
    // The switches of reading and writing the file are the program's, not the file's.
    document.Options()->m_bUseFlx = useFlx;
    document.Options()->m_bSaveFlx = saveFlx;
    document.PrintingOptions()->m_dPrintZoom = data.printZoom;
    document.PrintingOptions()->m_bPrintInColor = data.printInColor;
    document.m_dZoom = data.zoom;
    std::unordered_map<std::string, CPathObject*> paths;
    // Walks backwards so that the first of several paths with the same tag wins: with equal tags
    // at 2 and 5, the entry for 5 is overwritten by the one for 2.
    for (auto it = document.m_arrAllPaths.rbegin(); it != document.m_arrAllPaths.rend(); ++it)
        paths[(*it)->GetTag().str()] = it->get();
    // Paths that have no line in the data keep their present state.
    for (const FlxPathLine& p : data.paths)
    {
        const auto found = paths.find(p.tag);
        if (found == paths.end())
            continue;
        CPathObject* path = found->second;
        path->SetColorIndex(p.colorIndex);
        path->m_bDisplayed = p.displayed;
        path->SetHidden(p.hidden);
        path->m_bInGroup = p.inGroup;
        if (p.inGroup)
        {
            path->SetGroupTag(CString(p.groupTag));
            path->SetGroupDescription(CString(p.groupDescription));
            path->JoinGroup(p.groupId);
        }
    }
    // Done for all nodes before the lines are applied, so a node that the layout does not mention
    // ends up outside any group.
    for (const auto& node : document.m_arrAllNodes)
        if (node->m_bInGroup)
            node->LeaveGroup();
    // Short names compare exactly; extended names without blanks around,
    // the line's first 20 characters.
    const auto key = [extendedNames](const std::string& tag)
    {
        // Padding counts here: "T1" does not match "T1" followed by six blanks.
        if (!extendedNames)
            return tag;
        return std::string(formats::TrimBlanks(std::string_view(tag).substr(0, std::min<std::size_t>(tag.size(), 24))));
    };
    std::unordered_map<std::string, CNodeObject*> nodes;
    // Backwards for the same reason as with the paths: the first node of a tag is the one found.
    for (auto it = document.m_arrAllNodes.rbegin(); it != document.m_arrAllNodes.rend(); ++it)
        nodes[key((*it)->GetTag().str())] = it->get();
    for (const FlxNodeLine& n : data.nodes)
    {
        const auto found =
            nodes.find(key(extendedNames ? n.tag.substr(0, std::min<std::size_t>(n.tag.size(), 20)) : n.tag));
        if (found == nodes.end())
            continue;
        CNodeObject* node = found->second;
        node->m_bDisplayed = n.displayed;
        node->SetHidden(n.hidden);
        node->SetUnitKind(n.unitKind);
        node->m_bInGroup = n.inGroup;
        node->SetGridColumn(n.gridColumn);
        node->SetGridRow(n.gridRow);
        if (n.inGroup)
        {
            node->SetGroupTag(CString(n.groupTag));
            node->SetGroupDescription(CString(n.groupDescription));
            node->JoinGroup(n.groupId);
        }
        if (!n.bitmapName.empty())
            node->SetBitmapName(CString(n.bitmapName));
    }
}
