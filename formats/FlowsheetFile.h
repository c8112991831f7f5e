// The flowsheet data file (Result.flo, Resul%03d.flo) in its short-name
// form: a fixed-column text file of the model's submodels, streams,
// utilities, the links between them with their rates and stream properties,
// which the flowsheet reader turns into nodes and paths. Columns (from 1):
// SUBMODS tag 1-4, unit kind 7-8, description 10-29; STREAMS and UTILITIES
// tag 1-3, description 5-24, unit 26-33, "V" in 35 for the volume basis;
// LINKS and UTLINKS from node 1-4, to node 7-10, stream 15-17, rates 19-32
// and 34-47; PROPERTIES stream 1-3, code 5-7, value 9-22; PROWS node 1-4,
// the text from 6; TANKS has no records in this form (the periodic form
// below carries the inventories as tanks).
// A number too wide for its field loses decimals, then goes to scientific
// notation with fewer digits: it is never cut into another number. The header names
// the version (6.210, the lowest the reader accepts for a result file), the
// company, the model, the title, the type letter "R" with the rate units,
// and the date.
//
// The parse reads the three layouts a flowsheet reader meets: the short- and
// extended-name forms of a result file and the periodic form (type letter
// "P"), each in its own fixed columns. Records are handed to a sink in file
// order, since node and path numbers count across SUBMODS and TANKS, and
// STREAMS and UTILITIES, in the order they are read. Numbers read as the C
// library's decimal conversion does (leading blanks, the longest number
// prefix, 0 when there is none); tags come back blank-padded to the widths
// the flowsheet compares them at.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>
#include <vector>

