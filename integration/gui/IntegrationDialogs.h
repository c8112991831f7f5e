// The windows of the integration commands: the integration server dialog
// over CServerListModel.
#pragma once

class CServerListModel;
class QWidget;
struct IntegrationWindows;

// Runs the server dialog modally; TRUE after OK.
bool RunServerDialog(QWidget* parent, CServerListModel& model);

// Adds the window's dialogs to the integration's windows.
void AddIntegrationDialogs(IntegrationWindows& windows, QWidget* parent);
