// The run-output flags of the current model folder (util/ModelFolderFiles.h).
#pragma once

// Reads the model's periods again (the result is not used), then sets the
// four run-output flags from the files of the current model folder.
void RefreshModelOutputFlags();
