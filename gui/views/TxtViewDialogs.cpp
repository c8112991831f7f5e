/*
 * Builds the two dialogs and moves values between their controls and the rule objects behind them.
 * The find dialog fills its list and check boxes from the history profile when constructed, and
 * writes them back before a find button ends it, so the profile carries the search to whoever runs
 * it. The go-to dialog keeps its state in m_goTo: a finished edit or a picked row goes in there
 * first, then Refresh rewrites the controls from it. The controls are therefore a copy, and
 * m_refreshing stops that rewrite from being taken for user input.
 */
#include "gui/views/TxtViewDialogs.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "gui/views/TxtView.h"
#include "util/text/FindHistory.h"
#include "util/text/TxtDocText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The id goes into the object name, so 7269 gives "id7269"; a lookup by name depends on this form.
QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    return button;
}
} // namespace

CFindDlg::CFindDlg(QWidget* parent, const QString& initialText) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find"));
    setObjectName(QStringLiteral("id7009"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("id7241"));
    m_combo->setEditable(true);
    // Stops the combo box from adding typed text to its own list on Enter. SaveFindSettings passes
    // the typed text separately from the items.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumContentsLength(30);
    m_matchCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    m_matchCase->setObjectName(QStringLiteral("id7239"));
    m_wrapBeep = new QCheckBox(QStringLiteral("&Beep when passed end of file"), this);
    m_wrapBeep->setObjectName(QStringLiteral("id7240"));
    m_next = Button(QStringLiteral("Find &Next"), 7269, this);
    m_next->setDefault(true);
    m_previous = Button(QStringLiteral("Find &Previous"), 7238, this);
    QPushButton* cancel = Button(QStringLiteral("Cancel"), 2, this);
    QPushButton* help = Button(QStringLiteral("&Help"), 57670, this);
    SetHelpTopic(this, QStringLiteral("HIDD_FIND"));
    ConnectHelpButton(help);

    auto* what = new QLabel(QStringLiteral("Find &What:"), this);
    what->setBuddy(m_combo);
    auto* left = new QVBoxLayout;
    left->addWidget(what);
    left->addWidget(m_combo);
    left->addWidget(m_matchCase);
    left->addWidget(m_wrapBeep);
    left->addStretch();
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {m_next, m_previous, cancel, help})
        right->addWidget(b);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The lambdas call virtual methods at click time, so a derived dialog's override runs even
    // though the connection is made in this constructor.
    connect(m_next, &QPushButton::clicked, this, [this]() { OnFindNext(); });
    connect(m_previous, &QPushButton::clicked, this, [this]() { OnFindPrevious(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An editable combo box's popup is normally a QListView; with any other view the cast gives
    // null and the double click is left unconnected.
    if (auto* list = qobject_cast<QListView*>(m_combo->view()))
        connect(list, &QListView::doubleClicked, this, [this]() { OnComboDoubleClick(); });
    LoadFromProfile(initialText);
    m_combo->setFocus();
}

void CFindDlg::LoadFromProfile(const QString& initialText)
{
    CFindHistory history = TextViewFindHistory();
    // Emptying the list first lets this be called again without doubling the entries.
    m_combo->clear();
    for (const CString& entry : history.InitialList(FromQString(initialText)))
        m_combo->addItem(ToQString(entry));
    if (m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
    m_matchCase->setChecked(history.GetFindMatchCase());
    m_wrapBeep->setChecked(history.GetFindWrapBeep());
}

void CFindDlg::SaveFindSettings()
{
    std::vector<CString> list;
    for (int i = 0; i < m_combo->count(); ++i)
        list.push_back(FromQString(m_combo->itemText(i)));
    const CString typed = FromQString(m_combo->currentText());
    CFindHistory history = TextViewFindHistory();
    // The dialog has no box for whole-word search, so the stored value is read and handed back
    // unchanged.
    history.SaveFindSettings(typed, list, m_matchCase->isChecked(), m_wrapBeep->isChecked(),
                             history.GetFindWholeWord());
}

void CFindDlg::OnFindNext()
{
    // Saving comes before done(), so the settings are already in the profile when the caller sees
    // the result. That result is 7269, not QDialog::Accepted, so callers must compare it with
    // FindNextResult.
    SaveFindSettings();
    done(FindNextResult);
}

void CFindDlg::OnFindPrevious()
{
    SaveFindSettings();
    done(FindPreviousResult);
}

void CFindDlg::OnComboDoubleClick()
{
    // Goes through the virtual method, so a derived dialog that overrides only OnFindNext also
    // changes the double click.
    OnFindNext();
}

CGoToDlg::CGoToDlg(const CTxtDocText& doc, int targetLine, QWidget* parent) : QDialog(parent), m_goTo(doc, targetLine)
{
    setWindowTitle(QStringLiteral("Go To"));
    setObjectName(QStringLiteral("id7010"));
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("id7246"));
    m_lineRange = new QLabel(this);
    m_lineRange->setObjectName(QStringLiteral("id7244"));
    m_page = new QLineEdit(this);
    m_page->setObjectName(QStringLiteral("id7245"));
    m_pageRange = new QLabel(this);
    m_pageRange->setObjectName(QStringLiteral("id7243"));
    m_sections = new QListWidget(this);
    m_sections->setObjectName(QStringLiteral("id7242"));
    // Rows are added in the order of the names, so a row number serves directly as the section
    // index in OnSectionSelected and Refresh.
    for (const CString& name : m_goTo.GetSectionNames())
        m_sections->addItem(ToQString(name));

    auto* form = new QFormLayout;
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(m_line);
    lineRow->addWidget(m_lineRange);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(m_page);
    pageRow->addWidget(m_pageRange);
    form->addRow(QStringLiteral("&Line:"), lineRow);
    form->addRow(QStringLiteral("&Page:"), pageRow);
    form->addRow(QStringLiteral("&Section:"), m_sections);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = Button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    QPushButton* cancel = Button(QStringLiteral("Cancel"), 2, this);
    QPushButton* help = Button(QStringLiteral("&Help"), 57670, this);
    SetHelpTopic(this, QStringLiteral("HIDD_GOTO"));
    ConnectHelpButton(help);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // editingFinished comes on Enter and also when focus leaves, even if nothing was typed. The
    // isModified test drops those empty visits, so tabbing through the box leaves the target
    // alone. On Enter it fires before the default button acts, so the target has moved by the time
    // OK closes the dialog.
    connect(m_line, &QLineEdit::editingFinished, this,
            [this]()
            {
                if (m_refreshing || !m_line->isModified())
                    return;
                m_goTo.OnLineChanged(FromQString(m_line->text()));
                Refresh();
            });
    connect(m_page, &QLineEdit::editingFinished, this,
            [this]()
            {
                if (m_refreshing || !m_page->isModified())
                    return;
                m_goTo.OnPageChanged(FromQString(m_page->text()));
                Refresh();
            });
    connect(m_sections, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // The row is -1 when the list has no current item, which is no choice of section.
                if (m_refreshing || row < 0)
                    return;
                m_goTo.OnSectionSelected(row);
                Refresh();
            });
    connect(m_sections, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // Ranges and enabled states are set once; Refresh never touches them.
    m_lineRange->setText(ToQString(m_goTo.GetLineRangeText()));
    m_pageRange->setText(ToQString(m_goTo.GetPageRangeText()));
    m_page->setEnabled(m_goTo.IsPageEnabled());
    m_sections->setEnabled(m_goTo.IsSectionListEnabled());
    Refresh();
    // Focus goes to the first useful control: three sections give the list, while one section with
    // pages enabled gives the page box. Its text is selected after Refresh, since setText would
    // drop the selection.
    if (m_sections->count() > 1)
        m_sections->setFocus();
    else if (m_goTo.IsPageEnabled())
    {
        m_page->setFocus();
        m_page->selectAll();
    }
    else
        m_line->setFocus();
}

// Rewrites line, page and section together, so an edit in one shows in the others.
void CGoToDlg::Refresh()
{
    m_refreshing = true;
    m_line->setText(ToQString(m_goTo.GetLineText()));
    m_line->setModified(false);
    m_page->setText(ToQString(m_goTo.GetPageText()));
    m_page->setModified(false);
    const int section = m_goTo.GetSelectedSection();
    // With three rows, 0 to 2 are selected; an index of -1 or 3 leaves the current row as it was.
    // setCurrentRow emits currentRowChanged at once, and without the flag that would count as the
    // user picking the section.
    if (section >= 0 && section < m_sections->count())
        m_sections->setCurrentRow(section);
    m_refreshing = false;
}
