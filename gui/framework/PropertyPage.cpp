/*
 * Turns a table of fields into a form of controls and moves the values in and out as text keyed by
 * control id. Controls reads the widgets into a ControlValues map and SetControls writes such a
 * map back; rules, button handlers and defaults work on that map. A user's edit goes through
 * OnChanged, which runs the page's rule, refreshes the enabled states and emits ControlChanged.
 * Two flags stop loops: m_filling mutes OnChanged during SetControls, and m_applying keeps
 * ApplyRule from nesting. CPropertySheet puts the pages in tabs and hands their values to
 * AcceptPropertySheet on OK.
 */
#include "gui/framework/PropertyPage.h"

#include "gui/framework/QtFonts.h"
#include "gui/framework/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// The form "id1200" is also the one ControlId in HelpPopup.cpp reads, so a page's control can be
// looked up for help by its number.
QString ObjectName(UINT id)
{
    return QStringLiteral("id%1").arg(id);
}

QString Caption(const PropertyField& field)
{
    return ToQString(field.caption.IsEmpty() ? field.name : field.caption);
}

// The title of a chooser: the field's own, else its caption without "&" and "...".
QString ChooserTitle(const PropertyField& field)
{
    if (!field.dialogTitle.IsEmpty())
        return ToQString(field.dialogTitle);
    QString title = Caption(field);
    // "&Text Colour..." becomes "Text Colour".
    title.remove(QLatin1Char('&'));
    if (title.endsWith(QLatin1String("...")))
        title.chop(3);
    return title;
}

// Indexes past the listed choices show as numbers: with three choices and a listOffset of 1, index
// 2 gives the third text and index 3 gives "4".
QString ChoiceText(const PropertyField& field, int index)
{
    if (index >= 0 && index < static_cast<int>(field.choices.size()))
        return ToQString(field.choices[static_cast<size_t>(index)]);
    return QString::number(index + field.listOffset);
}

// "r,g,b" as a colour; false for another text.
bool ParseColour(const CString& text, QColor& colour)
{
    // "255, 128,0" passes, since each part is trimmed; "255,128" and "256,0,0" fail. The caller's
    // colour is written only on success.
    const QStringList parts = ToQString(text).split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
    {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return false;
    }
    colour = QColor(rgb[0], rgb[1], rgb[2]);
    return true;
}

void ShowColour(QPushButton* button, const CString& text)
{
    QColor colour;
    button->setText(ToQString(text));
    // name() gives the #rrggbb form that style sheets take: "255,128,0" becomes #ff8000.
    if (ParseColour(text, colour))
        button->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
}
// Made on first use, so a factory can be registered even while other static objects are being
// built.
std::map<UINT, PropertyPageExtension>& Extensions()
{
    static std::map<UINT, PropertyPageExtension> extensions;
    return extensions;
}
} // namespace

// A second factory for the same id replaces the first. Build looks the id up once, so registering
// must come before the page is made.
void SetPropertyPageExtension(UINT id, PropertyPageExtension factory)
{
    Extensions()[id] = std::move(factory);
}

CPropertyPage::CPropertyPage(const FieldTable& fields, QWidget* parent) : QWidget(parent)
{
    m_definition.fields = fields;
    Build();
}

CPropertyPage::CPropertyPage(const PropertySheetPage& definition, QWidget* parent)
    : QWidget(parent), m_definition(definition)
{
    Build();
}

