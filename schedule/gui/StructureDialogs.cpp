/*
 * Shows a model's structure as a tree, edits it through prompts and small dialogs, and writes it
 * back to a text file. Load gathers the SEQUENCE codes and transfer lines, picks the structure
 * file and hands its text to LoadText, which fills m_model. The commands change m_model, and
 * Refresh then rebuilds the tree and the m_items map from rows to model items, so a row pointer is
 * good only until the next Refresh. The small dialogs leave their results in public members when
 * accepted. OK saves the model and closes the dialog only if the save succeeds.
 */
#include "schedule/gui/StructureDialogs.h"

#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "gui/framework/PromptDialogs.h"
#include "platform/os/Path.h"
#include "gui/framework/QtText.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Object names follow the control ids, so 1099 becomes "id1099".
QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}

QPushButton* Button(int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text));
    b->setObjectName(Id(id));
    return b;
}

// OK and Cancel with their ids, bound to the dialog.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton** ok = nullptr)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    box->button(QDialogButtonBox::Cancel)->setObjectName(Id(2));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The OK button is handed out for dialogs that disable it while there is nothing to choose.
    if (ok)
        *ok = box->button(QDialogButtonBox::Ok);
    return box;
}

// The open model's folder, where MODEL.Txt lives.
CString ModelFolder()
{
    // Without an open model the folder comes from the current settings instead.
    const CQuorModelFile* model = AppSession().Model();
    return model ? model->GetModelDirectory() : CSchedSettings::FromCurrentModel().modelFolder;
}

// A nonzero setting means volume basis. CStructureDlg reads it once in its constructor, so an open
// dialog keeps the basis it started with.
bool VolumeBasis()
{
    return schedframe::Settings().m_VOLBASIS.GetValue() != 0;
}
} // namespace

// ---- 268 ----

CSXAddUnitDlg::CSXAddUnitDlg(const CUnitCandidates& candidates, const CString& currentUnit, QWidget* parent)
    : QDialog(parent), m_candidates(candidates), m_currentUnit(currentUnit)
{
    setObjectName(QStringLiteral("dialog268"));
    setWindowTitle(QStringLiteral("Select a Unit"));
    m_units = new QComboBox;
    m_units->setObjectName(Id(1232));
    // The type is the index into m_types and into the candidate lists. The ids do not run in the
    // same order: type 1 has id 1214, type 2 has 1212.
    const struct
    {
        int type, id;
        const char* text;
    } buttons[] = {{0, 1211, "&Blender in Table BLNCAP"},
                   {1, 1214, "&Non Time-Sliced Submodel"},
                   {2, 1212, "Time-Sliced &Submodel in Table SEQUENCE"},
                   {3, 1213, "&Tank to Tank Transfer Line in Table TNK2TNK"}};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_units);
    for (const auto& b : buttons)
    {
        m_types[b.type] = new QRadioButton(QString::fromLatin1(b.text));
        m_types[b.type]->setObjectName(Id(b.id));
        // Copied so that the lambda holds the number itself; b refers to a local array that is
        // gone when the button is clicked.
        const int type = b.type;
        connect(m_types[type], &QRadioButton::clicked, this, [this, type] { ShowType(type); });
        layout->addWidget(m_types[type]);
    }
    // This sets m_ok, which ShowType uses, so it must come before the call below.
    layout->addWidget(OkCancel(this, &m_ok));
    const int type = m_candidates.TypeOf(currentUnit);
    // setChecked does not emit clicked, so the list for the starting type has to be filled by the
    // direct ShowType call. The type must lie in 0 to 3, as it indexes both arrays.
    m_types[type]->setChecked(true);
    ShowType(type);
    // The results are read from the widgets on acceptance. After Cancel m_unitCode is still empty
    // and m_unitType still 1.
    connect(
        this, &QDialog::accepted, this,
        [this]
        {
            // Four characters are kept as the code; a longer entry is cut.
            m_unitCode = FromQString(m_units->currentText()).Left(4);
            // Type 1 is what remains when none of the other three buttons is checked.
            m_unitType = m_types[0]->isChecked() ? 0 : m_types[2]->isChecked() ? 2 : m_types[3]->isChecked() ? 3 : 1;
        });
}

