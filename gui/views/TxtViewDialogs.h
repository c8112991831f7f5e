// The text views' Find and Go To dialogs. Their rules live headless
// (CFindHistory: the history and options in the profile; CTxtGoTo: the
// target line moved by the Line and Page boxes and the Section list); these
// dialogs only show them. Controls are named "id<control id>".
#pragma once

#include "util/text/TxtGoTo.h"

#include <QDialog>

class CTxtDocText;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Dialog 7009 "Find": the search history (combo box 7241), "Match Case"
// (7239), "Beep when passed end of file" (7240), Find Next (7269), Find
// Previous (7238), Cancel (2), Help (57670). Find Next and Find Previous save
// the settings and end the dialog with their own id.
class CFindDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FindNextResult = 7269;
    static constexpr int FindPreviousResult = 7238;

    explicit CFindDlg(QWidget* parent = nullptr, const QString& initialText = QString());

    QComboBox* Combo() const { return m_combo; }
    // Writes the typed text, the list and the options to the profile.
    void SaveFindSettings();
    // Fills the list from the profile (with the initial text on top).
    void LoadFromProfile(const QString& initialText);

protected:
    // The buttons' actions; the modeless listing find dialog keeps the window open.
    virtual void OnFindNext();
    virtual void OnFindPrevious();
    virtual void OnComboDoubleClick();

    QComboBox* m_combo;
    QCheckBox* m_matchCase;
    QCheckBox* m_wrapBeep;
    QPushButton* m_next;
    QPushButton* m_previous;
};

// Dialog 7010 "Go To": Line (7246) with its range (7244), Page (7245) with
// its range (7243), Section list (7242). OK moves the caller's line to Target().
class CGoToDlg : public QDialog
{
    Q_OBJECT

public:
    CGoToDlg(const CTxtDocText& doc, int targetLine, QWidget* parent = nullptr);

    int Target() const { return m_goTo.GetTarget(); }

private:
    void Refresh();

    CTxtGoTo m_goTo;
    QLineEdit* m_line;
    QLabel* m_lineRange;
    QLineEdit* m_page;
    QLabel* m_pageRange;
    QListWidget* m_sections;
    bool m_refreshing = false;
};
