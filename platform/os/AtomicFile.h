// Whole-file writes through a temporary file and a rename, so a failed save
// never destroys the file it was meant to replace.
#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to `utf8Path`: a temporary file in the same folder is written
// and synced, then renamed over the target, then the folder is synced. On any
// failure the temporary file is removed, the old file is left as it was, and
// `err` says what failed. `mode` is the permission of a newly created file.
bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err,
                         unsigned mode = 0644);

// Test support: while set, writes fail after the temporary file has been written
// and synced, just before the rename (as a crash or a full disk at that moment would).
void SetAtomicWriteFailureForTesting(bool fail);