namespace formats
{

struct FlowsheetNode
{
    std::string tag;         // at most 4 characters
    std::string description; // at most 20
    int unitKind = 0;
};

struct FlowsheetStream
{
    std::string tag; // at most 3 characters
    std::string description;
    std::string unit; // at most 8
    bool volumeBasis = true;
};

struct FlowsheetLink
{
    std::string from, to, stream;
    // The rates at the link's two ends: all the from node makes of the
    // stream, all the to node takes of it (a node's port shows one of them).
    double fromRate = 0;
    double toRate = 0;
};

struct FlowsheetProperty
{
    std::string stream;
    std::string code; // 3 characters; "vtw" the volume-to-weight factor
    double value = 0;
};

// A text row shown for a node (an operating condition): at most 80 characters.
struct FlowsheetRow
{
    std::string node;
    std::string text;
};

struct FlowsheetData
{
    std::string company, model, title, date;
    std::string volumeUnit = "BBLS", weightUnit = "MTONS";
    std::vector<FlowsheetNode> nodes;
    std::vector<FlowsheetStream> streams, utilities;
    std::vector<FlowsheetLink> links, utilityLinks;
    std::vector<FlowsheetProperty> properties;
    std::vector<FlowsheetRow> rows;
};

enum class FlowsheetLayout
{
    Short,    // unit and tank tags of 4 characters, streams of 3
    Extended, // tags of 20 characters
    Periodic, // type letter "P": tags of 8 characters, columns of their own
};

// The short-name form, or with Extended the extended-name form: the same
// records with unit, tank and stream tags of 20 characters (SUBMODS tag
// 1-20, unit kind 23-24, description 26-45; STREAMS and UTILITIES tag 1-20,
// description 22-41, unit 43-50, basis 52; LINKS and UTLINKS from 1-20, to
// 23-42, stream 47-66, rates 68-81 and 83-96; PROPERTIES stream 1-20, code
// 22-24, value 26-39; PROWS node 1-20, the text from 22). The extended form
// carries kExtendedNamesComment after its header.
std::string FormatFlowsheetFile(const FlowsheetData& data, FlowsheetLayout layout = FlowsheetLayout::Short);
// Written whole under a temporary name and renamed.
bool WriteFlowsheetFile(const CString& path, const FlowsheetData& data, CString& error,
                        FlowsheetLayout layout = FlowsheetLayout::Short);

// The comment line (readers pass over it) that marks a file written in the
// extended-name form, so that it is never taken for a short-name one.
inline constexpr const char* kExtendedNamesComment = "* Names: extended\n";

// The periodic form (type letter "P", version 1.000): the nodes, streams
// and links of every period with tags of up to 8 characters (a period's
// node or stream tag followed by the period code), and the inventories as
// tanks. Columns (from 1): SUBMODS tag 1-8, type letter 10 ("I" purchases,
// "O" sales, "B" a blender, "P" a process), description 12-31; STREAMS tag
// 1-8, description 10-29, unit 30-37; TANKS tag 1-8, description 10-29,
// service 31-38, opening 40-52, heel 54-66, capacity 68-80, closing 82-94;
// LINKS from 1-8, to 10-17, stream 19-26, rates 28-40 and 42-54.
struct PeriodicFlowsheetNode
{
    std::string tag; // at most 8 characters
    char type = 'P';
    std::string description;
};

struct FlowsheetTank
{
    std::string tag, description, service;
    double opening = 0, heel = 0, capacity = 0, closing = 0;
};

struct PeriodicFlowsheetData
{
    std::string company, model, title, date;
    std::vector<PeriodicFlowsheetNode> nodes;
    std::vector<FlowsheetStream> streams; // tags of at most 8 characters
    std::vector<FlowsheetTank> tanks;
    std::vector<FlowsheetLink> links;
};

std::string FormatPeriodicFlowsheetFile(const PeriodicFlowsheetData& data);

// --- Reading ---------------------------------------------------------------

// The lowest versions a reader accepts: a periodic file and any other.
constexpr double kLowestPeriodicFlowsheetVersion = 0.99;
constexpr double kLowestFlowsheetVersion = 6.209;

// The longest line the reader's buffer held; longer lines are read whole.
constexpr std::size_t kFlowsheetLineLimit = 519;

struct FlowsheetHeader
{
    double version = 0;                 // line 1 from column 9
    std::string company;                // line 2 from column 10
    std::string model;                  // line 3 from column 8
    std::string title;                  // line 4 from column 8
    char type = ' ';                    // line 5 column 8: "P" periodic, "M" model flowsheet
    std::string volumeUnit, weightUnit; // line 6 columns 8-12 and 13-17 (neither "M" nor "P")
    std::string date;                   // the next line from column 7
    bool IsPeriodic() const { return type == 'P'; }
    bool IsModelFlowsheet() const { return type == 'M'; }
};

enum class FlowsheetReadStatus
{
    Ok,
    Unreadable, // the file cannot be opened or read
    Binary,     // the file holds bytes no text file has (NUL)
    CutShort,   // the header ends before its date line
    OldVersion, // the version is below the reader's limit
};

// The message for a status other than Ok, naming the file; the old-version
// message is the one the program has always shown.
CString FlowsheetReadMessage(FlowsheetReadStatus status, const FlowsheetHeader& header, const CString& path);

enum class FlowsheetNodeKind
{
    Purchases, // SUBMODS "BUY"; periodic type letter "I"
    Sales,     // SUBMODS "SELL"; periodic "O"
    Blender,   // a tag beginning with "B" or "b"; periodic "B"
    Process,   // every other submodel
};

struct FlowsheetPeriodRecord
{
    char letter = ' ';
    std::string description; // columns 2-10, blanks kept
    double length = 0;
    std::string unit;
};

struct FlowsheetNodeRecord
{
    std::string tag; // padded: 8 characters (short, periodic) or 24 (extended)
    std::string description;
    FlowsheetNodeKind kind = FlowsheetNodeKind::Process;
    int unitKind = 0;
    bool hidden = false;  // group digit 0
    bool inGroup = false; // group digit n > 0: group n - 1
    int groupId = -1;
    int gridColumn = -1, gridRow = -1; // only on a line of exactly the full length
};

struct FlowsheetTankRecord
{
    std::string tag, description;
    std::string service; // padded with five blanks (periodic: columns 31-38 as they stand)
    double opening = 0, heel = 0, capacity = 0, closing = 0;
};

struct FlowsheetStreamRecord
{
    std::string tag; // padded: 8 characters (short, periodic) or 25 (extended)
    std::string description;
    std::string unit; // empty for utilities
    bool volumeBasis = true;
    bool utility = false;
};

// A node's text row: the padded node tag, the separator character and the text.
struct FlowsheetRowRecord
{
    std::string line;
};

struct FlowsheetLinkRecord
{
    std::string from, to, stream;
    double fromRate = 0, toRate = 0;
    bool utility = false;
};

struct FlowsheetPropertyRecord
{
    std::string stream;
    std::string code; // 3 characters; "vtw" is the volume-to-weight factor
    double value = 0;
    bool recursed = false;        // mark "*"
    bool atSpecification = false; // mark "#"
};

// Receives the records of a flowsheet file in file order.
class IFlowsheetRecordSink
{
public:
    virtual ~IFlowsheetRecordSink() = default;
    // The accepted header, before any record.
    virtual void OnHeader(const FlowsheetHeader& header) = 0;
    // Every PERIODS record, whether or not it is the selected period.
    virtual void OnPeriod(const FlowsheetPeriodRecord& record) = 0;
    virtual void OnNode(const FlowsheetNodeRecord& record) = 0;
    virtual void OnTank(const FlowsheetTankRecord& record) = 0;
    virtual void OnStream(const FlowsheetStreamRecord& record) = 0;
    virtual void OnRow(const FlowsheetRowRecord& record) = 0;
    virtual void OnLink(const FlowsheetLinkRecord& record) = 0;
    virtual void OnProperty(const FlowsheetPropertyRecord& record) = 0;
};

// What a whole parse found, collected (tests, tools).
struct FlowsheetFileContents : IFlowsheetRecordSink
{
    FlowsheetHeader header;
    std::vector<FlowsheetPeriodRecord> periods;
    std::vector<FlowsheetNodeRecord> nodes;
    std::vector<FlowsheetTankRecord> tanks;
    std::vector<FlowsheetStreamRecord> streams; // STREAMS and UTILITIES in file order
    std::vector<FlowsheetRowRecord> rows;
    std::vector<FlowsheetLinkRecord> links; // LINKS and UTLINKS in file order
    std::vector<FlowsheetPropertyRecord> properties;

