// The property-specific tolerances of the recursion sheet's Tolerances page:
// the grid of code, ATOL and RTOL over the page's tolerance list with its
// scroll bar, Add (the Select Property dialog) and Remove.
#include "ui/settings/gui/ToleranceGrid.h"

#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "util/HelpTopics.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{
// Puts the page's tolerance list on screen. Typing, scrolling, Add and Remove all change m_list
// first and then call Show, which brings the scroll bar and the grid view into line with it. The
// list is shared with the page's data, so the changes need no copying back.
class CToleranceGrid : public QGroupBox
{
public:
    CToleranceGrid(QWidget* parent, std::shared_ptr<CPropertyToleranceList> list)
        : QGroupBox(QStringLiteral("Property Specific Tolerances"), parent), m_list(std::move(list))
    {
        setObjectName(QStringLiteral("id16146"));
        auto* layout = new QHBoxLayout(this);
        m_view = new CWizGridView(m_list->grid, this);
        m_view->setObjectName(QStringLiteral("toleranceGrid"));
        m_view->SizeColumns();
        m_scroll = new QScrollBar(Qt::Vertical, this);
        m_scroll->setObjectName(QStringLiteral("toleranceScroll"));
        // A page step is as many records as the grid has rows.
        m_scroll->setPageStep(CScaleWizGrid::kRows);
        layout->addWidget(m_view, 1);
        layout->addWidget(m_scroll);
        auto* buttons = new QVBoxLayout();
        auto* add = new QPushButton(QStringLiteral("&Add..."), this);
        add->setObjectName(QStringLiteral("id%1").arg(IDC_TOLERANCES_ADD));
        auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
        remove->setObjectName(QStringLiteral("id%1").arg(IDC_TOLERANCES_REMOVE));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        // The first Show comes before the connections, so setting up the scroll bar triggers no
        // scrolling.
        Show();

        // Typed cells reach their records after every editor message; a move
        // past the grid's first or last row scrolls one record.
        connect(m_view, &CWizGridView::EditorMessageDone, this,
                [this](unsigned)
                {
                    m_list->CommitGridEdits();
                    Show();
                });
        connect(m_view, &CWizGridView::PastEdge, this,
                [this]()
                {
                    // The edge flags tell which end was passed: the last row scrolls down,
                    // otherwise up. They are read before ClearEdgeFlags resets them for the next
                    // move.
                    m_list->Scroll(m_list->grid.IsPastLastRow() ? ToleranceScroll::LineDown : ToleranceScroll::LineUp);
                    m_list->grid.ClearEdgeFlags();
                    Show();
                });
        connect(m_scroll, &QScrollBar::valueChanged, this,
                [this](int value)
                {
                    // valueChanged also comes from Show's own setRange and setValue, and m_filling
                    // filters those out. The bar's value is the index of the first visible record,
                    // and the grid is drawn again only when Scroll reports a change.
                    if (!m_filling && m_list->Scroll(ToleranceScroll::Thumb, value))
                        Show();
                });
        connect(add, &QPushButton::clicked, this, [this]() { OnAdd(); });
        connect(remove, &QPushButton::clicked, this,
                [this]()
                {
                    if (m_list->RemoveSelected())
                        Show();
                });
    }

    // An edit still open when the sheet closes reaches its record.
    ~CToleranceGrid() override
    {
        // Done in the destructor body, where the list and the view still exist and the signal
        // connections still stand.
        if (m_view->Editor())
            m_view->CommitEditor();
    }

private:
    void Show()
    {
        m_filling = true;
        // The range goes first because a scroll bar clamps its value to the range. With an old
        // range of 0 to 2 and a first visible record of 5, setting the value first would leave the
        // bar at 2.
        m_scroll->setRange(0, m_list->ScrollMaximum());
        m_scroll->setValue(m_list->FirstVisible());
        m_view->Sync();
        m_filling = false;
    }

    // Offers the codes the list says can be added and adds the chosen one. Cancel leaves the list
    // as it was.
    void OnAdd()
    {
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("id%1").arg(IDD_SELECT_PROPERTY));
        dialog.setWindowTitle(QStringLiteral("Select Property"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* choices = new QListWidget(&dialog);
        choices->setObjectName(QStringLiteral("id16018"));
        // Sorting is on before the items arrive, so row 0, selected below, is the first code in
        // sorted order and OK works without a click.
        choices->setSortingEnabled(true);
        for (const CString& code : m_list->Offer())
            choices->addItem(ToQString(code));
        if (choices->count() > 0)
            choices->setCurrentRow(0);
        layout->addWidget(choices);
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
        buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("id9"));
        layout->addWidget(buttons);
        // Shared by OK and a double click. With nothing selected, as when there are no codes to
        // offer, it beeps and keeps the dialog open. The captures by reference hold because exec
        // returns before these locals go away.
        auto accept = [&]()
        {
            if (!choices->currentItem())
            {
                QApplication::beep();
                return;
            }
            dialog.accept();
        };
        connect(buttons, &QDialogButtonBox::accepted, &dialog, accept);
        connect(choices, &QListWidget::itemDoubleClicked, &dialog, accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Help opens its topic and leaves the dialog open.
        connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                []() { ShowHtmlHelpTopic("HIDD_SELECT_PROPERTY"); });
        if (dialog.exec() != QDialog::Accepted)
            return;
        // A current item is certain here, since the handler above accepts only with one. The text
        // is read while the dialog still exists.
        m_list->Add(FromQString(choices->currentItem()->text()));
        Show();
    }

    std::shared_ptr<CPropertyToleranceList> m_list;
    CWizGridView* m_view = nullptr;
    QScrollBar* m_scroll = nullptr;
    // True while Show moves the scroll bar.
    bool m_filling = false;
};
} // namespace

void RegisterToleranceGrid()
{
    // The cast from the untyped page data is not checked: the Tolerances page must be opened with
    // a CPropertyToleranceList.
    SetPropertyPageExtension(
        IDD_RECURSION_TOLERANCES,
        [](QWidget* page, std::shared_ptr<void> data) -> QWidget*
        { return new CToleranceGrid(page, std::static_pointer_cast<CPropertyToleranceList>(data)); });
}
