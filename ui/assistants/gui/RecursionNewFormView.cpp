/*
 * Collects the data of a new recursion pool and hands it to SaveNewPool as one request. Streams
 * and properties move between a pool list and an available list, and the lists themselves hold the
 * choice until Save reads them. A move of streams also recomputes the properties on offer, while a
 * move of properties needs no further step. After a successful Save the recursion views of the
 * document close along with this form.
 */
#include "ui/assistants/gui/RecursionNewFormView.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtFonts.h"
#include "gui/framework/QtText.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/gui/BlendDialogs.h"
#include "ui/assistants/gui/RecursionView.h"
#include "util/MessagePresenter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{
// Dialog units of the form's layout to pixels.
int X(int units)
{
    // Rounds down: 145 units become 217 pixels.
    return units * 3 / 2;
}

int Y(int units)
{
    // Heights use a larger factor than widths: 85 units become 138 pixels. The lambdas below add 4
    // more to the height of labels and edit fields.
    return units * 13 / 8;
}

// Keeps the order in which the list shows its rows, so for the pool lists that order goes into the
// request.
std::vector<CString> Entries(const QListWidget* list)
{
    std::vector<CString> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(FromQString(list->item(i)->text()));
    return entries;
}

// The options' cell font at 14 pixels and normal weight.
QFont ListFont(const CWizardOptions& options)
{
    // This font stays when the options hold no cell font, when its text cannot be parsed, or when
    // it names no face.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    LOGFONT lf{};
    if (!options.CellFont.IsEmpty() && ParseLogFont(lf, options.CellFont.GetString()) && lf.lfFaceName[0] != '\0')
        font = FontFromLogFont(lf);
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}
} // namespace

CRecursionNewFormView::CRecursionNewFormView(CRecursionDoc& document, QWidget* parent)
    : CAssistantView(document, parent)
{
    setObjectName(QStringLiteral("CRecursionNewFormView"));
    const QFont listFont = ListFont(document.m_options);
    auto label = [this](const char* text, int x, int y, int w, int h)
    {
        auto* l = new QLabel(QString::fromLatin1(text), m_canvas);
        l->setGeometry(X(x), Y(y), X(w), Y(h) + 4);
    };
    auto edit = [this](int id, int x, int y, int w, int h)
    {
        auto* e = new QLineEdit(m_canvas);
        e->setObjectName(QStringLiteral("id%1").arg(id));
        e->setGeometry(X(x), Y(y), X(w), Y(h) + 4);
        e->setMaxLength(20);
        return e;
    };
    // The two pool lists are created unsorted and keep the order in which entries arrive; the two
    // available lists sort, so an entry that comes back takes its place by text.
    auto list = [this, &listFont](int id, int x, int y, bool sorted)
    {
        auto* l = new QListWidget(m_canvas);
        l->setObjectName(QStringLiteral("id%1").arg(id));
        l->setGeometry(X(x), Y(y), X(180), Y(60));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(sorted);
        l->setFont(listFont);
        return l;
    };
    label("Submodel", 10, 10, 45, 10);
    m_submodel = edit(16173, 60, 8, 80, 12);
    AddButton(16183, QStringLiteral("S&elect..."), X(145), Y(7), X(50), [this]() { OnSelectSubmodel(); });
    label("Pool Code", 10, 30, 45, 10);
    m_poolCode = edit(16171, 60, 28, 80, 12);
    label("Pool Name", 10, 50, 45, 10);
    m_poolName = edit(16172, 60, 48, 135, 12);
    label("Pool Streams", 10, 73, 90, 10);
    m_poolStreams = list(16174, 10, 85, false);
    label("Available Streams", 245, 73, 90, 10);
    m_availableStreams = list(16175, 245, 85, true);
    // The properties on offer depend on the pool's streams, so both stream buttons refresh them
    // after the move.
    AddButton(16177, QStringLiteral("&<<"), X(203), Y(97), X(30),
              [this]()
              {
                  Move(m_availableStreams, m_poolStreams);
                  RefreshAvailableProperties();
              });
    AddButton(16176, QStringLiteral("&>>"), X(203), Y(117), X(30),
              [this]()
              {
                  Move(m_poolStreams, m_availableStreams);
                  RefreshAvailableProperties();
              });
    label("Pool Properties", 10, 153, 90, 10);
    m_poolProperties = list(16178, 10, 165, false);
    label("Available Properties of Pool Streams", 245, 153, 130, 10);
    m_availableProperties = list(16179, 245, 165, true);
    // Moving a property leaves the streams as they are, so no refresh follows.
    AddButton(16181, QStringLiteral("<<"), X(203), Y(177), X(30),
              [this]() { Move(m_availableProperties, m_poolProperties); });
    AddButton(16180, QStringLiteral(">>"), X(203), Y(197), X(30),
              [this]() { Move(m_poolProperties, m_availableProperties); });
    m_propertyRows = new QCheckBox(QStringLiteral("&Create PROWS"), m_canvas);
    m_propertyRows->setObjectName(QStringLiteral("id16182"));
    m_propertyRows->setGeometry(X(10), Y(232), X(125), Y(10) + 4);
    m_propertyRows->setChecked(true);
    // The form closes only after a successful save, and otherwise stays open with its entries.
    AddButton(15111, QStringLiteral("&Save..."), X(375), Y(7), X(50),
              [this]()
              {
                  if (Save())
                      CloseSaved();
              });
    AddButton(2, QStringLiteral("Cancel"), X(375), Y(24), X(50), [this]() { PostClose(); });
    ConnectHelpButton(AddButton(57670, QStringLiteral("&Help"), X(376), Y(41), X(50), []() {}));
    // The submodel, code, name and both property lists start empty; properties appear once streams
    // are moved.
    for (const CString& entry : PoolStreamEntries(document.RecursionWizard()))
        m_availableStreams->addItem(ToQString(entry));
    FitCanvas(10, 10);
}

