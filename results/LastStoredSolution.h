// The newest solution of a results file, as the results writer leaves the
// file: read on the writer's own connection as it closes the file and noted
// for the file as it then stands, so that the run's closing look at the file
// (is the newest solution this run's?) need not open it again, read its whole
// schema and look for its journals. The note answers only while the file is
// the one the writer left (the same file, size, times and SQLite header);
// a file changed since, or one beside which a write-ahead log or a journal
// lies, is read again.
#pragma once

#include "platform/afx/String.h"

class CDbConnection;

// The newest solution of an open results file: false when the file has no
// PrSolution table or no solution in it. Throws what the connection throws.
bool ReadNewestSolution(CDbConnection& connection, long& solutionId, CString& dateTime);

// Notes what ReadNewestSolution answered (`found`, the id and its time) for
// the file at `path` as it stands now; nothing is noted for a path that
// cannot be looked at.
void NoteNewestSolution(const CString& path, bool found, long solutionId, const CString& dateTime);

// The noted answer for the file at `path`: false when nothing is noted for
// it or the file has changed since (then it must be read).
bool NotedNewestSolution(const CString& path, bool& found, long& solutionId, CString& dateTime);

// Lets go of the note.
void ForgetNewestSolution();
