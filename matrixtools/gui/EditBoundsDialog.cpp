/*
 * Builds the modal bounds editor and joins its widgets to the list object that holds the rows. A
 * user action takes one path: typed values go from the grid into the list, a list command runs,
 * and the grid is filled again from the list. Reading back comes first because filling overwrites
 * the cells and would lose what was typed. The m_filling flag is shared with the grid helpers and
 * lets the editor and scroll bar handlers ignore signals raised by the program's own updates.
 * Closing goes through accept and reject, where the list decides whether the dialog may go.
 */
#include "matrixtools/gui/EditBoundsDialog.h"

#include "matrixtools/gui/EditBoundsGrid.h"

#include "gui/framework/QtText.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The id becomes the object name, so 1331 gives "id1331". Auto-default is off because Qt would
// otherwise let Enter in the find box press one of the dialog's buttons.
QPushButton* Button(QWidget* parent, int id, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    button->setAutoDefault(false);
    return button;
}
} // namespace

// The widgets are built and connected first and the list is loaded last, because FillGrid needs
// the view and the scroll bar to exist.
CEditBoundsDlg::CEditBoundsDlg(const CString& modelDirectory, QWidget* parent, CEditBoundsList::Sources sources)
    : QDialog(parent),
      m_list(EditBoundsVariant::Dialog, modelDirectory, CEditBoundsList::kDialogLines, std::move(sources))
{
    setObjectName(QStringLiteral("id16189"));
    setWindowTitle(QStringLiteral("Edit Bounds"));

    InitEditBoundsGrid(m_grid, CEditBoundsList::kDialogLines);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("id1329"));
    m_view = new CWizGridView(m_grid, frame);
    m_view->setObjectName(QStringLiteral("grid"));
    m_scroll = new QScrollBar(Qt::Vertical, frame);
    m_scroll->setObjectName(QStringLiteral("gridScroll"));
    // A page step equals the grid's height, so with 28 lines a page down from top row 0 asks for
    // row 28.
    m_scroll->setPageStep(CEditBoundsList::kDialogLines);
    auto* gridRow = new QHBoxLayout(frame);
    gridRow->addWidget(m_view, 1);
    gridRow->addWidget(m_scroll);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("id1316"));
    m_find->setMaxLength(m_list.FindBoxLimit());
    auto* findButton = Button(this, 1331, "&Find");
    auto* addButton = Button(this, 16147, "&Add");
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(m_find);
    findRow->addWidget(findButton);
    findRow->addWidget(addButton);
    findRow->addStretch();

    auto* ok = Button(this, 1335, "OK");
    auto* cancel = Button(this, 2, "Cancel");
    auto* help = Button(this, 57670, "&Help");
    help->setEnabled(false);
    auto* undo = Button(this, 1336, "&Undo");
    auto* clearMarks = Button(this, 1325, "&Clear Marks");
    auto* defaultValues = Button(this, 1326, "Default &Values");
    auto* defaultList = Button(this, 1327, "Default &List");
    auto* sort = Button(this, 1328, "&Sort");
    auto* deleteButton = Button(this, 16037, "&Delete");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ok, cancel, help})
        buttons->addWidget(b);
    buttons->addSpacing(40);
    for (QPushButton* b : {undo, clearMarks, defaultValues, defaultList, sort, deleteButton})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(frame, 1);
    left->addLayout(findRow);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(760, 640);

    connect(ok, &QPushButton::clicked, this, &CEditBoundsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CEditBoundsDlg::reject);
    connect(findButton, &QPushButton::clicked, this, [this]() { RunWithFindBox(&CEditBoundsList::Find); });
    connect(addButton, &QPushButton::clicked, this, [this]() { RunWithFindBox(&CEditBoundsList::Add); });
    // Delete takes the text by reference and may change it, so the find box is set from it even
    // when Delete returns false and the grid is not refilled.
    connect(deleteButton, &QPushButton::clicked, this,
            [this]()
            {
                ReadBackGrid();
                CString text = FromQString(m_find->text());
                if (m_list.Delete(text))
                    FillGrid();
                m_find->setText(ToQString(text));
            });
    // Wraps a list command in the read back and refill it needs. The returned handler holds its
    // own copies of the dialog pointer and the command, so it stays valid after this local helper
    // is gone.
    auto simple = [this](auto command)
    {
        return [this, command]()
        {
            ReadBackGrid();
            command();
            FillGrid();
        };
    };
    connect(defaultValues, &QPushButton::clicked, this, simple([this]() { m_list.DefaultValues(); }));
    connect(defaultList, &QPushButton::clicked, this, simple([this]() { m_list.DefaultList(); }));
    connect(sort, &QPushButton::clicked, this, simple([this]() { m_list.Sort(); }));
    connect(clearMarks, &QPushButton::clicked, this, simple([this]() { m_list.ClearMarks(); }));
    connect(undo, &QPushButton::clicked, this, simple([this]() { m_list.Undo(); }));

    // Typed bounds are read back after every editor message; a move past the
    // grid's first or last line scrolls one line.
    connect(m_view, &CWizGridView::EditorMessageDone, this,
            [this](unsigned)
            {
                // ReadBackGrid commits an open editor with m_filling set, so an editor message
                // raised by that commit ends here instead of starting a second read and fill.
                if (m_filling)
                    return;
                // Typed values are stored before the list scrolls, since a grid line stands for
                // another row once the top row has moved.
                ReadBackGrid();
                if (m_grid.IsPastLastRow())
                    m_list.ScrollOneLine(+1);
                else if (m_grid.IsPastFirstRow())
                    m_list.ScrollOneLine(-1);
                FillGrid();
            });
    connect(m_view, &CWizGridView::PastEdge, this,
            [this]()
            {
                ReadBackGrid();
                m_list.ScrollOneLine(m_grid.IsPastLastRow() ? +1 : -1);
                FillGrid();
            });
    connect(m_view, &CWizGridView::CellPressed, this,
            [this](int row, int, Qt::KeyboardModifiers modifiers)
            {
                ReadBackGrid();
                if (m_list.Click(row, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier))
                    FillGrid();
            });
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value)
            {
                // FillGrid moves the scroll bar itself. Without this test its setValue would
                // arrive here as a user's scroll and fill the grid again.
                if (m_filling)
                    return;
                ReadBackGrid();
                m_list.Scroll(EditBoundsScroll::Thumb, value);
                FillGrid();
            });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list.Load();
    QApplication::restoreOverrideCursor();
    FillGrid();
}

