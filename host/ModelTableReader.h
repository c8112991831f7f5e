// The table request of the engine (host callback slot 48), also called by the
// host wherever it reads a model's input table by name: the pseudo-tables from
// the settings, the model database, the generated receipt and shipment
// workbooks of periodic models, the table's workbook sources read sheet by
// sheet and merged by key, and the current case's values laid over them.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>

class CQuorModelFile;

// TRUE when the table comes from the model database: the model is kept in one
// and no enabled source of its own (other than the workbooks written from the
// receipts) lists it.
BOOL TableComesFromDatabase(const CQuorModelFile& model, const CString& tableName);

// Within one engine call each table source is stamped once; the host calls
// this when it writes a workbook during the call, so that the next request
// stamps its sources again.
void ForgetSourceStampsOfCall();

// The revision of the answers the table requests give: a number that stays
// the same only while nothing an answer depends on has changed (the models'
// settings and table entries, the current case's changes, the periods, the
// stamps of every source a request has read), and 0 when the program cannot
// vouch for its answers so (model comparisons, model databases, extended
// tags, global or scheduling models, generated receipt and shipment
// workbooks, VPOOL and SHUTDOWN tables, a profile log, the sources' names in
// the run log, the input image) or when a request would do more than answer.
// Two requests for a table, with no change of revision between them, answer
// the same and have no effect that the first did not already have. Taken
// with the engine's kept-model checks, which skip their requests while it
// stands.
std::uint64_t TableAnswersRevision();
// What a request for the table (8 characters, as the engine names it) does
// beyond its answer while TableAnswersRevision stands since the same request
// answered: the run log's line of the current case's values merged into it.
void RepeatTableRequest(const char* tableName8);
// The same for the requests of one plant of a global model (the model name
// as the engine gives it, 256 characters): the plant's entries and sources,
// the current case and the plant's case of its number, the periods and the
// sources' stamps. Each plant has revisions of its own; 0 where the
// revision above would give 0 for such requests, without a current case, or
// for a global periodic model.
std::uint64_t PlantTableAnswersRevision(const char* modelName256);
// What a plant's request for the table does beyond its answer while its
// revision stands: the run log's line of the plant's case values merged.
void RepeatPlantTableRequest(const char* modelName256, const char* tableName8);

extern "C"
{
    // Arguments as QuorReadModelTableFn: table name (8 characters, or rowKeyWidth
    // characters while a model comparison is open), model name (256 characters,
    // blank or empty for the main model), capacities and widths, the out-cells,
    // the buffers, the two 8-character error fields and the input-image flag.
    // Answers 0 when the table was delivered, else a result code of
    // host/TableBufferFill.h (121: delivered, but a value lay beyond +-1e30).
    int ReadModelTable(const char* tableName, const char* modelName256, int maxRows, int maxColumns, int valueCapacity,
                       int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows, int* columns, int* textColumns,
                       char* rowKeys, char* columnKeys, char* texts, float* values, char* errorKey8, char* errorColumn8,
                       int inputImage);
}

// ReadModelTable for the engine's table request slot: a refusal the host has
// named itself in the run output (a record of the model database) answers
// its result code with kTableRefusalSaid set, so that the engine does not
// name it again.
int ReadModelTableForEngine(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                            int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                            int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts, float* values,
                            char* errorKey8, char* errorColumn8, int inputImage);

// ReadModelTable whose number cells read from a worksheet are also written,
// as the sheet holds them, into `exactValues` (valueCapacity doubles, cell
// (r, c) at r * columns + c); cells set any other way are left as they were.
// `sheetNotWhole` is set when the read left out or cut rows or columns of a
// sheet (EngineTableRequest::sheetNotWhole).
int ReadModelTableWithExactValues(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                                  int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                                  int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                                  float* values, double* exactValues, bool* sheetNotWhole, char* errorKey8,
                                  char* errorColumn8);
