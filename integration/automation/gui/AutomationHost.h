// The window program's automation server: the document object, its window
// hooks (caption, placement, exit, message box) and its bus server.
#pragma once

#include <QString>

class QWidget;

// Serves the document on the session bus for the main window; FALSE with
// the reason when the bus or the name cannot be had. With `automated` (the
// program was started by a client) the last client's release ends the
// program unless UserControl is set.
bool StartAutomationServer(QWidget* mainWindow, bool automated, QString& error);
void StopAutomationServer();
