// What the settings sheets' window tests share: a driver that acts on a
// modal dialog once it shows and answers the message boxes meanwhile, the
// sheet's pages and controls by caption and id, typing and OK, the settings
// as texts, a command's output and a file's text.
#pragma once

#include "model/settings/ModelSettingValues.h"
#include "gui/framework/PropertyPage.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace settingsgui
{
// Acts on the first modal dialog of that name once it shows; message boxes
// that come up meanwhile are kept and answered with `answer` (Yes or OK).
class ModalDriver
{
public:
    ModalDriver(QString name, std::function<void(QDialog&)> act, QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_name(std::move(name)), m_act(std::move(act)), m_answer(answer)
    {
        m_dialogTimer.setInterval(20);
        QObject::connect(&m_dialogTimer, &QTimer::timeout,
                         [this]()
                         {
                             auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             if (!dialog || m_done || dialog->objectName() != m_name)
                                 return;
                             m_done = true;
                             m_act(*dialog);
                         });
        m_boxTimer.setInterval(20);
        QObject::connect(&m_boxTimer, &QTimer::timeout,
                         [this]()
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box)
                                 return;
                             messages << box->text();
                             QAbstractButton* button = box->button(m_answer);
                             if (!button)
                                 button = box->button(QMessageBox::Ok);
                             if (button)
                                 button->click();
                             else
                                 box->done(QMessageBox::Ok);
                         });
        m_dialogTimer.start();
        m_boxTimer.start();
    }
    QStringList messages;
    bool Done() const { return m_done; }

private:
    QString m_name;
    std::function<void(QDialog&)> m_act;
    QMessageBox::StandardButton m_answer;
    QTimer m_dialogTimer;
    QTimer m_boxTimer;
    bool m_done = false;
};

inline CPropertySheet& Sheet(QDialog& dialog)
{
    return static_cast<CPropertySheet&>(dialog);
}

inline int TabOf(CPropertySheet& sheet, const char* caption)
{
    auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QString::fromLatin1(caption))
            return i;
    return -1;
}

// Shows the page and gives its control.
template <class T>
T* On(CPropertySheet& sheet, const char* caption, UINT id)
{
    const int tab = TabOf(sheet, caption);
    sheet.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(tab);
    return sheet.Page(tab)->findChild<T*>(QStringLiteral("id%1").arg(id));
}

inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void ClickOk(QDialog& dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
}

inline std::map<CString, CString> SettingTexts(const CModelSettingValues& s)
{
    std::map<CString, CString> texts;
    for (POSITION pos = s.m_list.GetHeadPosition(); pos;)
    {
        const CSettingItem* item = s.m_list.GetNext(pos);
        texts[item->GetName()] = item->GetValueText();
    }
    return texts;
}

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

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace settingsgui
