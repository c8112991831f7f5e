/*
 * Keeps at most one help popup on screen and finds its text from the number in a control's
 * objectName. ShowControlHelpPopup turns a control into an id and the id into a string, then hands
 * the text to ShowHelpPopup, which builds the window, places it and records it in Current(). The
 * archive status dialog stands apart: its two callbacks each set a label and let m_progress work
 * out the bar's value.
 */
#include "gui/framework/HelpPopup.h"

#include "gui/framework/QtText.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
// A popup deletes itself on closing, and the QPointer then turns null by itself, so a new one may
// be shown.
QPointer<CPopupHelpWnd>& Current()
{
    static QPointer<CPopupHelpWnd> popup;
    return popup;
}

constexpr int kMargin = 5;
const char kNoHelp[] = "No help is available for this item.";

// "id7250" gives 7250; a null widget, another name or "idabc" gives 0, which the callers take as
// no id.
UINT ControlId(const QWidget* widget)
{
    const QString name = widget ? widget->objectName() : QString();
    return name.startsWith(QLatin1String("id")) ? name.mid(2).toUInt() : 0;
}
} // namespace

CPopupHelpWnd::CPopupHelpWnd(const CString& text, QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("helpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 226));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_label = new QLabel(ToQString(text.IsEmpty() ? CString(kNoHelp) : text), this);
    m_label->setWordWrap(true);
    m_label->setMaximumWidth(400 - 2 * kMargin);
    layout->addWidget(m_label);
    // The size must be final here, because ShowHelpPopup reads width and height before the window
    // is shown.
    adjustSize();
}

QString CPopupHelpWnd::Text() const
{
    return m_label->text();
}

void CPopupHelpWnd::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    close();
}

void CPopupHelpWnd::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    close();
}

bool CPopupHelpWnd::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        close();
    // Qt defers the deletion that follows close() to the event loop, so the object is still valid
    // for the base call.
    return QFrame::event(event);
}

CPopupHelpWnd* ShowHelpPopup(const CString& text, const QPoint& at, QWidget* parent)
{
    if (Current())
        return nullptr;
    auto* popup = new CPopupHelpWnd(text, parent);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 20000, 20000);
    // Right and bottom are passed as origin plus size, since QRect::right() is one less: left 0
    // and width 1920 give 1920, not 1919.
    const AnchorRect place =
        PlacePopup(at.x(), at.y(), {popup->width(), popup->height()},
                   {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    popup->move(place.left, place.top);
    popup->show();
    Current() = popup;
    return popup;
}

CPopupHelpWnd* CurrentHelpPopup()
{
    return Current();
}

void CloseHelpPopup()
{
    if (Current())
        Current()->close();
    // Cleared by hand: the closed popup lives on until the event loop deletes it and would still
    // block ShowHelpPopup until then.
    Current() = nullptr;
}

BOOL ShowControlHelpPopup(QWidget* control, const QPoint& at)
{
    if (!control)
        return FALSE;
    QWidget* target = control;
    // A label without an id, or a label, speaks for the control after it.
    if (ControlId(control) == 0 || qobject_cast<QLabel*>(control))
    {
        QWidget* next = control->nextInFocusChain();
        if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy())
            next = label->buddy();
        // The focus chain is a ring, so a lone widget is its own successor; target is then null
        // and its id 0, which ends in FALSE.
        target = next && next != control ? next : nullptr;
    }
    const UINT id = ControlId(target);
    if (id == 0)
        return FALSE;
    const char* text = FindStringResource(id);
    if (!text)
        return FALSE;
    return ShowHelpPopup(text, at + QPoint(0, 24), control->window()) ? TRUE : FALSE;
}

CArchiveStatusDlg::CArchiveStatusDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog7012"));
    setWindowTitle(QStringLiteral("Archive Status"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_stage = new QLabel(QStringLiteral("Validating Request..."), this);
    m_stage->setObjectName(QStringLiteral("id7250"));
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("id7249"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("id7251"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_stage);
    layout->addWidget(m_detail);
    layout->addWidget(m_bar);
}

int CArchiveStatusDlg::OnStage(const CString& text, int endPosition)
{
    m_stage->setText(ToQString(text));
    m_bar->setValue(m_progress.BeginStage(endPosition));
    return 0;
}

int CArchiveStatusDlg::OnDetail(const CString& text, int percent)
{
    m_detail->setText(ToQString(text));
    m_bar->setValue(m_progress.Detail(percent));
    return 0;
}

int CArchiveStatusDlg::Position() const
{
    return m_bar->value();
}
