// The submodel calculator's window: the grid widget over the calculator's
// grid with its own scroll bars, the nine buttons and the three counts; the
// submodel selection dialog and the stored-solution dialog; the document
// template's window; and the Submodel Calculator command.
#pragma once

#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"
#include "smc/view/SubmodCalcResultSelect.h"
#include "smc/view/SubmodelCalculatorView.h"
#include "smc/view/SubmodelSelection.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>

class CWizGridView;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTableWidget;

// The document of a calculator window: the path of its .smc file, if any.
class CSubmodelCalculatorDoc : public CDocument
{
public:
    BOOL OnNewDocument() override { return TRUE; }
    BOOL OnOpenDocument(const CString&) override { return TRUE; }
};

class CSubmodelCalculatorWidget : public QWidget, public ISubmodelCalculatorHost, public IView
{
    Q_OBJECT

public:
    CSubmodelCalculatorWidget(CDocument& document, QWidget* parent = nullptr);
    ~CSubmodelCalculatorWidget() override;

    // Loads the data; FALSE when the window is not to open.
    bool Initialize();
    CSubmodelCalculatorView& Calculator() { return m_view; }
    CWizGridView* GridView() const { return m_gridView; }
    QPushButton* Button(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    QLabel* Label(int index) const { return m_labels[static_cast<size_t>(index)]; }
    QLabel* CalcState() const { return m_calcState; }
    // Shows the calculator's state again: grid, buttons, counts, scroll bars.
    void Sync();

    // Tests answer the file and solution choices here.
    std::function<CString(bool save)> m_chooseFile;
    std::function<BOOL(CSubmodCalcResultSelect&)> m_chooseSolution;

    // ISubmodelCalculatorHost
    int GetScreenWidth() override;
    void PostClose() override;
    void SetFrameTitle(const CString& title) override;
    CString ChooseFileToOpen(const CString& folder) override;
    CString ChooseFileToSave(const CString& folder) override;
    void SetClipboardText(const CString& text) override;
    void ShowHelpTopic(const CString& topic) override;
    BOOL RunResultSelect(CSubmodCalcResultSelect& dialog) override;
    void Invalidate() override;

    // IView
    void OnUpdate(IView*, long) override { Sync(); }
    ICommandTarget* CommandTarget() override { return &m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunCommand(UINT command);

    CDocument& m_document;
    CSubmodelCalculatorView m_view;
    CWizGridView* m_gridView = nullptr;
    QScrollBar* m_vertical = nullptr;
    QScrollBar* m_horizontal = nullptr;
    std::array<QPushButton*, SMC_BUTTON_COUNT> m_buttons{};
    std::array<QLabel*, 3> m_labels{};
    QLabel* m_calcState = nullptr;
    CCommandTarget m_target;
    bool m_syncing = false;
    bool m_closing = false;
};

// Dialog 289 over the selection rules.
class CSelectSubmodelsDialog : public QDialog
{
    Q_OBJECT

public:
    CSelectSubmodelsDialog(CSelectSubmodelsDlg& rules, QWidget* parent = nullptr);
    QListWidget* SubmodelList() const { return m_list; }
    QComboBox* CaseBox() const { return m_cases; }
    QPushButton* OkButton() const { return m_ok; }

private:
    CSelectSubmodelsDlg& m_rules;
    QListWidget* m_list = nullptr;
    QComboBox* m_cases = nullptr;
    QPushButton* m_ok = nullptr;
};

// Dialog 308 over the stored-solution choice.
class CResultSelectDialog : public QDialog
{
    Q_OBJECT

public:
    CResultSelectDialog(CSubmodCalcResultSelect& rules, QWidget* parent = nullptr);
    QTableWidget* List(int kind) const { return m_lists[static_cast<size_t>(kind)]; }
    QListWidget* ColumnList() const { return m_columns; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void Fill();

    CSubmodCalcResultSelect& m_rules;
    std::array<QTableWidget*, 4> m_lists{};
    QListWidget* m_columns = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_filling = false;
};

// The calculator's document template gets its document and window.
void RegisterSubmodelCalculatorWindows();
// The Submodel Calculator command: the submodels and case are chosen in
// dialog 289, then a new calculator window opens. `runDialog` shows the
// dialog (tests answer it); none: the dialog runs modally.
void RunSubmodelCalculatorCommand(QWidget* parent, const std::function<bool(CSelectSubmodelsDialog&)>& runDialog = {});
