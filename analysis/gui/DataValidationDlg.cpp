/*
 * Runs a modal dialog that edits a CDataValidationChoices and leaves the rules about which
 * controls belong together to that object. Show copies the choices to the controls and Take copies
 * the controls back. After a click on one of the connected option buttons UpdateControlStates
 * takes the controls, asks the choices what is allowed and applies the answer. OK takes the
 * controls once more and closes only if the choices accept them together with the model settings.
 * The m_updating flag marks changes made by the code, so that the MPS file list does not treat
 * them as a selection by the user.
 */
#include "analysis/gui/DataValidationDlg.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Sets the object name and returns the widget with its own type, so a widget can be created, named
// and assigned in one expression.
template <class T>
T* Named(T* widget, const char* id)
{
    widget->setObjectName(QString::fromLatin1(id));
    return widget;
}

// Makes a file name field that takes at most 256 characters; longer typed or pasted text is cut
// off there.
QLineEdit* FileEdit(const char* id, QWidget* parent)
{
    auto* edit = Named(new QLineEdit(parent), id);
    edit->setMaxLength(256);
    return edit;
}

} // namespace

// Builds the controls without values; exec fills them. Both references are kept for the life of
// the dialog, so the choices and the settings must outlive it.
CDataValidationDlg::CDataValidationDlg(CDataValidationChoices& choices, CModelSettingValues& settings, QWidget* parent)
    : QDialog(parent), m_choices(choices), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Data Validation"));
    setObjectName(QStringLiteral("id135"));
    m_summary = Named(new QCheckBox(QStringLiteral("&Validation Summary"), this), "id1000");
    m_summaryFile = FileEdit("id1004", this);
    m_listing = Named(new QCheckBox(QStringLiteral("&Matrix Listing"), this), "id1006");
    m_listingFile = FileEdit("id1005", this);
    m_modelDocumentor = Named(new QCheckBox(QStringLiteral("Model &Documentor"), this), "id1014");
    m_modelDocumentorFile = Named(new QLineEdit(this), "id1059");
    m_lst = Named(new QCheckBox(QStringLiteral("LST"), this), "id1422");
    m_htm = Named(new QCheckBox(QStringLiteral("HTM"), this), "id1423");
    m_caseDocumentor = Named(new QCheckBox(QStringLiteral("Ca&se Documentor"), this), "id1015");
    m_caseDocumentorFile = Named(new QLineEdit(this), "id1060");
    m_startDate = Named(new QLineEdit(this), "id16249");
    m_endDate = Named(new QLineEdit(this), "id16250");
    m_endDate->setReadOnly(true);
    m_fromMps = Named(new QRadioButton(QStringLiteral("From .M&ps File"), this), "id1007");
    // With auto-exclusion off this radio button goes on and off by itself like a check box,
    // whatever other radio buttons share its parent.
    m_fromMps->setAutoExclusive(false);
    m_mpsFiles = Named(new QComboBox(this), "id1372");
    m_alphabetic = Named(new QRadioButton(QStringLiteral("&Alphabetic order"), this), "id1009");
    m_mpsOrder = Named(new QRadioButton(QStringLiteral("MPSP&ROB order"), this), "id1010");
    // The group makes the two orders exclude each other wherever the layouts place them. Show
    // therefore checks just one of them, and Take needs to read only m_mpsOrder.
    auto* order = new QButtonGroup(this);
    order->addButton(m_alphabetic);
    order->addButton(m_mpsOrder);
    m_open = Named(new QCheckBox(QStringLiteral("&Open Report Windows"), this), "id1011");
    m_ok = Named(new QPushButton(QStringLiteral("OK"), this), "id1");
    m_ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "id2");
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), this), "id57670");
    help->setEnabled(false);

    auto* reports = new QGridLayout;
    reports->addWidget(new QLabel(QStringLiteral("Disk File"), this), 0, 1);
    reports->addWidget(m_summary, 1, 0);
    reports->addWidget(m_summaryFile, 1, 1);
    reports->addWidget(m_listing, 2, 0);
    reports->addWidget(m_listingFile, 2, 1);
    reports->addWidget(m_modelDocumentor, 3, 0);
    reports->addWidget(m_modelDocumentorFile, 3, 1);
    auto* formats = new QHBoxLayout;
    // Indents LST and HTM a little under Model Documentor, the report whose row they follow.
    formats->addSpacing(12);
    formats->addWidget(m_lst);
    formats->addWidget(m_htm);
    formats->addStretch();
    reports->addLayout(formats, 4, 0);
    reports->addWidget(m_caseDocumentor, 5, 0);
    reports->addWidget(m_caseDocumentorFile, 5, 1);
    auto* dates = new QGroupBox(this);
    auto* datesLayout = new QGridLayout(dates);
    datesLayout->addWidget(Named(new QLabel(QStringLiteral("Start Date"), dates), "id1210"), 0, 0);
    datesLayout->addWidget(m_startDate, 0, 1);
    datesLayout->addWidget(Named(new QLabel(QStringLiteral("End Date"), dates), "id1211"), 1, 0);
    datesLayout->addWidget(m_endDate, 1, 1);
    auto* source = new QGroupBox(QStringLiteral("Source"), this);
    auto* sourceLayout = new QHBoxLayout(source);
    sourceLayout->addWidget(m_fromMps);
    sourceLayout->addWidget(m_mpsFiles, 1);
    auto* sequence = new QGroupBox(QStringLiteral("Sequence"), this);
    auto* sequenceLayout = new QVBoxLayout(sequence);
    sequenceLayout->addWidget(m_alphabetic);
    sequenceLayout->addWidget(m_mpsOrder);
    auto* left = new QVBoxLayout;
    left->addLayout(reports);
    left->addWidget(dates);
    left->addWidget(source);
    left->addWidget(sequence);
    left->addWidget(m_open);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signal is clicked and not toggled: setChecked does not send clicked, so the changes made
    // in UpdateControlStates cannot call it again. The element type is spelled out because the
    // list mixes check boxes and radio buttons. LST and HTM are left out; their state is picked up
    // by the next Take.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             m_summary, m_listing, m_fromMps, m_alphabetic, m_mpsOrder, m_open, m_modelDocumentor, m_caseDocumentor})
        connect(b, &QAbstractButton::clicked, this, [this]() { UpdateControlStates(); });
    connect(m_mpsFiles, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                // Show empties and refills the list, and Qt reports index changes while it does.
                // Without this test those passing values would go to SelectMpsFile as if the user
                // had picked them.
                if (m_updating)
                    return;
                // Selecting a file may change the listing file name in the choices, so its field
                // is loaded again right after.
                m_choices.SelectMpsFile(index);
                m_listingFile->setText(ToQString(m_choices.matrixListingFile));
            });
}

