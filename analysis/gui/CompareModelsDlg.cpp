/*
 * Runs a modal dialog that edits a caller's CCompareModelsChoices in place. exec fills the
 * controls from the choices, a browse button carries one model list from its combo box to the
 * choices and back around a file choice, and accept checks the input and writes it back before the
 * dialog closes. Fill and Take are the two directions of that copying for a model list.
 * RegisterCompareModelsDialog hands the command a function that opens the dialog and tells whether
 * OK closed it.
 */
#include "analysis/gui/CompareModelsDlg.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Returns the one replaceable file chooser by reference, so SetFileChooser can assign to it. The
// local static is built on first use, which makes the call independent of the order in which other
// statics are set up.
CCompareModelsDlg::FileChooser& Chooser()
{
    static CCompareModelsDlg::FileChooser chooser;
    return chooser;
}

CString ChooseModelFile(QWidget* parent, const CString& initial)
{
    // An empty std::function tests false, so the file dialog below is used until a chooser has
    // been set.
    if (Chooser())
        return Chooser()(parent, initial);
    // DontResolveSymlinks keeps the path of a link as the user picked it instead of its target.
    // After Cancel Qt returns a null string, which the caller sees as an empty path.
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Compare Models"), ToQString(initial),
                                                      QStringLiteral("Model Files (*.qorx *.qor)"), nullptr,
                                                      QFileDialog::DontResolveSymlinks);
    return FromQString(path);
}

QComboBox* ModelList(const char* id, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(id));
    // The field takes a typed path as well as a listed one. NoInsert keeps Enter from adding the
    // typed text as an item, so Take reads back just the items that Fill put in.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the 60 characters set below and not the longest path in the list.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(60);
    return combo;
}

QPushButton* Button(const char* text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

} // namespace

// Builds empty controls; their values come in exec. The choices are held by reference and must
// outlive the dialog.
CCompareModelsDlg::CCompareModelsDlg(CCompareModelsChoices& choices, QWidget* parent)
    : QDialog(parent), m_choices(choices)
{
    setWindowTitle(QStringLiteral("Compare Models"));
    setObjectName(QStringLiteral("id273"));
    m_model1 = ModelList("id1249", this);
    m_model2 = ModelList("id1250", this);
    QPushButton* browse1 = Button("...", "id1251", this);
    QPushButton* browse2 = Button("...", "id1252", this);
    m_report = new QLineEdit(this);
    m_report->setObjectName(QStringLiteral("id1253"));
    m_open = new QCheckBox(QStringLiteral("&Open Report"), this);
    m_open->setObjectName(QStringLiteral("id1254"));
    m_scientific = new QCheckBox(QStringLiteral("&Use Scientific Notation"), this);
    m_scientific->setObjectName(QStringLiteral("id1272"));
    m_tolerance = new QLineEdit(this);
    m_tolerance->setObjectName(QStringLiteral("id1255"));
    m_tolerance->setMaximumWidth(90);

    auto* label1 = new QLabel(QStringLiteral("Model &1 (Fully qualified model file)"), this);
    // The buddy makes the label's Alt key move the focus to its field.
    label1->setBuddy(m_model1);
    auto* label2 = new QLabel(QStringLiteral("Model &2 (Fully qualified model file)"), this);
    label2->setBuddy(m_model2);
    auto* labelReport = new QLabel(QStringLiteral("&Report File Name"), this);
    labelReport->setBuddy(m_report);
    auto* labelTolerance = new QLabel(QStringLiteral("Relative &Tolerance"), this);
    labelTolerance->setBuddy(m_tolerance);

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0, 1, 2);
    fields->addWidget(m_model1, 1, 0);
    fields->addWidget(browse1, 1, 1);
    fields->addWidget(label2, 2, 0, 1, 2);
    fields->addWidget(m_model2, 3, 0);
    fields->addWidget(browse2, 3, 1);
    fields->addWidget(labelReport, 4, 0, 1, 2);
    fields->addWidget(m_report, 5, 0);
    fields->addWidget(m_open, 6, 0);
    fields->addWidget(m_scientific, 7, 0);
    fields->addWidget(labelTolerance, 8, 0);
    fields->addWidget(m_tolerance, 9, 0, Qt::AlignLeft);

    QPushButton* ok = Button("OK", "id1", this);
    ok->setDefault(true);
    QPushButton* cancel = Button("Cancel", "id2", this);
    QPushButton* help = Button("&Help", "id57670", this);
    SetHelpTopic(this, QStringLiteral("HIDD_COMPARE_MODELS"));
    ConnectHelpButton(help);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // accept is virtual, so this connection reaches the override below with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse1, &QPushButton::clicked, this, &CCompareModelsDlg::OnBrowseModel1);
    connect(browse2, &QPushButton::clicked, this, &CCompareModelsDlg::OnBrowseModel2);
}

