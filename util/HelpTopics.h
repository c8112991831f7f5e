// Help topics: the pages "html/<topic>.htm" of the program's help folder
// (share/quor/help beside the program's folder), opened with the desktop's
// handler. Without the page the user is told that help is not installed.
#pragma once

#include "platform/afx/String.h"

#include <functional>

// The help folder: share/quor/help beside the folder of the program, unless set.
CString GetHelpFolder();
// Another help folder (empty: the one beside the program again).
void SetHelpFolder(const CString& folder);
// The page of a topic: <help folder>/html/<topic>.htm.
CString HelpTopicPath(const CString& topic);

// Opens a page; FALSE with the reason when it could not. The window installs
// the desktop's handler; the default starts the desktop's opener program.
using HelpPageOpener = std::function<BOOL(const CString& path, CString& error)>;
void SetHelpPageOpener(HelpPageOpener opener);

// Shows the topic's page; a topic without a page of its own shows the help
// contents. A topic without a name, help that is not installed, or a page
// that could not be opened, is said through the message layer; answers
// whether a page was opened.
BOOL ShowHtmlHelpTopic(const CString& topic);
