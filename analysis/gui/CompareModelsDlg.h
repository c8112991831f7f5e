// Dialog 273 "Compare Models" over the headless choices
// (validation/CompareModelsChoices.h): two editable model lists (1249, 1250)
// with their browse buttons (1251, 1252), the report file name (1253), Open
// Report (1254), Use Scientific Notation (1272) and the relative tolerance
// (1255).
#pragma once

#include "validation/CompareModelsChoices.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CCompareModelsDlg : public QDialog
{
    Q_OBJECT

public:
    CCompareModelsDlg(CCompareModelsChoices& choices, QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    // The file choice of the browse buttons (initial path in, chosen path
    // out, empty after Cancel); tests put their own in place of the file dialog.
    using FileChooser = std::function<CString(QWidget* parent, const CString& initial)>;
    static void SetFileChooser(FileChooser chooser);

    void OnBrowseModel1();
    void OnBrowseModel2();

private:
    void Browse(QComboBox* combo, CCompareModelList& list);
    static void Fill(QComboBox* combo, const CCompareModelList& list);
    static void Take(const QComboBox* combo, CCompareModelList& list);

    CCompareModelsChoices& m_choices;
    QComboBox* m_model1;
    QComboBox* m_model2;
    QLineEdit* m_report;
    QCheckBox* m_open;
    QCheckBox* m_scientific;
    QLineEdit* m_tolerance;
};

// Installs the dialog as the Compare Models command's window.
void RegisterCompareModelsDialog();
