// The windows of the integration commands: the integration server dialog
// over CServerListModel and the Publish Plan dialog over CPublishPlanModel.
#pragma once

class CPublishPlanModel;
class CServerListModel;
class QWidget;
struct IntegrationWindows;

// Runs the server dialog modally; TRUE after OK.
bool RunServerDialog(QWidget* parent, CServerListModel& model);
// Runs the Publish Plan dialog modally; TRUE after OK.
bool RunPublishPlanDialog(QWidget* parent, CPublishPlanModel& model);

// Adds the window's dialogs to the integration's windows.
void AddIntegrationDialogs(IntegrationWindows& windows, QWidget* parent);