// Copies the controls to the choices, disabled ones included, so a greyed field keeps its value.
// Flags become 1 or 0. The end date is read-only and is not taken.
void CDataValidationDlg::Take()
{
    m_choices.summaryOn = m_summary->isChecked() ? 1 : 0;
    m_choices.summaryFile = FromQString(m_summaryFile->text());
    m_choices.matrixListingOn = m_listing->isChecked() ? 1 : 0;
    m_choices.matrixListingFile = FromQString(m_listingFile->text());
    m_choices.modelDocumentorOn = m_modelDocumentor->isChecked() ? 1 : 0;
    m_choices.modelDocumentorFile = FromQString(m_modelDocumentorFile->text());
    m_choices.caseDocumentorOn = m_caseDocumentor->isChecked() ? 1 : 0;
    m_choices.caseDocumentorFile = FromQString(m_caseDocumentorFile->text());
    m_choices.htmDocumentor = m_htm->isChecked() ? 1 : 0;
    m_choices.lstDocumentor = m_lst->isChecked() ? 1 : 0;
    // 1 stands for the MPSPROB order and 0 for the alphabetic one, as Show reads it.
    m_choices.listingOrder = m_mpsOrder->isChecked() ? 1 : 0;
    m_choices.openReports = m_open->isChecked() ? 1 : 0;
    m_choices.fromMpsFile = m_fromMps->isChecked();
    m_choices.startDateText = FromQString(m_startDate->text());
    // The index is -1 when the list is empty or nothing is selected.
    m_choices.selectedMpsFile = m_mpsFiles->currentIndex();
}

