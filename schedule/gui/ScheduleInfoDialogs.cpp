/*
 * Builds two dialogs from models that do the computing: one lists streams beside the qualities of
 * the current stream, the other shows a batch as captioned texts, switches and a table. The
 * constructors set up the model first and then make the widgets from its fields. A change of
 * stream row passes the row's index to the model and refills the quality list from it. The batch
 * dialog opens the quality dialog on the component named in its current table row.
 */
#include "schedule/gui/ScheduleInfoDialogs.h"

#include "schedule/document/SchedDoc.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The object name by which findChild can reach a widget: 1319 gives "id1319".
QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// Columns from firstRight on are right-aligned. A value equal to the column count, such as 2 for
// two columns, leaves the default alignment everywhere. The list has no parent yet; the dialog
// owns it once it is in the dialog's layout.
QTreeWidget* List(int id, const std::vector<CString>& columns, int firstRight)
{
    auto* list = new QTreeWidget;
    list->setObjectName(Id(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    for (const CString& c : columns)
        headers << ToQString(c);
    list->setHeaderLabels(headers);
    for (int c = firstRight; c < static_cast<int>(columns.size()); ++c)
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return list;
}

// Constructing the item with the list appends the row and gives the list ownership. firstRight
// must equal the value given to List, or cells and headers align differently.
void AddRow(QTreeWidget* list, const std::vector<CString>& cells, int firstRight)
{
    auto* item = new QTreeWidgetItem(list);
    for (size_t c = 0; c < cells.size(); ++c)
    {
        const int column = static_cast<int>(c);
        item->setText(column, ToQString(cells[c]));
        if (column >= firstRight)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Widths are taken from the rows present now, so this has to run after the rows are added.
void FitColumns(QTreeWidget* list)
{
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

QPushButton* Button(int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text));
    b->setObjectName(Id(id));
    return b;
}
} // namespace

CSxQualityInfoDlg::CSxQualityInfoDlg(const CSchedDoc& doc, const CString& preselect, QWidget* parent)
    : QDialog(parent), m_model(doc, preselect)
{
    setObjectName(QStringLiteral("dialog290"));
    setWindowTitle(QStringLiteral("Qualities"));
    setSizeGripEnabled(true);
    m_streams = List(1319, {"Component", "Description"}, 2);
    for (const auto& s : m_model.Streams())
        AddRow(m_streams, {s.tag, s.description}, 2);
    FitColumns(m_streams);
    // A negative index means no stream is selected; no row is made current then.
    if (m_model.Selected() >= 0)
    {
        QTreeWidgetItem* item = m_streams->topLevelItem(m_model.Selected());
        m_streams->setCurrentItem(item);
        m_streams->scrollToItem(item);
    }
    m_qualities = List(1320, m_model.QualityColumns(), 1);
    // Connected after m_qualities exists, because the handler fills that list. The preselection
    // above came before the connection and so triggers nothing, which is why FillQualities is
    // called once directly below.
    connect(m_streams, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*)
            {
                // Losing the current row is reported to the model as -1, which the constructor too
                // reads as no selection.
                m_model.Select(current ? m_streams->indexOfTopLevelItem(current) : -1);
                FillQualities();
            });
    FillQualities();
    auto* ok = Button(1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_streams, 1);
    lists->addWidget(m_qualities, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(640, 360);
}

// clear() removes the rows but keeps the header, so the columns set in the constructor stay while
// the stream changes.
void CSxQualityInfoDlg::FillQualities()
{
    m_qualities->clear();
    for (const auto& row : m_model.QualityRows())
        AddRow(m_qualities, row, 1);
    FitColumns(m_qualities);
}

// The document is kept by reference for OpenQualities, so it must outlive the dialog.
CBatchInfo::CBatchInfo(const CVRKUnitObject& unit, const CVRKBatchObject& batch, const CSchedDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_model(unit, batch, doc)
{
    setObjectName(QStringLiteral("dialog249"));
    setWindowTitle(QStringLiteral("Batch Information"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference and moves on after the value is placed, so the order of the
    // calls below is the order on screen.
    const auto field = [&](const char* caption, int id, const CString& text)
    {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        auto* value = new QLabel(ToQString(text));
        value->setObjectName(Id(id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row++, 1);
    };
    field("Type:", 1038, m_model.m_type);
    field("Throughput:", 1045, m_model.m_throughput);
    field("TimeSlice:", 1234, m_model.m_timeSlice);
    field("Synchronization:", 1046, m_model.m_synchronization);
    field("From:", 1039, m_model.m_from);
    field("To:", 1040, m_model.m_to);
    field("Days:", 1044, m_model.m_days);
    field("Amount:", 1041, m_model.m_amount);
    field("Rate:", 1042, m_model.m_rate);

    const auto box = [this](int id, const char* text)
    {
        auto* b = new QCheckBox(QString::fromLatin1(text));
        b->setObjectName(Id(id));
        // Qt has already toggled the box when clicked arrives, so the checks are set again from
        // the model after its reset. setChecked emits toggled but not clicked, so ShowSwitches
        // does not call this handler again.
        connect(b, &QCheckBox::clicked, this,
                [this]
                {
                    m_model.ResetSwitches();
                    ShowSwitches();
                });
        return b;
    };
    m_start = box(1309, "Start Batch");
    m_overlapping = box(1306, "Overlapping");
    m_last = box(1307, "Last Batch");
    m_idle = box(1308, "Idle");
    // Needs the four boxes above to exist, as it sets them together.
    ShowSwitches();
    auto* switches = new QVBoxLayout;
    for (QCheckBox* b : {m_start, m_overlapping, m_last, m_idle})
        switches->addWidget(b);
    switches->addStretch(1);

    auto* mismatch = new QLabel(ToQString(m_model.m_mismatch));
    mismatch->setObjectName(Id(1047));
    std::vector<CString> columns = m_model.m_columns;
    m_list = List(1043, columns, m_model.m_nFirstRightColumn);
    for (const auto& r : m_model.m_rows)
        AddRow(m_list, r, m_model.m_nFirstRightColumn);
    FitColumns(m_list);
    if (m_list->topLevelItemCount() > 0)
    {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->scrollToItem(m_list->topLevelItem(0));
    }
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenQualities(); });

    auto* qualities = Button(1320, "&Qualities");
    qualities->setEnabled(m_model.m_bQualities);
    connect(qualities, &QPushButton::clicked, this, [this] { OpenQualities(); });
    auto* bounds = Button(1322, "&Edit Bounds...");
    bounds->setEnabled(false);
    auto* ok = Button(1, "OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(qualities);
    buttons->addWidget(bounds);
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(switches);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mismatch);
    layout->addWidget(m_list, 1);
    resize(640, 480);
}

// The enabling loop leaves out m_idle, whose enabled state therefore does not follow
// m_bSwitchesEnabled.
void CBatchInfo::ShowSwitches()
{
    m_start->setChecked(m_model.m_bStartBatch);
    m_overlapping->setChecked(m_model.m_bOverlapping);
    m_last->setChecked(m_model.m_bLastBatch);
    m_idle->setChecked(m_model.m_bIdle);
    for (QCheckBox* b : {m_start, m_overlapping, m_last})
        b->setEnabled(m_model.m_bSwitchesEnabled);
}

// Reached from the button and from a double click on a row. The button is disabled when there are
// no qualities but the double click is not, so the test is needed here as well.
void CBatchInfo::OpenQualities()
{
    if (!m_model.m_bQualities)
    {
        QApplication::beep();
        return;
    }
    QTreeWidgetItem* selected = m_list->currentItem();
    // Column 0 of the current row names the stream to preselect; without a current row an empty
    // name is passed.
    CSxQualityInfoDlg dialog(m_doc, selected ? FromQString(selected->text(0)) : CString(), this);
    dialog.exec();
}
