// What the Capacities, Streams and Utilities window shows, without widgets:
// the items of a mode, an item's occurrences (table, row kind, text) in the
// list's order, the eight involvement ticks the table names give, the
// coefficients of an occurrence, the wildcard search through the items, the
// text update of one or every occurrence, and the printed page.
#pragma once

#include "platform/afx/String.h"
#include "ui/wizard/StreamWizard.h"

#include <vector>

enum StreamsMode
{
    STREAMS_MODE_STREAMS = 0,
    STREAMS_MODE_UTILITIES = 1,
    STREAMS_MODE_CAPACITIES = 2,
};

// The involvement boxes, each with its control id and caption.
enum StreamInvolvement
{
    INVOLVES_PURCHASE,
    INVOLVES_SALE,
    INVOLVES_RECURSED_POOL,
    INVOLVES_SUBMODEL,
    INVOLVES_BLEND,
    INVOLVES_BLEND_COMPONENT,
    INVOLVES_INVENTORY,
    INVOLVES_CRUDE_DISTILLATION,
    INVOLVES_COUNT,
    INVOLVES_NONE = -1,
};

struct CStreamInvolvementInfo
{
    int nControlId;
    const char* pszCaption;
};
const CStreamInvolvementInfo& StreamInvolvementInfo(StreamInvolvement involvement);

const CStreamArray& StreamsOfMode(const CStreamWizard& wizard, int nMode);
// The item of that name in the mode's list (sorted by CompareStreamNames), or null.
CStream* FindStreamOfMode(const CStreamWizard& wizard, int nMode, const CString& strName);

// What a table name ticks, and how it is shown: upper case, except a
// submodel table (four characters beginning with "S"), shown as read.
StreamInvolvement InvolvementOfTable(const CString& strTable, CString* pShownName = nullptr);

struct CStreamOccurrenceLine
{
    CString table; // as shown
    CString type;
    CString text;
    CStreamIntersection* pOccurrence = nullptr;
};

struct CStreamItemContent
{
    // Sorted ascending by the table column, as the list shows them.
    std::vector<CStreamOccurrenceLine> lines;
    bool involves[INVOLVES_COUNT] = {};
};
CStreamItemContent BuildStreamItem(const CStream& stream);

// "%12.5f", or "%12.5e" when that is longer than 12 characters.
CString FormatStreamCoefficient(double dValue);
// (column name, value) per coefficient of the occurrence, in its order.
std::vector<std::pair<CString, CString>> StreamCoefficients(const CStreamIntersection& occurrence);

// The entry the search selects: the first after nStart that matches, then
// from the first up to nStart; -1 when none does.
int SearchStreamNames(const std::vector<CString>& names, int nStart, const CString& strPattern);

// The new text given to the selected occurrence or, with bAll, to every
// occurrence of the stream whose text differs; TRUE when any changed.
BOOL UpdateStreamOccurrenceText(CStream* pStream, CStreamIntersection* pSelected, const CString& strNewText, BOOL bAll);

// The printed page of an item: its name, what it involves, the occurrences
// and per occurrence its coefficients.
CString StreamPrintText(const CString& strName, const CStreamItemContent& content);
