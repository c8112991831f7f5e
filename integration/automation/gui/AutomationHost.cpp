#include "integration/automation/gui/AutomationHost.h"

#include "integration/automation/AutomationSupport.h"
#include "integration/automation/DocumentAutomation.h"
#include "integration/automation/gui/AutomationBus.h"
#include "platform/afx/Codepage.h"
#include "resources/CommandIds.h"
#include "ui/commands/ModelCommands.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace
{
struct AutomationServer
{
    CDocumentAutomation doc;
    std::unique_ptr<CAutomationBusServer> bus;
};

std::unique_ptr<AutomationServer>& Server()
{
    static std::unique_ptr<AutomationServer> server;
    return server;
}

CString FromQ(const QString& s)
{
    const std::string text = Utf8ToCp1252(s.toStdString());
    return CString(text.data(), static_cast<int>(text.size()));
}

QString ToQ(const CString& s)
{
    return QString::fromStdString(Cp1252ToUtf8(s.str()));
}

// Ends the program once the current call has been answered.
void QuitLater()
{
    QTimer::singleShot(0, QCoreApplication::instance(), []() { QCoreApplication::quit(); });
}
} // namespace

bool StartAutomationServer(QWidget* mainWindow, bool automated, QString& error)
{
    auto server = std::make_unique<AutomationServer>();
    QPointer<QWidget> window(mainWindow);
    AutomationWindowHooks& hooks = server->doc.Hooks();
    hooks.closeApplication = []() { QuitLater(); };
    hooks.mainWindowTitle = [window]() { return window ? FromQ(window->windowTitle()) : CString(); };
    hooks.setWindowPlacement = [window](int state) -> BOOL
    {
        if (!window)
            return FALSE;
        switch (state)
        {
        case 0: window->hide(); break;
        case 1: window->showNormal(); break;
        case 3: window->showMaximized(); break;
        default: window->showMinimized(); break;
        }
        return TRUE;
    };
    // Not modal: a box nobody sees (the window of a client's start is
    // hidden) must not hold the client's call.
    hooks.messageBox = [window](const CString& text)
    {
        auto* box =
            new QMessageBox(QMessageBox::Information, QStringLiteral("Quor"), ToQ(text), QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    };
    hooks.closeDocument = [automated]()
    {
        // A client's document going away saves nothing it did not ask to save.
        if (automated)
            CloseCurrentModel(false);
        else
            automation::ExecuteCommand(ID_MODEL_CLOSE);
        if (automated)
            QuitLater();
    };
    server->bus = std::make_unique<CAutomationBusServer>(server->doc);
    // Without its bus no client reaches the program, whatever UserControl
    // says: a program the user does not see ends; a window the user has
    // stays theirs.
    server->bus->SetBusLost(
        [window]()
        {
            if (!window || !window->isVisible())
                QuitLater();
        });
    if (!server->bus->Start(QDBusConnection::sessionBus(), error))
        return false;
    Server() = std::move(server);
    return true;
}

void StopAutomationServer()
{
    if (!Server())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kAutomationBusName);
    bus.unregisterObject(kAutomationObjectPath);
    Server().reset();
}
