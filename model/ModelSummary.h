// A printable summary of a model folder's model file: the model, its tables
// with their sources, and the settings that differ from the built-in
// defaults. The model file is only read, never written.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <vector>

class CQuorModelFile;

// The model folder of a command-line argument: the folder itself, or the
// folder of a model file (a path ending in "QuorModel.qorx", any case).
CString ModelFolderOfArgument(const CString& strArgument);

// Reads the model file of the folder and writes the summary into strText
// (Windows-1252). FALSE, with the reason in strError, when the folder holds
// no model file or it cannot be read.
BOOL WriteModelSummary(const CString& strModelDir, CString& strText, CString& strError);

// What the program says of each setting the model file names that it does
// not know (a misspelt name, a later version's setting): kept in the file,
// changing nothing. One line each, in file order, without a full stop.
std::vector<CString> UnknownSettingNotes(const CQuorModelFile& model);

// The summary of a model file object that has been loaded.
CString FormatModelSummary(const CQuorModelFile& model);

// Opens the model folder as the application's current model (the program
// options HomeDirectory and Model point at it; CQUOR32App::LoadModel, run
// unattended, with model-file saving off) and writes the summary of the
// opened model: the model file's summary, then the periods, the local
// models and the submodel texts. FALSE, with the reason in strError, when
// the folder is not a model folder or the model could not be opened.
BOOL OpenModelAndWriteSummary(const CString& strModelDir, CString& strText, CString& strError);
// The opening part of it alone: the folder becomes the application's current
// model, opened unattended with model-file saving off.
BOOL OpenApplicationModel(const CString& strModelDir, CString& strError);
