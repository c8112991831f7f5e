/*
 * Drives two dialogs whose content comes from a dialog model: a user action goes to the model
 * first, then the widgets are filled again from what the model now holds. The import dialog
 * refills its three lists whenever the focus in one of them moves. The wizard splits the filling,
 * so that scrolling or a used-bound edit redraws the outliers alone and the check box the
 * statistics alone. Filling raises some of the signals that user input raises, so m_filling is set
 * around it and the handlers concerned return while it is set.
 */
#include "ui/settings/gui/BoundWizardDialogs.h"

#include "util/HelpTopics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Reads the bytes as UTF-8, the encoding toStdString writes when texts go back to the model, so a
// text survives the round trip.
QString Qs(const CString& text)
{
    return QString::fromStdString(text.str());
}

QPushButton* Button(int id, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    // A push button in a dialog is auto-default unless told otherwise, and Return in a text box
    // would then press one. With this off, Return in the wizard's bound boxes just finishes the
    // edit.
    button->setAutoDefault(false);
    return button;
}

// Fixed notation with three decimals and a point in any locale: 1234.56789 gives "1234.568". The
// text is rounded, so it is for display; the exact value stays with the model.
QString Number(double value)
{
    return QString::number(value, 'f', 3);
}

// Setting the colours counts as an item change and raises cellChanged, so on the outliers grid
// this has to run while m_filling is set.
void Colour(QTableWidgetItem* item, bool changed)
{
    item->setForeground(Qt::white);
    item->setBackground(changed ? QColor(255, 0, 0) : QColor(0, 0, 255));
}

void ColourField(QLineEdit* field, bool changed)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, changed ? QColor(255, 0, 0) : QColor(0, 0, 255));
    palette.setColor(QPalette::Text, Qt::white);
    field->setPalette(palette);
    // Keeps the state readable as a property too, without comparing palette colours.
    field->setProperty("changed", changed);
}

} // namespace

