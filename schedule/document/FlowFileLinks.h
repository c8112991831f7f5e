// The links of a case's flow file as the SXLINKS writer joins them: the
// lines of its LINKS sections (or of the periodic form's one section).
#pragma once

#include "platform/afx/String.h"

#include <vector>

namespace schedlinks
{

// A link, with the period text of its section ("0" for a section headed by
// LINKS alone; in the periodic form the period code its stream's tag ends in).
struct FileLink
{
    CString period, from, to, stream;
    double rateFrom = 0.0, rateTo = 0.0;
};

// Reads the flow file; false with the reason when it cannot be read or is
// no text file (a NUL byte: its offset is named).
bool ReadFlowFileLinks(const CString& path, std::vector<FileLink>& links, CString& error);

} // namespace schedlinks
