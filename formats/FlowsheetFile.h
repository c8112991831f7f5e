// The flowsheet data file (Result.flo, Resul%03d.flo) in its short-name
// form: a fixed-column text file of the model's submodels, streams,
// utilities, the links between them with their rates and stream properties,
// which the flowsheet reader turns into nodes and paths. Columns (from 1):
// SUBMODS tag 1-4, unit kind 7-8, description 10-29; STREAMS and UTILITIES
// tag 1-3, description 5-24, unit 26-33, "V" in 35 for the volume basis;
// LINKS and UTLINKS from node 1-4, to node 7-10, stream 15-17, rates 19-32
// and 34-47; PROPERTIES stream 1-3, code 5-7, value 9-22; PROWS node 1-4,
// the text from 6; TANKS (tanks come with inventories) has no records yet.
// A number too wide for its field loses decimals, then goes to scientific
// notation with fewer digits: it is never cut into another number. The header names
// the version (6.210, the lowest the reader accepts for a result file), the
// company, the model, the title, the type letter "R" with the rate units,
// and the date.
#pragma once

#include "platform/afx/String.h"

#include <string>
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
    double fromRate = 0; // where the stream leaves the from node
    double toRate = 0;   // where it reaches the to node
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

std::string FormatFlowsheetFile(const FlowsheetData& data);
// Written whole under a temporary name and renamed.
bool WriteFlowsheetFile(const CString& path, const FlowsheetData& data, CString& error);

} // namespace formats
