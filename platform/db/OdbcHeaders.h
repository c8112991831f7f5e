#pragma once

// The unixODBC headers, made to live beside the framework types: they
// define BOOL as a macro and their own ULONG and WCHAR, which differ from
// ours. Include this instead of <sql.h>/<sqlext.h>.

#define ULONG QuorOdbcULONG
#define WCHAR QuorOdbcWCHAR
#include <sql.h>
#include <sqlext.h>
#undef ULONG
#undef WCHAR
#undef BOOL

#include "platform/afx/Types.h"