// The chooser is shared by all dialogs of this class and stays until it is replaced; an empty
// function brings the file dialog back.
void CCompareModelsDlg::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

void CCompareModelsDlg::Fill(QComboBox* combo, const CCompareModelList& list)
{
    combo->clear();
    for (const CString& entry : list.entries)
        combo->addItem(ToQString(entry));
    // The index goes first because setting it also replaces the edit text. The text set afterwards
    // may be a path that is not among the entries.
    combo->setCurrentIndex(list.selected);
    combo->setEditText(ToQString(list.text));
}

void CCompareModelsDlg::Take(const QComboBox* combo, CCompareModelList& list)
{
    list.entries.clear();
    for (int i = 0; i < combo->count(); ++i)
        list.entries.push_back(FromQString(combo->itemText(i)));
    // The index and the text are kept apart, since a typed text need not match the item at the
    // index.
    list.selected = combo->currentIndex();
    list.text = FromQString(combo->currentText());
}

// Loads the choices each time the dialog is run. InitLists comes first because Fill copies the
// lists as they stand at that moment.
int CCompareModelsDlg::exec()
{
    m_choices.InitLists();
    Fill(m_model1, m_choices.list1);
    Fill(m_model2, m_choices.list2);
    m_report->setText(ToQString(m_choices.reportFileName));
    m_open->setChecked(m_choices.openReport != 0);
    m_scientific->setChecked(m_choices.scientific != 0);
    CString tolerance;
    // %g gives up to six significant digits without trailing zeros: 0.0001 shows as "0.0001" and
    // 0.00001 as "1e-05".
    tolerance.Format("%g", m_choices.tolerance);
    m_tolerance->setText(ToQString(tolerance));
    return QDialog::exec();
}

void CCompareModelsDlg::Browse(QComboBox* combo, CCompareModelList& list)
{
    // Taking the controls first makes a path just typed the starting point of the file choice. The
    // list in the choices changes here already, before OK.
    Take(combo, list);
    const CString path = ChooseModelFile(this, list.text);
    if (path.IsEmpty())
        return;
    // Puts the chosen path into the list held by the choices; Fill then shows the result, whatever
    // the entries, index and text have become.
    CCompareModelsChoices::Browse(list, path);
    Fill(combo, list);
}

void CCompareModelsDlg::OnBrowseModel1()
{
    Browse(m_model1, m_choices.list1);
}

void CCompareModelsDlg::OnBrowseModel2()
{
    Browse(m_model2, m_choices.list2);
}

void CCompareModelsDlg::accept()
{
    // The tolerance is parsed before anything is written, so a bad number leaves the choices as
    // they were and the dialog open.
    double tolerance = 0;
    if (!CCompareModelsChoices::ParseTolerance(FromQString(m_tolerance->text()), tolerance))
    {
        ShowWarning("Please enter a number between 0 and 1000000 as the relative tolerance.");
        m_tolerance->setFocus();
        return;
    }
    Take(m_model1, m_choices.list1);
    Take(m_model2, m_choices.list2);
    // Accept works on the choices themselves, so the new report name must be in place before the
    // call. The old one is kept to be put back if Accept refuses.
    const CString report = m_choices.reportFileName;
    m_choices.reportFileName = FromQString(m_report->text());
    if (!m_choices.Accept())
    {
        m_choices.reportFileName = report;
        return;
    }
    // These three are stored only after Accept has agreed; during that call the choices still hold
    // their former values.
    m_choices.tolerance = tolerance;
    m_choices.openReport = m_open->isChecked() ? 1 : 0;
    m_choices.scientific = m_scientific->isChecked() ? 1 : 0;
    QDialog::accept();
}

void RegisterCompareModelsDialog()
{
    SetCompareModelsDialog(
        [](CCompareModelsChoices& choices)
        {
            // The parent is looked up at each call, so the dialog belongs to the window active at
            // that time, or to none.
            CCompareModelsDlg dialog(choices, QApplication::activeWindow());
            return dialog.exec() == QDialog::Accepted;
        });
}
