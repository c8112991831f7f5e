// One entry of the MODELS list of a global model: a local model (plant) whose
// folder lies beside the main model's folder under the same home directory.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CLocalModel : public CObject
{
public:
    LONG LocalModelID = -1; // id in the model database; -1 when not from there
    BYTE ValidFlag = 0;
    BYTE ReportFlag = 0; // the local model's results are reported
    CString CodeString;  // the key: ROWNAMES of MODELS
    CString TextString;  // the name, also the folder name under the home directory
};
