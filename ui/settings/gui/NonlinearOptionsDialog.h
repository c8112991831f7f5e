// The option dialogs of the VENK sheet's Global Optimization page: "Multi
// Start Options" and "Global Optimality Options", a table of each slot's
// setting, value and default (the value column edited in place, a value
// that is no number refused, the dialog saying so naming its setting), OK storing
// the values into the model's settings, Cancel and Escape leaving them as
// they were.
#pragma once

#include "ui/settings/NonlinearOptionTable.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class CNonlinearOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    CNonlinearOptionsDialog(CNonlinearOptionTable::Block block, CModelSettingValues& settings,
                            QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    // The last refusal of an edited value (empty when none).
    const QString& LastError() const { return m_error; }

    void accept() override;

private:
    void OnEdited(int row, int column);

    CNonlinearOptionTable m_options;
    QTableWidget* m_table = nullptr;
    QLabel* m_message = nullptr;
    QString m_error;
    bool m_filling = false;
};