CBoundWizImportDialog::CBoundWizImportDialog(CVenkBoundWizImportDlgModel& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("BoundWizImport"));
    setWindowTitle(tr("Select Solution Instance for Bound Wizard"));
    auto* layout = new QVBoxLayout(this);
    const char* const labels[3] = {"Select One Solution", "Select One Case", "Select One Period"};
    const QStringList headers[3] = {{tr("Solution ID"), tr("Date Time"), tr("Description")},
                                    {tr("Case ID"), tr("Description")},
                                    {tr("Period ID"), tr("Tag"), tr("Description")}};
    for (int i = 0; i < 3; ++i)
    {
        layout->addWidget(new QLabel(tr(labels[i]), this));
        m_lists[i] = new QTreeWidget(this);
        m_lists[i]->setObjectName(QStringLiteral("id%1").arg(1404 + i));
        m_lists[i]->setRootIsDecorated(false);
        m_lists[i]->setHeaderLabels(headers[i]);
        m_lists[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(m_lists[i]);
        // The list's index is captured by value, so one handler serves all three lists and still
        // knows which one moved.
        connect(m_lists[i], &QTreeWidget::currentItemChanged, this, [this, i] { OnCurrentChanged(i); });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = Button(1, tr("OK"), this);
    m_ok->setDefault(true);
    auto* cancel = Button(2, tr("Cancel"), this);
    auto* help = Button(57670, tr("Help"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHtmlHelpTopic("HIDD_BOUNDWIZ_IMPORT_SOLUTION"); });
    Refill();
}

// Rebuilds the three lists, their focus and the OK button from the model. Rows are appended in the
// model's order and never sorted, so an item's position in the list is also its row number in the
// model; OnCurrentChanged relies on that.
void CBoundWizImportDialog::Refill()
{
    // clear and setCurrentItem below both raise currentItemChanged; without the flag each would
    // report a focus change to the model and start another Refill inside this one.
    m_filling = true;
    for (int i = 0; i < 3; ++i)
    {
        const StoredSolutionList& list = m_model.List(static_cast<CVenkBoundWizImportDlgModel::ListKind>(i));
        m_lists[i]->clear();
        for (const StoredSolutionRow& row : list.rows)
        {
            QStringList texts{QString::number(row.id)};
            for (const CString& text : row.texts)
                texts << Qs(text);
            m_lists[i]->addTopLevelItem(new QTreeWidgetItem(texts));
        }
        // A focus of -1 or beyond the last row leaves the list without a current item: with 3
        // rows, 0 to 2 are taken and 3 is ignored.
        if (list.focused >= 0 && list.focused < m_lists[i]->topLevelItemCount())
            m_lists[i]->setCurrentItem(m_lists[i]->topLevelItem(list.focused));
        m_lists[i]->setEnabled(list.enabled);
    }
    m_ok->setEnabled(m_model.IsOkEnabled() != FALSE);
    m_filling = false;
}

void CBoundWizImportDialog::OnCurrentChanged(int list)
{
    if (m_filling)
        return;
    // Without a current item the index is -1, and the model is not told.
    const int row = m_lists[list]->indexOfTopLevelItem(m_lists[list]->currentItem());
    if (row < 0)
        return;
    m_model.OnListFocusChanged(static_cast<CVenkBoundWizImportDlgModel::ListKind>(list), row);
    // The whole dialog is read again, as the lists, their enabled state and the OK button all come
    // from the model.
    Refill();
}

CBoundWizardDialog::CBoundWizardDialog(CVenkBoundWizardDlgModel& model, QWidget* parent)
    : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("BoundWizard"));
    setWindowTitle(tr("Global Optimization Bound Wizard"));
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* alternate = new QHBoxLayout;
    alternate->addWidget(new QLabel(tr("Select Alternate Input Solution:"), this));
    m_alternates = new QComboBox(this);
    m_alternates->setObjectName(QStringLiteral("id1372"));
    for (const CString& text : m_model.AlternateList())
        m_alternates->addItem(Qs(text));
    // Adding the first item to an empty combo box selects it; -1 undoes this, so that no alternate
    // appears chosen before the user picks one.
    m_alternates->setCurrentIndex(-1);
    alternate->addWidget(m_alternates);
    alternate->addStretch();
    left->addLayout(alternate);

    m_stats = new QTableWidget(13, 2, this);
    m_stats->setObjectName(QStringLiteral("StatsGrid"));
    m_stats->horizontalHeader()->setVisible(false);
    m_stats->verticalHeader()->setVisible(false);
    m_stats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stats->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    left->addWidget(m_stats);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Proposed Default Upper Bound:"), this), 0, 0);
    m_upper = new QLineEdit(this);
    m_upper->setObjectName(QStringLiteral("id1316"));
    fields->addWidget(m_upper, 0, 1);
    fields->addWidget(new QLabel(tr("Proposed Default Lower Bound:"), this), 1, 0);
    m_lower = new QLineEdit(this);
    m_lower->setObjectName(QStringLiteral("id1384"));
    fields->addWidget(m_lower, 1, 1);
    for (QLineEdit* field : {m_upper, m_lower})
    {
        QFont font = field->font();
        font.setBold(true);
        field->setFont(font);
        // Fires when Return is pressed or the box loses focus, not at each key, so the model does
        // not see half-typed numbers.
        connect(field, &QLineEdit::editingFinished, this, &CBoundWizardDialog::ApplyFields);
    }
    left->addLayout(fields);

    auto* outliers = new QHBoxLayout;
    m_outliers = new QTableWidget(0, 4, this);
    m_outliers->setObjectName(QStringLiteral("id847"));
    m_outliers->setHorizontalHeaderLabels(
        {tr("Variable Name"), tr("Activity"), tr("Proposed Bound"), tr("Used Bound")});
    m_outliers->verticalHeader()->setVisible(false);
    // The grid holds just the rows the model currently shows, so its own scroll bar would have
    // nothing to move; m_scroll beside it moves the model's window over the outliers instead.
    m_outliers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_outliers, &QTableWidget::cellChanged, this, &CBoundWizardDialog::OnUsedBoundEdited);
    outliers->addWidget(m_outliers);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("OutliersScroll"));
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value)
            {
                // FillOutliers sets the bar's range and value itself; those changes must not go
                // back to the model as scrolling.
                if (m_filling)
                    return;
                m_model.ScrollTo(value);
                FillOutliers();
            });
    outliers->addWidget(m_scroll);
    left->addLayout(outliers);
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* ok = Button(1, tr("OK"), this);
    auto* cancel = Button(2, tr("Cancel"), this);
    auto* help = Button(57670, tr("Help"), this);
    auto* select = Button(1543, tr("Select Database Solution"), this);
    m_unboundedOnly = new QCheckBox(tr("Display Unbounded\nVariables Only"), this);
    m_unboundedOnly->setObjectName(QStringLiteral("id1422"));
    // Set before the toggled signal is connected, so showing the stored state does not reach the
    // model as a click.
    m_unboundedOnly->setChecked(m_model.UnboundedOnly());
    auto* save = Button(1530, tr("Save Bound Table"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{ok, cancel, help, select, m_unboundedOnly, save})
        right->addWidget(w);
    right->addStretch();
    top->addLayout(right);

    connect(ok, &QPushButton::clicked, this,
            [this]
            {
                // OnOk takes no values from the widgets: edits were handed to the model when they
                // were made. It runs before the dialog ends.
                m_model.OnOk();
                done(QDialog::Accepted);
            });
    connect(cancel, &QPushButton::clicked, this, &CBoundWizardDialog::OnCancelButton);
    connect(help, &QPushButton::clicked, this, [] { ShowHtmlHelpTopic("HIDD_VENK_BOUND_WIZARD"); });
    connect(select, &QPushButton::clicked, this,
            [this]
            {
                m_model.OnSelectDatabaseSolution();
                Refresh();
            });
    connect(m_unboundedOnly, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_model.OnUnboundedOnlyClicked(on);
                FillStats();
            });
    connect(save, &QPushButton::clicked, this, [this] { m_model.OnSaveBoundTable(); });
    // activated comes from the user's choice alone, not from setCurrentIndex, and also when the
    // same entry is picked again. The model gets the entry's text, not its index.
    connect(m_alternates, &QComboBox::activated, this,
            [this](int index)
            {
                m_model.OnAlternateSolutionChanged(CString(m_alternates->itemText(index).toStdString().c_str()));
                Refresh();
            });
    resize(760, 620);
    Refresh();
}