// Copies the choices to the controls without setting which are enabled; UpdateControlStates has to
// follow for that.
void CDataValidationDlg::Show()
{
    m_updating = true;
    m_summary->setChecked(m_choices.summaryOn != 0);
    m_summaryFile->setText(ToQString(m_choices.summaryFile));
    m_listing->setChecked(m_choices.matrixListingOn != 0);
    m_listingFile->setText(ToQString(m_choices.matrixListingFile));
    m_modelDocumentor->setChecked(m_choices.modelDocumentorOn != 0);
    m_modelDocumentorFile->setText(ToQString(m_choices.modelDocumentorFile));
    m_caseDocumentor->setChecked(m_choices.caseDocumentorOn != 0);
    m_caseDocumentorFile->setText(ToQString(m_choices.caseDocumentorFile));
    m_htm->setChecked(m_choices.htmDocumentor != 0);
    m_lst->setChecked(m_choices.lstDocumentor != 0);
    (m_choices.listingOrder == 1 ? m_mpsOrder : m_alphabetic)->setChecked(true);
    m_open->setChecked(m_choices.openReports != 0);
    m_fromMps->setChecked(m_choices.fromMpsFile);
    m_startDate->setText(ToQString(m_choices.startDateText));
    // Clearing first prevents doubled entries when the dialog is run again. Adding the first item
    // to the empty list makes Qt select index 0, so the stored selection can be set only after the
    // loop.
    m_mpsFiles->clear();
    for (const CString& file : m_choices.mpsFiles)
        m_mpsFiles->addItem(ToQString(file));
    m_mpsFiles->setCurrentIndex(m_choices.selectedMpsFile);
    m_updating = false;
}

// Brings the controls in line with the rules in three steps: take the current input, let the
// choices judge it, then show the result.
void CDataValidationDlg::UpdateControlStates()
{
    Take();
    const CDataValidationChoices::Enabled e = m_choices.UpdateControlStates();
    m_updating = true;
    // The choices may have changed these two flags while judging the input, so they are written
    // back to their buttons. The other values are not shown again here.
    m_listing->setChecked(m_choices.matrixListingOn != 0);
    m_fromMps->setChecked(m_choices.fromMpsFile);
    m_updating = false;
    m_summaryFile->setEnabled(e.summaryFile);
    m_listing->setEnabled(e.matrixListing);
    m_fromMps->setEnabled(e.fromMpsFile);
    m_mpsFiles->setEnabled(e.mpsFileList);
    m_listingFile->setEnabled(e.listingFile);
    // One answer serves both order buttons, and likewise e.formats serves both LST and HTM below.
    m_alphabetic->setEnabled(e.order);
    m_mpsOrder->setEnabled(e.order);
    m_modelDocumentorFile->setEnabled(e.modelDocumentorFile);
    m_caseDocumentorFile->setEnabled(e.caseDocumentorFile);
    m_lst->setEnabled(e.formats);
    m_htm->setEnabled(e.formats);
    m_startDate->setEnabled(e.startDate);
    // OK follows the same answer, so a combination the choices rule out cannot be confirmed with
    // the button.
    m_ok->setEnabled(e.ok);
}

int CDataValidationDlg::exec()
{
    // Show must come first: UpdateControlStates starts with Take, which would otherwise overwrite
    // the choices with the empty controls.
    Show();
    UpdateControlStates();
    return QDialog::exec();
}

void CDataValidationDlg::accept()
{
    // Typing in a text field does not call Take, so text entered since the last click reaches the
    // choices only here.
    Take();
    // When the choices refuse, the dialog stays open for correction and the choices keep the
    // values just taken.
    if (!m_choices.Accept(m_settings))
        return;
    QDialog::accept();
}

void RegisterDataValidationDialog()
{
    SetDataValidationDialog(
        [](CDataValidationChoices& choices, CModelSettingValues& settings)
        {
            // The dialog lives only for this call. False, after Cancel, tells the command that the
            // user did not confirm.
            CDataValidationDlg dialog(choices, settings, QApplication::activeWindow());
            return dialog.exec() == QDialog::Accepted;
        });
}
