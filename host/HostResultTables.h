// Host services through which the engine writes results tables (slots 58 to
// 74, the handle field of slots 87 and 88) and copies a model's settings and
// property formulas into the results database (slot 95). All go through the
// installed results-table writer (appcore/ResultTableWriter.h); table
// handles are the writer's 32-bit ids.
#pragma once

#include "formats/engine/EngineContract.h"

extern "C"
{
    // Opens the table in the named model's results database (an empty or unknown
    // name: the run-log database); open mode 0 only. *alreadyOpen, when not null,
    // is 1 when the table was open already, 0 when it was opened now. 0 when the
    // table cannot be opened.
    QuorHandle DbOpenTable(const char* tableName, int tableNameLength, const char* modelName, int modelNameLength,
                           int openMode, int* alreadyOpen);
    // Each answers nonzero on success.
    int DbDefineTextField(QuorHandle table, const char* field, int fieldLength, int size, int flag);
    int DbDefineDoubleField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineMemoField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineShortIntegerField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineLongIntegerField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineDateField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineTimeField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbDefineTimeStampField(QuorHandle table, const char* field, int fieldLength, int flag);
    int DbEndDefineFields(QuorHandle table, int flag);
    int DbAddNewRecord(QuorHandle table);
    // Starts changing the record stored last through the table (no slot: called directly).
    int DbEditRecord(QuorHandle table);
    int DbUpdateRecord(QuorHandle table);
    int DbSetTextValue(QuorHandle table, const char* field, int fieldLength, const char* text, int textLength);
    int DbSetDoubleValue(QuorHandle table, const char* field, int fieldLength, double value);
    int DbSetShortIntegerValue(QuorHandle table, const char* field, int fieldLength, int value);
    int DbSetIntegerValue(QuorHandle table, const char* field, int fieldLength, int value);
    int DbSetDateTimeValue(QuorHandle table, const char* field, int fieldLength, double oleDate);
    // -1 without a handle.
    int HostGetTableHandleField(QuorHandle table);
    void HostSetTableHandleField(QuorHandle table, int value);
    // Writes EE_SETTINGS, EC_SETTINGTYPES and EE_PROPERTYFORMULAS of the named
    // model and defines EE_SISERVERS: 0 written, 2 a table could not be opened
    // or a field not declared, 4 a record could not be written.
    int HostWriteSettingsToResultsDatabase(int modelNumber, double updateTime, const char* modelName256);
}

class CQuorModelFile;
// The two steps of slot 95 after the settings: 0, 2 or 4 as there.
int WritePropertyFormulasToResultsDatabase(int modelNumber, double updateTime, CQuorModelFile& model);
int DefineServersTableInResultsDatabase(int modelNumber, double updateTime, CQuorModelFile& model);
