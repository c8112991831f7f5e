// The "Tools" dialog (7002) that edits a copy of the user tools, and the
// "Tool Arguments" prompt (7003).
#pragma once

#include "ui/commands/UserTools.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CToolsDialog : public QDialog
{
    Q_OBJECT

public:
    // Works on a copy of the tools; Tools() is the edited list.
    explicit CToolsDialog(const CUserToolList& tools, QWidget* parent = nullptr);
    CUserToolList& Tools() { return m_copy; }
    CToolsDialogModel& Model() { return m_model; }

public Q_SLOTS:
    void accept() override;

private:
    void ShowCurrent();
    void StoreCurrent();
    void UpdateRules();
    void AddTool();

    CUserToolList m_copy;
    CToolsDialogModel m_model;
    QListWidget* m_list = nullptr;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QCheckBox*> m_checks;
    std::map<int, QPushButton*> m_buttons;
    bool m_showing = false;
};

// Runs the dialog over the application's tools: on OK the list becomes the
// dialog's copy; Cancel changes nothing.
void EditUserTools(CUserToolList& tools, QWidget* parent);

// The arguments prompt: FALSE on Cancel.
BOOL AskToolArguments(QWidget* parent, const CString& menuText, CString& arguments);
