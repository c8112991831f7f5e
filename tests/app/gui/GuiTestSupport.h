// What the window tests share: the program-wide state put back after each
// test, a copy of the example refinery, and answering modal boxes.
#pragma once

#include "app/core/Services.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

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
        std::filesystem::copy(std::filesystem::path(QUOR_SOURCE_DIR) / "examples" / "Refinery", Folder(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path Folder() const { return m_home.path() / "Refinery"; }
    QString FolderText() const { return QString::fromStdString(Folder().string()); }

    testsupport::TempFolder m_home{"gui-home"};
};

// Answers the modal boxes that come up: each one's text is kept and the box
// is closed (a message box with its escape button).
class ModalAnswerer
{
public:
    ModalAnswerer()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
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
