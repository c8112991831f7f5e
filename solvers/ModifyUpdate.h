// Applies MODIFY.DAT of the model directory to the problem arrays of either
// LP driver: reads the records, the negative-sign codes of QUORNEG.DAT,
// appends the blend-specification lines to BLNSPEC.DAT and leaves the message
// file when a coefficient the matrix does not hold was asked for.
#pragma once

#include "platform/afx/String.h"

#include <functional>

class CPlexLP;
class CXpressLP;

struct CModifyUpdateContext
{
    std::function<void(const CString&)> warning; // through the solver's warning ("*** %s\n" added)
    std::function<void(const CString&)> log;     // a line to the solver's log
    std::function<void(const char*)> stepTime;   // the time-stamp line
};

// FALSE with `abortText` ("<path>(<line>): ...") when a record lies outside
// the problem; nothing is changed then. A missing MODIFY.DAT changes nothing.
bool ApplyModifyToPlex(CPlexLP& lp, const CModifyUpdateContext& context, CString& abortText);
bool ApplyModifyToXpress(CXpressLP& lp, const CModifyUpdateContext& context, CString& abortText);
