// The per-case period rows of the PERCASE table: each row's key, text, case
// number and length, with the changes the current case makes to them.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "util/OwningContainers.h"

struct PeriodCaseChanges;

class CQuorModelFile;

class CPerCase : public CObject
{
public:
    CString m_strDescription;
    CString m_strRowKey;
    int m_nCase = -1;
    double m_dLength = 1.0;
};

using CPerCaseList = CDestructableTypedPtrArray<CPtrArray, CPerCase*>;

// Reads PERCASE from every source the model's table list gives it, then
// applies what the case changes in PERCASE (values in the columns CASE and
// LEN, texts; none outside a run). TRUE with the list
// filled (empty for a model without the table); FALSE after a warning, with
// the rows read before the failure kept.
BOOL ReadPerCaseTables(const CQuorModelFile& model, const PeriodCaseChanges* changes, CPerCaseList& out);
// Applies what a case changes in PERCASE: a CASE value sets the case number
// (truncated toward zero), a LEN value the length, a text the description;
// a row not in the list is appended (empty text, case -1, length periodTime).
void ApplyPerCaseChanges(const PeriodCaseChanges& changes, double periodTime, CPerCaseList& out);
