// The shortcut distillation commands' windows: the SCD file dialog
// ("SCD Visualization") and the read-only view of the calibration tables.
#pragma once

#include "ui/commands/ScdCommands.h"

class QWidget;

// Lists the model folder's plan files of the dialog's mode; false when there
// is none (after the warning) or on Cancel, true with the chosen or typed
// name in m_strFile after OK.
bool RunScdFileDialog(CSCDFileDlg& dialog, const CString& modelFolder, QWidget* parent = nullptr);
// A window with one read-only grid per calibration table.
QWidget* ShowScdCalibrationTables(const CString& database, const std::vector<CScdCalibrationTable>& tables,
                                  QWidget* parent = nullptr);
// Installs both for the commands; null removes them.
void InstallScdCommandWindows(QWidget* frame);