// Adds one row for each visible field in table order, then the extension's row, then the row of
// buttons. The handlers capture ids, pointers and copies, never the loop's field reference,
// because they run long after the loop.
void CPropertyPage::Build()
{
    auto* form = new QFormLayout(this);
    for (const PropertyField& field : m_fields)
    {
        const UINT id = field.controlId;
        QWidget* control = nullptr;
        if (field.hidden)
        {
            // The entry must exist even before a value is set, because Controls reads it with
            // at(), which throws for a missing key.
            m_hidden[id] = CString();
            continue;
        }
        switch (field.kind)
        {
        case FieldKind::Check:
        {
            auto* box = new QCheckBox(Caption(field), this);
            connect(box, &QCheckBox::toggled, this, [this, id]() { OnChanged(id); });
            control = box;
            form->addRow(box);
            break;
        }
        case FieldKind::ListIndex:
        {
            auto* list = new QComboBox(this);
            for (int i = 0; i < field.listCount; ++i)
                list->addItem(ChoiceText(field, i));
            // Connected after the items are in: the first addItem moves the current index from -1
            // to 0 and would report a change.
            connect(list, &QComboBox::currentIndexChanged, this, [this, id]() { OnChanged(id); });
            control = list;
            form->addRow(Caption(field), list);
            break;
        }
        case FieldKind::TextList:
        {
            auto* list = new QComboBox(this);
            for (const CString& choice : field.choices)
                list->addItem(ToQString(choice));
            connect(list, &QComboBox::currentIndexChanged, this, [this, id]() { OnChanged(id); });
            control = list;
            form->addRow(Caption(field), list);
            break;
        }
        case FieldKind::Radio:
        {
            auto* box = new QWidget(this);
            auto* layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* group = new QButtonGroup(box);
            for (int i = 0; i < field.listCount; ++i)
            {
                auto* button = new QRadioButton(ChoiceText(field, i), box);
                // The box takes the plain name further down, so the third button of field 1200 is
                // "id1200_2".
                button->setObjectName(QStringLiteral("id%1_%2").arg(id).arg(i));
                // The group id, the place in m_radios and the stored value are the same index i.
                group->addButton(button, i);
                layout->addWidget(button);
                m_radios[id].push_back(button);
            }
            connect(group, &QButtonGroup::idToggled, this,
                    [this, id](int, bool on)
                    {
                        // A switch toggles two buttons, the old one off and the new one on; only
                        // the one going on counts, so OnChanged runs once.
                        if (on)
                            OnChanged(id);
                    });
            control = box;
            form->addRow(Caption(field), box);
            break;
        }
        case FieldKind::Colour:
        {
            auto* button = new QPushButton(this);
            const QString title = ChooserTitle(field);
            connect(button, &QPushButton::clicked, this,
                    [this, id, button, title]()
                    {
                        QColor start;
                        ParseColour(m_colours[id], start);
                        const QColor chosen = QColorDialog::getColor(start, this, title);
                        if (!chosen.isValid())
                            return;
                        // Stored in the form ParseColour reads. The button has no value signal of
                        // its own, so OnChanged is called by hand below.
                        m_colours[id] = FromQString(
                            QStringLiteral("%1,%2,%3").arg(chosen.red()).arg(chosen.green()).arg(chosen.blue()));
                        ShowColour(button, m_colours[id]);
                        OnChanged(id);
                    });
            control = button;
            form->addRow(Caption(field), button);
            break;
        }
        case FieldKind::Font:
        {
            auto* box = new QWidget(this);
            auto* layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* edit = new QLineEdit(box);
            // Controls and SetControls find the edit by this suffix, as m_controls holds the
            // surrounding box for a font field.
            edit->setObjectName(ObjectName(id) + QStringLiteral("_text"));
            auto* choose = new QPushButton(QStringLiteral("..."), box);
            layout->addWidget(edit, 1);
            layout->addWidget(choose);
            connect(edit, &QLineEdit::textChanged, this, [this, id]() { OnChanged(id); });
            choose->setObjectName(ObjectName(id) + QStringLiteral("_choose"));
            const QString title = ChooserTitle(field);
            // The text is a font description; the dialog offers fixed-pitch
            // fonts and a font it cannot describe leaves the text as it was.
            connect(choose, &QPushButton::clicked, this,
                    [this, edit, title]()
                    {
                        LOGFONT lf{};
                        const bool readable = ParseLogFont(lf, FromQString(edit->text())) != FALSE;
                        // An unreadable description is replaced by a fixed one, so the dialog
                        // opens with a defined font.
                        if (!readable)
                            lf = ParseLogFont("0 0 0 0 400 0 0 0 0 1 2 1 49 Monospace");
                        bool ok = false;
                        const QFont font =
                            QFontDialog::getFont(&ok, FontFromLogFont(lf), this, title, QFontDialog::MonospacedFonts);
                        if (!ok || font.family().isEmpty())
                            return;
                        char text[256];
                        FormatLogFont(LogFontFromFont(font, lf), text, static_cast<int>(sizeof text));
                        // setText raises textChanged, which reports the new font through
                        // OnChanged.
                        edit->setText(ToQString(text));
                    });
            control = box;
            form->addRow(Caption(field), box);
            break;
        }
        // The remaining kinds share a line edit; the length limit holds for FieldKind::Text alone.
        default:
        {
            auto* edit = new QLineEdit(this);
            if (field.kind == FieldKind::Text && field.maxLength > 0)
                edit->setMaxLength(field.maxLength);
            if (field.masked)
                edit->setEchoMode(QLineEdit::Password);
            if (field.normalize)
            {
                const auto normalize = field.normalize;
                // Connected before the onLeave handler below: Qt calls slots in the order of
                // connection, so the rule sees the normalized text.
                connect(edit, &QLineEdit::editingFinished, this,
                        [edit, normalize]()
                        {
                            const QString text = ToQString(normalize(FromQString(edit->text())));
                            if (text != edit->text())
                                edit->setText(text);
                        });
            }
            connect(edit, &QLineEdit::textChanged, this, [this, id]() { OnChanged(id); });
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, id]()
                    {
                        if (m_definition.onLeave)
                            ApplyRule([this, id](ControlValues& c) { m_definition.onLeave(id, c); });
                    });
            control = edit;
            if (field.browseId == 0)
            {
                form->addRow(Caption(field), edit);
                break;
            }
            // A folder picker beside the text, starting at the text.
            auto* box = new QWidget(this);
            auto* layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            // The row takes the box, but control and so m_controls still point to the edit, which
            // lets the reading code cast it to QLineEdit.
            edit->setParent(box);
            auto* browse = new QPushButton(QStringLiteral("&..."), box);
            browse->setObjectName(ObjectName(field.browseId));
            layout->addWidget(edit, 1);
            layout->addWidget(browse);
            const QString title = ToQString(field.browseTitle);
            connect(browse, &QPushButton::clicked, this,
                    [this, edit, title]()
                    {
                        const QString folder = QFileDialog::getExistingDirectory(this, title, edit->text());
                        if (!folder.isEmpty())
                            edit->setText(folder);
                    });
            form->addRow(Caption(field), box);
            break;
        }
        }
        control->setObjectName(ObjectName(id));
        m_controls[id] = control;
    }
    // The extension's widget is not entered in m_controls, so Controls and SetControls pass it by.
    // An id with no registered factory adds no row.
    if (m_definition.extension != 0)
    {
        auto it = Extensions().find(m_definition.extension);
        if (it != Extensions().end() && it->second)
            form->addRow(it->second(this, m_definition.extensionData));
    }
    if (m_definition.buttons.empty() && m_definition.defaultsId == 0)
        return;
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const PageButton& b : m_definition.buttons)
    {
        auto* button = new QPushButton(ToQString(b.caption), row);
        button->setObjectName(ObjectName(b.controlId));
        buttons->addWidget(button);
        m_buttons[b.controlId] = button;
        const std::function<void(ControlValues&)> click = b.onClick;
        connect(button, &QPushButton::clicked, this,
                [this, click]()
                {
                    if (!click)
                        return;
                    // The handler edits a copy of the values. Writing it back runs with m_filling
                    // set, so values a button changes do not emit ControlChanged.
                    ControlValues controls = Controls();
                    click(controls);
                    SetControls(controls);
                });
    }
    buttons->addStretch(1);
    if (m_definition.defaultsId != 0)
    {
        auto* defaults = new QPushButton(QStringLiteral("&Defaults"), row);
        defaults->setObjectName(ObjectName(m_definition.defaultsId));
        m_defaults = defaults;
        buttons->addWidget(defaults);
        connect(defaults, &QPushButton::clicked, this,
                [this]() { SetControls(DefaultControls(m_definition, Controls())); });
    }
    form->addRow(row);
}

