// The mask texts of the REPORT table: the rows <base>, <base>1 .. <base>9
// (TRMASK, TCMASK and the like), each present row's TEXT followed by one
// blank, in that order.
#pragma once

#include "platform/afx/String.h"

class CQuorIoTable;

// `found` says whether any of the rows is present.
CString ReadReportMask(const CQuorIoTable& report, const char* base, bool& found);
