// One crude cut of the CRDCUTS table with the cut numbers the crude units give it.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CCrdCut : public CObject
{
public:
    LONG sequence = -1;         // running number from the first TYPE 2 row on; -1 otherwise
    CString name;               // ROWNAMES of CRDCUTS
    CArray<LONG, LONG> numbers; // distinct cut numbers 1 to 36, in order of first appearance
};
