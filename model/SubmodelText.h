// The description of one submodel of the main model or of a local model (a
// row of that model's SUBMODS table).
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CSubmodelText : public CObject
{
public:
    CString text;
    CString model;
    CString tag;
};
