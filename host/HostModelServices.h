// Model-level host services for the engine (slots 53, 54, 55, 75, 77 and 99),
// the NTOL value the host asks the engine for, and the start time of the
// scheduling program's tank table.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/OleDateTime.h"

class CQuorModelFile;

extern "C"
{
    // Slots 53 and 54. The path buffer holds kHostPathWidth characters.
    int HostFillServerOutputFileList(char* path, const char* modelName256);
    int HostNextServerOutputFile(char* path, const char* modelName256);
    // Slot 75.
    int HostRunShortcutDistillation(const char* modelName256, int inputCount, const char* inputTags8,
                                    const float* inputValues, int outputCount, const char* outputTags8,
                                    float* outputValues);
    // Slot 55: calibrates the crude model; the four value arrays hold one value
    // per second tag. -2 when a count is below 1, -1 when the model is unknown,
    // else 0 whatever the calibration reported (it writes its own errors).
    int HostRunShortcutDistillationCalibration(const char* modelName256, int firstCount, const char* firstTags8,
                                               int secondCount, const char* secondTags8, float* values1, float* values2,
                                               float* values3, float* values4);
    // Slot 77.
    int HostGetLocalModelName(const char* code1, char* name256);
    // Slot 99: WriteSiUpdateFiles; 0.
    int HostWriteSiUpdates();
}

// For the main model and then every local model: deletes SI_Updates.txt in
// the model's folder and, when the model holds simulation-interface output
// values, writes them (row, column, value) to SI_Updates_Out.txt; a file
// that cannot be created is warned about (728) and the other models go on.
// Always TRUE.
BOOL WriteSiUpdateFiles();

// The start date and time of the "Tanks" table of the scheduling program's
// model (its table library at `modelPath`): the first row's "Date", plus the
// time of day of its "Time" cell when the table has that column. FALSE, with
// `start` left as it was, when there is no such table, row or date, or the
// Time cell of the first row is empty.
BOOL ReadTanksTableStartTime(const CString& modelPath, COleDateTime& start);

// The main model when the name is the current model's name, its folder name
// or its whole model directory, else the local model of that name (all
// compared without regard to case); null when there is none.
CQuorModelFile* FindEngineModel(const CString& name);
// The folder name to use for files of the model the engine named: the
// spelling the program knows (current model folder or model name) when the
// engine's name matches it without regard to case, so that files are found
// on a case-sensitive file system; else the engine's name.
CString EngineModelFolderName(const CString& name, const CQuorModelFile& model);

// The NTOL server value of the engine edition the run uses: the largest value
// over the periods for periodic models (from 0), the single value otherwise;
// 0 when the edition is not loaded.
float GetNtolValue();
