// The display items of the model table DISPLAY, which the analyses report
// for every solve beside the objective: one per row (TEXT its
// description), a 7-character name once per period of a periodic model
// (the period tag appended), "ObjFn" read as OBJFN. An unreadable or missing
// table gives none.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CAnalysisInfo;
class CQuorModelFile;
class IQLAV_Control;
class IQVTMgr;

struct DisplayItem
{
    CString name;   // without the period tag
    CString period; // the period tag, or empty
    CString description;
};

std::vector<DisplayItem> ReadDisplayItems(CQuorModelFile& model, const std::vector<CString>& periodTags);
// The period tags of a periodic model, in period order; none otherwise.
std::vector<CString> ModelPeriodTags(const CQuorModelFile& model);

// The items the problem has a column or row for (OBJFN, recorded by every
// analysis itself, left out too); the names of the others in `unknown`.
std::vector<DisplayItem> KnownDisplayItems(const std::vector<DisplayItem>& items, const IQVTMgr& problem,
                                           std::vector<CString>& unknown);
// The line that says an item is left out.
CString UnknownDisplayItemLine(const CString& name);
// Each item's value in the solver's last solution (a column's level, else a
// row's activity) as the record's displays 1, 2, ... after OBJFN; the values
// in item order.
std::vector<double> RecordDisplayValues(CAnalysisInfo& info, const std::vector<DisplayItem>& items,
                                        const IQLAV_Control& control);
