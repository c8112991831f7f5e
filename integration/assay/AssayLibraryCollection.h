// A model's assay data as library records: one library per assay table
// (the tables ASSAYLIB names, or ASSAYS), per crude unit of the engine's
// assay cache (CRDDISTL and ZASS + each unit), or for the micro-cut table of
// the shortcut distillation model; the entries of ASSAYLIB; and the crudes
// ASSAYLIB lists for one table. Tables that cannot be read add nothing.
//
// From the table cache, a cache that lacks CRDDISTL or a unit's ZASS table
// is made first: "Compiling Assays..." (1902) goes to the run log and the
// status bar, the current model's matrix is generated alone, then
// "Compiling Assays Complete!" (1903).
#pragma once

#include "integration/assay/AssayRecords.h"
#include "platform/afx/String.h"

#include <functional>

class CQuorModelFile;
class CTableFilTable;

namespace assay
{

// How the engine's table cache is read: (table, out table) -> found. The
// default reads the model's run folder; a test gives its own.
using CachedTableReader = std::function<bool(const CString& table, CTableFilTable& out)>;

// The model uses the shortcut distillation crude model: the SLP solver with
// shortcut distillation on. The session's shortcut distillation switch is set so.
bool UpdateShortcutDistillationFlag(const CQuorModelFile& model);

void CollectAssayLibraries(CQuorModelFile& model, AssayLibraryList& out, bool rowPrefixTags, bool fromTableCache,
                           bool allTables, const CString& tableName);
// The same, reading the cache through `reader` (made again after the
// matrix is generated, as a fresh read of the cache).
void CollectAssayLibraries(CQuorModelFile& model, AssayLibraryList& out, bool rowPrefixTags, bool fromTableCache,
                           bool allTables, const CString& tableName,
                           const std::function<CachedTableReader()>& makeReader);

bool IsAssayTableCacheIncomplete(const CachedTableReader& reader);
bool IsAssayTableCacheIncomplete(CQuorModelFile& model);
void BuildAssayTableList(CQuorModelFile& model, AssayTableList& out);
// The crudes ASSAYLIB lists for the table (CRDDISTL's columns without ASSAYLIB).
std::unique_ptr<AssayNameList> GetAssayTableCrudes(const CString& tableName, CQuorModelFile& model);

// BUY as one crude list (appended when BUY can be read).
void ReadBuyCrudeList(CQuorModelFile& model, AssayCrudeLists& out);
// One library per crude-unit column of CRDDISTL, with its towers and
// estimated crude charges.
void ReadCrudeUnitLibraries(CQuorModelFile& model, AssayLibraryList& out);

} // namespace assay
