// Which input tables the model comparison reads for a model: scheduling
// tables only in periodic models with scheduling, multi-plant tables only in
// global models, periodic tables only in periodic ones, and a few never.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// TRUE when the comparison compares the table (exact case) for this model;
// it compares a table only when both models answer TRUE.
bool IsTableComparedForModel(const CQuorModelFile& model, const CString& table);
