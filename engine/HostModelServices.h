// Model-level host services for the engine (slots 53, 54, 75 and 77) and the
// NTOL value the host asks the engine for.
#pragma once

#include "formats/engine/EngineContract.h"

class CQuorModelFile;

extern "C" {
// Slots 53 and 54. The path buffer holds kHostPathWidth characters.
int HostFillServerOutputFileList(char* path, const char* modelName256);
int HostNextServerOutputFile(char* path, const char* modelName256);
// Slot 75.
int HostRunShortcutDistillation(const char* modelName256, int inputCount, const char* inputTags8,
                                const float* inputValues, int outputCount, const char* outputTags8,
                                float* outputValues);
// Slot 77.
int HostGetLocalModelName(const char* code1, char* name256);
}

// The main model when the name is the current model's (folder) name, else the
// local model of that name (both compared without regard to case); null when
// there is none.
CQuorModelFile* FindEngineModel(const CString& name);

// The NTOL server value of the engine edition the run uses: the largest value
// over the periods for periodic models (from 0), the single value otherwise;
// 0 when the edition is not loaded.
float GetNtolValue();
