/*
 * Lets the user set up a basket reduction: case, plant, selected feedstocks with their bounds,
 * tolerance and options. The dialog model m_model holds the working state, and Refill redraws both
 * lists from it. Bounds typed into cells exist only in the table until KeepEdits copies them back,
 * so each handler that redraws calls KeepEdits first. OK passes the remaining fields to the model
 * and has it store them, with m_selection as the result the installed hook hands to its caller.
 */
#include "analysis/gui/BasketReductionDlg.h"

#include "analysis/basket/BasketReduction.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "analysis/gui/CandidateLists.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace
{

// The bound headings do more than add columns 3 and 4: without them the list accepts no editing at
// all.
QTableWidget* MakeList(QWidget* parent, const char* id, bool bounds)
{
    auto* list = new QTableWidget(parent);
    SetUpCandidateList(list, id, bounds ? QStringList{QStringLiteral("Min"), QStringLiteral("Max")} : QStringList(),
                       true);
    return list;
}

} // namespace

// A failed load only warns; the dialog is still built from what the model then holds. The file is
// kept by reference and is used again by later reloads and by the store, so it has to outlive the
// dialog.
CBasketReductionDlg::CBasketReductionDlg(CQuorModelFile& model, QWidget* parent) : QDialog(parent), m_file(model)
{
    setWindowTitle(QStringLiteral("Feedstock Basket Reduction"));
    setObjectName(QStringLiteral("id16216"));
    CString error;
    if (!m_model.Load(model, error))
        ShowWarning(error);

    // The model's cases by number and title, the base model first, as the
    // ranging dialog lists them; a case the settings name that the model no
    // longer has shows as the base model.
    m_case = new QComboBox(this);
    m_case->setObjectName(QStringLiteral("id1148"));
    // Each item carries its case number as data, and the code reads that instead of the text or
    // index. Case 7 shows as "007" before its title, while its data is 7.
    m_case->addItem(QStringLiteral("000  Base Model (No Case)"), 0);
    for (const auto& [number, title] : ModelCaseTitles(model))
        m_case->addItem(QString::asprintf("%03d  ", number) + ToQString(title), number);
    // findData gives -1 for a number that is not listed, and max turns that into index 0, the base
    // model.
    m_case->setCurrentIndex(std::max(0, m_case->findData(m_model.m_nCase)));
    // Written back so that the model names the same case as the box after such a fallback.
    m_model.m_nCase = m_case->currentData().toInt();
    m_plant = new QComboBox(this);
    m_plant->setObjectName(QStringLiteral("id1187"));
    for (const CString& name : CBasketDialogModel::PlantNames(model))
        m_plant->addItem(ToQString(name));
    m_plant->setEnabled(model.IsGlobal());
    m_available = MakeList(this, "id16043", false);
    m_selected = MakeList(this, "id1414", true);
    QVBoxLayout* moves = CandidateMoveButtons(this, [this](bool toSelected, bool all) { Move(toSelected, all); });

    m_tolerance = MakeToleranceFields(this, QStringLiteral("Acceptable Percentage Reduction in Objective"),
                                      QStringLiteral("Acceptable Absolute Reduction in Objective"),
                                      m_model.m_strPercentage, m_model.m_strAbsolute, m_model.m_bUsePercentage);
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("id16049"));
    m_fixPrevious = new QCheckBox(QStringLiteral("Fi&x Previous Periods"), this);
    m_fixPrevious->setObjectName(QStringLiteral("id1415"));
    m_fixPrevious->setChecked(m_model.m_bFixPreviousPeriods);
    m_fixPrevious->setEnabled(model.IsPeriodic());
    m_spreadsheets = new QCheckBox(QStringLiteral("C&reate Spreadsheet Reports"), this);
    m_spreadsheets->setObjectName(QStringLiteral("id1416"));
    m_spreadsheets->setChecked(m_model.m_bCreateSpreadsheets);
    m_minimaZero = new QCheckBox(QStringLiteral("Set all minima to 0.0"), this);
    m_minimaZero->setObjectName(QStringLiteral("id1422"));
    connect(m_minimaZero, &QCheckBox::toggled, this,
            [this](bool on)
            {
                // KeepEdits has to run before the flag changes, because it reads the Min cells
                // only while the flag is off. Switching on therefore saves the minima typed so
                // far, and switching off does not take the locked cells for typed values.
                KeepEdits();
                m_model.m_bSetMinimaZero = on;
                Refill();
            });
    m_writeEach = new QCheckBox(QStringLiteral("Write Each Solve to the Database"), this);
    m_writeEach->setObjectName(QStringLiteral("id1423"));

    const auto [ok, cancel] = MakeOkCancel(this);

    // Connected after both boxes are filled and the first case is set; otherwise building the
    // dialog would already reload the candidates and could ask the question about bounds.
    connect(m_case, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ReloadCandidates(); });
    connect(m_plant, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ReloadCandidates(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Case to Analyze"), this), 0, 0);
    grid->addWidget(m_case, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Plant to Analyze"), this), 0, 2);
    grid->addWidget(m_plant, 0, 3);
    grid->addWidget(m_tolerance.percentageRadio, 1, 0);
    grid->addWidget(m_tolerance.percentage, 1, 1);
    grid->addWidget(m_tolerance.absoluteRadio, 2, 0);
    grid->addWidget(m_tolerance.absolute, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Analysis Comment"), this), 3, 0);
    grid->addWidget(m_comment, 3, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(TitledList(this, "Available", m_available), 1);
    lists->addLayout(moves);
    lists->addLayout(TitledList(this, "Selected", m_selected), 1);
    auto* options = new QHBoxLayout;
    for (QCheckBox* c : {m_fixPrevious, m_spreadsheets, m_minimaZero, m_writeEach})
        options->addWidget(c);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    // Comes last because it needs both tables and the loaded model.
    Refill();
}

// Rebuilds every row, so cell edits not yet kept and the highlighting are lost.
void CBasketReductionDlg::Refill()
{
    // While this is set, ReloadCandidates returns at once, so a box signal cannot start a second
    // redraw inside this one.
    m_bFilling = true;
    auto fill = [this](QTableWidget* list, const std::vector<CString>& names, bool bounds)
    {
        list->setRowCount(0);
        for (const CString& name : names)
        {
            const int row = AddCandidateRow(list, name, m_model.m_candidates, m_model.m_groupTags);
            if (bounds)
            {
                // Columns 0 to 2 are filled by AddCandidateRow and the bounds follow. Min is
                // locked while all minima are set to zero; Max can always be edited.
                list->setItem(row, 3, CandidateCell(m_model.BoundText(name, false), !m_model.m_bSetMinimaZero));
                list->setItem(row, 4, CandidateCell(m_model.BoundText(name, true), true));
            }
        }
        list->resizeColumnsToContents();
    };
    fill(m_available, m_model.Available(), false);
    fill(m_selected, m_model.Selected(), true);
    m_bFilling = false;
}

// Copies the bound cells of the selected list into the model, by feedstock name and not by row.
// The texts are passed as typed, with no number check here. It relies on Refill having put an item
// into each cell it reads.
void CBasketReductionDlg::KeepEdits()
{
    for (int r = 0; r < m_selected->rowCount(); ++r)
    {
        const CString name = FromQString(m_selected->item(r, 0)->text());
        // With all minima set to zero the Min cells are locked, so they hold nothing the user
        // typed and are not copied back.
        if (!m_model.m_bSetMinimaZero)
            m_model.SetBoundText(name, false, FromQString(m_selected->item(r, 3)->text()));
        m_model.SetBoundText(name, true, FromQString(m_selected->item(r, 4)->text()));
    }
}

void CBasketReductionDlg::ReloadCandidates()
{
    if (m_bFilling)
        return;
    // Done before the case and plant change, so that the bounds typed so far are in the model when
    // Reload decides what to replace.
    KeepEdits();
    m_model.m_nCase = m_case->currentData().toInt();
    m_model.m_strPlant = FromQString(m_plant->currentText());
    // Stays true when just the plant changes: the question is asked for a change of case alone.
    bool replace = true;
    if (m_model.CaseChanged())
    {
        CString question;
        question.Format("Do you want to replace the current Min/Max Feedstock values with the values from Case %d?",
                        m_model.m_nCase);
        // Any answer but Yes keeps the current bounds. It does not bring back the former case; the
        // new one stays chosen and its candidates are still loaded.
        replace = AskYesNo(question) == IDYES;
    }
    CString error;
    if (!m_model.Reload(m_file, replace, error))
        ShowWarning(error);
    // Runs after a failed reload too, so the lists show what the model holds.
    Refill();
}

// The edits are kept first because the redraw covers all rows: without that, moving one feedstock
// would lose a Max just typed for another. The highlighted names are also read before Refill,
// which drops the highlighting.
void CBasketReductionDlg::Move(bool toSelected, bool all)
{
    KeepEdits();
    if (toSelected)
        all ? m_model.SelectAll() : m_model.Select(HighlightedNames(m_available));
    else
        all ? m_model.DeselectAll() : m_model.Deselect(HighlightedNames(m_selected));
    Refill();
}

// Reached from the OK button, since accept is virtual. The dialog closes only if the store
// succeeds; after a failure it stays open with its fields as they are.
void CBasketReductionDlg::accept()
{
    KeepEdits();
    m_model.m_nCase = m_case->currentData().toInt();
    m_model.m_bUsePercentage = m_tolerance.percentageRadio->isChecked();
    // Both tolerance texts are passed on, including the one whose field is disabled; the flag set
    // above says which of them applies.
    m_model.m_strPercentage = FromQString(m_tolerance.percentage->text());
    m_model.m_strAbsolute = FromQString(m_tolerance.absolute->text());
    m_model.m_strComment = FromQString(m_comment->text());
    m_model.m_bFixPreviousPeriods = m_fixPrevious->isChecked();
    m_model.m_bCreateSpreadsheets = m_spreadsheets->isChecked();
    m_model.m_bSetMinimaZero = m_minimaZero->isChecked();
    m_model.m_bWriteEachSolve = m_writeEach->isChecked();
    AcceptStored(*this, [this](CString& error) { return m_model.Store(m_file, m_selection, error); });
}

void InstallBasketReductionDialog(QWidget* parent)
{
    // The member pointer tells the hook both the dialog type to build and where its result lies
    // after OK.
    CBasketReductions::Get().SetDialog(ModalChoiceHook(parent, &CBasketReductionDlg::m_selection));
}
