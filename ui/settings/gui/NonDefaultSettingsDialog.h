// The dialog "Non-Default Settings": the settings of a model that differ from
// their defaults, "Default" for the selected rows, "Print..." on the settings
// printer, "Close".
#pragma once

#include "ui/settings/NonDefaultSettings.h"

#include <QDialog>

class QPrinter;
class QPushButton;
class QTreeWidget;

class CNonDefaultSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    CNonDefaultSettingsDialog(CNonDefaultSettings& settings, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }

private:
    void UpdateDefaultButton();
    void OnResetToDefault();
    std::vector<int> Selected() const;

    CNonDefaultSettings& m_settings;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_default = nullptr;
};

// The printer the settings pages print on; none: the print dialog asks.
void SetSettingsPrinter(QPrinter* printer);
// Prints an HTML file on that printer (the settings catalogue's print hook).
BOOL PrintHtmlFileOnSettingsPrinter(const CString& path, CString* error);