// Null for a hidden field or an unknown id, so a caller with an id from outside must test the
// result.
QWidget* CPropertyPage::ControlWidget(UINT controlId) const
{
    auto it = m_controls.find(controlId);
    if (it != m_controls.end())
        return it->second;
    auto button = m_buttons.find(controlId);
    return button == m_buttons.end() ? nullptr : button->second;
}

// Gives an entry for each field, hidden ones included, in the text form SetControls takes: a
// ticked box is "1", the third list entry "2", a text list its visible text.
ControlValues CPropertyPage::Controls() const
{
    ControlValues values;
    for (const PropertyField& field : m_fields)
    {
        if (field.hidden)
        {
            values[field.controlId] = m_hidden.at(field.controlId);
            continue;
        }
        QWidget* control = ControlWidget(field.controlId);
        switch (field.kind)
        {
        case FieldKind::Check:
        {
            // Copied from named texts: assigning the literal directly trips a
            // false -Wrestrict of GCC 12 in the inlined string copy.
            static const CString kChecked("1"), kUnchecked("0");
            values[field.controlId] = static_cast<QCheckBox*>(control)->isChecked() ? kChecked : kUnchecked;
            break;
        }
        case FieldKind::ListIndex:
            values[field.controlId] = FromQString(QString::number(static_cast<QComboBox*>(control)->currentIndex()));
            break;
        case FieldKind::TextList:
            values[field.controlId] = FromQString(static_cast<QComboBox*>(control)->currentText());
            break;
        case FieldKind::Radio:
        {
            // -1 stays when no button of the group is on.
            int checked = -1;
            const auto& buttons = m_radios.at(field.controlId);
            for (size_t i = 0; i < buttons.size(); ++i)
                if (static_cast<QRadioButton*>(buttons[i])->isChecked())
                    checked = static_cast<int>(i);
            values[field.controlId] = FromQString(QString::number(checked));
            break;
        }
        case FieldKind::Colour:
        {
            // find and not [], since this method is const; a colour never set reads as empty text.
            auto it = m_colours.find(field.controlId);
            values[field.controlId] = it == m_colours.end() ? CString() : it->second;
            break;
        }
        case FieldKind::Font:
            values[field.controlId] = FromQString(
                control->findChild<QLineEdit*>(ObjectName(field.controlId) + QStringLiteral("_text"))->text());
            break;
        default: values[field.controlId] = FromQString(static_cast<QLineEdit*>(control)->text()); break;
        }
    }
    return values;
}

