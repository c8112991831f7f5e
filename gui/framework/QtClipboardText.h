// The system clipboard as the application's clipboard text (appcore/ClipboardText.h).
#pragma once

// Installs the system clipboard; called once the application object exists.
void InstallQtClipboardText();
