// The run's calls into the extended-tag processor. Each does nothing for a
// model that does not use extended tags (the main model's UseExtendedTagsOn).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQUOR32App;

// Run preparation: resets the processor and fills it, in this order, with the
// period codes, the crude-cut aliases (CRDCUTS with POOLCHAR), the crude-unit
// aliases and the crudes of a model kept in the model database, with
// PreserveOrigTagsOn as the keep-short-names option. FALSE when a reference
// table cannot be read. An exhausted code space throws CTagCodeSpaceExhausted
// naming the long name left without a code; the run ends with its message.
BOOL PrepareExtendedTags(CQUOR32App& app);

// After each matrix generation: the short-tag-sorted copies that the
// look-ups from matrix names to long names use.
void SortDictionaries(CQUOR32App& app);

// After each case's reports: ExtendedTagMpsProb.Mps and the copy of the
// matrix dump (ExtendedTagMpsBcd.Mps, or ExtendedTagMpsBcdNNN.Mps while a
// case NNN is current) in the model folder. Sources that do not exist are
// passed over.
void WriteExtendedTagMatrixCopies(CQUOR32App& app, const CString& modelDirectory);

// After each case's reports: Result.flo and Resul%03d.flo of the case
// (caseNumber, none when negative) in the run folder, written again in the
// extended-name form (solvers/tags/ExtendedTagFlowsheet.h). A file that
// cannot be written is named in the run log; the run goes on.
void WriteExtendedTagFlowsheets(CQUOR32App& app, const CString& runDirectory, int caseNumber);