// Shows the whole model state after a change that can touch everything. The flag is cleared before
// the two fills because FillOutliers sets and clears it itself.
void CBoundWizardDialog::Refresh()
{
    m_filling = true;
    m_upper->setText(Qs(m_model.UpperText()));
    m_lower->setText(Qs(m_model.LowerText()));
    ColourField(m_upper, m_model.UpperChanged());
    ColourField(m_lower, m_model.LowerChanged());
    m_filling = false;
    FillStats();
    FillOutliers();
}

void CBoundWizardDialog::FillStats()
{
    const auto rows = m_model.StatsRows();
    // Stops at the shorter of the two, the model's rows or the grid's 13; setItem also deletes the
    // item it replaces, so repeated fills do not pile up.
    for (int r = 0; r < static_cast<int>(rows.size()) && r < m_stats->rowCount(); ++r)
    {
        m_stats->setItem(r, 0, new QTableWidgetItem(Qs(rows[static_cast<std::size_t>(r)].label)));
        auto* value = new QTableWidgetItem(Qs(rows[static_cast<std::size_t>(r)].value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_stats->setItem(r, 1, value);
    }
}

// Fills the grid with the model's current window of outliers and sets the scroll bar to match.
// Grid row r is row r of that window, not of the full list, and OnUsedBoundEdited passes the same
// number back.
void CBoundWizardDialog::FillOutliers()
{
    m_filling = true;
    const auto rows = m_model.OutlierRows();
    m_outliers->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const auto& row = rows[static_cast<std::size_t>(r)];
        const QString texts[4] = {Qs(row.name), Number(row.activity), Number(row.proposed), Number(row.used)};
        for (int c = 0; c < 4; ++c)
        {
            // Items are reused: this also runs while one of them reports an edit.
            QTableWidgetItem* item = m_outliers->item(r, c);
            if (!item)
            {
                item = new QTableWidgetItem;
                m_outliers->setItem(r, c, item);
            }
            item->setText(texts[c]);
            // Takes the editable flag from name, activity and proposed bound; the used bound in
            // column 3 keeps the default flags and can be edited in place.
            if (c != 3)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 3)
                Colour(item, row.changed);
        }
    }
    // The range comes before the value, because setValue clamps to the range in force. A
    // LargestFirst of 0 gives the range 0 to 0, and the bar cannot move. The page step is kept at
    // 1 or more.
    m_scroll->setRange(0, m_model.LargestFirst());
    m_scroll->setPageStep(std::max(1, m_model.Visible()));
    m_scroll->setValue(m_model.First());
    m_filling = false;
}

// Hands over both texts whichever box was edited, then shows what the model made of them, colours
// included.
void CBoundWizardDialog::ApplyFields()
{
    if (m_filling)
        return;
    m_model.ApplyDefaultBounds(CString(m_upper->text().toStdString().c_str()),
                               CString(m_lower->text().toStdString().c_str()));
    Refresh();
}

void CBoundWizardDialog::OnUsedBoundEdited(int row, int column)
{
    // Ignores the changes FillOutliers makes itself, and those in columns other than the used
    // bound.
    if (m_filling || column != 3)
        return;
    bool ok = false;
    // Accepts a number with a decimal point or an exponent whatever the locale: "1e3" is passed on
    // as 1000, while "1,5" or an empty text leaves ok false and the model untouched.
    const double value = m_outliers->item(row, column)->text().trimmed().toDouble(&ok);
    if (ok)
        m_model.SetUsedBound(row, value);
    // A text that is no number shows the bound in effect again.
    FillOutliers();
}

// The model decides: when OnCancel returns false the dialog stays open with its state unchanged.
void CBoundWizardDialog::OnCancelButton()
{
    if (m_model.OnCancel())
        done(QDialog::Rejected);
}

void CBoundWizardDialog::reject() {}

void CBoundWizardDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler would close by way of reject, which does nothing here, so the event is
    // accepted and the dialog ended directly. OnCancel is not called on this path.
    event->accept();
    done(QDialog::Rejected);
}
