// Why the application's last model open failed after the model file itself
// was read and loaded (its saved copy, QuorModelFile.original, could not be
// written), for the caller that reports the failure. The open sets it; an
// open that gets that far without failing clears it.
#pragma once

#include "platform/afx/String.h"

const CString& GetModelOpenFailure();
void SetModelOpenFailure(const CString& strWhy);