    void OnHeader(const FlowsheetHeader& h) override { header = h; }
    void OnPeriod(const FlowsheetPeriodRecord& r) override { periods.push_back(r); }
    void OnNode(const FlowsheetNodeRecord& r) override { nodes.push_back(r); }
    void OnTank(const FlowsheetTankRecord& r) override { tanks.push_back(r); }
    void OnStream(const FlowsheetStreamRecord& r) override { streams.push_back(r); }
    void OnRow(const FlowsheetRowRecord& r) override { rows.push_back(r); }
    void OnLink(const FlowsheetLinkRecord& r) override { links.push_back(r); }
    void OnProperty(const FlowsheetPropertyRecord& r) override { properties.push_back(r); }
};

// Whether the text is a periodic flowsheet file: "P" in the eighth column of
// its fifth line.
bool IsPeriodicFlowsheetText(std::string_view text);

// Reads the header (the version limit follows its type letter); `bodyLine`
// is the 0-based number of the first line after it.
FlowsheetReadStatus ParseFlowsheetHeader(const std::vector<std::string_view>& lines, FlowsheetHeader& header,
                                         std::size_t& bodyLine);

// Reads the whole text in the given layout and hands its records to the sink.
// `period` is the selected period letter: when the file has a PERIODS
// section, only the sections whose keyword line carries that letter give
// records (SUBMODS, STREAMS and UTILITIES always do). Comment lines ("*")
// and the file's last line are never records; "ENDATA" ends the reading, and
// so does a line beginning "//" in the periodic layout.
FlowsheetReadStatus ParseFlowsheetText(std::string_view text, FlowsheetLayout layout, char period,
                                       FlowsheetHeader& header, IFlowsheetRecordSink& sink);

// The records of a parsed short- or extended-name file as the data the
// writer takes: tags and texts without their padding, links and utility
// links apart, the header's texts and units. Tanks and groups are not kept
// (the engine's result files have none).
FlowsheetData FlowsheetDataOf(const FlowsheetFileContents& contents, FlowsheetLayout layout);

// The C library's atof and atoi on a field: leading blanks, a sign, the
// longest number prefix; 0 when there is none. Integers saturate at the
// 32-bit range.
double FlowsheetFieldDouble(std::string_view field);
int FlowsheetFieldInt(std::string_view field);

} // namespace formats
