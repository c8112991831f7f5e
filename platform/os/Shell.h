// Opening a document with the desktop's default handler (xdg-open), started
// with an argument vector, never through a shell.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Opens `path` (a program path, converted as PathToUtf8 does; a URL is passed
// as it is). FALSE, with the reason in `error`, when the opener is missing,
// cannot start or reports a failure. An opener still running after
// `timeoutMs` (it hands the document to a program it keeps waiting for)
// counts as success.
BOOL ShellOpenDocument(const CString& path, CString* error = nullptr, DWORD timeoutMs = 10000);

// Moves the file or folder (with everything in it) to the desktop's trash
// through "gio trash", started with an argument vector. FALSE, with the
// reason in `error`, when gio is missing or refuses (a file system without
// a trash folder, no right to move it): the path is then left as it was,
// never deleted for good.
BOOL MoveToTrash(const CString& path, CString* error = nullptr, DWORD timeoutMs = 60000);
