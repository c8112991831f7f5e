// What the window tests share: the program-wide state put back after each
// test, a copy of the example refinery, and answering modal boxes.
#pragma once

#include "appcore/Services.h"
#include "app/gui/GuiStartup.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

// The window's command line for a test: no single-instance check, since the
// console program's tests may run beside the window's.
inline GuiCommandLine TestCommandLine(const QStringList& arguments)
{
    GuiCommandLine line = ParseGuiCommandLine(arguments);
    line.checkSingleInstance = false;
    return line;
}

class GuiTest : public ::testing::Test
{
protected:
    void TearDown() override { Services::Get().ResetToHeadless(); }

    testsupport::AppStateGuard m_guard;
};

// Copies examples/Refinery into a temporary home folder.
class RefineryGuiTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Folder()));
    }
    std::filesystem::path Folder() const { return m_home.path() / "Refinery"; }
    QString FolderText() const { return QString::fromStdString(Folder().string()); }

    testsupport::TempFolder m_home{"gui-home"};
};

// Confirms the execution dialog (OK) whenever it comes up, with the choices
// it shows (`before` may change them first). A message box that comes up
// meanwhile is not answered for the test: its text is kept in `boxes` and it
// is closed with its escape button, and a test that did not say it expects
// boxes (ExpectBoxes) fails on any, as a planner would have had to answer it.
class ExecutionDialogAnswerer
{
public:
    explicit ExecutionDialogAnswerer(std::function<void(QDialog&)> before = {}) : m_before(std::move(before))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (auto* box = qobject_cast<QMessageBox*>(modal))
                             {
                                 boxes << box->text();
                                 if (QAbstractButton* escape = box->escapeButton())
                                     escape->click();
                                 else
                                     box->reject();
                                 return;
                             }
                             auto* dialog = qobject_cast<QDialog*>(modal);
                             if (!dialog || !dialog->objectName().startsWith(QStringLiteral("id1620")))
                                 return;
                             // A dialog that stayed open after its OK (a question
                             // it asked was declined) is cancelled: the test ends
                             // and names the question.
                             if (dialog == m_confirmed)
                             {
                                 if (boxes.size() > m_boxesAtConfirm)
                                     dialog->reject();
                                 return;
                             }
                             m_confirmed = dialog;
                             m_boxesAtConfirm = boxes.size();
                             ++shown;
                             if (m_before)
                                 m_before(*dialog);
                             // Clicked from the event loop, not from this slot: a
                             // question the click asks runs a loop of its own, in
                             // which this timer must fire again to see it.
                             if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1")))
                                 QTimer::singleShot(0, ok, &QAbstractButton::click);
                         });
        m_timer.start();
    }
    ~ExecutionDialogAnswerer()
    {
        if (!m_boxesExpected)
        {
            EXPECT_TRUE(boxes.isEmpty()) << "the run stopped at a message box: "
                                         << boxes.join(QLatin1Char('\n')).toStdString();
        }
    }
    ExecutionDialogAnswerer(const ExecutionDialogAnswerer&) = delete;
    ExecutionDialogAnswerer& operator=(const ExecutionDialogAnswerer&) = delete;

    // The test looks at `boxes` itself.
    void ExpectBoxes() { m_boxesExpected = true; }

    int shown = 0;
    QStringList boxes;

private:
    std::function<void(QDialog&)> m_before;
    QTimer m_timer;
    bool m_boxesExpected = false;
    QPointer<QDialog> m_confirmed; // the dialog whose OK was clicked
    qsizetype m_boxesAtConfirm = 0;
};

// Answers the modal boxes that come up: each one's text is kept and the box
// is closed (a message box with its escape button).
class ModalAnswerer
{
public:
    ModalAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (!modal)
                                 return;
                             if (auto* box = qobject_cast<QMessageBox*>(modal))
                             {
                                 texts << box->text();
                                 box->done(QMessageBox::Cancel);
                             }
                             else if (auto* dialog = qobject_cast<QDialog*>(modal))
                             {
                                 texts << dialog->windowTitle();
                                 dialog->reject();
                             }
                         });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};
