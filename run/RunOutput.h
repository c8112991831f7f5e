// The records a run leaves in the results databases beside each case's
// export: the run state the run-log records read, the run log and solution
// header after each case, the record of a case that has no solution, and at
// the end of the run the tag-mapping and older tables, the closing and
// compaction of the output databases and the run's total time.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CAssembledCase;
class CCaseState;
class CQuorModelFile;
struct CRunCaseOutcome;
struct CRunOutputContext;

// The run code of a run started at that time: two base-66 digits for the
// whole days since 1999-01-01, two for the seconds of the day divided by 20.
// Digits 0-25 are "A"-"Z", 26-35 "0"-"9", 36-61 "a"-"z" and 62-65 "#", "$",
// "%", "&", so the code stays four plain characters in every database.
CString MakeTimeRunId(const COleDateTime& when);

// The run id of a run started `now`: a run that solves gets a new one from
// the time; a run that does not solve keeps the model's last one from the
// run-log database (QRLOG11), or the time's when there is none.
CString GetRunIdText(bool solving, const COleDateTime& now);

// A run starts: its start time, its run id text and an empty run-log state.
void BeginRunOutput(const COleDateTime& start);

// After a case's export and listings: the application's run state takes the
// case (number, passes, objective, status word, solve time, solution id) and
// the case's run-log records are written (PrLog; with the older format also
// QRLOG11 and QRSOLUTN). FALSE when a record could not be written; the run
// goes on regardless. The run state is set also while the results services
// are not installed; nothing is written then.
BOOL CompleteCaseOutput(const CRunCaseOutcome& outcome);

// The results record of a case without a solution: truncated by its scenario
// condition, or ended before a solve gave one. `message` says why nothing
// was stored when the answer is FALSE.
BOOL RecordCaseForResults(const CRunOutputContext& context, CCaseState& state, const CAssembledCase* pCase,
                          bool truncated, CString& message);

// The end of a run. After a completed run that solved: the tag-mapping
// tables, the merged tables of a global model with the older format, the
// completion of the older tables, the maintenance plan (the purge of the
// older runs once every case of this one is stored, else the removal of
// cases kept only once), then closing and compaction of the output databases and
// the run's total time in PrLog. After a stopped run: the total time and the
// closing only. Always TRUE.
BOOL CloseRunOutput(CQuorModelFile& model, const std::vector<int>& cases, bool completed, bool everyCaseStored);
