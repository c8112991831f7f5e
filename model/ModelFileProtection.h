// Writing the open model's file in the protected or the plain form, when the
// planner asks for it. Otherwise a model file keeps the form it was read in.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// Saves the model file in the protected form (bProtect) or as plain XML.
// strMessage says which form was written and, for the protected form, which
// key seals it and how another installation opens it; on failure it says why.
BOOL WriteModelFileForm(CQuorModelFile& model, const CString& strVersion, bool bProtect, CString& strMessage);
