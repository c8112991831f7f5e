// The route of F1 and of the Help buttons: the help topic of the focus
// widget's nearest window that names one, else the main window's
// "Help_Contents"; the topic's page is shown by ShowHtmlHelpTopic.
#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// The topic F1 shows while the focus is in the widget or below it.
void SetHelpTopic(QWidget* widget, const QString& topic);
// The topic of the widget or its nearest ancestor that names one; else "Help_Contents".
QString HelpTopicFor(const QWidget* widget);
// Shows the topic of the widget (the focus widget when null); TRUE when the page opened.
bool ShowHelpFor(const QWidget* widget);
// The Help button shows its window's topic.
void ConnectHelpButton(QAbstractButton* button);
// F1 anywhere in the program shows the topic of the focus widget.
void InstallHelpKey();
