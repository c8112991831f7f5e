// The model file's "ExternalModels" section and the external-model data files
// beside it ("externalmodel18.qorb", "externalmodel.qorb"), read and written
// through the external-model engine.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/xml/XmlDocument.h"

#include <vector>

class CModelSettingValues;
class CStringArray;

// What the section reader and writer need of the model file.
struct ExternalModelsContext
{
    CString modelName;        // the blocks of this model are read and written
    CString modelDirectory;   // the data files live here
    CString version;          // the version text read from or saved into the model file
    BOOL bUnattended = FALSE; // no message boxes (automation)
    // Where the reader puts the blocks it could not load, each naming the
    // block and its file (none when null).
    std::vector<CString>* failures = nullptr;
};

enum class ExternalModelsReadResult
{
    Read,    // the engine took the section (and its data file)
    NotRead, // no engine, the engine did not start, or the data could not be read
             // (a block that cannot be loaded among it: then none of the
             // section's blocks is kept): the caller keeps the section's XML
             // and writes it back unchanged
};

// Reads the section: starts the engine with the model's settings
// (QLAV_TraceLevel, VENK_EM_ZRVSolver, VENK_EM_InputOutputMapOn,
// VENK_EM_PerturbationSize) and lets it read the blocks from the data file
// (when the section has "DataType") or from the older XML form.
ExternalModelsReadResult ReadExternalModels(const CXmlElement& section, const CModelSettingValues& settings,
                                            const ExternalModelsContext& context);

enum class ExternalModelsWriteResult
{
    NotWritten, // no engine or no block of this model: no section, data files untouched
    Written,    // both data files and the section were written; a kept copy of
                // the section must not be written as well
    Failed,     // a data file could not be written: the save of the model file fails
};

// Writes both data files (each through a temporary file renamed over the old
// one) and appends "ExternalModels" to the root.
ExternalModelsWriteResult WriteExternalModels(CXmlElement root, const ExternalModelsContext& context);
// Whether the engine holds blocks of the model, which WriteExternalModels writes.
bool ExternalModelsHeld(const ExternalModelsContext& context);

// The 13 variable and 6 parameter column headings of the external-model
// worksheets, in their order (the array is emptied first).
void GetExternalModelVariableHeadings(CStringArray& headings);
void GetExternalModelParameterHeadings(CStringArray& headings);

// Names of the data files.
extern const char kExternalModelDataFile[];   // "externalmodel.qorb"
extern const char kExternalModelDataFile18[]; // "externalmodel18.qorb"
// The version text "externalmodel.qorb" is always written with.
extern const char kExternalModelDataFileVersion[]; // "17.5.0"
