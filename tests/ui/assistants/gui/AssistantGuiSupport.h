// What the assistant window tests share: a command's output, a file's
// bytes, the cells openpyxl finds changed between two workbooks, sqlite3's
// answer to a query, a message-box answerer that keeps the texts, a run's
// objective, typing into a grid cell, and the fixture that opens an example
// model in the real window.
#pragma once

#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "platform/bridge/TextProtection.h"
#include "gui/framework/CommandActions.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/assistants/gui/AssistantView.h"
#include "ui/assistants/gui/SDView.h"
#include "gui/views/WizGridView.h"

#include <QPushButton>
#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace assistgui
{
inline std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

inline std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cells of one sheet that differ between two workbooks, as "A1=value" in
// coordinate order, as openpyxl reads them.
inline std::string ChangedCells(const std::filesystem::path& before, const std::filesystem::path& after,
                                const std::string& sheet)
{
    return Output("/usr/bin/python3 -W ignore -c \"import openpyxl; "
                  "a = openpyxl.load_workbook('" +
                  before.string() + "')['" + sheet + "']; b = openpyxl.load_workbook('" + after.string() + "')['" +
                  sheet +
                  "']; "
                  "cells = lambda s: {c.coordinate: c.value for r in s.iter_rows() for c in r "
                  "if c.value is not None}; x, y = cells(a), cells(b); "
                  "print(' '.join(f'{k}={y.get(k)}' for k in sorted(set(x) | set(y)) "
                  "if x.get(k) != y.get(k)))\" 2>&1");
}

// Answers every message box with `answer` (when the box has it, else its
// escape button) and keeps the texts.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, answer]()
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box)
                                 return;
                             texts << box->text();
                             if (QAbstractButton* button = box->button(answer))
                                 button->click();
                             else
                                 box->done(QMessageBox::Cancel);
                         });
        m_timer.start();
    }
    QString All() const { return texts.join(QStringLiteral(" | ")); }
    QStringList texts;

private:
    QTimer m_timer;
};

// Answers each message box with the button whose text is the next answer
// (a standard Yes/No box by "Yes" or "No"), keeping the boxes' texts.
class ButtonTextAnswerer
{
public:
    explicit ButtonTextAnswerer(QStringList answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box || box == m_last)
                                 return;
                             m_last = box;
                             texts << box->text();
                             const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
                             for (QAbstractButton* button : box->buttons())
                                 if (button->text().remove('&') == answer)
                                 {
                                     button->click();
                                     return;
                                 }
                             box->done(QMessageBox::Cancel);
                         });
        m_timer.start();
    }
    QStringList texts;

private:
    QStringList m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// The lines sqlite3 prints for the query ("|" between columns).
inline std::vector<std::string> Sqlite(const std::filesystem::path& database, const std::string& query)
{
    std::vector<std::string> lines;
    std::istringstream out(Output("sqlite3 '" + database.string() + "' \"" + query + "\" 2>&1"));
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

// The objective of the first case `quor run` on the folder solves (case 1
// of a model with cases); NaN when there is none.
inline double RunCaseOneObjective(const std::filesystem::path& folder, const std::string& cases = "--cases 1")
{
    const std::string out = Output(std::string(QUOR_PROGRAM) + " run " + cases + " '" + folder.string() + "' 2>&1");
    const size_t at = out.find("Optimal");
    const size_t objective = at == std::string::npos ? at : out.find("objective", at);
    return objective == std::string::npos ? std::nan("") : std::atof(out.c_str() + objective + 9);
}

// Types a value into a cell as a user: the cell chosen, its first character
// into the grid (which opens the editor), the rest into the editor, Enter.
inline void TypeIntoCell(CWizGridView& view, int row, int column, const QString& text)
{
    view.Grid().SelectCell(row, column);
    view.Sync();
    view.setFocus();
    QTest::keyClick(&view, text.at(0).toLatin1());
    auto* editor = qobject_cast<QLineEdit*>(view.Editor());
    ASSERT_NE(editor, nullptr) << "no editor on " << row << "," << column;
    // Key clicks carry ASCII only; other characters arrive as typed text.
    const QString rest = text.mid(1);
    bool ascii = true;
    for (QChar c : rest)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(editor, rest);
    else
        editor->insert(rest);
    QTest::keyClick(editor, Qt::Key_Return);
}

class AssistantWindowTest : public GuiTest
{
protected:
    // Copies the example (and its siblings), lets `prepare` change the copy
    // (run it, edit its workbooks), then opens it in the window.
    void Start(const std::string& name, std::initializer_list<const char*> siblings = {},
               const std::function<void(const std::filesystem::path&)>& prepare = {})
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        for (const char* sibling : siblings)
            ASSERT_TRUE(testsupport::CopyExampleModel(sibling, m_home.path() / sibling));
        m_folder = m_home.path() / name;
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_folder));
        if (prepare)
        {
            prepare(m_folder);
            if (HasFatalFailure())
                return;
        }
        OpenWindow();
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(theApp.m_model);
    }
    // The window on the model folder m_folder, shown; m_frame null when it did not start.
    void OpenWindow()
    {
        m_frame = StartWindow(TestCommandLine({QString::fromStdString(m_folder.string())}));
        if (m_frame)
            m_frame->show();
    }
    void TearDown() override
    {
        if (m_frame)
        {
            // A change a test left unsaved is dropped without a question.
            for (CAssistantFrame* frame : Frames())
                if (frame->Document())
                    frame->Document()->SetModifiedFlag(FALSE);
            for (CAssistantFrame* frame : Frames())
                frame->close();
            QTest::qWait(10);
            m_frame.reset();
            ShutDownWindow();
        }
        // The key a window made lives in this test's settings folder only:
        // the next test's programs must not meet it cached.
        ResetInstallationKeyCache();
        GuiTest::TearDown();
    }
    bool Enabled(UINT id)
    {
        m_frame->Actions().UpdateAction(id);
        QAction* action = m_frame->Actions().FindAction(id);
        return action && action->isEnabled();
    }
    void Run(UINT id) { m_frame->Router().Execute(id); }
    QList<CAssistantFrame*> Frames() const
    {
        QList<CAssistantFrame*> open;
        for (CAssistantFrame* frame : m_frame->findChildren<CAssistantFrame*>())
            if (frame->isVisible())
                open << frame;
        return open;
    }
    bool WaitAllClosed()
    {
        return QTest::qWaitFor([this]() { return Frames().isEmpty() && theApp.m_nOpenAssistantDocuments == 0; }, 5000);
    }
    template <class View>
    View* Find() const
    {
        for (CAssistantFrame* frame : Frames())
            if (auto* view = qobject_cast<View*>(frame->View()); view)
                return view;
        return nullptr;
    }
    CSDView* FindSD(bool utilities) const
    {
        for (CAssistantFrame* frame : Frames())
            if (auto* view = qobject_cast<CSDView*>(frame->View()); view && view->IsUtilityView() == utilities)
                return view;
        return nullptr;
    }
    static void Press(QWidget* view, int id)
    {
        auto* button = view->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::filesystem::path Keep(const std::string& book)
    {
        const std::filesystem::path copy = m_home.path() / ("before-" + book);
        std::filesystem::copy_file(m_folder / book, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    testsupport::TempFolder m_home{"assistant-windows"};
    std::filesystem::path m_folder;
    std::unique_ptr<CMainFrame> m_frame;
};
} // namespace assistgui
