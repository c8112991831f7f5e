// Lets the headless settings builders run in windows: the property sheet
// window, the connection dialog, the non-default settings dialog and the
// printer of the settings pages, installed over the main window.
#pragma once

class QWidget;

void InstallSettingsSheetWindows(QWidget* parent);
// Takes them away again (the builders then say the sheets are not available).
void ReleaseSettingsSheetWindows();