void CSXAddUnitDlg::ShowType(int type)
{
    m_units->clear();
    // Sorted in a copy, since the candidates belong to the caller and are const.
    std::vector<CString> codes = m_candidates.lists[type];
    std::sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    // Stays 0, the first entry, when the current unit is empty or belongs to another type's list.
    // With sorted codes "AAA" and "CRD" and current unit "CRD", the loop sets it to 1.
    int select = 0;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        m_units->addItem(ToQString(codes[i]));
        if (!m_currentUnit.IsEmpty() && codes[i] == m_currentUnit)
            select = static_cast<int>(i);
    }
    m_units->setCurrentIndex(codes.empty() ? -1 : select);
    m_units->setEnabled(!codes.empty());
    // With an empty list OK is disabled, so the button cannot accept an empty code. Choosing
    // another type runs this again and can enable it.
    m_ok->setEnabled(!codes.empty());
}

// ---- 269 ----

CSXAddModeDlg::CSXAddModeDlg(const std::vector<CString>& offered, const CString& current, const CString& modeText,
                             QWidget* parent)
    : QDialog(parent), m_modeText(modeText)
{
    setObjectName(QStringLiteral("dialog269"));
    setWindowTitle(QStringLiteral("Select a Mode Specified in Table SEQUENCE"));
    m_slices = new QComboBox;
    m_slices->setObjectName(Id(1234));
    // With no current slice the first entry is chosen. A current slice that is not among those
    // offered leaves -1, so the box shows no choice instead of naming a different slice.
    int select = current.IsEmpty() ? 0 : -1;
    for (size_t i = 0; i < offered.size(); ++i)
    {
        m_slices->addItem(ToQString(offered[i]));
        if (offered[i] == current)
            select = static_cast<int>(i);
    }
    m_slices->setCurrentIndex(offered.empty() ? -1 : select);
    m_description = new QLineEdit(ToQString(modeText));
    m_description->setObjectName(Id(16048));
    QPushButton* ok = nullptr;
    auto* buttons = OkCancel(this, &ok);
    m_slices->setEnabled(!offered.empty());
    ok->setEnabled(!offered.empty());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Time slice:"), m_slices);
    form->addRow(QStringLiteral("Description:"), m_description);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(this, &QDialog::accepted, this,
            [this]
            {
                m_timeSlice = FromQString(m_slices->currentText());
                // Mid counts from 0, so the letter is the sixth character of the slice. Slice
                // "SEQ1 A" with description "Winter" gives "A / Winter". EditMode relies on this
                // form when it takes the description out again.
                m_modeText = m_timeSlice.Mid(5, 1) + " / " + FromQString(m_description->text());
            });
}

// ---- 16175 and 16176 ----

