// Case assembly, the per-case merge of modifications and the small case
// questions the run asks (regeneration, EXPERT, FBR, involved cases).
#pragma once

#include "cases/CaseState.h"

// Builds the assembled cases from the raw cases (one per case number and
// model, placeholders "Empty Case" for the gaps). Always TRUE.
BOOL AssembleCases(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& rawCases,
                   CRawCaseArray& localRawCases, CAssembledCaseArray& assembledCases);

// Follows the MODIFIES chain of the raw case (number, model) in the list,
// nearest ancestor first. The walk stops at a missing case, at a number not
// above 0, and at a case met before (a cycle), so it always ends.
void CollectModifiesChain(const CRawCaseArray& rawCases, const CRawCase& start, std::vector<CRawCase*>& ancestors);

// Merges the raw cases of the case's MODIFIES chain into it (once).
BOOL BuildCaseModifications(CCaseState& state, CRawCaseArray& rawCases, CRawCaseArray& localRawCases,
                            CAssembledCase& assembled);
BOOL CaseNeedsMatrixRegeneration(CCaseState& state, const CAssembledCase& assembled, CStringArray& reasons);
BOOL HasLocalModelCases(const CCaseState& state);
BOOL IsExpertCase(const CCaseState& state, const CAssembledCase& assembled);
BOOL CaseUsesFbr(const CCaseState& state, int nCase);
BOOL HasExternalCaseList(const CCaseState& state);
void BuildInvolvedCases(CCaseState& state, int nCase);
BOOL IsInvolvedCase(const CCaseState& state, const CString& strModel, int nCase);
