// The case table update of the case runner: case XML read into raw cases,
// merged into the model's raw cases (replacing a case, or amending its
// numbers), and the merged set written as a new raw CASE table.
#pragma once

#include "cases/CaseXml.h"
#include "cases/RawCase.h"

#include <string>
#include <vector>

class CQuorModelFile;

// Reads the case XML (UTF-8) into new raw cases of the current model and the
// case numbers to amend. FALSE when it is not well-formed XML; `error` then
// names the line and column.
BOOL ReadCaseUpdateXml(const std::string& strXml, const CString& strCurrentModel, CRawCaseArray& newCases,
                       std::vector<int>& amend, CString& error);

// Copies the values of the incoming case's tables into the existing case's
// values of the same table, row and column; what was copied leaves the
// incoming case, and so does every table left without values. TRUE when the
// incoming case has no table left.
BOOL AmendRawCase(CRawCase& existing, CRawCase& incoming);

// Merges the new raw cases (taken over: the list is emptied) into the
// model's list: the first raw case of an XML case replaces every existing
// raw case of its number, its local-model parts join it, and an amended case
// gets its numbers changed in place. Then sorts by case number and model.
void MergeRawCases(CRawCaseArray& cases, CRawCaseArray& newCases, const std::vector<int>& amend);

// Writes the raw cases as a raw CASE table sheet (the case runner's layout).
void WriteCaseRunnerSheet(const CRawCaseArray& cases, const CString& strCurrentModel, ICaseWorkbookWriter& writer);