CSXAddFeedDlg::CSXAddFeedDlg(bool product, bool volumeBasis, const CString& text, std::vector<CString> volumeMaterials,
                             QWidget* parent)
    : QDialog(parent), m_text(text), m_bProduct(product), m_bVolumeBasis(volumeBasis),
      m_volumeMaterials(std::move(volumeMaterials))
{
    setObjectName(product ? QStringLiteral("dialog16176") : QStringLiteral("dialog16175"));
    setWindowTitle(product ? QStringLiteral("Product of Mode") : QStringLiteral("Feed into Mode"));
    m_row = new QLineEdit;
    m_row->setObjectName(Id(1237));
    m_row->setMaxLength(7);
    m_vector = new QLineEdit;
    m_vector->setObjectName(Id(1236));
    m_vector->setMaxLength(7);
    // An empty text means a new entry: both fields start as seven-character patterns, with the
    // row's first letters chosen by the basis.
    if (text.IsEmpty())
    {
        m_row->setText(QString::fromLatin1(volumeBasis ? "VBAL???" : "WBAL???"));
        m_vector->setText(QStringLiteral("???????"));
    }
    else
    {
        // The text is seven characters of row, one separator at index 7, and the vector from index
        // 8: "VBALABC FEEDXYZ" splits into "VBALABC" and "FEEDXYZ". accept() joins the two with a
        // space again.
        m_row->setText(ToQString(text.Left(7)));
        m_vector->setText(ToQString(text.Mid(8)));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Material balance row:"), m_row);
    form->addRow(product ? QStringLiteral("Product vector:") : QStringLiteral("Feed vector:"), m_vector);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

// OkCancel connects OK to QDialog::accept, which is virtual, so the button arrives here.
// CheckFeedOrProduct returns 0 for fields that pass and otherwise the id of the message to show;
// the dialog then stays open with the input kept. m_text changes only on success, so after Cancel
// it still holds the text passed in.
void CSXAddFeedDlg::accept()
{
    const CString row = FromQString(m_row->text()), vector = FromQString(m_vector->text());
    if (const UINT message = CheckFeedOrProduct(row, vector, m_bVolumeBasis, m_volumeMaterials, m_bProduct))
    {
        ShowWarningId(message);
        return;
    }
    m_text = row + " " + vector;
    QDialog::accept();
}

// ---- 254 ----

CStructureDlg::CStructureDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog254"));
    setWindowTitle(QStringLiteral("Model structure"));
    setSizeGripEnabled(true);
    m_bVolumeBasis = VolumeBasis();
    m_tree = new QTreeWidget;
    m_tree->setObjectName(Id(1099));
    m_tree->setHeaderHidden(true);
    auto* buttons = new QVBoxLayout;
    auto* ok = Button(1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CStructureDlg::accept);
    auto* cancel = Button(2, "Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const auto command = [this](int id, const char* text, void (CStructureDlg::*handler)())
    {
        auto* b = Button(id, text);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // The buttons that need a loaded structure, enabled and disabled together by UpdateButtons. OK
    // is placed first so that Cancel can be inserted at index 1 below.
    m_editButtons = {ok,
                     command(1095, "&Add...", &CStructureDlg::OnAdd),
                     command(1100, "&Edit...", &CStructureDlg::OnEdit),
                     command(1101, "&Remove...", &CStructureDlg::OnRemove),
                     Button(1257, "Move &Up"),
                     Button(1258, "Move &Down"),
                     command(1102, "E&xpand all", &CStructureDlg::OnExpandAll)};
    m_newModel = command(1105, "&New model", &CStructureDlg::OnNewModel);
    for (QPushButton* b : m_editButtons)
        buttons->addWidget(b);
    // Cancel is kept out of m_editButtons so that it stays enabled when no structure is loaded.
    buttons->insertWidget(1, cancel);
    buttons->addWidget(m_newModel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(560, 480);
    // m_bLoaded is still false here, so until Load or LoadText runs only Cancel and New model can
    // be pressed.
    UpdateButtons();
}

CStructureDlg::~CStructureDlg() = default;

// The steps depend on their order: a build has to leave its file before the file is read, and the
// codes must be in m_codes before LoadText passes them to the reader. An unreadable structure file
// still returns true, because the dialog can then be used to start a new model.
bool CStructureDlg::Load()
{
    // A model with a COMBINE table may have its structure generated: a
    // schedule build leaves it as Model_SX.txt, which is shown and, on OK,
    // saved as MODEL.Txt.
    const CQuorModelFile* model = AppSession().Model();
    m_bGenerated =
        model && model->HasEnabledTable("COMBINE") && AskYesNo(LoadResourceString(IDS_GENERATE_STRUCTURE), "") == IDYES;
    if (m_bGenerated)
    {
        // This document exists just for the build and ends with the block; what is used of it
        // afterwards is the file it leaves.
        CSchedDoc generating;
        generating.OnNewDocument();
        // A build that fails (it has said why) generates nothing: the
        // dialog shows the model's own structure, never a Model_SX.txt an
        // earlier generation left.
        if (!generating.BuildSchedule(TRUE, -1, TRUE))
            m_bGenerated = false;
    }
    CSchedDoc tables(CSchedSettings::FromCurrentModel());
    if (!tables.ReadTimeSliceTable())
        return false;
    // The argument is one more than the number of periods: 12 periods give 13.
    tables.ReadTankTransferTable(static_cast<int>(tables.GetSettings().periodNames.size()) + 1);
    m_codes.clear();
    for (int i = 0; i < tables.m_aSequences.GetSize(); ++i)
        m_codes.push_back(tables.m_aSequences[i]->m_strCode);
    std::sort(m_codes.begin(), m_codes.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    // tables is a local, but the lines are needed as long as the dialog lives. Their pointers are
    // taken over here, and emptying the source array below leaves m_transferLines as the one that
    // refers to them.
    for (int i = 0; i < tables.m_aTransferLines.GetSize(); ++i)
        m_transferLines.Add(tables.m_aTransferLines[i]);
    tables.m_aTransferLines.RemoveAll();

    m_path = m_bGenerated ? JoinPath(ModelFolder(), "Model_SX.txt") : StructureFilePath(ModelFolder());
    std::string text;
    if (!ReadStructureFile(m_path, text))
    {
        // The codes and transfer lines are loaded by now, so units and modes can be added after
        // New model.
        m_bLoaded = false;
        UpdateButtons();
        ShowWarningId(IDS_FILE_NOT_FOUND);
        return true;
    }
    return LoadText(text);
}

bool CStructureDlg::LoadText(const std::string& text)
{
    m_bLoaded = true;
    UpdateButtons();
    // The callback returns true when the user answers Yes. If Read gives up, the tree is not
    // rebuilt and the caller gets false.
    if (!m_model.Read(text, m_codes,
                      [](const CString& q) { return AskYesNo(q, LoadResourceString(IDS_ERROR)) == IDYES; }))
        return false;
    Refresh();
    return true;
}

// The two groups exclude each other: with a structure loaded the edit buttons work and New model
// does not, and without one it is the reverse.
void CStructureDlg::UpdateButtons()
{
    for (QPushButton* b : m_editButtons)
        b->setEnabled(m_bLoaded);
    m_newModel->setEnabled(!m_bLoaded);
}

// Goes depth first, so rows appear in the model's order. A null parent makes a top-level row.
// m_items stores the address of the item inside m_model, not a copy, so edits through it reach the
// model.
void CStructureDlg::AddItems(QTreeWidgetItem* parent, CStructureItem& item)
{
    auto* shown = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    shown->setText(0, ToQString(item.text));
    shown->setData(0, Qt::UserRole, static_cast<int>(item.kind));
    m_items[shown] = &item;
    for (const auto& child : item.children)
        AddItems(shown, *child);
    // Qt needs the row to be in the tree before it can be expanded; passing the parent to the
    // constructor has done that.
    shown->setExpanded(item.expanded);
}

void CStructureDlg::Refresh()
{
    // Taken before clear(), which deletes the rows and with them the current one. The pointer is
    // only compared in Select and not followed, so an item that a command has just removed simply
    // matches no row.
    CStructureItem* selected = Selected();
    m_tree->clear();
    // The keys are the rows just deleted, so the map has to be emptied together with the tree.
    m_items.clear();
    AddItems(nullptr, *m_model.Root());
    Select(selected);
}

// Without a current row the lookup key is null, which no entry has, so the result is null.
CStructureItem* CStructureDlg::Selected() const
{
    const auto it = m_items.find(m_tree->currentItem());
    return it != m_items.end() ? it->second : nullptr;
}

// The map runs from row to item, so the reverse needs a search. A null item matches nothing and
// leaves the current row as it is.
void CStructureDlg::Select(CStructureItem* item)
{
    for (const auto& [shown, model] : m_items)
        if (model == item)
            m_tree->setCurrentItem(shown);
}

// text is both the starting value and the result. It is changed only when the prompt returns 1, so
// callers can pass an item's own text and a cancelled prompt leaves it alone.
bool CStructureDlg::PromptText(UINT promptId, CString& text)
{
    CEnterDlg prompt(this);
    prompt.m_strPrompt = LoadResourceString(promptId);
    prompt.m_strText = text;
    if (prompt.DoModal() != 1)
        return false;
    text = prompt.m_strText;
    return true;
}

// The kind of the selected item decides what is added, with the root standing in when nothing is
// selected. Kinds that take no addition beep and return without rebuilding the tree.
void CStructureDlg::OnAdd()
{
    CStructureItem* item = Selected();
    if (!item)
        item = m_model.Root();
    switch (item->kind)
    {
    case StructureKind::Model: m_model.AddScreen(); break;
    case StructureKind::Units: AddUnit(*item); break;
    case StructureKind::Unit: AddMode(*item); break;
    case StructureKind::Throughputs:
    case StructureKind::Throughput: m_model.AddThroughput(*item); break;
    case StructureKind::Feeds:
    case StructureKind::Products: AddOrEditFeed(*item, false); break;
    case StructureKind::Feed:
    // With an entry selected the new one goes into the list that holds it, so the parent is
    // passed.
    case StructureKind::Product: AddOrEditFeed(*item->parent, false); break;
    case StructureKind::Tanks: m_model.AddTank(*item, m_bVolumeBasis); break;
    default: QApplication::beep(); return;
    }
    Refresh();
}

void CStructureDlg::AddUnit(CStructureItem& units)
{
    std::vector<CString> lines;
    for (int i = 0; i < m_transferLines.GetSize(); ++i)
        lines.push_back(m_transferLines[i]->m_strName);
    std::vector<CString> sequenceNames = m_codes;
    // The empty name means that no existing unit is being edited; OnEdit passes the unit's text
    // here. The result needs a name of its own because the dialog keeps a reference to it.
    const CUnitCandidates candidates =
        GatherUnitCandidates(units, CString(), sequenceNames, ModelTableRowNames("BLNCAP", true), lines,
                             ModelTableRowNames("SUBMODS", true));
    CSXAddUnitDlg dialog(candidates, CString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CString& c = dialog.m_unitCode;
    // A transfer line gets no description. For a blender the first character is dropped before the
    // lookup, so "BGAS" is looked up as "GAS"; the other types use the whole code.
    const CString description = dialog.m_unitType == 3   ? CString()
                                : dialog.m_unitType == 0 ? GetUnitDescription(c.Mid(1))
                                                         : GetUnitDescription(c);
    std::vector<const CTransferLine*> transfer;
    for (int i = 0; i < m_transferLines.GetSize(); ++i)
        transfer.push_back(m_transferLines[i]);
    m_model.AddUnit(units, c, dialog.m_unitType, description, m_codes, transfer);
}

// A unit whose text begins with B takes a mode typed as free text, without time slice or J
// variable. Other units choose from the slices offered.
void CStructureDlg::AddMode(CStructureItem& unit)
{
    if (unit.text.Left(1) == "B")
    {
        // The starting pattern has the same shape as other modes: one letter, " / ", then the
        // description.
        CString text = "? / ?????";
        if (PromptText(IDS_MODE_PROMPT, text))
            m_model.AddMode(unit, text, CString(), CString());
        return;
    }
    CString current;
    const std::vector<CString> offered = OfferedTimeSlices(unit, CString(), m_codes, current);
    CSXAddModeDlg dialog(offered, current, CString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model.AddMode(unit, dialog.m_modeText, dialog.m_timeSlice, GetTimeSliceJVariable(m_codes, dialog.m_timeSlice));
}

void CStructureDlg::EditMode(CStructureItem& mode)
{
    CStructureItem& unit = *mode.parent;
    if (unit.text.Left(1) == "B")
    {
        // The prompt edits the mode's text in place, so cancelling needs no extra step.
        PromptText(IDS_MODE_PROMPT, mode.text);
        return;
    }
    CString current;
    const std::vector<CString> offered = OfferedTimeSlices(unit, mode.text, m_codes, current);
    // Mid(4) drops the letter and " / ", so "A / Winter" gives "Winter" and the dialog can put a
    // new letter in front. A text of four characters or fewer has no description to pass.
    CSXAddModeDlg dialog(offered, current, mode.text.GetLength() > 4 ? mode.text.Mid(4) : CString(), this);
    // The slice is an item of its own below the mode. The mode's letter comes from the slice, so
    // both are replaced together; without a slice item neither is touched, even after OK.
    CStructureItem* slice = mode.Child(StructureKind::TimeSlice);
    if (dialog.exec() != QDialog::Accepted || !slice)
        return;
    mode.text = dialog.m_modeText;
    slice->text = dialog.m_timeSlice;
    if (CStructureItem* j = mode.Child(StructureKind::JVariable))
        j->text = GetTimeSliceJVariable(m_codes, dialog.m_timeSlice);
}

// at is the list that receives the new entry when adding, but the entry itself when editing, whose
// text is then replaced.
void CStructureDlg::AddOrEditFeed(CStructureItem& at, bool edit)
{
    const bool product = at.kind == StructureKind::Products || at.kind == StructureKind::Product;
    CSXAddFeedDlg dialog(product, m_bVolumeBasis, edit ? at.text : CString(),
                         edit ? FillVolumeMaterials(m_bVolumeBasis) : std::vector<CString>(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (edit)
        at.text = dialog.m_text;
    else
        m_model.AddFeedOrProduct(at, dialog.m_text);
}

// Unlike OnAdd this does not fall back to the root: with nothing selected it beeps.
void CStructureDlg::OnEdit()
{
    CStructureItem* item = Selected();
    if (!item)
    {
        QApplication::beep();
        return;
    }
    switch (item->kind)
    {
    case StructureKind::Unit:
    {
        std::vector<CString> lines;
        for (int i = 0; i < m_transferLines.GetSize(); ++i)
            lines.push_back(m_transferLines[i]->m_strName);
        const CUnitCandidates candidates =
            GatherUnitCandidates(*item->parent, item->text, m_codes, ModelTableRowNames("BLNCAP", true), lines,
                                 ModelTableRowNames("SUBMODS", true));
        CSXAddUnitDlg dialog(candidates, item->text, this);
        // Only the unit's text is replaced; its modes and other children stay as they are.
        if (dialog.exec() == QDialog::Accepted)
            item->text = dialog.m_unitCode;
        break;
    }
    case StructureKind::Mode: EditMode(*item); break;
    case StructureKind::Feed:
    case StructureKind::Product: AddOrEditFeed(*item, true); break;
    case StructureKind::TimeSlice:
    // These two are changed through their mode, since EditMode keeps slice, J variable and mode
    // text in step.
    case StructureKind::JVariable: QApplication::beep(); return;
    case StructureKind::Screen: PromptText(IDS_SCREEN_PROMPT, item->text); break;
    case StructureKind::Throughput: PromptText(IDS_THROUGHPUT_PROMPT, item->text); break;
    case StructureKind::Tank:
        PromptText(m_bVolumeBasis ? IDS_VBAL_TANK_PROMPT : IDS_WBAL_TANK_PROMPT, item->text);
        break;
    case StructureKind::UnitText: PromptText(IDS_UNIT_TEXT_PROMPT, item->text); break;
    default: return;
    }
    Refresh();
}

void CStructureDlg::OnRemove()
{
    CStructureItem* item = Selected();
    const CString question = "Remove " + (item ? item->text : CString()) + " ?";
    if (AskYesNo(question) != IDYES)
        return;
    // The root is passed when nothing is selected, and the question then shows an empty name. Any
    // answer but Yes has already returned with the model unchanged.
    m_model.Remove(item ? item : m_model.Root());
    Refresh();
}

void CStructureDlg::OnExpandAll()
{
    // Toggles the root, then each next visible item in turn.
    QTreeWidgetItem* item = m_tree->topLevelItem(0);
    while (item)
    {
        item->setExpanded(!item->isExpanded());
        // The model keeps the state too, since Refresh builds new rows and expands them from this
        // flag.
        if (CStructureItem* model = m_items[item])
            model->expanded = item->isExpanded();
        // The next row is found after the toggle. A row just opened leads into its children, while
        // a closed one is followed by what comes after them. An expanded root is therefore closed
        // first, has nothing below it, and the walk ends there.
        item = m_tree->itemBelow(item);
    }
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// The model must have its new root before Refresh reads it. m_path is left as Load set it, so OK
// writes to the path where no file could be read.
void CStructureDlg::OnNewModel()
{
    m_model.NewModel();
    m_bLoaded = true;
    UpdateButtons();
    Refresh();
}

void CStructureDlg::accept()
{
    if (m_bGenerated)
    {
        if (AskYesNo(LoadResourceString(IDS_SAVE_GENERATED_STRUCTURE), "") != IDYES)
            return;
        // m_path still points to Model_SX.txt. Emptying it makes the next test choose the model's
        // own structure file, so the generated file is not the one written.
        m_path.Empty();
    }
    if (m_path.IsEmpty())
        m_path = StructureFilePath(ModelFolder());
    CString error;
    // On failure the dialog stays open and m_model keeps the edits, so OK can be pressed again.
    if (!SaveStructureFile(m_model, m_path, error))
    {
        ShowWarning(error);
        return;
    }
    QDialog::accept();
}
