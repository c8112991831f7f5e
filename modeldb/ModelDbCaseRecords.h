// Where a model database reader files a record of a case: the current case's
// assembled case of the model, and the case table of a name in it.
#pragma once

#include "platform/afx/String.h"

class CAssembledCase;
class CCaseTable;
class CQuorModelFile;

// The current case's assembled case for a record of case nCase of the model:
// null when no case is current, the record's case is not involved in it, the
// assembled case does not exist, or (skipBuilt) its modifications are built.
CAssembledCase* AssembledCaseForRecord(const CQuorModelFile& model, int nCase, bool skipBuilt = false);

// The case table of that name in the assembled case, added (and the list
// sorted again) when absent.
CCaseTable* CaseTableIn(CAssembledCase& assembled, const CString& name);

// A row or column key of a case record as the engine meets it in the
// delivered table: for a model without extended tags every ':' removed (the
// delivery removes them from the table's own keys), otherwise unchanged.
CString CaseRecordKey(const CQuorModelFile& model, const CString& key);