CEditBoundsDlg::~CEditBoundsDlg() = default;

// The struct refers to the dialog's own list, grid and flag, so the helpers change these members
// directly; it must not outlive the dialog.
CEditBoundsWidgets CEditBoundsDlg::Widgets()
{
    return {m_list, m_grid, m_view, m_scroll, m_find, m_filling};
}

void CEditBoundsDlg::FillGrid()
{
    FillEditBoundsWidgets(Widgets());
}

void CEditBoundsDlg::ReadBackGrid()
{
    ReadBackEditBoundsWidgets(Widgets());
}

void CEditBoundsDlg::RunWithFindBox(bool (CEditBoundsList::*command)(CString&))
{
    RunEditBoundsFindCommand(Widgets(), command);
}

// The read back lets Ok judge what is on the screen. With an answer other than Close the dialog
// stays, and the refill shows the list as Ok left it.
void CEditBoundsDlg::accept()
{
    ReadBackGrid();
    if (m_list.Ok() == EditBoundsClose::Close)
        return QDialog::accept();
    FillGrid();
}

// QDialog also calls this when its window is closed from the title bar, and ignores that close if
// the dialog is still visible afterwards. Leaving out the base call therefore keeps it open
// however the user tried to leave.
void CEditBoundsDlg::reject()
{
    ReadBackGrid();
    if (m_list.Cancel() == EditBoundsClose::Close)
        return QDialog::reject();
    FillGrid();
}
