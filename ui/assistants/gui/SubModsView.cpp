/*
 * Edits the submodel records in a grid and adds new ones through a small modal dialog. The grid
 * holds what is on screen and the binding carries it to the wizard's records, so adding,
 * committing and saving each begin by storing the grid. Sheets found while adding are kept in the
 * view for the save, which writes the table first and only then links the added submodels to those
 * sheets.
 */
#include "ui/assistants/gui/SubModsView.h"

#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "ui/assistants/AssistantDocuments.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

CNewSubModDlg::CNewSubModDlg(const std::vector<CString>& candidates, const std::vector<CString>& combineGroups,
                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("id15202"));
    setWindowTitle(QStringLiteral("New Table SUBMODS Entry"));
    auto* layout = new QGridLayout(this);
    auto combo = [this, layout](int id, const char* label, int row, bool editable)
    {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("id%1").arg(id));
        box->setEditable(editable);
        box->setInsertPolicy(QComboBox::InsertAlphabetically);
        layout->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        layout->addWidget(box, row, 1);
        return box;
    };
    m_code = combo(16047, "SubMod", 0, true);
    m_combine = combo(16049, "Combine", 1, true);
    m_report = combo(16051, "Report", 2, false);
    QStringList codes;
    for (const CString& code : candidates)
        codes << ToQString(code);
    codes.sort();
    m_code->addItems(codes);
    if (!codes.isEmpty())
        m_code->setCurrentIndex(0);
    m_code->lineEdit()->setMaxLength(20);
    QStringList groups;
    for (const CString& group : combineGroups)
        groups << ToQString(group);
    groups.sort();
    m_combine->addItems(groups);
    // Adding items to an empty combo box selects the first one; index -1 clears that, so no
    // combine group is taken unless the user picks or types one.
    m_combine->setCurrentIndex(-1);
    m_report->addItems({QString(), QStringLiteral("Yes"), QStringLiteral("No")});
    m_report->setCurrentIndex(1);
    auto button = [this, layout](int id, const char* text, int row)
    {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        layout->addWidget(b, row, 2);
        return b;
    };
    QPushButton* ok = button(1, "OK", 0);
    ok->setDefault(true);
    // accept is virtual, so the click reaches the override below and its check, though the base
    // class is named here.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button(2, "Cancel", 1), &QPushButton::clicked, this, &QDialog::reject);
    button(9, "&Help", 2);
}

// Closes the dialog only when the entry passes the check; otherwise it stays open for another try.
// The caller reads m_entry after exec() returns Accepted.
void CNewSubModDlg::accept()
{
    if (CheckNewSubModEntry(FromQString(m_code->currentText()), FromQString(m_combine->currentText()),
                            FromQString(m_report->currentText()), m_entry))
        QDialog::accept();
}

// m_binding takes m_grid, so m_grid must stay declared before it in the class: members are
// constructed in declaration order.
CSubModsView::CSubModsView(CSubModsDoc& document, QWidget* parent)
    : CAssistantView(document, parent), m_binding(document.SubModsWizard(), m_grid)
{
    setObjectName(QStringLiteral("CSubModsView"));
    m_grid.Setup();
    m_grid.SelectCell(0, SMC_CODE);
    m_binding.Fill();
    m_view = AddGridView(m_grid, 10, 10, QStringLiteral("grid"));
    m_view->SetKeyColumns({SMC_CODE});
    const QRect grid = m_view->geometry();
    m_scroll = AddRecordScrollBar(
        m_view, kSubModsGridRows, QStringLiteral("gridScroll"),
        [this](int code, int thumb) { return m_binding.Scroll(static_cast<SDScrollCode>(code), thumb); },
        [this]() { Show(); });
    AddButton(15107, QStringLiteral("Add..."), grid.left(), grid.bottom() + 9, 70, [this]() { OnAdd(); });
    AddButton(15108, QStringLiteral("Remove"), grid.left() + 75, grid.bottom() + 9, 70,
              [this]()
              {
                  if (m_binding.Remove())
                      Show();
              });
    AddCommonButtons(m_scroll->geometry().right() + 10, grid.top(), 5);
    Show();
    FitCanvas(85, 36);
}

void CSubModsView::Show()
{
    // Without the block, setRange and setValue could emit valueChanged and feed this refresh back
    // in as a user scroll.
    const QSignalBlocker block(m_scroll);
    // With 20 records and 14 grid rows the range is 0 to 6; with 14 records or fewer it is 0 to 0.
    m_scroll->setRange(0, std::max(0, m_binding.RecordCount() - kSubModsGridRows));
    m_scroll->setValue(m_binding.m_nScrollPos);
    m_view->Sync();
}

void CSubModsView::OnAdd()
{
    m_binding.Store();
    CQuorWizard& wizard = static_cast<CSubModsDoc&>(Document()).SubModsWizard();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<CListedSheet> found = ListWorkbookSheets(FindModelWorkbooks(wizard.GetModelDirectory()));
    QApplication::restoreOverrideCursor();
    // Appended rather than replaced, so sheets found by an earlier Add... are still there when
    // Save links several added submodels. They stay even if the dialog is cancelled.
    m_sheets.insert(m_sheets.end(), found.begin(), found.end());
    CNewSubModDlg dialog(SubmodelCandidates(found, wizard.m_subMods), CombineGroups(wizard.m_subMods), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_binding.AddRecord(dialog.m_entry.strCode, dialog.m_entry.bReport, dialog.m_entry.nCombine);
    Show();
}

void CSubModsView::CommitGrids()
{
    m_binding.Store();
}

bool CSubModsView::Save()
{
    m_binding.Store();
    CQuorWizard& wizard = static_cast<CSubModsDoc&>(Document()).SubModsWizard();
    if (!wizard.ConfirmTableUpdate())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL written = wizard.UpdateSubModsTable();
    QApplication::restoreOverrideCursor();
    if (!written)
        return false;
    // Reached only after the table is written, so a declined or failed save links no sheets.
    // Without a model the linking is skipped and the save still counts as done.
    if (CQuorModelFile* model = wizard.m_pModel)
        RegisterAddedSubmodelSheets(*model, m_binding.m_addedSubmodels, m_sheets);
    return true;
}