// Writes only the ids present in the map and leaves other controls as they are.
void CPropertyPage::SetControls(const ControlValues& controls)
{
    // The flag is up for the whole loop, because the setters raise the change signals and a rule
    // would otherwise see a half-filled page.
    m_filling = true;
    for (const PropertyField& field : m_fields)
    {
        auto it = controls.find(field.controlId);
        if (it == controls.end())
            continue;
        const CString& text = it->second;
        if (field.hidden)
        {
            m_hidden[field.controlId] = text;
            continue;
        }
        QWidget* control = ControlWidget(field.controlId);
        switch (field.kind)
        {
        // Only "1" ticks the box; an empty or other text clears it.
        case FieldKind::Check: static_cast<QCheckBox*>(control)->setChecked(text == "1"); break;
        // Text that is no number reads as 0 and picks the first entry; "-1" clears the selection.
        case FieldKind::ListIndex: static_cast<QComboBox*>(control)->setCurrentIndex(ToQString(text).toInt()); break;
        case FieldKind::TextList:
            // findText gives -1 for a text not in the list, which leaves nothing selected.
            static_cast<QComboBox*>(control)->setCurrentIndex(
                static_cast<QComboBox*>(control)->findText(ToQString(text)));
            break;
        case FieldKind::Radio:
        {
            const int index = ToQString(text).toInt();
            const auto& buttons = m_radios[field.controlId];
            // An index outside the group changes nothing, so "-1" from Controls leaves the buttons
            // as they were.
            if (index >= 0 && index < static_cast<int>(buttons.size()))
                static_cast<QRadioButton*>(buttons[static_cast<size_t>(index)])->setChecked(true);
            break;
        }
        case FieldKind::Colour:
            m_colours[field.controlId] = text;
            ShowColour(static_cast<QPushButton*>(control), text);
            break;
        case FieldKind::Font:
            control->findChild<QLineEdit*>(ObjectName(field.controlId) + QStringLiteral("_text"))
                ->setText(ToQString(text));
            break;
        default: static_cast<QLineEdit*>(control)->setText(ToQString(text)); break;
        }
    }
    m_filling = false;
    // Once, after the last value, since a field's state may depend on others.
    UpdateEnabled();
}

