/*
 * Shows the case comparison options as a modal window over the caller's request. Ticks of cases,
 * sections and formats go into the request's choices at once; the output name, the figure type and
 * the reports to open are gathered when OK is pressed. A handler changes the choices first and
 * then calls a Show method, which redraws ticks and enabled buttons from them. OK runs the
 * request's confirm callback while the window is still open and closes it only when that agrees.
 * Cancel just closes the window: edits already made stay in the request.
 */
#include "reports/gui/CaseComparisonDialog.h"

#include "reports/ReportEventSink.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{

// Keeps only a reference to the request, which must outlive the dialog. The widget pointers own
// nothing: Qt deletes each widget with its parent.
class CCaseComparisonDialog : public QDialog
{
public:
    // Works in three stages whose order matters: the widgets are made, then filled from the
    // choices, and the signals are connected last, so that filling the window does not run the
    // handlers.
    CCaseComparisonDialog(CCaseComparisonRequest& request, QWidget* parent) : QDialog(parent), m_request(request)
    {
        setObjectName(QStringLiteral("id176"));
        setWindowTitle(QStringLiteral("Case Comparison Report Options"));
        setSizeGripEnabled(true);
        CCaseComparisonChoices& c = m_request.choices;
        const QString extension = ToQString(m_request.workbookExtension);

        auto* layout = new QVBoxLayout(this);
        auto* top = new QHBoxLayout();
        auto* fileBox = new QGroupBox(QStringLiteral("Output File"), this);
        auto* fileLayout = new QHBoxLayout(fileBox);
        m_name = Named(new QLineEdit(ToQString(m_request.outputName), fileBox), 1145);
        m_name->setMaxLength(256);
        auto* browse = Named(new QPushButton(QStringLiteral("&..."), fileBox), 1147);
        fileLayout->addWidget(m_name, 1);
        fileLayout->addWidget(browse);
        top->addWidget(fileBox, 1);

        auto* formatBox = new QGroupBox(QStringLiteral("Output Format"), this);
        auto* formatLayout = new QVBoxLayout(formatBox);
        m_html = Named(new QCheckBox(QStringLiteral("  HTML"), formatBox), 61449);
        m_workbook = Named(new QCheckBox(QStringLiteral("  ") + extension.toUpper(), formatBox), 61448);
        m_text = Named(new QCheckBox(QStringLiteral("Text"), formatBox), 1423);
        for (QCheckBox* b : {m_html, m_workbook, m_text})
            formatLayout->addWidget(b);
        top->addWidget(formatBox);

        auto* openBox = new QGroupBox(QStringLiteral("Open Report"), this);
        auto* openLayout = new QVBoxLayout(openBox);
        m_openHtml = Named(new QCheckBox(QStringLiteral("HTML"), openBox), 1425);
        m_openWorkbook = Named(new QCheckBox(extension, openBox), 1426);
        m_openText = Named(new QCheckBox(QStringLiteral("Text"), openBox), 1424);
        for (QCheckBox* b : {m_openHtml, m_openWorkbook, m_openText})
            openLayout->addWidget(b);
        top->addWidget(openBox);
        layout->addLayout(top);

        auto* middle = new QHBoxLayout();
        auto* casesBox = new QGroupBox(QStringLiteral("Select Cases"), this);
        auto* casesLayout = new QGridLayout(casesBox);
        m_range = Named(new QLineEdit(casesBox), 1316);
        m_cases = Named(new QListWidget(casesBox), 1148);
        m_selectAllCases = Named(new QPushButton(QStringLiteral("&Select All"), casesBox), 1150);
        m_deselectAllCases = Named(new QPushButton(QStringLiteral("&Deselect All"), casesBox), 1151);
        m_totals = Named(new QRadioButton(QStringLiteral("&Period Totals"), casesBox), 1177);
        m_rates = Named(new QRadioButton(QStringLiteral("&Rates"), casesBox), 1178);
        casesLayout->addWidget(m_range, 0, 0, 1, 2);
        casesLayout->addWidget(m_cases, 1, 0, 1, 2);
        casesLayout->addWidget(m_selectAllCases, 2, 0);
        casesLayout->addWidget(m_deselectAllCases, 2, 1);
        casesLayout->addWidget(m_totals, 3, 0);
        casesLayout->addWidget(m_rates, 3, 1);
        middle->addWidget(casesBox, 1);

        auto* sectionsBox = new QGroupBox(QStringLiteral("Select Sections"), this);
        auto* sectionsLayout = new QGridLayout(sectionsBox);
        m_tree = Named(new QTreeWidget(sectionsBox), 61452);
        m_tree->setHeaderHidden(true);
        m_selectAllSections = Named(new QPushButton(QStringLiteral("&Select All"), sectionsBox), 61450);
        m_deselectAllSections = Named(new QPushButton(QStringLiteral("&Deselect All"), sectionsBox), 61451);
        sectionsLayout->addWidget(m_tree, 0, 0, 1, 2);
        sectionsLayout->addWidget(m_selectAllSections, 1, 0);
        sectionsLayout->addWidget(m_deselectAllSections, 1, 1);
        middle->addWidget(sectionsBox, 1);
        layout->addLayout(middle, 1);

        m_status = Named(new QLabel(ToQString(m_request.statusText), this), 1000);
        m_status->setStyleSheet(QStringLiteral("color: red"));
        layout->addWidget(m_status);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_ok = buttons->button(QDialogButtonBox::Ok);
        m_ok->setObjectName(QStringLiteral("id1"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
        layout->addWidget(buttons);

        // The state shown.
        for (const int number : c.GetCases())
        {
            // The case's number and its title, as the model's CASE table names it.
            const CString title = c.GetCaseTitle(number);
            // Giving the list as parent appends the item, so row i is the i-th number of GetCases.
            // The change handler passes the row on as the case index, which sorting the list would
            // break.
            auto* item = new QListWidgetItem(
                ToQString(CaseComparisonItemText(number) + (title.IsEmpty() ? CString() : "  " + title)), m_cases);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        // BuildTree ends in ShowSections, which enables OK and the select buttons, so it cannot
        // run before those exist.
        BuildTree();
        m_html->setChecked(c.html);
        m_workbook->setChecked(c.workbook);
        m_text->setChecked(c.text);
        m_openHtml->setChecked(c.html);
        m_openWorkbook->setChecked(c.workbook);
        m_openText->setChecked(c.text);
        // When the choices are not periodic neither button is ticked, and Confirm then stores
        // periodTotals as false.
        m_totals->setEnabled(c.periodic);
        m_rates->setEnabled(c.periodic);
        if (c.periodic)
            (c.periodTotals ? m_totals : m_rates)->setChecked(true);
        ShowCases();
        ShowFormats();

        connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
        connect(m_selectAllCases, &QPushButton::clicked, this,
                [this]
                {
                    m_request.choices.CheckAllCases(true);
                    CasesChanged();
                });
        connect(m_deselectAllCases, &QPushButton::clicked, this,
                [this]
                {
                    m_request.choices.CheckAllCases(false);
                    CasesChanged();
                });
        connect(m_cases, &QListWidget::itemChanged, this,
                [this](QListWidgetItem* item)
                {
                    // The setCheckState calls in ShowCases raise itemChanged too. Without this
                    // test each step of a redraw would be stored as a user's edit and start
                    // another redraw.
                    if (m_showing)
                        return;
                    m_request.choices.SetCaseChecked(static_cast<size_t>(m_cases->row(item)),
                                                     item->checkState() == Qt::Checked);
                    CasesChanged();
                });
        connect(m_range, &QLineEdit::editingFinished, this,
                [this]
                {
                    // editingFinished comes on Enter or when the field loses the focus, so a
                    // half-typed range is not applied. ShowCases then replaces the typed text with
                    // the range text of the choices.
                    m_request.choices.ApplyCaseRangeText(FromQString(m_range->text()));
                    CasesChanged();
                });
        connect(m_tree, &QTreeWidget::itemChanged, this,
                [this](QTreeWidgetItem* item, int)
                {
                    if (m_showing)
                        return;
                    // The item carries its index in the section list, set by BuildTree. The whole
                    // tree is redrawn afterwards, so whatever else the choices change along with
                    // this section shows too.
                    m_request.choices.SetSectionChecked(item->data(0, Qt::UserRole).toInt(),
                                                        item->checkState(0) == Qt::Checked);
                    m_tree->setCurrentItem(item);
                    ShowSections();
                });
        connect(m_selectAllSections, &QPushButton::clicked, this,
                [this]
                {
                    m_request.choices.CheckAllSections(true);
                    ShowSections();
                });
        connect(m_deselectAllSections, &QPushButton::clicked, this,
                [this]
                {
                    m_request.choices.CheckAllSections(false);
                    ShowSections();
                });
        for (QCheckBox* format : {m_html, m_workbook, m_text})
            connect(format, &QCheckBox::toggled, this, [this] { FormatsChanged(); });
        // OK goes to Confirm and not straight to accept, since the callback may refuse and the
        // window must then stay.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

private:
    // Sets the object name from a number, 1145 giving "id1145", and returns the widget with its
    // own type, so it can be made, named and stored in one expression.
    template <typename W>
    static W* Named(W* widget, int id)
    {
        widget->setObjectName(QStringLiteral("id%1").arg(id));
        return widget;
    }

    // Makes one item per section, items[i] for nodes[i]. A parent must stand before its children
    // in the list: parents -1, 0, 0 give one top item with two below it, while a parent still to
    // come would be null here and its child would not appear in the tree.
    void BuildTree()
    {
        const auto& nodes = m_request.choices.GetSections();
        std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            QTreeWidgetItem* item =
                nodes[i].parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(items[nodes[i].parent]);
            item->setText(0, ToQString(CaseComparisonSectionDisplayName(nodes[i].name)));
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            items[i] = item;
        }
        m_tree->expandAll();
        m_items = items;
        ShowSections();
    }

    void ShowSections()
    {
        m_showing = true;
        const auto& nodes = m_request.choices.GetSections();
        for (size_t i = 0; i < nodes.size() && i < m_items.size(); ++i)
            m_items[i]->setCheckState(0, nodes[i].checked ? Qt::Checked : Qt::Unchecked);
        m_showing = false;
        m_selectAllSections->setEnabled(m_request.choices.CanSelectAllSections());
        m_deselectAllSections->setEnabled(m_request.choices.CanDeselectAllSections());
        m_ok->setEnabled(m_request.choices.CanConfirm());
    }

    // Redraws the case ticks, range text and buttons from the choices. It ends with ShowSections
    // so that OK is refreshed after a change of cases as well.
    void ShowCases()
    {
        m_showing = true;
        const CCaseComparisonChoices& c = m_request.choices;
        for (int i = 0; i < m_cases->count(); ++i)
            m_cases->item(i)->setCheckState(c.IsCaseChecked(static_cast<size_t>(i)) ? Qt::Checked : Qt::Unchecked);
        m_showing = false;
        m_range->setText(ToQString(c.GetCaseRangeText()));
        m_selectAllCases->setEnabled(c.CanSelectAllCases());
        m_deselectAllCases->setEnabled(c.CanDeselectAllCases());
        ShowSections();
    }

    void CasesChanged()
    {
        m_status->clear();
        ShowCases();
    }

    // A report can be opened only if its format is written. Disabling a box does not clear its
    // tick, which is why Confirm also tests isEnabled.
    void ShowFormats()
    {
        const CCaseComparisonChoices& c = m_request.choices;
        m_openHtml->setEnabled(c.html);
        m_openWorkbook->setEnabled(c.workbook);
        m_openText->setEnabled(c.text);
        m_ok->setEnabled(c.CanConfirm());
    }

    // Stores the formats and lets an open box follow its format only where that format changed, so
    // the user's other open choices stay. With HTML and text on and Open Text unticked, turning
    // the workbook on gives before {1, 0, 1} and after {1, 1, 1}: only open[1] is set.
    void FormatsChanged()
    {
        CCaseComparisonChoices& c = m_request.choices;
        const bool before[] = {c.html, c.workbook, c.text};
        c.html = m_html->isChecked();
        c.workbook = m_workbook->isChecked();
        c.text = m_text->isChecked();
        const bool after[] = {c.html, c.workbook, c.text};
        QCheckBox* open[] = {m_openHtml, m_openWorkbook, m_openText};
        for (int i = 0; i < 3; ++i)
            if (before[i] != after[i])
                open[i]->setChecked(after[i]);
        ShowFormats();
    }

    void Browse()
    {
        const QString extension = ToQString(m_request.workbookExtension);
        // Only the file name without its last extension is taken over, not the folder:
        // /a/run.v2.xlsx becomes run.v2. Nothing is written here, and no question is asked about
        // an existing file.
        const QString chosen = QFileDialog::getSaveFileName(
            this, QString(), m_name->text() + QStringLiteral(".") + extension,
            QStringLiteral("Model Files (*.%1)").arg(extension), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!chosen.isEmpty())
            m_name->setText(QFileInfo(chosen).completeBaseName());
    }

    // Completes the request, then runs its callback with the sink's text led to the status line. A
    // refusal leaves the window open, and the user can change the choices and press OK again.
    void Confirm()
    {
        CCaseComparisonChoices& c = m_request.choices;
        m_request.outputName = FromQString(m_name->text());
        c.periodTotals = m_totals->isChecked();
        c.openHtml = m_openHtml->isEnabled() && m_openHtml->isChecked();
        c.openWorkbook = m_openWorkbook->isEnabled() && m_openWorkbook->isChecked();
        c.openText = m_openText->isEnabled() && m_openText->isChecked();
        // The report's progress shows in the status line while it runs.
        CReportEventSink& sink = GetReportEventSink();
        // The handler set below captures this dialog, so the previous one has to be put back
        // before the dialog goes away.
        const auto previous = sink.m_dialogText;
        sink.m_dialogText = [this](const CString& text)
        {
            m_status->setText(ToQString(text));
            // Lets the label repaint while the callback keeps this thread busy. User input is held
            // back, so a second click on OK cannot start Confirm again inside the first.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool close = !m_request.confirm || m_request.confirm(m_request);
        QApplication::restoreOverrideCursor();
        sink.m_dialogText = previous;
        if (close)
            accept();
    }

    CCaseComparisonRequest& m_request;
    QLineEdit* m_name = nullptr;
    QCheckBox *m_html = nullptr, *m_workbook = nullptr, *m_text = nullptr;
    QCheckBox *m_openHtml = nullptr, *m_openWorkbook = nullptr, *m_openText = nullptr;
    QLineEdit* m_range = nullptr;
    QListWidget* m_cases = nullptr;
    QPushButton *m_selectAllCases = nullptr, *m_deselectAllCases = nullptr;
    QRadioButton *m_totals = nullptr, *m_rates = nullptr;
    QTreeWidget* m_tree = nullptr;
    // Items by section index, parallel to GetSections; the tree owns them.
    std::vector<QTreeWidgetItem*> m_items;
    QPushButton *m_selectAllSections = nullptr, *m_deselectAllSections = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    // True while a Show method sets ticks; the item handlers return at once then.
    bool m_showing = false;
};

} // namespace

// With no parent given the active window is used. False tells only that no OK was confirmed; the
// choices may have changed all the same.
bool RunCaseComparisonDialog(CCaseComparisonRequest& request, QWidget* parent)
{
    CCaseComparisonDialog dialog(request, parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void RegisterCaseComparisonDialog()
{
    SetCaseComparisonDialog([](CCaseComparisonRequest& request) { return RunCaseComparisonDialog(request); });
}
