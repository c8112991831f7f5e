// The display items of the model table DISPLAY, which the analyses report
// for every solve beside the objective: one per row (TEXT its
// description), a 7-character name once per period of a periodic model
// (the period tag appended), "ObjFn" read as OBJFN. An unreadable or missing
// table gives none.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CQuorModelFile;

struct DisplayItem
{
    CString name;   // without the period tag
    CString period; // the period tag, or empty
    CString description;
};

std::vector<DisplayItem> ReadDisplayItems(CQuorModelFile& model, const std::vector<CString>& periodTags);
// The period tags of a periodic model, in period order; none otherwise.
std::vector<CString> ModelPeriodTags(const CQuorModelFile& model);
