// The system clipboard as the application's clipboard text (app/core/ClipboardText.h).
#pragma once

// Installs the system clipboard; called once the application object exists.
void InstallQtClipboardText();