void CPropertyPage::UpdateEnabled()
{
    // One snapshot serves all the tests below, and it includes the hidden fields, so the tests can
    // depend on them.
    const ControlValues values = Controls();
    for (const PropertyField& field : m_fields)
    {
        if (field.hidden)
            continue;
        const bool enabled = IsFieldEnabled(field, values);
        ControlWidget(field.controlId)->setEnabled(enabled);
        if (field.browseId != 0)
            if (auto* browse = findChild<QWidget*>(ObjectName(field.browseId)))
                browse->setEnabled(enabled);
        // The label of a row follows its control.
        if (auto* form = qobject_cast<QFormLayout*>(layout()))
            if (QWidget* label = form->labelForField(ControlWidget(field.controlId)))
                label->setEnabled(enabled);
    }
    for (const PageButton& b : m_definition.buttons)
        if (b.enabled)
            m_buttons[b.controlId]->setEnabled(b.enabled(values));
    if (m_defaults && m_definition.defaultsEnabled)
        m_defaults->setEnabled(m_definition.defaultsEnabled(values));
}

// Used by onLeave and onShow. The rule works on a copy of all values, which SetControls then
// writes back in one go.
void CPropertyPage::ApplyRule(const std::function<void(ControlValues&)>& rule)
{
    // A message a rule shows takes the focus, which leaves the box again:
    // that does not run the rules a second time.
    if (m_filling || m_applying || !rule)
        return;
    m_applying = true;
    ControlValues controls = Controls();
    rule(controls);
    SetControls(controls);
    UpdateEnabled();
    m_applying = false;
}

void CPropertyPage::FirstShown()
{
    ApplyRule(m_definition.onShow);
}

void CPropertyPage::OnChanged(UINT controlId)
{
    if (m_filling)
        return;
    // The rule may change other fields; SetControls writes them with m_filling set, so one edit
    // runs onChange once.
    if (m_definition.onChange)
    {
        ControlValues controls = Controls();
        m_definition.onChange(controlId, controls);
        SetControls(controls);
    }
    UpdateEnabled();
    // Emitted last, so a listener that reads Controls gets the values after the rule.
    Q_EMIT ControlChanged(controlId);
}

CPropertySheet::CPropertySheet(const QString& title, std::vector<PropertySheetPage> pages, const PropertyValues& values,
                               int startPage, QWidget* parent)
    : QDialog(parent)
{
    m_run.title = FromQString(title);
    m_run.pages = std::move(pages);
    m_run.values = values;
    m_run.startPage = startPage;
    Build();
}

