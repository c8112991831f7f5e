/*
 * Lays out a dialog of six caption and value rows in three group boxes beside an OK button. The
 * constructor builds the labels once; SetTexts overwrites them and Texts reads the same labels, so
 * the labels themselves are the one store of the values.
 */
#include "schedule/gui/GanttInfoDialog.h"

#include "gui/framework/QtText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The id becomes the object name, so 1232 gives "id1232". The label is returned for later filling
// but belongs to the widget that holds the grid.
QLabel* Field(QGridLayout* grid, int row, const char* caption, int id)
{
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    auto* value = new QLabel;
    value->setObjectName(QStringLiteral("id%1").arg(id));
    value->setMinimumWidth(160);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
    return value;
}
} // namespace

CGanttInfoDlg::CGanttInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog274"));
    setWindowTitle(QStringLiteral("Batch Information by Period"));
    auto* unitBox = new QGroupBox;
    auto* unitGrid = new QGridLayout(unitBox);
    m_unit = Field(unitGrid, 0, "Unit:", 1232);
    auto* timeBox = new QGroupBox;
    auto* timeGrid = new QGridLayout(timeBox);
    m_from = Field(timeGrid, 0, "From:", 1039);
    m_to = Field(timeGrid, 1, "To:", 1040);
    m_days = Field(timeGrid, 2, "Days:", 1044);
    auto* amountBox = new QGroupBox;
    auto* amountGrid = new QGridLayout(amountBox);
    m_amount = Field(amountGrid, 0, "Amount:", 1041);
    m_rate = Field(amountGrid, 1, "Rate:", 1042);
    // This box has two rows and its neighbour three; the empty row 2 takes the spare height, which
    // keeps Amount and Rate at the top.
    amountGrid->setRowStretch(2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(unitBox, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(timeBox);
    bottom->addWidget(amountBox);
    // Boxes and button have no parent until their layouts are added here, which hands them to the
    // dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

void CGanttInfoDlg::SetTexts(const SchedRunInfo& info)
{
    m_unit->setText(ToQString(info.unit));
    m_from->setText(ToQString(info.from));
    m_to->setText(ToQString(info.to));
    m_amount->setText(ToQString(info.amount));
    m_rate->setText(ToQString(info.rate));
    m_days->setText(ToQString(info.days));
}

SchedRunInfo CGanttInfoDlg::Texts() const
{
    // The values go by position, so their order must follow SchedRunInfo.
    return {FromQString(m_unit->text()),   FromQString(m_from->text()), FromQString(m_to->text()),
            FromQString(m_amount->text()), FromQString(m_rate->text()), FromQString(m_days->text())};
}
