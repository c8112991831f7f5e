// The flowsheet setup sheet as field tables: the node display, stream
// display, stream colours and printing pages, in two modes. Program-wide it
// edits the settings-store defaults new flowsheets start from (three pages,
// no custom bitmaps, no property lists); for an open flowsheet it edits that
// document's option record and its stream colours. Values are named after
// the settings-store keys; the records are read into them and written back
// from them by the functions below, so the sheet itself is only the generic
// property sheet over these tables.
#pragma once

#include "platform/uicore/PropertyFields.h"
#include "ui/flowsheet/FlowsheetObjects.h"
#include "ui/flowsheet/FlowsheetOptions.h"

#include <vector>

class CQuorflowDoc;

enum FlowsheetSetupPageId : int
{
    SETUP_NODE_DISPLAY,
    SETUP_STREAM_DISPLAY,
    SETUP_STREAM_COLORS,
    SETUP_FONTS,
    SETUP_PRINTING,
};

struct FlowsheetSetupPage
{
    FlowsheetSetupPageId id;
    CString caption;
    FieldTable fields;
};

// Control ids of the pages that their rules name.
enum : UINT
{
    IDC_SETUP_MIN_HEIGHT = 16014,
    IDC_SETUP_SAME_HEIGHT = 16017,
    IDC_SETUP_VOLUME_RATES = 16019,
    IDC_SETUP_WEIGHT_RATES = 16020,
    IDC_SETUP_COLOR_PROPERTY = 16018,
    IDC_SETUP_FIRST_LIMIT = 16246,
    IDC_SETUP_PRINT_LEGEND = 16243,
};

// The choice that stands for no property.
constexpr const char* kNoProperty = "<none>";

// The program-wide sheet: null document. From a node view the zero-rate and
// uninvolved-node switches are disabled.
std::vector<FlowsheetSetupPage> FlowsheetSetupPages(const CQuorflowDoc* document, bool fromNodeView);
// The values the pages show: the document's record, or the settings store.
PropertyValues FlowsheetSetupValues(const CQuorflowDoc* document);
// The page's checks: node heights above 1, colour limits filled in and ascending.
std::vector<FieldError> ValidateFlowsheetSetupPage(FlowsheetSetupPageId page, const ControlValues& controls);
// Rules a table cannot say: at most one of the volume and weight switches,
// and the colour limits spread over a newly chosen property's values.
void OnFlowsheetSetupChange(const CQuorflowDoc* document, FlowsheetSetupPageId page, UINT controlId,
                            ControlValues& controls);
// Writes the values after OK: into the document (TRUE when the flowsheet must
// be laid out anew), or into the settings store.
BOOL ApplyFlowsheetSetupValues(CQuorflowDoc* document, const PropertyValues& values);

// The distinct property names of the displayed streams in order of first
// appearance.
std::vector<CString> StreamPropertyNames(const std::vector<CPathObject*>& paths);
// The eight limits from the smallest to the largest value of the property
// over the streams that have it.
std::vector<double> ColorLimitsForProperty(const std::vector<CPathObject*>& paths, const CString& property);
