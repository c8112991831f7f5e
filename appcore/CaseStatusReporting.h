// The status of the case being run, kept per case number and shown by the
// case panes through the status display; for an automation client that named
// them, the case status file of each case, the stop-request file and the
// message feed file.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQUOR32App;

// The solution status code of a run status word ("CONVERGED SOLUTION" 1,
// "MAXPASS EXCEEDED" 2, "USER EXIT" 7, ...); 0 for an empty or unknown word.
int GetSolutionStatusCode(const CString& word);

// Records the current case's objective and percent (an unfinished case stays
// below 100; below 0 is 0), with its status code, start and end when it is
// finished (the run's end for a stopped run), and shows them. A stop-request
// file that exists is deleted and the run asked to stop. With a case status
// file format the case's file is replaced by the record as one line of XML.
void WriteCaseStatusXml(CQUOR32App& app, BOOL finished, BOOL stopped, double percent);

// Readies the case panes for a run of the cases (case 0: the matrix alone).
// A run shows its own cases only. An analysis solves again only the case it
// starts from: the other cases keep what the earlier run showed of them, and
// the analysis's cases start again at 0 percent, with no status and no
// objective.
void ResetCaseProgressForRun(BOOL analysis, const std::vector<int>& cases);

// The percent complete of the current case after recursion pass `pass`
// (1 for a case's first pass), from how far the engine's convergence count
// has fallen since that first pass; never goes back, at most 99. Reported
// from the second pass on.
void UpdateRecursionProgress(CQUOR32App& app, int pass);

// Appends "[count][severity][text]" (line breaks removed) to the message
// feed file when one is named and exists; a file that cannot be written is
// skipped and the count stays.
void AppendMessageFeedLine(CQUOR32App& app, int severity, const char* text);
