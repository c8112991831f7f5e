// The table cache the engine leaves for the program (tables.map and
// tables.fil): every table the generation read, in the order read, plus the
// tables it derives (BLNXXX: the component qualities it used), and the
// trailer's facts about the model (streams with their volume-to-weight
// factors and volume flags, utilities, process units, the volume basis,
// whether Recursion.fil exists). Written through the shared table-cache
// writer, each file through a temporary name.
#pragma once

#include "platform/engine/GeneratedModel.h"

#include <string>

namespace qengine {

// `capacity` is the model's table capacity (setting ModelTables).
bool WriteTableCache(const std::string& mapPath, const std::string& filPath, const GeneratedModel& model,
                     int capacity, int modelType, bool recursionFileExists, std::string& error);

}  // namespace qengine
