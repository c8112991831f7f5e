// The results-database settings a model takes from the program options when
// it is loaded.
#pragma once

class CQuorModelFile;
class CQuorWinGlobalOptions;

// AccessVersion from the option DatabaseOutputFormat. A model file older
// than 18.9.0, which kept no database settings of its own, also takes the
// program's database options (compacting, indexes, report-writer queries,
// alternate columns, output file, shared folder) and "Access" with the matching Access
// version. A file that carries this program's own version was written here
// and keeps the settings it holds.
void ApplyDatabaseOptionsToOldModel(CQuorModelFile& model, const CQuorWinGlobalOptions& options);
