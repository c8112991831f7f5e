// The copies the program makes of a model file (QuorModel.original, the
// backups of a save) hold no secret in the clear: a secret the planner wrote
// in the clear (a protected setting such as DatabaseOutputConnection, a
// server's password) is sealed in the copy as a save seals it in the file,
// and one that cannot be sealed is left out of the copy.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

struct SealedModelFileCopy
{
    std::string bytes;   // the copy's bytes: the file's own when it held no clear secret
    bool sealed = false; // a clear secret was sealed or left out
};

// The bytes of a copy of the model file `bytes`. A protected-form file, a
// file that is no XML document and a file without a clear secret are copied
// as they stand.
SealedModelFileCopy SealModelFileCopy(const std::string& bytes);

// Copies the model file `from` to `to` (whole, replacing it) as
// SealModelFileCopy makes the copy; `sealed` says whether a secret was
// sealed. FALSE with the reason when it cannot be written.
bool CopyModelFileSealed(const std::string& fromUtf8, const std::string& toUtf8, bool& sealed, std::string& error);

// Seals the clear secrets of the copies the program made of the model file
// `modelFilePath` in its folder (QuorModel.original, its .Bak backups); the
// names of the copies it sealed, in order.
std::vector<CString> SealEarlierModelFileCopies(const CString& modelFilePath);