// Moves the selected rows, or beeps when there are none. takeItem gives up ownership of the item
// and addItem passes it to the other list, so nothing is copied or deleted.
void CRecursionNewFormView::Move(QListWidget* from, QListWidget* to)
{
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
    {
        Beep();
        return;
    }
    // Runs from the last row to the first, because taking a row shifts the ones below it. With A,
    // B and C in the list and A and C selected, C is moved before A, and an unsorted target
    // receives them in that order.
    for (int row = from->count() - 1; row >= 0; --row)
    {
        if (!from->item(row)->isSelected())
            continue;
        QListWidgetItem* item = from->takeItem(row);
        item->setSelected(false);
        to->addItem(item);
    }
}

// Passes the chosen streams and properties to RefreshPoolProperties and rebuilds both property
// lists from what comes back in pool and available. The texts are copied out first, since clear
// deletes the items.
void CRecursionNewFormView::RefreshAvailableProperties()
{
    std::vector<CString> pool = Entries(m_poolProperties);
    std::vector<CString> available;
    RefreshPoolProperties(static_cast<CRecursionDoc&>(Document()).RecursionWizard(), Entries(m_poolStreams), pool,
                          available);
    m_poolProperties->clear();
    for (const CString& property : pool)
        m_poolProperties->addItem(ToQString(property));
    m_availableProperties->clear();
    for (const CString& property : available)
        m_availableProperties->addItem(ToQString(property));
}

void CRecursionNewFormView::OnSelectSubmodel()
{
    CRecursionDoc& doc = static_cast<CRecursionDoc&>(Document());
    CSelectSubModelDlg dialog(PoolSubmodelEntries(doc.RecursionWizard()), ListFont(doc.m_options), this);
    // Cancelling the dialog leaves the typed submodel as it was.
    if (dialog.exec() == QDialog::Accepted)
        m_submodel->setText(ToQString(dialog.m_strSubmodel));
}

// Reads the fields and lists into one request. The values go in as typed, with no check here, so
// accepting or refusing them is left to SaveNewPool.
bool CRecursionNewFormView::Save()
{
    CNewPoolRequest request;
    request.strSubmodel = FromQString(m_submodel->text());
    request.strPoolCode = FromQString(m_poolCode->text());
    request.strPoolName = FromQString(m_poolName->text());
    request.streams = Entries(m_poolStreams);
    request.properties = Entries(m_poolProperties);
    request.bPropertyRows = m_propertyRows->isChecked();
    const BOOL saved = SaveNewPool(static_cast<CRecursionDoc&>(Document()).RecursionWizard(), request);
    // The submodel is written back from the request before the result is looked at, so the field
    // shows the request's value after a refusal too.
    m_submodel->setText(ToQString(request.strSubmodel));
    if (!saved)
        return false;
    // The assistant is done: its Recursion window closes too.
    for (IView* view : Document().GetViews())
        if (auto* recursion = dynamic_cast<CRecursionView*>(view))
            recursion->PostClose();
    // The cast in the loop is null for other kinds of view, this form included; the form itself is
    // closed by the handler of its Save button, which acts on this result.
    return true;
}
