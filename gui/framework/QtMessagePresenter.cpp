/*
 * Shows the program's message boxes and questions as modal Qt dialogs and turns the chosen button
 * into a Windows result code. Custom dialogs come from a registry shared by all presenters, so a
 * factory must be registered before its id is asked for; otherwise the caller's default result is
 * returned. Plain boxes take their parent from the request, while the other dialogs use the active
 * window.
 */
#include "gui/framework/QtMessagePresenter.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace
{
// The static inside the function is built on first use, so registration works even during the
// static initialisation of another source file.
std::map<UINT, CQtMessagePresenter::DialogFactory>& Dialogs()
{
    static std::map<UINT, CQtMessagePresenter::DialogFactory> dialogs;
    return dialogs;
}
} // namespace

void CQtMessagePresenter::RegisterDialog(UINT nDialogId, DialogFactory factory)
{
    // Registering an id again replaces its earlier factory.
    Dialogs()[nDialogId] = std::move(factory);
}

QWidget* CQtMessagePresenter::Owner(MessageOwner owner) const
{
    switch (owner)
    {
    case MessageOwner::ActiveWindow: return QApplication::activeWindow();
    case MessageOwner::MainWindow: return m_mainWindow;
    default: return nullptr;
    }
}

int CQtMessagePresenter::ShowMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(Owner(request.owner));
    box.setText(ToQString(request.text));
    box.setWindowTitle(request.caption.IsEmpty() ? QStringLiteral("Quor") : ToQString(request.caption));
    switch (request.style & MB_ICONMASK)
    {
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The masks split the style into independent groups: MB_YESNO | MB_ICONWARNING picks the
    // warning icon above and the Yes and No buttons here.
    switch (request.style & MB_TYPEMASK)
    {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Escape arrives here like a click: as Cancel where there is such a button, as No in a Yes/No
    // box, as OK in a box with one button.
    switch (box.exec())
    {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

int CQtMessagePresenter::AskThreeButtons(const ThreeButtonRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("id16274"));
    box.setIcon(QMessageBox::Question);
    box.setText(ToQString(request.text));
    box.setWindowTitle(ToQString(request.caption));
    QPushButton* yes = box.addButton(ToQString(request.yesText), QMessageBox::YesRole);
    QPushButton* no = box.addButton(ToQString(request.noText), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(ToQString(request.cancelText), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.exec();
    // With custom buttons the value of exec() does not identify the choice, so the clicked button
    // is compared by pointer.
    if (box.clickedButton() == yes)
        return IDYES;
    if (box.clickedButton() == no)
        return IDNO;
    return IDCANCEL;
}

int CQtMessagePresenter::ShowCustomDialog(UINT nDialogId, std::map<CString, CString>& values, int defaultResult)
{
    auto it = Dialogs().find(nDialogId);
    if (it == Dialogs().end())
        return defaultResult;
    // The factory works on the caller's own map, so its changes are visible after the call; an
    // unknown id leaves the map untouched.
    return it->second(QApplication::activeWindow(), values);
}

BOOL CQtMessagePresenter::HasActiveWindow() const
{
    return QApplication::activeWindow() != nullptr;
}

BOOL CQtMessagePresenter::HasMainWindow() const
{
    return m_mainWindow != nullptr;
}

void CQtMessagePresenter::Beep(UINT)
{
    QApplication::beep();
}
