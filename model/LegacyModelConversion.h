// Conversion of a model of the older layout (settings in quormodl.ini and in
// option tables, tables found through the table library) into a model file.
// The application's ConvertLegacyModel drives these steps.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

class CModelTableLibrary;
class CQuorModelFile;
class CModelSettingValues;

// Reads the keys of quormodl.ini into the model's settings, each value
// through the settings' check (CQuorModelFile::TakeSettingValue: a refused
// one is named and a run stops on it); nOwnerModelType decides the section
// and the keys (see the key table of the conversion).
void ReadLegacyModelIni(const CString& strIniPath, int nOwnerModelType, CQuorModelFile& model);
// Fills the model file's table list from the catalogue; FALSE when the user
// chose to stop at the missing-files question. Adds the files taken over
// into the settings to conversionFiles.
BOOL BuildLegacyTableList(CQuorModelFile& model, const CModelTableLibrary& library, CStringArray& conversionFiles);
BOOL ConvertSetupTable(CQuorModelFile& model, const CModelTableLibrary& library);
BOOL ConvertRecurseTable(CQuorModelFile& model, const CModelTableLibrary& library);
BOOL ConvertDedadiTable(CQuorModelFile& model, const CModelTableLibrary& library);
// Applies the hardware thread count to the two processor setting pairs.
void ApplyProcessorCounts(CModelSettingValues& settings, int nThreads);
