// One crude unit of the CRDALLOC table with the crudes allocated to it.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/StringArray.h"

class CCrdAlloc : public CObject
{
public:
    CString name;        // the crude unit (a column of CRDALLOC)
    CStringArray crudes; // the crudes allocated to it, in row order
};
