// Dialog 198 "Error and Warning Message Assistant" over the headless
// assistant (analysis/diagnostics/ErrorAssistant.h): list 1170 of the
// engine messages, sorted by a click on a column heading; a double click or
// Return shows the help topic of the selected message's code; a right click
// opens popup 199 with the Open items of its tables; Export (1180) writes
// the table ErrorLog.
#pragma once

#include "analysis/diagnostics/ErrorAssistant.h"

#include <QDialog>

class QMenu;
class QTreeWidget;

class CErrorAssistantDlg : public QDialog
{
    Q_OBJECT

public:
    CErrorAssistantDlg(CErrorAssistant& assistant, const CString& preselect, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }
    // The popup of the selected row (null without a selection); the caller
    // owns it. Its actions carry their command ids as data.
    QMenu* MakePopup();
    void OnColumnClick(int column);
    void OnContextHelp();
    void OnExport();
    void OnOpen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    CErrorMessage* Selected() const;
    void OnRightClick(const QPoint& at);

    CErrorAssistant& m_assistant;
    QTreeWidget* m_list;
};

// Installs the dialog as the window of command 32920 and of the listing's
// double click on a message line.
void RegisterErrorAssistantDialog();