// Works on a copy of run; RunPropertySheetWindow carries the results back to the caller.
CPropertySheet::CPropertySheet(const PropertySheetRun& run, QWidget* parent) : QDialog(parent), m_run(run)
{
    Build();
}

// m_pages, m_shown and the tabs are filled in one loop, so one index names the same page in all of
// them and in m_definitions.
void CPropertySheet::Build()
{
    setWindowTitle(ToQString(m_run.title));
    if (m_run.sheetId != 0)
        setObjectName(ObjectName(m_run.sheetId));
    m_run.pagesShown.resize(m_definitions.size(), false); // pages the builder opens stay marked
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(m_tabs);
    for (size_t i = 0; i < m_definitions.size(); ++i)
    {
        const PropertySheetPage& definition = m_definitions[i];
        auto* page = new CPropertyPage(definition, m_tabs);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        // What the page showed when it opened: untouched values stay as read.
        m_shown.push_back(CopyIn(definition.fields, m_values));
        page->SetControls(InitialControls(definition, m_values));
        m_pages.push_back(page);
        m_tabs->addTab(page, ToQString(definition.caption));
    }
    const int startPage = m_run.startPage;
    if (startPage >= 0 && startPage < static_cast<int>(m_pages.size()))
        m_tabs->setCurrentIndex(startPage);
    // Keeps two marks: m_firstShown runs each page's FirstShown once, while pagesShown records for
    // the caller which pages were seen. They are separate because a page can arrive already marked
    // as shown, and its FirstShown must still run.
    auto shown = [this](int index)
    {
        if (index < 0 || index >= static_cast<int>(m_pages.size()))
            return;
        const size_t i = static_cast<size_t>(index);
        if (i < m_firstShown.size() && !m_firstShown[i])
        {
            // Marked before the call, so showing the tab again while FirstShown is running does
            // not start it twice.
            m_firstShown[i] = true;
            m_pages[i]->FirstShown();
        }
        if (i < m_run.pagesShown.size())
            m_run.pagesShown[i] = true;
    };
    m_firstShown.assign(m_pages.size(), false);
    // The start tab is handled by hand, as currentChanged is connected only below; connected
    // earlier, it would have fired when the first tab was added.
    if (!m_pages.empty())
        shown(m_tabs->currentIndex());
    connect(m_tabs, &QTabWidget::currentChanged, this, shown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    layout->addWidget(buttons);
}

int CPropertySheet::CurrentPage() const
{
    return m_tabs->currentIndex();
}

// Collects every page, opened or not, and lets AcceptPropertySheet decide. On success the dialog
// closes; otherwise it stays open, at the page that failed if one is named.
void CPropertySheet::accept()
{
    std::vector<ControlValues> controls;
    for (CPropertyPage* page : m_pages)
        controls.push_back(page->Controls());
    int errorPage = -1;
    if (AcceptPropertySheet(m_run, controls, m_shown, errorPage, m_lastError))
    {
        QDialog::accept();
        return;
    }
    if (errorPage < 0)
        return; // the sheet check told the user; the sheet stays as left
    // The page with the first error is shown with the control in focus.
    m_tabs->setCurrentIndex(errorPage);
    if (!m_lastError.text.IsEmpty())
        QMessageBox::warning(this, windowTitle(), ToQString(m_lastError.text));
    // Null when the error names no control of this page, a hidden field for example.
    if (QWidget* control = m_pages[static_cast<size_t>(errorPage)]->ControlWidget(m_lastError.controlId))
        control->setFocus();
}

// The last page and the pages seen go back on Cancel too; the values only on OK, so a cancelled
// run keeps run.values as they were.
bool RunPropertySheetWindow(PropertySheetRun& run, QWidget* parent)
{
    CPropertySheet sheet(run, parent);
    const bool ok = sheet.exec() == QDialog::Accepted;
    run.lastPage = sheet.CurrentPage();
    run.pagesShown = sheet.PagesShown();
    if (ok)
        run.values = sheet.Values();
    return ok;
}
