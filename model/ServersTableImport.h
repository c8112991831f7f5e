// Turns a SERVERS input table of an earlier version into server entries of
// the model file; the table's sources are then detached from the model.
#pragma once

#include "platform/afx/Types.h"

class CQuorModelFile;

// TRUE when there was nothing to import or the import was done; FALSE after
// any warning.
BOOL ImportServersTable(CQuorModelFile& model);
