// Why the application's last model open failed after the model file itself
// was read and loaded (its saved copy, QuorModelFile.original, could not be
// written), for the caller that reports the failure. The open sets it; an
// open that gets that far without failing clears it.
#pragma once

#include "platform/afx/String.h"

const CString& GetModelOpenFailure();
void SetModelOpenFailure(const CString& strWhy);

// While set, an open of the application's model only reads and lists it: it
// writes nothing into the model folder (no saved copy of the model file) and
// the model is read-only.
bool OpenWritesNothing();
void SetOpenWritesNothing(bool bOn);
