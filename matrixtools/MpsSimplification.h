// The MPS simplification: a generated matrix carries, for the pooled
// qualities of the model's recursion structure, a recursion column "R" +
// quality + pool (+ period letter, + local model code) and a recursion row of
// the same name. A pass removes every such column that has no coefficient
// outside its own row, together with that row, the column's LO, UP and FR
// bounds and the row's right-hand side and range; coefficients other columns
// had in a removed row go too, and a column left without any. The simplified
// matrix is written to the output file; the log collects one line per removed
// pair ("pool quality period model -> Removed row"). The command repeats
// passes, each over the last one's output, until one removes nothing, then
// turns the log into a report by model, period and pool.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class ISessionModels;
class CMpsFile;

// The outcome of one pass.
enum class MpsSimplifyOutcome
{
    NotRun, // the matrix cannot be read, is empty or has no recursed pools
    NothingRemoved,
    Removed, // pairs removed and the output written
    RemovedNotWritten,
};

// One pass over the input matrix; the log is appended to.
MpsSimplifyOutcome SimplifyMpsPass(ISessionModels& session, const CString& inputPath, const CString& outputPath,
                                   const CString& logPath);
// TRUE when the pass removed at least one pair (also when the output could
// not be written); FALSE when nothing was removed or the pass cannot run.
BOOL SimplifyMps(ISessionModels& session, const CString& inputPath, const CString& outputPath, const CString& logPath);

// Writes the matrix in the simplified file's layout ("Simplified MPS"); an
// OBJFN row comes first as the objective. FALSE, with the warning "Error
// opening" and the path, when the file cannot be written.
BOOL WriteSimplifiedMps(const CMpsFile& matrix, const CString& outputPath);

// Turns the log into the report at reportPath (created anew): the removed
// qualities by local model, period and pool. FALSE, with a warning naming
// the log, when the log cannot be read.
BOOL WriteSimplificationReport(ISessionModels& session, const CString& inputPath, const CString& logPath,
                               const CString& reportPath);

// The Simplify MPS command after its dialog: the input matrix is the file in
// the model folder, the output "<name>.txt" and the log "<name>-log.txt"
// there. The log is started anew; passes run, each copying its output over
// the input, until one removes nothing or cannot write its output; then the
// report replaces the output file. FALSE when the report is not written.
BOOL RunMpsSimplification(ISessionModels& session, const CString& modelDirectory, const CString& inputFile,
                          const CString& outputName, CString& reportPath);
