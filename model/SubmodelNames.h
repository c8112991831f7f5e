// The distinct submodel names of a model: from the model database's submodel
// list for a model kept there, otherwise the model file's submodel tables.
#pragma once

#include "platform/afx/StringList.h"

class CQuorModelFile;

void ListSubmodelNames(CStringList& names, const CQuorModelFile& model);
