// Generate Global Model Tables: the tables a global model needs of its own,
// built from the tables of its local models and written as workbooks into the
// global model's folder (AUTO_GLOBAL_PLANTGRP, AUTO_GLOBAL_SUPPLY,
// AUTO_GLOBAL_GSUPPLY, AUTO_GLOBAL_CAPS, AUTO_GLOBAL_DEMAND,
// AUTO_GLOBAL_PROCLIM, AUTO_GLOBAL_GROUPS, AUTO_GLOBAL_DEMALLOC). Every local
// row is named by its key: the row name followed by the local model's tag.
//
// The rules work on tables as the host's table reader delivers them and hand
// each finished table to a writer, so they run without a model folder; the
// application's routine (CQUOR32App::GenerateGlobalModelTables) supplies the
// reader of the model's sources and the workbook writer.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <variant>
#include <vector>

// The reader's mark of an empty cell, and of a field that holds no value.
constexpr double kGlobalTableUnset = 1e30;

// One input table: the row names and texts, the data columns (not ROWNAMES
// and TEXT) and the values as single-precision floats, row after row.
struct CGlobalSourceTable
{
    std::vector<CString> rowNames; // trailing blanks removed
    std::vector<CString> rowTexts;
    std::vector<CString> columnNames;
    std::vector<float> values; // rowNames.size() x columnNames.size(); 1e30 for an empty cell

    float Value(size_t row, size_t column) const { return values[row * columnNames.size() + column]; }
    static bool IsUnset(float value) { return value == static_cast<float>(kGlobalTableUnset); }
};

// Reads the named table of the named model into the table; FALSE when the
// table is missing, cannot be read or is larger than the read buffers (the
// model then contributes nothing to the phase).
using CGlobalTableReader = std::function<BOOL(const CString& table, const CString& model, CGlobalSourceTable& out)>;

// One generated table as it goes to its workbook: the header row, then the
// data rows; an empty cell is std::monostate.
using CGlobalCell = std::variant<std::monostate, CString, double>;
struct CGlobalOutputTable
{
    CString name;                 // the base name, "AUTO_GLOBAL_SUPPLY"
    std::vector<CString> columns; // row 0
    int widthEntries = 0;         // column widths given: 9, 24, then 9 for each further entry
    std::vector<std::vector<CGlobalCell>> rows;
};

// Writes one table; FALSE when its workbook could not be created or saved
// (the writer has told the user).
using CGlobalTableWriter = std::function<BOOL(const CGlobalOutputTable& table)>;

struct CGlobalLocalModel
{
    CString tag;  // the MODELS row name
    CString name; // the local model's name, which selects its tables
};

struct CGlobalTableInput
{
    CString globalModel;                        // the name of the global model
    std::vector<CGlobalLocalModel> localModels; // in MODELS order
    std::vector<CString> periodTags;            // the global model's periods
    CGlobalTableReader read;
    CGlobalTableWriter write;
};

// Builds and writes the eight tables in their order; FALSE as soon as one
// cannot be written (the tables written before it stay, the later ones are
// not written).
BOOL GenerateGlobalTables(const CGlobalTableInput& input);

// The first three characters of a key (the whole key when shorter).
CString GlobalBaseName(const CString& key);

// Writes the table as a workbook at the path: an .xlsx workbook when
// `xlsx`, else a binary (BIFF) worksheet. Texts are left-aligned, numbers
// carry the writer's default decimals, empty cells stay empty. FALSE with
// the reason when the file cannot be created or written.
BOOL WriteGlobalTableWorkbook(const CGlobalOutputTable& table, const CString& path, bool xlsx, CString& error);
