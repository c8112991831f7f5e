// Message boxes and questions with Qt's dialogs.
#pragma once

#include "util/MessagePresenter.h"

#include <functional>
#include <map>

class QWidget;

class CQtMessagePresenter : public IMessagePresenter
{
public:
    int ShowMessageBox(const MessageBoxRequest& request) override;
    int AskThreeButtons(const ThreeButtonRequest& request) override;
    int ShowCustomDialog(UINT nDialogId, std::map<CString, CString>& values, int defaultResult) override;
    BOOL HasActiveWindow() const override;
    BOOL HasMainWindow() const override;
    void Beep(UINT nType) override;

    // The window the boxes belong to (the main frame); may be null.
    void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    // The dialogs that ShowCustomDialog runs, by dialog id.
    using DialogFactory = std::function<int(QWidget* parent, std::map<CString, CString>& values)>;
    static void RegisterDialog(UINT nDialogId, DialogFactory factory);

private:
    QWidget* Owner(MessageOwner owner) const;
    QWidget* m_mainWindow = nullptr;
};
