// What opening a model reads straight from the model database when the model
// is kept there (its connection kind is not 0): the model GUID, the periods,
// the crude pools, the crude-unit submodels, the local models of a global
// model and a local model's settings. Each read opens the model database
// through the model database service, reads and closes it again; a model that
// is not kept in a model database reads nothing and succeeds.
#pragma once

#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

class CQUOR32App;
class CQuorModelFile;
class CCrdCutList;
class CLocalModelLists;

// Empties the application's model GUID and sets it from the model database.
// FALSE when the model database could not be opened or read.
BOOL ReadModelGuidFromModelDatabase(CQUOR32App& app, const CQuorModelFile& model);

// Appends one period per period row of the model database to the
// application's periods (no test for a name already listed). FALSE when the
// model database could not be opened or read.
BOOL ReadPeriodsFromModelDatabase(CQUOR32App& app, const CQuorModelFile& model);

// Adds the tags of the crude-unit submodels to the list, each text once.
BOOL ReadCrudeUnitSubmodelsFromModelDatabase(const CQuorModelFile& model, CStringArray& names);

// Rebuilds the model's crude-unit submodel list, adds each crude with pool
// rows to the cuts (its pools as cut numbers, its running number of cut type 2
// as the sequence), and the crude-unit column tags and the crudes to their
// lists, each text once; then brings the model's assay tables in line. Entries
// are added to what the lists hold. FALSE when the model database could not
// be opened or read (the assay tables are then not touched).
BOOL ReadCrudePoolsFromModelDatabase(CQuorModelFile& model, CCrdCutList& cuts, CStringArray& columnTags,
                                     CStringArray& crudes);

// Appends the local models that the model database lists for the global main
// model to the MODELS list, as the database gives them (the MODELS table is
// merged into them by code afterwards). FALSE with a warning when the list
// could not be read.
BOOL ReadLocalModelsFromModelDatabase(const CQuorModelFile& mainModel, CLocalModelLists& lists);

// Reads a local model's settings under modelId from its main model's
// database. FALSE with a warning naming the local model when they could not
// be read, or when the main model's database could not be closed.
BOOL ReadLocalModelSettingsFromModelDatabase(const CQuorModelFile& mainModel, CQuorModelFile& localModel, long modelId);
