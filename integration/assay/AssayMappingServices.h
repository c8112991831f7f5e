// The assay-mapping exchange through files: the integrator component writes
// the model's assay data into the outgoing files and reads the returned ones;
// the assay product's shell is started with every exchange file's path.
#pragma once

#include "integration/assay/IntegratorWrapper.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CQuorModelFile;

namespace assay
{

// Builds the model's ASSAYLIB entries, assay libraries (all tables, or the
// named one when it exists), purchases and crude units and has the component
// write the four files; nothing is written when no assay library results.
// FALSE when nothing was handed over (no library, no model, no component).
bool WriteAssayExchangeFiles(CQuorModelFile* model, const CString& tableName, const CString& tableFile,
                             const CString& buyFile, const CString& crddistlFile, const CString& workbooksFile,
                             bool allTables);

// Starts the assay product's shell with the texts as its arguments, each one
// argument of its own (the first two texts are not passed); the start result.
int LaunchAssayMappingShell(const std::vector<CString>& texts);

std::unique_ptr<AssayLibraryList> ReadAssayTableFile(const CString& path);
std::unique_ptr<AssayLibraryList> ReadCrudeUnitFile(const CString& path);
std::unique_ptr<AssayCrudeLists> ReadPurchaseFile(const CString& path);
std::unique_ptr<AssayMessageSet> ReadAssayMessageFile(const CString& path);

} // namespace assay
